// The faces and sizes the font combos offer (the format bar's and the object property
// pages'): the size table, typed sizes, and a catalogue's faces sorted and filtered.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CFontsEnum;

// The font sizes offered for system fonts, in 0.01 point: 16 point sizes, then the
// 15 Chinese size names (listed only with the Chinese user interface).
struct FontSizeRow {
    const char* text;
    int size;
};
inline constexpr FontSizeRow kFontSizeTable[] = {
    {"8", 800},      {"9", 900},      {"10", 1000},    {"11", 1100},   {"12", 1200},    {"14", 1400},
    {"16", 1600},    {"18", 1800},    {"20", 2000},    {"22", 2200},   {"24", 2400},    {"26", 2600},
    {"28", 2800},    {"36", 3600},    {"48", 4800},    {"72", 7200},   {"初号", 4200},  {"小初", 3600},
    {"一号", 2600},  {"小一", 2400},  {"二号", 2200},  {"小二", 1800}, {"三号", 1600},  {"小三", 1500},
    {"四号", 1400},  {"小四", 1200},  {"五号", 1050},  {"小五", 900},  {"六号", 800},   {"小六", 700},
    {"七号", 500},
};
inline constexpr int kPlainFontSizeCount = 16;
// Typed sizes are held to 3-1024 point.
inline constexpr int kMinTypedFontSize = 300;
inline constexpr int kMaxTypedFontSize = 102400;

// A size typed as points ("10.5"): round(number x 100), held to 300-102400; nothing
// when the text does not begin with a digit.
std::optional<int> ParseTypedFontSize(std::string_view text);
// A size as the size box shows it: "%d" of whole points, else "%.1f".
std::string FontSizeText(int size);

// A face of a font-name combo with its font type (the icon shown beside it).
struct FontFaceEntry {
    std::string face;
    int type = 0;
    friend bool operator==(const FontFaceEntry&, const FontFaceEntry&) = default;
};
// Font filters of the font-name combos.
inline constexpr int FONTFILTER_ALL = 0;
inline constexpr int FONTFILTER_SYSTEM = 1;
inline constexpr int FONTFILTER_PRINTER = 2;
inline constexpr int FONTFILTER_TYPE3 = 3;
// The catalogue's faces that pass the filter, sorted as the combos list them: by
// bytes with ASCII letters folded, equal names in catalogue order.
std::vector<FontFaceEntry> SortedFontFaces(const CFontsEnum* fonts, int filter = FONTFILTER_ALL);

} // namespace glyph
