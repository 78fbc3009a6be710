// A caption's access key moves the keyboard to the control it labels, pressed through
// the X server as a person presses it, in Chinese and in English:
//
// - File > Print Setup: Alt and the printer caption's key, then the paper caption's,
//   each put the focus in its list, and GTK writes nothing on stderr (wx had linked
//   each caption to the window made after it: the printer's key reached the paper's
//   caption, which wrote "Couldn't find a target for a mnemonic activation.", and the
//   paper's key pressed a button of the dialog's foot).
// - The dialogs the menus' commands open, on a label holding one object of each
//   kind (each object's sheet), and those the Print dialog opens: every caption with
//   a key, on every page of a sheet, names its control, and its key reaches it
//   (CaptionKeyJudge.h). The other dialogs are judged in the dialogs' window tests.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/CaptionKeyJudge.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"
#include "support/CupsFixture.h"

#include "app/StartupServices.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintSetupWnd.h"
#include "document/DocumentFile.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "printing/PrinterCatalog.h"
#include "services/Resources.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::Frame;
using test::LanguageCase;

// The caption texts of Print Setup's two lists.
constexpr int IDS_PRINTER = 14330;
constexpr int IDS_PAPER = 20061000;

class CaptionKeysWindowTest : public test::LanguageWindowTest {
protected:
    CaptionKeysWindowTest() : LanguageWindowTest("captionkeys", "caption_keys") {}

    // The application reads the print system's queues again, as at a start.
    static void ReadQueues()
    {
        if (CPrinterEnum* printers = ApplicationPrinters()) {
            *printers = CPrinterEnum();
            CheckPrintersInstalled(*printers);
        }
    }

    test::CaptionKeyJudge m_judge;
};

TEST_P(CaptionKeysWindowTest, PrintSetupKeysReachThePrinterAndPaperLists)
{
    test::CupsScheduler scheduler;
    scheduler.AddQueue({.name = "shelf", .info = "Shelf labels"});
    scheduler.AddQueue({.name = "desk", .info = "Desk printer"});
    scheduler.SetDefault("shelf");
    ASSERT_TRUE(scheduler.Start()) << scheduler.ErrorText();
    ReadQueues();

    bool judged = false;
    test::OnModal<CPrintSetupWnd> setup([&](CPrintSetupWnd& dialog) {
        ASSERT_TRUE(test::WaitFor([&] { return dialog.IsActive(); })) << "Print Setup has the keyboard";
        auto* printers = dynamic_cast<wxChoice*>(dialog.FindWindow(IDC_PRINTSETUP_PRINTER));
        auto* papers = dynamic_cast<wxChoice*>(dialog.FindWindow(IDC_PRINTSETUP_PAPER));
        ASSERT_NE(printers, nullptr);
        ASSERT_NE(papers, nullptr);
        ASSERT_GT(printers->GetCount(), 1u) << "the scheduler's queues are listed";
        ASSERT_TRUE(papers->IsEnabled() && papers->GetCount() > 0) << "the queue's papers are listed";
        // From the Cancel button, the printer key, then the paper key: each moves the focus.
        wxWindow* cancel = dialog.FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        cancel->SetFocus();
        ASSERT_TRUE(test::WaitFor([&] { return test::HasKeyboardIn(dialog, cancel->GetHandle()); }));
        for (const auto& [textId, list, step] :
             {std::tuple{IDS_PRINTER, static_cast<wxWindow*>(printers), "printer"},
              std::tuple{IDS_PAPER, static_cast<wxWindow*>(papers), "paper"}}) {
            const std::string caption = LoadResourceString(textId);
            const int key = test::CaptionKeyOf(caption);
            ASSERT_NE(key, 0) << caption;
            std::string lines;
            EXPECT_TRUE(test::PressCaptionKey(dialog, key, list->GetHandle(), lines))
                << "Alt+" << static_cast<char>(key) << " of \"" << caption << "\" puts the focus in the " << step
                << " list, not " << test::KeyboardIn(dialog);
            EXPECT_EQ(wxWindow::FindFocus(), list) << step;
            EXPECT_EQ(lines, "") << "Alt+" << static_cast<char>(key) << " of \"" << caption << "\"";
            test::SaveArtefact(test::GrabWhole(&dialog), Name("print_setup_" + std::string(step)));
        }
        judged = true;
        dialog.EndModal(wxID_CANCEL);
    });
    wxCommandEvent menu(wxEVT_MENU, WxCommandId(ID_FILE_PRINT_SETUP));
    Frame().GetEventHandler()->ProcessEvent(menu);
    test::WaitFor([&] { return setup.Done(); });
    EXPECT_TRUE(setup.Done()) << "File > Print Setup opened";
    EXPECT_TRUE(judged);
    scheduler.Stop();
    ReadQueues();
}

