// The workbook reader of the spreadsheet data source: sheet names, the column names
// of a sheet and one row of its used range at a time, as texts. It reads .xlsx and
// .xls files itself (Workbook.h); no other program is started, so starting and
// quitting succeed doing nothing.
#pragma once

#include "platform/spreadsheet/Workbook.h"

#include <string>
#include <vector>

namespace glyph {

struct CExcelSheetInfo {
    std::string name;
    std::vector<std::string> columnNames; // one per column of the used range
    int columnCount = 0;
    int rowCount = 0;
    int firstRow = 1;    // sheet row number of the used range's first row
    int firstColumn = 1; // sheet column number of its first column
};

class CExcelFile {
public:
    CExcelFile() = default;
    virtual ~CExcelFile();
    CExcelFile(const CExcelFile&) = delete;
    CExcelFile& operator=(const CExcelFile&) = delete;

    bool StartApplication();
    bool Quit();
    // A path other than the current one drops the sheet list.
    void SetFileName(const std::string& path);
    const std::string& GetFileName() const { return m_strPath; }
    // LoadSheets for the stored path.
    bool Load();
    // Reads the workbook and fills the list: per sheet its name, used range and
    // column names (the texts of the range's first row; an empty one becomes
    // "字段N", N the column counted from 1). False when the workbook cannot be read.
    bool LoadSheets(const std::string& path, std::vector<CExcelSheetInfo>& sheets);
    bool OpenWorkbook(const std::string& path);
    void CloseWorkbook();
    bool IsLoaded() const { return m_bLoaded; }
    // Why the last OpenWorkbook failed (the reader's reason); empty after a success.
    const std::string& GetLastError() const { return m_strLastError; }

    bool GetSheetNames(std::vector<std::string>& names) const;
    bool GetColumnNames(const std::string& sheet, std::vector<std::string>& names) const;
    int GetColumnCount(const std::string& sheet) const;
    int GetRowCount(const std::string& sheet) const;
    // Row n (1 = the used range's first row) of the sheet, one text per column;
    // false with an empty array outside 1..row count or for an unknown sheet.
    bool GetRow(const std::string& sheet, int n, std::vector<std::string>& cells);

private:
    const CExcelSheetInfo* FindSheet(const std::string& name) const;

    std::string m_strPath;
    std::string m_strLastError;
    bool m_bLoaded = false;
    std::vector<CExcelSheetInfo> m_sheets;
    WorkbookData m_workbook;
    bool m_bOpen = false;
    const WorkbookSheet* m_pCurrentSheet = nullptr;
};

} // namespace glyph
