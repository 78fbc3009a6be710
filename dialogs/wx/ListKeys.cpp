#include "dialogs/wx/ListKeys.h"

#include "dialogs/OpenListKeys.h"

#include <wx/combo.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>

namespace glyph {

namespace {

// The list with an open pop-up that a key on `window` belongs to: the window itself,
// or the list that holds it (a pop-up's parent is its list), up to the top-level
// window.
wxComboCtrlBase* OpenListOf(wxWindow* window)
{
    for (; window != nullptr && dynamic_cast<wxTopLevelWindow*>(window) == nullptr; window = window->GetParent())
        if (auto* list = dynamic_cast<wxComboCtrlBase*>(window); list != nullptr && list->IsPopupShown())
            return list;
    return nullptr;
}

class CListKeyFilter : public wxEventFilter {
public:
    CListKeyFilter() { wxEvtHandler::AddFilter(this); }
    ~CListKeyFilter() override { wxEvtHandler::RemoveFilter(this); }
    CListKeyFilter(const CListKeyFilter&) = delete;
    CListKeyFilter& operator=(const CListKeyFilter&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_CHAR_HOOK)
            return Event_Skip;
        auto& key = static_cast<wxKeyEvent&>(event);
        wxComboCtrlBase* list = OpenListOf(dynamic_cast<wxWindow*>(event.GetEventObject()));
        if (RouteOfKey(key.GetKeyCode() == WXK_ESCAPE, list != nullptr) != OpenListKeyRoute::CloseList)
            return Event_Skip;
        list->HidePopup(true);
        return Event_Processed;
    }
};

} // namespace

void InstallListKeys()
{
    static CListKeyFilter filter; // for the rest of the process
}

} // namespace glyph
