// The linear renderer: validates a text for its symbology, encodes it, repeats the
// bar row over the bar height, draws the EAN/UPC digits, and turns the result.
#include "barcode/Code128.h"
#include "barcode/LinearCodec.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"
#include "barcode/SymbolText.h"
#include "barcode/SymbologyTable.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace glyph {
namespace {

bool WantsDigits(int flags) { return (flags & SYM_TEXT_DIGITS) == SYM_TEXT_DIGITS; }

// Rows of an EAN/UPC symbol with digits: all bars above the text zone, the long bars
// down to `guardEnd`, white below. An add-on's bars run from below its digits down to
// the same line.
void FillRows(CMonoBitmap& bitmap, const BarRows& rows, const DigitLayout* layout, int n)
{
    const int h = bitmap.Height();
    const int textTop = (31 * n) / 3;
    const int guardEnd = h - (16 * n) / 3;
    if (layout == nullptr) {
        rows.bars.PaintRows(bitmap, 0, h);
        return;
    }
    if (layout->addOn) {
        rows.bars.PaintRows(bitmap, textTop, guardEnd);
        return;
    }
    const int barEnd = h - textTop;
    rows.bars.PaintRows(bitmap, 0, barEnd);
    (rows.guards ? *rows.guards : rows.bars).PaintRows(bitmap, barEnd, guardEnd);
}

void DrawDigits(CMonoBitmap& bitmap, const std::string& text, const DigitLayout& layout, int n)
{
    if (layout.addOn) {
        const DigitText whole[] = {{0, 0, text, true}};
        DrawSymbolDigits(bitmap, whole, 12 * n);
        return;
    }
    const int y = bitmap.Height() - (31 * n) / 3;
    const auto count = static_cast<std::size_t>(std::clamp(layout.groupCount, 0, kMaxDigitGroups));
    std::array<DigitText, kMaxDigitGroups> groups{};
    for (std::size_t g = 0; g < count; ++g) {
        const DigitGroup& group = layout.groups[g];
        groups[g] = {group.xModules * n, y,
                     std::string_view(text).substr(static_cast<std::size_t>(group.first),
                                                   static_cast<std::size_t>(group.count))};
    }
    DrawSymbolDigits(bitmap, std::span(groups.data(), count), 12 * n);
}

// The checks every linear symbol goes through before its text is encoded: the
// codec, or null when the text or the geometry cannot make a symbol.
const LinearCodec* CheckedCodec(int symbology, std::string_view text, int n, int w, int h, int rotation)
{
    const SymbologyEntry* entry = FindSymbology(symbology);
    const LinearCodec* codec = entry ? entry->linear : nullptr;
    if (codec == nullptr)
        return nullptr;
    const auto length = static_cast<int>(text.size());
    if (length < codec->minLength || length > codec->maxLength)
        return nullptr;
    if (!IsValidRotation(rotation) || !IsValidDots(n) || !IsValidDots(h))
        return nullptr;
    if (codec->twoWidths && !IsValidWideRatio(n, w))
        return nullptr;
    if (!codec->validText(text))
        return nullptr;
    return codec;
}

// The bar rows of a checked text, or nothing when they make no symbol bitmap.
std::optional<BarRows> EncodeRows(const LinearCodec& codec, std::string& text, int n, int w, int h)
{
    std::optional<BarRows> rows = codec.encode(text, n, w);
    if (!rows || !FitsSymbolBitmap(rows->bars.Width(), h))
        return std::nullopt;
    return rows;
}

// The text copy of the linear entries: at most the copy limit, an EAN/UPC number
// without its check digit given a provisional one, which the encoder replaces with
// the computed digit.
std::optional<std::string> LinearText(int symbology, const char* text)
{
    std::optional<std::string> copy = CopySymbolText(text);
    if (!copy)
        return std::nullopt;
    const SymbologyEntry* entry = FindSymbology(symbology);
    const LinearCodec* codec = entry ? entry->linear : nullptr;
    if (codec != nullptr && codec->digits != nullptr && !codec->digits->addOn &&
        static_cast<int>(copy->size()) == codec->maxLength - 1)
        *copy += '0';
    return copy;
}

// The width of the bar row a checked text makes, from the codec's module count
// where it has one, else from the encoded row.
std::optional<int> RowWidth(const LinearCodec& codec, std::string& text, int n, int w, int h)
{
    if (codec.modules == nullptr) {
        const std::optional<BarRows> rows = EncodeRows(codec, text, n, w, h);
        return rows ? std::optional<int>(rows->bars.Width()) : std::nullopt;
    }
    const std::optional<int> modules = codec.modules(text);
    if (!modules)
        return std::nullopt;
    const std::int64_t width = std::int64_t{*modules} * n;
    if (!FitsSymbolBitmap(width, h))
        return std::nullopt;
    return static_cast<int>(width);
}

// The size SymRenderLinear's bitmap would have: the bar row's width by the height,
// turned for a quarter turn. No bitmap is drawn.
int MeasureLinearSymbol(CSize* size, int symbology, std::string text, int n, int w, int h, int rotation)
{
    const LinearCodec* codec = CheckedCodec(symbology, text, n, w, h, rotation);
    const std::optional<int> width = codec ? RowWidth(*codec, text, n, w, h) : std::nullopt;
    CSize result;
    if (width)
        result = rotation == 90 || rotation == 270 ? CSize{h, *width} : CSize{*width, h};
    if (size != nullptr)
        *size = result;
    return width ? 1 : 0;
}

} // namespace

