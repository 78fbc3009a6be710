/*
 * Draws the pages of a job printed through the system driver, for the printer and for the preview.
 * A drawer keeps references to the document, its label format and the driver, and reads the job's
 * label count, objects and script calls from the driver. For each page, DrawPage takes the
 * positions that hold job labels. Each label's objects are drawn, then its border, hole and label
 * marks. After all labels come the block marks and the page number. DrawPreviewPage runs the same
 * drawing in printer dots on a Cairo context scaled to fit a picture.
 */
#include "printing/PageDrawer.h"

#include "services/DevMode.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "objects/DrawObj.h"
#include "objects/DrawText.h"
#include "objects/LabelNo.h"
#include "platform/gdi/DeviceContext.h"
#include "services/AppOptions.h"
#include "services/PrinterServices.h"
#include "services/Resources.h"
#include "printing/CatalogPrinter.h"
#include "printing/PrnProcessor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace glyph {

namespace {

// Lengths of the page marks in 0.01 mm: short arm, inner circle, long arm.
constexpr int kMarkShort = 100;
constexpr int kMarkCircle = 175;
constexpr int kMarkLong = 300;

// Arms of the straight marks: 0 none, 1 short, 3 long; left, right, up, down.
struct MarkArms {
    int left, right, up, down;
};
// Indexed by mark kind. DrawPageMark refuses any kind at or beyond the size of this table, so
// adding a row adds a kind. Codes per arm: 3 takes the long length, 1 the short one, 0 draws no
// arm.
constexpr MarkArms kMarkArms[] = {
    {3, 3, 3, 3}, // 0: with two circles
    {0, 3, 0, 3}, // 1: corner, arms right and down
    {3, 0, 0, 3}, // 2: left and down
    {0, 3, 3, 0}, // 3: right and up
    {3, 0, 3, 0}, // 4: left and up
    {3, 3, 1, 3}, // 5
    {1, 3, 3, 3}, // 6
    {3, 1, 3, 3}, // 7
    {3, 3, 3, 1}, // 8
    {1, 3, 1, 3}, // 9
    {3, 1, 1, 3}, // 10
    {1, 3, 3, 1}, // 11
    {3, 1, 3, 1}, // 12
    {3, 3, 3, 3}, // 13: the vertical length for all four arms
};

// The rounded label corner of the border, 0.01 mm.
constexpr int kBorderCorner = 200;
// Page-number font size unit: hundredths of a point per inch.
constexpr int kCentiPointsPerInch = 7200;
// The page-number format when the record has none.
constexpr int IDS_PAGENUMBER_DEFAULT = 13020;
// Used only when both the record's template and the resource string are empty.
constexpr std::string_view kPageNumberFallback = "&F - &P";
// 0.01 mm in an inch.
constexpr double kHundredthsMmPerInch = 2540;
// Longest face name a font request carries.
constexpr std::size_t kMaxFaceName = 31;

// Turns grid counts of zero or below into 1, so that dividing or taking a remainder by rows,
// columns or block sizes never divides by zero.
int AtLeastOne(int value) { return std::max(1, value); }

// Saturates 64-bit results at the int limits instead of letting the narrowing wrap.
int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// The printable area's offset from the physical page corner, in device units. It is subtracted
// from positions measured from the page corner (block marks, page number).
CPoint PhysicalOffset(const CDC& dc)
{
    return {dc.GetDeviceCaps(PHYSICALOFFSETX), dc.GetDeviceCaps(PHYSICALOFFSETY)};
}

// The number of bytes of the UTF-8 character that starts with `lead`.
std::size_t CharLength(unsigned char lead)
{
    // Judges only the lead byte. A continuation byte (0x80-0xBF) counts as 1, so a stray one
    // advances a single byte. Callers clamp the length to the bytes left, so a cut-off sequence
    // never reads past the end.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string FormatTime(std::time_t now, const char* format)
{
    std::tm local{};
    // Converts to local time with the reentrant call. The 64-byte buffer bounds the strftime
    // output, and the formats passed here are far shorter.
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace

// ---- marks and page-number text

CPageMarksInfo ReadPageMarks(const CLabelFormat& format)
{
    CPageMarksInfo marks;
    const std::string text = format.GetProperty(LFPROP_PAGEMARKS);
    // Without a stored property, the default-constructed record is used as it stands.
    if (!text.empty())
        marks.FromText(text);
    // With printing switched off, all six mark flags are cleared, whatever was stored.
    if (marks.m_bPrintMarks == 0) {
        marks.m_bLabelOutline = marks.m_bBlockDivision = 0;
        marks.m_bLabelHCenter = marks.m_bLabelVCenter = marks.m_bBlockHCenter = marks.m_bBlockVCenter = 0;
    } else if (marks.m_nMarkKind >= 0 && marks.m_nMarkKind <= 2) {
        // Kinds 0-2 set the flags themselves: outline for kinds 0 and 2, division for kinds 1 and
        // 2, and no centre marks. Kind 1, for example, leaves block division only. Other kinds
        // keep the stored flags.
        marks.m_bLabelOutline = marks.m_nMarkKind != 1 ? 1 : 0;
        marks.m_bBlockDivision = marks.m_nMarkKind != 0 ? 1 : 0;
        marks.m_bLabelHCenter = marks.m_bLabelVCenter = marks.m_bBlockHCenter = marks.m_bBlockVCenter = 0;
    }
    return marks;
}

void DrawPageMark(CDC& dc, const CGMDoc& doc, int x, int y, int kind)
{
    if (kind < 0 || kind >= static_cast<int>(std::size(kMarkArms)))
        return;
    // The short, circle and long lengths are converted per axis, so the marks follow the device's
    // x and y resolution.
    const CPoint a = doc.MmToDevicePoint(CPoint{kMarkShort, kMarkShort}, &dc);
    const CPoint b = doc.MmToDevicePoint(CPoint{kMarkCircle, kMarkCircle}, &dc);
    const CPoint c = doc.MmToDevicePoint(CPoint{kMarkLong, kMarkLong}, &dc);
    // Only kind 0 adds the two circles, with radii of the short and circle lengths, around the
    // crossing point.
    if (kind == 0) {
        dc.Ellipse(x - a.x, y - a.y, x + a.x, y + a.y);
        dc.Ellipse(x - b.x, y - b.y, x + b.x, y + b.y);
    }
    const MarkArms& arms = kMarkArms[kind];
    // Horizontal long arms take the x length, except for kind 13, which takes the y length so that
    // all four arms are equally long in device units.
    const auto lengthX = [&](int code) { return code == 3 ? (kind == 13 ? c.y : c.x) : code == 1 ? a.x : 0; };
    const auto lengthY = [&](int code) { return code == 3 ? c.y : code == 1 ? a.y : 0; };
    const auto arm = [&](int dx, int dy) {
        // An arm of code 0 has length 0 and issues no MoveTo/LineTo.
        if (dx == 0 && dy == 0)
            return;
        dc.MoveTo(x, y);
        dc.LineTo(x + dx, y + dy);
    };
    arm(-lengthX(arms.left), 0);
    arm(lengthX(arms.right), 0);
    arm(0, -lengthY(arms.up));
    arm(0, lengthY(arms.down));
}

std::string ExpandDateTime(std::string_view text, int page, const CGMDoc& doc, std::time_t now)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        // Copies a whole UTF-8 character at once, so multi-byte characters are never split or
        // mistaken for a code.
        if (ch != '&') {
            const std::size_t length = std::min(CharLength(static_cast<unsigned char>(ch)), text.size() - i);
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        // A trailing "&" has no code after it and produces nothing.
        if (i + 1 >= text.size())
            break; // a last "&" is dropped
        const char code = text[i + 1];
        switch (code) {
        case '&':
            out += '&';
            break;
        case 'D':
            out += FormatTime(now, "%Y-%m-%d");
            break;
        case 'T':
            out += FormatTime(now, "%H:%M:%S");
            break;
        case 'F':
            out += doc.GetTitle();
            break;
        case 'H':
            out += doc.GetPathName();
            break;
        case 'P':
            out += std::to_string(page);
            break;
        default:
            break; // the code and its whole character are dropped
        }
        // Skips the "&" plus the code's whole character. For "&é", with é two bytes long, i
        // advances 3. So with title "Box", "&F - &P" for page 3 gives "Box - 3".
        i += 1 + std::min(CharLength(static_cast<unsigned char>(code)), text.size() - i - 1);
    }
    return out;
}

// ---- the settings block

void PrepareDriverDevMode(CLabelFormat& format, const CGMPrn* printer, CPrnProcessor& driver)
{
    // Without a stored settings block, the driver is given null and the format is left untouched.
    if (!format.m_devMode) {
        driver.PrepareDevMode(nullptr);
        return;
    }
    CDevMode& devMode = *format.m_devMode;
    // Orientation and paper id are cast to 16 bits unchecked; only the sets are clamped to
    // 0..32767.
    devMode.SetShort(CDevMode::offOrientation, static_cast<std::int16_t>(format.m_nOrientation));
    devMode.SetShort(CDevMode::offPaperSize, static_cast<std::int16_t>(format.m_nPaperId));
    devMode.SetShort(CDevMode::offCopies, static_cast<std::int16_t>(std::clamp(format.m_nSets, 0, 32767)));
    std::uint32_t fields = devMode.Fields();
    if (format.m_nPaperId == DMPAPER_USER) {
        // The paper is given upright: a landscape page swaps its sides. Custom sizes
        // travel with the job, so no form is added to the system for them; a printer
        // without the user paper takes the size the same way.
        int width = format.m_sizePage.cx / 10;
        int length = format.m_sizePage.cy / 10;
        if (format.m_nOrientation != 1)
            std::swap(width, length);
        devMode.SetShort(CDevMode::offPaperLength, static_cast<std::int16_t>(std::clamp(length, 0, 32767)));
        devMode.SetShort(CDevMode::offPaperWidth, static_cast<std::int16_t>(std::clamp(width, 0, 32767)));
        fields |= CDevMode::DM_ORIENTATION | CDevMode::DM_PAPERSIZE | CDevMode::DM_PAPERLENGTH
                | CDevMode::DM_PAPERWIDTH;
        (void)printer;
    } else {
        // For a listed paper, the length and width flags are cleared, so only the paper id names
        // the size.
        fields &= ~(CDevMode::DM_PAPERLENGTH | CDevMode::DM_PAPERWIDTH);
    }
    // The fields are written back before the driver's own adjustment sees the block.
    devMode.SetFields(fields);
    driver.PrepareDevMode(&devMode);
}

// ---- the page

CSize DriverPageDpi(const CGMDoc& doc)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    int dpiX = format.m_nDpiX;
    int dpiY = format.m_nDpiY;
    // The printer record overrides only when its x resolution is positive. A missing y resolution
    // then takes x, and both end up at least 1.
    if (const CGMPrn* printer = doc.FindPrinterRecord(); printer && printer->GetDpiX() > 0) {
        dpiX = printer->GetDpiX();
        dpiY = printer->GetDpiY() > 0 ? printer->GetDpiY() : dpiX;
    }
    return {std::max(1, dpiX), std::max(1, dpiY)};
}

CDC DrawPreviewPage(CGMDoc& doc, CPrnProcessor& driver, int page, CSize fit)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    const CSize dpi = DriverPageDpi(doc);
    // Page size in 0.01 mm to dots. For example, 10000 (100 mm) at 300 dpi gives 10000 × 300 /
    // 2540 ≈ 1181.1 dots.
    const double dotsX = format.m_sizePage.cx * double(dpi.cx) / kHundredthsMmPerInch;
    const double dotsY = format.m_sizePage.cy * double(dpi.cy) / kHundredthsMmPerInch;
    if (fit.cx <= 0 || fit.cy <= 0 || dotsX < 1 || dotsY < 1)
        return CDC();
    // One scale for both axes, the smaller ratio, keeps the page's shape. Dots of 1181 x 590 in a
    // 600 x 600 fit give scale 0.508 and a picture of 600 x 300.
    const double scale = std::min(fit.cx / dotsX, fit.cy / dotsY);
    CDC picture = CDC::CreateColor(std::clamp(static_cast<int>(std::lround(dotsX * scale)), 1, fit.cx),
                                   std::clamp(static_cast<int>(std::lround(dotsY * scale)), 1, fit.cy));
    // When the colour picture could not be created, it is returned undrawn.
    if (!picture.GetSurface())
        return picture;
    // The page's own drawing in dots, on a context that scales dots into pixels.
    CairoPtr cr(cairo_create(picture.GetSurface()));
    cairo_scale(cr.get(), scale, scale);
    {
        CDC dots = CDC::AttachCairo(cr.get(), dpi.cx, dpi.cy);
        CPageDrawer(doc, driver).DrawPage(dots, page, true);
    }
    cr.reset();
    cairo_surface_flush(picture.GetSurface());
    return picture;
}

