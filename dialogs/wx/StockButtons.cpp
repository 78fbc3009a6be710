#include "dialogs/wx/StockButtons.h"

#include "dialogs/wx/PageDialogs.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/stockitem.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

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
    if (button.GetHandle() == nullptr)
        return;
    GtkButton* widget = GTK_BUTTON(button.GetHandle());
    // wx's GTK port makes a button of a stock id a GTK stock button, which shows GTK's
    // own text and key for it; turning that off is the way GTK 3 has, deprecated as
    // stock items are.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const bool stock = gtk_button_get_use_stock(widget);
    if (stock)
        gtk_button_set_use_stock(widget, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!stock)
        return;
    gtk_button_set_use_underline(widget, FALSE);
    gtk_button_set_label(widget, text.utf8_str());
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