SymbolBitmap RenderLinearSymbol(int symbology, std::string text, int n, int /*reduction*/, int w,
                                int h, int rotation, int mirror, int flags)
{
    const LinearCodec* codec = CheckedCodec(symbology, text, n, w, h, rotation);
    std::optional<BarRows> rows = codec ? EncodeRows(*codec, text, n, w, h) : std::nullopt;
    if (!rows)
        return std::nullopt;

    // Digits need a cell of 12 modules; a lower symbol uses its whole height for bars.
    const DigitLayout* layout = WantsDigits(flags) && h >= 12 * n ? codec->digits : nullptr;
    CMonoBitmap bitmap(rows->bars.Width(), h);
    FillRows(bitmap, *rows, layout, n);
    if (layout != nullptr)
        DrawDigits(bitmap, text, *layout, n);
    return FinishSymbol(std::move(bitmap), rotation, mirror);
}

SymbolBitmap SymRenderLinear(int symbology, const char* text, int narrow, int reduction, int wide,
                             int height, int rotation, int mirror, int flags, int* /*status*/)
{
    std::optional<std::string> copy = LinearText(symbology, text);
    if (!copy)
        return std::nullopt;
    return RenderLinearSymbol(symbology, std::move(*copy), narrow, reduction, wide, height, rotation,
                              mirror, flags);
}

int SymMeasureLinear(CSize* size, int symbology, const char* text, int narrow, int /*reduction*/,
                     int wide, int height, int rotation, int /*flags*/, int* /*status*/)
{
    std::optional<std::string> copy = LinearText(symbology, text);
    if (!copy) {
        if (size != nullptr)
            *size = CSize{};
        return 0;
    }
    return MeasureLinearSymbol(size, symbology, std::move(*copy), narrow, wide, height, rotation);
}

SymbolBitmap SymRenderCode128(int mode, const char* text, int narrow, int reduction, int height,
                              int rotation, int mirror, int flags, int* status)
{
    const std::optional<std::string> annotated = SymConvertCode128Text(text, mode);
    if (!annotated)
        return std::nullopt;
    return SymRenderLinear(SYM_CODE128_ANNOTATED, annotated->c_str(), narrow, reduction, 0, height,
                           rotation, mirror, flags, status);
}

int SymMeasureCode128(CSize* size, int mode, const char* text, int narrow, int reduction,
                      int height, int rotation, int flags, int* status)
{
    const std::optional<std::string> annotated = SymConvertCode128Text(text, mode);
    if (!annotated) {
        if (size != nullptr)
            *size = CSize{};
        return 0;
    }
    return SymMeasureLinear(size, SYM_CODE128_ANNOTATED, annotated->c_str(), narrow, reduction, 0, height,
                            rotation, flags, status);
}

} // namespace glyph