CPageDrawer::CPageDrawer(CGMDoc& doc, CPrnProcessor& driver)
    : m_doc(doc), m_format(doc.GetLabelFormat()), m_driver(driver)
{
}

int CPageDrawer::GetStartPosition() const
{
    // A start position left beyond a sheet that the label setup made smaller would
    // print blank sheets first: it is read on the sheet, as the auto-advance does.
    const int perPage = m_format.GetLabelsPerPage();
    // In C++ the remainder keeps the sign of a negative start, so perPage is added back. With 10
    // per page, start 23 reads as 3 and start -3 as 7.
    const int start = m_format.m_nStartPosition % perPage;
    return start < 0 ? start + perPage : start;
}

int CPageDrawer::GetPageCount() const
{
    const std::int64_t perPage = m_format.GetLabelsPerPage();
    // A negative total counts as no labels.
    const std::int64_t labels = std::max(0, m_driver.GetTotalLabels()) + std::int64_t{GetStartPosition()};
    // Ceiling division. 25 labels with start 3 and 10 per page gives 28 slots, so 3 pages; an
    // empty job still gives 1.
    return ClampToInt(std::max<std::int64_t>(1, (labels + perPage - 1) / perPage));
}

PageSlot CPageDrawer::MakeSlot(const CDC& dc, int page, int position) const
{
    const int columns = AtLeastOne(m_format.m_nColumns);
    const int rows = AtLeastOne(m_format.m_nRows);
    // The job index of the position. On page 2 with 10 per page and start 3, position 0 holds
    // label 7.
    const std::int64_t index =
        (std::int64_t{page} - 1) * m_format.GetLabelsPerPage() - GetStartPosition() + position;
    PageSlot slot;
    slot.position = position;
    slot.index = ClampToInt(index);
    // Tested on the unclamped index, so a huge page number cannot turn into a valid-looking index.
    slot.printed = index >= 0 && index < m_driver.GetTotalLabels();
    slot.origin = m_format.GetLabelOriginOnDevice(dc, position);
    // Direction 1 fills down columns first. With 4 rows, position 6 is column 2, row 3. Otherwise
    // rows are filled first: with 3 columns, position 6 is row 3, column 1.
    if (m_format.m_nDirection == 1) {
        slot.column = position / rows + 1;
        slot.row = position % rows + 1;
    } else {
        slot.row = position / columns + 1;
        slot.column = position % columns + 1;
    }
    return slot;
}

