/*
 * Reads a metafile that WalkWmf has found whole into its headers and a span of its records, then
 * walks those records once to total what drawing them would cost, before anything is drawn.
 * ReadWmfFile turns the walk's verdict into a failure, skips the placeable header when its key is
 * present, and points the record span past the metafile header by that header's own size in words.
 * CountWmfCost steps through that span with CWmfRecordReader and hands each record to AddRecord.
 * AddRecord adds to the WmfCost totals and widens the box of drawn coordinates. CountWmfCost then
 * checks the totals against the PictureBudget bounds.
 */
#include "platform/image/WmfRecords.h"

#include "platform/image/PictureBudget.h"
#include "platform/image/WmfStructure.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace glyph {
namespace {

// Compared with the file's first dword read little-endian; it must match WalkWmf's key, so that
// both find the metafile header at the same byte.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableBytes = 22;

// The records that draw.
constexpr std::uint16_t kDrawingRecords[] = {
    wmf::kLineTo,       wmf::kPolyline,    wmf::kPolygon,      wmf::kPolyPolygon, wmf::kRectangle,
    wmf::kRoundRect,    wmf::kEllipse,     wmf::kArc,          wmf::kPie,         wmf::kChord,
    wmf::kTextOut,      wmf::kExtTextOut,  wmf::kPatBlt,       wmf::kStretchDib,  wmf::kDibStretchBlt,
    wmf::kDibBitBlt,    wmf::kSetDibToDev, wmf::kSetPixel,     wmf::kBitBlt,      wmf::kStretchBlt,
    wmf::kFillRegion,   wmf::kPaintRegion, wmf::kFrameRegion,  wmf::kInvertRegion, wmf::kFloodFill,
    wmf::kExtFloodFill,
};

// Where the coordinates of a record lie: pairs of words, each y before x, from word
// `first`, `pairs` of them (rectangles are bottom, right, top, left: two pairs).
struct CoordinateRow {
    std::uint16_t function;
    std::size_t first;
    std::size_t pairs;
};
constexpr CoordinateRow kCoordinates[] = {
    {wmf::kMoveTo, 0, 1},     {wmf::kLineTo, 0, 1},     {wmf::kRectangle, 0, 2}, {wmf::kEllipse, 0, 2},
    {wmf::kRoundRect, 2, 2},  {wmf::kArc, 4, 2},        {wmf::kPie, 4, 2},       {wmf::kChord, 4, 2},
    {wmf::kExtTextOut, 0, 1}, {wmf::kSetPixel, 2, 1},
};

// Where a record's bitmap starts, in words, when it has one.
std::optional<std::size_t> BitmapAt(const WmfRecord& r)
{
    // For kDibStretchBlt (0x0B41) this is 11: a record of 11 words or fewer holds no bitmap and
    // gets nullopt.
    const std::size_t fixedWords = r.function >> 8; // parameters of the form without a bitmap
    switch (r.function) {
    case wmf::kStretchDib: return 11;
    case wmf::kSetDibToDev: return 9;
    case wmf::kDibStretchBlt: return r.Words() > fixedWords ? std::optional<std::size_t>(10) : std::nullopt;
    case wmf::kDibBitBlt: return r.Words() > fixedWords ? std::optional<std::size_t>(8) : std::nullopt;
    default: return std::nullopt;
    }
}

// The first point sets the box to itself; later ones only widen it. For example, (5,7) then (2,9)
// gives x from 2 to 5 and y from 7 to 9.
void Include(WmfCost& cost, int x, int y)
{
    if (!cost.drawn) {
        cost.minX = cost.maxX = x;
        cost.minY = cost.maxY = y;
        cost.drawn = true;
        return;
    }
    cost.minX = std::min(cost.minX, x), cost.maxX = std::max(cost.maxX, x);
    cost.minY = std::min(cost.minY, y), cost.maxY = std::max(cost.maxY, y);
}

// The points of a poly record that its bytes hold.
std::int64_t HeldPoints(const WmfRecord& r, std::size_t countAt, std::size_t pointsAt)
{
    // The count word is capped by the points the bytes can hold. For example, with 7 words and
    // points from word 1 there is room for (7-1)/2 = 3 points, so a count of 10 costs 3.
    const std::size_t held = r.Words() > pointsAt ? (r.Words() - pointsAt) / 2 : 0;
    return static_cast<std::int64_t>(std::min<std::size_t>(r.Word(countAt), held));
}

void AddRecord(const WmfRecord& r, WmfCost& cost)
{
    // Every record counts here, whether it draws or not.
    ++cost.records;
    const bool drawing =
        std::find(std::begin(kDrawingRecords), std::end(kDrawingRecords), r.function) != std::end(kDrawingRecords);
    if (!drawing) {
        // Window origin and extent are kept only before the first drawing record and before any
        // extent has been taken. An extent with a zero side is passed over. Parameters come y
        // first, so word 1 is x.
        if (!cost.drawings && !cost.windowExtent && r.function == wmf::kSetWindowOrg)
            cost.windowX = r.Short(1), cost.windowY = r.Short(0);
        if (!cost.drawings && !cost.windowExtent && r.function == wmf::kSetWindowExt && r.Short(0) != 0 &&
            r.Short(1) != 0) {
            cost.windowExtent = true;
            cost.windowWidth = r.Short(1), cost.windowHeight = r.Short(0);
        }
        // MoveTo does not draw, but it goes on so that its point widens the box. Every other
        // non-drawing record stops here.
        if (r.function != wmf::kMoveTo)
            return;
    }
    if (drawing)
        ++cost.drawings;
    // Pair i has its y at word first+2i and its x after it. For RoundRect, first is 2, so words 0
    // and 1 are skipped.
    for (const CoordinateRow& row : kCoordinates)
        if (row.function == r.function)
            for (std::size_t i = 0; i < row.pairs; ++i)
                Include(cost, r.Short(row.first + 2 * i + 1), r.Short(row.first + 2 * i));
    switch (r.function) {
    case wmf::kPolygon:
    case wmf::kPolyline: {
        // The count is at word 0, and the points follow from word 1. Each point is x then y, the
        // reverse of the kCoordinates rows. A polygon of 100 points adds 10,000 edge pairs.
        const std::int64_t points = HeldPoints(r, 0, 1);
        cost.points += points;
        if (r.function == wmf::kPolygon)
            cost.edgePairs += points * points;
        for (std::int64_t i = 0; i < points; ++i)
            Include(cost, r.Short(1 + 2 * static_cast<std::size_t>(i)), r.Short(2 + 2 * static_cast<std::size_t>(i)));
        break;
    }
    case wmf::kPolyPolygon: {
        // The polygon count is capped by the record's words. The per-polygon counts follow it, and
        // the points start after them. For example, 2 polygons of 3 and 4 points give at = 3, 7
        // points and 49 edge pairs.
        const std::size_t polygons = std::min<std::size_t>(r.Word(0), r.Words());
        std::int64_t points = 0;
        for (std::size_t i = 0; i < polygons; ++i)
            points += r.Word(1 + i);
        const std::size_t at = 1 + polygons;
        points = std::min<std::int64_t>(points, static_cast<std::int64_t>(r.Words() > at ? (r.Words() - at) / 2 : 0));
        cost.points += points;
        cost.edgePairs += points * points; // its polygons are filled as one shape
        for (std::int64_t i = 0; i < points; ++i)
            Include(cost, r.Short(at + 2 * static_cast<std::size_t>(i)), r.Short(at + 1 + 2 * static_cast<std::size_t>(i)));
        break;
    }
    case wmf::kTextOut: {
        // Two characters are packed in each word, so the count is capped at twice the words after
        // word 0. The string takes (count+1)/2 words, then y, then x. For example, count 5 takes 3
        // words, so y is word 4 and x is word 5.
        const std::size_t count = std::min<std::size_t>(r.Word(0), 2 * (r.Words() - std::min<std::size_t>(r.Words(), 1)));
        cost.characters += static_cast<std::int64_t>(count);
        const std::size_t after = 1 + (count + 1) / 2;
        Include(cost, r.Short(after + 1), r.Short(after));
        break;
    }
    case wmf::kExtTextOut: {
        // The character count is word 2. Characters are capped by the bytes after the first four
        // words. The point was already taken from the kCoordinates row.
        const std::size_t held = r.Words() > 4 ? 2 * (r.Words() - 4) : 0;
        cost.characters += static_cast<std::int64_t>(std::min<std::size_t>(r.Word(2), held));
        break;
    }
    // Words 5 and 4 are x and y, and words 3 and 2 are width and height. Both corners go into the
    // box.
    case wmf::kPatBlt: Include(cost, r.Short(5), r.Short(4)), Include(cost, r.Short(5) + r.Short(3), r.Short(4) + r.Short(2)); break;
    default: break;
    }
    if (const std::optional<std::size_t> at = BitmapAt(r)) {
        // The destination: its x and y are the record's last fixed words, its size the two before.
        const std::size_t dest = *at - 4;
        Include(cost, r.Short(dest + 3), r.Short(dest + 2));
        Include(cost, r.Short(dest + 3) + r.Short(dest + 1), r.Short(dest + 2) + r.Short(dest));
        // The bitmap's own header is read from its first byte. Width is the dword at words 2–3 and
        // height at words 4–5, and each is taken as an absolute value, so a negative side still
        // adds its size.
        const WmfRecord header{r.function, r.BytesFrom(*at)};
        if (header.Words() >= 20)
            cost.bitmapPixels += std::int64_t{std::abs(static_cast<std::int32_t>(header.Dword(2)))} *
                                 std::abs(static_cast<std::int32_t>(header.Dword(4)));
    }
}

} // namespace

