/*
 * Builds the data-source setup dialog over a CDataTable that holds all the logic and state. The
 * constructor creates the controls, lays them out, and binds each control to the matching
 * CDataTable handler, which is nearly always followed by ShowState. ShowState rewrites every
 * control from the table's layout flags, entries and preview rows, and m_bShowing marks that pass
 * for the own-delimiter text handler. OnBrowse picks between an ODBC source chooser and a file
 * chooser, and OnViewFile hands the file to the desktop opener without waiting for it.
 * RunDataSourceSetup copies the edited settings back only when the dialog ends with OK.
 */
#include "dialogs/wx/DataSourceWnd.h"

#include "dialogs/ControlPage.h"
#include "dialogs/DialogText.h"
#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/DesktopOpen.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/StockButtons.h"
#include "services/Resources.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <filesystem>

namespace glyph {

namespace {

wxString ToWx(const std::string& text) { return wxString::FromUTF8(text); }

// The dialog's texts in the string table of the language in use.
constexpr int kDialogId = 216;
wxString Text(int id) { return ToWx(LoadResourceString(id)); }

// A chooser filter written "text|patterns|...||": wx wants no empty pair at the end.
wxString FileFilter(std::string filter)
{
    // Only trailing bars go: "Text|*.txt||" becomes "Text|*.txt", and an empty filter stays empty.
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    return ToWx(filter);
}

wxStaticText* Label(wxWindow* parent, int textId) { return new wxStaticText(parent, wxID_ANY, Text(textId)); }

} // namespace

// OnInitDialog runs after every control exists and before the first ShowState, so the first
// display shows the initialised state; Fit comes last so the size follows the controls actually
// shown.
CDataSourceWnd::CDataSourceWnd(wxWindow* parent, CDataTable& dialog)
    : wxDialog(parent, wxID_ANY, Text(PageTitleTextId(kDialogId)), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_dialog(dialog)
{
    // The choice's positions must match CDataTable::KindTexts, since the selection index goes to
    // OnSelectSource and m_nKind is set back as a selection.
    m_kind = new wxChoice(this, IDC_DS_KIND);
    for (const std::string& text : CDataTable::KindTexts())
        m_kind->Append(ToWx(text));
    m_browse = new wxButton(this, IDC_DS_BROWSE, wxString());
    // The fixed width with middle ellipsis keeps a long source name from widening the dialog,
    // showing its start and end.
    m_source = new wxStaticText(this, IDC_DS_SOURCE, wxString(), wxDefaultPosition, wxSize(360, -1),
                                wxST_ELLIPSIZE_MIDDLE);
    m_type = new wxStaticText(this, IDC_DS_TYPE, wxString());
    m_file = new wxStaticText(this, IDC_DS_FILE, wxString());
    m_fixed = new wxRadioButton(this, IDC_DS_FIXED, Text(ControlTextId(kDialogId, IDC_DS_FIXED)), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
    m_delimited = new wxRadioButton(this, IDC_DS_DELIMITED, Text(ControlTextId(kDialogId, IDC_DS_DELIMITED)));
    m_delimiter = new wxChoice(this, IDC_DS_DELIMITER);
    for (const std::string& text : CDataTable::DelimiterTexts())
        m_delimiter->Append(ToWx(text));
    m_own = new wxTextCtrl(this, IDC_DS_OWNDELIMITER, wxString(), wxDefaultPosition, wxSize(40, -1));
    m_lengthLabel = new wxStaticText(this, IDC_DS_FIELDLENGTH_LABEL, Text(ControlTextId(kDialogId, IDC_DS_FIELDLENGTH_LABEL)));
    m_length = new wxTextCtrl(this, IDC_DS_FIELDLENGTH, wxString(), wxDefaultPosition, wxSize(60, -1));
    LabelControl(*m_lengthLabel, *m_length);
    m_firstRow = new wxCheckBox(this, IDC_DS_FIRSTROW, Text(ControlTextId(kDialogId, IDC_DS_FIRSTROW)));
    m_viewFile = new wxButton(this, IDC_DS_VIEWFILE, Text(ControlTextId(kDialogId, IDC_DS_VIEWFILE)));
    m_tables = new wxChoice(this, IDC_DS_TABLES, wxDefaultPosition, wxSize(180, -1));
    m_fields = new wxListBox(this, IDC_DS_FIELDS, wxDefaultPosition, wxSize(160, 140));
    m_preview = new wxListCtrl(this, IDC_DS_PREVIEW, wxDefaultPosition, wxSize(560, 200),
                               wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);

    auto* source = new wxBoxSizer(wxHORIZONTAL);
    source->Add(m_kind, 0, wxRIGHT, 8);
    source->Add(m_browse, 0, wxRIGHT, 8);
    source->Add(m_source, 1, wxALIGN_CENTER_VERTICAL);
    auto* odbc = new wxBoxSizer(wxHORIZONTAL);
    odbc->Add(m_type, 1, wxRIGHT, 8);
    odbc->Add(m_file, 1);
    auto* text = new wxBoxSizer(wxHORIZONTAL);
    text->Add(m_delimited, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    text->Add(m_delimiter, 0, wxRIGHT, 4);
    text->Add(m_own, 0, wxRIGHT, 12);
    text->Add(m_fixed, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    text->Add(m_lengthLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    text->Add(m_length, 0, wxRIGHT, 12);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(m_firstRow, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    options->Add(m_viewFile);
    // Two columns: the first row holds the captions of the tables and fields lists, the second the
    // lists; only the fields column grows.
    auto* lists = new wxFlexGridSizer(2, wxSize(10, 4));
    lists->AddGrowableCol(1, 1);
    for (wxWindow* list : {static_cast<wxWindow*>(m_tables), static_cast<wxWindow*>(m_fields)}) {
        // The caption's text id is derived from the list's own control id.
        wxStaticText* caption = Label(this, CaptionTextId(kDialogId, list->GetId()));
        LabelControl(*caption, *list);
        lists->Add(caption);
    }
    lists->Add(m_tables, 0, wxALIGN_TOP);
    lists->Add(m_fields, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(source, 0, wxEXPAND | wxALL, 10);
    top->Add(odbc, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(lists, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(m_preview, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    PlainStockButtons(*this);
    SetSizer(top);

    // Each handler below follows one pattern: tell the logic, then redraw everything from its new
    // state.
    m_kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_dialog.OnSelectSource(m_kind->GetSelection());
        ShowState();
    });
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    m_tables->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_dialog.OnSelChangeTable(m_tables->GetSelection());
        ShowState();
    });
    m_fixed->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_dialog.OnFixedLength();
        ShowState();
    });
    m_delimited->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_dialog.OnDelimited();
        ShowState();
    });
    m_delimiter->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_dialog.OnSelChangeDelimiter(m_delimiter->GetSelection());
        ShowState();
    });
    m_own->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Skips the handler while ShowState is writing the controls.
        if (m_bShowing)
            return;
        // The logic returns the text to keep, given the typed text and caret. The edit is replaced
        // by it and wholly selected, so the next keystroke replaces it.
        const std::string kept = m_dialog.OnDelimiterChange(m_own->GetValue().utf8_string(), m_own->GetInsertionPoint());
        m_own->ChangeValue(ToWx(kept));
        m_own->SelectAll();
    });
    m_own->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_dialog.OnDelimiterKillFocus();
        // The redraw is queued until after this focus event rather than run inside it; Skip lets
        // wx finish its own focus handling.
        CallAfter([this] { ShowState(); });
        event.Skip();
    });
    m_firstRow->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_dialog.OnFirstRowNames(m_firstRow->GetValue());
        ShowState();
    });
    m_viewFile->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewFile(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowNoHelpBook(this); }, wxID_HELP);
    // OnOK is followed by EndModal(wxID_OK) in every case, and RunDataSourceSetup takes that
    // return as acceptance.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_dialog.OnOK();
        EndModal(wxID_OK);
    }, wxID_OK);

    m_dialog.OnInitDialog();
    ShowState();
    Fit();
}

