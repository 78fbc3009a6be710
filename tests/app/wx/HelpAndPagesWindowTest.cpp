// Buttons and pages as a person meets them, in Chinese and in English: Export
// Barcode's Help answers as every Help button does; File > New's template chooser has
// its Help button and lays the blank label and the templates out as large icons side
// by side across the whole list; the label-stock chooser, from File > New and from
// Label Setup's Import, has its Help button too and still ends with Escape; the script page of a variable's advanced sheet gives
// its script box the page's whole height.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/DataAdvancedPages.h"
#include "dialogs/DataSourcePage.h"
#include "dialogs/ExportBarcodeDlg.h"
#include "dialogs/HelpTrouble.h"
#include "dialogs/Language.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/LabelSetupSheet.h"
#include "dialogs/LabelStockChooser.h"
#include "dialogs/wx/DataAdvancedSheetWnd.h"
#include "dialogs/wx/ExportBarcodeWnd.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/OptionsWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PagePanel.h"
#include "dialogs/wx/ShellHooks.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "editor/wx/CommandIds.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "platform/Paths.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;

using test::LanguageCase;

using test::MessageBoxAnswer;

using test::ClickOn;

// Help clicked in a dialog answers with the program's message, and the dialog stays.
void ExpectHelpAnswers(wxDialog& dialog, int helpId, const std::string& what, const std::string& shot)
{
    // ASSERT in this void helper returns only from the helper, so a caller that ends its dialog
    // after calling it still does so when the Help button is missing.
    wxWindow* help = dialog.FindWindow(helpId);
    ASSERT_NE(help, nullptr) << what << " has a Help button";
    EXPECT_TRUE(help->IsShown()) << what;
    // The answer is set up before the click so the message that the click brings is recorded in
    // it; shot names that message's screenshot.
    MessageBoxAnswer answer;
    answer.shot = shot;
    ClickOn(*help);
    // WaitFor's result is not asserted here, so after a timeout the helper still checks the text
    // and that the dialog stayed modal, and reports each failure.
    test::WaitFor([&] { return answer.answered; });
    EXPECT_TRUE(answer.answered) << what << ": Help answers";
    EXPECT_EQ(answer.text, NoHelpBookText()) << what;
    // Help must leave its dialog running; the caller ends it afterwards.
    EXPECT_TRUE(dialog.IsModal()) << what << " stays open";
}

// Tests in several languages of Help buttons and page layouts; it records the template files a
// test writes so they can be deleted after it.
class HelpAndPagesWindowTest : public test::LanguageWindowTest {
protected:
    HelpAndPagesWindowTest() : LanguageWindowTest("helppages", "help_pages") {}
    // Runs even when an ASSERT ended the test early, so the option and the templates never carry
    // over into the next test.
    void TearDown() override
    {
        // Turned off so that a later File > New does not offer the templates; the label-stock test
        // expects File > New to open its chooser.
        AppOptions().m_bShowTemplateOnNew = false;
        LanguageWindowTest::TearDown();
        // Files are removed by name from the user's template folder; a name whose file was never
        // written is simply not found.
        for (const std::string& name : m_templates)
            fs::remove(fs::path(GetUserTemplateFolder()) / name);
    }

    // Each name is pushed before its save is attempted, so a file left by a failed save is still
    // removed.
    std::vector<std::string> m_templates;
};