// The program's dialogs, each opened by its command on a label holding one object of
// each kind (the object sheets with that object selected), and those the Print
// dialog opens.
TEST_P(CaptionKeysWindowTest, EveryCaptionKeyOfEveryDialogReachesItsControl)
{
    test::CupsScheduler scheduler;
    scheduler.AddQueue({.name = "shelf", .info = "Shelf labels"});
    scheduler.SetDefault("shelf");
    ASSERT_TRUE(scheduler.Start()) << scheduler.ErrorText();
    ReadQueues();

    auto barcode = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    barcode->m_nSymbology = SYM_CODE128;
    struct Kind {
        const char* name;
        std::unique_ptr<CDrawObj> object;
    };
    Kind kinds[] = {
        {"barcode", std::move(barcode)},
        {"text", std::make_unique<CDrawText>(CRect(1000, 2500, 3000, 3000))},
        {"picture", std::make_unique<CDrawPicture>(CRect(3500, 1000, 5000, 2000))},
        {"line", std::make_unique<CDrawLine>(CRect(1000, 3500, 3000, 3530))},
        {"rectangle", std::make_unique<CDrawRect>(CRect(3500, 2500, 5000, 3500))},
        {"rfid", std::make_unique<CDrawRfid>(CRect(1000, 4000, 3000, 4500))},
    };
    CGMDoc label;
    for (Kind& kind : kinds)
        label.AddObject(std::move(kind.object));
    CGMDocument* doc = Open(label, "every_kind");
    ASSERT_NE(doc, nullptr);
    const std::vector<CDrawObj*> objects = doc->Doc().GetObjectList();
    ASSERT_EQ(objects.size(), std::size(kinds));

    // A command of the document's window (or the main window's), its dialog judged.
    const auto judge = [&](int command, const std::string& what, std::function<void(wxDialog&)> more = {}) {
        test::OnModal<wxDialog> shown([&](wxDialog& dialog) {
            m_judge.Dialog(dialog, what, Name(what));
            if (more)
                more(dialog);
        });
        test::RunCommand(doc, command);
        test::WaitFor([&] { return shown.Done(); });
        EXPECT_TRUE(shown.Done()) << what << " opened";
    };
    // A child dialog that a button of `dialog` opens, judged.
    const auto child = [&]<class Child>(wxDialog& dialog, int button, const std::string& what) {
        test::OnModal<Child> shown([&](Child& opened) { m_judge.Dialog(opened, what, Name(what)); });
        test::Press(dialog, button);
        test::WaitFor([&] { return shown.Done(); });
        EXPECT_TRUE(shown.Done()) << what << " opened";
    };

    judge(ID_FILE_PRINT_SETUP, "print_setup");
    judge(ID_SYSTEM_OPTIONS, "options");
    judge(ID_LABEL_SETUP, "label_setup");
    judge(ID_DOC_REMARK, "remark");
    judge(ID_DATABASE_SETUP, "database_setup");
    judge(ID_FILE_PRINT, "print", [&](wxDialog& print) {
        child.operator()<CPageSheetWnd>(print, IDC_PRINT_ADVANCED, "print_advanced");
        child.operator()<CPageDialogWnd>(print, IDC_PRINT_SETTINGS, "print_settings");
    });
    for (std::size_t i = 0; i < objects.size(); ++i) {
        test::ViewOf(doc).Select(objects[i], false, true);
        test::Settle(2);
        if (i == 0)
            judge(ID_EXPORT_BARCODE, "export_barcode");
        judge(ID_EDIT_PROPERTIES, std::string("object_") + kinds[i].name);
    }
    EXPECT_GT(m_judge.Judged(), 0);
    EXPECT_GT(m_judge.Pressed(), 0);
    std::printf("%d captions with a key judged, %d of them pressed\n", m_judge.Judged(), m_judge.Pressed());
    scheduler.Stop();
    ReadQueues();
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionKeysWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
