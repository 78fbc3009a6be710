/*
 * Loads a document's records from the source kind chosen by m_nDataSourceKind (0 ODBC, 1 text
 * file, 2 workbook), installs them on the document, and moves between records. LoadRecords loops
 * over attempts. Each attempt closes the old source, loads, and refreshes the document only when
 * records arrived. A failure marks the count RECORDS_FAILED and stores a description of the source
 * with the reason. When asking is on, it offers a retry through the shell's change-database step.
 * User-interface hooks go through a process-wide shell pointer and are skipped when none is set.
 * The current record, m_nStartRecord, runs from 1 to the record count.
 */
#include "document/DataRecords.h"

#include "document/DataSourceShell.h"
#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/OdbcRecords.h"
#include "document/SheetRecords.h"
#include "document/TextFileRecords.h"
#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "platform/FileUtil.h"
#include "platform/odbc/Odbc.h"
#include "platform/spreadsheet/ExcelFile.h"
#include "platform/spreadsheet/Workbook.h"
#include "services/MessageText.h"
#include "services/PathUtil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace glyph {

namespace {

// Null until SetDataSourceShell; atomic so setting and reading it from different threads is not a
// data race.
std::atomic<IDataSourceShell*> g_shell{nullptr};

// A load that failed, with the reason the driver or the reader gave: the caller
// reports it.
struct LoadFailure {
    std::string reason;
};

enum class Loaded { nothing, records };

void ClampCurrentRecord(CGMDoc& doc)
{
    // For example, with 10 records a current value of 0 or 11 becomes 1.
    int& current = doc.GetLabelFormat().m_nStartRecord;
    if (current > doc.GetRecordCount() || current < 1)
        current = 1;
}

// The data source of the settings as the user knows it: the ODBC data source (or
// driver and database) and table, the text file, or the workbook and sheet. The
// connection text itself is never named, since it can hold a password.
std::string DescribeSource(const CLabelFormat& format)
{
    switch (format.m_nDataSourceKind) {
    case 0:
        if (const std::string dsn = FindOdbcConnectItem(format.m_strConnection, "DSN"); !dsn.empty())
            return LoadMessageText(IDS_SOURCE_ODBC_DSN, {MarkedName(dsn), MarkedName(format.m_strTable)});
        {
            std::string database = FindOdbcConnectItem(format.m_strConnection, "DATABASE");
            if (database.empty())
                database = FindOdbcConnectItem(format.m_strConnection, "DBQ");
            return LoadMessageText(IDS_SOURCE_ODBC_DRIVER,
                                   {MarkedName(FindOdbcConnectItem(format.m_strConnection, "DRIVER")), MarkedName(database),
                                    MarkedName(format.m_strTable)});
        }
    case 1:
        return LoadMessageText(IDS_SOURCE_TEXT_FILE, {MarkedName(format.m_strDataFile)});
    default:
        return LoadMessageText(IDS_SOURCE_WORKBOOK, {MarkedName(format.m_strDataText1), MarkedName(format.m_strTable)});
    }
}

Loaded LoadOdbc(CGMDoc& doc)
{
    CLabelFormat& format = doc.GetLabelFormat();
    std::unique_ptr<COdbcRecordSource> source;
    try {
        // ODBC errors become LoadFailure so LoadRecords reports them; a null source loads nothing
        // and reports no failure.
        source = OpenOdbcRecords(format.m_strConnection, format.m_strTable);
    } catch (const COdbcError& e) {
        throw LoadFailure{e.GetReason()};
    }
    if (!source)
        return Loaded::nothing;
    // Only an empty field list is filled, so one already set is kept.
    if (format.m_strFieldList.empty())
        format.m_strFieldList = source->MakeFieldList();
    // Read before the source is moved into the document; an empty table stays installed but causes
    // no refresh.
    const bool any = source->GetRecordCount() > 0;
    doc.SetDataSource(std::move(source));
    if (!any)
        return Loaded::nothing;
    ClampCurrentRecord(doc);
    return Loaded::records;
}

// The file's text, or why it cannot be read.
std::optional<std::string> ReadDataFile(const std::string& path, std::string& reason)
{
    try {
        return ReadWholeFileText(path, kMaxDataFileBytes);
    } catch (const CFileException& e) {
        reason = e.GetReason();
        return std::nullopt;
    }
}

Loaded LoadTextFile(CGMDoc& doc, IDocumentData& data)
{
    CLabelFormat& format = doc.GetLabelFormat();
    if (format.m_strDataFile.empty())
        return Loaded::nothing;
    std::string reason, resolvedReason;
    // Tries the stored path first, then the file name resolved against the document's folder. The
    // reason reported is the first path's, and a resolved path that reads replaces the stored one.
    std::optional<std::string> bytes = ReadDataFile(format.m_strDataFile, reason);
    if (!bytes) {
        const std::string resolved = data.ResolveDataFilePath(doc, GetFileNameFromPath(format.m_strDataFile));
        bytes = ReadDataFile(resolved, resolvedReason);
        if (!bytes)
            throw LoadFailure{reason};
        format.m_strDataFile = resolved;
    }
    const TextFileFormat textFormat = TextFileFormat::Parse(format.m_strTextFormat);
    // Taken before the bytes are moved; an empty file still installs its source but loads no
    // records.
    const bool empty = bytes->empty();
    CTextLines lines(std::move(*bytes), textFormat.QuotedFields());
    if (empty) {
        doc.SetDataSource(std::make_unique<CTextRecordSource>(std::move(lines), textFormat));
        return Loaded::nothing;
    }
    // Unless the text format says the first line is data, it is dropped.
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
        const std::string reason = excel.GetLastError();
        const std::string resolved = data.ResolveDataFilePath(doc, GetFileNameFromPath(format.m_strDataText1));
        excel.SetFileName(resolved);
        if (!excel.Load())
            throw LoadFailure{reason};
        format.m_strDataText1 = resolved;
    }
    // A sheet the workbook lacks is a source that does not open, as a missing table is.
    if (std::vector<std::string> names; !excel.GetColumnNames(format.m_strTable, names))
        throw LoadFailure{"the workbook has no sheet of that name"};
    const std::string firstLine = format.m_strDataText2.substr(0, format.m_strDataText2.find('\n'));
    // An empty or "0" first line of m_strDataText2 starts reading at row 2, anything else at row
    // 1.
    int row = firstLine.empty() || firstLine == "0" ? 2 : 1;
    std::vector<std::vector<std::string>> rows;
    // Rows are read until GetRow fails.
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
    // For example, the list "1\rName\n2\rCity" with the name "City" gives 2; items without '\r'
    // are skipped.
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
    // Only the value's trailing whitespace is ignored: "Smith \r\n" matches "Smith", and an
    // all-space value matches only an empty text.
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
    // Direction 0 is forward, 1 backward, 2 forward with wrap, 3 backward with wrap; any other
    // value searches forward without wrap.
    const bool backward = direction == 1 || direction == 3;
    const bool wrap = direction == 2 || direction == 3;
    const int step = backward ? -1 : 1;
    // Without wrap, the loop ends on leaving 1..count. With wrap, at most count−1 records are
    // tried, for example from 4 of 5 forward: 5, 1, 2, 3.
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

// Returns the shell set by SetDataSourceShell, or null when none is set.
IDataSourceShell* DataSourceShell() { return g_shell.load(); }
void SetDataSourceShell(IDataSourceShell* shell) { g_shell.store(shell); }

void CDataRecords::LoadRecords(CGMDoc& doc, bool notify)
{
    // Repeats only when the user chose retry and the shell's change-database step succeeded.
    for (;;) {
        // Closing first keeps a failed attempt from leaving the previous source in place.
        doc.CloseDataSource();
        std::string reason;
        try {
            // The wait cursor while the records are read; the failure's question below
            // is asked without it.
            const CWaitCursor wait;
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
            // An unknown source kind loads nothing and is not treated as a failure.
            default:
                break;
            }
            if (loaded == Loaded::records)
                doc.RefreshData(notify);
            return;
        } catch (const LoadFailure& e) {
            reason = e.reason;
        } catch (const std::bad_alloc&) {
            // Records past the memory there is: the load fails like any other.
            reason = std::strerror(ENOMEM);
        } catch (const std::length_error&) {
            // Running out of memory while reading is reported with the system's ENOMEM text.
            reason = std::strerror(ENOMEM);
        }
        doc.CloseDataSource();
        // The source is closed first, so the count marks the failure and no stale records remain.
        doc.SetRecordCount(RECORDS_FAILED);
        DataSourceFailure failure{DescribeSource(doc.GetLabelFormat()), std::move(reason)};
        doc.SetLoadFailure(failure);
        // With asking off, the failure is only recorded on the document.
        if (!m_bAskOnFailure)
            return;
        const MessageAnswer answer = UserInteraction().ShowMessage(
            MSG_OPEN_DATABASE_FAILED, {std::move(failure.source), std::move(failure.reason)}, MessageButtons::retryCancel,
            MessageIcon::question);
        IDataSourceShell* shell = DataSourceShell();
        // A retry also needs an open view, a shell, and a successful SubmitChangeDatabase;
        // otherwise the load ends failed.
        if (answer != MessageAnswer::retry || doc.GetViews().empty() || shell == nullptr || !shell->SubmitChangeDatabase(doc))
            return;
    }
}