void CDataSourceWnd::ShowState()
{
    m_bShowing = true;
    // Shown, hidden and enabled states come from the layout flags; the values come from the
    // table's members.
    const CDataTable::Layout layout = m_dialog.GetLayout();
    m_kind->SetSelection(m_dialog.m_nKind);
    m_browse->SetLabel(ToWx(layout.browseCaption));
    // Names from outside are shown as they are: "&" marks no mnemonic there.
    m_source->SetLabelText(ToWx(layout.sourceText));
    m_type->SetLabelText(ToWx(layout.typeText));
    m_file->SetLabelText(ToWx(layout.fileText));
    m_type->Show(layout.odbcLabels);
    m_file->Show(layout.odbcLabels);
    m_fixed->Show(layout.textOptions);
    m_delimited->Show(layout.textOptions);
    m_viewFile->Show(layout.textOptions);
    m_viewFile->Enable(layout.viewFile);
    (m_dialog.m_bFixedLength ? m_fixed : m_delimited)->SetValue(true);
    m_delimiter->Show(layout.delimiterList);
    m_delimiter->SetSelection(m_dialog.m_nDelimiter);
    m_own->Show(layout.ownDelimiter);
    m_own->ChangeValue(ToWx(m_dialog.m_strOwnDelimiter));
    m_lengthLabel->Show(layout.fieldLength);
    m_length->Show(layout.fieldLength);
    m_firstRow->Show(layout.firstRowNames);
    m_firstRow->SetValue(m_dialog.m_bFirstRowNames);
    m_tables->Enable(layout.tableList);
    // The tables, fields and preview are cleared and refilled on every call, not updated in place.
    const CDataTable::Entries entries = m_dialog.GetEntries();
    m_tables->Clear();
    for (const std::string& table : entries.tables)
        m_tables->Append(ToWx(table));
    // A negative table index leaves the choice with no selection.
    if (m_dialog.m_nTable >= 0)
        m_tables->SetSelection(m_dialog.m_nTable);
    m_fields->Clear();
    for (const std::string& field : entries.fields)
        m_fields->Append(ToWx(field));
    // ClearAll removes the columns as well as the rows, so the columns are appended again each
    // time.
    m_preview->ClearAll();
    for (const std::string& column : entries.previewColumns)
        m_preview->AppendColumn(ToWx(column), wxLIST_FORMAT_LEFT, 90);
    for (std::size_t r = 0; r < m_dialog.m_previewRows.size(); ++r) {
        const std::vector<std::string>& row = m_dialog.m_previewRows[r];
        // A row's first cell becomes the item text, and an empty row gives an empty item. Cells
        // past the column count are dropped: with 3 columns, a 5-cell row shows cells 0 to 2.
        const long item = m_preview->InsertItem(static_cast<long>(r), row.empty() ? wxString() : ToWx(row[0]));
        for (std::size_t c = 1; c < row.size() && c < entries.previewColumns.size(); ++c)
            m_preview->SetItem(item, static_cast<int>(c), ToWx(row[c]));
    }
    Layout();
    m_bShowing = false;
}

