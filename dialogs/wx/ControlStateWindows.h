// The windows of a dialog whose GUI-free logic keeps its controls as states by id
// (the print dialogs): makes a control of each state's kind, puts what the user typed
// or checked back into the states, and shows the states again. The logic type gives
// `CtlState& Ctl(int id)` and `std::pair<int, int> SpinRange(int spinId)`.
#pragma once

#include "dialogs/ControlPage.h"
#include "dialogs/wx/DialogRoom.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace glyph {

class CControlStateWindows {
public:
    // A control of the state's kind; `text` is the resource text of labels and
    // buttons. A label made without one always shows its state's text (an empty text
    // clears it); a label with one shows its state's text once that is set.
    wxWindow* Make(wxWindow* parent, int id, const CtlState& state, const wxString& text, long style = 0)
    {
        wxWindow* window = nullptr;
        switch (state.kind) {
        case CtlKind::Check:
            window = new wxCheckBox(parent, id, text);
            break;
        case CtlKind::Button:
            window = new wxButton(parent, id, text.empty() ? wxString::FromUTF8(state.text) : text);
            break;
        case CtlKind::Edit:
        case CtlKind::NumberEdit:
            window = new wxTextCtrl(parent, id, wxString::FromUTF8(state.text), wxDefaultPosition,
                                    wxSize(parent->FromDIP(80), -1), style);
            break;
        case CtlKind::Spin: {
            auto* spin = new wxSpinButton(parent, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
            spin->SetRange(-1000000, 1000000);
            window = spin;
            break;
        }
        default:
            // A state's text is shown as it is: "&" marks no mnemonic there.
            window = new wxStaticText(parent, id,
                                      text.empty() ? wxControl::EscapeMnemonics(wxString::FromUTF8(state.text)) : text,
                                      wxDefaultPosition, wxDefaultSize, style);
            if (text.empty())
                m_stateLabels.insert(id);
            break;
        }
        m_windows[id] = window;
        return window;
    }

    wxWindow* Find(int id) const
    {
        const auto it = m_windows.find(id);
        return it == m_windows.end() ? nullptr : it->second;
    }

    // The user's input into the states.
    template <class Logic>
    void Read(Logic& logic) const
    {
        for (const auto& [id, window] : m_windows) {
            CtlState& state = logic.Ctl(id);
            if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
                state.text = edit->GetValue().utf8_string();
            else if (auto* check = dynamic_cast<wxCheckBox*>(window))
                state.checked = check->GetValue();
        }
    }

    // The states into the windows, without raising events.
    template <class Logic>
    void Show(Logic& logic) const
    {
        for (const auto& [id, window] : m_windows) {
            const CtlState& state = logic.Ctl(id);
            window->Show(state.visible);
            window->Enable(state.enabled);
            if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
                if (edit->GetValue().utf8_string() != state.text)
                    edit->ChangeValue(wxString::FromUTF8(state.text));
            } else if (auto* check = dynamic_cast<wxCheckBox*>(window)) {
                check->SetValue(state.checked);
            } else if (auto* label = dynamic_cast<wxStaticText*>(window);
                       label && (!state.text.empty() || m_stateLabels.count(id) != 0)) {
                // Captions are shown as they are: "&" marks no mnemonic here.
                if (label->GetLabelText().utf8_string() != state.text)
                    label->SetLabelText(wxString::FromUTF8(state.text));
            }
        }
    }

    // One step of a spin button on its number box, held to the logic's range.
    template <class Logic>
    void Step(Logic& logic, int editId, int spinId, int step) const
    {
        Read(logic);
        const auto [low, high] = logic.SpinRange(spinId);
        CtlState& edit = logic.Ctl(editId);
        const long value = std::atol(edit.text.c_str()) + step;
        edit.text = std::to_string(high > low ? std::clamp<long>(value, low, high) : value);
        Show(logic);
    }

    const std::map<int, wxWindow*>& Windows() const { return m_windows; }

private:
    std::map<int, wxWindow*> m_windows;
    std::set<int> m_stateLabels;
};

} // namespace glyph