std::vector<PageSlot> CPageDrawer::GetSlots(const CDC& dc, int page) const
{
    const int perPage = m_format.GetLabelsPerPage();
    std::vector<PageSlot> slots;
    slots.reserve(static_cast<std::size_t>(perPage));
    for (int q = 0; q < perPage; ++q)
        slots.push_back(MakeSlot(dc, page, q));
    return slots;
}

std::vector<PageSlot> CPageDrawer::GetPrintedSlots(const CDC& dc, int page) const
{
    // Only the positions that hold labels of the job: a sheet of a huge grid with a
    // few labels costs those labels, not its every position.
    const std::int64_t perPage = m_format.GetLabelsPerPage();
    // first is the job index of position 0. from skips positions before label 0, and to stops at
    // the job's end. On page 1, with start 3, 10 per page and 25 labels, positions 3..9 are taken;
    // on page 3, positions 0..7.
    const std::int64_t first = (std::int64_t{page} - 1) * perPage - GetStartPosition();
    const std::int64_t from = std::clamp<std::int64_t>(-first, 0, perPage);
    // Clamping to at least from keeps to - from non-negative for reserve and the loop.
    const std::int64_t to = std::clamp<std::int64_t>(std::int64_t{m_driver.GetTotalLabels()} - first, from, perPage);
    std::vector<PageSlot> slots;
    slots.reserve(static_cast<std::size_t>(to - from));
    for (std::int64_t q = from; q < to; ++q)
        slots.push_back(MakeSlot(dc, page, static_cast<int>(q)));
    return slots;
}

