// Judges the access keys of a window's captions as a person meets them. A caption
// GTK draws with an underlined key (a label with a mnemonic) must name the control it
// labels (GTK's mnemonic widget), unless it is the text of a control that takes its
// own key (a button, check box or radio button, a menu item, a notebook's tab): a key
// that names nothing moves no focus and makes GTK write "Couldn't find a target for a
// mnemonic activation." on stderr. Where the key is that caption's alone in the
// window, Alt and the key are pressed through the X server, and the focus must arrive
// in the control with nothing written by the toolkit.
#pragma once

#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/ctrlsub.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

namespace glyph::test {

// The key of a caption's text ("&Printer:", "纸张(&Z):") as wx names it; 0 without one.
inline int CaptionKeyOf(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<int>(wxToupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// Where GTK has the keyboard focus of the window, as a failure names it.
inline std::string KeyboardIn(wxWindow& top)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top.GetHandle()));
    wxWindow* window = wxWindow::FindFocus();
    return std::string(focus != nullptr ? G_OBJECT_TYPE_NAME(focus) : "no widget") + " of " +
           (window != nullptr ? Described(window) : "no wx window");
}

// Whether GTK has the keyboard focus of the window in `widget` or a part of it (a
// GTK list has it in its button or its field, a list wx draws in its inner window).
inline bool HasKeyboardIn(wxWindow& top, GtkWidget* widget)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top.GetHandle()));
    return focus != nullptr && widget != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

// Alt and `key` (a wx key code) through the X server; waits until the focus is in
// `target` or the toolkit wrote a line on stderr. True when the focus arrived;
// `lines` gets the toolkit's lines written meanwhile (they are taken from the check
// at the test's end: the caller judges them).
inline bool PressCaptionKey(wxWindow& top, int key, GtkWidget* target, std::string& lines)
{
    std::vector<std::string> seen;
    const auto more = [&] {
        for (std::string& line : ToolkitLines(StderrWatch::Get().Take()))
            seen.push_back(std::move(line));
        return !seen.empty();
    };
    wxUIActionSimulator().Char(key, wxMOD_ALT);
    WaitFor([&] { return HasKeyboardIn(top, target) || more(); });
    // A line may follow the focus in the same turn of the loop.
    Settle(2);
    more();
    lines.clear();
    for (const std::string& line : seen)
        lines += "\n  " + line;
    return HasKeyboardIn(top, target);
}

class CaptionKeyJudge {
public:
    // Judges every caption the window shows now; `what` names the window and page.
    void Captions(wxWindow& top, const std::string& what)
    {
        SCOPED_TRACE(what);
        struct Caption {
            GtkWidget* label; // held while judged: a control's text may be made anew meanwhile
            guint key;        // GDK's key value, lower case
            std::string text;
            wxWindow* control = nullptr;
        };
        std::vector<Caption> captions;
        for (GtkWidget* widget : chooser_detail::Descendants(top.GetHandle())) {
            if (!GTK_IS_LABEL(widget) || !gtk_widget_get_mapped(widget))
                continue;
            const guint key = gtk_label_get_mnemonic_keyval(GTK_LABEL(widget));
            if (key != GDK_KEY_VoidSymbol)
                captions.push_back({GTK_WIDGET(g_object_ref(widget)), key, gtk_label_get_label(GTK_LABEL(widget))});
        }
        // How many shown, enabled labels answer each key: GTK takes turns among
        // several, so a press is judged only where one caption has the key.
        std::map<guint, int> answering;
        for (const Caption& caption : captions)
            if (gtk_widget_is_sensitive(caption.label))
                ++answering[caption.key];
        // First what each caption names, as the window was shown; then the keys.
        std::vector<Caption> pressed;
        for (Caption& caption : captions) {
            if (OwnText(caption.label, top.GetHandle()))
                continue;
            ++m_judged;
            GtkWidget* target = gtk_label_get_mnemonic_widget(GTK_LABEL(caption.label));
            EXPECT_NE(target, nullptr) << "the caption \"" << caption.text << "\" names no control: its key reaches nothing";
            if (target == nullptr)
                continue;
            caption.control = ControlOf(top, target);
            EXPECT_NE(caption.control, nullptr) << "the caption \"" << caption.text << "\" names a control outside the window";
            if (caption.control != nullptr && gtk_widget_is_sensitive(caption.label) && answering[caption.key] == 1)
                pressed.push_back(caption);
        }
        for (const Caption& caption : pressed) {
            // A press before may have changed the window: the caption still shown, the
            // control shown and enabled.
            GtkWidget* named = gtk_label_get_mnemonic_widget(GTK_LABEL(caption.label));
            wxWindow* control = named != nullptr ? ControlOf(top, named) : nullptr;
            if (control == nullptr || control != caption.control || !gtk_widget_get_mapped(caption.label) ||
                !control->IsShownOnScreen() || !control->IsEnabled() || EmptyList(*control))
                continue;
            const int key = static_cast<int>(wxToupper(static_cast<int>(gdk_keyval_to_unicode(caption.key))));
            std::string lines;
            EXPECT_TRUE(PressCaptionKey(top, key, control->GetHandle(), lines))
                << "Alt+" << static_cast<char>(key) << " of \"" << caption.text << "\" left the focus outside its "
                << Described(control) << ", in " << KeyboardIn(top);
            EXPECT_EQ(lines, "") << "Alt+" << static_cast<char>(key) << " of \"" << caption.text << "\"";
            ++m_pressed;
        }
        for (const Caption& caption : captions)
            g_object_unref(caption.label);
    }

