// The data-source setup dialog without its window: the source kind (an ODBC data
// source, a delimited text file or a workbook), the source chosen, its tables or
// sheets, the text-file options, and the fields with a preview of the first ten
// records. The window shows the control states kept here and forwards each event;
// OK writes the text-file description or the spreadsheet option into the settings.
#pragma once

#include "dialogs/DataSourceSettings.h"
#include "platform/DesktopOpener.h"
#include "platform/odbc/Odbc.h"
#include "platform/spreadsheet/ExcelFile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

inline constexpr int DATASOURCE_ODBC = 0;
inline constexpr int DATASOURCE_TEXT = 1;
inline constexpr int DATASOURCE_SHEET = 2;

// Delimiter items of the text-file options.
inline constexpr int DELIMITER_COMMA = 0;
inline constexpr int DELIMITER_TAB = 1;
inline constexpr int DELIMITER_QUOTED = 2;
inline constexpr int DELIMITER_OWN = 3;

inline constexpr int kPreviewRows = 10;

class CDataTable {
public:
    // Which controls the kind shows, and the texts of its labels and button.
    struct Layout {
        bool odbcLabels = false;     // 1906 and 1907
        bool textOptions = false;    // the delimited / fixed-length radios and "view file"
        bool viewFile = false;       // "view file" enabled: a text file with a path to show
        bool delimiterList = false;  // 1916
        bool ownDelimiter = false;   // 1920
        bool fieldLength = false;    // 1917 and 1914
        bool firstRowNames = false;  // 1913
        bool tableList = false;      // 1901 enabled
        std::string browseCaption;   // 1904
        std::string sourceText;      // 1905
        std::string typeText;        // 1906
        std::string fileText;        // 1907
    };
    // The tables, fields and preview columns as the lists show them (ShownName); a
    // table is chosen by its entry's place.
    struct Entries {
        std::vector<std::string> tables;
        std::vector<std::string> fields;
        std::vector<std::string> previewColumns;
    };

    explicit CDataTable(DATASOURCESETTINGS settings);
    ~CDataTable();
    CDataTable(const CDataTable&) = delete;
    CDataTable& operator=(const CDataTable&) = delete;

    // The settings the dialog works on; complete after OnOK.
    const DATASOURCESETTINGS& GetSettings() const { return m_settings; }

    // Texts of the kind and delimiter lists, in item order.
    static std::vector<std::string> KindTexts();
    static std::vector<std::string> DelimiterTexts();

    void OnInitDialog();
    // A kind chosen in the list: lays the dialog out and fills it for that kind.
    void OnSelectSource(int kind);
    Layout GetLayout() const;
    Entries GetEntries() const;

    // ODBC browse: a data source picked from the driver manager's list, with an
    // optional user name and a password that serves this dialog's session only (it
    // is never stored or shown). False when the name is not a listed data source or
    // a text would change the connection text's items; in the latter case
    // m_strBrowseRefusal says why, for the window to show.
    bool OnBrowseOdbc(const std::string& dataSource, const std::string& user, const std::string& password);
    // File browse: the chosen text file or workbook.
    void OnBrowseFile(const std::string& path);
    // The file chooser's title (the framework's "Open"), default extension, filter
    // string and start path for the kind.
    std::string BrowseTitle() const;
    std::string BrowseExtension() const;
    std::string BrowseFilter() const;
    std::string BrowsePath() const;

    void OnSelChangeTable(int index);
    void OnFixedLength();
    void OnDelimited();
    void OnSelChangeDelimiter(int item);
    // The own-delimiter edit after typing, with the insertion point in characters:
    // the text it keeps (one character), which the window selects.
    std::string OnDelimiterChange(const std::string& text, long insertion);
    void OnDelimiterKillFocus() { ShowTextFileFields(); }
    void OnFirstRowNames(bool checked);
    // The text file "view file" opens; nullopt without one.
    std::optional<std::string> ViewFilePath() const;
    // What "view file" tells the user when the desktop's opener did not show the file
    // at `path`: the file and the reason; nothing when it showed it.
    static std::optional<std::string> ViewFileTrouble(const std::string& path, const OpenerResult& result);
    void OnOK();

    // Control states.
    int m_nKind = DATASOURCE_TEXT;
    bool m_bFixedLength = false;
    bool m_bFirstRowNames = true;
    int m_nDelimiter = DELIMITER_COMMA;
    std::string m_strOwnDelimiter = ",";
    std::string m_strBrowseRefusal; // why the last ODBC browse changed nothing; empty when it did not refuse
    std::vector<std::string> m_tables;          // 1901
    int m_nTable = -1;
    std::vector<std::string> m_fieldNames;      // 1908
    std::vector<std::string> m_previewColumns;  // 1918
    std::vector<std::vector<std::string>> m_previewRows;

    // ODBC catalogue rules, kept apart so that they can be checked without a server.
    static std::string TableTypesFor(const std::string& serverName);
    static std::vector<std::string> ListedTables(const std::vector<CTables::Entry>& tables, const std::string& dbmsName);
    // "DSN=name;" and "UID=user;" when given; empty when a text would add items.
    static std::string MakeConnectText(const std::string& dataSource, const std::string& user);

private:
    bool OpenDatabase(const std::string& connection);
    void CloseDatabase();
    void FillTableList();
    void ShowTableFields(const std::string& table);
    void ShowTextFileFields();
    void FillSheetList();
    void ClearFields();
    void AddField(const std::string& name);
    char CurrentDelimiter() const;

    DATASOURCESETTINGS m_settings;
    CExcelFile m_excel;
    std::unique_ptr<COdbcConnection> m_database;
    std::string m_strSessionPassword; // wiped when the dialog goes
};

} // namespace glyph
