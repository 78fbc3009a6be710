/*
 * Holds the data-source choice for a set of settings: ODBC, a text file or a spreadsheet.
 * OnInitDialog and OnSelectSource pick the kind; each kind then lists its tables or sheets, and a
 * table choice fills the field names, the field list text in the settings and a few preview rows
 * through ClearFields and AddField. GetLayout and GetEntries read this state for display, and OnOK
 * writes the text-file or sheet options back into the settings. An ODBC password lives only in
 * memory for the session, is added to the connection text at open and is overwritten when replaced
 * or destroyed.
 */
#include "dialogs/DataSourceDlg.h"

#include "dialogs/DialogText.h"
#include "document/TextFileRecords.h"
#include "platform/ControlCharacters.h"
#include "platform/FieldName.h"
#include "platform/FileUtil.h"
#include "services/PathUtil.h"
#include "platform/spreadsheet/CellText.h"
#include "services/ConnectString.h"
#include "services/MessageText.h"
#include "services/Resources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <new>

namespace glyph {

namespace {

// Resource ids of the source kind texts, in the order KindTexts returns them.
constexpr std::array<int, 3> kKindIds{14180, 14200, 14201};      // ODBC, text file, spreadsheet
constexpr std::array<int, 4> kDelimiterIds{14102, 14103, 14168, 14148};
constexpr int IDS_DSN = 13006;            // "DSN： %s"
constexpr int IDS_DB_TYPE = 13007;        // "库类型： %s"
constexpr int IDS_DB_FILE = 13008;        // "库文件： %s"
constexpr int IDS_FIELD_N = 13012;        // "字段 %d"
constexpr int IDS_TEXT_FILTER = 14017;
constexpr int IDS_SHEET_FILTER = 14202;
constexpr int IDS_OPEN_FILE_TITLE = 61440; // the framework's "Open"
constexpr int IDS_CHOOSE_DATABASE = 19003;
constexpr int IDS_CHOOSE_FILE = 19004;
constexpr int IDS_ODBC_VALUE_REFUSED = 21699004;
// "view file" when the opener did not show the file: "%1" the file, "%2" the reason.
constexpr int IDS_VIEW_FILE_FAILED = 20930;
constexpr int IDS_VIEWER_NONE = 20931;
constexpr int IDS_OPENER_MISSING = 20932;
constexpr int IDS_VIEWED_FILE_MISSING = 20933;
constexpr int IDS_OPENER_FAILED = 20934;     // "%1" its exit status
constexpr int IDS_OPENER_NOT_STARTED = 20935; // "%1" the system's reason
// SQLGetInfo items.
constexpr unsigned short kServerName = 13;
constexpr unsigned short kDbmsName = 17;

// 256 << 20 bytes is 256 MiB, the limit passed when a text file is read for its preview.
constexpr std::size_t kMaxPreviewFileBytes = 256u << 20;

// Printable ASCII only: space through tilde; bytes of multi-byte characters fail.
bool IsPrintable(unsigned char c) { return c >= 32 && c <= 126; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A value that would add or end items of a connection text.
bool IsPlainConnectValue(const std::string& value)
{
    // The string_view keeps its length of 4, so the NUL byte is part of the searched set; a plain
    // string built from the literal would stop before it.
    return value.find_first_of(std::string_view(";{}\0", 4)) == std::string::npos;
}

std::vector<std::string> RegisteredDrivers()
{
    std::vector<std::string> names;
    // Only the driver names are kept, for the registered-driver check in OpenDatabase.
    for (OdbcListEntry& driver : ListOdbcDrivers())
        names.push_back(std::move(driver.name));
    return names;
}

// The first value of a "%d\n%d\n%d\n%c\n" description line by line.
std::vector<std::string> DescriptionLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at each newline; "0\n0\n1\n;\n" gives "0", "0", "1", ";" and a final empty line from
    // the trailing newline.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

CDataTable::CDataTable(DATASOURCESETTINGS settings) : m_settings(std::move(settings)) {}

CDataTable::~CDataTable()
{
    // The password bytes are overwritten before the string releases its memory.
    CloseDatabase();
    std::fill(m_strSessionPassword.begin(), m_strSessionPassword.end(), '\0');
}

std::vector<std::string> CDataTable::KindTexts()
{
    std::vector<std::string> texts;
    for (const int id : kKindIds)
        texts.push_back(LoadResourceString(id));
    return texts;
}

std::vector<std::string> CDataTable::DelimiterTexts()
{
    std::vector<std::string> texts;
    for (const int id : kDelimiterIds)
        texts.push_back(LoadResourceString(id));
    return texts;
}

void CDataTable::OnInitDialog()
{
    const std::vector<std::string> lines = DescriptionLines(m_settings.m_strTextFormat);
    // The own delimiter is the first byte of the fourth line; "0\n0\n3\n;\n" gives ";", and a
    // missing or empty line gives a comma.
    m_strOwnDelimiter = lines.size() > 3 && !lines[3].empty() ? lines[3].substr(0, 1) : ",";
    OnSelectSource(m_settings.m_nKind);
}

void CDataTable::OnSelectSource(int kind)
{
    // An out-of-range kind is moved to the nearest valid kind.
    m_nKind = std::clamp(kind, DATASOURCE_ODBC, DATASOURCE_SHEET);
    m_settings.m_nKind = m_nKind;
    // Switching kind drops the connection, the table list and every field and preview row.
    CloseDatabase();
    m_tables.clear();
    m_nTable = -1;
    ClearFields();
    if (m_nKind == DATASOURCE_ODBC) {
        if (OpenDatabase(m_settings.m_strConnection))
            FillTableList();
        // When no tables could be listed, the stored table name is still tried; it gives fields
        // only if the connection opened.
        if (m_tables.empty())
            ShowTableFields(m_settings.m_strTable);
    } else if (m_nKind == DATASOURCE_TEXT) {
        const TextFileFormat format = TextFileFormat::Parse(m_settings.m_strTextFormat);
        m_bFixedLength = format.fixedLength;
        m_bFirstRowNames = !format.firstLineIsData;
        m_nDelimiter = std::clamp(format.delimiterKind, DELIMITER_COMMA, DELIMITER_OWN);
        ShowTextFileFields();
    } else {
        const std::string& option = m_settings.m_strDataText2;
        // A first line of "0", or no option at all, means the first row holds names, matching what
        // OnOK writes.
        m_bFirstRowNames = option.substr(0, option.find('\n')) == "0" || option.empty();
        FillSheetList();
    }
}

CDataTable::Layout CDataTable::GetLayout() const
{
    Layout layout;
    layout.browseCaption = LoadResourceString(m_nKind == DATASOURCE_ODBC ? IDS_CHOOSE_DATABASE : IDS_CHOOSE_FILE);
    switch (m_nKind) {
    case DATASOURCE_ODBC: {
        layout.odbcLabels = true;
        layout.tableList = true;
        const std::string& connection = m_settings.m_strConnection;
        layout.sourceText = FormatResource(IDS_DSN, {ShownName(GetConnectStringItem(connection, "DSN="))});
        layout.typeText = FormatResource(IDS_DB_TYPE, {ShownName(GetConnectStringItem(connection, "FIL="))});
        layout.fileText =
            FormatResource(IDS_DB_FILE, {ShownName(GetFileNameFromPath(GetConnectStringItem(connection, "DBQ=")))});
        break;
    }
    case DATASOURCE_TEXT:
        layout.textOptions = true;
        layout.firstRowNames = true;
        // The delimiter list is shown only for delimited files, and the own-delimiter edit only
        // when its delimiter kind is chosen.
        layout.delimiterList = !m_bFixedLength;
        layout.ownDelimiter = !m_bFixedLength && m_nDelimiter == DELIMITER_OWN;
        layout.fieldLength = m_bFixedLength;
        layout.sourceText = ShownName(m_settings.m_strDataFile);
        layout.viewFile = ViewFilePath().has_value();
        break;
    default:
        layout.firstRowNames = true;
        layout.tableList = true;
        layout.sourceText = ShownName(m_settings.m_strDataText1);
        break;
    }
    return layout;
}

CDataTable::Entries CDataTable::GetEntries() const
{
    Entries entries;
    entries.tables = ShownNames(m_tables);
    entries.fields = ShownNames(m_fieldNames);
    entries.previewColumns = ShownNames(m_previewColumns);
    return entries;
}

std::string CDataTable::MakeConnectText(const std::string& dataSource, const std::string& user)
{
    // An empty source or any ; { } or NUL in source or user gives an empty text; "Sales" with user
    // "bob" gives "DSN=Sales;UID=bob;", and an empty user leaves out UID.
    if (dataSource.empty() || !IsPlainConnectValue(dataSource) || !IsPlainConnectValue(user))
        return {};
    std::string text = "DSN=" + dataSource + ";";
    if (!user.empty())
        text += "UID=" + user + ";";
    return text;
}

bool CDataTable::OnBrowseOdbc(const std::string& dataSource, const std::string& user, const std::string& password)
{
    const std::vector<OdbcListEntry> sources = ListOdbcDataSources();
    const bool listed = std::any_of(sources.begin(), sources.end(), [&](const OdbcListEntry& e) { return e.name == dataSource; });
    m_strBrowseRefusal.clear();
    const std::string connect = MakeConnectText(dataSource, user);
    // Only a registered source gets the refusal text; an unlisted one returns false with the text
    // left empty.
    if (listed && (connect.empty() || !IsPlainConnectValue(password))) {
        // The values go into the connection text, where these characters would
        // start or end its items; nothing changes and the person is told why.
        m_strBrowseRefusal = LoadResourceString(IDS_ODBC_VALUE_REFUSED);
        return false;
    }
    if (!listed)
        return false;
    // The previous password is overwritten before the new one replaces it.
    std::fill(m_strSessionPassword.begin(), m_strSessionPassword.end(), '\0');
    m_strSessionPassword = password;
    // The stored connection text has no password; OpenDatabase adds it from the session value.
    m_settings.m_strConnection = connect;
    m_tables.clear();
    m_nTable = -1;
    ClearFields();
    if (OpenDatabase(connect))
        FillTableList();
    return true;
}

void CDataTable::OnBrowseFile(const std::string& path)
{
    if (m_nKind == DATASOURCE_TEXT) {
        m_settings.m_strDataFile = path;
        ShowTextFileFields();
    } else if (m_nKind == DATASOURCE_SHEET) {
        m_settings.m_strDataText1 = path;
        FillSheetList();
    }
}

std::string CDataTable::BrowseExtension() const { return m_nKind == DATASOURCE_SHEET ? ".xls" : ".txt"; }

std::string CDataTable::BrowseTitle() const
{
    return LoadResourceString(IDS_OPEN_FILE_TITLE);
}

std::string CDataTable::BrowseFilter() const
{
    return LoadResourceString(m_nKind == DATASOURCE_SHEET ? IDS_SHEET_FILTER : IDS_TEXT_FILTER);
}

std::string CDataTable::BrowsePath() const
{
    return m_nKind == DATASOURCE_SHEET ? m_settings.m_strDataText1 : m_settings.m_strDataFile;
}

bool CDataTable::OpenDatabase(const std::string& connection)
{
    CloseDatabase();
    // The text is parsed and checked against the registered drivers before any password is added,
    // so the check never sees it.
    std::string connect = ParseConnectString(connection);
    if (connect.empty())
        return false;
    // Only registered sources and drivers reach the driver manager.
    if (!IsSafeOdbcConnectString(connect, RegisteredDrivers()))
        return false;
    // A password already in the connection text wins over the session one.
    if (!m_strSessionPassword.empty() && GetConnectStringItem(connect, "PWD=").empty())
        connect += "PWD=" + m_strSessionPassword + ";";
    auto database = std::make_unique<COdbcConnection>();
    try {
        database->Open(connect);
    } catch (const COdbcError&) {
        // The full connection text, password included, is overwritten on failure and on success
        // alike.
        std::fill(connect.begin(), connect.end(), '\0');
        return false;
    }
    std::fill(connect.begin(), connect.end(), '\0');
    m_database = std::move(database);
    return true;
}

void CDataTable::CloseDatabase() { m_database.reset(); }

std::string CDataTable::TableTypesFor(const std::string& serverName)
{
    // System tables are asked for too only when the server name is exactly the compared string.
    return serverName == "EXCEL" ? "'TABLE','VIEW','SYSTEM TABLE'" : "'TABLE','VIEW'";
}

std::vector<std::string> CDataTable::ListedTables(const std::vector<CTables::Entry>& tables, const std::string& dbmsName)
{
    std::vector<std::string> names;
    const bool sqlServer = dbmsName == "Microsoft SQL Server";
    for (const CTables::Entry& table : tables) {
        // For the matched DBMS name, only tables whose owner is "dbo" in any case are listed, and
        // names starting with '#' are left out.
        if (sqlServer && (!EqualsNoCase(table.owner, "dbo") || table.name.starts_with('#')))
            continue;
        names.push_back(table.name);
    }
    return names;
}

void CDataTable::FillTableList()
{
    m_tables.clear();
    m_nTable = -1;
    if (!m_database)
        return;
    try {
        const std::string server = m_database->GetOdbcInfoString(kServerName);
        const std::string dbms = m_database->GetOdbcInfoString(kDbmsName);
        m_tables = ListedTables(CTables::Read(*m_database, TableTypesFor(server)), dbms);
    } catch (const COdbcError&) {
        m_tables.clear();
    }
    if (m_tables.empty())
        return;
    const auto it = std::find(m_tables.begin(), m_tables.end(), m_settings.m_strTable);
    // The stored table stays chosen when it is listed; otherwise the first table is chosen.
    OnSelChangeTable(it == m_tables.end() ? 0 : static_cast<int>(it - m_tables.begin()));
}

void CDataTable::OnSelChangeTable(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tables.size()))
        return;
    // An ODBC table cannot be chosen without an open connection.
    if (m_nKind == DATASOURCE_ODBC && !m_database)
        return;
    m_nTable = index;
    m_settings.m_strTable = m_tables[static_cast<std::size_t>(index)];
    ShowTableFields(m_settings.m_strTable);
}

void CDataTable::ClearFields()
{
    m_fieldNames.clear();
    m_settings.m_strFieldList.clear();
    m_previewColumns.clear();
    m_previewRows.clear();
}

void CDataTable::AddField(const std::string& name)
{
    // The index is taken before the name is added, so fields "ID" and "Name" give
    // "0\rID\n1\rName\n".
    m_settings.m_strFieldList += std::to_string(m_fieldNames.size()) + '\r' + name + '\n';
    m_fieldNames.push_back(name);
    m_previewColumns.push_back(name);
}

void CDataTable::ShowTableFields(const std::string& table)
{
    ClearFields();
    if (table.empty())
        return;
    if (m_nKind == DATASOURCE_ODBC) {
        if (!m_database)
            return;
        try {
            for (const CColumns::Entry& column : CColumns::Read(*m_database, table))
                AddField(column.name);
            // The read is given a 64 MiB cap and the preview row count, and the loop below also
            // stops at the preview row count.
            const OdbcResult result = m_database->ReadTable(table, 64u << 20, static_cast<std::size_t>(kPreviewRows));
            for (std::size_t r = 0; r < result.rows.size() && r < kPreviewRows; ++r) {
                std::vector<std::string> row;
                for (std::size_t c = 0; c < result.rows[r].size(); ++c) {
                    // A value column without a described type counts as type 0; only the listed
                    // type codes go through TrimDecimalText.
                    const int type = c < result.columns.size() ? result.columns[c].sqlType : 0;
                    const bool decimal = type == 2 || type == 3 || type == 6 || type == 7 || type == 8;
                    row.push_back(decimal ? TrimDecimalText(result.rows[r][c]) : result.rows[r][c]);
                }
                m_previewRows.push_back(std::move(row));
            }
        } catch (const COdbcError&) {
            // Field names read before an error stay; only the preview rows are dropped.
            m_previewRows.clear();
        }
        return;
    }
    if (m_nKind != DATASOURCE_SHEET)
        return;
    std::vector<std::string> names;
    m_excel.GetColumnNames(table, names);
    for (std::size_t i = 0; i < names.size(); ++i)
        AddField(m_bFirstRowNames ? MakeFieldName(names[i]) : FormatResource(IDS_FIELD_N, {std::to_string(i + 1)}));
    // Sheet rows are one-based; with names in row 1 the preview starts at row 2 and stops at the
    // first missing row or after kPreviewRows rows.
    for (int row = m_bFirstRowNames ? 2 : 1, shown = 0; shown < kPreviewRows; ++row, ++shown) {
        std::vector<std::string> cells;
        if (!m_excel.GetRow(table, row, cells))
            break;
        m_previewRows.push_back(std::move(cells));
    }
}

char CDataTable::CurrentDelimiter() const
{
    if (m_nDelimiter == DELIMITER_TAB)
        return '\t';
    // An own delimiter that is empty or not printable falls back to a comma.
    if (m_nDelimiter == DELIMITER_OWN && !m_strOwnDelimiter.empty() && IsPrintable(m_strOwnDelimiter[0]))
        return m_strOwnDelimiter[0];
    return ',';
}

void CDataTable::ShowTextFileFields()
{
    ClearFields();
    // Fixed-length files and a text kind without a file get no fields and no preview.
    if (m_nKind != DATASOURCE_TEXT || m_bFixedLength || m_settings.m_strDataFile.empty())
        return;
    TextFileFormat format;
    format.delimiterKind = m_nDelimiter == DELIMITER_OWN ? DELIMITER_OWN : m_nDelimiter;
    format.ownDelimiter = CurrentDelimiter();
    CTextLines lines;
    try {
        // A read error or a file too large for memory leaves the fields empty.
        lines = CTextLines(ReadWholeFileText(m_settings.m_strDataFile, kMaxPreviewFileBytes), format.QuotedFields());
    } catch (const CFileException&) {
        return;
    } catch (const std::bad_alloc&) {
        return; // no preview of a file past the memory there is
    }
    if (lines.empty())
        return;
    CTextRecordSource source(std::move(lines), format);
    // The field count always comes from record 1, whether it holds names or data.
    const std::size_t fields = source.GetFieldCount(1);
    for (std::size_t i = 0; i < fields; ++i)
        AddField(m_bFirstRowNames ? MakeFieldName(source.GetFieldValue(1, {}, static_cast<int>(i)))
                                  : FormatResource(IDS_FIELD_N, {std::to_string(i + 1)}));
    // Without names in the first line it is the first record.
    const int first = m_bFirstRowNames ? 2 : 1;
    // Records are one-based; at most kPreviewRows records are shown from the first data record,
    // fewer when the file ends.
    for (int record = first; record <= source.GetRecordCount() && record < first + kPreviewRows; ++record) {
        std::vector<std::string> row;
        for (std::size_t i = 0; i < fields; ++i)
            row.push_back(source.GetFieldValue(record, {}, static_cast<int>(i)));
        m_previewRows.push_back(std::move(row));
    }
}

void CDataTable::FillSheetList()
{
    m_tables.clear();
    m_nTable = -1;
    ClearFields();
    if (m_nKind != DATASOURCE_SHEET || m_settings.m_strDataText1.empty())
        return;
    m_excel.SetFileName(m_settings.m_strDataText1);
    // A file that fails to load or has no sheets leaves the list and fields empty.
    if (!m_excel.Load() || !m_excel.GetSheetNames(m_tables) || m_tables.empty())
        return;
    // The stored sheet stays chosen when the workbook has it.
    const auto it = std::find(m_tables.begin(), m_tables.end(), m_settings.m_strTable);
    OnSelChangeTable(it == m_tables.end() ? 0 : static_cast<int>(it - m_tables.begin()));
}

void CDataTable::OnFixedLength()
{
    m_bFixedLength = true;
    ShowTextFileFields();
}

void CDataTable::OnDelimited()
{
    m_bFixedLength = false;
    // Returning to delimited restores the delimiter kind from the stored format, not the one
    // chosen last.
    m_nDelimiter = std::clamp(TextFileFormat::Parse(m_settings.m_strTextFormat).delimiterKind, DELIMITER_COMMA,
                              DELIMITER_OWN);
    ShowTextFileFields();
}

void CDataTable::OnSelChangeDelimiter(int item)
{
    m_nDelimiter = std::clamp(item, DELIMITER_COMMA, DELIMITER_OWN);
    ShowTextFileFields();
}

std::string CDataTable::OnDelimiterChange(const std::string& text, long insertion)
{
    // The character just typed is the one before the insertion point (the last one
    // when the point is not inside the text).
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        // Bytes of the form 10xxxxxx continue the current UTF-8 character.
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    std::string kept;
    if (!characters.empty()) {
        // For ",;" with the insertion point at 2 the kept character is ";"; a point of 0 or past
        // the end keeps the last character.
        const long index = insertion >= 1 && insertion <= static_cast<long>(characters.size())
                               ? insertion - 1
                               : static_cast<long>(characters.size()) - 1;
        kept = characters[static_cast<std::size_t>(index)];
    }
    // A multi-byte or unprintable character is replaced by a comma, which the edit shows.
    if (kept.size() != 1 || !IsPrintable(static_cast<unsigned char>(kept[0])))
        kept = ",";
    m_strOwnDelimiter = kept;
    return kept;
}

void CDataTable::OnFirstRowNames(bool checked)
{
    m_bFirstRowNames = checked;
    // A sheet refreshes only once a sheet has been chosen; ODBC fields do not depend on this
    // option.
    if (m_nKind == DATASOURCE_TEXT)
        ShowTextFileFields();
    else if (m_nKind == DATASOURCE_SHEET && m_nTable >= 0)
        ShowTableFields(m_settings.m_strTable);
}

std::optional<std::string> CDataTable::ViewFilePath() const
{
    if (m_nKind != DATASOURCE_TEXT || m_settings.m_strDataFile.empty())
        return std::nullopt;
    return m_settings.m_strDataFile;
}

std::optional<std::string> CDataTable::ViewFileTrouble(const std::string& path, const OpenerResult& result)
{
    std::string reason;
    // Each failed outcome gets its reason text; only a shown file gives no message.
    switch (result.outcome) {
    case OpenerOutcome::opened: return std::nullopt;
    case OpenerOutcome::noSuchFile: reason = LoadResourceString(IDS_VIEWED_FILE_MISSING); break;
    case OpenerOutcome::noProgram: reason = LoadResourceString(IDS_VIEWER_NONE); break;
    case OpenerOutcome::missing: reason = LoadResourceString(IDS_OPENER_MISSING); break;
    case OpenerOutcome::failed: reason = LoadMessageText(IDS_OPENER_FAILED, {result.code}); break;
    case OpenerOutcome::notStarted:
        // For an opener that did not start, the code is read as a system error number.
        reason = LoadMessageText(IDS_OPENER_NOT_STARTED, {std::string(std::strerror(result.code))});
        break;
    }
    return LoadMessageText(IDS_VIEW_FILE_FAILED, {MarkedName(path), reason}, MessageMedium::window);
}

void CDataTable::OnOK()
{
    // Only text and sheet options are written here; ODBC connection and table are already in the
    // settings from browsing and table choice.
    if (m_nKind == DATASOURCE_TEXT) {
        const char own = !m_strOwnDelimiter.empty() && IsPrintable(static_cast<unsigned char>(m_strOwnDelimiter[0]))
                             ? m_strOwnDelimiter[0]
                             : ',';
        // Delimited, names in row 1, delimiter item 2 and own ";" give "0\n0\n2\n;\n".
        m_settings.m_strTextFormat = std::to_string(m_bFixedLength ? 1 : 0) + "\n" +
                                     std::to_string(m_bFirstRowNames ? 0 : 1) + "\n" + std::to_string(m_nDelimiter) +
                                     "\n" + own + "\n";
    } else if (m_nKind == DATASOURCE_SHEET) {
        // "0" means the first row holds names, as OnSelectSource reads it back.
        m_settings.m_strDataText2 = std::to_string(m_bFirstRowNames ? 0 : 1);
    }
}

} // namespace glyph