TEST_P(HelpAndPagesWindowTest, ExportBarcodeHelpAnswers)
{
    CGMDoc label;
    // AddObject returns the base pointer; the cast holds because the object just added is a
    // CDrawBarcode.
    static_cast<CDrawBarcode*>(label.AddObject(std::make_unique<CDrawBarcode>(CRect(500, 500, 4000, 2500))))
        ->m_nSymbology = SYM_CODE128;
    CGMDocument* doc = Open(label, "export");
    ASSERT_NE(doc, nullptr);
    // The handler is registered before the command that shows the dialog, and it runs while the
    // dialog is modal.
    test::OnModal<CExportBarcodeWnd> dialog([&](CExportBarcodeWnd& shown) {
        test::WaitUntilMapped(&shown);
        ExpectHelpAnswers(shown, wxID_HELP, "Export Barcode", Name("export_help"));
        // The dialog is ended here whatever the helper found, since a failed ASSERT returns only
        // from the helper.
        shown.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_EXPORT_BARCODE);
    test::WaitFor([&] { return dialog.Done(); });
    EXPECT_TRUE(dialog.Done());
}

TEST_P(HelpAndPagesWindowTest, TemplateChooserHasHelpAndLaysItsIconsSideBySide)
{
    // Five templates in the user's folder, and the option that offers them on New.
    fs::create_directories(GetUserTemplateFolder());
    // Five templates and the blank label make the six entries checked below.
    for (const char* name : {"crate", "shelf", "pallet", "parcel", "letter"}) {
        CGMDoc label;
        m_templates.push_back(std::string(name) + ".ldt");
        // The user's template folder was created above, so the save needs no other setup.
        ASSERT_TRUE(OnSaveDocument(label, (fs::path(GetUserTemplateFolder()) / m_templates.back()).string()));
    }
    AppOptions().m_bShowTemplateOnNew = true;
    test::OnModal<CSelTemplateDlg> chooser([&](CSelTemplateDlg& dialog) {
        test::WaitUntilMapped(&dialog);
        test::Settle(5);
        wxListCtrl& list = dialog.List();
        // Six entries: the blank label first, then the five templates.
        ASSERT_EQ(list.GetItemCount(), 6) << "the blank label and five templates";
        EXPECT_TRUE(list.HasFlag(wxLC_ICON)) << "large icons";
        // The icons stand side by side in a row, not one under the other.
        wxRect first;
        wxRect second;
        // Only the icon rectangles are compared: same top and a second left edge past the first's
        // right edge puts them in one row, side by side.
        ASSERT_TRUE(list.GetItemRect(0, first, wxLIST_RECT_ICON));
        ASSERT_TRUE(list.GetItemRect(1, second, wxLIST_RECT_ICON));
        EXPECT_EQ(second.y, first.y) << "the second icon beside the first";
        EXPECT_GT(second.x, first.GetRight()) << "the second icon beside the first";
        // The list fills the dialog's width, inside its margins.
        EXPECT_GE(list.GetSize().x, dialog.GetClientSize().x - 30);

        test::SaveArtefact(test::GrabWhole(&dialog), Name("template_chooser"));
        ExpectHelpAnswers(dialog, wxID_HELP, "the template chooser", Name("template_help"));
        dialog.EndModal(wxID_CANCEL);
    });
    // The menu event goes to the main frame; with the option on, New opens the template chooser
    // instead of making a label.
    wxCommandEvent command(wxEVT_MENU, WxCommandId(ID_FILE_NEW));
    Frame().GetEventHandler()->ProcessEvent(command);
    test::WaitFor([&] { return chooser.Done(); });
    EXPECT_TRUE(chooser.Done()) << "File > New offered the templates";
    // Cancel in the chooser must leave no document open.
    EXPECT_TRUE(App().GetDocManager()->GetDocumentsVector().empty()) << "Cancel makes no label";
}

// The label-stock chooser's buttons as GTK shows them: OK, New, Cancel and Help, the
// last reading as the other dialogs' Help buttons of that language do. Its Help
// answers and leaves it open; then Escape, pressed as a person does, cancels it.
void ExpectStockChooserHelpAndEscape(CPageDialogWnd& chooser, const std::string& helpText, const std::string& from,
                                     const std::string& shot)
{
    test::WaitUntilMapped(&chooser);
    test::Settle(5);
    // dynamic_cast gives null when the Help id belongs to something other than a wxButton, which
    // fails the assertion below.
    auto* help = dynamic_cast<wxButton*>(chooser.FindWindow(wxID_HELP));
    ASSERT_NE(help, nullptr) << from;
    const std::string shown = test::ShownText(help->GetHandle());
    EXPECT_EQ(shown, helpText) << from;
    // The ids are cast to int so that the braced list has one element type alongside CHOOSER_NEW.
    for (const int id : {static_cast<int>(wxID_OK), CHOOSER_NEW, static_cast<int>(wxID_CANCEL)})
        EXPECT_NE(chooser.FindWindow(id), nullptr) << from << ": button " << id << " stays";
    test::SaveArtefact(test::GrabWhole(&chooser), shot);
    ExpectHelpAnswers(chooser, wxID_HELP, "the label-stock chooser from " + from, shot + "_help");
    // The chooser is raised again after Help's message, so the Escape below reaches it.
    chooser.Raise();
    test::Settle(3);
    // Escape is sent as a key press, not EndModal, so the chooser's own key handling is what is
    // tested.
    wxUIActionSimulator().Char(WXK_ESCAPE);
    test::WaitFor([&] { return !chooser.IsModal(); });
    EXPECT_FALSE(chooser.IsModal()) << from << ": Escape ends the chooser";
    // When Escape did nothing, the chooser is ended here so its modal loop returns and the test
    // goes on.
    if (chooser.IsModal())
        chooser.EndModal(wxID_CANCEL);
}

TEST_P(HelpAndPagesWindowTest, LabelStockChooserHasHelpAndEndsWithEscape)
{
    // The hook routes File > New to the label-stock chooser; it is cleared after the wait so later
    // tests do not use it.
    GetShellHooks().chooseLabelStock = [](wxWindow* parent, CGMDoc&, CLabelFormat& stock) {
        return ChooseNewLabelStock(parent, stock);
    };
    // English expects "Help"; any other language parameter expects the Chinese caption with its
    // mnemonic.
    const std::string helpText = GetParam().row == LANGUAGE_ENGLISH ? "Help" : "帮助(H)";
    test::OnModal<CPageDialogWnd> chooser([&](CPageDialogWnd& dialog) {
        ExpectStockChooserHelpAndEscape(dialog, helpText, "File > New", Name("stock_chooser_new"));
    });
    wxCommandEvent command(wxEVT_MENU, WxCommandId(ID_FILE_NEW));
    Frame().GetEventHandler()->ProcessEvent(command);
    test::WaitFor([&] { return chooser.Done(); });
    GetShellHooks().chooseLabelStock = nullptr;
    EXPECT_TRUE(chooser.Done()) << "File > New opened the label-stock chooser";
    test::Settle(5);
    // Escape cancels the chooser, so no label is made.
    EXPECT_TRUE(App().GetDocManager()->GetDocumentsVector().empty()) << "Escape made no label";

    // Label Setup's Import opens the same chooser over the sheet.
    CGMDoc label;
    CGMDocument* doc = Open(label, "import");
    ASSERT_NE(doc, nullptr);
    bool imported = false;
    test::OnModal<CPageSheetWnd> setup([&](CPageSheetWnd& sheet) {
        test::WaitUntilMapped(&sheet);
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        // Every page is searched; the last page holding the Import button is the one left
        // selected.
        for (std::size_t page = 0; page < book->GetPageCount(); ++page)
            if (book->GetPage(page)->FindWindow(IDC_IMPORT) != nullptr)
                book->SetSelection(page);
        test::Settle(5);
        // Registered inside the sheet's handler, before the click, because the chooser opens over
        // the running sheet.
        test::OnModal<CPageDialogWnd> importing([&](CPageDialogWnd& dialog) {
            ExpectStockChooserHelpAndEscape(dialog, helpText, "Import", Name("stock_chooser_import"));
        });
        wxWindow* import = sheet.FindWindow(IDC_IMPORT);
        ASSERT_NE(import, nullptr);
        ClickOn(*import);
        test::WaitFor([&] { return importing.Done(); });
        // Copied out so the result can be checked after the sheet has ended.
        imported = importing.Done();
        // The sheet is ended whether or not Import opened the chooser.
        sheet.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_LABEL_SETUP);
    test::WaitFor([&] { return setup.Done(); });
    EXPECT_TRUE(setup.Done()) << "Label Setup opened";
    EXPECT_TRUE(imported) << "Import opened the label-stock chooser";
}

TEST_P(HelpAndPagesWindowTest, ScriptBoxFillsTheScriptPage)
{
    CGMDoc label;
    // A script-kind variable on the text gives the data-source page a variable whose advanced
    // sheet opens on its script page.
    CVariable* script = label.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
    auto* text = static_cast<CDrawText*>(label.AddObject(std::make_unique<CDrawText>(CRect(500, 500, 4000, 1500))));
    text->AddVariable(script);
    CGMDocument* doc = Open(label, "script");
    ASSERT_NE(doc, nullptr);
    bool advanced = false;
    test::OnModal<CObjectSheetWnd> sheet([&](CObjectSheetWnd& window) {
        test::WaitUntilMapped(&window);
        // The data-source page's index comes from the sheet itself rather than from a fixed
        // number.
        window.GetBookCtrl()->SetSelection(static_cast<std::size_t>(window.Sheet().IndexOf(window.Sheet().DataSource())));
        test::Settle(5);
        test::OnModal<CDataAdvancedSheetWnd> scriptSheet([&](CDataAdvancedSheetWnd& shown) {
            advanced = true;
            test::WaitUntilMapped(&shown);
            test::Settle(5);
            ASSERT_EQ(shown.GetBookCtrl()->GetSelection(), 0) << "the script page first";
            CPagePanel* page = shown.PanelAt(0);
            ASSERT_NE(page, nullptr);
            auto* box = dynamic_cast<wxTextCtrl*>(page->FindWindow(IDC_SCRIPT_TEXT));
            ASSERT_NE(box, nullptr);
            test::SaveArtefact(test::GrabWhole(&shown), Name("script_page"));
            const wxRect rect = box->GetRect();
            wxWindow* check = page->FindWindow(IDC_SCRIPT_CHECK);
            ASSERT_NE(check, nullptr);
            // A gap of at most 12 pixels: with the box's bottom at 300, the check box must start
            // by 312.
            EXPECT_LE(check->GetRect().y - rect.GetBottom(), 12) << "the box reaches down to the button under it";
            // The check box must end within 20 pixels of the page's client height.
            EXPECT_GE(check->GetRect().GetBottom(), page->GetClientSize().y - 20) << "the button at the page's foot";
            // With a 400-pixel page the script box must be at least 200 pixels tall.
            EXPECT_GE(rect.height, page->GetClientSize().y / 2) << "the box has most of the page";
            shown.EndModal(wxID_CANCEL);
        });
        wxWindow* button = window.FindWindow(IDC_DATA_ADVANCED);
        ASSERT_NE(button, nullptr);
        test::Press(*button->GetParent(), IDC_DATA_ADVANCED);
        test::WaitFor([&] { return scriptSheet.Done(); });
        // The object sheet ends only after the advanced sheet has been waited for.
        window.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_EDIT_PROPERTIES);
    test::WaitFor([&] { return sheet.Done(); });
    EXPECT_TRUE(sheet.Done());
    EXPECT_TRUE(advanced) << "Advanced... opened the variable's sheet";
}

// Each test runs once in Chinese and once in English; the names become the instances' suffixes.
INSTANTIATE_TEST_SUITE_P(Languages, HelpAndPagesWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
