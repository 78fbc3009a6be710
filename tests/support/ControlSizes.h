// A layout check of a window's controls as they stand on the screen: every button,
// check box, radio button, caption, choice and single-line box that is shown keeps at
// least its natural size (its best size, or the least size the program gave it) and
// lies inside its parent. A dialog that opens smaller than its controls need squeezes
// some of them, a button to an unlabelled sliver; this names each such control.
#pragma once

#include <gtest/gtest.h>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace glyph::test {

namespace detail {

// Controls whose text or choices must be read whole. Lists and previews scroll or
// draw to scale, and captions that shorten themselves with "..." are made to.
inline bool KeepsNaturalSize(const wxWindow& window)
{
    if (dynamic_cast<const wxStaticText*>(&window) != nullptr)
        return !window.HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END);
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(&window))
        return !text->IsMultiLine();
    return dynamic_cast<const wxAnyButton*>(&window) != nullptr || dynamic_cast<const wxCheckBox*>(&window) != nullptr ||
           dynamic_cast<const wxRadioButton*>(&window) != nullptr || dynamic_cast<const wxChoice*>(&window) != nullptr ||
           dynamic_cast<const wxComboBox*>(&window) != nullptr || dynamic_cast<const wxSpinButton*>(&window) != nullptr;
}

inline std::string Describe(const wxWindow& window)
{
    return "control " + std::to_string(window.GetId()) + " \"" + window.GetLabel().utf8_string() + "\"";
}

inline void CollectSqueezed(const wxWindow& window, std::vector<std::string>& out)
{
    for (const wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        if (KeepsNaturalSize(*child)) {
            const wxSize size = child->GetSize();
            const wxSize natural = child->GetEffectiveMinSize();
            if (size.x < natural.x || size.y < natural.y)
                out.push_back(Describe(*child) + " is " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                              ", its natural size " + std::to_string(natural.x) + " x " + std::to_string(natural.y));
            const wxRect inside(wxPoint(0, 0), window.GetClientSize());
            if (!inside.Contains(child->GetRect()))
                out.push_back(Describe(*child) + " reaches outside its parent");
        }
        CollectSqueezed(*child, out);
    }
}

} // namespace detail

// The controls of `root` (at any depth) shown smaller than their natural size or
// outside their parent, each described; empty when the layout holds.
inline std::vector<std::string> SqueezedControls(const wxWindow& root)
{
    std::vector<std::string> out;
    detail::CollectSqueezed(root, out);
    return out;
}

// The check as a test's expectation: one failure per control, `name` naming the window.
inline void ExpectControlsWhole(const wxWindow& root, const std::string& name)
{
    for (const std::string& squeezed : SqueezedControls(root))
        ADD_FAILURE() << name << ": " << squeezed;
}

} // namespace glyph::test
