#include "app/wx/MainFrame.h"

#include "app/AppCommands.h"
#include "app/SettingsTroubleNotice.h"
#include "app/ShellTexts.h"
#include "app/wx/AboutBox.h"
#include "app/wx/GMDocManager.h"
#include "app/wx/GMDocTemplate.h"
#include "app/wx/GMDocument.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MessageBox.h"
#include "app/wx/StatusBar.h"
#include "dialogs/HelpTrouble.h"
#include "dialogs/Language.h"
#include "dialogs/wx/DesktopOpen.h"
#include "dialogs/wx/ShellHooks.h"
#include "document/Document.h"
#include "document/UserInteraction.h"
#include "editor/CommandProcessor.h"
#include "editor/EditorView.h"
#include "editor/ViewCommandTable.h"
#include "editor/wx/BarTexts.h"
#include "editor/wx/CommandIds.h"
#include "objects/WarningMarkers.h"
#include "platform/ControlCharacters.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"
#include "services/FileFilters.h"
#include "services/FontMetrics.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <filesystem>

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/translation.h>

namespace glyph {

namespace {

// A file's name as the file system holds it (the bytes wx took it from, when they
// are not UTF-8): the open refuses such a name and shows those bytes.
std::string FileSystemName(const wxString& name)
{
    const wxCharBuffer bytes = name.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

constexpr int IDS_READY = 57345;
constexpr int IDS_OPEN_TITLE = 61440;
constexpr int IDS_DOCUMENT_STRING = 129;
constexpr int IDS_TEMPLATE_FILES = 10014;
constexpr int IDS_ALL_FILES = 61442;
constexpr int IDS_BAR_STANDARD = 19000;
constexpr int IDS_BAR_ALIGN = 19001;
constexpr int IDS_BAR_FORMAT = 19002;
constexpr int IDS_BAR_DATABASE = 19005;

constexpr int ID_ZOOM_FIELD = 32890;

// The commands that show and hide the bars.
struct BarCommand {
    int command;
    int window;
};
constexpr BarCommand kBarCommands[] = {
    {ID_VIEW_TOOLBAR, ID_STANDARD_BAR},   {ID_VIEW_STATUS_BAR, ID_STATUS_BAR},   {ID_VIEW_FORMATBAR, ID_FORMAT_BAR},
    {ID_VIEW_ALIGNBAR, ID_ALIGN_BAR},     {ID_VIEW_DATABASEBAR, ID_DATABASE_BAR},
};

// The bar window a show-or-hide command (a wx id) is about.
wxWindow* BarOfCommand(wxWindow* frame, int wxId)
{
    for (const BarCommand& bar : kBarCommands)
        if (WxCommandId(bar.command) == wxId)
            return frame->FindWindow(WxCommandId(bar.window));
    return nullptr;
}

// Status-bar panes: the zoom field's place, five view panes, the message line.
constexpr int kStatusWidths[kStatusPanes] = {kZoomPaneWidth, kViewPaneWidth, kViewPaneWidth, kViewPaneWidth,
                                             kViewPaneWidth, kViewPaneWidth, -1};

wxString Text(int id) { return wxString::FromUTF8(LoadResourceString(id)); }

// The pictures of the bars' buttons: the platform's art, or for the drawing tools an
// icon in the data folder. The alignment bar's buttons show their texts.
struct ButtonArt {
    int id;
    const char* art;  // wxArtProvider id
    const char* icon; // file in the data folder's tool icons
};
constexpr ButtonArt kButtonArt[] = {
    {ID_FILE_NEW, wxART_NEW, nullptr},     {ID_FILE_OPEN, wxART_FILE_OPEN, nullptr},
    {ID_FILE_SAVE, wxART_FILE_SAVE, nullptr}, {57635, wxART_CUT, nullptr},
    {57634, wxART_COPY, nullptr},          {57637, wxART_PASTE, nullptr},
    {ID_EDIT_UNDO, wxART_UNDO, nullptr},   {ID_EDIT_REDO, wxART_REDO, nullptr},
    {ID_FILE_PRINT, wxART_PRINT, nullptr}, {ID_APP_ABOUT, wxART_HELP, nullptr},
    {32800, nullptr, "select"},            {32802, nullptr, "text"},
    {32801, nullptr, "barcode"},           {32803, nullptr, "line"},
    {32804, nullptr, "rectangle"},         {32805, nullptr, "picture"},
    {32806, nullptr, "data"},              {32810, nullptr, "zoom"},
    {32807, nullptr, "bias"},              {32947, nullptr, "rfid"},
    {32861, wxART_EXECUTABLE_FILE, nullptr}, {32901, wxART_GOTO_FIRST, nullptr},
    {32902, wxART_GO_BACK, nullptr},       {32903, wxART_GO_FORWARD, nullptr},
    {32904, wxART_GOTO_LAST, nullptr},     {32900, wxART_FIND, nullptr},
    {32906, wxART_REFRESH, nullptr},
};
constexpr const char* kToolIconFolder = "bitmaps/tools/";
constexpr int kToolIconSize = 16;

// The commands the frame answers itself; every other button of the bars belongs to
// the active view and is disabled while no document is open.
constexpr int kFrameCommands[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_APP_ABOUT};

wxAuiToolBar* MakeBar(wxWindow* parent, int id, long orientation)
{
    return new wxAuiToolBar(parent, WxCommandId(id), wxDefaultPosition, wxDefaultSize,
                            wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER | orientation);
}

// A button of a command; its texts come from LabelBar.
void AddCommandTool(wxAuiToolBar* bar, int command, const wxBitmapBundle& bitmap, wxItemKind kind = wxITEM_NORMAL)
{
    bar->AddTool(WxCommandId(command), wxString(), bitmap, wxString(), kind)->SetUserData(command);
}

// A drawing tool's icon; the platform's missing-image picture when the file is not there.
wxBitmapBundle ToolIcon(const char* name)
{
    const std::string path = GetDataFolder() + "/" + kToolIconFolder + name + ".svg";
    const wxSize size(kToolIconSize, kToolIconSize);
    wxBitmapBundle icon;
    if (wxFileName::FileExists(wxString::FromUTF8(path)))
        icon = wxBitmapBundle::FromSVGFile(wxString::FromUTF8(path), size);
    return icon.IsOk() ? icon : wxArtProvider::GetBitmapBundle(wxART_MISSING_IMAGE, wxART_TOOLBAR, size);
}

wxBitmapBundle ButtonPicture(int command)
{
    for (const ButtonArt& art : kButtonArt) {
        if (art.id != command)
            continue;
        if (art.icon)
            return ToolIcon(art.icon);
        return wxArtProvider::GetBitmapBundle(art.art, wxART_TOOLBAR, wxSize(kToolIconSize, kToolIconSize));
    }
    return wxBitmapBundle();
}

// The bar's buttons from their data; the buttons of marked commands (the drawing
// tools) show pressed while their command is marked.
void AddButtons(wxAuiToolBar* bar, std::span<const int> commands)
{
    for (const int command : commands) {
        if (command == 0)
            bar->AddSeparator();
        else
            AddCommandTool(bar, command, ButtonPicture(command), IsMarkedCommand(command) ? wxITEM_CHECK : wxITEM_NORMAL);
    }
}

// The framework's message for a recent file that is gone; its catalogue translates it.
constexpr const char* kRecentFileGone = "The file '%s' doesn't exist and couldn't be opened.\n"
                                        "It has been removed from the most recently used files list.";

bool IsRecentFileItem(const wxMenuItem* item)
{
    const int first = WxCommandId(ID_FILE_MRU_FILE1);
    return item->GetId() >= first && item->GetId() < first + static_cast<int>(CRecentFileList::kDefaultSize);
}

// Lists the recent files in the bar's File menu, between the separator before Exit
// and a separator of their own; none takes the entries and their separator away.
void ShowRecentFiles(wxMenuBar* bar, const std::vector<wxString>& texts)
{
    if (!bar || bar->GetMenuCount() == 0)
        return;
    wxMenu* file = bar->GetMenu(0);
    if (!file->FindItem(WxCommandId(ID_APP_EXIT)))
        return;
    const auto exitPosition = [file] {
        std::size_t position = 0;
        file->FindChildItem(WxCommandId(ID_APP_EXIT), &position);
        return position;
    };
    bool listed = false;
    for (std::size_t i = file->GetMenuItemCount(); i-- > 0;) {
        if (IsRecentFileItem(file->FindItemByPosition(i))) {
            file->Destroy(file->FindItemByPosition(i));
            listed = true;
        }
    }
    // The entries' own separator stands right before Exit, after the menu's own one.
    if (listed && exitPosition() >= 2 && file->FindItemByPosition(exitPosition() - 1)->IsSeparator() &&
        file->FindItemByPosition(exitPosition() - 2)->IsSeparator())
        file->Destroy(file->FindItemByPosition(exitPosition() - 1));
    if (texts.empty())
        return;
    const std::size_t at = exitPosition();
    for (std::size_t i = 0; i < texts.size(); ++i)
        file->Insert(at + i, WxCommandId(ID_FILE_MRU_FILE1) + static_cast<int>(i), texts[i]);
    file->InsertSeparator(at + texts.size());
}

// Where the bars' layout is kept at exit.
constexpr std::string_view kBarStateSection = "FloatBars";
constexpr std::string_view kBarStateValue = "Layout";

// The help book in the data folder; none ships, so asking for help shows 61703 and
// that no help book is installed.
constexpr const char* kHelpBook = "Glyphmill.htb";

// The average character width of the default GUI font, which sizes the panes.
int GuiCharWidth() { return GetFontMetrics(CFont::GetStockFont(DEFAULT_GUI_FONT)).averageCharWidth; }

} // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Glyphmill", wxDefaultPosition, wxSize(1024, 720),
                          wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU),
      m_statusLogic(GuiCharWidth())
{
    // Shown at once, not held back until the window manager reports its frame: the
    // held-back show realizes the window at 2 x 1 pixels and lays its menu bar out
    // at that width first (GTK then reports a negative allocation). The window is
    // sized to the work area and maximised before it shows, so it needs no frame
    // measure in advance.
    m_deferShow = false;
    // The warning markers the label objects draw in the editor.
    LoadWarningMarkers();
    m_aui.SetManagedWindow(this);
    SetMenuBar(BuildMenuBar(TrimMenuBar(FrameMenuBar())));
    CreateStatusPanes();
    CreateToolBars();
    // The manager of an MDI parent frame takes its client window in as a centre pane
    // of its own; the documents' pane replaces that one. With both, hiding one pane
    // left the other showing the window: the emptied notebook stayed in the middle.
    m_aui.DetachPane(GetClientWindow());
    m_aui.AddPane(GetClientWindow(), wxAuiPaneInfo().CenterPane().Name("documents"));
    m_aui.Update();
    UpdateTitle();

    Bind(wxEVT_MENU, &CMainFrame::OnFileNew, this, WxCommandId(ID_FILE_NEW));
    Bind(wxEVT_MENU, &CMainFrame::OnFileOpen, this, WxCommandId(ID_FILE_OPEN));
    Bind(wxEVT_MENU, &CMainFrame::OnFileCloseAll, this, WxCommandId(ID_FILE_CLOSE_ALL));
    Bind(wxEVT_MENU, &CMainFrame::OnDocumentCommand, this, WxCommandId(ID_FILE_CLOSE));
    Bind(wxEVT_MENU, &CMainFrame::OnDocumentCommand, this, WxCommandId(ID_FILE_SAVE));
    Bind(wxEVT_MENU, &CMainFrame::OnDocumentCommand, this, WxCommandId(ID_FILE_SAVE_AS));
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(!AppOptions().IsPrintOnlyMode()); },
         WxCommandId(ID_FILE_NEW));
    Bind(wxEVT_MENU, &CMainFrame::OnSystemOptions, this, WxCommandId(ID_SYSTEM_OPTIONS));
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(bool(GetShellHooks().editSystemOptions)); },
         WxCommandId(ID_SYSTEM_OPTIONS));
    Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, WxCommandId(ID_APP_ABOUT));
    Bind(wxEVT_MENU, &CMainFrame::OnHelpWeb, this, WxCommandId(ID_HELP_WEB));
    // Every help command answers as Help Topics: F1 asks for help, Shift+F1 for context help.
    for (const int help : {ID_HELP_FINDER, ID_CONTEXT_HELP, ID_HELP, ID_DEFAULT_HELP})
        Bind(wxEVT_MENU, &CMainFrame::OnHelpTopics, this, WxCommandId(help));
    wxAcceleratorEntry helpKeys[] = {{wxACCEL_NORMAL, WXK_F1, WxCommandId(ID_HELP)},
                                     {wxACCEL_SHIFT, WXK_F1, WxCommandId(ID_CONTEXT_HELP)}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(helpKeys)), helpKeys));
    Bind(wxEVT_MENU, &CMainFrame::OnWindowMenu, this, WxCommandId(ID_WINDOW_FIRST_CHILD),
         WxCommandId(ID_WINDOW_FIRST_CHILD) + 0xFF);
    Bind(wxEVT_MENU, &CMainFrame::OnRecentFile, this, WxCommandId(ID_FILE_MRU_FILE1),
         WxCommandId(ID_FILE_MRU_FILE1) + static_cast<int>(CRecentFileList::kDefaultSize) - 1);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    Bind(wxEVT_MENU, &CMainFrame::OnExit, this, WxCommandId(ID_APP_EXIT));
    for (const BarCommand& bar : kBarCommands) {
        Bind(wxEVT_MENU, &CMainFrame::OnToggleBar, this, WxCommandId(bar.command));
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToggleBar, this, WxCommandId(bar.command));
    }
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    // Files dropped on the window open as documents.
    DragAcceptFiles(true);
    Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);

    SetUserInteraction(this);
    SetDocumentShell(this);
    SetDocumentFileShell(this);
    // Trouble from the start's read shows once the window is up.
    CallAfter([this] { m_settingsNotice = std::make_unique<CSettingsTroubleNotice>(CSettingsStore::Global()); });
}

