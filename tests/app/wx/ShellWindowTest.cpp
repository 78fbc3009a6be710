// The shell's windows in the program's application object: the status bar with and
// without a document, a language switch with a document open, the splash window's
// first key, the About box, a second start handing its file over, a file name that
// is not UTF-8, names in the toolkit's own messages, and connections that hold the
// request socket.
#include "app/wx/AppWindowSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/DdeChannel.h"
#include "app/DdeStart.h"
#include "app/DocumentFileNames.h"
#include "app/wx/GMDocManager.h"
#include "dialogs/wx/ModalDriver.h"
#include "services/MessageText.h"
#include "app/ShellTexts.h"
#include "app/wx/AboutBox.h"
#include "app/wx/DdeServer.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "dialogs/Language.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/DocumentMenu.h"
#include "editor/CommandProcessor.h"
#include "editor/EditorView.h"
#include "editor/MenuData.h"
#include "editor/wx/CommandIds.h"
#include "objects/DrawRect.h"
#include "objects/WarningMarkers.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

extern char** environ;

namespace glyph {
namespace {

namespace fs = std::filesystem;

using test::App;
using test::Frame;
using test::RunAndWait;

// Answers every message box with OK while it lives, keeping what each said.
class MessageBoxes {
public:
    explicit MessageBoxes(std::string artefact = "app_name_not_utf8")
    {
        test::RunningModals::Get();
        m_timer.Bind(wxEVT_TIMER, [this, artefact](wxTimerEvent&) {
            for (wxDialog* running : test::RunningModals::Get().Dialogs())
                if (auto* box = dynamic_cast<wxMessageDialog*>(running); box && box->GetHandle()) {
                    m_timer.Stop();
                    test::Settle(5);
                    m_texts.push_back(box->GetMessage().utf8_string());
                    if (m_texts.size() == 1)
                        test::SaveArtefact(test::GrabWhole(box), artefact);
                    test::RespondToChooser(*box, GTK_RESPONSE_OK);
                    m_timer.Start(50);
                    return;
                }
        });
        m_timer.Start(50);
    }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    wxTimer m_timer;
    std::vector<std::string> m_texts;
};

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
}

// A connection to the socket that sent the first bytes of a message and no more.
int HoldHalfMessage(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    const char half[] = {0, 0, 0, 100, '[', 'o'};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(fd, half, sizeof half, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof half)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A document window with one rectangle on a 60 x 40 mm label.
class ShellWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        test::CloseEveryDocument();
    }
    wxDocument* NewDocument()
    {
        wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
        test::Settle();
        return doc;
    }
    void Shot(wxWindow* window, const std::string& name)
    {
        const wxImage image = test::GrabWhole(window);
        test::SaveArtefact(image, name);
        // Not blank: more than one colour on the screen.
        const unsigned char* p = image.GetData();
        bool varied = false;
        for (long i = 1; i < static_cast<long>(image.GetWidth()) * image.GetHeight() && !varied; ++i)
            varied = p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2];
        EXPECT_TRUE(varied) << name << " is blank";
        const wxSize screen = wxGetDisplaySize();
        EXPECT_LE(window->GetSize().x, screen.x) << name;
        EXPECT_LE(window->GetSize().y, screen.y) << name;
    }
};

