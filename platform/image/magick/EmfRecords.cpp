#include "platform/image/magick/EmfRecords.h"

#include "platform/image/EmfSignature.h"
#include "platform/image/PictureBudget.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace glyph {
namespace {

// The size of each record type's fixed part, record type and size included; 8 for
// the types that have nothing more, and for types not listed.
struct FixedSize {
    std::uint32_t type;
    std::uint32_t bytes;
};
constexpr FixedSize kFixedSizes[] = {
    {1, 88},   {2, 28},   {3, 28},   {4, 28},   {5, 28},   {6, 28},   {7, 32},   {8, 32},   {9, 16},
    {10, 16},  {11, 16},  {12, 16},  {13, 16},  {14, 20},  {15, 20},  {16, 12},  {17, 12},  {18, 12},
    {19, 12},  {20, 12},  {21, 12},  {22, 12},  {23, 32},  {24, 12},  {25, 12},  {26, 16},  {27, 16},
    {29, 24},  {30, 24},  {31, 24},  {32, 24},  {34, 12},  {35, 32},  {36, 36},  {37, 12},  {38, 28},
    {39, 24},  {40, 12},  {41, 28},  {42, 24},  {43, 24},  {44, 32},  {45, 40},  {46, 40},  {47, 40},
    {48, 12},  {49, 16},  {50, 20},  {51, 16},  {53, 24},  {54, 16},  {55, 40},  {56, 28},  {57, 12},
    {58, 12},  {62, 24},  {63, 24},  {64, 24},  {67, 12},  {70, 12},  {71, 32},  {72, 40},  {73, 28},
    {74, 28},  {75, 16},  {76, 100}, {77, 108}, {78, 128}, {79, 140}, {80, 76},  {81, 80},  {82, 104},
    {83, 76},  {84, 76},  {85, 28},  {86, 28},  {87, 28},  {88, 28},  {89, 28},  {90, 32},  {91, 32},
    {92, 28},  {93, 32},  {94, 32},  {95, 52},  {96, 40},  {97, 40},  {98, 12},  {100, 12}, {101, 12},
    {108, 36}, {114, 108}, {115, 12}, {116, 108}, {118, 36}, {120, 16}, {121, 24},
};

// Where a record holds a bitmap: the offsets of its header's offset and size and of
// its bits' offset and size, each counted from the record's start.
struct BitmapFields {
    std::uint32_t type;
    std::array<std::uint32_t, 2> at; // offBmi positions; cbBmi, offBits, cbBits follow
    int count;
};
constexpr BitmapFields kBitmaps[] = {
    {76, {84, 0}, 1}, {77, {84, 0}, 1}, {78, {84, 112}, 2}, {79, {96, 124}, 2},
    {80, {48, 0}, 1}, {81, {48, 0}, 1}, {93, {16, 0}, 1},   {94, {16, 0}, 1},
    {95, {12, 0}, 1}, {114, {84, 0}, 1}, {116, {84, 0}, 1},
};

// Point lists: the count's position, the points' position and the size of a point.
struct Points {
    std::uint32_t type;
    std::uint32_t countAt;
    std::uint32_t pointsAt;
    std::uint32_t pointBytes;
};
constexpr Points kPoints[] = {
    {2, 24, 28, 8},  {3, 24, 28, 8},  {4, 24, 28, 8},  {5, 24, 28, 8},  {6, 24, 28, 8},  {56, 24, 28, 9},
    {85, 24, 28, 4}, {86, 24, 28, 4}, {87, 24, 28, 4}, {88, 24, 28, 4}, {89, 24, 28, 4}, {92, 24, 28, 5},
};
// Lists of point lists: the point's size.
struct PolyPoints {
    std::uint32_t type;
    std::uint32_t pointBytes;
};
constexpr PolyPoints kPolyPoly[] = {{7, 8}, {8, 8}, {90, 4}, {91, 4}};

// Counted arrays: the count's position, the items' position and an item's size
// (palette entries, comment data, region data).
struct Items {
    std::uint32_t type;
    std::uint32_t countAt;
    std::uint32_t itemsAt;
    std::uint32_t itemBytes;
    bool region; // the items are a region: a 32-byte header then its rectangles
};
constexpr Items kItems[] = {
    {49, 14, 16, 4, false}, {50, 16, 20, 4, false}, {70, 8, 12, 1, false},  {71, 24, 32, 1, true},
    {72, 24, 40, 1, true},  {73, 24, 28, 1, true},  {74, 24, 28, 1, true},  {75, 8, 16, 1, true},
};

// The records that draw: each becomes an element of the SVG document that librsvg
// holds whole while it draws.
constexpr std::uint32_t kDrawingRecords[] = {
    2,  3,  4,  5,  6,  7,  8,  15, 41, 42, 43, 44, 45, 46, 47, 53, 54, 55, 56, 62,  63,  64,  71,
    72, 73, 74, 76, 77, 78, 79, 80, 81, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 96, 97, 108, 114, 116, 118,
};

template <typename Row, std::size_t N>
const Row* Find(const Row (&table)[N], std::uint32_t type)
{
    const Row* it = std::find_if(std::begin(table), std::end(table), [type](const Row& row) { return row.type == type; });
    return it == std::end(table) ? nullptr : it;
}

// `count` items of `size` bytes from `at` lie inside the record.
bool Fits(std::uint64_t at, std::uint64_t count, std::uint64_t size, std::uint64_t record)
{
    return at <= record && count <= (record - at) / std::max<std::uint64_t>(size, 1);
}

// A bitmap inside the record: its header and colour table whole, its size within the
// picture bounds, and for uncompressed bits, as many bytes of bits as its rows take.
bool BitmapFits(std::span<const std::uint8_t> r, std::uint32_t at)
{
    const std::uint32_t offBmi = EmfWord(r, at), cbBmi = EmfWord(r, at + 4);
    const std::uint32_t offBits = EmfWord(r, at + 8), cbBits = EmfWord(r, at + 12);
    if (cbBmi == 0)
        return cbBits == 0 || Fits(offBits, cbBits, 1, r.size());
    if (cbBmi < 40 || !Fits(offBmi, cbBmi, 1, r.size()) || !Fits(offBits, cbBits, 1, r.size()))
        return false;
    const auto header = r.subspan(offBmi, cbBmi);
    const std::int64_t width = static_cast<std::int32_t>(EmfWord(header, 4));
    const std::int64_t height = std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(EmfWord(header, 8))));
    const std::uint32_t bitCount = EmfWord(header, 12) >> 16;
    const std::uint32_t compression = EmfWord(header, 16);
    const std::uint32_t colorsUsed = EmfWord(header, 32);
    using namespace picture_budget;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width * height > kMaxDecodedPixels)
        return false;
    // The depths and compressions a DIB may have: BI_RGB, BI_RLE8 (8 bits), BI_RLE4 (4
    // bits), BI_BITFIELDS (16 or 32 bits), BI_JPEG and BI_PNG (no depth of their own).
    static constexpr std::uint32_t kDepths[] = {1, 4, 8, 16, 24, 32};
    const bool depth = std::find(std::begin(kDepths), std::end(kDepths), bitCount) != std::end(kDepths);
    const bool known = (compression == 0 && depth) || (compression == 1 && bitCount == 8) ||
                       (compression == 2 && bitCount == 4) ||
                       (compression == 3 && (bitCount == 16 || bitCount == 32)) ||
                       ((compression == 4 || compression == 5) && (bitCount == 0 || depth));
    if (!known)
        return false;
    // The colour table (or the three masks of BI_BITFIELDS) follows the header.
    if (bitCount >= 1 && bitCount <= 8 && colorsUsed > (1U << bitCount))
        return false;
    const std::uint64_t entries =
        bitCount >= 1 && bitCount <= 8 ? (colorsUsed != 0 ? colorsUsed : 1U << bitCount) : compression == 3 ? 3 : 0;
    if (cbBmi < 40 + entries * 4)
        return false;
    if (compression == 0 || compression == 3) { // BI_RGB, BI_BITFIELDS
        const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
        return stride * height <= static_cast<std::int64_t>(cbBits);
    }
    return true;
}