CMainFrame::~CMainFrame()
{
    m_settingsNotice.reset();
    SetUserInteraction(nullptr);
    SetDocumentShell(nullptr);
    SetDocumentFileShell(nullptr);
    m_aui.UnInit();
}

void CMainFrame::UpdateTitle() { SetTitle(wxString::FromUTF8(MainFrameTitle(AppOptions().IsPrintOnlyMode()))); }

wxMenu* CMainFrame::BuildMenu(const std::vector<MenuEntry>& items)
{
    auto* menu = new wxMenu; // owned by its menu bar, its parent menu or the caller
    for (const MenuEntry& item : items) {
        if (item.IsSeparator()) {
            menu->AppendSeparator();
        } else if (item.IsPopup()) {
            menu->AppendSubMenu(BuildMenu(item.items), Text(item.textId));
        } else {
            const CommandText text = CommandTextOf(item.id);
            menu->Append(WxCommandId(item.id), wxString::FromUTF8(WithMenuKey(item.id, text.label)),
                         wxString::FromUTF8(text.prompt),
                         IsMarkedCommand(item.id) ? wxITEM_CHECK : wxITEM_NORMAL);
        }
    }
    return menu;
}

wxMenuBar* CMainFrame::BuildMenuBar(const MenuBar& bar)
{
    auto* menuBar = new wxMenuBar; // owned by the frame it is set on
    for (const MenuEntry& popup : bar)
        menuBar->Append(BuildMenu(popup.items), Text(popup.textId));
    return menuBar;
}