TEST_F(ShellWindowTest, PanesAreEmptyWithoutADocumentAndFollowTheView)
{
    test::Settle(20);
    Frame().RefreshStatusBar();
    for (int pane = 1; pane <= kStatusViewPanes; ++pane)
        EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(pane), "") << pane;
    EXPECT_FALSE(Frame().GetZoomField()->IsEnabled());
    EXPECT_NE(WarningMarkerStrip(), nullptr) << "the main frame loads the objects' warning markers";
    Shot(&Frame(), "app_frame_without_document");

    NewDocument();
    ASSERT_NE(Frame().ActiveEditorView(), nullptr);
    Frame().RefreshStatusBar();
    // The undo button's tip is the history's.
    auto* standard = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(ID_VIEW_TOOLBAR)));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->GetToolShortHelp(WxCommandId(ID_EDIT_UNDO)),
              wxString::FromUTF8(CommandProcessorOf(*Frame().ActiveEditorView()->GetDocument()).GetUndoRedoTip(false)));
    EXPECT_TRUE(Frame().GetStatusBar()->GetStatusText(1).EndsWith(" dpi)"));
    // The view's read-outs stay through the idle refresh.
    Frame().SetViewPaneText(4, "12.00, 3.00");
    test::Settle();
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(4), "12.00, 3.00");
    EXPECT_TRUE(Frame().GetZoomField()->IsEnabled());

    // A typed zoom reaches the view; Escape puts the view's zoom back.
    Frame().GetZoomField()->SetFocus();
    Frame().GetZoomField()->ChangeValue("150");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, Frame().GetZoomField()->GetId());
    enter.SetEventObject(Frame().GetZoomField());
    Frame().GetZoomField()->GetEventHandler()->ProcessEvent(enter);
    test::Settle();
    EXPECT_EQ(Frame().ActiveEditorView()->GetZoom(), 150);
    EXPECT_EQ(Frame().GetZoomField()->GetValue(), "150 %");
    Frame().GetZoomField()->ChangeValue("400");
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    Frame().GetZoomField()->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(Frame().GetZoomField()->GetValue(), "150 %");
    Shot(&Frame(), "app_frame_with_document");
}

TEST_F(ShellWindowTest, LanguageSwitchWithADocumentOpen)
{
    wxDocument* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Frame().SwitchUiLanguage(LANGUAGE_ENGLISH)) << "the English pack lies beside the test program";
    test::Settle();
    EXPECT_FALSE(Frame().SwitchUiLanguage(LANGUAGE_ENGLISH)) << "the row in use";
    EXPECT_EQ(Frame().GetTitle(), "Glyphmill 2.27");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "numbers keep the point after the switch";

    auto* child = dynamic_cast<wxFrame*>(doc->GetFirstView()->GetFrame());
    ASSERT_NE(child, nullptr);
    wxMenuBar* bar = child->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuLabelText(0), "File");
    const int window = WindowMenuIndex(TrimMenuBar(DocumentMenuBar()));
    wxMenu* windows = bar->GetMenu(static_cast<std::size_t>(window));
    ASSERT_EQ(windows->GetMenuItemCount(), 1u) << "the Window menu lists the open document";
    EXPECT_TRUE(windows->FindItemByPosition(0)->GetItemLabelText().Contains(doc->GetUserReadableName()));
    for (const int trimmed : {32862, ID_OPTIONS_PASSWORD, 57856, ID_HELP_TRIMMED})
        EXPECT_EQ(bar->FindItem(WxCommandId(trimmed)), nullptr) << trimmed;
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(6), "Ready");
    Shot(&Frame(), "app_language_switched");

    ASSERT_TRUE(Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED));
    EXPECT_EQ(child->GetMenuBar()->GetMenuLabelText(0), wxString::FromUTF8("文件"));
}

// The test's own window that takes the keys: shown at once at its size, as the main
// window is. A show held back until the window manager reports the frame would lay
// the text field out at the window's first 2 x 1 pixels (GTK warns of it).
class KeysFrame : public wxFrame {
public:
    explicit KeysFrame(wxWindow* parent) : wxFrame(parent, wxID_ANY, "keys", wxDefaultPosition, wxSize(300, 120))
    {
        m_deferShow = false;
    }
};

TEST_F(ShellWindowTest, SplashGoesAtTheFirstKeyWhichDoesNotReachTheWindow)
{
    auto* frame = new KeysFrame(&Frame()); // wx owns top-level windows
    auto* text = new wxTextCtrl(frame, wxID_ANY);          // owned by the frame
    frame->Show();
    text->SetFocus();
    test::Settle();
    CSplashWnd::EnableSplashScreen(true);
    // Shown until a key hides it: on a busy machine its second would pass before
    // the picture is taken and the key is typed.
    CSplashWnd::ShowSplashScreen(&Frame(), std::chrono::hours(1));
    test::Settle();
    ASSERT_NE(CSplashWnd::Current(), nullptr) << "the picture is in the data folder";
    Shot(CSplashWnd::Current(), "app_splash");

    text->SetFocus();
    wxUIActionSimulator keys;
    keys.Char('x');
    test::Settle();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(text->GetValue(), "") << "the key that closed the splash is eaten";
    keys.Char('y');
    test::Settle();
    EXPECT_EQ(text->GetValue(), "y");
    frame->Destroy();
}

