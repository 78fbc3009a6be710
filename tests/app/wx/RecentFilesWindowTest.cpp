// The recent-file list across runs of the program, in both languages: two files
// opened and File > Exit; the next run lists both on its File menu (photographed open)
// and choosing one opens it; after one file is gone, the run after that removes its
// entry with the framework's message. Each run is this test program started again as
// the same user (one settings folder), judged by its windows and by the settings file
// it leaves behind.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"

#include "app/RecentFileList.h"
#include "dialogs/Language.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "editor/MenuData.h"
#include "objects/DrawRect.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;

// A run started by the test: which step it takes, and the folder of the files and settings.
constexpr const char* kPhaseVariable = "GLYPH_RECENT_PHASE";
constexpr const char* kFolderVariable = "GLYPH_RECENT_FOLDER";

constexpr const char* kGoneMessage = "The file '%s' doesn't exist and couldn't be opened.\n"
                                     "It has been removed from the most recently used files list.";

// The recent-file entries of a bar's File menu, as shown.
std::vector<std::string> RecentEntries(wxMenuBar* bar)
{
    std::vector<std::string> texts;
    if (!bar)
        return texts;
    const int first = WxCommandId(ID_FILE_MRU_FILE1);
    wxMenu* file = bar->GetMenu(0);
    for (std::size_t i = 0; i < file->GetMenuItemCount(); ++i) {
        const wxMenuItem* item = file->FindItemByPosition(i);
        if (item->GetId() >= first && item->GetId() < first + 8)
            texts.push_back(item->GetItemLabel().utf8_string());
    }
    return texts;
}

std::vector<std::string> Listed(const std::string& first, const std::string& second = {})
{
    std::vector<std::string> texts{"&1 " + first};
    if (!second.empty())
        texts.push_back("&2 " + second);
    return texts;
}

wxMenuBar* ActiveMenuBar()
{
    wxView* view = App().GetDocManager()->GetCurrentView();
    auto* child = view ? dynamic_cast<wxFrame*>(view->GetFrame()) : nullptr;
    return child && child->GetMenuBar() ? child->GetMenuBar() : Frame().GetMenuBar();
}

// A File menu item chosen as a click chooses it, in the active window.
void Choose(int command)
{
    wxView* view = App().GetDocManager()->GetCurrentView();
    wxWindow* window = view && view->GetFrame() ? view->GetFrame() : static_cast<wxWindow*>(&Frame());
    wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    test::Settle(10);
}

// The list the settings file holds.
std::vector<std::string> StoredList(const fs::path& folder)
{
    CSettingsStore store((folder / "config" / "Glyphmill.ini").string());
    CRecentFileList list;
    list.Load(store);
    return list.Entries();
}

class RecentFilesWindowTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (const char* phase = std::getenv(kPhaseVariable)) {
            m_phase = phase;
            m_folder = std::getenv(kFolderVariable);
            if (GetParam() != AppOptions().m_nLanguage) {
                ASSERT_TRUE(Frame().SwitchUiLanguage(GetParam()));
            }
            test::Settle();
        }
    }
    std::string Name(const std::string& step) const
    {
        return std::string("recent_") + (GetParam() == LANGUAGE_ENGLISH ? "en_" : "zh_") + step;
    }
    std::string A() const { return (m_folder / "first.gmd").string(); }
    std::string B() const { return (m_folder / "second.gmd").string(); }

    // Starts this test again as the next run of the program and waits for its end.
    void RunAgain(const std::string& phase)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string program = fs::read_symlink("/proc/self/exe").string();
        std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
        char* argv[] = {program.data(), filter.data(), nullptr};
        setenv(kPhaseVariable, phase.c_str(), 1);
        setenv(kFolderVariable, m_folder.c_str(), 1);
        setenv("GLYPH_TEST_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ);
        unsetenv(kPhaseVariable);
        unsetenv(kFolderVariable);
        unsetenv("GLYPH_TEST_CONFIG_HOME");
        ASSERT_EQ(spawned, 0);
        int status = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                FAIL() << "the " << phase << " run did not end";
            }
            test::Settle(1);
        }
        ASSERT_TRUE(WIFEXITED(status)) << phase;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the " << phase << " run failed (its output is above)";
    }

    // One run: what the user does in it, then File > Exit.
    void OpenTwoFiles();
    void ChooseAnEntry();
    void ChooseAGoneFile();

    std::string m_phase;
    fs::path m_folder;
};

