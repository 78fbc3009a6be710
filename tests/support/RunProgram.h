// Runs a program of the independent judges (poppler, libwmf) without a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glyph::test {

// Runs the program with its arguments and answers its standard output; nothing when
// it cannot run or fails.
std::optional<std::string> RunProgram(std::vector<std::string> args);

} // namespace glyph::test
