#include "dialogs/wx/DialogCentring.h"

#include "dialogs/DialogPlacement.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/dirdlg.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>

#include <dlfcn.h>

#include <optional>
#include <set>

namespace glyph {

namespace {

CRect ToRect(const wxRect& r) { return CRect(CPoint{r.x, r.y}, CSize{r.width, r.height}); }

// The window a dialog belongs to: its parent's top-level window while that is on the
// screen, else the program's main window.
wxWindow* OwnerOf(wxTopLevelWindow& dialog)
{
    wxWindow* owner = dialog.GetParent() ? wxGetTopLevelParent(dialog.GetParent()) : nullptr;
    if (owner == nullptr || !owner->IsShown())
        owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return owner != &dialog && owner != nullptr && owner->IsShown() ? owner : nullptr;
}

// A dialog shown is centred once the events its showing started have run (its own
// layout after showing included), at the first idle time after it came up.
class CDialogCentring : public wxEventFilter {
public:
    CDialogCentring() { wxEvtHandler::AddFilter(this); }
    ~CDialogCentring() override { wxEvtHandler::RemoveFilter(this); }
    CDialogCentring(const CDialogCentring&) = delete;
    CDialogCentring& operator=(const CDialogCentring&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_SHOW) {
            if (auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog)) {
                if (static_cast<wxShowEvent&>(event).IsShown())
                    m_waiting.insert(dialog);
                else
                    m_waiting.erase(dialog);
            }
        } else if (type == wxEVT_IDLE) {
            if (!m_waiting.empty()) {
                auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
                if (auto found = m_waiting.find(window); found != m_waiting.end()) {
                    m_waiting.erase(found);
                    if (window->IsShown())
                        CentreOnOwner(*static_cast<wxDialog*>(window));
                }
            }
        } else if (type == wxEVT_DESTROY) {
            m_waiting.erase(dynamic_cast<wxWindow*>(event.GetEventObject()));
        }
        return Event_Skip;
    }

private:
    std::set<wxWindow*> m_waiting;
};

// The desktop's own dialogs (file and folder choosers) are GTK windows that wx can
// neither measure nor move: GTK, which the toolkit has loaded, does both.
bool IsDesktopDialog(wxTopLevelWindow& dialog)
{
    return dynamic_cast<wxFileDialog*>(&dialog) != nullptr || dynamic_cast<wxDirDialog*>(&dialog) != nullptr;
}

template <class Fn> Fn GtkFunction(const char* name) { return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name)); }

std::optional<wxSize> DesktopDialogSize(wxTopLevelWindow& dialog)
{
    const auto size = GtkFunction<void (*)(void*, int*, int*)>("gtk_window_get_size");
    if (size == nullptr || dialog.GetHandle() == nullptr)
        return std::nullopt;
    int width = 0;
    int height = 0;
    size(dialog.GetHandle(), &width, &height);
    return wxSize(width, height);
}

void MoveDesktopDialog(wxTopLevelWindow& dialog, const wxPoint& origin)
{
    if (const auto move = GtkFunction<void (*)(void*, int, int)>("gtk_window_move"); move && dialog.GetHandle())
        move(dialog.GetHandle(), origin.x, origin.y);
}

} // namespace

void InstallDialogCentring()
{
    static CDialogCentring filter; // for the rest of the process
}

void CentreOnOwner(wxTopLevelWindow& dialog)
{
    wxWindow* owner = OwnerOf(dialog);
    if (owner == nullptr) {
        dialog.CentreOnScreen();
        return;
    }
    const int index = wxDisplay::GetFromWindow(owner);
    const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    const bool desktop = IsDesktopDialog(dialog);
    const wxSize size = desktop ? DesktopDialogSize(dialog).value_or(dialog.GetSize()) : dialog.GetSize();
    const CPoint origin = CentredDialogOrigin(ToRect(owner->GetScreenRect()), {size.x, size.y}, ToRect(screen));
    if (desktop)
        MoveDesktopDialog(dialog, wxPoint(origin.x, origin.y));
    else if (dialog.GetScreenPosition() != wxPoint(origin.x, origin.y))
        dialog.Move(origin.x, origin.y);
}

} // namespace glyph