std::optional<WmfFile> ReadWmfFile(std::span<const std::uint8_t> bytes, WmfFailure& failure)
{
    // Only badRecord and badHeader mark the failure as damage.
    const WmfWalk walk = WalkWmf(bytes);
    switch (walk.verdict) {
    case WmfWalk::Verdict::notMetafile: failure = {"the file is no WMF picture", false}; return std::nullopt;
    case WmfWalk::Verdict::endsEarly: failure = {"the WMF file is cut short", false}; return std::nullopt;
    case WmfWalk::Verdict::badRecord:
        failure = {"the WMF file has a damaged record at byte " + std::to_string(walk.at), true};
        return std::nullopt;
    case WmfWalk::Verdict::badHeader: failure = {"the WMF file's header is damaged", true}; return std::nullopt;
    case WmfWalk::Verdict::whole: break;
    }
    const WmfRecord all{0, bytes};
    WmfFile file;
    std::size_t at = 0;
    // The placeable header gives its box at words 3 to 6 and units per inch at word 7. The
    // metafile header then starts 22 bytes in.
    if (all.Dword(0) == kPlaceableKey) {
        file.placeable = true;
        file.left = all.Short(3), file.top = all.Short(4), file.right = all.Short(5), file.bottom = all.Short(6);
        file.unitsPerInch = static_cast<int>(all.Word(7));
        at = kPlaceableBytes;
    }
    const WmfRecord header{0, bytes.subspan(at)};
    // Word 1 of the metafile header is its size in words, so the records begin twice that many
    // bytes after the header's start.
    file.objects = static_cast<int>(header.Word(5));
    file.records = bytes.subspan(at + 2 * std::size_t{header.Word(1)});
    return file;
}

