#include "dialogs/FontChoices.h"

#include "document/FontsEnum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace glyph {

namespace {

bool StartsWithDigit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::optional<int> ParseTypedFontSize(std::string_view text)
{
    if (!StartsWithDigit(text))
        return std::nullopt;
    double points = 0;
    // Like atof: the leading number counts, whatever follows it; never the locale's comma.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), points);
    if (result.ec == std::errc::result_out_of_range)
        return kMaxTypedFontSize;
    const double hundredths = std::round(points * 100.0);
    return static_cast<int>(std::clamp(hundredths, double(kMinTypedFontSize), double(kMaxTypedFontSize)));
}

std::vector<FontFaceEntry> SortedFontFaces(const CFontsEnum* fonts, int filter)
{
    std::vector<FontFaceEntry> faces;
    if (!fonts)
        return faces;
    for (const CGMFont& font : fonts->GetFonts()) {
        const bool passes = filter == FONTFILTER_ALL || (filter == FONTFILTER_SYSTEM && font.IsWindowsFont()) ||
                            (filter == FONTFILTER_PRINTER && font.IsPrinterFont()) ||
                            (filter == FONTFILTER_TYPE3 && font.GetType() == 3);
        if (passes)
            faces.push_back({font.GetFaceName(), font.GetType()});
    }
    std::stable_sort(faces.begin(), faces.end(), [](const FontFaceEntry& a, const FontFaceEntry& b) {
        return std::lexicographical_compare(a.face.begin(), a.face.end(), b.face.begin(), b.face.end(),
                                            [](char x, char y) {
                                                return static_cast<unsigned char>(AsciiLower(x)) <
                                                       static_cast<unsigned char>(AsciiLower(y));
                                            });
    });
    return faces;
}

std::string FontSizeText(int size)
{
    if (size % 100 == 0)
        return std::to_string(size / 100);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", size / 100.0);
    return buffer;
}

} // namespace glyph
