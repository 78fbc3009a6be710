// A label whose remark is flagged to show, opened in the program's own windows: the
// remark dialog comes up once the label is open, an edit made there reaches the
// document and marks it changed, and a remark not flagged asks nothing.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/OptionPages.h"
#include "dialogs/wx/PageDialogs.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "objects/DrawRect.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;

// Writes a label holding one rectangle and the given remark to folder/name and returns that path.
// A failed save is recorded as a test failure, but the path is still returned.
std::string SaveLabel(const fs::path& folder, const std::string& name, const std::string& remark)
{
    const std::string path = (folder / name).string();
    CGMDoc doc;
    doc.GetLabelFormat().m_strRemark = remark;
    doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
    EXPECT_TRUE(OnSaveDocument(doc, path));
    return path;
}

// Closes every document, its changes dropped (no question about saving them).
void CloseAll()
{
    // Clearing the modified flag first lets CloseDocument close each window without asking whether
    // to save.
    for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector()) {
        doc->Modify(false);
        App().GetDocManager()->CloseDocument(doc, true);
    }
    test::Settle(3);
}

TEST(RemarkAtOpenWindowTest, AFlaggedRemarkShowsOnceTheLabelIsOpen)
{
    // The process id keeps this folder apart from other runs of the test program.
    const fs::path folder = fs::temp_directory_path() / ("glyph-remark-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string flagged = SaveLabel(folder, "fragile.gmd", "YRead me first");
    const std::string quiet = SaveLabel(folder, "quiet.gmd", "NNot shown");

    std::string shown;
    // Runs when the remark dialog is shown. It records the text shown, photographs the dialog,
    // replaces the text as typing would, then presses OK.
    test::OnModal<CPageDialogWnd> remark([&](CPageDialogWnd& dialog) {
        auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_REMARK_TEXT));
        ASSERT_NE(text, nullptr);
        shown = text->GetValue().utf8_string();
        test::SaveArtefact(test::GrabWhole(&dialog), "remark_at_open");
        text->SetFocus();
        text->SetValue("Fragile, this side up");
        test::Settle(3);
        test::Press(dialog, wxID_OK);
    });
    ASSERT_TRUE(App().OpenDocumentFile(flagged));
    // The dialog comes up after OpenDocumentFile returns, so the test waits for the handler to
    // finish before checking anything.
    ASSERT_TRUE(test::WaitFor([&] { return remark.Done(); })) << "the remark dialog came up";
    test::Settle();
    // The stored remark starts with a flag character ("Y" here) that the dialog leaves out of the
    // text it shows.
    EXPECT_EQ(shown, "Read me first");
    auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    CGMDoc& opened = static_cast<CGMDocument*>(docs[0])->Doc();
    // The edit keeps the leading flag, so the stored remark is "Y" followed by the new text.
    EXPECT_EQ(opened.GetLabelFormat().m_strRemark, "YFragile, this side up");
    EXPECT_TRUE(docs[0]->IsModified()) << "the edited remark is a change to save";
    CloseAll();

    // The handler does nothing, so Done() becomes true only if a remark dialog is shown at all.
    test::OnModal<CPageDialogWnd> none([](CPageDialogWnd&) {});
    ASSERT_TRUE(App().OpenDocumentFile(quiet));
    test::Settle();
    EXPECT_FALSE(none.Done()) << "a remark not flagged asks nothing";
    docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_FALSE(docs[0]->IsModified());
    CloseAll();
    fs::remove_all(folder);
}

} // namespace
} // namespace glyph