void CMainFrame::RelabelMenuBar(wxMenuBar* menuBar, const MenuBar& bar)
{
    if (!menuBar || menuBar->GetMenuCount() != bar.size())
        return;
    const std::function<void(wxMenu*, const std::vector<MenuEntry>&)> relabel = [&](wxMenu* menu,
                                                                                    const std::vector<MenuEntry>& items) {
        if (menu->GetMenuItemCount() != items.size())
            return; // the Window menu lists documents, not data
        for (std::size_t i = 0; i < items.size(); ++i) {
            wxMenuItem* item = menu->FindItemByPosition(i);
            if (items[i].IsSeparator())
                continue;
            if (items[i].IsPopup()) {
                item->SetItemLabel(Text(items[i].textId));
                if (item->GetSubMenu())
                    relabel(item->GetSubMenu(), items[i].items);
            } else {
                const CommandText text = CommandTextOf(items[i].id);
                item->SetItemLabel(wxString::FromUTF8(WithMenuKey(items[i].id, text.label)));
                item->SetHelp(wxString::FromUTF8(text.prompt));
            }
        }
    };
    for (std::size_t i = 0; i < bar.size(); ++i) {
        menuBar->SetMenuLabel(i, Text(bar[i].textId));
        relabel(menuBar->GetMenu(i), bar[i].items);
    }
}

