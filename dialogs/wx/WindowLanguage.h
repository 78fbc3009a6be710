// The language the windows speak beside the program's own string table: the
// locale, wx's own texts and GTK's.
#pragma once

namespace glyph {

// Applies a language row's locale (ApplyLanguageLocale) and gives wx's own texts
// (the framework's save question, the print preview's buttons, the stock button
// labels) in that language, from wx's catalogue where the system has one; GTK's own
// texts (stock buttons, file choosers, message boxes) follow it from GTK's catalogue,
// whatever the desktop's LANGUAGE.
void ApplyWindowLanguage(int row);

} // namespace glyph
