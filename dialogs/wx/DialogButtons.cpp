#include "dialogs/wx/DialogButtons.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>

namespace glyph {

namespace {

// Where the left-hand buttons go: before the space that pushes the others to the
// right end of the row.
std::size_t LeftEnd(const wxSizer& row)
{
    const wxSizerItemList& items = row.GetChildren();
    std::size_t index = 0;
    for (const wxSizerItem* item : items) {
        if (item->IsSpacer() && item->GetProportion() > 0)
            return index;
        ++index;
    }
    return 0;
}

} // namespace

wxSizer* MakeButtonRow(const std::vector<PlacedButton>& buttons)
{
    auto* row = new wxStdDialogButtonSizer;
    std::vector<wxButton*> left;
    for (const ButtonPlace place : {ButtonPlace::help, ButtonPlace::inside})
        for (const PlacedButton& placed : buttons)
            if (placed.place == place)
                left.push_back(placed.button);
    for (const PlacedButton& placed : buttons) {
        switch (placed.place) {
        case ButtonPlace::affirmative:
            row->SetAffirmativeButton(placed.button);
            placed.button->SetDefault();
            break;
        case ButtonPlace::alternative: row->SetNegativeButton(placed.button); break;
        case ButtonPlace::cancel: row->SetCancelButton(placed.button); break;
        case ButtonPlace::help:
        case ButtonPlace::inside: break;
        }
    }
    row->Realize();
    // The left-hand buttons with the same margins as the sizer gives its own.
    std::size_t at = LeftEnd(*row);
    for (wxButton* button : left)
        row->Insert(at++, button, wxSizerFlags().Centre().Border(wxLEFT | wxRIGHT, 3));

    // Tab goes through the buttons as they stand in the row.
    wxWindow* previous = nullptr;
    for (const wxSizerItem* item : row->GetChildren()) {
        wxWindow* window = item->GetWindow();
        if (window == nullptr)
            continue;
        if (previous != nullptr)
            window->MoveAfterInTabOrder(previous);
        previous = window;
    }
    return row;
}

} // namespace glyph
