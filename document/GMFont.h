// One entry of a document's font catalogue: a system font (TrueType or OpenType)
// that draws on every device, or a font built into the label printer, which
// offers only the sizes and width scales its cell magnifications allow and is
// shown on screen with a system face scaled to its cell.
//
// Sizes are in 0.01 point unless a name says otherwise, width scales in 1/10000 of
// normal (0 = normal), cells in printer dots at the label format's resolution.
#pragma once

#include "platform/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CLabelFormat;
struct PRINTERFONT;

// Font types.
inline constexpr int FONTTYPE_TRUETYPE = 0;
inline constexpr int FONTTYPE_PRINTER = 1;
inline constexpr int FONTTYPE_OPENTYPE = 2;

// Windows character-set ids, as documents store them.
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;
inline constexpr int MAC_CHARSET = 77;
inline constexpr int SHIFTJIS_CHARSET = 128;
inline constexpr int HANGUL_CHARSET = 129;
inline constexpr int GB2312_CHARSET = 134;
inline constexpr int CHINESEBIG5_CHARSET = 136;
inline constexpr int GREEK_CHARSET = 161;
inline constexpr int TURKISH_CHARSET = 162;
inline constexpr int VIETNAMESE_CHARSET = 163;
inline constexpr int HEBREW_CHARSET = 177;
inline constexpr int ARABIC_CHARSET = 178;
inline constexpr int BALTIC_CHARSET = 186;
inline constexpr int RUSSIAN_CHARSET = 204;
inline constexpr int THAI_CHARSET = 222;
inline constexpr int EASTEUROPE_CHARSET = 238;

// Pitch-and-family bits.
inline constexpr int FIXED_PITCH = 0x01;
inline constexpr int VARIABLE_PITCH = 0x02;
inline constexpr int FF_MODERN = 0x30;

// A character set a font covers: its Windows id and the script's name. A name from
// the string table is read whenever it is asked for, so that it is always in the
// language the windows speak now.
class CFontCharSet {
public:
    CFontCharSet(int charSet, std::string name) : m_nCharSet(charSet), m_strName(std::move(name)) {}
    static CFontCharSet FromStringTable(int charSet, int nameId);
    int GetCharSet() const { return m_nCharSet; }
    std::string GetName() const;
    friend bool operator==(const CFontCharSet&, const CFontCharSet&) = default;

private:
    int m_nCharSet;
    int m_nNameId = 0; // the string-table id of the name, 0 for a name of its own
    std::string m_strName;
};

// What a resident-font row describes, with its own copies of the texts.
struct CPrinterFontInfo {
    std::string face;          // system face that shows it on screen
    std::string code;          // what the language's text command takes
    int charsetKind = 0;       // 0 western, 2 symbol
    int pitchAndFamily = 0;
    int cellHeight = 0;        // base cell (magnification 1)
    int cellWidth = 0;
    int gap = 0;               // between characters
    int widthScaleFlag = 0;    // not used by the catalogue
    int weight = 400;
    int sizeKind = 0;          // 1-7
    int maxMagX = 0;           // largest width magnification
    int maxMagY = 0;           // number of height magnifications
    int minWidth = 0;          // limits of scalable fonts
    int maxWidth = 0;
    int minHeight = 0;
    int maxHeight = 0;

    friend bool operator==(const CPrinterFontInfo&, const CPrinterFontInfo&) = default;
};

class CGMFont {
public:
    CGMFont() = default;
    // A system font with its first character set.
    CGMFont(std::string face, int type, int pitchAndFamily, int charSet, std::string scriptName);
    CGMFont(std::string face, int type, int pitchAndFamily, CFontCharSet firstSet);
    // A resident font; a non-empty prefix replaces the first word of the row's name.
    CGMFont(const PRINTERFONT& row, std::string_view prefix);

    int GetType() const { return m_nType; }
    bool IsWindowsFont() const { return m_nType == FONTTYPE_TRUETYPE || m_nType == FONTTYPE_OPENTYPE; }
    bool IsPrinterFont() const { return m_nType == FONTTYPE_PRINTER; }
    // The system face, or the resident font's shown name.
    const std::string& GetFaceName() const { return m_strFace; }
    int GetPitchAndFamily() const { return m_nPitchAndFamily; }
    // Empty values for a system font.
    const CPrinterFontInfo& GetPrinterFont() const { return m_printer; }

    void AddCharSet(int charSet, std::string scriptName);
    void AddCharSet(CFontCharSet set);
    int GetCharSetCount() const { return static_cast<int>(m_charSets.size()); }
    // Throws std::out_of_range for an index outside the list.
    const CFontCharSet& GetCharSetAt(int index) const;
    // The id of the first set with that script name; DEFAULT_CHARSET when none.
    int FindCharSet(std::string_view scriptName) const;
    // The script name of the first set with that id; empty when none.
    std::string GetCharSetName(int charSet) const;

    // The character cell in printer dots for a size and width scale; (0, 0) for
    // fonts without a size-list kind.
    CSize GetCellSize(int widthScale, int size, const CLabelFormat& format) const;
    // The cell as the screen shows it at a zoom, in 0.01 point. A negative width asks
    // for that many 1/10000 of the face's own average width.
    CSize GetCellSizeLogical(int widthScale, int size, int zoom, const CLabelFormat& format) const;
    // The printed extent of a text in dots, for fonts printed by whole cells (kinds 1
    // and 7); (0, 0) for the others.
    CSize GetTextExtent(int widthScale, int size, std::string_view text, const CLabelFormat& format) const;
    // The size the font offers for a request in 0.1 point, in 0.01 point; its index
    // in the size list when it is a list entry, else -1.
    int MatchSize(int tenths, const CLabelFormat& format, int* index = nullptr) const;
    int MatchSizeHundredths(int size, const CLabelFormat& format) const;
    // The width scale the font can print at that size next above (direction > 0),
    // below (< 0) or nearest (0) the given one.
    int StepSize(int size, int widthScale, const CLabelFormat& format, int direction) const;
    // The texts of the size list, in order (points).
    std::vector<std::string> GetSizeList(const CLabelFormat& format) const;

    friend bool operator==(const CGMFont&, const CGMFont&) = default;

private:
    int MatchTableSize(int tenths, int* index) const;
    int StepTableScale(int size, int widthScale, int direction) const;
    int LimitScalableScale(int size, int widthScale, const CLabelFormat& format) const;

    int m_nType = FONTTYPE_TRUETYPE;
    std::string m_strFace;
    int m_nPitchAndFamily = 0;
    CPrinterFontInfo m_printer;
    std::vector<CFontCharSet> m_charSets;
};

} // namespace glyph
