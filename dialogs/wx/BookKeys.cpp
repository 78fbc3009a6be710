#include "dialogs/wx/BookKeys.h"

#include "dialogs/PageKeys.h"

#include <wx/bookctrl.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

namespace glyph {

namespace {

PageKeyPress PressOf(const wxKeyEvent& event)
{
    PageKeyPress press;
    switch (event.GetKeyCode()) {
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: press.key = PageKey::PageUp; break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: press.key = PageKey::PageDown; break;
    default: break;
    }
    press.ctrl = event.ControlDown();
    press.shift = event.ShiftDown();
    press.alt = event.AltDown();
    return press;
}

// Whether a control of the dialog has the keyboard focus, as GTK has it (wx learns
// of a focus lost this way only later).
bool HasKeyboardFocus(wxWindow& dialog)
{
    wxWindow* top = wxGetTopLevelParent(&dialog);
    if (top == nullptr || top->GetHandle() == nullptr || !GTK_IS_WINDOW(top->GetHandle()))
        return true;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top->GetHandle()));
    return focus != nullptr && gtk_widget_is_sensitive(focus) && gtk_widget_get_visible(focus);
}

// The first control inside `window`, in the order of its children, that takes the
// keyboard; none when no enabled, shown control does.
wxWindow* FirstKeyboardControl(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled())
            continue;
        if (child->CanAcceptFocusFromKeyboard())
            return child;
        if (wxWindow* inner = FirstKeyboardControl(*child))
            return inner;
    }
    return nullptr;
}

} // namespace

void TurnPagesByKeys(wxWindow& dialog, wxBookCtrlBase& book)
{
    // The dialog has every key first: a control's key goes up to its dialog as a
    // char hook before the control handles it.
    dialog.Bind(wxEVT_CHAR_HOOK, [&book](wxKeyEvent& event) {
        const std::optional<int> page =
            PageAfterKey(PressOf(event), book.GetSelection(), static_cast<int>(book.GetPageCount()));
        if (!page) {
            event.Skip();
            return;
        }
        // As a click on the tab shows it: the sheet hears of the change.
        if (*page != book.GetSelection())
            book.SetSelection(static_cast<std::size_t>(*page));
    });
    // Bound on the dialog, this runs after the book's own handlers, which show the
    // new page's state.
    dialog.Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [&dialog, &book](wxBookCtrlEvent& event) {
        event.Skip();
        if (event.GetEventObject() != &book || HasKeyboardFocus(dialog))
            return;
        wxWindow* page = book.GetCurrentPage();
        if (wxWindow* control = page != nullptr ? FirstKeyboardControl(*page) : nullptr)
            control->SetFocus();
        else
            book.SetFocus();
    });
}

} // namespace glyph
