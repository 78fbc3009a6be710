#include "printing/PrintableArea.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "objects/DrawObj.h"
#include "printing/DriverlessQueue.h"
#include "printing/PageDrawer.h"
#include "printing/PrnProcessor.h"
#include "services/AppOptions.h"
#include "services/PrinterServices.h"
#include "services/SchedulerConnection.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace glyph {

namespace {

// The scheduler takes a paper for a size within 5 points of it (176 x 0.01 mm).
constexpr int kSizeTolerance = 176;
// Rounding of points to 0.01 mm in the scheduler's tables.
constexpr int kEdgeGrace = 10;

constexpr const char* kRequested[] = {
    "media-col-database",          "media-col-default",          "media-size-supported",
    "media-left-margin-supported", "media-right-margin-supported", "media-top-margin-supported",
    "media-bottom-margin-supported",
};

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

int IntegerIn(ipp_t* collection, const char* name)
{
    ipp_attribute_t* attr = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return attr ? ippGetInteger(attr, 0) : 0;
}

// One entry of media-col-database or media-col-default; nothing for a size range.
std::optional<QueueSheet> SheetOf(ipp_t* mediaCol)
{
    ipp_attribute_t* sizeAttr = ippFindAttribute(mediaCol, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* size = sizeAttr ? ippGetCollection(sizeAttr, 0) : nullptr;
    if (!size)
        return std::nullopt;
    ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_INTEGER);
    ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_INTEGER);
    if (!x || !y || ippGetInteger(x, 0) <= 0 || ippGetInteger(y, 0) <= 0)
        return std::nullopt;
    QueueSheet sheet;
    sheet.width = ippGetInteger(x, 0);
    sheet.length = ippGetInteger(y, 0);
    sheet.left = IntegerIn(mediaCol, "media-left-margin");
    sheet.right = IntegerIn(mediaCol, "media-right-margin");
    sheet.top = IntegerIn(mediaCol, "media-top-margin");
    sheet.bottom = IntegerIn(mediaCol, "media-bottom-margin");
    if (const pwg_media_t* pwg = pwgMediaForSize(sheet.width, sheet.length); pwg && pwg->pwg)
        sheet.name = pwg->pwg;
    return sheet;
}

int SmallestOf(ipp_t* response, const char* name)
{
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_INTEGER);
    if (!attr)
        return 0;
    int smallest = ippGetInteger(attr, 0);
    for (int i = 1; i < ippGetCount(attr); ++i)
        smallest = std::min(smallest, ippGetInteger(attr, i));
    return std::max(0, smallest);
}

void ReadCustomRange(ipp_t* response, QueueSheets& sheets)
{
    ipp_attribute_t* supported = ippFindAttribute(response, "media-size-supported", IPP_TAG_BEGIN_COLLECTION);
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        ipp_t* size = ippGetCollection(supported, i);
        ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_RANGE);
        ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_RANGE);
        if (!x || !y)
            continue;
        int xMax = 0;
        int yMax = 0;
        const int xMin = ippGetRange(x, 0, &xMax);
        const int yMin = ippGetRange(y, 0, &yMax);
        sheets.customMin = CSize{xMin, yMin};
        sheets.customMax = CSize{xMax, yMax};
        sheets.customMargins.left = SmallestOf(response, "media-left-margin-supported");
        sheets.customMargins.right = SmallestOf(response, "media-right-margin-supported");
        sheets.customMargins.top = SmallestOf(response, "media-top-margin-supported");
        sheets.customMargins.bottom = SmallestOf(response, "media-bottom-margin-supported");
        return;
    }
}

// The queue's own words for its papers ("Address"), by their media names.
void NamePapers(SchedulerConnection& connection, cups_dest_t* dest, QueueSheets& sheets)
{
    http_t* http = connection.Http();
    connection.BeginRequest();
    std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(http, dest));
    if (!info)
        return;
    const auto name = [&](QueueSheet& sheet) {
        cups_size_t size{};
        connection.BeginRequest();
        if (!cupsGetDestMediaBySize(http, dest, info.get(), sheet.width, sheet.length,
                                    CUPS_MEDIA_FLAGS_EXACT, &size)
            || size.width != sheet.width || size.length != sheet.length)
            return;
        if (const char* text = cupsLocalizeDestMedia(http, dest, info.get(), CUPS_MEDIA_FLAGS_DEFAULT,
                                                     &size);
            text && *text)
            sheet.name = text;
    };
    for (QueueSheet& sheet : sheets.papers)
        name(sheet);
    if (sheets.defaultPaper)
        name(*sheets.defaultPaper);
}

} // namespace

std::optional<QueueSheets> ReadQueueSheets(std::string_view queueName)
{
    if (queueName.empty())
        return std::nullopt;
    SchedulerConnection connection;
    std::unique_ptr<cups_dest_t, DestDeleter> dest(CopySchedulerDest(connection, queueName));
    if (!dest)
        return std::nullopt;
    const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    if (!uri)
        return std::nullopt;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kRequested)), nullptr, kRequested);
    connection.BeginRequest();
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(connection.Http(), request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;

    QueueSheets sheets;
    ipp_attribute_t* database = ippFindAttribute(response.get(), "media-col-database", IPP_TAG_BEGIN_COLLECTION);
    for (int i = 0; database && i < ippGetCount(database); ++i)
        if (auto sheet = SheetOf(ippGetCollection(database, i)))
            sheets.papers.push_back(std::move(*sheet));
    if (ipp_attribute_t* col = ippFindAttribute(response.get(), "media-col-default", IPP_TAG_BEGIN_COLLECTION))
        sheets.defaultPaper = SheetOf(ippGetCollection(col, 0));
    ReadCustomRange(response.get(), sheets);
    NamePapers(connection, dest.get(), sheets);
    sheets.printerGetsSize = IsDriverlessQueue(connection, dest->name);
    return sheets;
}

