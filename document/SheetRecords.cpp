#include "document/SheetRecords.h"

namespace glyph {

std::string CSheetRecordSource::GetFieldValue(int record, std::string_view, int column)
{
    if (record < 1 || record > GetRecordCount() || column < 0 || column >= m_nColumnCount)
        return {};
    const auto& row = m_records[static_cast<std::size_t>(record - 1)];
    return static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : std::string{};
}

} // namespace glyph
