// Helpers of the window tests that run in the program's own application object: the
// application, its main frame, a document's view and view window, a label file
// opened in a window, a menu command sent to a document's window, a click with the
// mouse, the fixture of a test run in each language, and the texts GTK shows (a
// widget's, a tab's).
#pragma once

#include "editor/wx/GuiTestSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "dialogs/wx/PrintDlgWnd.h"

#include "app/wx/GMDocument.h"
#include "app/wx/GMView.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"
#include "dialogs/Language.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/PrintLanguage.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <wx/docview.h>
#include <wx/mdi.h>
#include <wx/timer.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
    explicit MessageBoxAnswer(int response = GTK_RESPONSE_OK) : m_response(response)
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

// A click with the mouse in the middle of a window.
inline void ClickOn(wxWindow& window)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window.GetScreenRect().GetPosition() + window.GetSize() / 2);
    Settle(3);
    mouse.MouseClick();
    Settle(5);
}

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

// The bytes of a file (none when it cannot be read).
inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A photo another program took: a 640 x 480 JPEG drawn by GraphicsMagick's gm at
// `path`. False when gm did not run.
inline bool TakePhoto(const std::string& path)
{
    return RunProgram({"gm", "convert", "-size", "640x480", "plasma:fractal", path}).has_value();
}

// In `folder`, a photo folder "photos-<name>" for the user's photo IMG_1234.jpg (not
// taken yet) and an empty folder "pictures-<name>" for a label's pictures.
struct PhotoFolders {
    std::filesystem::path photos;
    std::filesystem::path labels;
    std::filesystem::path photo;
};
inline PhotoFolders MakePhotoFolders(const std::filesystem::path& folder, const std::string& name)
{
    PhotoFolders made{folder / ("photos-" + name), folder / ("pictures-" + name), {}};
    std::filesystem::create_directories(made.photos);
    std::filesystem::create_directories(made.labels);
    made.photo = made.photos / "IMG_1234.jpg";
    return made;
}

// A received label's format for the picture printer at 300 dpi: one 60 x 40 mm label
// a page, `quantity` of them, its pictures named from IMG_1234 on as JPEG files in
// `folder`, the user's photo folder the camera names its photos the same way in.
inline void SetPicturePrinterToPhotoNames(CLabelFormat& f, const std::string& folder, int quantity)
{
    f.m_strPrinterName = "Glyphmill BW Picture Printer";
    f.m_nPrinterLanguage = PL_PICTURE_FILES;
    f.m_nDpiX = f.m_nDpiY = 300;
    f.m_sizeLabel = {6000, 4000};
    f.m_nRows = f.m_nColumns = 1;
    f.m_nQuantity = quantity;
    f.SetProperty(LFPROP_PICTURESETTINGS, folder + "/\tIMG_1234\t3\t0");
}

// The document file opened in a window, as File > Open opens it; the document of the
// newest window.
inline CGMDocument* OpenInWindow(const std::string& path)
{
    EXPECT_TRUE(App().OpenDocumentFile(path));
    Settle();
    const auto docs = App().GetDocManager()->GetDocumentsVector();
    return docs.empty() ? nullptr : dynamic_cast<CGMDocument*>(docs.back());
}

// A window test run in each of the program's languages: a folder of its own under
// the temporary folder ("glyph-<folder>-<pid>"), the case's language switched on and
// the running modals watched; at its end every document closes unsaved, the
// program's Chinese comes back and the folder goes. Its screenshots are named
// "<shots>_<step>_<language>".
class LanguageWindowTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    LanguageWindowTest(std::string folder, std::string shots) : m_folderName(std::move(folder)), m_shots(std::move(shots))
    {
    }
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("glyph-" + m_folderName + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        Frame().SwitchUiLanguage(GetParam().row);
        RunningModals::Get();
        Settle();
    }
    void TearDown() override
    {
        CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        Settle(3);
        std::filesystem::remove_all(m_folder);
    }

    std::string Name(const std::string& step) const { return m_shots + "_" + step + "_" + GetParam().name; }

    // The label saved in the test's folder as "<name>.gmd"; the file's path.
    std::string Saved(CGMDoc& label, const std::string& name) const
    {
        const std::string path = (m_folder / (name + ".gmd")).string();
        EXPECT_TRUE(OnSaveDocument(label, path));
        return path;
    }
    // The label saved and opened in a window, its first object selected.
    CGMDocument* Open(CGMDoc& label, const std::string& name)
    {
        CGMDocument* doc = OpenInWindow(Saved(label, name));
        if (doc != nullptr && !doc->Doc().GetObjectList().empty()) {
            ViewOf(doc).Select(doc->Doc().GetObjectList().front(), false, true);
            Settle(2);
        }
        return doc;
    }

    std::filesystem::path m_folder;

private:
    std::string m_folderName;
    std::string m_shots;
};

// A menu command of the document's window, as its menu sends it.
inline void RunCommand(wxDocument* doc, int command)
{
    wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
    ViewOf(doc).GetFrame()->GetEventHandler()->ProcessEvent(event);
    Settle(5);
}

// The text a GTK widget draws: the first label inside it (a button's child, a
// notebook tab), without the mnemonic's underscore.
inline std::string ShownText(GtkWidget* widget)
{
    if (!widget)
        return {};
    if (GTK_IS_LABEL(widget))
        return gtk_label_get_text(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget))
        return {};
    std::string found;
    GList* list = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = list; item && found.empty(); item = item->next)
        found = ShownText(GTK_WIDGET(item->data));
    g_list_free(list);
    return found;
}

// The text GTK shows on the tab of a notebook's page (the page must be in it).
inline std::string TabText(wxWindow& notebook, wxWindow& page)
{
    if (!GTK_IS_NOTEBOOK(notebook.GetHandle()))
        return {};
    return ShownText(gtk_notebook_get_tab_label(GTK_NOTEBOOK(notebook.GetHandle()), page.GetHandle()));
}

// The text of an MDI child's tab in the main window's notebook.
inline std::string TabText(wxMDIChildFrame& child)
{
    wxMDIClientWindowBase* client = Frame().GetClientWindow();
    return client ? TabText(*client, child) : std::string();
}

// Keys go where a person's would: to the window under the pointer, which is raised.
inline void PointAt(wxWindow* window)
{
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window))) {
        WaitUntilMapped(top);
        top->Raise();
    }
    const wxRect rect = window->GetScreenRect();
    wxUIActionSimulator().MouseMove(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + rect.GetHeight() / 2);
    Settle(5);
}

// A key typed by a person, and the program given time to answer it.
inline void Key(int code, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator().Char(code, modifiers);
    Settle(5);
}

// Ctrl+P on the document's view, then Return in the Print dialog, as a person prints;
// true when the dialog came.
inline bool PrintWithCtrlP(CGMDocument& doc)
{
    CViewCanvas* canvas = CanvasOf(&doc);
    EXPECT_NE(canvas, nullptr);
    if (canvas == nullptr)
        return false;
    OnModal<CPrintDlgWnd> dialog([](CPrintDlgWnd& window) {
        PointAt(&window);
        Key(WXK_RETURN);
    });
    PointAt(canvas);
    canvas->SetFocus();
    Settle(3);
    Key('P', wxMOD_CONTROL);
    Settle(10);
    return dialog.Done();
}

} // namespace glyph::test
