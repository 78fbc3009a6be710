// The data-source setup window over CDataTable: the source kind, the browse button
// and what it chose, the text-file options, the tables or sheets, the fields and a
// report list previewing ten records. The ODBC browse is our own list of the
// driver manager's data sources (COdbcSourceChooser).
#pragma once

#include "dialogs/DataSourceDlg.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxListCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace glyph {

inline constexpr int IDC_DS_TABLES = 1901;
inline constexpr int IDC_DS_BROWSE = 1904;
inline constexpr int IDC_DS_SOURCE = 1905;
inline constexpr int IDC_DS_TYPE = 1906;
inline constexpr int IDC_DS_FILE = 1907;
inline constexpr int IDC_DS_FIELDS = 1908;
inline constexpr int IDC_DS_DELIMITED = 1911;
inline constexpr int IDC_DS_FIXED = 1912;
inline constexpr int IDC_DS_FIRSTROW = 1913;
inline constexpr int IDC_DS_FIELDLENGTH = 1914;
inline constexpr int IDC_DS_VIEWFILE = 1915;
inline constexpr int IDC_DS_DELIMITER = 1916;
inline constexpr int IDC_DS_FIELDLENGTH_LABEL = 1917;
inline constexpr int IDC_DS_PREVIEW = 1918;
inline constexpr int IDC_DS_KIND = 1919;
inline constexpr int IDC_DS_OWNDELIMITER = 1920;

class CDataSourceWnd : public wxDialog {
public:
    CDataSourceWnd(wxWindow* parent, CDataTable& dialog);

    // Brings every control in line with the logic's state.
    void ShowState();
    wxListCtrl* Preview() const { return m_preview; }

private:
    void OnBrowse();
    void OnViewFile();

    CDataTable& m_dialog;
    wxChoice* m_kind = nullptr;
    wxButton* m_browse = nullptr;
    wxStaticText* m_source = nullptr;
    wxStaticText* m_type = nullptr;
    wxStaticText* m_file = nullptr;
    wxRadioButton* m_fixed = nullptr;
    wxRadioButton* m_delimited = nullptr;
    wxChoice* m_delimiter = nullptr;
    wxTextCtrl* m_own = nullptr;
    wxStaticText* m_lengthLabel = nullptr;
    wxTextCtrl* m_length = nullptr;
    wxCheckBox* m_firstRow = nullptr;
    wxButton* m_viewFile = nullptr;
    wxChoice* m_tables = nullptr;
    wxListBox* m_fields = nullptr;
    wxListCtrl* m_preview = nullptr;
    bool m_bShowing = false;
};

// The driver manager's data sources with an optional user name and a masked
// password field.
class COdbcSourceChooser : public wxDialog {
public:
    explicit COdbcSourceChooser(wxWindow* parent);
    std::string GetSource() const;
    std::string GetUser() const;
    std::string GetPassword() const;

private:
    wxListBox* m_sources = nullptr;
    std::vector<std::string> m_sourceNames; // the sources of the list's entries, by place
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
};

// Runs the setup dialog on the settings; true with the edited settings on OK.
bool RunDataSourceSetup(wxWindow* parent, DATASOURCESETTINGS& settings);

} // namespace glyph
