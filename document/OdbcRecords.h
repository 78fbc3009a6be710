// Records of one ODBC table, read whole when the data source loads. Fields are read
// by name, in the form field lists use (line breaks as blanks).
#pragma once

#include "document/DataRecordSource.h"
#include "platform/odbc/Odbc.h"

#include <string>

namespace glyph {

// Most bytes of text that one table may bring into memory.
inline constexpr std::size_t kMaxOdbcTableBytes = 512u << 20;

class COdbcRecordSource final : public IDataRecordSource {
public:
    explicit COdbcRecordSource(OdbcResult result);
    int GetRecordCount() const override { return static_cast<int>(m_result.rows.size()); }
    // The field's text; for fixed-point and floating-point columns trailing zeros
    // after the point, and then the point, are removed ("12.500" -> "12.5", "3.0" -> "3").
    std::string GetFieldValue(int record, std::string_view fieldName, int column) override;
    // "%d\r%s\n" per column: its index from 0 and its field name.
    std::string MakeFieldList() const;

private:
    OdbcResult m_result;
};

// Reads the table through the stored connection text (ParseConnectString form).
// Nothing reaches the driver manager unless IsSafeOdbcConnectString accepts it
// against the registered drivers. Raises COdbcError; nullptr for an empty text.
std::unique_ptr<COdbcRecordSource> OpenOdbcRecords(const std::string& storedConnection, const std::string& table);

} // namespace glyph
