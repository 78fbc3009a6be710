#include "document/OdbcRecords.h"

#include "platform/FieldName.h"
#include "platform/spreadsheet/CellText.h"
#include "services/ConnectString.h"

#include <sql.h>

#include <algorithm>

namespace glyph {

namespace {

bool IsDecimalType(int type)
{
    return type == SQL_DECIMAL || type == SQL_NUMERIC || type == SQL_FLOAT || type == SQL_REAL || type == SQL_DOUBLE;
}

std::vector<std::string> RegisteredDriverNames()
{
    std::vector<std::string> names;
    for (OdbcListEntry& driver : ListOdbcDrivers())
        names.push_back(std::move(driver.name));
    return names;
}

} // namespace

COdbcRecordSource::COdbcRecordSource(OdbcResult result) : m_result(std::move(result))
{
    for (OdbcColumn& column : m_result.columns)
        column.name = MakeFieldName(std::move(column.name));
}

std::string COdbcRecordSource::GetFieldValue(int record, std::string_view fieldName, int column)
{
    if (record < 1 || record > GetRecordCount())
        return {};
    // The field is the column of that name. Two columns can bear one name (a line
    // break and a blank read alike in field names): the stored column tells them
    // apart when it names the field, and the first of the name serves otherwise
    // (a field list older than the table's columns).
    auto it = column >= 0 && static_cast<std::size_t>(column) < m_result.columns.size()
                      && m_result.columns[static_cast<std::size_t>(column)].name == fieldName
                  ? m_result.columns.begin() + column
                  : std::find_if(m_result.columns.begin(), m_result.columns.end(),
                                 [&](const OdbcColumn& c) { return c.name == fieldName; });
    if (it == m_result.columns.end())
        return {};
    const auto index = static_cast<std::size_t>(it - m_result.columns.begin());
    const auto& row = m_result.rows[static_cast<std::size_t>(record - 1)];
    const std::string& text = index < row.size() ? row[index] : std::string{};
    return IsDecimalType(it->sqlType) ? TrimDecimalText(text) : text;
}

std::string COdbcRecordSource::MakeFieldList() const
{
    std::string list;
    for (std::size_t i = 0; i < m_result.columns.size(); ++i)
        list += std::to_string(i) + '\r' + m_result.columns[i].name + '\n';
    return list;
}

std::unique_ptr<COdbcRecordSource> OpenOdbcRecords(const std::string& storedConnection, const std::string& table)
{
    const std::string connect = ParseConnectString(storedConnection);
    if (connect.empty())
        return nullptr;
    if (!IsSafeOdbcConnectString(connect, RegisteredDriverNames()))
        throw COdbcError("connection text refused", {});
    COdbcConnection connection;
    connection.Open(connect);
    return std::make_unique<COdbcRecordSource>(connection.ReadTable(table, kMaxOdbcTableBytes));
}

} // namespace glyph
