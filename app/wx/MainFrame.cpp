#include "app/wx/MainFrame.h"

#include "app/wx/CommandIds.h"
#include "app/wx/ShellHooks.h"
#include "services/AppOptions.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

namespace glyph {

namespace {

constexpr int IDS_PRINT_ONLY = 10026;
constexpr int IDS_READY = 57345;
constexpr int IDS_OPEN_TITLE = 61440;
constexpr int IDS_TEMPLATE_FILES = 10014;
constexpr int IDS_ALL_FILES = 61442;
constexpr int IDS_BAR_STANDARD = 19000;
constexpr int IDS_BAR_ALIGN = 19001;
constexpr int IDS_BAR_FORMAT = 19002;
constexpr int IDS_BAR_DATABASE = 19005;

constexpr int ID_ZOOM_FIELD = 32890;

// The bars' window ids, and the commands that show and hide them.
constexpr int ID_STANDARD_BAR = 59392;
constexpr int ID_STATUS_BAR = 59393;
constexpr int ID_FORMAT_BAR = 32815;
constexpr int ID_ALIGN_BAR = 133;
constexpr int ID_DATABASE_BAR = 135;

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
constexpr int kStatusWidths[] = {44, 100, 100, 100, 100, 100, -1};
constexpr int kStatusPanes = static_cast<int>(std::size(kStatusWidths));

wxString Text(int id) { return wxString::FromUTF8(LoadResourceString(id)); }

struct ToolButton {
    int id;
    const char* art; // wxArtProvider id; nullptr for a separator
};

// The standard bar.
constexpr ToolButton kStandardTools[] = {
    {ID_FILE_NEW, wxART_NEW},   {ID_FILE_OPEN, wxART_FILE_OPEN}, {ID_FILE_SAVE, wxART_FILE_SAVE},
    {0, nullptr},               {57635, wxART_CUT},              {57634, wxART_COPY},
    {57637, wxART_PASTE},       {0, nullptr},                    {ID_EDIT_UNDO, wxART_UNDO},
    {ID_EDIT_REDO, wxART_REDO}, {0, nullptr},                    {ID_FILE_PRINT, wxART_PRINT},
    {0, nullptr},               {ID_APP_ABOUT, wxART_HELP},
};

// The database bar: set-up, the record buttons, find and refresh.
constexpr ToolButton kDatabaseTools[] = {
    {32861, wxART_EXECUTABLE_FILE}, {0, nullptr},          {32901, wxART_GOTO_FIRST},
    {32902, wxART_GO_BACK},         {32903, wxART_GO_FORWARD}, {32904, wxART_GOTO_LAST},
    {0, nullptr},                   {32900, wxART_FIND},   {32906, wxART_REFRESH},
};

// The alignment bar's commands (shown with their texts).
constexpr int kAlignTools[] = {32836, 32837, 32838, 32839, 32845, 32846, 0,     32852, 32853,
                               0,     32842, 32843, 32844, 0,     32840, 32841};

// The command text without its accelerator and mnemonic, for tool tips.
wxString ToolTipText(int id)
{
    return wxStripMenuCodes(Text(id), wxStrip_All);
}

wxAuiToolBar* MakeBar(wxWindow* parent, int id, long orientation)
{
    return new wxAuiToolBar(parent, WxCommandId(id), wxDefaultPosition, wxDefaultSize,
                            wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER | orientation);
}

void AddArtTools(wxAuiToolBar* bar, std::span<const ToolButton> tools)
{
    for (const ToolButton& tool : tools) {
        if (!tool.art) {
            bar->AddSeparator();
            continue;
        }
        const wxBitmapBundle art = wxArtProvider::GetBitmapBundle(tool.art, wxART_TOOLBAR, wxSize(16, 16));
        bar->AddTool(WxCommandId(tool.id), ToolTipText(tool.id), art, ToolTipText(tool.id));
    }
    bar->Realize();
}

} // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Glyphmill", wxDefaultPosition, wxSize(1024, 720),
                          wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU)
{
    m_aui.SetManagedWindow(this);
    SetMenuBar(BuildMenuBar(TrimMenuBar(FrameMenuBar())));
    CreateStatusPanes();
    CreateToolBars();
    m_aui.AddPane(GetClientWindow(), wxAuiPaneInfo().CenterPane().Name("documents"));
    m_aui.Update();
    UpdateTitle();

    Bind(wxEVT_MENU, &CMainFrame::OnFileNew, this, WxCommandId(ID_FILE_NEW));
    Bind(wxEVT_MENU, &CMainFrame::OnFileOpen, this, WxCommandId(ID_FILE_OPEN));
    Bind(wxEVT_MENU, &CMainFrame::OnFileCloseAll, this, WxCommandId(ID_FILE_CLOSE_ALL));
    Bind(wxEVT_MENU, &CMainFrame::OnDocumentCommand, this, WxCommandId(ID_FILE_CLOSE));
    Bind(wxEVT_MENU, &CMainFrame::OnDocumentCommand, this, WxCommandId(ID_FILE_SAVE));
    Bind(wxEVT_MENU, &CMainFrame::OnDocumentCommand, this, WxCommandId(ID_FILE_SAVE_AS));
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(!AppOptions().m_bPrintOnly); },
         WxCommandId(ID_FILE_NEW));
    Bind(wxEVT_MENU, &CMainFrame::OnExit, this, WxCommandId(ID_APP_EXIT));
    for (const BarCommand& bar : kBarCommands) {
        Bind(wxEVT_MENU, &CMainFrame::OnToggleBar, this, WxCommandId(bar.command));
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToggleBar, this, WxCommandId(bar.command));
    }
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);

    SetUserInteraction(this);
    SetDocumentShell(this);
    SetDocumentFileShell(this);
}

