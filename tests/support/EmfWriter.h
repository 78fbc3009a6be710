// Enhanced metafiles for the tests, written record by record as a drawing program
// writes them: the header record, a null pen and a solid black brush created and
// selected, each black box as a path filled with the brush (in pixels of the
// reference device, mapping mode MM_TEXT), and the end record. The picture reader is
// judged on them; the program itself writes no EMF. (libemf2svg outlines a Rectangle
// record even with a null pen, so the boxes are filled paths, which it draws as
// they are.)
#pragma once

#include "platform/MonoBitmap.h"

#include <cstdint>
#include <vector>

namespace glyph::test {

struct EmfBox {
    int left, top, right, bottom; // pixels; right and bottom outside the box
};

class EmfWriter {
public:
    // A picture of `width` x `height` pixels at `dpi` (the reference device's
    // resolution; the frame gives the size on paper).
    EmfWriter(int width, int height, int dpi) : m_width(width), m_height(height), m_dpi(dpi) {}

    void Box(EmfBox box) { m_boxes.push_back(box); }

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out;
        constexpr int kHeaderSize = 108;
        constexpr int kBoxRecords = 8, kBoxBytes = 8 + 4 * 16 + 8 + 8 + 24;
        const int boxes = static_cast<int>(m_boxes.size());
        const int records = 6 + boxes * kBoxRecords;
        const int total = kHeaderSize + 28 + 12 + 24 + 12 + boxes * kBoxBytes + 20;
        // EMR_HEADER: the bounds as libemf2svg reads them (right - left pixels wide),
        // the frame in 0.01 mm.
        Put(out, {1, kHeaderSize, 0, 0, m_width, m_height, 0, 0, m_width * 2540 / m_dpi, m_height * 2540 / m_dpi,
                  0x464D4520, 0x10000, total, records});
        Put(out, {3 /* handles, reserved 0 */, 0, 0, 0});
        // A reference device of 10 x 10 inches at the picture's resolution.
        Put(out, {m_dpi * 10, m_dpi * 10, 254, 254, 0, 0, 0, 254000, 254000});
        Put(out, {38, 28, 1, 5 /* PS_NULL */, 0, 0, 0}); // EMR_CREATEPEN
        Put(out, {37, 12, 1});                          // EMR_SELECTOBJECT
        Put(out, {39, 24, 2, 0 /* BS_SOLID */, 0, 0});  // EMR_CREATEBRUSHINDIRECT, black
        Put(out, {37, 12, 2});
        for (const EmfBox& b : m_boxes) {
            Put(out, {59, 8});                                // EMR_BEGINPATH
            Put(out, {27, 16, b.left, b.top});                // EMR_MOVETOEX
            Put(out, {54, 16, b.right, b.top});               // EMR_LINETO
            Put(out, {54, 16, b.right, b.bottom});
            Put(out, {54, 16, b.left, b.bottom});
            Put(out, {61, 8});                                // EMR_CLOSEFIGURE
            Put(out, {60, 8});                                // EMR_ENDPATH
            Put(out, {62, 24, b.left, b.top, b.right, b.bottom}); // EMR_FILLPATH
        }
        Put(out, {14, 20, 0, 16, 20}); // EMR_EOF
        return out;
    }

private:
    static void Put(std::vector<std::uint8_t>& out, std::initializer_list<std::int32_t> words)
    {
        for (const std::int32_t w : words)
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> shift));
    }

    int m_width, m_height, m_dpi;
    std::vector<EmfBox> m_boxes;
};

// The black dots of `ink` as boxes, each dot `scale` x `scale` pixels.
inline std::vector<std::uint8_t> EmfOfInk(const CMonoBitmap& ink, int scale, int dpi)
{
    // One box for each run of ink, taken down over the rows below that hold the same
    // run, so a bar of a barcode is one record and not one for each row.
    const auto sameRun = [&](int y, int start, int end) {
        for (int x = start; x < end; ++x)
            if (!ink.IsBlack(x, y))
                return false;
        return (start == 0 || !ink.IsBlack(start - 1, y)) && (end == ink.Width() || !ink.IsBlack(end, y));
    };
    std::vector<bool> drawn(static_cast<std::size_t>(ink.Width()) * ink.Height(), false);
    const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * ink.Width() + x; };
    EmfWriter emf(ink.Width() * scale, ink.Height() * scale, dpi);
    for (int y = 0; y < ink.Height(); ++y)
        for (int x = 0; x < ink.Width();) {
            if (!ink.IsBlack(x, y) || drawn[at(x, y)]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < ink.Width() && ink.IsBlack(x, y))
                ++x;
            int bottom = y + 1;
            while (bottom < ink.Height() && sameRun(bottom, start, x))
                ++bottom;
            for (int row = y; row < bottom; ++row)
                for (int column = start; column < x; ++column)
                    drawn[at(column, row)] = true;
            emf.Box({start * scale, y * scale, x * scale, bottom * scale});
        }
    return emf.Bytes();
}

} // namespace glyph::test
