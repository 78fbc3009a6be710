#include "document/DataRecords.h"

#include "document/DataSourceShell.h"
#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/OdbcRecords.h"
#include "document/SheetRecords.h"
#include "document/TextFileRecords.h"
#include "document/UserInteraction.h"
#include "platform/FileUtil.h"
#include "platform/spreadsheet/ExcelFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "services/PathUtil.h"

#include <atomic>
#include <new>
#include <stdexcept>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace glyph {

namespace {

std::atomic<IDataSourceShell*> g_shell{nullptr};

// A load that failed: the caller reports it.
struct LoadFailure {};

enum class Loaded { nothing, records };

void ClampCurrentRecord(CGMDoc& doc)
{
    int& current = doc.GetLabelFormat().m_nStartRecord;
    if (current > doc.GetRecordCount() || current < 1)
        current = 1;
}

Loaded LoadOdbc(CGMDoc& doc)
{
    CLabelFormat& format = doc.GetLabelFormat();
    std::unique_ptr<COdbcRecordSource> source;
    try {
        source = OpenOdbcRecords(format.m_strConnection, format.m_strTable);
    } catch (const COdbcError&) {
        throw LoadFailure{};
    }
    if (!source)
        return Loaded::nothing;
    if (format.m_strFieldList.empty())
        format.m_strFieldList = source->MakeFieldList();
    const bool any = source->GetRecordCount() > 0;
    doc.SetDataSource(std::move(source));
    if (!any)
        return Loaded::nothing;
    ClampCurrentRecord(doc);
    return Loaded::records;
}

std::optional<std::string> ReadDataFile(const std::string& path)
{
    try {
        return ReadWholeFileText(path, kMaxDataFileBytes);
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

Loaded LoadTextFile(CGMDoc& doc, IDocumentData& data)
{
    CLabelFormat& format = doc.GetLabelFormat();
    if (format.m_strDataFile.empty())
        return Loaded::nothing;
    std::optional<std::string> bytes = ReadDataFile(format.m_strDataFile);
    if (!bytes) {
        const std::string resolved = data.ResolveDataFilePath(doc, GetFileNameFromPath(format.m_strDataFile));
        bytes = ReadDataFile(resolved);
        if (!bytes)
            throw LoadFailure{};
        format.m_strDataFile = resolved;
    }
    const TextFileFormat textFormat = TextFileFormat::Parse(format.m_strTextFormat);
    const bool empty = bytes->empty();
    CTextLines lines(std::move(*bytes));
    if (empty) {
        doc.SetDataSource(std::make_unique<CTextRecordSource>(std::move(lines), textFormat));
        return Loaded::nothing;
    }
    if (!textFormat.firstLineIsData)
        lines.DropFirst();
    doc.SetDataSource(std::make_unique<CTextRecordSource>(std::move(lines), textFormat));
    ClampCurrentRecord(doc);
    return Loaded::records;
}

Loaded LoadWorkbook(CGMDoc& doc, IDocumentData& data)
{
    CLabelFormat& format = doc.GetLabelFormat();
    if (format.m_strDataText1.empty())
        return Loaded::nothing;
    CExcelFile excel;
    excel.SetFileName(format.m_strDataText1);
    if (!excel.Load()) {
        const std::string resolved = data.ResolveDataFilePath(doc, GetFileNameFromPath(format.m_strDataText1));
        excel.SetFileName(resolved);
        if (!excel.Load())
            throw LoadFailure{};
        format.m_strDataText1 = resolved;
    }
    const std::string firstLine = format.m_strDataText2.substr(0, format.m_strDataText2.find('\n'));
    int row = firstLine.empty() || firstLine == "0" ? 2 : 1;
    std::vector<std::vector<std::string>> rows;
    for (std::vector<std::string> cells; excel.GetRow(format.m_strTable, row, cells); ++row)
        rows.push_back(std::move(cells));
    doc.SetDataSource(std::make_unique<CSheetRecordSource>(std::move(rows), excel.GetColumnCount(format.m_strTable)));
    ClampCurrentRecord(doc);
    excel.Quit();
    return Loaded::records;
}

// The column of a field name in a "%d\r%s\n" field list; -1 when it is not listed.
int FindFieldColumn(std::string_view list, std::string_view name)
{
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::string_view item = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        const std::size_t cr = item.find('\r');
        if (cr != std::string_view::npos && item.substr(cr + 1) == name)
            return std::atoi(std::string(item.substr(0, cr)).c_str());
    }
    return -1;
}

bool Matches(const std::string& value, std::string_view text)
{
    if (value == text)
        return true;
    const std::size_t end = value.find_last_not_of(" \t\r\n\v\f");
    return std::string_view(value).substr(0, end == std::string::npos ? 0 : end + 1) == text;
}

// The record the search settings find from the current one; 0 when none matches,
// -1 when the current one matches already.
int SearchRecord(CGMDoc& doc, int direction, std::string_view field, int column, std::string_view text)
{
    const int count = doc.GetRecordCount();
    const int current = doc.GetLabelFormat().m_nStartRecord;
    if (Matches(doc.GetFieldValue(current, field, column), text))
        return -1;
    const bool backward = direction == 1 || direction == 3;
    const bool wrap = direction == 2 || direction == 3;
    const int step = backward ? -1 : 1;
    for (int record = current + step, tried = 1; tried < count || !wrap; record += step, ++tried) {
        if (record < 1 || record > count) {
            if (!wrap)
                break;
            record = record < 1 ? count : 1;
        }
        if (wrap && record == current)
            break;
        if (Matches(doc.GetFieldValue(record, field, column), text))
            return record;
    }
    return 0;
}

void MoveToRecord(CGMDoc& doc, int record)
{
    doc.GetLabelFormat().m_nStartRecord = record;
    doc.RefreshData(true);
}

} // namespace

IDataSourceShell* DataSourceShell() { return g_shell.load(); }
void SetDataSourceShell(IDataSourceShell* shell) { g_shell.store(shell); }

void CDataRecords::LoadRecords(CGMDoc& doc, bool notify)
{
    for (;;) {
        doc.CloseDataSource();
        try {
            Loaded loaded = Loaded::nothing;
            switch (doc.GetLabelFormat().m_nDataSourceKind) {
            case 0:
                loaded = LoadOdbc(doc);
                break;
            case 1:
                loaded = LoadTextFile(doc, *this);
                break;
            case 2:
                loaded = LoadWorkbook(doc, *this);
                break;
            default:
                break;
            }
            if (loaded == Loaded::records)
                doc.RefreshData(notify);
            return;
        } catch (const LoadFailure&) {
        } catch (const std::bad_alloc&) {
            // Records past the memory there is: the load fails like any other.
        } catch (const std::length_error&) {
        }
        doc.CloseDataSource();
        doc.SetRecordCount(RECORDS_FAILED);
        const MessageAnswer answer =
            UserInteraction().ShowMessage(MSG_OPEN_DATABASE_FAILED, {}, MessageButtons::retryCancel, MessageIcon::question);
        IDataSourceShell* shell = DataSourceShell();
        if (answer != MessageAnswer::retry || doc.GetViews().empty() || shell == nullptr || !shell->SubmitChangeDatabase(doc))
            return;
    }
}

std::string CDataRecords::ResolveDataFilePath(const CGMDoc& doc, const std::string& path)
{
    const std::string root = GetPathRoot(path);
    std::error_code ec;
    if (!root.empty() && std::filesystem::is_directory(root, ec))
        return path;
    std::string_view rest = path;
    while (rest.size() > 1 && (rest.front() == '\\' || rest.front() == '/'))
        rest.remove_prefix(1);
    return GetFolderFromPath(doc.GetPathName()) + std::string(rest);
}

bool SetStartRecord(CGMDoc& doc, std::string_view text)
{
    const int count = doc.GetRecordCount();
    if (count < 1)
        return false;
    CLabelFormat& format = doc.GetLabelFormat();
    std::string_view settings = format.m_strStartRecordSearch;
    const std::size_t first = settings.find('\r');
    const int mode = std::atoi(std::string(settings.substr(0, first)).c_str());
    settings = first == std::string_view::npos ? std::string_view{} : settings.substr(first + 1);
    const std::size_t second = settings.find('\r');
    const int direction = std::atoi(std::string(settings.substr(0, second)).c_str());
    const std::string_view field = second == std::string_view::npos ? std::string_view{} : settings.substr(second + 1);

    if (mode == 1) {
        const int column = FindFieldColumn(format.m_strFieldList, field);
        if (column == -1)
            return false;
        const int found = SearchRecord(doc, direction, field, column, text);
        if (found == -1)
            return true;
        if (found == 0)
            return false;
        format.m_nStartRecord = found;
    } else if (mode == 0) {
        const long number = std::strtol(std::string(text).c_str(), nullptr, 10);
        if (number == format.m_nStartRecord)
            return true;
        format.m_nStartRecord = static_cast<int>(std::clamp<long>(number, 1, count));
    }
    doc.RefreshData(true);
    if (IDataSourceShell* shell = DataSourceShell())
        shell->RefreshStatusBar();
    return true;
}

bool IsRecordCommandEnabled(const CGMDoc& doc, int id)
{
    const int count = doc.GetRecordCount();
    const int current = doc.GetLabelFormat().m_nStartRecord;
    switch (id) {
    case ID_RECORD_FIRST:
    case ID_RECORD_PREVIOUS:
        return count >= 0 && current != 1;
    case ID_RECORD_NEXT:
    case ID_RECORD_LAST:
        return count >= 0 && current != count;
    case ID_RECORD_RELOAD:
        return count >= 0;
    case ID_RECORD_SEARCH:
        return count > 0;
    default:
        return false;
    }
}

bool OnRecordCommand(CGMDoc& doc, int id)
{
    const int count = doc.GetRecordCount();
    const int current = doc.GetLabelFormat().m_nStartRecord;
    switch (id) {
    case ID_RECORD_FIRST:
        if (count > 0)
            MoveToRecord(doc, 1);
        return true;
    case ID_RECORD_PREVIOUS:
        if (count > 0)
            MoveToRecord(doc, current > 1 ? current - 1 : current);
        return true;
    case ID_RECORD_NEXT:
        if (count > 0)
            MoveToRecord(doc, current < count ? current + 1 : current);
        return true;
    case ID_RECORD_LAST:
        if (count > 0)
            MoveToRecord(doc, count);
        return true;
    case ID_RECORD_RELOAD:
        doc.LoadRecords(true);
        return true;
    case ID_RECORD_SEARCH:
        if (IDataSourceShell* shell = DataSourceShell(); shell && shell->RunRecordSearch(doc))
            doc.RefreshData(true);
        return true;
    default:
        return false;
    }
}

} // namespace glyph
