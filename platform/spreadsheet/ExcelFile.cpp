#include "platform/spreadsheet/ExcelFile.h"

#include "platform/FieldName.h"

#include <algorithm>

namespace glyph {

CExcelFile::~CExcelFile() { CloseWorkbook(); }

bool CExcelFile::StartApplication() { return true; }

bool CExcelFile::Quit() { return true; }

void CExcelFile::SetFileName(const std::string& path)
{
    if (path != m_strPath) {
        m_sheets.clear();
        m_bLoaded = false;
    }
    m_strPath = path;
}

bool CExcelFile::Load() { return LoadSheets(m_strPath, m_sheets); }

bool CExcelFile::OpenWorkbook(const std::string& path)
{
    CloseWorkbook();
    try {
        m_workbook = ReadWorkbook(path);
    } catch (const CWorkbookError& e) {
        m_strLastError = e.what();
        return false;
    }
    m_strLastError.clear();
    m_bOpen = true;
    return true;
}

void CExcelFile::CloseWorkbook()
{
    m_workbook = {};
    m_bOpen = false;
    m_pCurrentSheet = nullptr;
}

bool CExcelFile::LoadSheets(const std::string& path, std::vector<CExcelSheetInfo>& sheets)
{
    sheets.clear();
    if (!OpenWorkbook(path))
        return false;
    for (const WorkbookSheet& sheet : m_workbook.sheets) {
        CExcelSheetInfo info;
        info.name = sheet.name;
        info.rowCount = sheet.rowCount;
        info.columnCount = sheet.columnCount;
        info.firstRow = sheet.firstRow;
        info.firstColumn = sheet.firstColumn;
        for (int column = 0; column < sheet.columnCount; ++column) {
            std::string name = MakeFieldName(sheet.At(0, column));
            if (name.empty())
                name = "字段" + std::to_string(column + 1);
            info.columnNames.push_back(std::move(name));
        }
        sheets.push_back(std::move(info));
    }
    if (&sheets == &m_sheets)
        m_bLoaded = true;
    return true;
}

const CExcelSheetInfo* CExcelFile::FindSheet(const std::string& name) const
{
    if (!m_bLoaded)
        return nullptr;
    const auto it = std::find_if(m_sheets.begin(), m_sheets.end(), [&](const CExcelSheetInfo& s) { return s.name == name; });
    return it == m_sheets.end() ? nullptr : &*it;
}

bool CExcelFile::GetSheetNames(std::vector<std::string>& names) const
{
    names.clear();
    if (!m_bLoaded)
        return false;
    for (const CExcelSheetInfo& sheet : m_sheets)
        names.push_back(sheet.name);
    return true;
}

bool CExcelFile::GetColumnNames(const std::string& sheet, std::vector<std::string>& names) const
{
    names.clear();
    const CExcelSheetInfo* info = FindSheet(sheet);
    if (info == nullptr)
        return false;
    names = info->columnNames;
    return true;
}

int CExcelFile::GetColumnCount(const std::string& sheet) const
{
    const CExcelSheetInfo* info = FindSheet(sheet);
    return info ? static_cast<int>(info->columnNames.size()) : 0;
}

int CExcelFile::GetRowCount(const std::string& sheet) const
{
    const CExcelSheetInfo* info = FindSheet(sheet);
    return info ? info->rowCount : 0;
}

bool CExcelFile::GetRow(const std::string& sheet, int n, std::vector<std::string>& cells)
{
    cells.clear();
    if (!m_bLoaded || !m_bOpen)
        return false;
    if (m_pCurrentSheet == nullptr || m_pCurrentSheet->name != sheet) {
        const auto it = std::find_if(m_workbook.sheets.begin(), m_workbook.sheets.end(),
                                     [&](const WorkbookSheet& s) { return s.name == sheet; });
        if (it == m_workbook.sheets.end())
            return false;
        m_pCurrentSheet = &*it;
    }
    if (n < 1 || n > m_pCurrentSheet->rowCount)
        return false;
    for (int column = 0; column < m_pCurrentSheet->columnCount; ++column)
        cells.push_back(m_pCurrentSheet->At(n - 1, column));
    return true;
}

} // namespace glyph