bool CWmfRecordReader::Next(WmfRecord& record)
{
    // WalkWmf found every record whole up to the end record.
    if (m_records.size() - m_at < 6)
        return false;
    // The head is a dword size in words and then the function. The loop stops at the end record,
    // at a size under the 3-word head, or at a size past the remaining bytes. The parameters are
    // what follows the 6 head bytes.
    const WmfRecord head{0, m_records.subspan(m_at, 6)};
    const std::uint32_t words = head.Dword(0);
    record.function = static_cast<std::uint16_t>(head.Word(2));
    if (record.function == wmf::kEof || words < 3 || (m_records.size() - m_at) / 2 < words)
        return false;
    record.params = m_records.subspan(m_at + 6, 2 * std::size_t{words} - 6);
    m_at += 2 * std::size_t{words};
    return true;
}

bool CountWmfCost(const WmfFile& file, WmfCost& cost, std::string& error)
{
    using namespace picture_budget;
    CWmfRecordReader reader(file.records);
    WmfRecord record;
    // Counting stops one record past kMaxWmfRecords, so an oversized file is not walked to its
    // end.
    while (reader.Next(record)) {
        AddRecord(record, cost);
        if (cost.records > kMaxWmfRecords)
            break;
    }
    const struct {
        std::int64_t count;
        std::int64_t limit;
        const char* what;
    } rows[] = {
        {cost.drawings, kMaxWmfDrawings, "drawing records"},
        {cost.points, kMaxWmfPoints, "points in its poly records"},
        {cost.edgePairs, kMaxWmfEdgePairs, "pairs of edges in its polygon records"},
        {cost.characters, kMaxWmfCharacters, "characters in its text records"},
        {cost.bitmapPixels, kMaxWmfBitmapPixels, "pixels in its bitmaps"},
    };
    // The records are counted only up to one past their bound.
    if (cost.records > kMaxWmfRecords) {
        error = "the WMF file has more than " + std::to_string(kMaxWmfRecords) + " records, the most drawn";
        return false;
    }
    // Only the first bound passed, in the rows' order, is named in the error.
    for (const auto& row : rows)
        if (row.count > row.limit) {
            error = "the WMF file has " + std::to_string(row.count) + " " + row.what + ", more than the " +
                    std::to_string(row.limit) + " drawn";
            return false;
        }
    return true;
}

} // namespace glyph