CMainFrame::~CMainFrame()
{
    SetUserInteraction(nullptr);
    SetDocumentShell(nullptr);
    SetDocumentFileShell(nullptr);
    m_aui.UnInit();
}

void CMainFrame::UpdateTitle()
{
    std::string title = std::string(kProgramName) + " 2.27";
    if (AppOptions().m_bPrintOnly) {
        std::string tag = LoadResourceString(IDS_PRINT_ONLY);
        title += " [" + (tag.empty() ? std::string("Print Only") : tag) + "]";
    }
    SetTitle(wxString::FromUTF8(title));
}

wxMenuBar* CMainFrame::BuildMenuBar(const MenuBar& bar)
{
    const std::function<wxMenu*(const std::vector<MenuEntry>&)> build = [&](const std::vector<MenuEntry>& items) {
        auto* menu = new wxMenu; // owned by its menu bar or parent menu
        for (const MenuEntry& item : items) {
            if (item.IsSeparator())
                menu->AppendSeparator();
            else if (item.IsPopup())
                menu->AppendSubMenu(build(item.items), Text(item.textId));
            else
                menu->Append(WxCommandId(item.id), Text(item.id));
        }
        return menu;
    };
    auto* menuBar = new wxMenuBar; // owned by the frame it is set on
    for (const MenuEntry& popup : bar)
        menuBar->Append(build(popup.items), Text(popup.textId));
    return menuBar;
}

wxMenuBar* CMainFrame::BuildDocumentMenuBar() const { return BuildMenuBar(TrimMenuBar(DocumentMenuBar())); }

void CMainFrame::CreateStatusPanes()
{
    wxStatusBar* bar = CreateStatusBar(kStatusPanes, wxSTB_DEFAULT_STYLE, WxCommandId(ID_STATUS_BAR));
    bar->SetStatusWidths(kStatusPanes, kStatusWidths);
    wxRect zoomPane;
    bar->GetFieldRect(0, zoomPane);
    m_zoomField = new wxTextCtrl(bar, WxCommandId(ID_ZOOM_FIELD), "", zoomPane.GetPosition(), zoomPane.GetSize(),
                                 wxTE_CENTRE | wxTE_PROCESS_ENTER | wxBORDER_NONE);
    m_zoomField->Disable();
    bar->Bind(wxEVT_SIZE, [this, bar](wxSizeEvent& event) {
        wxRect pane;
        bar->GetFieldRect(0, pane);
        m_zoomField->SetSize(pane);
        event.Skip();
    });
    SetStatusText(Text(IDS_READY), kStatusPanes - 1);
    SetStatusBarPane(kStatusPanes - 1);
}