TEST_F(ShellWindowTest, AboutBoxShowsThePictureTheVersionAndTheLink)
{
    auto* about = new CAboutDlg(&Frame()); // wx owns top-level windows
    about->Show();
    test::Settle();
    EXPECT_EQ(about->GetLink()->GetURL(), wxString::FromUTF8(MakerWebAddress()));
    EXPECT_EQ(about->GetClientSize(), wxSize(600, 330));
    EXPECT_FALSE(about->GetLink()->GetVisited());
    Shot(about, "app_about_box");
    about->Destroy();
    test::Settle(2);
}

// A second start with /dde and a file hands it to this program and ends at once.
TEST_F(ShellWindowTest, SecondStartOpensItsFileHere)
{
    const fs::path folder = fs::temp_directory_path() / ("glyph-dde-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "shelf.gmd").string();
    {
        CGMDoc doc;
        doc.GetLabelFormat().m_sizeLabel = {6000, 4000};
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    std::string program = GLYPH_BUILD_DIR "/glyphmill";
    std::string dde = "/dde";
    std::string file = path;
    char* argv[] = {program.data(), dde.data(), file.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = -1;
    // The server answers from this loop.
    test::WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) != 0; });
    test::Settle();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(wxFileName(docs[0]->GetFilename()).SameAs(wxFileName(wxString::FromUTF8(path))));
    Shot(&Frame(), "app_opened_from_second_start");
    fs::remove_all(folder);
}

