// Runs a program of this build as a user would start it: in a child process with its
// own home folder, without a display (or on an X server of its own through
// xvfb-run), its standard error collected.
#pragma once

#include <string>
#include <vector>

namespace glyph::test {

struct ChildResult {
    int status = -1; // the exit status; -1 when it did not start or did not exit
    std::string errorText;
};

enum class ChildDisplay { none, xvfb };

// The environment of a child program: this process's without DISPLAY, WAYLAND_DISPLAY
// and the variables named in `dropped` ("NAME="), with HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME under `home`; `extra` entries ("NAME=value") are added to it or
// replace what it holds.
std::vector<std::string> ChildEnvironment(const std::string& home, const std::vector<std::string>& extra = {},
                                          const std::vector<std::string>& dropped = {});

// The strings as exec takes them: pointers into `strings`, ended by a null pointer.
std::vector<char*> ExecList(std::vector<std::string>& strings);

// The environment is this process's without DISPLAY and WAYLAND_DISPLAY, with HOME,
// XDG_CONFIG_HOME and XDG_DATA_HOME under `home`; `extra` entries ("NAME=value")
// are added to it or replace what it holds.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& home,
                     const std::vector<std::string>& extra = {}, ChildDisplay display = ChildDisplay::none);

// The program's own lines of a child's standard error ("Glyphmill: ..."), without
// what the window toolkit may say there.
std::vector<std::string> ProgramLines(const std::string& errorText);

} // namespace glyph::test