void CDataSourceWnd::OnBrowse()
{
    // On the ODBC path the table is redrawn even when the chooser is cancelled. A message appears
    // only when OnBrowseOdbc refuses and gives a reason.
    if (m_dialog.m_nKind == DATASOURCE_ODBC) {
        COdbcSourceChooser chooser(this);
        if (chooser.ShowModal() == wxID_OK &&
            !m_dialog.OnBrowseOdbc(chooser.GetSource(), chooser.GetUser(), chooser.GetPassword()) &&
            !m_dialog.m_strBrowseRefusal.empty())
            wxMessageBox(ToWx(m_dialog.m_strBrowseRefusal), GetTitle(), wxOK | wxICON_EXCLAMATION, this);
        ShowState();
        return;
    }
    // The chooser opens in the folder of the current path with its file name filled in; cancelling
    // returns without telling the logic or redrawing.
    const std::filesystem::path current = std::filesystem::path(m_dialog.BrowsePath());
    wxFileDialog chooser(this, ToWx(m_dialog.BrowseTitle()), ToWx(current.parent_path().string()), ToWx(current.filename().string()),
                         FileFilter(m_dialog.BrowseFilter()), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK)
        return;
    m_dialog.OnBrowseFile(chooser.GetPath().utf8_string());
    ShowState();
}