wxMenuBar* CMainFrame::BuildDocumentMenuBar() const { return BuildMenuBar(TrimMenuBar(DocumentMenuBar())); }

void CMainFrame::CreateStatusPanes()
{
    auto* bar = new CGMStatusBar(this, WxCommandId(ID_STATUS_BAR), m_statusLogic); // owned by the frame
    bar->SetFieldsCount(kStatusPanes);
    SetStatusBar(bar);
    bar->SetStatusWidths(kStatusPanes, kStatusWidths);
    // The panes are sized by the average character width of the font they show.
    m_statusLogic = CStatusBarLogic(std::max(bar->GetCharWidth(), GuiCharWidth()));
    wxRect zoomPane;
    bar->GetFieldRect(0, zoomPane);
    const bool placed = zoomPane.width > 0 && zoomPane.height > 0;
    m_zoomField = new wxTextCtrl(bar, WxCommandId(ID_ZOOM_FIELD), "", placed ? zoomPane.GetPosition() : wxDefaultPosition,
                                 placed ? zoomPane.GetSize() : wxDefaultSize,
                                 wxTE_CENTRE | wxTE_PROCESS_ENTER | wxBORDER_NONE);
    m_zoomField->Disable();
    m_zoomField->Bind(wxEVT_TEXT_ENTER, &CMainFrame::OnZoomEnter, this);
    m_zoomField->Bind(wxEVT_KEY_DOWN, &CMainFrame::OnZoomKey, this);
    bar->Bind(wxEVT_SIZE, [this, bar](wxSizeEvent& event) {
        wxRect pane;
        // A bar not laid out yet has panes of no size: the field waits for real ones.
        if (bar->GetFieldRect(0, pane) && pane.width > 0 && pane.height > 0)
            m_zoomField->SetSize(pane);
        event.Skip();
    });
    SetStatusText(Text(IDS_READY), kStatusPanes - 1);
    SetStatusBarPane(kStatusPanes - 1);
}

void CMainFrame::CreateToolBars()
{
    auto* standard = MakeBar(this, ID_STANDARD_BAR, wxAUI_TB_HORIZONTAL);
    AddButtons(standard, StandardBarCommands());
    LabelBar(standard);
    m_aui.AddPane(standard, wxAuiPaneInfo().Name("standard").Caption(Text(IDS_BAR_STANDARD)).ToolbarPane().Top().Row(0).Position(0));

    auto* database = MakeBar(this, ID_DATABASE_BAR, wxAUI_TB_HORIZONTAL);
    AddButtons(database, DatabaseBarCommands());
    LabelBar(database);
    m_aui.AddPane(database, wxAuiPaneInfo().Name("database").Caption(Text(IDS_BAR_DATABASE)).ToolbarPane().Top().Row(0).Position(1));

    if (const auto& make = GetShellHooks().makeFormatBar) {
        m_formatBar = make(this, WxCommandId(ID_FORMAT_BAR));
        m_aui.AddPane(m_formatBar, wxAuiPaneInfo().Name("format").Caption(Text(IDS_BAR_FORMAT)).ToolbarPane().Top().Row(1)
                                       .LeftDockable(false).RightDockable(false));
    }

    auto* align = MakeBar(this, ID_ALIGN_BAR, wxAUI_TB_VERTICAL | wxAUI_TB_TEXT);
    AddButtons(align, AlignBarCommands());
    LabelBar(align);
    m_aui.AddPane(align, wxAuiPaneInfo().Name("align").Caption(Text(IDS_BAR_ALIGN)).ToolbarPane().Left());

    // The pointer over a button of any bar shows its prompt on the message line.
    // The view answers the buttons' updates; without a view they are disabled here,
    // the format bar's with the others (its combos follow the bar's own state).
    for (wxAuiToolBar* bar : {standard, database, align, dynamic_cast<wxAuiToolBar*>(m_formatBar)}) {
        if (!bar)
            continue;
        bar->Bind(wxEVT_MOTION, &CMainFrame::OnBarMotion, this);
        bar->Bind(wxEVT_LEAVE_WINDOW, &CMainFrame::OnBarLeave, this);
        for (std::size_t i = 0; i < bar->GetToolCount(); ++i) {
            wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            if (tool->GetWindow() != nullptr) // a combo box, not a button
                continue;
            const int id = tool->GetId();
            const bool frameCommand = std::ranges::any_of(kFrameCommands, [id](int c) { return WxCommandId(c) == id; });
            if (id != wxID_SEPARATOR && id != wxID_ANY && !frameCommand)
                Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewButton, this, id);
        }
    }
}

void CMainFrame::OnBarMotion(wxMouseEvent& event)
{
    event.Skip();
    auto* bar = dynamic_cast<wxAuiToolBar*>(event.GetEventObject());
    const wxAuiToolBarItem* tool = bar ? bar->FindToolByPosition(event.GetX(), event.GetY()) : nullptr;
    const wxString prompt = tool ? tool->GetLongHelp() : wxString();
    if (prompt == m_shownPrompt)
        return;
    m_shownPrompt = prompt;
    // Showing help keeps the message line's text; hiding it puts that text back.
    DoGiveHelp(prompt, !prompt.empty());
}

