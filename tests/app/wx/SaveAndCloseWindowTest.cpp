// Closing, quitting and opening in the program's own windows as a person does it,
// where work can be lost: the question about unsaved changes, a save from that
// question that fails, and a file opened a second time. Each outcome is judged by
// the windows that stay and by the file on disk, read back by a fresh document.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "document/DocumentFile.h"
#include "objects/DrawRect.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;

// The name an answered dialog is given.
constexpr const char* kAnswered = "answered by the test";

// Answers the message boxes that come up, in order, with the given answers, and
// keeps what each said. A box beyond the answers is cancelled.
class BoxAnswers {
public:
    explicit BoxAnswers(std::vector<int> answers) : m_answers(std::move(answers))
    {
        test::RunningModals::Get();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxDialog* running : test::RunningModals::Get().Dialogs()) {
                auto* box = dynamic_cast<wxMessageDialog*>(running);
                // An answered box is marked: the next may stand at the same address.
                if (box == nullptr || box->GetHandle() == nullptr || box->GetName() == kAnswered)
                    continue;
                box->SetName(kAnswered);
                test::Settle(5);
                messages.push_back(box->GetMessage().utf8_string() + "\n" + box->GetExtendedMessage().utf8_string());
                const std::size_t i = messages.size() - 1;
                test::RespondToChooser(*box, i < m_answers.size() ? m_answers[i] : GTK_RESPONSE_CANCEL);
                return;
            }
        });
        m_timer.Start(20);
    }

    std::vector<std::string> messages;

private:
    std::vector<int> m_answers;
    wxTimer m_timer;
};

// Answers the save chooser each time it comes up: the first time with the name typed
// (accepted as a click on Save does), every later time with Cancel; counts them.
class ChooserAnswers {
public:
    explicit ChooserAnswers(std::string typed) : m_typed(std::move(typed))
    {
        test::RunningModals::Get();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxDialog* running : test::RunningModals::Get().Dialogs()) {
                auto* files = dynamic_cast<wxFileDialog*>(running);
                if (files == nullptr || !files->IsShown() || files->GetName() == kAnswered)
                    continue;
                files->SetName(kAnswered);
                test::Settle(5);
                proposals.push_back(files->GetFilename().utf8_string());
                if (proposals.size() == 1) {
                    test::ChoosePath(*files, m_typed);
                    test::RespondToChooser(*files, GTK_RESPONSE_ACCEPT);
                } else {
                    test::RespondToChooser(*files, GTK_RESPONSE_CANCEL);
                }
                return;
            }
        });
        m_timer.Start(20);
    }

    std::vector<std::string> proposals;

private:
    std::string m_typed;
    wxTimer m_timer;
};

class SaveAndCloseWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("glyph-saveclose-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "labels");
        m_label = (m_folder / "labels" / "shelf.gmd").string();
        CGMDoc doc;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
        ASSERT_TRUE(OnSaveDocument(doc, m_label));
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        fs::remove_all(m_folder);
    }

    wxDocVector Documents() { return App().GetDocManager()->GetDocumentsVector(); }

    // The label opened in a window, with one more object than on disk.
    CGMDocument* OpenChanged()
    {
        if (!App().OpenDocumentFile(m_label))
            return nullptr;
        test::Settle();
        const auto docs = Documents();
        auto* doc = docs.size() == 1 ? dynamic_cast<CGMDocument*>(docs[0]) : nullptr;
        if (doc == nullptr)
            return nullptr;
        doc->Doc().AddObject(std::make_unique<CDrawRect>(CRect(4000, 500, 5000, 2000)));
        doc->Modify(true);
        return doc;
    }

    // The objects a fresh document reads from the file.
    std::size_t ObjectsOnDisk(const std::string& path)
    {
        CGMDoc fresh;
        return OnOpenDocument(fresh, path) ? fresh.GetObjectList().size() : 0;
    }

    fs::path m_folder;
    std::string m_label;
};

// Closing a changed window asks; Cancel keeps the window and its changes; No closes
// it and leaves the file as it was.
TEST_F(SaveAndCloseWindowTest, CancelInTheQuestionKeepsTheChangesAndNoLeavesTheFile)
{
    CGMDocument* doc = OpenChanged();
    ASSERT_NE(doc, nullptr);
    {
        BoxAnswers answers({GTK_RESPONSE_CANCEL});
        EXPECT_FALSE(App().GetDocManager()->CloseDocument(doc));
        ASSERT_EQ(answers.messages.size(), 1u) << "the question was asked";
        EXPECT_NE(answers.messages[0].find("shelf"), std::string::npos) << answers.messages[0];
    }
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Doc().GetObjectList().size(), 2u);
    {
        BoxAnswers answers({GTK_RESPONSE_NO});
        EXPECT_TRUE(App().GetDocManager()->CloseDocument(doc));
        test::Settle();
        EXPECT_EQ(answers.messages.size(), 1u);
    }
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(ObjectsOnDisk(m_label), 1u);
}

