// Room for a dialog's controls: the dialog grows, never shrinks, to what its controls
// need at their natural sizes when rows appear, texts change, or GTK gives controls
// their final sizes once the dialog is on the screen.
#pragma once

#include "dialogs/wx/DialogCentring.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace glyph {

// Lays the dialog out again after rows were shown or hidden: it grows, never shrinks,
// to what its controls need at their natural sizes, and is held there, so that a row
// that appears (the start record, the record count, the start page) never squeezes
// the buttons below it.
inline void LayoutKeepingRoom(wxTopLevelWindow& dialog)
{
    // Sizes wx measured before are measured again: texts and rows changed since.
    const auto invalidate = [](wxWindow& window, const auto& self) -> void {
        window.InvalidateBestSize();
        for (wxWindow* child : window.GetChildren())
            if (!child->IsTopLevel())
                self(*child, self);
    };
    invalidate(dialog, invalidate);
    if (wxSizer* sizer = dialog.GetSizer()) {
        const wxSize least = dialog.ClientToWindowSize(sizer->GetMinSize());
        dialog.SetMinSize(least);
        const wxSize size = dialog.GetSize();
        // A dialog on the screen that grew stays centred on its window.
        if (size.x < least.x || size.y < least.y) {
            dialog.SetSize(wxSize(std::max(size.x, least.x), std::max(size.y, least.y)));
            if (dialog.IsShown())
                CentreOnOwner(dialog);
        }
    }
    dialog.Layout();
}

// A window sized before it shows is shown at once at that size. wx would otherwise
// hold its first show back until the window manager reports its frame, realizing it
// at a few pixels meanwhile, and lay its controls out in them (GTK warns of the
// negative sizes they get).
inline void ShowAtOnce(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    struct Access : wxTopLevelWindow {
        static bool wxTopLevelWindow::*DeferShow() { return &Access::m_deferShow; }
    };
    window.*Access::DeferShow() = false;
#else
    (void)window;
#endif
}

// Holds the height of every one-line edit field at what it measures now. GTK measures
// an entry taller after another dialog (a file chooser, a sheet) has been up over
// its window, and the dialog would grow by that much each time it laid itself out
// again.
inline void HoldEditHeights(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child); edit != nullptr && edit->IsSingleLine()) {
            edit->InvalidateBestSize();
            edit->SetMinSize(wxSize(edit->GetMinSize().x, edit->GetBestSize().y));
        }
        HoldEditHeights(*child);
    }
}

// GTK gives some controls their final size only once the dialog is on the screen
// (styled, its fonts resolved): then the dialog measures them again and grows where
// they need more room than it had when it was built, and its edit fields keep the
// height they have then. The dialog, built at its size, shows at once (ShowAtOnce).
inline void KeepRoomWhenShown(wxTopLevelWindow& dialog)
{
    ShowAtOnce(dialog);
    // A size under the least the dialog holds is a passing one: the window manager
    // may still report the size the dialog had before it grew, just before the size
    // it grew to. The controls keep their places meanwhile instead of being laid out
    // in less room than they need.
    dialog.Bind(wxEVT_SIZE, [&dialog](wxSizeEvent& event) {
        const wxSize least = dialog.GetMinSize();
        if (dialog.IsShown() && (event.GetSize().x < least.x || event.GetSize().y < least.y))
            return;
        event.Skip();
    });
    dialog.Bind(wxEVT_SHOW, [&dialog](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        dialog.CallAfter([&dialog] {
            HoldEditHeights(dialog);
            LayoutKeepingRoom(dialog);
        });
    });
}

} // namespace glyph