void CMainFrame::DoGiveHelp(const wxString& text, bool show)
{
    wxDocMDIParentFrame::DoGiveHelp(text, show);
    const auto* bar = dynamic_cast<CGMStatusBar*>(GetStatusBar());
    const int needed = show && bar && !text.empty() ? bar->GetTextExtent(text).x + bar->MessageTextFrame() : 0;
    if (needed == m_promptWidth)
        return;
    m_promptWidth = needed;
    ApplyStatusLogic();
}

void CMainFrame::OnBarLeave(wxMouseEvent& event)
{
    event.Skip();
    if (m_shownPrompt.empty())
        return;
    m_shownPrompt.clear();
    DoGiveHelp(wxString(), false);
}

void CMainFrame::OnUpdateViewButton(wxUpdateUIEvent& event)
{
    if (ActiveEditorView()) {
        // The document window answers first; a command it left unanswered keeps its
        // menu item enabled, and so its button.
        event.Enable(true);
        return;
    }
    event.Enable(false);
    if (event.IsCheckable())
        event.Check(false);
}

void CMainFrame::OnToggleBar(wxCommandEvent& event)
{
    wxWindow* bar = BarOfCommand(this, event.GetId());
    if (!bar)
        return;
    if (bar == GetStatusBar()) {
        bar->Show(!bar->IsShown());
        SendSizeEvent();
        return;
    }
    wxAuiPaneInfo& pane = m_aui.GetPane(bar);
    pane.Show(!pane.IsShown());
    m_aui.Update();
}

void CMainFrame::OnUpdateToggleBar(wxUpdateUIEvent& event)
{
    wxWindow* bar = BarOfCommand(this, event.GetId());
    if (!bar) {
        event.Skip();
        return;
    }
    event.Check(bar == GetStatusBar() ? bar->IsShown() : m_aui.GetPane(bar).IsShown());
}

void CMainFrame::OnFileNew(wxCommandEvent&)
{
    if (AppOptions().IsPrintOnlyMode())
        return;
    TemplateChooser chooser;
    if (const auto& choose = GetShellHooks().chooseTemplate)
        chooser = [this, &choose](const std::string& names) { return choose(this, names); };
    const NewDocumentAction action = ChooseNewDocument(AppOptions().m_bShowTemplateOnNew, TemplateFolders(), chooser);
    switch (action.kind) {
    case NewDocumentAction::Kind::blank: m_docManager->CreateNewDocument(); break;
    case NewDocumentAction::Kind::openTemplate:
        static_cast<CGMApp*>(wxTheApp)->OpenDocumentFile(action.path);
        break;
    case NewDocumentAction::Kind::nothing: break;
    }
}

void CMainFrame::OnSystemOptions(wxCommandEvent&)
{
    const auto& edit = GetShellHooks().editSystemOptions;
    SystemOptions chosen = CurrentSystemOptions();
    if (!edit || !edit(this, chosen))
        return;
    const SystemOptionsOutcome outcome =
        ApplySystemOptions(chosen, CSettingsStore::Global(), [this](int row) { return SwitchUiLanguage(row); });
    if (outcome.unitChanged)
        for (wxDocument* doc : m_docManager->GetDocumentsVector())
            doc->UpdateAllViews();
    if (outcome.printOnlyChanged)
        UpdateTitle();
}

