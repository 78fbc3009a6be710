#include "app/wx/ChildFrame.h"

#include "app/wx/GMDocument.h"
#include "app/wx/MainFrame.h"

#include <wx/menu.h>

namespace glyph {

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition,
                         wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(parent))
        SetMenuBar(frame->BuildDocumentMenuBar());
    Maximize(true);
    // A highlighted item of this window's menus puts its prompt on the main window's
    // message line, as the bars' buttons do; closing the menu puts the text back.
    Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) {
        const wxMenuItem* item = GetMenuBar() ? GetMenuBar()->FindItem(event.GetMenuId()) : nullptr;
        if (wxFrame* main = GetMDIParent())
            main->DoGiveHelp(item ? item->GetHelp() : wxString(), true);
    });
    Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        event.Skip();
        if (wxFrame* main = GetMDIParent())
            main->DoGiveHelp(wxString(), false);
    });
    // The tab and the title follow the document's modified flag: whatever changed it
    // (an edit, an undo, a dialog, a save), the window shows it once the event that
    // changed it is handled.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (auto* doc = dynamic_cast<CGMDocument*>(GetDocument()))
            doc->SyncModified();
    });
}

} // namespace glyph
