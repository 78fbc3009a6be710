// Drives dialogs as a person would: a button pressed by its id, and a modal dialog
// driven from inside its own loop, where a timer waits for the first shown modal
// dialog of a type and acts on it once. The act ends that
// dialog (it may open and drive further dialogs first); a dialog of wx's still open
// after it, say after a failed assertion, is cancelled so that the test goes on. A
// dialog that GTK runs itself is ended by the act, through its response.
#pragma once

#include "editor/wx/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

// A click on the button of that id inside `root`.
inline void Press(wxWindow& root, int id)
{
    wxWindow* button = root.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// A choice made in the drop-down list of that id, as its selection event tells the
// dialog.
inline void Choose(wxWindow& root, int id, int index)
{
    auto* choice = dynamic_cast<wxChoice*>(root.FindWindow(id));
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetInt(index);
    event.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(event);
    Settle(3);
}

// The check box of that id ticked or cleared, as a click tells the dialog.
inline void Tick(wxWindow& root, int id, bool on)
{
    auto* box = dynamic_cast<wxCheckBox*>(root.FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetInt(on ? 1 : 0);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
    Settle(3);
}

// A top-level window's title as GTK shows it (the desktop's dialogs too).
inline std::string WindowTitle(wxWindow& window)
{
    const char* text = window.GetHandle() ? gtk_window_get_title(GTK_WINDOW(window.GetHandle())) : nullptr;
    return text ? text : "";
}

// A response of the desktop's file chooser (a GTK response id), through GTK as a
// click on its button gives: the response reaches wx's handler, which ends the dialog.
inline void RespondToChooser(wxDialog& files, int response)
{
    ASSERT_TRUE(GTK_IS_DIALOG(files.GetHandle()));
    gtk_dialog_response(GTK_DIALOG(files.GetHandle()), response);
    Settle(3);
}

// GTK's file chooser fills its path bar from queries that run in the background,
// and the bar's home and desktop buttons ask for their icons the same way. When the
// folder changes again before such an icon came, GTK drops the button but not its
// query, and once the icon arrives it fails an assertion of its own and aborts the
// program (gtkpathbar.c, set_button_image_get_info_cb). A person can't change folders
// that fast; a test can, the more so on a busy machine. So a test changes a chooser's
// folder only while its path bar is whole: the bar shows the chooser's folder and
// every icon it asked for has come.
namespace chooser_detail {

inline void Descendants(GtkWidget* root, std::vector<GtkWidget*>& found)
{
    found.push_back(root);
    if (GTK_IS_CONTAINER(root))
        gtk_container_forall(
            GTK_CONTAINER(root),
            +[](GtkWidget* child, gpointer list) { Descendants(child, *static_cast<std::vector<GtkWidget*>*>(list)); },
            &found);
}

inline std::vector<GtkWidget*> Descendants(GtkWidget* root)
{
    std::vector<GtkWidget*> found;
    Descendants(root, found);
    return found;
}

inline std::string CurrentFolder(GtkWidget* chooser)
{
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
    std::string path = folder ? folder : "";
    g_free(folder);
    return path;
}

} // namespace chooser_detail

inline bool PathBarWhole(wxFileDialog& files)
{
    using namespace chooser_detail;
    GtkWidget* chooser = files.GetHandle();
    if (chooser == nullptr || !GTK_IS_FILE_CHOOSER(chooser))
        return false;
    const std::string folder = CurrentFolder(chooser);
    if (folder.empty())
        return false;
    gchar* shownName = g_filename_display_basename(folder.c_str());
    const std::string folderName = folder == "/" ? "" : shownName;
    g_free(shownName);

    GtkWidget* bar = nullptr;
    for (GtkWidget* widget : Descendants(chooser))
        if (std::string_view(G_OBJECT_TYPE_NAME(widget)) == "GtkPathBar")
            bar = widget;
    if (bar == nullptr)
        return false;
    bool folderShown = false;
    for (GtkWidget* widget : Descendants(bar)) {
        if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_EMPTY)
            return false; // an icon still to come
        if (!GTK_IS_TOGGLE_BUTTON(widget) || !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)))
            continue;
        std::string label;
        for (GtkWidget* part : Descendants(widget))
            if (GTK_IS_LABEL(part))
                label = gtk_label_get_text(GTK_LABEL(part));
        folderShown = folderShown || label == folderName;
    }
    return folderShown;
}

// The path typed into the chooser, once its path bar is whole, and then the wait
// until the chooser has it and its bar is whole again. True when the chooser took it.
inline bool ChoosePath(wxFileDialog& files, const std::string& path)
{
    EXPECT_TRUE(WaitFor([&] { return PathBarWhole(files); })) << "the chooser's path bar stays unfinished";
    files.SetPath(wxString::FromUTF8(path));
    const bool taken = WaitFor([&] { return files.GetPath().utf8_string() == path && PathBarWhole(files); });
    return taken || files.GetPath().utf8_string() == path;
}

// The modal dialogs running now, innermost last, as wx enters and leaves them (the
// desktop's file chooser too, which is in no list of wx's windows).
class RunningModals : public wxModalDialogHook {
public:
    static RunningModals& Get()
    {
        static RunningModals running;
        return running;
    }
    const std::vector<wxDialog*>& Dialogs() const { return m_dialogs; }

protected:
    RunningModals() { Register(); }
    int Enter(wxDialog* dialog) override
    {
        m_dialogs.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { std::erase(m_dialogs, dialog); }

private:
    std::vector<wxDialog*> m_dialogs;
};

template <class Dialog>
class OnModal {
public:
    explicit OnModal(std::function<void(Dialog&)> act) : m_act(std::move(act))
    {
        RunningModals::Get();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            Dialog* dialog = nullptr;
            // A dialog that GTK runs itself (a message box, the colour chooser) is never
            // shown for wx: it is there once GTK has it on the screen.
            for (wxDialog* running : RunningModals::Get().Dialogs())
                if (auto* typed = dynamic_cast<Dialog*>(running);
                    typed != nullptr && (typed->IsShown() || gtk::Viewable(typed)))
                    dialog = typed;
            if (dialog == nullptr)
                return;
            m_timer.Stop();
            // Acted on once the window manager has it, it drew itself and what its
            // showing started is done: a dialog it opens is then managed after it, as
            // one a person opens would be.
            const wxWeakRef<wxDialog> alive(dialog);
            WaitUntilMapped(dialog);
            if (!alive)
                return;
            m_done = true;
            m_act(*dialog);
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        m_timer.Start(20);
    }
    OnModal(const OnModal&) = delete;
    OnModal& operator=(const OnModal&) = delete;

    // Whether the dialog came up and was acted on.
    bool Done() const { return m_done; }

private:
    std::function<void(Dialog&)> m_act;
    wxTimer m_timer;
    bool m_done = false;
};

} // namespace glyph::test