void CMainFrame::OnFileOpen(wxCommandEvent&)
{
    // The document type's filter (selected), then templates, then all files.
    FileDialogFilters filters;
    AppendFilterSuffix(filters, LoadResourceString(IDS_DOCUMENT_STRING), true);
    filters.filters.push_back({FormatMessageText(LoadResourceString(IDS_TEMPLATE_FILES), {std::string("ldt")}), "*.ldt"});
    filters.filters.push_back({LoadResourceString(IDS_ALL_FILES), "*"});
    wxString wildcard;
    for (const FileFilter& filter : filters.filters)
        wildcard += (wildcard.empty() ? "" : "|") + wxString::FromUTF8(filter.text) + "|" + wxString::FromUTF8(filter.pattern);
    wxFileDialog dialog(this, Text(IDS_OPEN_TITLE), "", "", wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    dialog.SetFilterIndex(std::max(filters.selectedFilter - 1, 0));
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    for (const wxString& path : paths)
        static_cast<CGMApp*>(wxTheApp)->OpenDocumentFile(FileSystemName(path));
}

void CMainFrame::OnFileCloseAll(wxCommandEvent&)
{
    // Every document closes at once, without asking about unsaved changes.
    for (wxDocument* doc : m_docManager->GetDocumentsVector()) {
        doc->Modify(false);
        m_docManager->CloseDocument(doc, true);
    }
}

void CMainFrame::OnDocumentCommand(wxCommandEvent& event)
{
    wxDocument* doc = m_docManager->GetCurrentDocument();
    if (!doc)
        return;
    if (event.GetId() == WxCommandId(ID_FILE_CLOSE))
        m_docManager->CloseDocument(doc);
    else if (event.GetId() == WxCommandId(ID_FILE_SAVE))
        doc->Save();
    else
        doc->SaveAs();
}

void CMainFrame::OnExit(wxCommandEvent&) { Close(); }

void CMainFrame::OnClose(wxCloseEvent& event)
{
    if (!m_docManager->Clear(!event.CanVeto())) {
        event.Veto();
        return;
    }
    // The bars' layout is kept (it is not read back at start).
    CSettingsStore::Global().WriteString(kBarStateSection, kBarStateValue, m_aui.SavePerspective().utf8_string());
    event.Skip();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event)
{
    for (int i = 0; i < event.GetNumberOfFiles(); ++i)
        static_cast<CGMApp*>(wxTheApp)->OpenDocumentFile(FileSystemName(event.GetFiles()[i]));
}

MessageAnswer CMainFrame::ShowMessage(int messageId, const std::vector<MessageArg>& args, MessageButtons buttons,
                                      MessageIcon icon)
{
    return ShowMessageBox(this, messageId, args, buttons, icon);
}

std::optional<std::string> CMainFrame::AskText(const std::string& prompt, const std::string& title,
                                               const std::string& defaultText)
{
    // A question is answered with the ordinary pointer, also during long work.
    const wxBusyCursorSuspender pointer;
    // A script's prompt and title are shown without their control characters.
    wxTextEntryDialog dialog(this, wxString::FromUTF8(ReplaceControlCharacters(prompt)),
                             wxString::FromUTF8(ReplaceControlCharacters(title)), wxString::FromUTF8(defaultText));
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return std::string(dialog.GetValue().utf8_str());
}

void CMainFrame::ShowWaitCursor(bool on)
{
    if (on)
        wxBeginBusyCursor();
    else if (wxIsBusy())
        wxEndBusyCursor();
}

void CMainFrame::SetFormatBarDocument(CGMDoc* document)
{
    if (m_formatBar && GetShellHooks().bindFormatBar)
        GetShellHooks().bindFormatBar(m_formatBar, document);
}

std::optional<std::string> CMainFrame::EditRemark(const std::string& remark)
{
    if (const auto& edit = GetShellHooks().editRemark)
        return edit(this, remark);
    return std::nullopt;
}

StockChoice CMainFrame::ChooseLabelStock(CGMDoc& doc, CLabelFormat& stock)
{
    if (const auto& choose = GetShellHooks().chooseLabelStock)
        return choose(this, doc, stock);
    return StockChoice::ok;
}

bool CMainFrame::EditLabelSetup(CGMDoc& doc, CLabelFormat& format)
{
    if (const auto& edit = GetShellHooks().editLabelSetup)
        return edit(this, doc, format);
    return false;
}

std::optional<SaveFileAnswer> CMainFrame::AskSaveFileName(const SaveFileRequest& request)
{
    wxString wildcard;
    for (const SaveFileFilter& filter : request.filters) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString::FromUTF8(filter.text) + "|" + wxString::FromUTF8(filter.pattern);
    }
    wxFileDialog dialog(this, Text(request.titleId), "", wxString::FromUTF8(request.proposal), wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    // As typed: the document adds the default extension, and asks before replacing
    // a file of that name, which the dialog did not ask about.
    return SaveFileAnswer{dialog.GetPath().utf8_string(), dialog.GetFilterIndex()};
}

CEditorView* CMainFrame::ActiveEditorView() const
{
    return m_docManager ? dynamic_cast<CEditorView*>(m_docManager->GetCurrentView()) : nullptr;
}

void CMainFrame::RefreshStatusBar()
{
    STATUSBARNOTIFY record;
    if (RouteStatusBarNotify(ActiveEditorView(), SBN_QUERY, &record))
        m_statusLogic.Refresh(record);
    else
        m_statusLogic.Refresh(std::nullopt);
    ApplyStatusLogic();
}

void CMainFrame::SetViewPaneText(int pane, std::string text)
{
    m_statusLogic.SetPaneText(pane, std::move(text));
    ApplyStatusLogic();
}

void CMainFrame::ShowPointerPane(CPoint point)
{
    m_statusLogic.ShowPointer(point);
    ApplyStatusLogic();
}

void CMainFrame::ShowSelectionPane(const std::optional<CRect>& bounds)
{
    if (m_statusLogic.ShowSelection(bounds))
        ApplyStatusLogic();
}

void CMainFrame::ApplyStatusLogic()
{
    auto* bar = dynamic_cast<CGMStatusBar*>(GetStatusBar());
    if (!bar)
        return;
    // The room the message line's text needs (the idle text, a prompt).
    const wxString message = bar->GetStatusText(kStatusPanes - 1);
    const int messageWidth =
        std::max(m_promptWidth, message.empty() ? 0 : bar->GetTextExtent(message).x + bar->MessageTextFrame());
    const StatusBarLayout layout =
        m_statusLogic.Layout({bar->PanesRoom(), bar->PaneTextFrame(), messageWidth}, [bar](std::string_view text) {
            return bar->GetTextExtent(wxString::FromUTF8(text.data(), text.size())).x;
        });
    for (int pane = 1; pane <= kStatusViewPanes; ++pane) {
        const wxString text = wxString::FromUTF8(layout.texts[static_cast<std::size_t>(pane - 1)]);
        if (bar->GetStatusText(pane) != text)
            bar->SetStatusText(text, pane);
    }
    bool changed = false;
    for (int pane = 1; pane <= kStatusViewPanes; ++pane)
        changed = changed || bar->GetStatusWidth(pane) != layout.widths[static_cast<std::size_t>(pane)];
    if (changed)
        bar->SetStatusWidths(kStatusPanes, layout.widths.data());
    const wxString zoom = wxString::FromUTF8(m_statusLogic.ZoomText());
    if (m_zoomField->GetValue() != zoom)
        m_zoomField->ChangeValue(zoom);
    m_zoomField->Enable(m_statusLogic.ZoomEnabled());
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // The Window menus follow the open documents, their names (a new one named, one
    // saved under another name, the change mark) and the active one.
    std::vector<const void*> windows;
    std::vector<wxString> names;
    for (wxDocument* doc : m_docManager->GetDocumentsVector()) {
        windows.push_back(doc);
        names.push_back(WindowNameOf(*doc));
    }
    windows.push_back(m_docManager->GetCurrentDocument());
    const bool windowsChanged = windows != m_listedWindows;
    if (windowsChanged || names != m_listedNames) {
        m_listedWindows = windows;
        m_listedNames = names;
        RefreshWindowMenu();
    }
    if (windowsChanged)
        ShowDocumentsPlace(!m_docManager->GetDocumentsVector().empty());
    // A new document window's File menu lists the recent files too.
    if (const CRecentFileList* recent = RecentFilesOf(m_docManager);
        recent && (windowsChanged || recent->Entries() != m_listedRecentFiles))
        RefreshRecentFileMenus();
    UpdateUndoRedoTips();
    // Typing into the zoom field is not overwritten.
    const wxWindow* focus = FindFocus();
    if (GetStatusBar() && focus && (focus == GetStatusBar() || GetStatusBar()->IsDescendant(const_cast<wxWindow*>(focus))))
        return;
    RefreshStatusBar();
}

void CMainFrame::ShowDocumentsPlace(bool any)
{
    // The documents' place shows only while it holds a document: an emptied one
    // would draw the white page area of its last tab, not the workspace.
    wxAuiPaneInfo& documents = m_aui.GetPane(GetClientWindow());
    if (documents.IsOk() && documents.IsShown() != any) {
        // The layout's size events make the bars paint at once; the documents'
        // notebook just shown has no size from GTK yet and would be drawn at a
        // negative one. Frozen, the window paints after GTK has laid it out.
        wxWindowUpdateLocker frozen(this);
        documents.Show(any);
        m_aui.Update();
    }
}

void CMainFrame::UpdateUndoRedoTips()
{
    auto* bar = dynamic_cast<wxAuiToolBar*>(FindWindow(WxCommandId(ID_STANDARD_BAR)));
    if (!bar)
        return;
    CEditorView* view = ActiveEditorView();
    const CCommandProcessor* history = view && view->GetDocument() ? &CommandProcessorOf(*view->GetDocument()) : nullptr;
    for (const bool redo : {false, true}) {
        const int id = redo ? ID_EDIT_REDO : ID_EDIT_UNDO;
        // The history's tip for the next step (cut by the history), or the plain text.
        const wxString tip = history ? wxString::FromUTF8(history->GetUndoRedoTip(redo)) : ToolTipText(id);
        if (bar->GetToolShortHelp(WxCommandId(id)) != tip)
            bar->SetToolShortHelp(WxCommandId(id), tip);
    }
}

void CMainFrame::OnZoomEnter(wxCommandEvent&)
{
    CEditorView* view = ActiveEditorView();
    RouteStatusBarNotify(view, NM_RETURN, nullptr, [](CEditorView*) {});
    STATUSBARNOTIFY record;
    record.zoom = CStatusBarLogic::TypedZoom(m_zoomField->GetValue().utf8_string());
    RouteStatusBarNotify(view, SBN_ZOOM, &record);
    if (wxView* active = m_docManager->GetCurrentView(); active && active->GetFrame())
        active->GetFrame()->SetFocus();
    RefreshStatusBar();
}

void CMainFrame::OnZoomKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    // The view's zoom comes back, then the focus.
    RefreshStatusBar();
    if (wxView* active = m_docManager->GetCurrentView(); active && active->GetFrame())
        active->GetFrame()->SetFocus();
}