std::vector<PageMark> CPageDrawer::GetLabelMarks(const CDC& dc, const PageSlot& slot) const
{
    // The marks record is read again on each call, so every label applies the normalisation of
    // ReadPageMarks.
    const CPageMarksInfo marks = ReadPageMarks(m_format);
    const CSize size = m_doc.MmToDevicePoint(m_format.GetLabelSize(), &dc);
    const int x = slot.origin.x;
    const int y = slot.origin.y;
    const int w = size.cx;
    const int h = size.cy;
    std::vector<PageMark> out;
    if (marks.m_bLabelOutline) {
        // Corner marks pushed outward by the outline distance, with kinds 1-4 whose arms point
        // along the label's edges from each corner.
        const CPoint d = m_doc.MmToDevicePoint(CPoint{marks.m_nOutlineDistance, marks.m_nOutlineDistance}, &dc);
        out.push_back({x - d.x, y - d.y, 1});
        out.push_back({x + w + d.x, y - d.y, 2});
        out.push_back({x - d.x, y + h + d.y, 3});
        out.push_back({x + w + d.x, y + h + d.y, 4});
    }
    if (marks.m_bLabelHCenter) {
        // Centre marks of kind 0 at the middle of the left and right edges, set out by their
        // distance.
        const int d = m_doc.MmToDevicePoint(CPoint{marks.m_nLabelHCenterDistance, 0}, &dc).x;
        out.push_back({x - d, y + h / 2, 0});
        out.push_back({x + w + d, y + h / 2, 0});
    }
    if (marks.m_bLabelVCenter) {
        const int d = m_doc.MmToDevicePoint(CPoint{0, marks.m_nLabelVCenterDistance}, &dc).y;
        out.push_back({x + w / 2, y - d, 0});
        out.push_back({x + w / 2, y + h + d, 0});
    }
    return out;
}

