// The fonts that label printers hold built in, per printer language and resolution
// band. Documents store the shown names of these fonts, so their spellings are fixed.
#pragma once

#include "document/PrintLanguage.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace glyph {

// Character-set kinds of a resident font (low byte of charsetAndPitch).
inline constexpr int PRINTERFONT_WESTERN = 0;
inline constexpr int PRINTERFONT_SYMBOL = 2;

struct PRINTERFONT {
    const char* name;        // shown in the font lists
    const char* face;        // system face used to show and measure it on screen
    const char* code;        // what the language's text command takes
    int charsetAndPitch;     // byte 0: character-set kind; byte 1: pitch-and-family byte
    int cellHeight;          // base cell in dots
    int cellWidth;
    int gap;                 // between characters, in dots
    int widthScaleFlag;      // 0: the width scale cannot be edited
    int weight;              // 400 or 700
    int sizeKind;            // 1-7: how sizes and width scales are offered
    int maxMagX;             // largest width magnification
    int maxMagY;             // number of height magnifications
    int minWidth;            // the last four only for scalable fonts
    int maxWidth;
    int minHeight;
    int maxHeight;

    int CharsetKind() const { return charsetAndPitch & 0xFF; }
    int PitchAndFamily() const { return (charsetAndPitch >> 8) & 0xFF; }
};

// The rows of the language's group for that resolution; empty for a language
// without resident fonts.
std::span<const PRINTERFONT> GetPrinterFonts(PRINTLANGUAGE language, int dpi);

// The name a font is shown under on a printer of that brand: the brand takes the
// place of the name's first word ("Argox Font 1" on a "Farsun" printer is
// "Farsun Font 1"); the name as it is without a brand or without a space after its
// first character.
std::string PrinterFontShownName(std::string_view name, std::string_view brand);

// Hands every resident font of the language and band to `add`, in table order,
// with the name it is shown under for that brand.
void AddPrinterFonts(PRINTLANGUAGE language, int dpi, std::string_view brand,
                     const std::function<void(const PRINTERFONT& row, const std::string& shownName)>& add);

} // namespace glyph