void CMainFrame::CreateToolBars()
{
    auto* standard = MakeBar(this, ID_STANDARD_BAR, wxAUI_TB_HORIZONTAL);
    AddArtTools(standard, kStandardTools);
    m_aui.AddPane(standard, wxAuiPaneInfo().Name("standard").Caption(Text(IDS_BAR_STANDARD)).ToolbarPane().Top().Row(0).Position(0));

    auto* database = MakeBar(this, ID_DATABASE_BAR, wxAUI_TB_HORIZONTAL);
    AddArtTools(database, kDatabaseTools);
    m_aui.AddPane(database, wxAuiPaneInfo().Name("database").Caption(Text(IDS_BAR_DATABASE)).ToolbarPane().Top().Row(0).Position(1));

    if (const auto& make = GetShellHooks().makeFormatBar) {
        m_formatBar = make(this, WxCommandId(ID_FORMAT_BAR));
        m_aui.AddPane(m_formatBar, wxAuiPaneInfo().Name("format").Caption(Text(IDS_BAR_FORMAT)).ToolbarPane().Top().Row(1)
                                       .LeftDockable(false).RightDockable(false));
    }

    auto* align = MakeBar(this, ID_ALIGN_BAR, wxAUI_TB_VERTICAL | wxAUI_TB_TEXT);
    for (const int id : kAlignTools) {
        if (id == 0)
            align->AddSeparator();
        else
            align->AddTool(WxCommandId(id), ToolTipText(id), wxBitmapBundle(), ToolTipText(id));
    }
    align->Realize();
    m_aui.AddPane(align, wxAuiPaneInfo().Name("align").Caption(Text(IDS_BAR_ALIGN)).ToolbarPane().Left());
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
    if (AppOptions().m_bPrintOnly)
        return;
    m_docManager->CreateNewDocument();
}

void CMainFrame::OnFileOpen(wxCommandEvent&)
{
    // The document filter (field 3 of the document string), templates, all files.
    const std::vector<std::string> docStrings = SplitString(LoadResourceString(IDS_DOCUMENT_FILTER), '\n');
    const std::string docFilter = docStrings.size() > 3 ? docStrings[3] : "*.gmd";
    const wxString wildcard = wxString::FromUTF8(docFilter) + "|*.gmd|" +
                              wxString::FromUTF8(FormatMessageText(LoadResourceString(IDS_TEMPLATE_FILES), {"ldt"})) +
                              "|*.ldt|" + Text(IDS_ALL_FILES) + "|*";
    wxFileDialog dialog(this, Text(IDS_OPEN_TITLE), "", "", wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    for (const wxString& path : paths)
        m_docManager->CreateDocument(path, wxDOC_SILENT);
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
    event.Skip();
}

MessageAnswer CMainFrame::ShowMessage(int messageId, const std::vector<MessageArg>& args, MessageButtons buttons,
                                      MessageIcon icon)
{
    long style = 0;
    switch (buttons) {
    case MessageButtons::ok: style = wxOK; break;
    case MessageButtons::okCancel: style = wxOK | wxCANCEL; break;
    case MessageButtons::yesNo: style = wxYES_NO; break;
    case MessageButtons::yesNoCancel: style = wxYES_NO | wxCANCEL; break;
    case MessageButtons::retryCancel: style = wxOK | wxCANCEL; break;
    }
    switch (icon) {
    case MessageIcon::none: break;
    case MessageIcon::information: style |= wxICON_INFORMATION; break;
    case MessageIcon::warning: style |= wxICON_WARNING; break;
    case MessageIcon::error: style |= wxICON_ERROR; break;
    case MessageIcon::question: style |= wxICON_QUESTION; break;
    }
    wxMessageDialog dialog(this, wxString::FromUTF8(LoadMessageText(messageId, args)),
                           wxString::FromUTF8(std::string(kProgramName)), style);
    if (buttons == MessageButtons::retryCancel)
        dialog.SetOKCancelLabels(wxID_RETRY, wxID_CANCEL);
    switch (dialog.ShowModal()) {
    case wxID_OK: return buttons == MessageButtons::retryCancel ? MessageAnswer::retry : MessageAnswer::ok;
    case wxID_YES: return MessageAnswer::yes;
    case wxID_NO: return MessageAnswer::no;
    default: return MessageAnswer::cancel;
    }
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
    std::string path = dialog.GetPath().utf8_string();
    if (!request.defaultExtension.empty() && wxFileName(dialog.GetPath()).GetExt().empty())
        path += "." + request.defaultExtension;
    return SaveFileAnswer{path, dialog.GetFilterIndex()};
}

} // namespace glyph
