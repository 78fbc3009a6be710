// Opening a label whose data source does not open, in the program's own windows: the
// open-database question shows the source and the reason the reader gave, with
// Retry and Cancel; Cancel leaves the label open with its load failed.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "document/DataRecords.h"
#include "document/DocumentFile.h"
#include "objects/DrawRect.h"
#include "services/MessageText.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;

TEST(DataSourceQuestionWindowTest, TheOpenDatabaseQuestionShowsTheSourceAndTheReason)
{
    const fs::path folder = fs::temp_directory_path() / ("glyph-badsource-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string label = (folder / "shelf.gmd").string();
    const std::string dataFile = (folder / "gone.csv").string(); // never written
    {
        CGMDoc doc;
        doc.GetLabelFormat().m_nDataSourceKind = 1;
        doc.GetLabelFormat().m_strDataFile = dataFile;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
        ASSERT_TRUE(OnSaveDocument(doc, label));
    }
    // The reason as the system gives it in the program's language, the built-in one.
    const locale_t chinese = ::newlocale(LC_ALL_MASK, "zh_CN.UTF-8", locale_t{});
    ASSERT_NE(chinese, locale_t{}) << "the zh_CN.UTF-8 locale is missing";
    const std::string reason = ::strerror_l(ENOENT, chinese);
    ::freelocale(chinese);

    // GTK runs the message box itself (wx never shows it as one of its windows): it is
    // found among the running modal dialogs, read, and answered with Cancel.
    std::string message, retryLabel;
    bool cancelShown = false, answered = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxDialog* running : test::RunningModals::Get().Dialogs())
            if (auto* box = dynamic_cast<wxMessageDialog*>(running); box != nullptr && box->GetHandle() != nullptr) {
                timer.Stop();
                test::Settle(20);
                message = box->GetMessage().utf8_string() + "\n" + box->GetExtendedMessage().utf8_string();
                cancelShown = (box->GetMessageDialogStyle() & wxCANCEL) != 0;
                retryLabel = box->GetOKLabel().utf8_string();
                test::SaveArtefact(test::GrabWhole(box), "data_source_open_failed");
                answered = true;
                test::RespondToChooser(*box, GTK_RESPONSE_CANCEL);
                return;
            }
    });
    test::RunningModals::Get();
    timer.Start(50);
    ASSERT_TRUE(App().OpenDocumentFile(label));
    test::Settle();
    EXPECT_TRUE(answered) << "the question showed";
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(retryLabel, "重试(_R)") << "the Retry button speaks the program's language (GTK marks the mnemonic with _)";
    EXPECT_NE(message.find(LoadMessageText(IDS_SOURCE_TEXT_FILE, {dataFile})), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;

    const auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(static_cast<CGMDocument*>(docs[0])->Doc().GetRecordCount(), RECORDS_FAILED) << "Cancel keeps the failure";
    for (wxDocument* doc : docs)
        App().GetDocManager()->CloseDocument(doc, true);
    test::Settle(3);
    fs::remove_all(folder);
}

} // namespace
} // namespace glyph
