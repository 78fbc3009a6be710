#include "dialogs/wx/DialogCentring.h"

#include "dialogs/DialogPlacement.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/dirdlg.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/mdi.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace glyph {

namespace {

CRect ToRect(const wxRect& r) { return CRect(CPoint{r.x, r.y}, CSize{r.width, r.height}); }

// The window a dialog belongs to: its parent's top-level window while that is on the
// screen, else the program's main window.
wxWindow* OwnerOf(wxTopLevelWindow& dialog)
{
    wxWindow* owner = dialog.GetParent() ? wxGetTopLevelParent(dialog.GetParent()) : nullptr;
    // A document window is a page of the main window: the main window is the owner.
    if (auto* document = dynamic_cast<wxMDIChildFrame*>(owner))
        owner = document->GetMDIParent();
    if (owner == nullptr || !owner->IsShown())
        owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return owner != &dialog && owner != nullptr && owner->IsShown() ? owner : nullptr;
}

// The desktop's own dialogs (file and folder choosers) are GTK windows that wx can
// neither measure nor move: GTK, which the toolkit has loaded, does both.
bool IsDesktopDialog(wxTopLevelWindow& dialog)
{
    return dynamic_cast<wxFileDialog*>(&dialog) != nullptr || dynamic_cast<wxDirDialog*>(&dialog) != nullptr;
}

// The dialogs that GTK makes and shows itself: message boxes and the desktop's colour
// and font choosers. wx's event filter sees no idle time of theirs.
bool IsGtkRunDialog(wxDialog& dialog)
{
    return dynamic_cast<wxMessageDialog*>(&dialog) != nullptr || dynamic_cast<wxColourDialog*>(&dialog) != nullptr ||
           dynamic_cast<wxFontDialog*>(&dialog) != nullptr;
}

std::optional<wxSize> DesktopDialogSize(wxTopLevelWindow& dialog)
{
    if (dialog.GetHandle() == nullptr)
        return std::nullopt;
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(dialog.GetHandle()), &width, &height);
    return wxSize(width, height);
}

// A top-level window's whole frame as the window manager drew it (title bar and
// borders), from the window system; nothing before the window is on the screen.
std::optional<wxRect> FrameOf(wxWindow& window)
{
    GdkWindow* shown = window.GetHandle() != nullptr ? gtk_widget_get_window(window.GetHandle()) : nullptr;
    if (shown == nullptr)
        return std::nullopt;
    GdkRectangle rect{};
    gdk_window_get_frame_extents(shown, &rect);
    if (rect.width <= 0 || rect.height <= 0)
        return std::nullopt;
    return wxRect(rect.x, rect.y, rect.width, rect.height);
}

// Moves a window's frame to `origin` through GTK, which places a window by its
// frame's top-left corner: wx would skip a move to where it believes the window
// already stands, and its belief leaves out the title bar.
void MoveDesktopDialog(wxTopLevelWindow& dialog, const wxPoint& origin)
{
    if (dialog.GetHandle() != nullptr)
        gtk_window_move(GTK_WINDOW(dialog.GetHandle()), origin.x, origin.y);
}

// GTK opens a chooser some forty lines of files tall, taller than a small screen: one
// that does not fit the screen's work area with its frame is made as large as fits,
// and the size it now has is given back.
wxSize FitDesktopDialog(wxTopLevelWindow& dialog, const wxRect& screen)
{
    const wxSize inner = DesktopDialogSize(dialog).value_or(dialog.GetSize());
    const std::optional<wxRect> frame = FrameOf(dialog);
    const wxSize border = frame ? frame->GetSize() - inner : wxSize(0, 0);
    const wxSize room = screen.GetSize() - border;
    const wxSize fits(std::min(inner.x, room.x), std::min(inner.y, room.y));
    if (fits == inner || dialog.GetHandle() == nullptr)
        return inner + border;
    gtk_window_resize(GTK_WINDOW(dialog.GetHandle()), fits.x, fits.y);
    return fits + border;
}

// Centres the dialog's whole frame on its owner (on the screen when it has none)
// and gives back where its frame's top-left corner was sent, if anywhere.
std::optional<wxPoint> CentreFrameOnOwner(wxTopLevelWindow& dialog)
{
    wxWindow* owner = OwnerOf(dialog);
    if (owner == nullptr) {
        dialog.CentreOnScreen();
        return std::nullopt;
    }
    const int index = wxDisplay::GetFromWindow(owner);
    const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // The whole frames, title bars included, as the window manager drew them: wx's
    // own rectangles leave out the title bar of a maximised owner and, at first, of
    // the dialog.
    const CRect around = ToRect(FrameOf(*owner).value_or(owner->GetScreenRect()));
    const wxSize size = IsDesktopDialog(dialog)
                            ? FitDesktopDialog(dialog, screen)
                            : FrameOf(dialog).value_or(wxRect(dialog.GetPosition(), dialog.GetSize())).GetSize();
    const CPoint origin = CentredDialogOrigin(around, {size.x, size.y}, ToRect(screen));
    MoveDesktopDialog(dialog, wxPoint(origin.x, origin.y));
    return wxPoint(origin.x, origin.y);
}

