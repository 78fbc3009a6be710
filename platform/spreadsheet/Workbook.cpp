#include "platform/spreadsheet/Workbook.h"

#include "platform/FileUtil.h"

#include <algorithm>
#include <limits>

namespace glyph {

namespace {

constexpr std::string_view kZipSignature{"PK\x03\x04", 4};
constexpr std::string_view kCompoundSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

} // namespace

const std::string& WorkbookSheet::At(int row, int column) const
{
    static const std::string empty;
    if (row < 0 || column < 0 || row >= rowCount || column >= columnCount)
        return empty;
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columnCount) + static_cast<std::size_t>(column)];
}

bool CSheetBuilder::SetCell(std::size_t row, std::size_t column, std::string text)
{
    if (m_cells.size() >= kMaxWorkbookCells)
        return false;
    m_cells.push_back({row, column, std::move(text)});
    return true;
}

WorkbookSheet CSheetBuilder::Build(std::string name) &&
{
    WorkbookSheet sheet;
    sheet.name = std::move(name);
    std::size_t top = std::numeric_limits<std::size_t>::max(), left = top, bottom = 0, right = 0;
    bool any = false;
    for (const Cell& cell : m_cells) {
        if (cell.text.empty())
            continue;
        any = true;
        top = std::min(top, cell.row);
        left = std::min(left, cell.column);
        bottom = std::max(bottom, cell.row);
        right = std::max(right, cell.column);
    }
    if (!any)
        return sheet;
    const std::size_t rows = bottom - top + 1, columns = right - left + 1;
    if (rows > kMaxWorkbookCells || columns > kMaxWorkbookCells || rows * columns > kMaxWorkbookCells)
        throw CWorkbookError("used range too large");
    sheet.firstRow = static_cast<int>(top + 1);
    sheet.firstColumn = static_cast<int>(left + 1);
    sheet.rowCount = static_cast<int>(rows);
    sheet.columnCount = static_cast<int>(columns);
    sheet.cells.resize(rows * columns);
    for (Cell& cell : m_cells) {
        if (cell.row < top || cell.row > bottom || cell.column < left || cell.column > right)
            continue;
        sheet.cells[(cell.row - top) * columns + (cell.column - left)] = std::move(cell.text);
    }
    return sheet;
}

WorkbookData ReadWorkbook(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxWorkbookFileBytes);
    } catch (const CFileException&) {
        throw CWorkbookError("cannot read the workbook");
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (view.starts_with(kZipSignature))
        return ReadXlsxWorkbook(view);
    if (view.starts_with(kCompoundSignature))
        return ReadXlsWorkbook(path);
    throw CWorkbookError("not a workbook");
}

} // namespace glyph
