// The standard PostScript fonts through which the picture library draws text (the
// text of WMF pictures): its type map names each by the files of an older font
// package, which systems now ship under other names. UseInstalledStandardFonts points
// each such font whose file is missing at the font installed for it.
#pragma once

namespace glyph {

// Sets each of the picture library's standard fonts whose file is missing to the
// file of the same font that fontconfig finds installed; fonts whose files are there
// and fonts fontconfig does not find are left as they are. Called once, when the
// library is set up and before it draws any text.
void UseInstalledStandardFonts();

} // namespace glyph