void RecentFilesWindowTest::OpenTwoFiles()
{
    EXPECT_TRUE(RecentEntries(Frame().GetMenuBar()).empty()) << "the first run lists nothing";
    ASSERT_TRUE(App().OpenDocumentFile(A()));
    ASSERT_TRUE(App().OpenDocumentFile(B()));
    test::Settle(10);
    EXPECT_EQ(RecentEntries(ActiveMenuBar()), Listed(B(), A())) << "the newest first";
    Choose(ID_APP_EXIT);
}

void RecentFilesWindowTest::ChooseAnEntry()
{
    test::Settle(10);
    ASSERT_TRUE(App().GetDocManager()->GetDocumentsVector().empty());
    EXPECT_EQ(RecentEntries(Frame().GetMenuBar()), Listed(B(), A())) << "the list of the last run";
    // The File menu opened with F10, as the screen shows it.
    wxUIActionSimulator().Char(WXK_F10);
    test::Settle(30);
    test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), Name("file_menu"));
    wxUIActionSimulator().Char(WXK_ESCAPE);
    test::Settle(10);

    Choose(ID_FILE_MRU_FILE1 + 1);
    const auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u) << "choosing the entry opens its file";
    EXPECT_TRUE(wxFileName(docs[0]->GetFilename()).SameAs(wxFileName(wxString::FromUTF8(A()))));
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("entry_opened"));
    EXPECT_EQ(RecentEntries(ActiveMenuBar()), Listed(A(), B())) << "the opened file comes first";
    Choose(ID_APP_EXIT);
}

void RecentFilesWindowTest::ChooseAGoneFile()
{
    test::Settle(10);
    ASSERT_EQ(RecentEntries(Frame().GetMenuBar()), Listed(A(), B()));
    // The message box (GTK's own) is read, photographed and answered with Return.
    wxString message;
    bool answered = false;
    int ticks = 0;
    wxTimer watch;
    test::RunningModals::Get();
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto& running = test::RunningModals::Get().Dialogs();
        auto* box = running.empty() ? nullptr : dynamic_cast<wxMessageDialog*>(running.back());
        if (box == nullptr || answered || ++ticks < 10)
            return;
        answered = true;
        message = box->GetMessage();
        test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), Name("gone_message"));
        wxUIActionSimulator().Char(WXK_RETURN);
        test::Settle(10);
        if (!running.empty() && running.back() == box)
            test::RespondToChooser(*box, GTK_RESPONSE_OK); // Return did not reach it: OK as a click gives it
    });
    watch.Start(50);
    Choose(ID_FILE_MRU_FILE1 + 1);
    watch.Stop();
    ASSERT_TRUE(answered) << "a message tells of the gone file";
    EXPECT_EQ(message, wxString::Format(wxGetTranslation(kGoneMessage), wxString::FromUTF8(B())));
    EXPECT_NE(message.Find(GetParam() == LANGUAGE_ENGLISH ? wxString("removed from the most recently used files")
                                                          : wxString::FromUTF8("最近使用的文件列表")),
              wxNOT_FOUND)
        << message << ": the program's language";
    EXPECT_TRUE(App().GetDocManager()->GetDocumentsVector().empty()) << "nothing opens";
    EXPECT_EQ(RecentEntries(Frame().GetMenuBar()), Listed(A())) << "the entry is gone";
    Choose(ID_APP_EXIT);
}

TEST_P(RecentFilesWindowTest, ListOutlivesTheRunAndLosesAGoneFile)
{
    if (m_phase == "open")
        return OpenTwoFiles();
    if (m_phase == "choose")
        return ChooseAnEntry();
    if (m_phase == "gone")
        return ChooseAGoneFile();

    m_folder = fs::temp_directory_path() / ("glyph-recent-" + std::to_string(::getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "config");
    for (const std::string& path : {A(), B()}) {
        CGMDoc doc;
        doc.GetLabelFormat().m_sizeLabel = {6000, 4000};
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    RunAgain("open");
    EXPECT_EQ(StoredList(m_folder), (std::vector<std::string>{B(), A()})) << "the exit kept the list";
    RunAgain("choose");
    EXPECT_EQ(StoredList(m_folder), (std::vector<std::string>{A(), B()}));
    fs::remove(B());
    RunAgain("gone");
    EXPECT_EQ(StoredList(m_folder), (std::vector<std::string>{A()}));
    fs::remove_all(m_folder);
}

INSTANTIATE_TEST_SUITE_P(Languages, RecentFilesWindowTest,
                         ::testing::Values(LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == LANGUAGE_ENGLISH ? std::string("English") : std::string("Chinese");
                         });

} // namespace
} // namespace glyph
