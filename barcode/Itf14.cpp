// ITF-14: Interleaved 2 of 5 framed by bearer bars, with the quiet zones inside the
// frame.
#include "barcode/CheckDigits.h"
#include "barcode/LinearCodec.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"

#include <cstdint>

namespace glyph {
namespace {

// Bearer kinds: none, a box around the symbol, bars above and below it.
constexpr int kBearerBox = 1;
constexpr int kBearerBars = 2;

bool HasBearers(int kind) { return kind == kBearerBox || kind == kBearerBars; }

} // namespace

// The bar row of ITF-14 (n narrow, w wide, bearer kind k, bearer thickness b and
// quiet zone q in modules); empty when it would be wider than a symbol may be.
std::optional<BarRow> EncodeItf14(std::string_view text, int n, int w, int k, int b, int q)
{
    const std::int64_t evenLength = static_cast<std::int64_t>(text.size() + text.size() % 2);
    std::int64_t width = static_cast<std::int64_t>(w) * (2 * evenLength + 1) +
                         3 * static_cast<std::int64_t>(n) * (evenLength + 2);
    if (k == kBearerBox)
        width += 2 * static_cast<std::int64_t>(n) * (static_cast<std::int64_t>(b) + q);
    else if (k == kBearerBars)
        width += 2 * static_cast<std::int64_t>(n) * q;
    if (!FitsSymbolBitmap(width, 1))
        return std::nullopt;

    std::string digits;
    if (text.size() % 2 == 1)
        digits += '0';
    digits.append(text);
    BarRow row;
    row.Reserve(static_cast<int>(width));
    if (k == kBearerBox)
        row.Bar(b * n);
    if (HasBearers(k))
        row.Space(q * n);
    AppendInterleaved25(row, digits, n, w);
    if (HasBearers(k))
        row.Space(q * n);
    if (k == kBearerBox)
        row.Bar(b * n);
    return row;
}

SymbolBitmap RenderItf14Symbol(std::string_view text, int n, int /*reduction*/, int w, int h, int k,
                               int b, int q, int rotation, int mirror)
{
    if (text.empty() || text.size() > 100 || !IsValidRotation(rotation) || !IsValidDots(n) ||
        !IsValidDots(h) || !IsValidWideRatio(n, w) || !IsAllDigits(text))
        return std::nullopt;
    // Bearers must leave room for the bars between them: a thickness of half the
    // height or more would fill or overrun the bitmap.
    const std::int64_t bearerDots = static_cast<std::int64_t>(b) * n;
    if (b < 0 || q < 0 || (HasBearers(k) && 2 * bearerDots >= h))
        return std::nullopt;

    const std::optional<BarRow> bars = EncodeItf14(text, n, w, k, b, q);
    if (!bars || !FitsSymbolBitmap(bars->Width(), h))
        return std::nullopt;
    BarRow solid(0);
    solid.Bar(bars->Width());

    CMonoBitmap bitmap(bars->Width(), h);
    const int bearer = HasBearers(k) ? static_cast<int>(bearerDots) : 0;
    solid.PaintRows(bitmap, 0, bearer);
    bars->PaintRows(bitmap, bearer, h - bearer);
    solid.PaintRows(bitmap, h - bearer, h);
    return FinishSymbol(std::move(bitmap), rotation, mirror);
}

SymbolBitmap SymRenderItf14(const char* text, int narrow, int reduction, int wide, int height,
                            int bearerKind, int bearerWidth, int bearerQuiet, int rotation,
                            int mirror, int /*flags*/, int* /*status*/)
{
    const std::optional<std::string> copy = CopySymbolText(text);
    if (!copy)
        return std::nullopt;
    return RenderItf14Symbol(*copy, narrow, reduction, wide, height, bearerKind, bearerWidth,
                             bearerQuiet, rotation, mirror);
}

int SymMeasureItf14(CSize* size, const char* text, int narrow, int reduction, int wide, int height,
                    int bearerKind, int bearerWidth, int bearerQuiet, int rotation, int flags,
                    int* status)
{
    return MeasureResult(size, SymRenderItf14(text, narrow, reduction, wide, height, bearerKind,
                                              bearerWidth, bearerQuiet, rotation, 0, flags, status));
}

} // namespace glyph