// What the record's fields claim lies inside it.
bool RecordFits(std::span<const std::uint8_t> r, std::uint32_t type)
{
    if (const FixedSize* fixed = Find(kFixedSizes, type); fixed && r.size() < fixed->bytes)
        return false;
    if (const Points* points = Find(kPoints, type)) {
        const std::uint32_t count = EmfWord(r, points->countAt);
        return Fits(points->pointsAt, count, points->pointBytes, r.size());
    }
    if (const PolyPoints* poly = Find(kPolyPoly, type)) {
        {
            const std::uint64_t polys = EmfWord(r, 24), total = EmfWord(r, 28);
            if (!Fits(32, polys, 4, r.size()) || !Fits(32 + polys * 4, total, poly->pointBytes, r.size()))
                return false;
            std::uint64_t sum = 0;
            for (std::uint64_t i = 0; i < polys; ++i)
                sum += EmfWord(r, 32 + i * 4);
            return sum <= total;
        }
    }
    if (const Items* items = Find(kItems, type)) {
        const std::uint32_t count =
            type == 49 ? static_cast<std::uint32_t>(r[14] | r[15] << 8) : EmfWord(r, items->countAt);
        if (!Fits(items->itemsAt, count, items->itemBytes, r.size()))
            return false;
        if (!items->region || count == 0)
            return true;
        // RGNDATAHEADER: its size, the type, the rectangles' count, ...
        return count >= 32 && Fits(32, EmfWord(r, items->itemsAt + 8), 16, count);
    }
    if (type == 108) { // EMR_SMALLTEXTOUT: a rectangle unless ETO_NO_RECT, bytes or UTF-16 text
        const std::uint32_t chars = EmfWord(r, 16), options = EmfWord(r, 20);
        return Fits((options & 0x100) != 0 ? 36 : 52, chars, (options & 0x200) != 0 ? 1 : 2, r.size());
    }
    if (type == 118) { // EMR_GRADIENTFILL: vertices, then triangles or rectangles of their indexes
        const std::uint64_t vertices = EmfWord(r, 24), shapes = EmfWord(r, 28);
        const std::uint32_t indexes = EmfWord(r, 32) == 2 ? 3 : 2;
        if (!Fits(36, vertices, 16, r.size()) || !Fits(36 + vertices * 16, shapes, indexes * 4, r.size()))
            return false;
        for (std::uint64_t i = 0; i < shapes * indexes; ++i)
            if (EmfWord(r, 36 + vertices * 16 + i * 4) >= vertices)
                return false;
        return true;
    }
    if (type == 83 || type == 84) { // EMR_EXTTEXTOUTA / W: the characters and their spacing
        const std::uint32_t chars = EmfWord(r, 44), offString = EmfWord(r, 48), offDx = EmfWord(r, 72);
        return Fits(offString, chars, type == 84 ? 2 : 1, r.size()) && (offDx == 0 || Fits(offDx, chars, 4, r.size()));
    }
    if (const BitmapFields* bitmap = Find(kBitmaps, type))
        for (int i = 0; i < bitmap->count; ++i)
            if (!BitmapFits(r, bitmap->at[static_cast<std::size_t>(i)]))
                return false;
    return true;
}

