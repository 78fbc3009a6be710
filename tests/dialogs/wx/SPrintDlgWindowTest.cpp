// The quick-print dialog's real window and the advanced print options sheet under
// Xvfb: typing into the rows and Enter through the pages to Print, the record
// buttons, Advanced with OK and with Cancel, and each page of the sheet. Screenshots
// go to the build's test-artefacts folder.
#include "dialogs/PrnAdvancedPages.h"
#include "dialogs/SheetTestSupport.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/PrnAdvancedWnd.h"
#include "dialogs/wx/SPrintDlgWnd.h"
#include "document/DataRecordSource.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "document/Variable.h"
#include "editor/CommandProcessor.h"
#include "editor/PrintCommand.h"
#include "editor/wx/GuiTestSupport.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrintingTestSupport.h"
#include "support/ControlSizes.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

#include <signal.h>

namespace glyph {
namespace {

// Records whose field "code" reads "C" and the record number.
class CodeRecords : public IDataRecordSource {
public:
    int GetRecordCount() const override { return 5; }
    std::string GetFieldValue(int record, std::string_view, int) override { return "C" + std::to_string(record); }
};

// Prints are counted with the values the variables held; Advanced opens the
// registered sheet.
class CountingServices : public ISPrintDlgServices {
public:
    explicit CountingServices(CGMDoc& doc) : m_doc(doc) {}
    void OpenPrinterSettings(CLabelFormat&, CGMPrn&) override {}
    bool HasAdvancedOptions() const override { return true; }
    bool RunAdvancedOptions(CGMDoc& doc) override { return GetPrintWindowHooks().runAdvancedOptions(parent, doc); }
    void PrintQuick() override
    {
        std::vector<std::string> values;
        for (const CVariable* v : m_doc.GetVariableList())
            values.push_back(v->m_strValue);
        printed.push_back(values);
        quantities.push_back(m_doc.GetLabelFormat().m_nQuantity);
    }
    wxWindow* parent = nullptr;
    std::vector<std::vector<std::string>> printed;
    std::vector<int> quantities;

private:
    CGMDoc& m_doc;
};

// The modal sheet that is up now, if any.
CPageSheetWnd* OpenSheet()
{
    for (auto node = wxTopLevelWindows.GetFirst(); node != nullptr; node = node->GetNext())
        if (auto* sheet = dynamic_cast<CPageSheetWnd*>(node->GetData()); sheet && sheet->IsShown())
            return sheet;
    return nullptr;
}

void Press(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Brings the sheet's last page (the print parameters) to the front.
void ShowLastPage(CPageSheetWnd* sheet)
{
    wxBookCtrlBase* book = sheet->GetBookCtrl();
    book->SetSelection(book->GetPageCount() - 1);
    test::Settle(3);
}

// A real click in the middle of a control.
void Click(wxWindow* control)
{
    // The window manager places a window once it is mapped: the control's place on
    // the screen is known only then.
    test::WaitUntilMapped(wxGetTopLevelParent(control));
    wxUIActionSimulator mouse;
    mouse.MouseMove(control->GetScreenRect().GetPosition() + control->GetSize() / 2);
    test::Settle(3);
    mouse.MouseClick();
    test::Settle(5);
}

void Tick(wxWindow* dialog, int id, bool on)
{
    auto* check = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    ASSERT_NE(check, nullptr) << id;
    check->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(check);
    event.SetInt(on ? 1 : 0);
    check->GetEventHandler()->ProcessEvent(event);
}

class SPrintWindowTest : public ::testing::Test {
protected:
    SPrintWindowTest()
    {
        CupsQueueInfo queue;
        queue.name = "counter";
        printers.AddQueues({queue});
        SetApplicationPrinters(&printers);
        AppOptions().m_nLanguage = 0;
        Format().m_strPrinterName = "counter";
        Format().m_nPrinterLanguage = PL_ZPL;
        Format().m_nQuantity = 1;
    }
    ~SPrintWindowTest() override
    {
        if (window)
            window->Destroy();
        SetApplicationPrinters(nullptr);
        test::Settle(2);
    }
    CLabelFormat& Format() { return sheet.doc.GetLabelFormat(); }
    void AddPrompts(int count)
    {
        for (int i = 1; i <= count; ++i) {
            CVariable* v = sheet.doc.AddVariable(std::make_unique<CVariable>(VARKIND_KEYBOARD));
            v->m_strPrompt = "Item " + std::to_string(i) + ":";
            v->m_strValue = "v" + std::to_string(i);
        }
    }
    CSPrintDlgWnd& Open()
    {
        window = new CSPrintDlgWnd(nullptr, sheet.doc, services);
        services.parent = window;
        window->Show();
        test::WaitUntilMapped(window);
        for (int id : {IDC_SPRINT_BOX, IDC_SPRINT_QUANTITY}) {
            if (window->Control(id)->IsShown()) {
                window->Control(id)->SetFocus();
                break;
            }
        }
        test::Settle();
        return *window;
    }
    int Focused() const
    {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus ? focus->GetId() : 0;
    }
    // Types into the focused box (its text selected) and presses Enter.
    void Type(const char* text)
    {
        wxUIActionSimulator keys;
        if (*text != '\0')
            keys.Text(text);
        keys.Char(WXK_RETURN);
        test::Settle(5);
    }
    std::string Shown(int id) { return window->Control(id)->GetLabel().utf8_string(); }

    CPrinterEnum printers;
    test::SheetDoc sheet;
    CountingServices services{sheet.doc};
    CSPrintDlgWnd* window = nullptr;
};

TEST_F(SPrintWindowTest, TypingAndEnterWalkThroughThePagesToPrint)
{
    AddPrompts(9);
    CSPrintDlgWnd& dlg = Open();
    ASSERT_EQ(Focused(), IDC_SPRINT_BOX);
    EXPECT_EQ(Shown(IDC_SPRINT_PAGE), "[1/2]");
    test::SaveArtefact(test::GrabWhole(&dlg), "quick_print_rows");
    test::ExpectControlsWhole(dlg, "quick_print_rows");

    Type("A1");
    EXPECT_EQ(Focused(), IDC_SPRINT_BOX + 1);
    for (int k = 1; k < kQuickPrintPageRows; ++k)
        Type("");
    EXPECT_EQ(Shown(IDC_SPRINT_PAGE), "[2/2]") << "Enter in the last box of page 1 turns the page";
    EXPECT_EQ(Focused(), IDC_SPRINT_BOX);
    EXPECT_FALSE(dlg.Control(IDC_SPRINT_BOX + 1)->IsShown());
    test::SaveArtefact(test::GrabWhole(&dlg), "quick_print_page2");
    test::ExpectControlsWhole(dlg, "quick_print_page2");

    Type("Z9");
    EXPECT_EQ(Focused(), IDC_SPRINT_QUANTITY);
    Type("4");
    EXPECT_EQ(Focused(), IDC_SPRINT_COPIES);
    EXPECT_TRUE(services.printed.empty());
    Type("");
    ASSERT_EQ(services.printed.size(), 1u) << "Enter in the copies box prints";
    EXPECT_EQ(services.printed[0][0], "A1");
    EXPECT_EQ(services.printed[0][1], "v2");
    EXPECT_EQ(services.printed[0][8], "Z9");
    EXPECT_EQ(services.quantities, std::vector<int>{4});
    EXPECT_EQ(Shown(IDC_SPRINT_PAGE), "[1/2]") << "back to the first page";
    EXPECT_EQ(Focused(), IDC_SPRINT_BOX);

    // A click on Print prints again with the rows as they are.
    Click(dlg.Control(IDC_SPRINT_OK));
    test::WaitFor([&] { return services.printed.size() == 2; });
    EXPECT_EQ(services.printed.size(), 2u);
    EXPECT_TRUE(dlg.IsShown()) << "the dialog stays for the next job";
}

TEST_F(SPrintWindowTest, RecordButtonsAndAdvancedWithOkAndCancel)
{
    sheet.doc.SetDataSource(std::make_unique<CodeRecords>());
    sheet.doc.SetRecordCount(5);
    Format().m_strStartRecordSearch = "0\r0\rcode";
    Format().SetProperty(LFPROP_OUTPUTOPTIONS, "1,0,0,0,0,0");
    AddPrompts(2);
    CSPrintDlgWnd& dlg = Open();
    EXPECT_EQ(Shown(IDC_SPRINT_RECORD), "数据库记录：[1/5]");
    EXPECT_FALSE(dlg.Control(IDC_SPRINT_PREV_RECORD)->IsEnabled());

    Click(dlg.Control(IDC_SPRINT_NEXT_RECORD));
    test::WaitFor([&] { return Format().m_nStartRecord == 2; });
    test::Settle(3);
    EXPECT_EQ(Format().m_nStartRecord, 2);
    EXPECT_EQ(Shown(IDC_SPRINT_RECORD), "数据库记录：[2/5]");
    EXPECT_EQ(static_cast<wxTextCtrl*>(dlg.Control(IDC_SPRINT_BOX))->GetValue(), "2");
    test::SaveArtefact(test::GrabWhole(&dlg), "quick_print_records");
    test::ExpectControlsWhole(dlg, "quick_print_records");

    // Advanced: hide the copies and end with OK.
    bool sawSheet = false;
    dlg.CallAfter([&sawSheet] {
        CPageSheetWnd* sheetWnd = OpenSheet();
        if (!sheetWnd)
            return;
        sawSheet = true;
        test::Settle(3);
        ShowLastPage(sheetWnd);
        test::SaveArtefact(test::GrabWhole(sheetWnd), "advanced_sheet_command_mode");
        test::ExpectControlsWhole(*sheetWnd, "advanced_sheet_command_mode");
        Tick(sheetWnd, IDC_PS_QUERY + 2, true);
        Press(sheetWnd, wxID_OK);
    });
    Press(&dlg, IDC_SPRINT_ADVANCED);
    test::Settle(3);
    ASSERT_TRUE(sawSheet);
    EXPECT_EQ(Format().GetProperty(LFPROP_OUTPUTOPTIONS), "1,0,1,0,0,0");
    EXPECT_FALSE(dlg.Control(IDC_SPRINT_COPIES)->IsShown());
    EXPECT_TRUE(sheet.doc.IsModified());

    // Cancel writes nothing.
    dlg.CallAfter([] {
        if (CPageSheetWnd* sheetWnd = OpenSheet()) {
            ShowLastPage(sheetWnd);
            Tick(sheetWnd, IDC_PS_QUERY, false);
            Press(sheetWnd, wxID_CANCEL);
        }
    });
    Press(&dlg, IDC_SPRINT_ADVANCED);
    test::Settle(3);
    EXPECT_EQ(Format().GetProperty(LFPROP_OUTPUTOPTIONS), "1,0,1,0,0,0");
    EXPECT_TRUE(dlg.Control(IDC_SPRINT_FIND)->IsShown()) << "the query row is still there";
    test::SaveArtefact(test::GrabWhole(&dlg), "quick_print_after_advanced");
    test::ExpectControlsWhole(dlg, "quick_print_after_advanced");
}

TEST_F(SPrintWindowTest, TheSheetShowsEachPageOfADriverModeFormat)
{
    Format().m_nPrinterLanguage = PL_WINDOWS;
    sheet.doc.SetRecordCount(0);
    Format().m_strFieldList = "0\rName\n1\rQty";
    Format().SetProperty(LFPROP_PAGEMARKS, "1|3|1|0|1|600|0|600|0|600|0|600|0");
    std::vector<std::string> titles;
    wxTheApp->CallAfter([&titles] {
        CPageSheetWnd* sheetWnd = OpenSheet();
        if (!sheetWnd)
            return;
        wxBookCtrlBase* book = sheetWnd->GetBookCtrl();
        const char* names[] = {"advanced_page_numbers", "advanced_marks", "advanced_database", "advanced_parameters"};
        for (std::size_t i = 0; i < book->GetPageCount() && i < std::size(names); ++i) {
            book->SetSelection(i);
            test::Settle(3);
            titles.push_back(book->GetPageText(i).utf8_string());
            test::SaveArtefact(test::GrabWhole(sheetWnd), names[i]);
            test::ExpectControlsWhole(*sheetWnd, names[i]);
        }
        book->SetSelection(0);
        Tick(sheetWnd, IDC_PN_PRINT, true);
        Press(sheetWnd, wxID_OK);
    });
    EXPECT_TRUE(RunPrnAdvancedSheet(nullptr, sheet.doc));
    EXPECT_EQ(titles, (std::vector<std::string>{"页码", "对齐标记", "数据库", "打印参数"}));
    EXPECT_EQ(Format().m_pageNumber.m_bPrint, 1);
}

// The print command with the quick-print option: the registered dialog runs modally
// and prints once per confirmation until Cancel.
class QuickHost : public IPrintCommandHost {
public:
    int RunPrintDialog(CGMDoc&, bool&) override { return PRINTDLG_CANCEL; }
    void RunQuickPrintDialog(CPrintCommand& command) override
    {
        glyph::RunQuickPrintDialog(nullptr, command.GetDocument(), [&command] { command.PrintQuick(); });
    }
    void RunPreview(CPrintCommand&) override {}
    void AskPromptedValues(CGMDoc&) override {}
    void ChangeDataAfterPrint(CGMDoc&, const PrintedCounts&) override {}
};

CSPrintDlgWnd* OpenQuickDialog()
{
    for (auto node = wxTopLevelWindows.GetFirst(); node != nullptr; node = node->GetNext())
        if (auto* dialog = dynamic_cast<CSPrintDlgWnd*>(node->GetData()); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

TEST_F(SPrintWindowTest, ThePrintCommandRunsTheDialogUntilCancel)
{
    signal(SIGPIPE, SIG_IGN);
    test::CupsScheduler cups;
    test::RawJobListener listener;
    cups.AddQueue(test::SocketQueue("label", listener));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    CupsQueueInfo label;
    label.name = "label";
    printers.AddQueues({label});

    SetPrinterDriverFactory([](CGMDoc& owner, PRINTLANGUAGE) { return std::make_unique<test::RecordingDriver>(owner); });
    CGMDoc doc;
    doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    doc.GetLabelFormat().m_strPrinterName = "label";
    doc.GetLabelFormat().m_nQuantity = 2;
    doc.GetLabelFormat().m_nColumns = 1;
    doc.AddObject(std::make_unique<test::VaryingRect>(CRect(0, 0, 100, 100), VARIABILITY_PER_LABEL));
    doc.CreatePrinterDriver();
    SetPrinterDriverFactory(nullptr);
    AppOptions().m_bQuickPrintDialog = true;

    int confirmations = 0;
    wxTheApp->CallAfter([&confirmations] {
        CSPrintDlgWnd* dialog = OpenQuickDialog();
        if (!dialog)
            return;
        test::Settle(3);
        test::SaveArtefact(test::GrabWhole(dialog), "quick_print_modal");
        test::ExpectControlsWhole(*dialog, "quick_print_modal");
        for (; confirmations < 2; ++confirmations) {
            dialog->Control(IDC_SPRINT_OK)->SetFocus();
            test::Settle(2);
            Press(dialog, IDC_SPRINT_OK);
        }
        Press(dialog, IDC_SPRINT_CANCEL);
    });
    QuickHost host;
    CPrintCommand command(doc, host);
    command.OnFilePrint(ID_FILE_PRINT);
    AppOptions().m_bQuickPrintDialog = false;

    EXPECT_EQ(confirmations, 2);
    EXPECT_TRUE(listener.WaitForJob()) << "the first confirmation's job";
    EXPECT_TRUE(listener.WaitForJob()) << "the second confirmation's job";
    EXPECT_FALSE(CommandProcessorOf(doc).CanUndo());
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
} // namespace glyph
