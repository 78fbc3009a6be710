// The data-source settings of a label format as one value: the source kind and the
// eight texts that say where the records come from. The data-source setup dialog
// edits a copy; the data-source command compares and applies whole records.
#pragma once

#include <string>

namespace glyph {

class CLabelFormat;

struct DATASOURCESETTINGS {
    int m_nKind = 1;                 // 0 ODBC, 1 text file, 2 spreadsheet
    std::string m_strFieldList;
    std::string m_strStartRecordSearch;
    std::string m_strDataFile;       // text-file path
    std::string m_strTextFormat;     // text-file description
    std::string m_strDataText1;      // workbook path
    std::string m_strDataText2;      // spreadsheet option
    std::string m_strTable;          // table or sheet
    std::string m_strConnection;     // ODBC connection text

    static DATASOURCESETTINGS From(const CLabelFormat& format);
    void ApplyTo(CLabelFormat& format) const;
    friend bool operator==(const DATASOURCESETTINGS&, const DATASOURCESETTINGS&) = default;
};

} // namespace glyph
