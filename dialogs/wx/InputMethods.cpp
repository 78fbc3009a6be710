#include "dialogs/wx/InputMethods.h"

#include <wx/event.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <glib-object.h>
#endif

namespace glyph {

void DropInputMethodsOfOwnWindows([[maybe_unused]] wxEvtHandler& app)
{
#ifdef __WXGTK__
    // No window of ours takes typed text but the platform's own text fields, which
    // keep their input method. wx gives every window it draws itself (the view, the
    // pages of a sheet, the previews) an input-method context when GTK realises it;
    // in a Chinese, Japanese or Korean locale GTK serves that context through XIM,
    // which at the window's first focus turns it into an X window of its own, and
    // GTK 3 no longer paints such a child window: it goes on showing what was on the
    // screen before (closed dialogs, other tabs, the label before an edit).
    app.Bind(wxEVT_CREATE, [](wxWindowCreateEvent& event) {
        event.Skip();
        wxWindow* window = event.GetWindow();
        if (window != nullptr && window->m_imContext != nullptr) {
            g_object_unref(window->m_imContext);
            window->m_imContext = nullptr;
        }
    });
#endif
}

} // namespace glyph