bool CMainFrame::SwitchUiLanguage(int row)
{
    if (!SwitchLanguage(row, LanguagePackFolders(), CSettingsStore::Global()))
        return false;
    for (wxDocTemplate* docTemplate : m_docManager->GetTemplatesVector())
        if (auto* ours = dynamic_cast<CGMDocTemplate*>(docTemplate))
            ours->ReloadDocStrings();
    // The bars keep their items (the same ids in every language) and take the new
    // texts; replacing a bar under a shown document window is not safe in GTK.
    // The menus are relabelled as the data builds them, without the recent files.
    for (wxMenuBar* bar : MenuBars())
        ShowRecentFiles(bar, {});
    RelabelMenuBar(GetMenuBar(), TrimMenuBar(FrameMenuBar()));
    for (wxDocument* doc : m_docManager->GetDocumentsVector())
        for (wxView* view : doc->GetViewsVector())
            if (auto* child = dynamic_cast<wxFrame*>(view->GetFrame()); child && child != this)
                RelabelMenuBar(child->GetMenuBar(), TrimMenuBar(DocumentMenuBar()));
    RefreshWindowMenu();
    RefreshRecentFileMenus();
    // The bars' buttons keep their pictures; their texts follow the language.
    for (const int id : {ID_STANDARD_BAR, ID_DATABASE_BAR, ID_ALIGN_BAR})
        if (auto* bar = dynamic_cast<wxAuiToolBar*>(FindWindow(WxCommandId(id)))) {
            LabelBar(bar);
            m_aui.GetPane(bar).BestSize(bar->GetBestSize());
        }
    if (m_formatBar && GetShellHooks().setFormatBarLanguage) {
        GetShellHooks().setFormatBarLanguage(m_formatBar, row);
        m_aui.GetPane(m_formatBar).BestSize(m_formatBar->GetBestSize());
    }
    m_aui.Update();
    // Messages and texts follow the language; numbers keep the point.
    ApplyWindowLanguage(row);
    // Every pane in the new language at once, the pointer's and the selection's too.
    SetStatusText(Text(IDS_READY), kStatusPanes - 1);
    RefreshStatusBar();
    GetStatusBar()->Refresh();
    UpdateTitle();
    return true;
}