std::vector<PageMark> CPageDrawer::GetBlockMarks(const CDC& dc) const
{
    const CPageMarksInfo marks = ReadPageMarks(m_format);
    std::vector<PageMark> out;
    if (!marks.m_bBlockDivision && !marks.m_bBlockHCenter && !marks.m_bBlockVCenter)
        return out;
    const CLabelBlockInfo& blocks = m_format.m_blockInfo;
    const std::int64_t rows = AtLeastOne(m_format.m_nRows);
    const std::int64_t columns = AtLeastOne(m_format.m_nColumns);
    const std::int64_t rowsPerBlock = AtLeastOne(blocks.m_nBlockRows);
    const std::int64_t columnsPerBlock = AtLeastOne(blocks.m_nBlockColumns);
    // Index of the last block row and column, and the size of the remainder block. With 7 rows in
    // blocks of 3, lastRow is 2 and partRows is 1. With 6 rows, partRows is 3, a full block.
    const std::int64_t lastRow = (rows - 1) / rowsPerBlock;
    const std::int64_t lastColumn = (columns - 1) / columnsPerBlock;
    std::int64_t partRows = rows % rowsPerBlock;
    if (partRows == 0)
        partRows = rowsPerBlock;
    std::int64_t partColumns = columns % columnsPerBlock;
    if (partColumns == 0)
        partColumns = columnsPerBlock;
    const std::int64_t lw = m_format.m_sizeLabel.cx;
    const std::int64_t lh = m_format.m_sizeLabel.cy;
    // Block sizes in 0.01 mm: the labels plus the gaps between them inside the block, with no gap
    // after the last one.
    const std::int64_t fullW = lw * columnsPerBlock + m_format.m_nColumnGap * (columnsPerBlock - 1);
    const std::int64_t fullH = lh * rowsPerBlock + m_format.m_nRowGap * (rowsPerBlock - 1);
    const std::int64_t partW = lw * partColumns + m_format.m_nColumnGap * (partColumns - 1);
    const std::int64_t partH = lh * partRows + m_format.m_nRowGap * (partRows - 1);
    // The grid's top-left corner in page coordinates: the format offset plus the margins.
    const std::int64_t x0 = std::int64_t{m_format.m_ptOffset.x} + m_format.m_rectMargins.left;
    const std::int64_t y0 = std::int64_t{m_format.m_ptOffset.y} + m_format.m_rectMargins.top;
    const std::int64_t gc = blocks.m_nBlockColumnGap;
    const std::int64_t gr = blocks.m_nBlockRowGap;
    const int corner = m_format.m_nStartCorner;
    // Start corners 1 and 2 fill from the right, 2 and 3 from the bottom. The partial block then
    // comes first (index 0) instead of last.
    const bool fromRight = corner == 1 || corner == 2;
    const bool fromBottom = corner == 2 || corner == 3;
    const CPoint offset = PhysicalOffset(dc);
    const CSize halfGap = m_doc.MmToDevicePoint(CSize{ClampToInt(gc), ClampToInt(gr)}, &dc);
    // Half the gap between blocks, so division marks sit midway between neighbouring blocks.
    const int hx = halfGap.cx / 2;
    const int hy = halfGap.cy / 2;
    const CPoint e = m_doc.MmToDevicePoint(CPoint{marks.m_nBlockHCenterDistance, marks.m_nBlockVCenterDistance}, &dc);

    for (std::int64_t r = 0; r <= lastRow; ++r) {
        for (std::int64_t c = 0; c <= lastColumn; ++c) {
            std::int64_t width = 0;
            std::int64_t left = 0;
            if (fromRight) {
                width = c == 0 ? partW : fullW;
                // From the right, block 0 is the partial one at x0, and full blocks follow it.
                // With partW 5000, fullW 9000, gc 300 and x0 1000, block 1 starts at 6300 and
                // block 2 at 15600.
                left = c == 0 ? x0 : x0 + partW + gc + (c - 1) * (gc + fullW);
            } else {
                width = c == lastColumn ? partW : fullW;
                left = x0 + c * (gc + fullW);
            }
            std::int64_t height = 0;
            std::int64_t top = 0;
            if (fromBottom) {
                height = r == 0 ? partH : fullH;
                top = r == 0 ? y0 : y0 + partH + gr + (r - 1) * (gr + fullH);
            } else {
                height = r == lastRow ? partH : fullH;
                top = y0 + r * (gr + fullH);
            }
            CRect block = m_doc.MmToDeviceRect(
                CRect(ClampToInt(left), ClampToInt(top), ClampToInt(left + width), ClampToInt(top + height)), &dc);
            // The rectangle is measured from the physical page, so the printable-area offset is
            // removed.
            block.OffsetRect(-offset.x, -offset.y);
            const int L = block.left;
            const int T = block.top;
            const int R = block.right;
            const int B = block.bottom;
            // Each block adds its bottom-right corner. Top corners come only on the first row and
            // left corners only on the first column, so shared corners are pushed once. The kinds
            // give short arms toward the outside: 9-12 for the grid's corners, 5-8 for its edges
            // and 13 for interior crossings.
            if (marks.m_bBlockDivision) {
                if (r == 0) {
                    if (c == 0)
                        out.push_back({L - hx, T - hy, 9});
                    out.push_back({R + hx, T - hy, c == lastColumn ? 10 : 5});
                } else if (c == 0) {
                    out.push_back({L - hx, T - hy, 6});
                }
                if (c == 0)
                    out.push_back({L - hx, B + hy, r == lastRow ? 11 : 6});
                if (r == lastRow)
                    out.push_back({R + hx, B + hy, c == lastColumn ? 12 : 8});
                else
                    out.push_back({R + hx, B + hy, c == lastColumn ? 7 : 13});
            }
            if (marks.m_bBlockHCenter) {
                // Block centre marks of kind 0, set out by the block centre distances.
                out.push_back({L - e.x, (T + B) / 2, 0});
                out.push_back({R + e.x, (T + B) / 2, 0});
            }
            if (marks.m_bBlockVCenter) {
                out.push_back({(L + R) / 2, T - e.y, 0});
                out.push_back({(L + R) / 2, B + e.y, 0});
            }
        }
    }
    return out;
}