std::optional<QueueSheet> ChooseJobSheet(const QueueSheets& sheets, int width, int length)
{
    const QueueSheet* closest = nullptr;
    long long closestDistance = 0;
    for (const QueueSheet& sheet : sheets.papers) {
        const int dw = std::abs(sheet.width - width);
        const int dl = std::abs(sheet.length - length);
        if (dw >= kSizeTolerance || dl >= kSizeTolerance)
            continue;
        const long long distance = static_cast<long long>(dw) * dw + static_cast<long long>(dl) * dl;
        if (!closest || distance < closestDistance) {
            closest = &sheet;
            closestDistance = distance;
        }
    }
    if (closest)
        return *closest;
    if (sheets.customMin && sheets.customMax && width >= sheets.customMin->cx && width <= sheets.customMax->cx
        && length >= sheets.customMin->cy && length <= sheets.customMax->cy) {
        QueueSheet custom = sheets.customMargins;
        custom.width = width;
        custom.length = length;
        return custom;
    }
    if (sheets.printerGetsSize)
        return std::nullopt;
    return sheets.defaultPaper;
}

bool TellsPapers(const QueueSheets& sheets)
{
    return !sheets.papers.empty() || (sheets.customMin && sheets.customMax);
}

std::vector<CRect> PlaceOnSheet(const std::vector<CRect>& onPage, CSize page, bool landscape,
                                const QueueSheet& sheet)
{
    // The frame the page is placed in: the sheet as the orientation turns it.
    const int frameWidth = landscape ? sheet.length : sheet.width;
    const int frameHeight = landscape ? sheet.width : sheet.length;
    // A page lying across its frame is turned a quarter and held at the frame's
    // bottom-left: its left edge along the frame's bottom edge.
    const bool across = (page.cx > page.cy) != (frameWidth > frameHeight);
    std::vector<CRect> placed;
    placed.reserve(onPage.size());
    for (const CRect& rect : onPage) {
        CRect r = rect.Normalized();
        if (across)
            r = CRect(r.top, frameHeight - r.right, r.bottom, frameHeight - r.left);
        // A landscape frame reaches the printer turned back upright: its left edge
        // becomes the sheet's bottom edge.
        if (landscape)
            r = CRect(r.top, sheet.length - r.right, r.bottom, sheet.length - r.left);
        placed.push_back(r);
    }
    return placed;
}

CRect PrintableArea(const QueueSheet& sheet)
{
    return CRect(sheet.left, sheet.top, sheet.width - sheet.right, sheet.length - sheet.bottom);
}

std::vector<CRect> InkOnPage(CGMDoc& doc, CPrnProcessor& driver)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    const CRect labelRect = format.GetLabelRect();
    const bool border = (format.m_dwPrintFlags & 2) != 0;
    const bool printHidden = AppOptions().m_bOutputNoPrintObjects;
    std::vector<CRect> onLabel;
    if (border)
        onLabel.push_back(labelRect);
    for (CDrawObj* object : driver.GetObjectList()) {
        if ((object->m_dwFlags & OBJFLAG_NOPRINT) != 0 && !printHidden)
            continue;
        const CRect part = object->IntersectRect(labelRect);
        if (!part.IsRectNull())
            onLabel.push_back(part);
    }

    // The positions the job fills: from the start position on the first page, and
    // from the first position on the pages after it.
    const int perPage = std::max(1, format.GetLabelsPerPage());
    const int start = CPageDrawer(doc, driver).GetStartPosition();
    const long long last = static_cast<long long>(start) + std::max(0, driver.GetTotalLabels());
    std::vector<CRect> ink;
    const auto fill = [&](long long from, long long to) {
        for (long long position = from; position < to; ++position) {
            const CPoint origin = format.GetLabelOrigin(static_cast<int>(position));
            for (CRect rect : onLabel) {
                rect.OffsetRect(origin.x, origin.y);
                ink.push_back(rect);
            }
        }
    };
    // Only the filled positions are visited, so a huge grid costs the job's labels:
    // from the start position, and those before it that a later page fills.
    fill(start, std::min<long long>(last, perPage));
    fill(0, std::min<long long>(last - perPage, start));
    // What lies beyond the page is not drawn at all.
    const CRect page(0, 0, format.m_sizePage.cx, format.m_sizePage.cy);
    std::vector<CRect> onPage;
    for (const CRect& rect : ink) {
        CRect part;
        if (part.IntersectRect(rect, page))
            onPage.push_back(part);
    }
    return onPage;
}

bool AllInside(const std::vector<CRect>& rects, const CRect& area)
{
    return std::all_of(rects.begin(), rects.end(), [&](const CRect& r) {
        return r.left >= area.left - kEdgeGrace && r.top >= area.top - kEdgeGrace
            && r.right <= area.right + kEdgeGrace && r.bottom <= area.bottom + kEdgeGrace;
    });
}

} // namespace glyph
