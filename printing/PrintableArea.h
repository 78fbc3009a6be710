// Whether a driver-mode job's labels land where the printer can print. The job asks
// the queue for a paper of the page's size, no scaling and the page at its top-left
// corner; a queue that has no such paper and takes no custom sizes prints on its
// default paper instead, and the page's filter turns a page lying across that paper.
// Labels can then reach into the margins the printer cannot print (the ends of a
// label roll, for instance), and the part there is lost. The check places the labels'
// objects as the job will and compares them with the printable area of the paper.
#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CGMDoc;
class CPrnProcessor;

// A paper of a queue, upright, with the margins it cannot print; 0.01 mm.
struct QueueSheet {
    std::string name; // the queue's media name
    int width = 0;
    int length = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const QueueSheet&, const QueueSheet&) = default;
};

// What a queue tells of its papers.
struct QueueSheets {
    std::vector<QueueSheet> papers;
    std::optional<QueueSheet> defaultPaper;
    // Custom sizes, when the queue takes them: the range and their margins (the
    // sheet's name is left empty).
    std::optional<CSize> customMin;
    std::optional<CSize> customMax;
    QueueSheet customMargins;
    // The queue hands the page size to its printer (a driverless queue,
    // printing/DriverlessQueue.h): a size none of its papers holds has no default
    // paper to fall back on.
    bool printerGetsSize = false;
};

// The queue's papers, asked of the scheduler; nothing when it does not tell.
std::optional<QueueSheets> ReadQueueSheets(std::string_view queueName);

// The paper a job asking for `width` x `length` (upright) prints on, chosen as the
// scheduler chooses: a paper within 5 points of the size on both sides (the closest),
// else the size itself when it is within the custom range, else the default paper;
// nothing for a queue whose printer gets the size and has no paper that holds it.
std::optional<QueueSheet> ChooseJobSheet(const QueueSheets& sheets, int width, int length);

// Whether the queue told of any paper or custom size at all.
bool TellsPapers(const QueueSheets& sheets);

// The rectangles of a page (y down, 0.01 mm) moved to where they land on the upright
// sheet: the page at the top-left corner of the sheet as the job's orientation turns
// it (landscape turns it a quarter), turned a quarter more when the page lies across.
std::vector<CRect> PlaceOnSheet(const std::vector<CRect>& onPage, CSize page, bool landscape,
                                const QueueSheet& sheet);

// The part of the sheet the printer prints, y down.
CRect PrintableArea(const QueueSheet& sheet);

// The rectangles of the page that hold something to print: per label position the
// job fills, each printed object's part of the label (the whole label when its
// border prints). Works on a job the document's driver started.
std::vector<CRect> InkOnPage(CGMDoc& doc, CPrnProcessor& driver);

// Whether every rectangle lies inside the area (a tenth of a millimetre's grace).
bool AllInside(const std::vector<CRect>& rects, const CRect& area);

} // namespace glyph
