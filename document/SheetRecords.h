// Records of one workbook sheet: the rows read from the sheet, each one text per
// column.
#pragma once

#include "document/DataRecordSource.h"

#include <string>
#include <vector>

namespace glyph {

class CSheetRecordSource final : public IDataRecordSource {
public:
    CSheetRecordSource(std::vector<std::vector<std::string>> rows, int columnCount)
        : m_records(std::move(rows)), m_nColumnCount(columnCount)
    {
    }
    int GetRecordCount() const override { return static_cast<int>(m_records.size()); }
    // The cell of the record's row at the column; empty outside 0..column count - 1.
    std::string GetFieldValue(int record, std::string_view fieldName, int column) override;
    int GetColumnCount() const { return m_nColumnCount; }

private:
    std::vector<std::vector<std::string>> m_records;
    int m_nColumnCount;
};

} // namespace glyph
