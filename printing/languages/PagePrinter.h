// The page part shared by the drivers that draw a whole row of labels into one 1-bpp
// page in memory: the raster printer and the picture-file printer (and the page
// counter, which shares their object handling but never draws). Every object reaches
// them as a graphic: the engine renders it, the driver keeps the bitmap under its
// graphic name and blits it into the page when the label is emitted.
//
// The page is as wide as the label format's row of labels (columns x label width and
// the gaps between them) and one label high, in dots; its rows are 16-bit padded and
// a 1 bit is white while it is drawn.
#pragma once

#include "printing/PrnProcessor.h"

#include <cstdint>
#include <stdexcept>

namespace glyph {

// Blits the source into the page at (x, y): rows and columns outside the page are cut
// (negative offsets skip the source's first columns or rows). A black source pixel
// clears the page bit; a white one sets it, unless only black pixels are wanted.
void BlitMonoBitmap(CMonoBitmap& page, const CMonoBitmap& source, int x, int y, bool blackOnly);

// The page of a job cannot be had: too large, a layout that gives no page, or no
// memory for it. The job ends as failed with nothing written for it.
class CPageUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CPagePrinter : public CPrnProcessor {
public:
    // Largest page the raster printer draws: 2^28 pixels, 32 MiB of bits.
    static constexpr std::int64_t kMaxPagePixels = std::int64_t{1} << 28;
    static constexpr std::int64_t kMaxPageBytes = std::int64_t{32} << 20;

    using CPrnProcessor::CPrnProcessor;

    // The base's classification, then every object a graphic; answers 2, so that the
    // labels are made one by one.
    int ClassifyObject(CDrawObj* object) override;
    // Keeps the bits under the name (replacing an entry of that name).
    bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap) override;
    // Blits the graphic of that name into the page: only its black pixels for a
    // rectangle or a transparent object, else opaquely. Nothing without an entry of
    // that name; true when drawn.
    bool EmitGraphic(CPrinter& printer, CDrawObj& object, int x, int y, const std::string& name) override;
    // The fine offset and the column's place in the row of labels, in dots.
    void ApplyLabelOrigin(CPoint& point, int column) override;
    // The rectangle's top-left corner.
    CPoint GetReferencePoint(const CRect& rect, int rotation) const override;

    const CMonoBitmap& GetPage() const { return m_page; }

protected:
    // Page width in 0.01 mm: columns x label width + (columns - 1) x column gap.
    std::int64_t GetPageWidthMm() const;
    // Allocates the white page; raises CPageUnavailable when the layout gives no page,
    // when it has more than maxPixels pixels, more than kMaxPageBytes bytes or a side
    // above maxSide, or when the memory cannot be had.
    void AllocatePage(std::int64_t maxPixels, std::int64_t maxSide);
    void FreePage() { m_page = CMonoBitmap(); }
};

} // namespace glyph
