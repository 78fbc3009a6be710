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
    // Readers give cells row by row as a rule: while each comes after the last one,
    // none can repeat. Past the first that does not, every cell is looked up.
    if (row > UINT32_MAX || column > UINT32_MAX)
        return false;
    const Cell* last = m_cells.empty() ? nullptr : &m_cells.back();
    const bool inOrder = m_index.empty() && (!last || row > last->row || (row == last->row && column > last->column));
    if (!inOrder) {
        if (m_index.empty())
            for (std::size_t i = 0; i < m_cells.size(); ++i)
                m_index.emplace(Key(m_cells[i].row, m_cells[i].column), i);
        if (const auto found = m_index.find(Key(row, column)); found != m_index.end()) {
            m_cells[found->second].text = std::move(text);
            return true;
        }
    }
    if (m_cells.size() >= kMaxWorkbookCells)
        return false;
    if (!inOrder)
        m_index.emplace(Key(row, column), m_cells.size());
    m_cells.push_back({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), std::move(text)});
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
        top = std::min<std::size_t>(top, cell.row);
        left = std::min<std::size_t>(left, cell.column);
        bottom = std::max<std::size_t>(bottom, cell.row);
        right = std::max<std::size_t>(right, cell.column);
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