void CMainFrame::RefreshWindowMenu()
{
    const int windowMenu = WindowMenuIndex(TrimMenuBar(DocumentMenuBar()));
    const wxDocVector docs = m_docManager->GetDocumentsVector();
    for (wxDocument* doc : docs) {
        for (wxView* view : doc->GetViewsVector()) {
            auto* child = dynamic_cast<wxFrame*>(view->GetFrame());
            wxMenuBar* bar = child && child != this ? child->GetMenuBar() : nullptr;
            if (!bar || windowMenu < 0 || windowMenu >= static_cast<int>(bar->GetMenuCount()))
                continue;
            wxMenu* menu = bar->GetMenu(static_cast<std::size_t>(windowMenu));
            while (menu->GetMenuItemCount() > 0)
                menu->Destroy(menu->FindItemByPosition(0));
            for (std::size_t i = 0; i < docs.size() && i < 0x100; ++i) {
                wxMenuItem* item = menu->AppendCheckItem(WxCommandId(ID_WINDOW_FIRST_CHILD) + static_cast<int>(i),
                                                         wxString::FromUTF8(WindowMenuEntry(i, WindowNameOf(*docs[i]).utf8_string())));
                item->Check(docs[i] == doc);
            }
        }
    }
}

std::vector<wxMenuBar*> CMainFrame::MenuBars() const
{
    std::vector<wxMenuBar*> bars;
    if (GetMenuBar())
        bars.push_back(GetMenuBar());
    for (wxDocument* doc : m_docManager->GetDocumentsVector())
        for (wxView* view : doc->GetViewsVector())
            if (auto* child = dynamic_cast<wxFrame*>(view->GetFrame()); child && child != this && child->GetMenuBar())
                if (std::ranges::find(bars, child->GetMenuBar()) == bars.end())
                    bars.push_back(child->GetMenuBar());
    return bars;
}

void CMainFrame::RefreshRecentFileMenus()
{
    const CRecentFileList* recent = RecentFilesOf(m_docManager);
    if (!recent)
        return;
    std::vector<wxString> texts;
    for (std::size_t i = 0; i < recent->Entries().size(); ++i)
        texts.push_back(wxString::FromUTF8(recent->MenuText(i)));
    for (wxMenuBar* bar : MenuBars())
        ShowRecentFiles(bar, texts);
    m_listedRecentFiles = recent->Entries();
}

void CMainFrame::OnRecentFile(wxCommandEvent& event)
{
    CRecentFileList* recent = RecentFilesOf(m_docManager);
    if (!recent)
        return;
    const auto index = static_cast<std::size_t>(event.GetId() - WxCommandId(ID_FILE_MRU_FILE1));
    const auto choice =
        recent->Choose(index, [](const std::string& path) {
            // Judged by its bytes: the open refuses a name that is not UTF-8 by name.
            std::error_code ec;
            return std::filesystem::is_regular_file(path, ec);
        });
    if (!choice)
        return;
    if (choice->gone) {
        RefreshRecentFileMenus();
        // The framework's message, from its catalogue in the program's language; the
        // name shows its control characters replaced, as every message's names do.
        const wxString text = wxString::Format(wxGetTranslation(kRecentFileGone),
                                               wxString::FromUTF8(ReplaceControlCharacters(choice->path, TextLayout::escape)));
        wxMessageBox(text, wxString::FromUTF8(std::string(kProgramName)), wxOK | wxICON_ERROR, this);
        return;
    }
    static_cast<CGMApp*>(wxTheApp)->OpenDocumentFile(choice->path);
}

void CMainFrame::OnWindowMenu(wxCommandEvent& event)
{
    const std::size_t index = static_cast<std::size_t>(event.GetId() - WxCommandId(ID_WINDOW_FIRST_CHILD));
    const wxDocVector docs = m_docManager->GetDocumentsVector();
    if (index >= docs.size())
        return;
    if (wxView* view = docs[index]->GetFirstView(); view && view->GetFrame())
        if (auto* child = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
            child->Activate();
}

void CMainFrame::WinHelp(int data, int command)
{
    wxBusyCursor wait;
    const int passed = FilterHelpData(data);
    if (!m_help)
        m_help = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, this);
    const std::string bookPath = GetDataFolder() + "/" + kHelpBook;
    const wxString book = wxString::FromUTF8(bookPath);
    const bool installed = wxFileName::FileExists(book);
    bool shown = installed && m_help->AddBook(wxFileName(book));
    if (shown)
        shown = passed != 0 ? m_help->DisplaySection(passed) : m_help->DisplayContents();
    static_cast<void>(command);
    // Said as every dialog's Help button says it, with why help cannot start.
    if (!shown)
        ShowMessage(MSG_PLAIN_TEXT, {installed ? HelpBookNotShownText(bookPath) : NoHelpBookText()},
                    MessageButtons::ok, MessageIcon::warning);
}

void CMainFrame::OnHelpTopics(wxCommandEvent&) { WinHelp(0, 0); }

void CMainFrame::OnAbout(wxCommandEvent&)
{
    CAboutDlg dialog(this);
    dialog.ShowModal();
}

void CMainFrame::OnHelpWeb(wxCommandEvent&)
{
    // The opener may wait for the browser it starts to close: the window goes on
    // meanwhile, and its failure is told once it ends.
    OpenWithDesktop(HelpWebPageAddress(), [owner = wxWeakRef<wxWindow>(this)](const OpenerResult& result) {
        const std::optional<std::string> trouble = HyperlinkTrouble(result);
        if (!trouble)
            return;
        wxWindow* parent = owner ? owner.get() : wxTheApp->GetTopWindow();
        wxMessageBox(wxString::FromUTF8(*trouble), wxString::FromUTF8(std::string(kProgramName)),
                     wxOK | wxICON_EXCLAMATION, parent);
    });
}

} // namespace glyph
