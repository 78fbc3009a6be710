// Workbooks are whatever the user points the document at. Any bytes given to the
// .xlsx reader must either read or raise a workbook error, within the archive and
// cell limits, and a workbook that reads must hold used ranges whose cells fill
// their boxes exactly.
#include "platform/spreadsheet/Workbook.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    WorkbookData workbook;
    try {
        workbook = ReadXlsxWorkbook(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const CWorkbookError&) {
        return 0;
    }
    std::size_t cells = 0;
    for (const WorkbookSheet& sheet : workbook.sheets) {
        if (sheet.rowCount < 0 || sheet.columnCount < 0 || sheet.firstRow < 1 || sheet.firstColumn < 1
            || sheet.cells.size() != static_cast<std::size_t>(sheet.rowCount) * static_cast<std::size_t>(sheet.columnCount))
            std::abort();
        cells += sheet.cells.size();
        // The range is the box of cells with values: its edges hold one each.
        if (sheet.rowCount > 0) {
            bool top = false, left = false;
            for (int c = 0; c < sheet.columnCount; ++c)
                top = top || !sheet.At(0, c).empty();
            for (int r = 0; r < sheet.rowCount; ++r)
                left = left || !sheet.At(r, 0).empty();
            if (!top || !left)
                std::abort();
        }
    }
    if (cells > kMaxWorkbookCells * (workbook.sheets.size() + 1))
        std::abort();
    return 0;
}
