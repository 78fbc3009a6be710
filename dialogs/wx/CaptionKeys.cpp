#include "dialogs/wx/CaptionKeys.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace glyph {

namespace {

// The control a caption labels, kept on the caption's GTK label: the key's handler
// reads it there, and it goes with the label.
constexpr char kControlKey[] = "glyphmill-labelled-control";

using ControlRef = wxWeakRef<wxWindow>;

wxWindow* LabelledControl(GtkWidget* label)
{
    auto* control = static_cast<ControlRef*>(g_object_get_data(G_OBJECT(label), kControlKey));
    return control != nullptr ? control->get() : nullptr;
}

// GTK found the caption's key (a shown, enabled caption): wx puts the focus where the
// control takes it (the field of a list with one, the inner window of a list wx
// draws). The key is answered either way: GTK looks no further for a target.
gboolean OnCaptionKey(GtkWidget* label, gboolean /*cycling*/, gpointer /*unused*/)
{
    wxWindow* control = LabelledControl(label);
    if (control != nullptr && control->IsShownOnScreen() && control->IsEnabled()) {
        control->SetFocus();
        if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
            edit->SelectAll();
    }
    return TRUE;
}

// wx names a caption's control itself when it makes the window after the caption
// (whatever that window is: the next caption, a button of the dialog's foot); the
// control the window named stays the caption's. (GTK clears the link as the control
// goes: that is left as it is.)
void OnTargetChanged(GObject* label, GParamSpec* /*property*/, gpointer /*unused*/)
{
    GtkWidget* named = gtk_label_get_mnemonic_widget(GTK_LABEL(label));
    wxWindow* control = LabelledControl(GTK_WIDGET(label));
    if (named != nullptr && control != nullptr && control->GetHandle() != nullptr && named != control->GetHandle())
        gtk_label_set_mnemonic_widget(GTK_LABEL(label), control->GetHandle());
}

} // namespace

void LabelControl(wxStaticText& caption, wxWindow& control)
{
    GtkWidget* label = caption.GetHandle();
    if (label == nullptr || !GTK_IS_LABEL(label))
        return;
    const bool linked = g_object_get_data(G_OBJECT(label), kControlKey) != nullptr;
    if (linked && LabelledControl(label) == &control && gtk_label_get_mnemonic_widget(GTK_LABEL(label)) == control.GetHandle())
        return;
    g_object_set_data_full(G_OBJECT(label), kControlKey, new ControlRef(&control),
                           [](gpointer kept) { delete static_cast<ControlRef*>(kept); });
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), control.GetHandle());
    if (!linked) {
        g_signal_connect(label, "mnemonic-activate", G_CALLBACK(OnCaptionKey), nullptr);
        g_signal_connect(label, "notify::mnemonic-widget", G_CALLBACK(OnTargetChanged), nullptr);
    }
}

} // namespace glyph
