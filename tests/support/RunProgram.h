// Runs a program of the independent judges (poppler, libwmf) without a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glyph::test {

// Runs the program with its arguments and answers its standard output; nothing when
// it cannot run or fails.
std::optional<std::string> RunProgram(std::vector<std::string> args);
// The same, its output cut into lines (without their line feeds); empty when it
// cannot run or fails.
std::vector<std::string> RunProgramLines(std::vector<std::string> args);

} // namespace glyph::test