// Yes in the question with a save that fails (the label's folder is gone): the
// failure is shown, the window stays with its changes; once the folder is back,
// Yes saves and closes, and the file holds the changes.
TEST_F(SaveAndCloseWindowTest, AFailingSaveFromTheQuestionKeepsTheWindow)
{
    CGMDocument* doc = OpenChanged();
    ASSERT_NE(doc, nullptr);
    fs::rename(m_folder / "labels", m_folder / "away");
    {
        BoxAnswers answers({GTK_RESPONSE_YES, GTK_RESPONSE_OK});
        EXPECT_FALSE(App().GetDocManager()->CloseDocument(doc));
        test::Settle();
        ASSERT_EQ(answers.messages.size(), 2u) << "the question, then the failure";
        EXPECT_NE(answers.messages[1].find("shelf.gmd"), std::string::npos) << answers.messages[1];
    }
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Doc().GetObjectList().size(), 2u);

    fs::rename(m_folder / "away", m_folder / "labels");
    {
        BoxAnswers answers({GTK_RESPONSE_YES});
        EXPECT_TRUE(App().GetDocManager()->CloseDocument(doc));
        test::Settle();
        EXPECT_EQ(answers.messages.size(), 1u);
    }
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(ObjectsOnDisk(m_label), 2u);
}

// Quitting with a changed window asks too; Cancel keeps the program and the window.
TEST_F(SaveAndCloseWindowTest, CancelWhenQuittingKeepsTheProgramAndTheChanges)
{
    CGMDocument* doc = OpenChanged();
    ASSERT_NE(doc, nullptr);
    {
        BoxAnswers answers({GTK_RESPONSE_CANCEL});
        EXPECT_FALSE(test::Frame().Close(false));
        test::Settle();
        EXPECT_EQ(answers.messages.size(), 1u);
    }
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(test::Frame().IsShown());
}

// A file opened again, by its name, by another spelling of it or through a symbolic
// link, brings its window forward: two windows on one file would save over each
// other.
TEST_F(SaveAndCloseWindowTest, AFileOpenedAgainIsTheSameWindow)
{
    CGMDocument* doc = OpenChanged();
    ASSERT_NE(doc, nullptr);
    fs::create_symlink(m_folder / "labels" / "shelf.gmd", m_folder / "link.gmd");
    for (const fs::path& again : {fs::path(m_label), m_folder / "labels" / ".." / "labels" / "shelf.gmd",
                                  m_folder / "link.gmd"}) {
        SCOPED_TRACE(again.string());
        EXPECT_TRUE(App().OpenDocumentFile(again.string()));
        test::Settle();
        EXPECT_EQ(Documents().size(), 1u);
        EXPECT_EQ(doc->Doc().GetObjectList().size(), 2u) << "the changes stay";
    }
}

// Save As with a name typed without its extension, where the name with it is an
// existing label's: the program asks before replacing it (the chooser asked only
// about the name as typed). No leaves that label as it was and brings the chooser
// back on the full name; Yes replaces it and the window takes its name.
TEST_F(SaveAndCloseWindowTest, SaveAsNeverReplacesAFileTheExtensionNamesWithoutAsking)
{
    CGMDocument* doc = OpenChanged();
    ASSERT_NE(doc, nullptr);
    const std::string other = (m_folder / "labels" / "other.gmd").string();
    fs::copy_file(m_label, other);
    const std::string typed = (m_folder / "labels" / "other").string();
    {
        ChooserAnswers chooser(typed);
        BoxAnswers answers({GTK_RESPONSE_NO});
        test::RunCommand(doc, ID_FILE_SAVE_AS);
        test::Settle();
        ASSERT_EQ(answers.messages.size(), 1u) << "the program asked before replacing other.gmd";
        EXPECT_NE(answers.messages[0].find(other), std::string::npos) << answers.messages[0];
        ASSERT_EQ(chooser.proposals.size(), 2u) << "No brought the chooser back";
        EXPECT_EQ(chooser.proposals[1], "other.gmd");
    }
    EXPECT_EQ(ObjectsOnDisk(other), 1u) << "other.gmd is as it was";
    EXPECT_FALSE(fs::exists(typed));
    EXPECT_TRUE(doc->IsModified());
    {
        ChooserAnswers chooser(typed);
        BoxAnswers answers({GTK_RESPONSE_YES});
        test::RunCommand(doc, ID_FILE_SAVE_AS);
        test::Settle();
        EXPECT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(chooser.proposals.size(), 1u);
    }
    EXPECT_EQ(ObjectsOnDisk(other), 2u) << "Yes replaced other.gmd";
    EXPECT_EQ(doc->Doc().GetPathName(), other);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ObjectsOnDisk(m_label), 1u);
}

} // namespace
} // namespace glyph
