// An old-style (16-bit) Windows metafile read for playing: its headers, its records
// one by one, and what drawing them costs, judged before anything is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace glyph {

// Record functions the player and the cost count know.
namespace wmf {
inline constexpr std::uint16_t kEof = 0x0000;
inline constexpr std::uint16_t kSaveDc = 0x001E;
inline constexpr std::uint16_t kRealizePalette = 0x0035;
inline constexpr std::uint16_t kSetPalEntries = 0x0037;
inline constexpr std::uint16_t kCreatePalette = 0x00F7;
inline constexpr std::uint16_t kSetBkMode = 0x0102;
inline constexpr std::uint16_t kSetMapMode = 0x0103;
inline constexpr std::uint16_t kSetRop2 = 0x0104;
inline constexpr std::uint16_t kSetRelAbs = 0x0105;
inline constexpr std::uint16_t kSetPolyFillMode = 0x0106;
inline constexpr std::uint16_t kSetStretchBltMode = 0x0107;
inline constexpr std::uint16_t kSetTextCharExtra = 0x0108;
inline constexpr std::uint16_t kRestoreDc = 0x0127;
inline constexpr std::uint16_t kInvertRegion = 0x012A;
inline constexpr std::uint16_t kPaintRegion = 0x012B;
inline constexpr std::uint16_t kSelectClipRegion = 0x012C;
inline constexpr std::uint16_t kSelectObject = 0x012D;
inline constexpr std::uint16_t kSetTextAlign = 0x012E;
inline constexpr std::uint16_t kResizePalette = 0x0139;
inline constexpr std::uint16_t kDibCreatePatternBrush = 0x0142;
inline constexpr std::uint16_t kSetLayout = 0x0149;
inline constexpr std::uint16_t kDeleteObject = 0x01F0;
inline constexpr std::uint16_t kCreatePatternBrush = 0x01F9;
inline constexpr std::uint16_t kSetBkColor = 0x0201;
inline constexpr std::uint16_t kSetTextColor = 0x0209;
inline constexpr std::uint16_t kSetTextJustification = 0x020A;
inline constexpr std::uint16_t kSetWindowOrg = 0x020B;
inline constexpr std::uint16_t kSetWindowExt = 0x020C;
inline constexpr std::uint16_t kSetViewportOrg = 0x020D;
inline constexpr std::uint16_t kSetViewportExt = 0x020E;
inline constexpr std::uint16_t kOffsetWindowOrg = 0x020F;
inline constexpr std::uint16_t kOffsetViewportOrg = 0x0211;
inline constexpr std::uint16_t kLineTo = 0x0213;
inline constexpr std::uint16_t kMoveTo = 0x0214;
inline constexpr std::uint16_t kOffsetClipRgn = 0x0220;
inline constexpr std::uint16_t kFillRegion = 0x0228;
inline constexpr std::uint16_t kSetMapperFlags = 0x0231;
inline constexpr std::uint16_t kSelectPalette = 0x0234;
inline constexpr std::uint16_t kCreatePenIndirect = 0x02FA;
inline constexpr std::uint16_t kCreateFontIndirect = 0x02FB;
inline constexpr std::uint16_t kCreateBrushIndirect = 0x02FC;
inline constexpr std::uint16_t kPolygon = 0x0324;
inline constexpr std::uint16_t kPolyline = 0x0325;
inline constexpr std::uint16_t kScaleWindowExt = 0x0410;
inline constexpr std::uint16_t kScaleViewportExt = 0x0412;
inline constexpr std::uint16_t kExcludeClipRect = 0x0415;
inline constexpr std::uint16_t kIntersectClipRect = 0x0416;
inline constexpr std::uint16_t kEllipse = 0x0418;
inline constexpr std::uint16_t kFloodFill = 0x0419;
inline constexpr std::uint16_t kRectangle = 0x041B;
inline constexpr std::uint16_t kSetPixel = 0x041F;
inline constexpr std::uint16_t kFrameRegion = 0x0429;
inline constexpr std::uint16_t kAnimatePalette = 0x0436;
inline constexpr std::uint16_t kTextOut = 0x0521;
inline constexpr std::uint16_t kPolyPolygon = 0x0538;
inline constexpr std::uint16_t kExtFloodFill = 0x0548;
inline constexpr std::uint16_t kRoundRect = 0x061C;
inline constexpr std::uint16_t kPatBlt = 0x061D;
inline constexpr std::uint16_t kEscape = 0x0626;
inline constexpr std::uint16_t kCreateRegion = 0x06FF;
inline constexpr std::uint16_t kArc = 0x0817;
inline constexpr std::uint16_t kPie = 0x081A;
inline constexpr std::uint16_t kChord = 0x0830;
inline constexpr std::uint16_t kBitBlt = 0x0922;
inline constexpr std::uint16_t kDibBitBlt = 0x0940;
inline constexpr std::uint16_t kExtTextOut = 0x0A32;
inline constexpr std::uint16_t kStretchBlt = 0x0B23;
inline constexpr std::uint16_t kDibStretchBlt = 0x0B41;
inline constexpr std::uint16_t kSetDibToDev = 0x0D33;
inline constexpr std::uint16_t kStretchDib = 0x0F43;
} // namespace wmf

