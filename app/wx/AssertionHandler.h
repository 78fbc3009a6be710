// The program's handler of toolkit assertions (CAssertionReport): installed before
// the toolkit starts, it writes each assertion once to `output` and lets the program
// go on, in place of the toolkit's box that asks a user to stop or continue.
#pragma once

#include <cstdio>

namespace glyph {

void InstallAssertionHandler(std::FILE* output = stderr);

} // namespace glyph
