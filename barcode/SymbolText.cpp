#include "barcode/SymbolText.h"

#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glyph {
namespace {

// Character set 1: the default character set of the system.
constexpr std::uint8_t kDefaultCharset = 1;
// A face name holds at most 31 characters.
constexpr int kMaxFaceChars = 31;

// The first kMaxFaceChars characters of a UTF-8 face name, never splitting one.
std::string FaceName(const char* face)
{
    std::string name(face);
    int chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue; // continuation byte
        if (chars == kMaxFaceChars) {
            name.resize(i);
            break;
        }
        ++chars;
    }
    return name;
}

bool SelectDigitFont(CDC& dc, int cellHeight)
{
    LOGFONT lf;
    lf.lfHeight = cellHeight; // positive: the cell height
    lf.lfWeight = FW_DONTCARE;
    lf.lfCharSet = kDefaultCharset;
    lf.lfFaceName = kSymbolDigitFace;
    CFont font;
    if (!font.CreateFontIndirect(lf))
        return false;
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    return true;
}

// The ten digits of the digit face at one cell height, drawn once and stamped into
// symbols after that: drawing text costs far more than the bars. Characters are
// placed at whole-dot advances, so a stamped digit has exactly the pixels that
// drawing the text would give it.
struct DigitGlyphs {
    // One digit's ink: the box [x, x + width) x [y, y + height) relative to the cell's
    // top-left corner, its rows packed like bitmap rows but with bit 1 for ink.
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0, stride = 0;
        std::vector<std::uint8_t> ink;
    };
    int cellHeight = 0;
    int advance[10] = {};
    Glyph glyph[10];

    int Width(std::string_view digits) const
    {
        int width = 0;
        for (char c : digits)
            width += advance[c - '0'];
        return width;
    }

    void Stamp(CMonoBitmap& target, int digit, int x, int y) const
    {
        const Glyph& g = glyph[digit];
        const int left = x + g.x;
        const bool inside = left >= 0 && left + g.width <= target.Width();
        for (int gy = 0; gy < g.height; ++gy) {
            const int ty = y + g.y + gy;
            if (ty < 0 || ty >= target.Height())
                continue;
            std::uint8_t* row = target.Row(ty);
            const std::uint8_t* ink = g.ink.data() + static_cast<std::size_t>(gy) * g.stride;
            if (inside) {
                // Shift the packed ink into place a byte at a time.
                const int shift = left & 7;
                std::uint8_t* out = row + (left >> 3);
                for (int i = 0; i < g.stride; ++i) {
                    if (ink[i] == 0)
                        continue;
                    out[i] &= static_cast<std::uint8_t>(~(ink[i] >> shift));
                    const auto spill = static_cast<std::uint8_t>(ink[i] << (8 - shift));
                    if (shift != 0 && spill != 0)
                        out[i + 1] &= static_cast<std::uint8_t>(~spill);
                }
                continue;
            }
            for (int gx = 0; gx < g.width; ++gx) {
                const int tx = left + gx;
                if (tx >= 0 && tx < target.Width() && (ink[gx >> 3] & (0x80 >> (gx & 7))) != 0)
                    row[tx >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (tx & 7)));
            }
        }
    }
};

std::mutex g_glyphMutex;
std::vector<std::unique_ptr<DigitGlyphs>> g_glyphCache; // guarded by g_glyphMutex
// Symbols come in a few module widths; more cell heights than this start afresh.
constexpr std::size_t kMaxCachedSizes = 32;