void CPageDrawer::DrawLabel(CDC& dc, const PageSlot& slot, int page, bool preview)
{
    // The label's script events run once for the drawing: the objects share the
    // values its OnGetData calls gave.
    CLabelNo scriptLabel;
    // The script's label counters are filled from the slot's index. The script starts once, with
    // the slot's page, row and column.
    scriptLabel.m_nIndex = slot.index;
    m_driver.GetLabelNo(&scriptLabel);
    const bool script = m_driver.BeginLabelScript(scriptLabel, page, slot.row, slot.column);
    const CRect labelRect = m_format.GetLabelRect();
    const bool printHidden = AppOptions().m_bOutputNoPrintObjects;
    for (CDrawObj* object : m_driver.GetObjectList()) {
        // The object's rectangle is normalised in place before the overlap test. Objects outside
        // the label rectangle are skipped, as are no-print objects unless the option asks for
        // them.
        object->m_rect.NormalizeRect();
        if (object->IntersectRect(labelRect).IsRectNull())
            continue;
        if ((object->m_dwFlags & OBJFLAG_NOPRINT) != 0 && !printHidden)
            continue;
        // Each object gets freshly filled label counters for the same index.
        CLabelNo label;
        label.m_nIndex = slot.index;
        m_driver.GetLabelNo(&label);
        object->DrawForPrint(dc, &label, slot.origin, preview);
        // An over-long text is reported to the driver after it is drawn.
        if (object->m_nKind == OBJKIND_TEXT && static_cast<const CDrawText&>(*object).WasTooLongToDraw())
            m_driver.LeaveTooLongTextOut();
    }

    // A hollow brush and the default pen make the border, hole and marks outlines only, whatever
    // the objects left selected.
    dc.SelectObject(CBrush::Hollow());
    dc.SelectObject(CPen{});
    const CSize size = m_doc.MmToDevicePoint(m_format.GetLabelSize(), &dc);
    const int x = slot.origin.x;
    const int y = slot.origin.y;
    // The border is drawn only when the flag of value 2 is set in the print flags. Shape 0 is a
    // rectangle, 1 has rounded 2 mm corners, 2 is an ellipse, and other shapes draw no outline.
    if ((m_format.m_dwPrintFlags & 2) != 0) {
        const CRect outline(x, y, x + size.cx, y + size.cy);
        switch (m_format.m_nShape) {
        case 0:
            dc.Rectangle(outline);
            break;
        case 1: {
            const CSize corner = m_doc.MmToDevicePoint(CSize{kBorderCorner, kBorderCorner}, &dc);
            dc.RoundRect(outline, CPoint{corner.cx, corner.cy});
            break;
        }
        case 2:
            dc.Ellipse(outline);
            break;
        default:
            break;
        }
        const int hole = m_format.m_nHoleSize;
        // A hole is drawn only for kinds 1 (circle) and 2 (square), and only when it is smaller
        // than both label sides. It is centred: on a label 600 dots wide, a 120-dot hole starts
        // 240 dots in.
        if ((m_format.m_nHoleKind == 1 || m_format.m_nHoleKind == 2) && hole > 0 && hole < m_format.m_sizeLabel.cx
            && hole < m_format.m_sizeLabel.cy) {
            const CSize s = m_doc.MmToDevicePoint(CSize{hole, hole}, &dc);
            const int left = x + (size.cx - s.cx) / 2;
            const int top = y + (size.cy - s.cy) / 2;
            const CRect r(left, top, left + s.cx, top + s.cy);
            if (m_format.m_nHoleKind == 1)
                dc.Ellipse(r);
            else
                dc.Rectangle(r);
        }
    }
    for (const PageMark& mark : GetLabelMarks(dc, slot))
        DrawPageMark(dc, m_doc, mark.x, mark.y, mark.kind);
    // The script is ended only if it began, but the label scripts are always forgotten, so the
    // next label starts without them.
    if (script)
        m_driver.EndLabelScript();
    m_driver.ForgetLabelScripts();
}

