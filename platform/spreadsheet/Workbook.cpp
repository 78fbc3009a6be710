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
    const Position* last = m_positions.empty() ? nullptr : &m_positions.back();
    const bool inOrder = m_index.empty() && (!last || row > last->row || (row == last->row && column > last->column));
    if (!inOrder) {
        if (m_index.empty())
            for (std::size_t i = 0; i < m_positions.size(); ++i)
                m_index.emplace(Key(m_positions[i].row, m_positions[i].column), i);
        if (const auto found = m_index.find(Key(row, column)); found != m_index.end()) {
            m_texts[found->second] = std::move(text);
            return true;
        }
    }
    if (m_texts.size() >= kMaxWorkbookCells)
        return false;
    if (!inOrder)
        m_index.emplace(Key(row, column), m_texts.size());
    m_positions.push_back({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)});
    m_texts.push_back(std::move(text));
    return true;
}

WorkbookSheet CSheetBuilder::Build(std::string name) &&
{
    WorkbookSheet sheet;
    sheet.name = std::move(name);
    std::size_t top = std::numeric_limits<std::size_t>::max(), left = top, bottom = 0, right = 0;
    bool any = false;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        if (m_texts[i].empty())
            continue;
        any = true;
        top = std::min<std::size_t>(top, m_positions[i].row);
        left = std::min<std::size_t>(left, m_positions[i].column);
        bottom = std::max<std::size_t>(bottom, m_positions[i].row);
        right = std::max<std::size_t>(right, m_positions[i].column);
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
    // Cells given in order that fill their box exactly are the sheet's texts as they
    // stand: in order and as many as the box holds, they cover it once each when every
    // one lies inside it.
    const bool fillsBox = m_index.empty() && m_texts.size() == rows * columns &&
                          std::all_of(m_positions.begin(), m_positions.end(), [&](const Position& p) {
                              return p.row >= top && p.row <= bottom && p.column >= left && p.column <= right;
                          });
    if (fillsBox) {
        sheet.cells = std::move(m_texts);
        return sheet;
    }
    sheet.cells.resize(rows * columns);
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const Position p = m_positions[i];
        if (p.row < top || p.row > bottom || p.column < left || p.column > right)
            continue;
        sheet.cells[(p.row - top) * columns + (p.column - left)] = std::move(m_texts[i]);
    }
    return sheet;
}

WorkbookData ReadWorkbook(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxWorkbookFileBytes);
    } catch (const CFileException& e) {
        throw CWorkbookError(e.GetReason());
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (view.starts_with(kZipSignature))
        return ReadXlsxWorkbook(view);
    if (view.starts_with(kCompoundSignature))
        return ReadXlsWorkbook(path);
    throw CWorkbookError("not a workbook");
}

} // namespace glyph
