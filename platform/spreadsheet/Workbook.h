// A workbook read whole: per sheet its name and the texts of its used range (the
// box of cells that hold values), as the spreadsheet data source reads them. The
// file's signature chooses the reader: a zip archive is read as an .xlsx workbook,
// a compound document as an .xls workbook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyph {

class CWorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WorkbookSheet {
    std::string name;
    int firstRow = 1;       // sheet row number of the used range's first row
    int firstColumn = 1;    // sheet column number of its first column
    int rowCount = 0;
    int columnCount = 0;
    std::vector<std::string> cells; // rowCount x columnCount texts, row by row

    // The text at offsets from the range's first cell (from 0); empty outside.
    const std::string& At(int row, int column) const;
};

struct WorkbookData {
    std::vector<WorkbookSheet> sheets;
};

// Limits on what one workbook may unpack to.
inline constexpr std::size_t kMaxWorkbookFileBytes = 64u << 20;
inline constexpr std::size_t kMaxWorkbookCells = 4'000'000;

// Reads the workbook at the path. Raises CWorkbookError for a file that is missing,
// too large, of another kind, damaged or over the limits; its text says which (for a
// file that cannot be read, the system's reason, without the file's name).
WorkbookData ReadWorkbook(const std::string& path);
// The two readers: .xlsx from its bytes, .xls from its file.
WorkbookData ReadXlsxWorkbook(std::string_view bytes);
WorkbookData ReadXlsWorkbook(const std::string& path);

// Collects cell texts by sheet position and turns them into a used range.
class CSheetBuilder {
public:
    // row and column from 0; later texts for the same cell replace earlier ones.
    // False once the workbook's cell budget is spent.
    bool SetCell(std::size_t row, std::size_t column, std::string text);
    // Sets aside room for that many cells.
    void Reserve(std::size_t cells)
    {
        m_positions.reserve(cells);
        m_texts.reserve(cells);
    }
    // The used range of the collected cells (empty texts count as no value); the
    // texts move into the sheet.
    WorkbookSheet Build(std::string name) &&;
    std::size_t CellCount() const { return m_texts.size(); }

private:
    struct Position {
        std::uint32_t row, column; // below 2^32 in every workbook kind
    };
    static std::uint64_t Key(std::size_t row, std::size_t column) { return std::uint64_t{row} << 32 | column; }
    // The cells given, each position with its text.
    std::vector<Position> m_positions;
    std::vector<std::string> m_texts;
    std::unordered_map<std::uint64_t, std::size_t> m_index; // cell positions, once cells come out of order
};

} // namespace glyph
