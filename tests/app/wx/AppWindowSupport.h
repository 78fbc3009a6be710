// Helpers of the window tests that run in the program's own application object: the
// application, its main frame, a document's view and view window, a menu command
// sent to a document's window, and the texts GTK shows (a widget's, a tab's).
#pragma once

#include "editor/wx/GuiTestSupport.h"
#include "dialogs/wx/ModalDriver.h"

#include "app/wx/GMView.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"

#include <wx/docview.h>
#include <wx/mdi.h>
#include <wx/timer.h>
#include <wx/msgdlg.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace glyph::test {

// A case of a window test run in each of the program's languages: the language's
// row and the name the case goes by.
struct LanguageCase {
    int row;
    const char* name;
};
inline void PrintTo(const LanguageCase& language, std::ostream* out) { *out << language.name; }

// Answers the next message box (OK, or the GTK response given) once it is on the
// screen, keeping its caption, text and parent; with `inspect` set, it looks at the
// box first, and with `shot` set, the screen with the box is saved under that name.
class MessageBoxAnswer {
public:
    explicit MessageBoxAnswer(int response = -5) : m_response(response)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxDialog* running : RunningModals::Get().Dialogs())
                if (auto* box = dynamic_cast<wxMessageDialog*>(running); box && box->GetHandle() && !answered) {
                    m_timer.Stop();
                    Settle(3);
                    WaitUntilMapped(box);
                    Settle(3);
                    if (inspect)
                        inspect(*box);
                    if (!shot.empty())
                        SaveArtefact(GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), shot);
                    answered = true;
                    parent = box->GetParent();
                    caption = WindowTitle(*box);
                    text = box->GetMessage().utf8_string();
                    RespondToChooser(*box, m_response);
                    return;
                }
        });
        m_timer.Start(20);
    }
    bool answered = false;
    std::string caption;
    std::string text;
    wxWindow* parent = nullptr; // the window the box was shown over
    std::string shot;
    std::function<void(wxMessageDialog&)> inspect;

private:
    int m_response;
    wxTimer m_timer;
};

// Runs a program with its arguments while this program's loop goes on (it answers
// the program's requests); its exit status once it ended, -1 when it did not end.
inline int RunAndWait(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = -1;
    if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline CGMApp& App() { return static_cast<CGMApp&>(*wxTheApp); }
inline CMainFrame& Frame() { return *App().GetMainFrame(); }

inline CGMView& ViewOf(wxDocument* doc) { return dynamic_cast<CGMView&>(*doc->GetFirstView()); }

inline CViewCanvas* CanvasOf(wxDocument* doc)
{
    for (wxWindow* child : ViewOf(doc).GetFrame()->GetChildren())
        if (auto* canvas = dynamic_cast<CViewCanvas*>(child))
            return canvas;
    return nullptr;
}

// Closes every open document without asking to save it, and lets the windows settle.
inline void CloseEveryDocument()
{
    for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector()) {
        doc->Modify(false);
        App().GetDocManager()->CloseDocument(doc, true);
    }
    Settle(3);
}

// A menu command of the document's window, as its menu sends it.
inline void RunCommand(wxDocument* doc, int command)
{
    wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
    ViewOf(doc).GetFrame()->GetEventHandler()->ProcessEvent(event);
    Settle(5);
}

// The text a GTK widget draws: the first label inside it (a button's child, a
// notebook tab), without the mnemonic's underscore.
inline std::string ShownText(void* widget)
{
    using TypeFn = unsigned long (*)();
    using IsAFn = int (*)(void*, unsigned long);
    using TextFn = const char* (*)(void*);
    using ChildrenFn = void* (*)(void*);
    using FreeFn = void (*)(void*);
    struct GList {
        void* data;
        GList* next;
        GList* prev;
    };
    const auto labelType = reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_label_get_type"));
    const auto containerType = reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_container_get_type"));
    const auto isA = reinterpret_cast<IsAFn>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    const auto text = reinterpret_cast<TextFn>(dlsym(RTLD_DEFAULT, "gtk_label_get_text"));
    const auto children = reinterpret_cast<ChildrenFn>(dlsym(RTLD_DEFAULT, "gtk_container_get_children"));
    const auto freeList = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "g_list_free"));
    if (!widget || !labelType || !containerType || !isA || !text || !children || !freeList)
        return {};
    if (isA(widget, labelType()))
        return text(widget);
    if (!isA(widget, containerType()))
        return {};
    std::string found;
    auto* list = static_cast<GList*>(children(widget));
    for (GList* item = list; item && found.empty(); item = item->next)
        found = ShownText(item->data);
    freeList(list);
    return found;
}

// The text GTK shows on the tab of a notebook's page (the page must be in it).
inline std::string TabText(wxWindow& notebook, wxWindow& page)
{
    using TabFn = void* (*)(void*, void*);
    const auto tabLabel = reinterpret_cast<TabFn>(dlsym(RTLD_DEFAULT, "gtk_notebook_get_tab_label"));
    if (!tabLabel)
        return {};
    return ShownText(tabLabel(notebook.GetHandle(), page.GetHandle()));
}

// The text of an MDI child's tab in the main window's notebook.
inline std::string TabText(wxMDIChildFrame& child)
{
    wxMDIClientWindowBase* client = Frame().GetClientWindow();
    return client ? TabText(*client, child) : std::string();
}

} // namespace glyph::test
