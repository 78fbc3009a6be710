// The program's windows live in a shared library of their own, which the program
// opens only for a start with windows: printing without a display, --version, --help
// and the desktop registration never load the window toolkit. The library takes the
// model from the program itself (the program exports its symbols), so that both
// share one set of options, catalogues and hooks.
#pragma once

#include "app/CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

inline constexpr std::string_view kWindowsLibraryName = "libglyphmill-windows.so";
// The library's entry: runs the windows with the command line the program read and
// answers the exit status.
inline constexpr const char* kRunWindowsSymbol = "GlyphmillRunWindows";
using RunWindowsFunction = int (*)(const CGMCommandLineInfo* info, int argc, char** argv);

// Where the library is looked for, in order: beside the program (the build folder),
// then the installed library folder relative to the program's folder. Never the
// working folder or the loader's search path: none when the program's path is not
// absolute (its folder is unknown).
std::vector<std::string> WindowsLibraryPaths(const std::string& programPath);

// Opens the first library of WindowsLibraryPaths that exists and lies where only the
// user and root may change it (ChooseProgramModule, platform/Paths.h: one passed over
// is told on `console`) and runs its entry. When the program's folder is unknown,
// none can be opened, or it lacks the entry, the reason goes to `console` and the
// answer is 1.
int RunWindows(const CGMCommandLineInfo& info, int argc, char** argv, const std::string& programPath,
               std::FILE* console);

} // namespace glyph
