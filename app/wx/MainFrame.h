// The main window: the document windows inside it, the menus, the tool bars and the
// status bar. It is also how the model reaches the user: messages, questions and the
// windows the document asks for.
#pragma once

#include "app/StatusBarLogic.h"
#include "document/DocumentFile.h"
#include "document/DocumentView.h"
#include "document/UserInteraction.h"
#include "editor/MenuData.h"

#include <wx/aui/aui.h>
#include <wx/docmdi.h>

#include <memory>

class wxHtmlHelpController;
class wxTextCtrl;

namespace glyph {

class CEditorView;
class CSettingsTroubleNotice;

// The bars' window ids.
inline constexpr int ID_STANDARD_BAR = 59392;
inline constexpr int ID_STATUS_BAR = 59393;
inline constexpr int ID_FORMAT_BAR = 32815;
inline constexpr int ID_ALIGN_BAR = 133;
inline constexpr int ID_DATABASE_BAR = 135;

class CMainFrame : public wxDocMDIParentFrame,
                   public IUserInteraction,
                   public IDocumentShell,
                   public IDocumentFileShell {
public:
    explicit CMainFrame(wxDocManager* manager);
    ~CMainFrame() override;

    // The title: "Glyphmill 2.27", with the print-only tag in print-only mode.
    void UpdateTitle();
    // A menu item's or bar button's prompt on the message line, which widens to show
    // it whole while it shows.
    void DoGiveHelp(const wxString& text, bool show) override;
    // Switches the user interface to a language row: menus, document strings, every
    // pane of the status bar, the label-stock groups and the title follow; bars stay.
    // False (and nothing changes) for the row in use or a pack that cannot be loaded.
    bool SwitchUiLanguage(int row);
    // Calls the help system with filtered help data; message 61703 when it cannot start.
    void WinHelp(int data, int command);
    // Shows the view's answer in the status bar (empty panes without a view).
    void RefreshStatusBar();
    // Panes 4 (pointer) and 5 (selection), written by the active view's mouse handling.
    void SetViewPaneText(int pane, std::string text);
    // Pane 4 shows the pointer at that place of the label, pane 5 the selection's
    // bounds (none: no selection), each in the language and unit in force.
    void ShowPointerPane(CPoint point);
    void ShowSelectionPane(const std::optional<CRect>& bounds);
    // The Window menu of the document bar lists the open documents.
    void RefreshWindowMenu();
    // Shows the documents' place while it holds a document, hides it when it holds none.
    void ShowDocumentsPlace(bool any);
    // The active document's editing view; none when no document is open.
    CEditorView* ActiveEditorView() const;
    const CStatusBarLogic& StatusLogic() const { return m_statusLogic; }
    // Builds a menu, or a window menu bar, from the data (texts of the pack in use);
    // the items of marked commands are check items.
    static wxMenu* BuildMenu(const std::vector<MenuEntry>& items);
    static wxMenuBar* BuildMenuBar(const MenuBar& bar);
    // The document menu bar as the child frames show it (trimmed).
    wxMenuBar* BuildDocumentMenuBar() const;
    // Gives a built bar the texts of the pack in use.
    static void RelabelMenuBar(wxMenuBar* menuBar, const MenuBar& bar);

    wxStatusBar* GetGMStatusBar() const { return GetStatusBar(); }
    wxTextCtrl* GetZoomField() const { return m_zoomField; }

    // IUserInteraction
    MessageAnswer ShowMessage(int messageId, const std::vector<MessageArg>& args, MessageButtons buttons,
                              MessageIcon icon) override;
    std::optional<std::string> AskText(const std::string& prompt, const std::string& title,
                                       const std::string& defaultText) override;
    void ShowWaitCursor(bool on) override;
    // IDocumentShell
    void SetFormatBarDocument(CGMDoc* document) override;
    std::optional<std::string> EditRemark(const std::string& remark) override;
    // IDocumentFileShell
    StockChoice ChooseLabelStock(CGMDoc& doc, CLabelFormat& stock) override;
    bool EditLabelSetup(CGMDoc& doc, CLabelFormat& format) override;
    std::optional<SaveFileAnswer> AskSaveFileName(const SaveFileRequest& request) override;

private:
    void CreateStatusPanes();
    void CreateToolBars();
    void OnFileNew(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnSystemOptions(wxCommandEvent& event);
    void OnFileCloseAll(wxCommandEvent& event);
    void OnDocumentCommand(wxCommandEvent& event);
    void OnToggleBar(wxCommandEvent& event);
    void OnUpdateToggleBar(wxUpdateUIEvent& event);
    // A bar button of the document window's commands that no view answered: disabled
    // without a document window, else enabled as its menu item stays.
    void OnUpdateViewButton(wxUpdateUIEvent& event);
    // The prompt of the bar button under the pointer, on the message line.
    void OnBarMotion(wxMouseEvent& event);
    void OnBarLeave(wxMouseEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    void OnZoomEnter(wxCommandEvent& event);
    void OnZoomKey(wxKeyEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnHelpWeb(wxCommandEvent& event);
    void OnHelpTopics(wxCommandEvent& event);
    void OnWindowMenu(wxCommandEvent& event);
    // Choosing an entry of the recent-file list opens its file; a file that is gone
    // leaves the list with the framework's message.
    void OnRecentFile(wxCommandEvent& event);
    // The File menus of the frame and of every document window list the recent files.
    void RefreshRecentFileMenus();
    // The menu bars of the frame and of the document windows.
    std::vector<wxMenuBar*> MenuBars() const;
    void ApplyStatusLogic();
    // The undo and redo buttons' tips name the steps they would take.
    void UpdateUndoRedoTips();

    wxAuiManager m_aui;
    wxTextCtrl* m_zoomField = nullptr;
    wxWindow* m_formatBar = nullptr;
    CStatusBarLogic m_statusLogic;
    std::unique_ptr<wxHtmlHelpController> m_help;
    // Tells trouble with the settings file in a message box while the window lives.
    std::unique_ptr<CSettingsTroubleNotice> m_settingsNotice;
    wxString m_shownPrompt; // the bar button prompt on the message line, if any
    int m_promptWidth = 0;  // the pixels the prompt on the message line needs; 0 with none
    std::vector<const void*> m_listedWindows; // the documents the Window menus list, then the active one
    std::vector<wxString> m_listedNames;      // their names as the Window menus show them
    std::vector<std::string> m_listedRecentFiles; // the recent files the File menus list
};

} // namespace glyph