// Centres `dialog` if its placing asks for it, its frame as the window system shows it now.
void CentreAsPlaced(wxTopLevelWindow& dialog, CDialogPlacing& placing)
{
    const std::optional<wxRect> shown = FrameOf(dialog);
    const std::optional<CRect> frame = shown ? std::optional<CRect>(ToRect(*shown)) : std::nullopt;
    if (!placing.NeedsCentring(frame))
        return;
    const std::optional<wxPoint> origin = CentreFrameOnOwner(dialog);
    placing.Centred(frame, origin ? std::optional<CPoint>(CPoint{origin->x, origin->y}) : std::nullopt);
}

// A dialog shown is centred once the events its showing started have run (its own
// layout after showing included), at the first idle time after it came up; and then
// as CDialogPlacing says, from where its frame is seen at each later idle time (every
// event of the window system's is followed by one). A dialog is centred with its
// whole frame.
class CDialogCentring : public wxEventFilter {
public:
    CDialogCentring() { wxEvtHandler::AddFilter(this); }
    ~CDialogCentring() override { wxEvtHandler::RemoveFilter(this); }
    CDialogCentring(const CDialogCentring&) = delete;
    CDialogCentring& operator=(const CDialogCentring&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        // Each dialog's idle time reaches its own handler: the process-wide filter sees
        // an idle event only for the first window that handles it.
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_SHOW) {
            // C++'s own cast: wxDynamicCast converts the pointer before it checks the class.
            if (auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject())) {
                if (!static_cast<wxShowEvent&>(event).IsShown()) {
                    m_shown.erase(dialog);
                } else {
                    // Bound once, however often the dialog is shown.
                    dialog->Unbind(wxEVT_IDLE, &CDialogCentring::OnDialogIdle, this);
                    dialog->Bind(wxEVT_IDLE, &CDialogCentring::OnDialogIdle, this);
                    m_shown[dialog] = CDialogPlacing{};
                }
            }
        } else if (type == wxEVT_DESTROY) {
            m_shown.erase(dynamic_cast<wxWindow*>(event.GetEventObject()));
        }
        return Event_Skip;
    }

    void OnDialogIdle(wxIdleEvent& event)
    {
        event.Skip();
        auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
        const auto found = m_shown.find(dialog);
        if (found == m_shown.end())
            return;
        if (!dialog->IsShown())
            m_shown.erase(found);
        else
            CentreAsPlaced(*dialog, found->second);
    }

private:
    // The dialogs on the screen, each with its placing.
    std::map<wxWindow*, CDialogPlacing> m_shown;
};

// A message box, the colour chooser and the font chooser are GTK's own dialogs, shown
// by GTK: wx sees no idle time of theirs, and of a message box or a colour chooser no
// show or size event either. GTK would centre such a dialog on its window by the two
// windows without their frames, which puts its frame some 20 pixels low; it is
// centred as the other dialogs are, with its whole frame, from the first of its map
// and configure events on (once the window system shows it). GTK's
// emission hooks see these events of every window; they act on the GTK dialogs
// running now, which wx's modal hook names as they start and end.
class CGtkDialogCentring : public wxModalDialogHook {
public:
    CGtkDialogCentring() { Register(); }
    ~CGtkDialogCentring() override
    {
        Unregister();
        for (const auto& [signal, hook] : m_hooks)
            g_signal_remove_emission_hook(signal, hook);
    }
    CGtkDialogCentring(const CGtkDialogCentring&) = delete;
    CGtkDialogCentring& operator=(const CGtkDialogCentring&) = delete;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dialog != nullptr && IsGtkRunDialog(*dialog)) {
            HookGtkEvents();
            m_running[dialog] = CDialogPlacing{};
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { m_running.erase(dialog); }

private:
    // The hooks on the map and configure events of GTK's widgets, added once for the
    // process.
    void HookGtkEvents()
    {
        if (m_hooked)
            return;
        for (const char* signal : {"map-event", "configure-event"})
            if (const guint id = g_signal_lookup(signal, GTK_TYPE_WIDGET); id != 0)
                m_hooks.emplace_back(
                    id, g_signal_add_emission_hook(id, 0, &CGtkDialogCentring::OnWidgetEvent, this, nullptr));
        m_hooked = true;
    }

    // The first of the values is the widget the event came to. A dialog is placed
    // as CDialogPlacing says once the window system shows it.
    static gboolean OnWidgetEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
    {
        auto& self = *static_cast<CGtkDialogCentring*>(data);
        const gpointer widget = count > 0 && !self.m_running.empty() ? g_value_get_object(&values[0]) : nullptr;
        for (auto& [dialog, placing] : self.m_running)
            if (widget != nullptr && dialog->GetHandle() == widget && FrameOf(*dialog))
                CentreAsPlaced(*dialog, placing);
        return TRUE; // the hook stays
    }

    // The GTK dialogs running, each with its placing.
    std::map<wxDialog*, CDialogPlacing> m_running;
    std::vector<std::pair<guint, gulong>> m_hooks; // each signal's id and its hook's
    bool m_hooked = false;
};

} // namespace

void InstallDialogCentring()
{
    // Both for the rest of the process.
    static CDialogCentring filter;
    static CGtkDialogCentring gtkDialogs;
}

void CentreOnOwner(wxTopLevelWindow& dialog)
{
    CentreFrameOnOwner(dialog);
}

} // namespace glyph