void CDataSourceWnd::OnViewFile()
{
    const std::optional<std::string> path = m_dialog.ViewFilePath();
    // Nothing happens when the logic has no file to show.
    if (!path)
        return;
    // The desktop's default viewer, the path as one argument (absolute, so that it
    // never reads as an option), no shell. The viewer may stay open after the dialog
    // has gone: its trouble is then told over the main window.
    const std::string absolute = std::filesystem::absolute(*path).string();
    // The callback may run after this dialog is gone. The weak reference then reads null and the
    // message goes over the application's top window, and the callback keeps its own copy of the
    // path.
    OpenWithDesktop(absolute, [absolute, owner = wxWeakRef<wxWindow>(this)](const OpenerResult& result) {
        const std::optional<std::string> trouble = CDataTable::ViewFileTrouble(absolute, result);
        if (!trouble)
            return;
        wxWindow* parent = owner ? owner.get() : wxTheApp->GetTopWindow();
        wxMessageBox(ToWx(*trouble), ToWx(std::string(kProgramName)), wxOK | wxICON_WARNING, parent);
    });
}

COdbcSourceChooser::COdbcSourceChooser(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Text(PageMessageTextId(kDialogId, 1)))
{
    m_sources = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(300, 160));
    // Each source is shown by ShownName and handed back by its entry's place.
    for (const OdbcListEntry& entry : ListOdbcDataSources()) {
        m_sourceNames.push_back(entry.name);
        m_sources->Append(ToWx(ShownName(entry.name)));
    }
    // The first source is preselected when there is any, so OK with no click still names a source.
    if (!m_sources->IsEmpty())
        m_sources->SetSelection(0);
    m_user = new wxTextCtrl(this, wxID_ANY);
    m_password = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1, 1);
    grid->Add(Label(this, PageMessageTextId(kDialogId, 2)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_user, 1, wxEXPAND);
    grid->Add(Label(this, PageMessageTextId(kDialogId, 3)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_password, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_sources, 1, wxEXPAND | wxALL, 10);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    PlainStockButtons(*this);
    SetSizerAndFit(top);
}

std::string COdbcSourceChooser::GetSource() const
{
    const int index = m_sources->GetSelection();
    // Any index outside the kept names, including -1 for no selection, gives an empty name.
    return index < 0 || index >= static_cast<int>(m_sourceNames.size()) ? std::string()
                                                                        : m_sourceNames[static_cast<std::size_t>(index)];
}

std::string COdbcSourceChooser::GetUser() const { return m_user->GetValue().utf8_string(); }
std::string COdbcSourceChooser::GetPassword() const { return m_password->GetValue().utf8_string(); }

bool RunDataSourceSetup(wxWindow* parent, DATASOURCESETTINGS& settings)
{
    // The window's constructor runs OnInitDialog on this table, so the logic is ready before the
    // dialog shows.
    CDataTable dialog(settings);
    CDataSourceWnd window(parent, dialog);
    if (window.ShowModal() != wxID_OK)
        return false;
    // The caller's settings are overwritten only on OK; any other ending leaves them as they were.
    settings = dialog.GetSettings();
    return true;
}

} // namespace glyph
