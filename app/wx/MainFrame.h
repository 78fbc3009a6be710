// The main window: the document windows inside it, the menus, the tool bars and the
// status bar. It is also how the model reaches the user: messages, questions and the
// windows the document asks for.
#pragma once

#include "app/MenuData.h"
#include "document/DocumentFile.h"
#include "document/DocumentView.h"
#include "document/UserInteraction.h"

#include <wx/aui/aui.h>
#include <wx/docmdi.h>

class wxTextCtrl;

namespace glyph {

class CMainFrame : public wxDocMDIParentFrame,
                   public IUserInteraction,
                   public IDocumentShell,
                   public IDocumentFileShell {
public:
    explicit CMainFrame(wxDocManager* manager);
    ~CMainFrame() override;

    // The title: "Glyphmill 2.27", with the print-only tag in print-only mode.
    void UpdateTitle();
    // Builds a window menu bar from the data (texts of the pack in use).
    static wxMenuBar* BuildMenuBar(const MenuBar& bar);
    // The document menu bar as the child frames show it (trimmed).
    wxMenuBar* BuildDocumentMenuBar() const;

    wxStatusBar* GetGMStatusBar() const { return GetStatusBar(); }
    wxTextCtrl* GetZoomField() const { return m_zoomField; }

    // IUserInteraction
    MessageAnswer ShowMessage(int messageId, const std::vector<MessageArg>& args, MessageButtons buttons,
                              MessageIcon icon) override;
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
    void OnFileCloseAll(wxCommandEvent& event);
    void OnDocumentCommand(wxCommandEvent& event);
    void OnToggleBar(wxCommandEvent& event);
    void OnUpdateToggleBar(wxUpdateUIEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxAuiManager m_aui;
    wxTextCtrl* m_zoomField = nullptr;
    wxWindow* m_formatBar = nullptr;
};

} // namespace glyph