// What the records of a file ask librsvg to hold.
struct DrawingCost {
    std::int64_t drawings = 0;
    std::int64_t points = 0;
    std::int64_t characters = 0;
};

// Adds what a record that fits (RecordFits) draws.
void AddCost(std::span<const std::uint8_t> r, std::uint32_t type, DrawingCost& cost)
{
    if (std::find(std::begin(kDrawingRecords), std::end(kDrawingRecords), type) != std::end(kDrawingRecords))
        ++cost.drawings;
    if (const Points* points = Find(kPoints, type))
        cost.points += EmfWord(r, points->countAt);
    else if (Find(kPolyPoly, type))
        cost.points += EmfWord(r, 28);
    else if (type == 83 || type == 84)
        cost.characters += EmfWord(r, 44);
    else if (type == 108)
        cost.characters += EmfWord(r, 16);
}

// The drawing's cost within the bounds, or the reason it is not.
bool CostFits(const DrawingCost& cost, std::string& error)
{
    using namespace picture_budget;
    const struct {
        std::int64_t count;
        std::int64_t limit;
        const char* what;
    } rows[] = {
        {cost.drawings, kMaxEmfDrawings, "drawing records"},
        {cost.points, kMaxEmfPoints, "points in its poly records"},
        {cost.characters, kMaxEmfCharacters, "characters in its text records"},
    };
    for (const auto& row : rows)
        if (row.count > row.limit) {
            error = "the EMF file has " + std::to_string(row.count) + " " + row.what + ", more than the " +
                    std::to_string(row.limit) + " drawn";
            return false;
        }
    return true;
}

} // namespace

bool CheckEmfRecords(std::span<const std::uint8_t> file, std::string& error)
{
    std::size_t at = 0;
    DrawingCost cost;
    for (std::int64_t count = 0; count < picture_budget::kMaxEmfRecords; ++count) {
        if (file.size() - at < 8) {
            error = "the EMF file is cut short";
            return false;
        }
        const std::uint32_t type = EmfWord(file, at);
        const std::uint32_t size = EmfWord(file, at + 4);
        if (size < 8 || size % 4 != 0) {
            error = "the EMF file has a damaged record at byte " + std::to_string(at);
            return false;
        }
        if (size > file.size() - at) {
            error = "the EMF file is cut short";
            return false;
        }
        if (!RecordFits(file.subspan(at, size), type)) {
            error = "the EMF file has a damaged record at byte " + std::to_string(at);
            return false;
        }
        if (type == kEmrEof)
            return CostFits(cost, error);
        AddCost(file.subspan(at, size), type, cost);
        at += size;
    }
    error = "the EMF file has more than " + std::to_string(picture_budget::kMaxEmfRecords) + " records";
    return false;
}

} // namespace glyph
