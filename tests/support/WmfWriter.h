// Old-style (16-bit) Windows metafiles for the tests, written record by record as a
// drawing program writes them: an optional placeable header (the picture's box and
// its units per inch), the metafile header, the window's origin and extent (the
// picture's box in its logical units, one unit a pixel at the given resolution), then
// the drawing, and the end record. Filled shapes use a solid black brush and a null
// pen; a bitmap is a 1-bit DIB stretched onto its box. The picture reader is judged on
// them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glyph::test {

struct WmfPoint {
    int x, y;
};

class WmfWriter {
public:
    // A picture of `width` x `height` units at `unitsPerInch` (the placeable header's,
    // when there is one).
    WmfWriter(int width, int height, int unitsPerInch, bool placeable)
        : m_width(width), m_height(height), m_unitsPerInch(unitsPerInch), m_placeable(placeable)
    {
        Record(0x020B, {0, 0});                                            // META_SETWINDOWORG (y, x)
        Record(0x020C, {static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)}); // META_SETWINDOWEXT
    }

    // A metafile of no records at all but those given (no window set).
    static WmfWriter Bare(int width, int height, int unitsPerInch, bool placeable)
    {
        WmfWriter wmf(width, height, unitsPerInch, placeable);
        wmf.m_records.clear();
        return wmf;
    }

    // A filled polygon in black, without outline.
    void Polygon(const std::vector<WmfPoint>& points)
    {
        UseBlackBrush();
        std::vector<std::int16_t> params{static_cast<std::int16_t>(points.size())};
        for (const WmfPoint& p : points) {
            params.push_back(static_cast<std::int16_t>(p.x));
            params.push_back(static_cast<std::int16_t>(p.y));
        }
        Record(0x0324, params); // META_POLYGON
    }

    // A box from (left, top) to (right, bottom), the edges outside it.
    void Box(int left, int top, int right, int bottom)
    {
        Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    }

    // A font of `height` units (negative: the characters' height; positive: the
    // cell's) in the character set, selected, with black text on no background,
    // aligned at its top left.
    void Font(int height, int charset = 0, const std::string& face = "Sans")
    {
        // META_CREATEFONTINDIRECT: height, width, escapement, orientation, weight,
        // italic | underline, strike-out | charset, precisions, quality | pitch, face.
        std::vector<std::int16_t> font{static_cast<std::int16_t>(height), 0, 0, 0, 700, 0,
                                       static_cast<std::int16_t>(charset << 8), 0, 0};
        std::vector<std::uint8_t> name(face.begin(), face.end());
        name.resize(32, 0);
        AppendBytes(font, name);
        Record(0x02FB, font);
        Select(NewObject());
        Record(0x0209, {0, 0});  // META_SETTEXTCOLOR black
        Record(0x0102, {1});     // META_SETBKMODE transparent
        Record(0x012E, {0});     // META_SETTEXTALIGN top left
        m_font = true;
    }

    // META_EXTTEXTOUT of the bytes at (x, y), each byte advancing `dx` units (0: no
    // advances given), with no options.
    void ExtText(int x, int y, const std::string& bytes, int dx)
    {
        std::vector<std::int16_t> params{static_cast<std::int16_t>(y), static_cast<std::int16_t>(x),
                                         static_cast<std::int16_t>(bytes.size()), 0};
        std::vector<std::uint8_t> text(bytes.begin(), bytes.end());
        if (text.size() % 2 != 0)
            text.push_back(0);
        AppendBytes(params, text);
        if (dx != 0)
            params.insert(params.end(), bytes.size(), static_cast<std::int16_t>(dx));
        Record(0x0A32, params);
    }

    // Black text of `height` units with its top left at (x, y), in a sans-serif font.
    void Text(int x, int y, int height, const std::string& text)
    {
        if (!m_font)
            Font(-height);
        std::vector<std::int16_t> params{static_cast<std::int16_t>(text.size())};
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        if (bytes.size() % 2 != 0)
            bytes.push_back(0);
        AppendBytes(params, bytes);
        params.push_back(static_cast<std::int16_t>(y));
        params.push_back(static_cast<std::int16_t>(x));
        Record(0x0521, params); // META_TEXTOUT
    }

    // A 1-bit bitmap (`black[y][x]` true for black) stretched onto the box at (x, y)
    // of `width` x `height` units.
    void Bitmap(int x, int y, int width, int height, const std::vector<std::vector<bool>>& black)
    {
        const int rows = static_cast<int>(black.size());
        const int columns = rows == 0 ? 0 : static_cast<int>(black[0].size());
        const std::vector<std::uint8_t> dib = OneBitDib(black);
        // META_STRETCHDIB: raster operation (SRCCOPY), colour use (RGB), the source's
        // height, width, y and x, the destination's height, width, y and x, the DIB.
        std::vector<std::int16_t> params{0x0020, 0x00CC, 0,
                                         static_cast<std::int16_t>(rows), static_cast<std::int16_t>(columns), 0, 0,
                                         static_cast<std::int16_t>(height), static_cast<std::int16_t>(width),
                                         static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)};
        AppendBytes(params, dib);
        Record(0x0F43, params);
    }

    // A 1-bit DIB (BITMAPINFOHEADER, black and white, rows from the bottom) of the rows.
    static std::vector<std::uint8_t> OneBitDib(const std::vector<std::vector<bool>>& black)
    {
        const int rows = static_cast<int>(black.size());
        const int columns = rows == 0 ? 0 : static_cast<int>(black[0].size());
        const int stride = (columns + 31) / 32 * 4;
        std::vector<std::uint8_t> dib;
        const auto put = [&](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                dib.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        put(40, 4), put(static_cast<std::uint32_t>(columns), 4), put(static_cast<std::uint32_t>(rows), 4);
        put(1, 2), put(1, 2), put(0, 4), put(static_cast<std::uint32_t>(stride * rows), 4);
        put(0, 4), put(0, 4), put(2, 4), put(0, 4);
        put(0x00000000, 4), put(0x00FFFFFF, 4);
        for (int row = rows - 1; row >= 0; --row) {
            std::vector<std::uint8_t> line(static_cast<std::size_t>(stride), 0);
            for (int column = 0; column < columns; ++column)
                if (!black[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])
                    line[static_cast<std::size_t>(column / 8)] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
            dib.insert(dib.end(), line.begin(), line.end());
        }
        return dib;
    }

    // Parameters followed by bytes, as records hold them.
    static void AppendBytes(std::vector<std::int16_t>& params, const std::vector<std::uint8_t>& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            params.push_back(static_cast<std::int16_t>(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
    }

    // The rows of a `width` x `height` bitmap black in its top left and bottom right
    // quarters, for Bitmap.
    static std::vector<std::vector<bool>> Quarters(int width, int height)
    {
        std::vector<std::vector<bool>> rows(static_cast<std::size_t>(height), std::vector<bool>(static_cast<std::size_t>(width)));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = (x < width / 2) == (y < height / 2);
        return rows;
    }

    // `count` lines, a MoveTo and then LineTo records back and forth across the box.
    void Lines(int count)
    {
        Record(0x0214, {0, 0}); // META_MOVETO (y, x)
        for (int i = 0; i < count; ++i)
            Record(0x0213, {static_cast<std::int16_t>(i % 2 ? 0 : m_height - 1),
                            static_cast<std::int16_t>(i % 2 ? 0 : m_width - 1)}); // META_LINETO
    }

    // A 1-bit bitmap record whose info header claims `claimedWidth` x
    // `claimedHeight` pixels but holds `heldBytes` bytes of bits (a bad bitmap when
    // they are too few).
    void BadBitmap(int claimedWidth, int claimedHeight, int heldBytes)
    {
        std::vector<std::uint8_t> dib;
        const auto put = [&](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                dib.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        put(40, 4), put(static_cast<std::uint32_t>(claimedWidth), 4), put(static_cast<std::uint32_t>(claimedHeight), 4);
        put(1, 2), put(1, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(2, 4), put(0, 4);
        put(0x00000000, 4), put(0x00FFFFFF, 4);
        dib.resize(dib.size() + static_cast<std::size_t>(heldBytes), 0x55);
        std::vector<std::int16_t> params{0x0020, 0x00CC, 0, static_cast<std::int16_t>(claimedHeight),
                                         static_cast<std::int16_t>(claimedWidth), 0, 0,
                                         static_cast<std::int16_t>(m_height), static_cast<std::int16_t>(m_width), 0, 0};
        AppendBytes(params, dib);
        Record(0x0F43, params);
    }

    // A new object's slot in the table the header counts.
    int NewObject() { return m_objects++; }
    int Objects() const { return m_objects; }
    void Select(int object) { Record(0x012D, {static_cast<std::int16_t>(object)}); } // META_SELECTOBJECT

    // Any record, its parameters as 16-bit words.
    void Record(std::uint16_t function, const std::vector<std::int16_t>& params)
    {
        m_records.push_back({function, params});
    }

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out;
        const auto word = [&](std::uint32_t value) {
            out.push_back(static_cast<std::uint8_t>(value));
            out.push_back(static_cast<std::uint8_t>(value >> 8));
        };
        const auto dword = [&](std::uint32_t value) {
            word(value & 0xFFFF);
            word(value >> 16);
        };
        if (m_placeable) {
            const std::uint16_t header[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<std::uint16_t>(m_width),
                                              static_cast<std::uint16_t>(m_height),
                                              static_cast<std::uint16_t>(m_unitsPerInch), 0, 0};
            std::uint16_t checksum = 0;
            for (const std::uint16_t w : header) {
                word(w);
                checksum ^= w;
            }
            word(checksum);
        }
        std::uint32_t words = 9 + 3, largest = 3;
        for (const auto& [function, params] : m_records) {
            const auto size = static_cast<std::uint32_t>(3 + params.size());
            words += size;
            largest = std::max(largest, size);
        }
        // META header: on disk, 9 words, version 3.0, the file's words, the objects,
        // the largest record, no parameters.
        word(1), word(9), word(0x0300), dword(words), word(static_cast<std::uint16_t>(m_objects)), dword(largest),
            word(0);
        for (const auto& [function, params] : m_records) {
            dword(static_cast<std::uint32_t>(3 + params.size()));
            word(function);
            for (const std::int16_t p : params)
                word(static_cast<std::uint16_t>(p));
        }
        dword(3), word(0); // META_EOF
        return out;
    }

private:
    void UseBlackBrush()
    {
        if (m_brush)
            return;
        Record(0x02FA, {5, 0, 0, 0, 0});     // META_CREATEPENINDIRECT: PS_NULL
        Select(NewObject());
        Record(0x02FC, {0, 0, 0, 0});        // META_CREATEBRUSHINDIRECT: BS_SOLID, black
        Select(NewObject());
        m_brush = true;
    }

    int m_width, m_height, m_unitsPerInch;
    bool m_placeable;
    bool m_brush = false;
    bool m_font = false;
    int m_objects = 0;
    std::vector<std::pair<std::uint16_t, std::vector<std::int16_t>>> m_records;
};

// The drawings the picture tables read, each a 400 x 200 metafile, with or without the
// placeable header: boxes in two corners, two triangles, the boxes with text between
// them (in the standard font the metafile names), and a bitmap of quarters.
inline std::vector<std::uint8_t> WmfBoxes(bool placeable)
{
    WmfWriter wmf(400, 200, 400, placeable);
    wmf.Box(0, 0, 100, 100);
    wmf.Box(300, 100, 400, 200);
    return wmf.Bytes();
}

inline std::vector<std::uint8_t> WmfTriangles(bool placeable)
{
    WmfWriter wmf(400, 200, 400, placeable);
    wmf.Polygon({{0, 0}, {200, 0}, {0, 200}});
    wmf.Polygon({{400, 200}, {400, 0}, {200, 200}});
    return wmf.Bytes();
}

inline std::vector<std::uint8_t> WmfBoxesAndText(bool placeable)
{
    WmfWriter wmf(400, 200, 400, placeable);
    wmf.Box(0, 0, 100, 100);
    wmf.Box(300, 100, 400, 200);
    wmf.Text(130, 40, 100, "Ab");
    return wmf.Bytes();
}

inline std::vector<std::uint8_t> WmfBitmap(bool placeable)
{
    WmfWriter wmf(400, 200, 400, placeable);
    wmf.Bitmap(0, 0, 400, 200, WmfWriter::Quarters(40, 20));
    return wmf.Bytes();
}

// A 400 x 200 metafile (100 units to the inch, placeable) of `characters` letters of
// text in lines of 50, each letter 8 units on, in a font 12 units high.
inline std::vector<std::uint8_t> WmfTextLines(int characters)
{
    WmfWriter wmf(400, 200, 100, true);
    wmf.Font(-12);
    for (int line = 0; line * 50 < characters; ++line) {
        std::string text;
        for (int i = line * 50; i < std::min(characters, line * 50 + 50); ++i)
            text.push_back(static_cast<char>('A' + i % 26));
        wmf.ExtText(0, (line * 14) % 196, text, 8);
    }
    return wmf.Bytes();
}

// A metafile as an issue describes it: one font 400 units high selected, then 100
// META_EXTTEXTOUT records of 40 characters each, 3000 units apart, on a window of
// 4000 x 2000 units without a placeable header (13.5 KB).
inline std::vector<std::uint8_t> WmfWideText()
{
    WmfWriter wmf(4000, 2000, 0, false);
    wmf.Font(400);
    for (int i = 0; i < 100; ++i)
        wmf.ExtText(0, (i % 5) * 400, "The quick brown fox jumps over the lazy!", 3000);
    return wmf.Bytes();
}

// A 400 x 200 metafile (placeable, 100 units to the inch) holding one record of each
// kind a metafile may hold, drawn ones and others, in an order a drawing program
// might write them.
inline std::vector<std::uint8_t> WmfEveryRecord()
{
    WmfWriter wmf(400, 200, 100, true);
    using P = std::vector<std::int16_t>;
    const std::vector<std::uint8_t> dib = WmfWriter::OneBitDib(WmfWriter::Quarters(8, 8));
    const auto withDib = [&](P params) {
        WmfWriter::AppendBytes(params, dib);
        return params;
    };
    wmf.Record(0x0103, {8});                // SETMAPMODE anisotropic
    wmf.Record(0x020E, {200, 400});         // SETVIEWPORTEXT
    wmf.Record(0x020D, {0, 0});             // SETVIEWPORTORG
    wmf.Record(0x020F, {0, 0});             // OFFSETWINDOWORG
    wmf.Record(0x0211, {0, 0});             // OFFSETVIEWPORTORG
    wmf.Record(0x0410, {1, 1, 1, 1});       // SCALEWINDOWEXT
    wmf.Record(0x0412, {1, 1, 1, 1});       // SCALEVIEWPORTEXT
    wmf.Record(0x02FA, {0, 3, 0, 0xFF, 0}); // CREATEPENINDIRECT red, 3 wide
    wmf.Select(wmf.NewObject());
    wmf.Record(0x02FC, {2, 0, 0xFF, 5});    // CREATEBRUSHINDIRECT hatched blue, diagonal cross
    wmf.Select(wmf.NewObject());
    wmf.Font(-20);
    wmf.Record(0x00F7, {0x300, 1, 0, 0});   // CREATEPALETTE of one entry
    const int palette = wmf.NewObject();
    wmf.Record(0x0234, {0, static_cast<std::int16_t>(palette)}); // SELECTPALETTE
    wmf.Record(0x0035, {});                 // REALIZEPALETTE
    wmf.Record(0x0037, {0, 1, 0, 0});       // SETPALENTRIES
    wmf.Record(0x0436, {0, 1, 0, 0});       // ANIMATEPALETTE
    wmf.Record(0x0139, {2});                // RESIZEPALETTE
    wmf.Record(0x06FF, {0, 0, 0, 0, 0, 1, 0, 0, 10, 10, 0, 0, 0, 0}); // CREATEREGION
    const int region = wmf.NewObject();
    wmf.Record(0x0142, withDib({0, 0}));     // DIBCREATEPATTERNBRUSH
    const int pattern = wmf.NewObject();
    wmf.Record(0x0201, {0x00FF, 0x00FF});    // SETBKCOLOR
    wmf.Record(0x0102, {2});                 // SETBKMODE opaque
    wmf.Record(0x0209, {0, 0});              // SETTEXTCOLOR
    wmf.Record(0x0106, {2});                 // SETPOLYFILLMODE winding
    wmf.Record(0x0104, {13});                // SETROP2 copy pen
    wmf.Record(0x0105, {1});                 // SETRELABS
    wmf.Record(0x0107, {3});                 // SETSTRETCHBLTMODE
    wmf.Record(0x0108, {0});                 // SETTEXTCHAREXTRA
    wmf.Record(0x020A, {0, 0});              // SETTEXTJUSTIFICATION
    wmf.Record(0x0231, {0, 0});              // SETMAPPERFLAGS
    wmf.Record(0x0149, {0, 0});              // SETLAYOUT
    wmf.Record(0x001E, {});                  // SAVEDC
    wmf.Record(0x0416, {190, 390, 10, 10});  // INTERSECTCLIPRECT
    wmf.Record(0x0415, {20, 20, 10, 10});    // EXCLUDECLIPRECT
    wmf.Record(0x0220, {0, 0});              // OFFSETCLIPRGN
    wmf.Record(0x012C, {static_cast<std::int16_t>(region)}); // SELECTCLIPREGION
    wmf.Record(0x0214, {10, 10});            // MOVETO
    wmf.Record(0x0213, {10, 100});           // LINETO
    wmf.Record(0x0325, {3, 10, 20, 50, 40, 90, 20}); // POLYLINE
    wmf.Record(0x0324, {3, 100, 20, 150, 60, 110, 60}); // POLYGON
    wmf.Record(0x0538, {2, 4, 3, 160, 20, 200, 20, 200, 60, 160, 60, 170, 30, 190, 30, 180, 50}); // POLYPOLYGON
    wmf.Record(0x041B, {90, 60, 70, 10});    // RECTANGLE
    wmf.Record(0x061C, {8, 8, 90, 120, 70, 70}); // ROUNDRECT
    wmf.Record(0x0418, {90, 180, 70, 130});  // ELLIPSE
    wmf.Record(0x0817, {80, 190, 70, 240, 90, 240, 70, 190}); // ARC
    wmf.Record(0x081A, {80, 250, 70, 290, 90, 290, 70, 250}); // PIE
    wmf.Record(0x0830, {80, 300, 70, 340, 90, 340, 70, 300}); // CHORD
    wmf.Record(0x012E, {24});                // SETTEXTALIGN baseline
    wmf.Text(10, 120, 20, "Text");
    wmf.Record(0x012E, {0});
    wmf.Record(0x0A32, {130, 100, 4, 6, 100, 110, 200, 140, 'E' | 'x' << 8, 't' | '!' << 8, 12, 12, 12, 12}); // EXTTEXTOUT
    wmf.Record(0x061D, {0x0021, 0x00F0, 10, 10, 150, 210}); // PATBLT
    wmf.Record(0x041F, {0, 0, 150, 230});    // SETPIXEL
    wmf.Record(0x0419, {0, 0, 150, 240});    // FLOODFILL
    wmf.Record(0x0548, {0, 0, 0, 150, 240}); // EXTFLOODFILL
    wmf.Record(0x0228, {static_cast<std::int16_t>(region), static_cast<std::int16_t>(pattern)}); // FILLREGION
    wmf.Record(0x012B, {static_cast<std::int16_t>(region)}); // PAINTREGION
    wmf.Record(0x0429, {1, 1, static_cast<std::int16_t>(pattern), static_cast<std::int16_t>(region)}); // FRAMEREGION
    wmf.Record(0x012A, {static_cast<std::int16_t>(region)}); // INVERTREGION
    wmf.Record(0x0F43, withDib({0x0020, 0x00CC, 0, 8, 8, 0, 0, 20, 20, 160, 250})); // STRETCHDIB
    wmf.Record(0x0B41, withDib({0x0020, 0x00CC, 8, 8, 0, 0, 20, 20, 160, 280}));    // DIBSTRETCHBLT
    wmf.Record(0x0B41, {0x0062, 0x00FF, 8, 8, 0, 0, 0, 10, 10, 185, 280});          // DIBSTRETCHBLT without a bitmap
    wmf.Record(0x0940, withDib({0x0020, 0x00CC, 0, 0, 8, 8, 160, 310}));            // DIBBITBLT
    wmf.Record(0x0940, {0x0042, 0x0000, 0, 0, 0, 8, 8, 185, 310});                  // DIBBITBLT without a bitmap
    wmf.Record(0x0D33, withDib({0, 8, 0, 0, 0, 8, 8, 160, 340}));                   // SETDIBTODEV
    wmf.Record(0x0922, {0x0020, 0x00CC, 0, 0, 8, 8, 175, 340});                     // BITBLT (old form)
    wmf.Record(0x0B23, {0x0020, 0x00CC, 8, 8, 0, 0, 8, 8, 175, 360});               // STRETCHBLT (old form)
    wmf.Record(0x0626, {15, 0});             // ESCAPE
    wmf.Record(0x0127, {-1});                // RESTOREDC
    for (int object = 0; object < wmf.Objects(); ++object)
        wmf.Record(0x01F0, {static_cast<std::int16_t>(object)}); // DELETEOBJECT
    return wmf.Bytes();
}

} // namespace glyph::test
