#include "app/wx/ChildFrame.h"

#include "app/wx/GMDocument.h"
#include "app/wx/MainFrame.h"

#include <wx/menu.h>

namespace glyph {

namespace {

// A document window starts at the size of the main window's document area, which it
// fills: at the default 20 x 20 pixels its view's scroll bars would first be laid out
// smaller than GTK can draw them.
wxSize DocumentAreaSize(wxMDIParentFrame* parent)
{
    wxWindow* area = parent != nullptr ? parent->GetClientWindow() : nullptr;
    const wxSize size = area != nullptr ? area->GetClientSize() : wxDefaultSize;
    return size.x > 100 && size.y > 100 ? size : wxSize(400, 300);
}

} // namespace

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, WindowNameOf(*doc), wxDefaultPosition,
                         DocumentAreaSize(parent), wxDEFAULT_FRAME_STYLE | wxMAXIMIZE)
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
