// The .xls reader over FreeXL. FreeXL turns date cells into ISO texts of the
// workbook's own date system; they go through the same date text as .xlsx dates.
#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/Workbook.h"

#include <freexl.h>


namespace glyph {

namespace {

struct XlsHandle {
    const void* handle = nullptr;
    ~XlsHandle()
    {
        if (handle != nullptr)
            freexl_close(handle);
    }
};

} // namespace

WorkbookData ReadXlsWorkbook(const std::string& path)
{
    XlsHandle xls;
    if (freexl_open(path.c_str(), &xls.handle) != FREEXL_OK)
        throw CWorkbookError("damaged workbook");
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        throw CWorkbookError("damaged workbook");
    WorkbookData data;
    std::size_t budget = kMaxWorkbookCells;
    for (unsigned int index = 0; index < sheetCount && index < 0xFFFF; ++index) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(index), &name) != FREEXL_OK
            || freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(index)) != FREEXL_OK)
            throw CWorkbookError("damaged workbook");
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
            throw CWorkbookError("damaged workbook");
        if (static_cast<std::size_t>(rows) * columns > budget)
            throw CWorkbookError("too many cells");
        budget -= static_cast<std::size_t>(rows) * columns;
        CSheetBuilder builder;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                    continue;
                std::string text;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    text = NumberCellText(value.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = NumberCellText(value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    text = value.value.text_value ? value.value.text_value : "";
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = value.value.text_value ? IsoDateCellText(value.value.text_value) : std::string{};
                    break;
                default:
                    break;
                }
                if (!text.empty())
                    builder.SetCell(r, c, std::move(text));
            }
        }
        data.sheets.push_back(builder.Build(name ? name : ""));
    }
    return data;
}

} // namespace glyph