    // Judges the captions of the dialog, then on each page of each of its books in
    // turn (a sheet builds a page when it is first shown); a screenshot of each
    // book's last page goes to the test artefacts as `shot`.
    void Dialog(wxDialog& dialog, const std::string& what, const std::string& shot)
    {
        WaitUntilMapped(&dialog);
        ASSERT_TRUE(WaitFor([&] { return dialog.IsActive(); })) << what << ": the dialog has the keyboard";
        Captions(dialog, what);
        std::vector<wxBookCtrlBase*> books;
        BooksIn(dialog, books);
        for (wxBookCtrlBase* book : books) {
            for (std::size_t page = 0; page < book->GetPageCount(); ++page) {
                if (book->GetSelection() != static_cast<int>(page))
                    book->SetSelection(page); // as a click on its tab: the sheet hears of it
                Settle(3);
                Captions(dialog, what + ", page " + std::to_string(page) + " \"" +
                                     book->GetPageText(page).utf8_string() + "\"");
            }
        }
        SaveArtefact(GrabWhole(&dialog), shot);
    }

    // The captions judged, and those of them whose key was pressed.
    int Judged() const { return m_judged; }
    int Pressed() const { return m_pressed; }

private:
    // Whether the label is the text of a control that takes its own key.
    static bool OwnText(GtkWidget* label, GtkWidget* top)
    {
        for (GtkWidget *inner = label, *outer = gtk_widget_get_parent(label); outer != nullptr && inner != top;
             inner = outer, outer = gtk_widget_get_parent(outer)) {
            if (GTK_IS_BUTTON(outer) || GTK_IS_MENU_ITEM(outer))
                return true;
            if (GTK_IS_NOTEBOOK(outer)) {
                GtkNotebook* book = GTK_NOTEBOOK(outer);
                for (int page = 0; page < gtk_notebook_get_n_pages(book); ++page)
                    if (gtk_notebook_get_tab_label(book, gtk_notebook_get_nth_page(book, page)) == inner)
                        return true;
                return false; // a label on a page
            }
        }
        return false;
    }

    // A list without entries takes no keyboard (GTK makes an empty list's button
    // insensitive): its caption's key rightly moves nothing.
    static bool EmptyList(wxWindow& control)
    {
        const auto* items = dynamic_cast<wxItemContainerImmutable*>(&control);
        return items != nullptr && items->GetCount() == 0;
    }

    // The wx control whose GTK widget is `widget`, among `root` and its children.
    static wxWindow* ControlOf(wxWindow& root, GtkWidget* widget)
    {
        if (root.GetHandle() == widget)
            return &root;
        for (wxWindow* child : root.GetChildren())
            if (wxWindow* found = child->IsTopLevel() ? nullptr : ControlOf(*child, widget))
                return found;
        return nullptr;
    }

    static void BooksIn(wxWindow& window, std::vector<wxBookCtrlBase*>& books)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (child->IsTopLevel())
                continue;
            if (auto* book = dynamic_cast<wxBookCtrlBase*>(child))
                books.push_back(book);
            BooksIn(*child, books);
        }
    }

    int m_judged = 0;
    int m_pressed = 0;
};

} // namespace glyph::test
