// The GNU build id that the linker writes into a program: a file on disk is the
// running program when it carries the same id as the program loaded in memory. This
// tells the program's own file without /proc.
#pragma once

#include <string>

namespace glyph {

// The build id of the running program as loaded in memory; empty when it has none.
std::string RunningProgramBuildId();

// The build id of the ELF file at `path` (a regular file of this machine's ELF class);
// empty when the file cannot be read, is no such file or has no id.
std::string FileBuildId(const std::string& path);

// The file at `path` (an absolute path) is the running program: both carry the same,
// non-empty build id.
bool IsRunningProgramFile(const std::string& path);

} // namespace glyph
