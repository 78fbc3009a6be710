// The settings of a barcode object and what follows from them alone: how the data
// text is prepared for the symbology before it is encoded (lengths, legal
// characters, check characters, code-set fixes), the human-readable line derived
// from the prepared text, the symbology a printer is asked about, and the bytes the
// symbol encodes. CDrawBarcode holds these settings as its own fields.
//
// Lengths that the symbologies limit are counted in code-page (GB18030) bytes, the
// form barcode data takes at the byte boundary; texts are cut only between
// characters, and a character that a symbology cannot hold is replaced by as many
// '0's as it has bytes.
#pragma once

#include "barcode/Symbology.h"
#include "platform/Geometry.h"
#include "services/SharedText.h"

#include <string>
#include <string_view>

namespace glyph {

// m_nTextPosition
// Module widths are held in 0.00001 inch.
inline constexpr int kModuleUnitsPerInch = 100000;

inline constexpr int BCTEXT_LIBRARY = 0; // EAN/UPC digits drawn by the symbology library
inline constexpr int BCTEXT_NONE = 1;
inline constexpr int BCTEXT_ABOVE = 2;
inline constexpr int BCTEXT_BELOW = 3;

// m_nTextAlign
inline constexpr int BCALIGN_START = 0;
inline constexpr int BCALIGN_END = 1;
inline constexpr int BCALIGN_CENTER = 2;
inline constexpr int BCALIGN_SPREAD = 3;

// m_nFontStyle bits
inline constexpr int BCSTYLE_BOLD = 0x1;
inline constexpr int BCSTYLE_ITALIC = 0x2;
inline constexpr int BCSTYLE_REVERSE = 0x4; // white symbol and text on a block of m_crColor

// m_nCheckOption
inline constexpr int BCCHECK_NONE = 0;
inline constexpr int BCCHECK_MOD10 = 1; // weights 3 and 1
inline constexpr int BCCHECK_MOD43 = 2; // Code 39 only
inline constexpr int BCCHECK_LUHN = 3;  // modulo 10 with doubling

// m_nCode128Set
inline constexpr int BC128_AUTO = 0;
inline constexpr int BC128_SET_A = 1;
inline constexpr int BC128_SET_B = 2;
inline constexpr int BC128_SET_C = 3;
inline constexpr int BC128_ANNOTATED = 4;

// m_nAddOn
inline constexpr int BCADDON_NONE = 0;
inline constexpr int BCADDON_2 = 1;
inline constexpr int BCADDON_5 = 2;

// The id a printer is asked about for EAN-13, UPC-A, EAN-8 and UPC-E with an add-on.
inline constexpr int SYM_PRINTER_EANUPC_ADDON = 99;

// Every field of a barcode object but the cached display bitmap, with the defaults of
// a new object. Lengths in 0.01 mm unless stated.
struct CBarcodeSettings {
    int m_nSymbology = SYM_CODE39;
    int m_nModuleWidth = 1000;   // narrow module, 0.00001 inch (1000 = 10 mil)
    int m_nCharSpacing = 0;      // between the characters of the readable line
    int m_nReserved1 = 0;
    int m_nReserved2 = 300;
    int m_nRatio = 300;          // wide-to-narrow x 100
    int m_nReduction = 0;        // kept for the barcode page; symbols are drawn unreduced
    int m_nHeight = 1000;        // bar height; the rendered height of 2D symbols
    int m_nTextPosition = BCTEXT_BELOW;
    int m_nTextAlign = BCALIGN_CENTER;
    int m_nReserved3 = 0;
    int m_nTextGap = 0;          // between symbol and readable line
    int m_nTextOffsetX = 0;      // kept for the barcode page; the layout ignores it
    int m_bUseTemplate = 0;
    SharedText m_strTemplate;    // most barcodes have none
    std::string m_strFaceName;   // empty: no readable line of the object's own
    int m_nFontStyle = 0;
    int m_nCharSet = 1;
    int m_nFontSize = 900;       // 0.01 point
    int m_nWidthScale = 0;       // 1/10000, 0 natural
    int m_nReserved5 = 0;
    int m_bStrikeOut = 0;
    int m_bUnderline = 0;
    int m_nPitchAndFamily = 0;
    COLORREF m_crColor = RGB(0, 0, 0);
    COLORREF m_crColor2 = RGB(255, 255, 255);
    int m_nCheckOption = BCCHECK_NONE;
    int m_bShowStartStop = 0;
    int m_nReservedFlag = 0;
    int m_nCode128Set = BC128_AUTO;
    int m_bGS1 = 0;
    int m_nCodabarStart = 0;     // 1-4 force A-D, 0 keep
    int m_nCodabarStop = 0;
    int m_nPdfColumns = 0;
    int m_nPdfRows = 0;
    int m_nPdfEcc = 0;           // level + 1, 0 automatic
    int m_bPdfCompact = 0;
    int m_nQrEcc = 0;            // 0-3: L, M, Q, H
    int m_nReserved6 = 0;
    int m_nReserved7 = 0;
    int m_nAddOn = BCADDON_NONE;
    int m_nSymbolOffset = 0;     // run-time: symbol offset along a longer text line
    int m_nReserved8 = 0;
    int m_nReserved9 = 0;
    int m_nReserved10 = 0;
    int m_nHanXinEcc = 0;        // level - 1
    int m_nReserved11 = 0;
    SharedText m_strReserved;
    int m_nHanXinVersion = 0;    // 1-84, 0 automatic
    int m_nItf14Bearer = 1;
    int m_nItf14BearerWidth = 5;
    int m_nItf14Option3 = 10;
    int m_bItf14CheckDigit = 1;
    int m_nDataBarVariant = 0;
    int m_nDataBarSegments = 1;
    int m_nDataBarOption3 = 11;
    int m_nDataBarOption4 = 0;   // 1: the symbol keeps its proportions (sized as 2D)

