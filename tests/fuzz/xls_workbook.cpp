// Workbooks are whatever the user points the document at. The .xls reader takes a
// file, so each input is handed to it as an in-memory file. Any bytes must either
// read or raise a workbook error, and a workbook that reads must hold used ranges
// whose cells fill their boxes exactly.
#include "platform/spreadsheet/Workbook.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    const int fd = memfd_create("xls", 0);
    if (fd < 0)
        return 0;
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) {
            close(fd);
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    WorkbookData workbook;
    try {
        workbook = ReadXlsWorkbook("/proc/self/fd/" + std::to_string(fd));
    } catch (const CWorkbookError&) {
        close(fd);
        return 0;
    }
    close(fd);
    for (const WorkbookSheet& sheet : workbook.sheets) {
        if (sheet.rowCount < 0 || sheet.columnCount < 0 || sheet.firstRow < 1 || sheet.firstColumn < 1
            || sheet.cells.size() != static_cast<std::size_t>(sheet.rowCount) * static_cast<std::size_t>(sheet.columnCount))
            std::abort();
    }
    return 0;
}