void CPageDrawer::DrawPageNumber(CDC& dc, int page)
{
    const CPageNumberInfo& number = m_format.m_pageNumber;
    LOGFONT lf;
    // An empty face name falls back to the default GUI font's face, and a longer name is cut to 31
    // characters.
    lf.lfFaceName = number.m_strFontFace;
    if (lf.lfFaceName.empty())
        lf.lfFaceName = CFont::GetStockFont(DEFAULT_GUI_FONT).GetLogFont().lfFaceName;
    if (lf.lfFaceName.size() > kMaxFaceName)
        lf.lfFaceName.resize(kMaxFaceName);
    // The size is in 0.01 pt. For example, 1000 (10 pt) at 300 dpi gives 1000 × 300 / 7200 ≈ 42
    // pixels, and the height is at least 1.
    lf.lfHeight = std::max(1, MulDiv(number.m_nFontSize, dc.GetDeviceCaps(LOGPIXELSY), kCentiPointsPerInch));
    lf.lfWeight = (number.m_nFontStyle & 1) != 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (number.m_nFontStyle & 2) != 0 ? 1 : 0;
    // The rotation counts quarter turns in tenths of a degree, so 1 gives 900.
    lf.lfEscapement = lf.lfOrientation = (number.m_nRotation % 4) * 900;
    CFont font;
    // If the font cannot be created, nothing is drawn and the context is left as it was.
    if (!font.CreateFontIndirect(lf))
        return;
    const CFont oldFont = dc.SelectObject(font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    // Template first, then the resource string, then the built-in fallback.
    std::string format = number.m_strTemplate;
    if (format.empty()) {
        format = LoadResourceString(IDS_PAGENUMBER_DEFAULT);
        if (format.empty())
            format = kPageNumberFallback;
    }
    // Numbering begins at the start page: start 5 makes page 2 print as 6.
    const std::int64_t pageNumber = std::int64_t{number.m_nStartPage} + page - 1;
    const std::string text = ExpandDateTime(format, ClampToInt(pageNumber), m_doc, std::time(nullptr));
    const CPoint at = m_doc.MmToDevicePoint(CPoint{number.m_nX, number.m_nY}, &dc);
    const CPoint offset = PhysicalOffset(dc);
    // The position is measured from the physical page corner, so the printable-area offset is
    // removed.
    dc.TextOut(at.x - offset.x, at.y - offset.y, text);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

void CPageDrawer::DrawPage(CDC& dc, int page, bool preview)
{
    // Labels come first, so that the block marks and the page number are drawn over them.
    for (const PageSlot& slot : GetPrintedSlots(dc, page))
        DrawLabel(dc, slot, page, preview);
    dc.SelectObject(CBrush::Hollow());
    dc.SelectObject(CPen{});
    for (const PageMark& mark : GetBlockMarks(dc))
        DrawPageMark(dc, m_doc, mark.x, mark.y, mark.kind);
    if (m_format.m_pageNumber.m_bPrint)
        DrawPageNumber(dc, page);
}

} // namespace glyph