// A message on the request socket that asks for 4 GiB is refused at once, before the
// program reserves anything for it, and the program carries out the next request: a
// second start's file opens here.
TEST_F(ShellWindowTest, AHugeSizeOnTheSocketIsRefusedAndTheNextRequestCarriedOut)
{
    const std::string socketPath = App().GetDdeSocketPath();
    ASSERT_FALSE(socketPath.empty());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const char huge[] = {'\xFF', '\xFF', '\xFF', '\xFF'};
    ASSERT_EQ(::send(fd, huge, sizeof huge, MSG_NOSIGNAL), 4);
    char answer = 0;
    ssize_t got = -1;
    // The answer comes from this program's loop.
    EXPECT_TRUE(test::WaitFor([&] {
        got = ::recv(fd, &answer, 1, 0);
        return got >= 0;
    }));
    EXPECT_EQ(got, 1);
    EXPECT_EQ(answer, kDdeAnswerRefused);
    ::close(fd);

    const fs::path folder = fs::temp_directory_path() / ("glyph-ddehuge-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "after.gmd").string();
    {
        CGMDoc doc;
        doc.GetLabelFormat().m_sizeLabel = {5000, 3000};
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 2000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    std::string program = GLYPH_BUILD_DIR "/glyphmill";
    std::string dde = "/dde";
    std::string file = path;
    char* argv[] = {program.data(), dde.data(), file.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    int status = -1;
    EXPECT_TRUE(test::WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }));
    test::Settle();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start handed its file over";
    const auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(wxFileName(docs[0]->GetFilename()).SameAs(wxFileName(wxString::FromUTF8(path))));
    fs::remove_all(folder);
}

// A Latin-1 file name is refused before any document call, its stray byte shown as
// \xNN: sent on the socket, chosen from the recent-file list and opened from the
// command line. Nothing opens and the program goes on.
TEST_F(ShellWindowTest, ANameThatIsNotUtf8IsRefusedShowingItsBytes)
{
    const fs::path folder = fs::temp_directory_path() / ("glyph-latin1-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = folder.string() + "/caf\xE9.gmd";
    {
        CGMDoc doc;
        doc.GetLabelFormat().m_sizeLabel = {5000, 3000};
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 2000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    const std::string shown = folder.string() + "/caf\\xE9.gmd";
    MessageBoxes boxes;
    EXPECT_EQ(RunAndWait({GLYPH_DDE_SEND, App().GetDdeSocketPath(), "[open(\"" + path + "\")]"}), 1)
        << "the request is refused";
    CRecentFileList* recent = RecentFilesOf(App().GetDocManager());
    ASSERT_NE(recent, nullptr);
    recent->Add(path);
    wxCommandEvent chosen(wxEVT_MENU, WxCommandId(ID_FILE_MRU_FILE1));
    Frame().GetEventHandler()->ProcessEvent(chosen);
    test::Settle(5);
    EXPECT_FALSE(App().OpenDocumentFile(path)) << "as the command line opens it";
    test::Settle(5);

    ASSERT_EQ(boxes.Texts().size(), 3u) << "one message each";
    for (const std::string& text : boxes.Texts())
        EXPECT_EQ(text, LoadMessageText(IDS_FILE_NAME_NOT_UTF8, {shown}, MessageMedium::window));
    EXPECT_TRUE(App().GetDocManager()->GetDocumentsVector().empty());
    EXPECT_EQ(App().GetDocManager()->CreateDocument("", wxDOC_SILENT), nullptr) << "no open without a name";
    recent->Remove(0);
    fs::remove_all(folder);
}

// The toolkit's own messages that give a file's name show its line and paragraph
// separators and its right-to-left override replaced, as the program's messages do:
// the box for a recent file that is gone and the warning for a file of no document
// type. No name adds a line that looks like the program's or shows its end reversed.
TEST_F(ShellWindowTest, TheToolkitsMessagesShowANamesRearrangingCharactersReplaced)
{
    // The toolkit's texts, which its catalogue translates.
    constexpr const char* kRecentFileGone = "The file '%s' doesn't exist and couldn't be opened.\n"
                                            "It has been removed from the most recently used files list.";
    constexpr const char* kUnknownFormat = "The format of file '%s' couldn't be determined.";
    class Warnings : public wxLog {
    public:
        std::string text;

    protected:
        void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
        {
            if (level <= wxLOG_Warning)
                text += message.utf8_string() + "\n";
        }
    };
    const fs::path folder = fs::temp_directory_path() / ("glyph-rearranged-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string forged = "\xE2\x80\xA8" "Glyphmill: FORGED LINE\xE2\x80\xA9" "ONE \xE2\x80\xAE";
    const std::string bad = "\xEF\xBF\xBD";
    const std::string replaced = bad + "Glyphmill: FORGED LINE" + bad + "ONE " + bad;
    const std::string gone = folder.string() + "/gone" + forged + "dmg.gmd"; // never written
    const std::string notes = folder.string() + "/notes" + forged + "txt.csv";
    std::ofstream(notes) << "a,b\n";

    MessageBoxes boxes("app_name_rearranged");
    CRecentFileList* recent = RecentFilesOf(App().GetDocManager());
    ASSERT_NE(recent, nullptr);
    recent->Add(gone);
    wxCommandEvent chosen(wxEVT_MENU, WxCommandId(ID_FILE_MRU_FILE1));
    Frame().GetEventHandler()->ProcessEvent(chosen);
    test::Settle(5);
    auto* warnings = new Warnings; // owned by wx's log while it is the target
    wxLog* previousLog = wxLog::SetActiveTarget(warnings);
    EXPECT_FALSE(App().OpenDocumentFile(notes)) << "no document type takes it";
    const std::string warned = warnings->text;
    delete wxLog::SetActiveTarget(previousLog);

    ASSERT_EQ(boxes.Texts().size(), 1u) << "the gone file's box";
    EXPECT_EQ(boxes.Texts()[0], wxString::Format(wxGetTranslation(kRecentFileGone),
                                                 wxString::FromUTF8(folder.string() + "/gone" + replaced + "dmg.gmd"))
                                    .utf8_string());
    EXPECT_EQ(warned, wxString::Format(wxGetTranslation(kUnknownFormat),
                                       wxString::FromUTF8(folder.string() + "/notes" + replaced + "txt.csv"))
                              .utf8_string() +
                          "\n");
    EXPECT_TRUE(App().GetDocManager()->GetDocumentsVector().empty());
    fs::remove_all(folder);
}

// A print or print-to request whose file cannot be opened is answered as not carried
// out (the sender's status is 1), the file named in a message; nothing opens.
TEST_F(ShellWindowTest, APrintOfAMissingFileIsAnsweredAsNotCarriedOut)
{
    const std::string missing =
        (fs::temp_directory_path() / ("glyph-missing-" + std::to_string(::getpid())) / "missing.gmd").string();
    MessageBoxes boxes("app_print_missing");
    EXPECT_EQ(RunAndWait({GLYPH_DDE_SEND, App().GetDdeSocketPath(), "[print(\"" + missing + "\")]"}), 1);
    EXPECT_EQ(RunAndWait({GLYPH_DDE_SEND, App().GetDdeSocketPath(),
                          "[printto(\"" + missing + "\",\"label\",\"driver\",\"port\")]"}),
              1);
    test::Settle(5);
    ASSERT_EQ(boxes.Texts().size(), 2u) << "one message each";
    for (const std::string& text : boxes.Texts())
        EXPECT_NE(text.find(missing), std::string::npos) << text;
    EXPECT_TRUE(App().GetDocManager()->GetDocumentsVector().empty());
}

// Gives this program's socket server a time for a whole message while it lives, and
// puts the usual one back at its end (or at Restore).
class MessageTimeout {
public:
    MessageTimeout(CDdeServer& server, std::chrono::steady_clock::duration limit) : m_server(server)
    {
        m_server.SetMessageTimeoutForTests(limit);
    }
    ~MessageTimeout() { Restore(); }
    MessageTimeout(const MessageTimeout&) = delete;
    MessageTimeout& operator=(const MessageTimeout&) = delete;
    void Restore() { m_server.SetMessageTimeoutForTests(kDdeMessageTimeout); }

private:
    CDdeServer& m_server;
};

// Sixteen connections that sent half a message hold every place of the socket. A
// second start meanwhile gets no answer: it leaves this program's socket alone and
// opens its file itself, saying so. Once their time has run out the program closes
// the sixteen, and the next request is carried out here.
TEST_F(ShellWindowTest, HalfMessagesOnTheSocketAndASecondStartMeanwhile)
{
    const std::string socketPath = App().GetDdeSocketPath();
    const ino_t socketInode = InodeOf(socketPath);
    ASSERT_NE(socketInode, ino_t{0});
    ASSERT_NE(App().GetDdeServerForTests(), nullptr);
    // The sixteen are held until the second start has been seen: its start-up and
    // this test's grabs around it may take longer than the usual time on a busy
    // machine, and the sixteen closed early would let its request through.
    MessageTimeout holdTheSixteen(*App().GetDdeServerForTests(), std::chrono::hours(1));
    std::vector<int> held;
    for (std::size_t i = 0; i < kMaxDdeConnections; ++i) {
        held.push_back(HoldHalfMessage(socketPath));
        ASSERT_GE(held.back(), 0);
    }
    test::Settle(5);

    const fs::path folder = fs::temp_directory_path() / ("glyph-ddeheld-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "held.gmd").string();
    {
        CGMDoc doc;
        doc.GetLabelFormat().m_sizeLabel = {5000, 3000};
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 2000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    const wxPoint origin(0, 0);
    const wxSize screen = wxGetDisplaySize();
    const wxImage before = test::GrabScreen(origin, screen);
    std::string program = GLYPH_BUILD_DIR "/glyphmill";
    std::string dde = "/dde";
    std::string file = path;
    char* argv[] = {program.data(), dde.data(), file.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    // The second program's window and its message come up; then the drawing ends.
    int status = -1;
    bool ended = false;
    wxImage shown;
    test::WaitFor([&] {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            shown = test::GrabScreen(origin, screen);
        return ended || test::DifferentPixels(before, shown) > 1000;
    });
    test::WaitFor([&] {
        if (ended)
            return true;
        const wxImage previous = shown;
        test::Settle(10);
        shown = test::GrabScreen(origin, screen);
        return test::DifferentPixels(previous, shown) == 0;
    });
    EXPECT_FALSE(ended) << "the second start runs on, its file open there";
    test::SaveArtefact(shown, "app_second_start_without_answer");
    EXPECT_EQ(InodeOf(socketPath), socketInode) << "this program's socket is left in place";
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(App().GetDocManager()->GetDocumentsVector().empty()) << "nothing reached this program";

    // With the usual time back, the program closes the sixteen once theirs has run out.
    holdTheSixteen.Restore();
    for (const int fd : held) {
        EXPECT_TRUE(test::WaitFor([fd] {
            char byte = 0;
            const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
            return got == 0 || (got < 0 && errno == ECONNRESET);
        }));
        ::close(fd);
    }
    EXPECT_EQ(RunAndWait({GLYPH_DDE_SEND, socketPath, MakeDdeOpenRequest({path})}), 0);
    test::Settle();
    const auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetFilename().utf8_string(), path);
    fs::remove_all(folder);
}

// A link planted in $TMPDIR where the socket's private folder goes (no runtime
// folder): the program starts without a socket, makes none where the link leads,
// and says so over its window.
TEST_F(ShellWindowTest, APlantedLinkInTheTempFolderLeavesTheProgramWithoutSocketAndSaysSo)
{
    const fs::path temp = fs::temp_directory_path() / ("glyph-planted-" + std::to_string(::getpid()));
    const fs::path elsewhere = temp / "elsewhere";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory_symlink(elsewhere, temp / ("glyphmill-" + std::to_string(::getuid())));
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*entry, "TMPDIR=", 7) != 0)
            env.emplace_back(*entry);
    env.push_back("TMPDIR=" + temp.string());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const wxPoint origin(0, 0);
    const wxSize screen = wxGetDisplaySize();
    const wxImage before = test::GrabScreen(origin, screen);
    std::string program = GLYPH_BUILD_DIR "/glyphmill";
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);
    int status = -1;
    bool ended = false;
    wxImage shown;
    test::WaitFor([&] {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            shown = test::GrabScreen(origin, screen);
        return ended || test::DifferentPixels(before, shown) > 1000;
    });
    test::WaitFor([&] {
        if (ended)
            return true;
        const wxImage previous = shown;
        test::Settle(10);
        shown = test::GrabScreen(origin, screen);
        return test::DifferentPixels(previous, shown) == 0;
    });
    // The start's splash window goes after its time; the message stays, waiting.
    const wxImage first = shown;
    test::WaitFor([&] {
        if (ended)
            return true;
        const wxImage previous = shown;
        test::Settle(10);
        shown = test::GrabScreen(origin, screen);
        return test::DifferentPixels(first, shown) > 1000 && test::DifferentPixels(previous, shown) == 0;
    });
    EXPECT_FALSE(ended) << "the program runs on without its socket";
    test::SaveArtefact(shown, "app_planted_socket_folder");
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing made where the link leads";
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    fs::remove_all(temp);
}

// A print from the command line with a display tells a document that cannot be
// loaded in a message box that names the file and the reason; the box waits for the
// user, and the screen shows it over this program's window.
TEST_F(ShellWindowTest, AWindowedPrintShowsALoadFailureInAMessageBox)
{
    const fs::path folder = fs::temp_directory_path() / ("glyph-badprint-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "damaged.gmd").string();
    std::ofstream(path, std::ios::binary) << "not a label";
    test::Settle(5);
    const wxPoint origin(0, 0);
    const wxSize screen = wxGetDisplaySize();
    const wxImage before = test::GrabScreen(origin, screen);

    std::string program = GLYPH_BUILD_DIR "/glyphmill";
    std::string print = "/p";
    std::string file = path;
    char* argv[] = {program.data(), print.data(), file.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    wxImage shown;
    int status = -1;
    bool ended = false;
    // The box appears on this display; then its drawing ends (two grabs agree).
    test::WaitFor([&] {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            shown = test::GrabScreen(origin, screen);
        return ended || test::DifferentPixels(before, shown) > 1000;
    });
    test::WaitFor([&] {
        if (ended)
            return true;
        const wxImage previous = shown;
        test::Settle(1);
        shown = test::GrabScreen(origin, screen);
        return test::DifferentPixels(previous, shown) == 0;
    });
    EXPECT_FALSE(ended) << "the program waits for the box to be answered";
    test::SaveArtefact(shown, "app_windowed_print_load_failure");
    EXPECT_GT(test::DifferentPixels(before, shown), 1000) << "a window showed";
    if (!ended) {
        // SIGTERM only stops a job at its next batch; the box would keep waiting.
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace glyph
