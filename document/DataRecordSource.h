// The loaded records of a document's data source (a database table, a text file or
// a spreadsheet sheet) as the model reads them. Loading and navigation fill it; the
// document asks it for field values. Records are numbered from 1.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

class IDataRecordSource {
public:
    virtual ~IDataRecordSource() = default;
    // The number of records.
    virtual int GetRecordCount() const = 0;
    // The text of one field of record 1..count by field name and column; empty when
    // it cannot be read.
    virtual std::string GetFieldValue(int record, std::string_view fieldName, int column) = 0;
};

} // namespace glyph
