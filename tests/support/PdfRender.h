// Renders PDF pages with poppler (pdftoppm, pdfinfo, pdftotext), the independent judge of the
// PDFs the program writes: a page becomes a monochrome bitmap at a resolution, ready
// for DecodeWithZXing, and the file's page count and page size can be read.
#pragma once

#include "platform/MonoBitmap.h"

#include <optional>
#include <string>
#include <vector>

namespace glyph::test {

struct PdfInfo {
    int pages = 0;
    double widthPt = 0;  // of the first page
    double heightPt = 0;
};

// Nothing when poppler cannot read the file.
std::optional<PdfInfo> ReadPdfInfo(const std::string& path);

// Page `page` (from 1) at dpi dots per inch, thresholded to black and white; empty
// when poppler cannot render it.
CMonoBitmap RenderPdfPage(const std::string& path, int page, int dpi);

// The same from PDF bytes in memory.
CMonoBitmap RenderPdfBytes(const std::string& bytes, int page, int dpi);
std::optional<PdfInfo> ReadPdfBytesInfo(const std::string& bytes);
// The text poppler finds on every page (pdftotext); nothing when it cannot read them.
std::optional<std::string> ReadPdfBytesText(const std::string& bytes);

// One word poppler reads on a page (pdftotext -bbox): its page (from 1), its text
// and its box in points from the page's top-left corner.
struct PdfWord {
    int page = 0;
    std::string text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

// Every word of the file, page by page; nothing when poppler cannot read it.
std::optional<std::vector<PdfWord>> ReadPdfWords(const std::string& path);

// The rectangle of a rendered page at (x0, y0), as its own bitmap (one label of a
// sheet, say); dots outside the page stay white.
CMonoBitmap CutOut(const CMonoBitmap& page, int x0, int y0, int width, int height);

} // namespace glyph::test
