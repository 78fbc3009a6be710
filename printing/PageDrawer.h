// Pages of a job that prints through the system driver: the label grid of the sheet
// with each label's objects, the optional border and hole, the alignment marks and
// the page-number line, drawn through our device context for the printer (a PDF at
// the printer's resolution) and for the preview alike. Also the settings block a
// driver-mode job carries, and the expansion of page-number texts.
//
// The drawer works on a job that the document's driver started (BeginPrint): it
// takes the objects, label counters and script from that driver.
#pragma once

#include "document/LabelSubRecords.h"
#include "platform/Geometry.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDC;
class CGMDoc;
class CGMPrn;
class CLabelFormat;
class CPrnProcessor;

// One page mark to draw: a kind of DrawPageMark at a device point.
struct PageMark {
    int x = 0;
    int y = 0;
    int kind = 0;
    friend bool operator==(const PageMark&, const PageMark&) = default;
};

// One label position of a page: the label index of the job (out of range: empty) and
// the label's device origin.
struct PageSlot {
    int position = 0;
    int index = 0;
    CPoint origin;
    bool printed = false; // the index names a label of the job
    int row = 0;          // 1-based, in filling order, for the script
    int column = 0;
};

class CPageDrawer {
public:
    CPageDrawer(CGMDoc& doc, CPrnProcessor& driver);

    // ceil((labels of the job + start position) / labels per page), at least 1.
    int GetPageCount() const;
    // The start position on the first sheet, read modulo the labels per page.
    int GetStartPosition() const;
    // The positions of page `page` (1-based) with their labels.
    std::vector<PageSlot> GetSlots(const CDC& dc, int page) const;
    // Only those of them that hold a label of the job, in position order.
    std::vector<PageSlot> GetPrintedSlots(const CDC& dc, int page) const;
    // Marks of the labels and of the blocks, normalised as the marks record says.
    std::vector<PageMark> GetLabelMarks(const CDC& dc, const PageSlot& slot) const;
    std::vector<PageMark> GetBlockMarks(const CDC& dc) const;

    // Draws page `page`; `preview` draws for the screen (thin lines as strokes).
    void DrawPage(CDC& dc, int page, bool preview);

private:
    PageSlot MakeSlot(const CDC& dc, int page, int position) const;
    void DrawLabel(CDC& dc, const PageSlot& slot, int page, bool preview);
    void DrawPageNumber(CDC& dc, int page);

    CGMDoc& m_doc;
    CLabelFormat& m_format;
    CPrnProcessor& m_driver;
};

// The resolution driver-mode pages are drawn at, the grid every dot of them lands
// on: the document's printer's (its queue's or the catalogue's), else the label
// format's.
CSize DriverPageDpi(const CGMDoc& doc);

// Page `page` of the started job as the preview shows it: drawn in the printer's
// dots exactly as the printed page is, then scaled to fit `fit` pixels (a fit of
// the page's size in dots shows it dot for dot), on a white colour picture.
// Empty for a page or fit without size.
CDC DrawPreviewPage(CGMDoc& doc, CPrnProcessor& driver, int page, CSize fit);

// The alignment-marks record of the label format, with the values that its kind
// switches off cleared.
CPageMarksInfo ReadPageMarks(const CLabelFormat& format);

// One page mark of kind 0-13 centred at (x, y) in device pixels, with the context's
// current pen and brush; other kinds draw nothing.
void DrawPageMark(CDC& dc, const CGMDoc& doc, int x, int y, int kind);

// The page-number text with its codes expanded: && & , &D date, &T time, &F the
// document's title, &H its path, &P the page number; "&" with any other character is
// dropped with that whole character, and so is a last "&".
std::string ExpandDateTime(std::string_view text, int page, const CGMDoc& doc, std::time_t now);

// The settings block of the label format made ready for a driver-mode job: the
// orientation, paper and sets, and for the user-defined paper its size (swapped for
// landscape), then the driver's own adjustment. Nothing without a stored block.
void PrepareDriverDevMode(CLabelFormat& format, const CGMPrn* printer, CPrnProcessor& driver);

} // namespace glyph