std::string CDataRecords::ResolveDataFilePath(const CGMDoc& doc, const std::string& path)
{
    const std::string root = GetPathRoot(path);
    std::error_code ec;
    // A path whose root is an existing directory is used as given.
    if (!root.empty() && std::filesystem::is_directory(root, ec))
        return path;
    std::string_view rest = path;
    // Leading slashes and backslashes are removed, leaving at least one character; "\\data.csv"
    // becomes "data.csv" inside the document's folder.
    while (rest.size() > 1 && (rest.front() == '\\' || rest.front() == '/'))
        rest.remove_prefix(1);
    return GetFolderFromPath(doc.GetPathName()) + std::string(rest);
}

bool SetStartRecord(CGMDoc& doc, std::string_view text)
{
    const int count = doc.GetRecordCount();
    // With no records, or a failed load, nothing can be selected.
    if (count < 1)
        return false;
    CLabelFormat& format = doc.GetLabelFormat();
    std::string_view settings = format.m_strStartRecordSearch;
    const std::size_t first = settings.find('\r');
    // The settings are "mode\rdirection\rfield"; for example "1\r2\rCity" searches City forward
    // with wrap.
    const int mode = std::atoi(std::string(settings.substr(0, first)).c_str());
    settings = first == std::string_view::npos ? std::string_view{} : settings.substr(first + 1);
    const std::size_t second = settings.find('\r');
    const int direction = std::atoi(std::string(settings.substr(0, second)).c_str());
    const std::string_view field = second == std::string_view::npos ? std::string_view{} : settings.substr(second + 1);

    // Mode 1 searches by field value and mode 0 takes a record number; any other mode changes no
    // record but still refreshes.
    if (mode == 1) {
        const int column = FindFieldColumn(format.m_strFieldList, field);
        if (column == -1)
            return false;
        int found = 0;
        {
            const CWaitCursor wait;
            found = SearchRecord(doc, direction, field, column, text);
        }
        if (found == -1)
            return true;
        if (found == 0)
            return false;
        format.m_nStartRecord = found;
    } else if (mode == 0) {
        // A text that is not a number gives 0, clamped to 1; "25" with 10 records gives 10.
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
        // A negative record count disables navigation; the first and previous commands stay off on
        // record 1.
        return count >= 0 && current != 1;
    case ID_RECORD_NEXT:
    case ID_RECORD_LAST:
        return count >= 0 && current != count;
    case ID_RECORD_RELOAD:
        return count >= 0;
    case ID_RECORD_SEARCH:
        // Search needs at least one record, reload only a non-negative count.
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
        // With no records the command does nothing but still counts as handled.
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
        // The document refreshes only when the shell's search reports a change.
        if (IDataSourceShell* shell = DataSourceShell(); shell && shell->RunRecordSearch(doc))
            doc.RefreshData(true);
        return true;
    default:
        // Other ids return false, so the caller can route them elsewhere.
        return false;
    }
}

} // namespace glyph
