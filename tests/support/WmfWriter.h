// Old-style (16-bit) Windows metafiles for the tests, written record by record as a
// drawing program writes them: an optional placeable header (the picture's box and
// its units per inch), the metafile header, the window's origin and extent (the
// picture's box in its logical units, one unit a pixel at the given resolution), then
// the drawing, and the end record. Filled shapes use a solid black brush and a null
// pen; a bitmap is a 1-bit DIB stretched onto its box. The picture reader is judged on
// them. (The picture library reads a metafile at the extent of what it draws, so a
// test's drawing reaches the box's corners where the corners matter.)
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

    // Black text of `height` units with its top left at (x, y), in a sans-serif font.
    void Text(int x, int y, int height, const std::string& text)
    {
        if (!m_font) {
            // META_CREATEFONTINDIRECT: height, width, escapement, orientation, weight,
            // italic | underline, strike-out | charset, precisions, quality | pitch, face.
            std::vector<std::int16_t> font{static_cast<std::int16_t>(-height), 0, 0, 0, 700, 0, 0, 0, 0};
            const std::string face = "Sans";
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
        const int stride = (columns + 31) / 32 * 4;
        std::vector<std::uint8_t> dib;
        const auto put = [&](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                dib.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        // BITMAPINFOHEADER, then the two colours (black, white), then the rows from
        // the bottom.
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
        // META_STRETCHDIB: raster operation (SRCCOPY), colour use (RGB), the source's
        // height, width, y and x, the destination's height, width, y and x, the DIB.
        std::vector<std::int16_t> params{0x0020, 0x00CC, 0,
                                         static_cast<std::int16_t>(rows), static_cast<std::int16_t>(columns), 0, 0,
                                         static_cast<std::int16_t>(height), static_cast<std::int16_t>(width),
                                         static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)};
        AppendBytes(params, dib);
        Record(0x0F43, params);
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
    static void AppendBytes(std::vector<std::int16_t>& params, const std::vector<std::uint8_t>& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            params.push_back(static_cast<std::int16_t>(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
    }

    int NewObject() { return m_objects++; }
    void Select(int object) { Record(0x012D, {static_cast<std::int16_t>(object)}); } // META_SELECTOBJECT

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

} // namespace glyph::test
