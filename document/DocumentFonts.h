// What the document needs of its font catalogue: dropping and adding the printer's
// resident fonts when the printer changes, and telling a resident font by its face.
// The catalogue itself (system fonts, resident fonts, sizes) implements it.
#pragma once

#include "document/PrintLanguage.h"

#include <string>
#include <string_view>

namespace glyph {

class IDocumentFonts {
public:
    virtual ~IDocumentFonts() = default;
    // Drops every entry that is not a system (TrueType or OpenType) font.
    virtual void RemovePrinterFonts() = 0;
    // Appends the resident fonts of the language at that resolution, named for the brand.
    virtual void AddPrinterFonts(PRINTLANGUAGE language, int dpi, std::string_view brand) = 0;
    // True when the first entry of that face is a printer-resident font.
    virtual bool IsPrinterFont(std::string_view face) const = 0;
};

// An object that draws its text in one font face (the text object) answers it here,
// so that the model can tell whether a printer-resident font shows it.
class IObjectFontFace {
public:
    virtual ~IObjectFontFace() = default;
    virtual std::string GetFontFace() const = 0;
};

} // namespace glyph
