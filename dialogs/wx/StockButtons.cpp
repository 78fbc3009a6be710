#include "dialogs/wx/StockButtons.h"

#include "dialogs/wx/PageDialogs.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/stockitem.h>
#include <wx/utils.h>

#include <dlfcn.h>

namespace glyph {

namespace {

constexpr int kStockIds[] = {wxID_OK, wxID_CANCEL, wxID_HELP, wxID_APPLY};

bool IsStockButtonId(int id)
{
    for (const int stock : kStockIds)
        if (stock == id)
            return true;
    return false;
}

template <class Fn> Fn GtkFunction(const char* name) { return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name)); }

} // namespace

std::string PlainStockButtonText(int id)
{
    if (id == wxID_OK)
        return wxStripMenuCodes(wxString::FromUTF8(LoadResourceString(IDS_OK_BUTTON)),
                                wxStrip_Mnemonics | wxStrip_CJKMnemonics)
            .utf8_string();
    return wxGetStockLabel(id, wxSTOCK_NOFLAGS).utf8_string();
}

void ShowTextAsGiven(wxButton& button)
{
    const wxString text = button.GetLabel();
    if (wxStripMenuCodes(text, wxStrip_Mnemonics) != text)
        return; // a key of its own
    using GetFn = int (*)(void*);
    using SetFlagFn = void (*)(void*, int);
    using SetLabelFn = void (*)(void*, const char*);
    const auto usesStock = GtkFunction<GetFn>("gtk_button_get_use_stock");
    const auto setStock = GtkFunction<SetFlagFn>("gtk_button_set_use_stock");
    const auto setUnderline = GtkFunction<SetFlagFn>("gtk_button_set_use_underline");
    const auto setLabel = GtkFunction<SetLabelFn>("gtk_button_set_label");
    void* widget = button.GetHandle();
    if (widget == nullptr || !usesStock || !setStock || !setUnderline || !setLabel || !usesStock(widget))
        return;
    setStock(widget, 0);
    setUnderline(widget, 0);
    setLabel(widget, text.utf8_str());
    button.InvalidateBestSize();
}

void PlainStockButtons(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child);
            button != nullptr && IsStockButtonId(button->GetId()) && wxIsStockLabel(button->GetId(), button->GetLabel())) {
            button->SetLabel(wxString::FromUTF8(PlainStockButtonText(button->GetId())));
            ShowTextAsGiven(*button);
        }
        PlainStockButtons(*child);
    }
}

} // namespace glyph