std::unique_ptr<DigitGlyphs> DrawDigitGlyphs(int cellHeight)
{
    auto glyphs = std::make_unique<DigitGlyphs>();
    glyphs->cellHeight = cellHeight;
    // Each digit is drawn with room around its cell, for ink that reaches past it.
    const int pad = cellHeight;
    CDC measure;
    if (!SelectDigitFont(measure, cellHeight))
        return nullptr;
    for (int d = 0; d < 10; ++d) {
        const char text[2] = {static_cast<char>('0' + d), '\0'};
        const CSize extent = measure.GetTextExtent(text);
        if (extent.cx <= 0 || !FitsSymbolBitmap(extent.cx + 2 * pad, extent.cy + 2 * pad))
            return nullptr;
        CDC dc = CDC::CreateMono(extent.cx + 2 * pad, extent.cy + 2 * pad);
        if (!dc.IsValid() || !SelectDigitFont(dc, cellHeight))
            return nullptr;
        dc.TextOut(pad, pad, text);
        glyphs->advance[d] = extent.cx;
        const CMonoBitmap drawn = dc.GetMonoBitmap();
        CRect box(drawn.Width(), drawn.Height(), 0, 0);
        for (int y = 0; y < drawn.Height(); ++y)
            for (int x = 0; x < drawn.Width(); ++x)
                if (drawn.IsBlack(x, y))
                    box.UnionRect(box, CRect(x, y, x + 1, y + 1));
        DigitGlyphs::Glyph& g = glyphs->glyph[d];
        if (box.IsRectEmpty())
            continue;
        g.x = box.left - pad;
        g.y = box.top - pad;
        g.width = box.Width();
        g.height = box.Height();
        g.stride = (g.width + 7) / 8;
        g.ink.assign(static_cast<std::size_t>(g.stride) * g.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (drawn.IsBlack(box.left + x, box.top + y))
                    g.ink[static_cast<std::size_t>(y) * g.stride + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    return glyphs;
}

// The cached glyphs of a cell height (made on first use); null when they cannot be
// drawn, and the caller then draws the text itself.
const DigitGlyphs* GlyphsFor(int cellHeight)
{
    for (const auto& glyphs : g_glyphCache)
        if (glyphs->cellHeight == cellHeight)
            return glyphs.get();
    std::unique_ptr<DigitGlyphs> glyphs = DrawDigitGlyphs(cellHeight);
    if (!glyphs)
        return nullptr;
    if (g_glyphCache.size() >= kMaxCachedSizes)
        g_glyphCache.clear();
    g_glyphCache.push_back(std::move(glyphs));
    return g_glyphCache.back().get();
}

} // namespace

void DrawSymbolDigits(CMonoBitmap& bitmap, std::span<const DigitText> groups, int cellHeight)
{
    if (bitmap.IsEmpty() || groups.empty())
        return;
    const bool digitsOnly = std::all_of(groups.begin(), groups.end(), [](const DigitText& g) {
        return std::all_of(g.text.begin(), g.text.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
    if (digitsOnly) {
        std::lock_guard lock(g_glyphMutex);
        if (const DigitGlyphs* glyphs = GlyphsFor(cellHeight)) {
            for (const DigitText& group : groups) {
                int x = group.centred ? (bitmap.Width() - glyphs->Width(group.text)) / 2 : group.x;
                for (char c : group.text) {
                    glyphs->Stamp(bitmap, c - '0', x, group.y);
                    x += glyphs->advance[c - '0'];
                }
            }
            return;
        }
    }
    CDC dc = CDC::FromMonoBitmap(bitmap);
    if (!SelectDigitFont(dc, cellHeight))
        return;
    for (const DigitText& group : groups) {
        const int x = group.centred ? (bitmap.Width() - dc.GetTextExtent(group.text).cx) / 2 : group.x;
        dc.TextOut(x, group.y, group.text);
    }
    bitmap = dc.GetMonoBitmap();
}

SymbolBitmap SymRenderText(const char* text, const char* face, int height, int width, int weight,
                           int rotation)
{
    if (!IsValidRotation(rotation) || text == nullptr || *text == '\0' || face == nullptr ||
        *face == '\0' || height == 0)
        return std::nullopt;

    LOGFONT lf;
    lf.lfHeight = -height;
    lf.lfWidth = -width;
    lf.lfEscapement = lf.lfOrientation = rotation * 10;
    lf.lfWeight = weight;
    lf.lfCharSet = kDefaultCharset;
    lf.lfFaceName = FaceName(face);
    CFont font;
    if (!font.CreateFontIndirect(lf))
        return std::nullopt;

    // Measure unturned, then draw into a bitmap turned to fit, the reference point at
    // the corner where the turned cell's top-left lands.
    CDC measure;
    measure.SelectObject(font);
    const CSize extent = measure.GetTextExtent(text);
    const bool across = rotation == 90 || rotation == 270;
    const int w = across ? extent.cy : extent.cx;
    const int h = across ? extent.cx : extent.cy;
    if (!FitsSymbolBitmap(w, h))
        return std::nullopt;
    CDC dc = CDC::CreateMono(w, h);
    if (!dc.IsValid())
        return std::nullopt;
    dc.SelectObject(font);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kWhite);
    dc.SetTextColor(kBlack);
    const CPoint origin = rotation == 0    ? CPoint{0, 0}
                          : rotation == 90  ? CPoint{0, extent.cx}
                          : rotation == 180 ? CPoint{extent.cx, extent.cy}
                                            : CPoint{extent.cy, 0};
    dc.TextOut(origin.x, origin.y, text);
    CMonoBitmap bitmap = dc.GetMonoBitmap();
    if (bitmap.IsEmpty())
        return std::nullopt;
    return bitmap;
}

} // namespace glyph