// One record: its function and its parameters (the words after the function).
struct WmfRecord {
    std::uint16_t function = 0;
    std::span<const std::uint8_t> params;

    std::size_t Words() const { return params.size() / 2; }
    // Parameter word i, signed; 0 past the record's end.
    int Short(std::size_t i) const
    {
        return i < Words() ? static_cast<std::int16_t>(params[2 * i] | (params[2 * i + 1] << 8)) : 0;
    }
    unsigned Word(std::size_t i) const { return static_cast<std::uint16_t>(Short(i)); }
    std::uint32_t Dword(std::size_t i) const { return Word(i) | (std::uint32_t{Word(i + 1)} << 16); }
    // The bytes from parameter word i on.
    std::span<const std::uint8_t> BytesFrom(std::size_t i) const
    {
        return 2 * i <= params.size() ? params.subspan(2 * i) : std::span<const std::uint8_t>();
    }
};

// A metafile's headers and records, read from a file WalkWmf found whole.
struct WmfFile {
    bool placeable = false;
    // The placeable header's box, in the metafile's logical units, and its units per inch.
    int left = 0, top = 0, right = 0, bottom = 0;
    int unitsPerInch = 0;
    // Entries of the object table (the metafile header's count).
    int objects = 0;
    // The records after the metafile header, up to the end record.
    std::span<const std::uint8_t> records;
};

// Why a metafile is not drawn, and whether the reason is damage to the file.
struct WmfFailure {
    std::string reason;
    bool damaged = false;
};

// The headers of a metafile; nullopt with why for one cut short or damaged (in
// WalkWmf's words), or bytes that are no metafile.
std::optional<WmfFile> ReadWmfFile(std::span<const std::uint8_t> bytes, WmfFailure& failure);

// The records of a whole metafile, one after another.
class CWmfRecordReader {
public:
    explicit CWmfRecordReader(std::span<const std::uint8_t> records) : m_records(records) {}
    // The next record; false after the last one.
    bool Next(WmfRecord& record);

private:
    std::span<const std::uint8_t> m_records;
    std::size_t m_at = 0;
};

// What drawing a metafile costs, and where its drawing lies without a placeable header.
struct WmfCost {
    std::int64_t records = 0;
    std::int64_t drawings = 0;     // records that draw
    std::int64_t points = 0;       // points of the poly records
    std::int64_t edgePairs = 0;    // for each polygon record, its points squared
    std::int64_t characters = 0;   // characters of the text records
    std::int64_t bitmapPixels = 0; // pixels of the bitmaps the records hold
    // The window's origin and extent set before the first drawing record, if any.
    bool windowExtent = false;
    int windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0;
    // The box of the drawing records' coordinates, as they stand in the records.
    bool drawn = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The cost of the metafile's records; false with the bound it passes (kMaxWmf...,
// PictureBudget.h) named in `error`.
bool CountWmfCost(const WmfFile& file, WmfCost& cost, std::string& error);

} // namespace glyph