    friend bool operator==(const CBarcodeSettings&, const CBarcodeSettings&) = default;

    // Only linear symbols have a readable line of the object's own.
    bool IsLinear() const;
    // Takes its height from the rendered symbol and is sized by the module alone.
    bool IsTwoDimensional() const;
    // The id under which the printer driver is asked about native printing.
    int GetPrinterSymbology() const;
    // CODE128_MODE of the code set and GS1 choice.
    int GetCode128Mode() const;
    // DATABAR_OPTIONS word.
    int GetDataBarOptions() const;
    // The object shows a readable line of its own (linear, above or below, a face).
    bool HasTextLine() const;

    // The data text prepared for the symbology; an empty text stays empty. When
    // `replaced` is given it tells whether a character was replaced because the
    // symbology cannot hold it.
    std::string PrepareData(std::string_view text, bool* replaced = nullptr) const;
    // A prepared text that no symbol can carry although preparation kept it: Code 128
    // data with a character outside ASCII (its code sets hold none, and a printer
    // that draws the symbol would read the code page's bytes as other characters).
    bool HasUnencodableData(std::string_view prepared) const;
    // The readable line of a prepared text before the character template: start and
    // stop characters shown or hidden, Code 128 escapes removed.
    std::string MakeReadableBase(std::string_view prepared) const;
    // The bytes the symbol encodes: UTF-8 for the 2D symbologies when the option
    // asks for it, else the code page.
    std::string GetSymbolBytes(std::string_view prepared, bool utf8For2D) const;
};

// a + b wrapping round the int range instead of overflowing: settings read from a
// file can hold any value, and a value out of range then simply names no class,
// level or option the library knows.
constexpr int WrappingAdd(int a, int b)
{
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

// The Code 128 escapes of a readable line removed: "^^" gives '^', '^' and the
// character after it go, a '^' at the very end stays.
std::string RemoveCode128Escapes(std::string_view text);

} // namespace glyph
