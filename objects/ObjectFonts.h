// The font service label objects use: the one the document's font catalogue
// installed, else a built-in one that treats every face as a system font.
#pragma once

#include "services/ObjectFontService.h"

namespace glyph {

// The service in use: the installed one, else the built-in one.
const IObjectFontService& ObjectFontService();

} // namespace glyph
