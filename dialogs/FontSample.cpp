#include "dialogs/FontSample.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <vector>

namespace glyph {

namespace {

constexpr int kGb2312Charset = 134;
constexpr int kBig5Charset = 136;

// The code points of UTF-8 text (a stray byte counts as one character).
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(cp);
        i += length;
    }
    return points;
}

} // namespace

std::string GetSampleText(int charSet)
{
    if (charSet == kGb2312Charset)
        return "简体中文ABCD0123";
    if (charSet == kBig5Charset)
        return "繁體中文ABCD0123";
    return "ABCDefgh0123";
}

void DrawFontSample(CDC& dc, const CRect& box, const CFont& font, int spacing, COLORREF color)
{
    const std::string text = GetSampleText(font.GetLogFont().lfCharSet);
    const CFont oldFont = dc.SelectObject(font);
    const COLORREF oldColor = dc.SetTextColor(color);
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    std::vector<int> advances;
    int width = 0;
    for (char32_t ch : CodePoints(text)) {
        advances.push_back(dc.GetCharWidth(ch) + spacing);
        width += advances.back();
    }
    TEXTMETRIC tm;
    dc.GetTextMetrics(tm);
    const int x = width < box.Width() ? box.left + (box.Width() - width) / 2 : box.left;
    // The visible character height (ascent less internal leading) is centred.
    const int baseline = box.bottom - (box.Height() - (tm.tmAscent - tm.tmInternalLeading)) / 2;
    const int y = std::min(box.bottom, baseline) - tm.tmAscent;
    dc.ExtTextOut(x, y, text, advances);

    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldFont);
}

} // namespace glyph
