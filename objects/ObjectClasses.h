// Registers the eight serializable label-object classes with the archive, so that a
// loader can create them by their stored names. Static registration alone can be
// dropped by the linker from a static library: loaders call this first.
#pragma once

namespace glyph {

void RegisterObjectClasses();

} // namespace glyph
