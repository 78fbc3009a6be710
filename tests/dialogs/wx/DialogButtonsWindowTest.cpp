// The button row at the foot of every dialog, read from the real windows under Xvfb:
// the buttons stand left to right in the desktop's order (Help at the left end with
// the buttons that turn a list's pages, then the alternative, Cancel and the
// affirmative button at the right end), on one line; the affirmative button is the
// window's default button for GTK; Tab goes through the buttons in the row's order.
// Screenshots go to the build's test-artefacts folder.
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/DataChangeDlg.h"
#include "dialogs/DataNameVarDlg.h"
#include "dialogs/ExportBarcodeDlg.h"
#include "dialogs/LabelSetupSheet.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/PrintSetupDlg.h"
#include "dialogs/RecordSearchDlg.h"
#include "dialogs/SPrintDlg.h"
#include "dialogs/PrinterSettingsTestSupport.h"
#include "dialogs/SheetTestSupport.h"
#include "dialogs/SystemOptions.h"
#include "dialogs/wx/DataChangeWnd.h"
#include "dialogs/wx/DataNameVarWnd.h"
#include "dialogs/wx/ExportBarcodeWnd.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/OptionsWnd.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/PrintSetupWnd.h"
#include "dialogs/wx/PrinterSettingsWnd.h"
#include "dialogs/wx/PromptInputWnd.h"
#include "dialogs/wx/RecordSearchWnd.h"
#include "dialogs/wx/SPrintDlgWnd.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/TextFileRecords.h"
#include "document/Variable.h"
#include "objects/DrawBarcodeTestSupport.h"
#include "platform/Settings.h"
#include "printing/BuiltInSettings.h"
#include "printing/CatalogPrinter.h"
#include "printing/CupsQueues.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace glyph {
namespace {

class NoPrintServices : public ISPrintDlgServices {
public:
    void OpenPrinterSettings(CLabelFormat&, CGMPrn&) override {}
    void PrintQuick() override {}
};

// A dialog opened as its command opens it; `row` are the ids of its foot's buttons
// as they should stand from left to right, `affirmative` the one Enter presses.
struct ButtonRowCase {
    const char* name;
    std::vector<int> row;
    int affirmative;
    std::function<void()> open; // runs the dialog modally until the check ends it
};

wxButton* ButtonOf(wxDialog& dialog, int id)
{
    return dynamic_cast<wxButton*>(dialog.FindWindow(id));
}

// Every button of the dialog shown on the line through `line`'s centre.
std::vector<wxButton*> ButtonsOnLine(wxWindow& root, const wxRect& line)
{
    std::vector<wxButton*> found;
    for (wxWindow* child : root.GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child); button != nullptr && button->IsShown()) {
            const wxRect rect = button->GetScreenRect();
            if (rect.y <= line.y + line.height / 2 && line.y + line.height / 2 <= rect.GetBottom())
                found.push_back(button);
        }
        if (!child->IsTopLevel()) {
            const auto inner = ButtonsOnLine(*child, line);
            found.insert(found.end(), inner.begin(), inner.end());
        }
    }
    return found;
}

// The place of `window` in its parent's tab order.
std::ptrdiff_t TabPlace(wxWindow& window)
{
    const wxWindowList& siblings = window.GetParent()->GetChildren();
    return std::distance(siblings.begin(), std::find(siblings.begin(), siblings.end(), &window));
}

void ExpectRow(wxDialog& dialog, const ButtonRowCase& c)
{
    test::WaitUntilMapped(&dialog);
    test::Settle(5);
    test::SaveArtefact(test::GrabWhole(&dialog), std::string("button_row_") + c.name);
    std::vector<wxButton*> row;
    for (const int id : c.row) {
        wxButton* button = ButtonOf(dialog, id);
        ASSERT_NE(button, nullptr) << "button " << id;
        ASSERT_TRUE(button->IsShownOnScreen()) << "button " << id;
        row.push_back(button);
    }
    std::string shown;
    for (wxButton* button : row)
        shown += " [" + button->GetLabel().utf8_string() + " at " + std::to_string(button->GetScreenRect().x) + "]";
    for (std::size_t i = 1; i < row.size(); ++i) {
        const wxRect left = row[i - 1]->GetScreenRect();
        const wxRect right = row[i]->GetScreenRect();
        EXPECT_LT(left.GetRight(), right.x) << "left to right:" << shown;
        EXPECT_NEAR(left.y + left.height / 2, right.y + right.height / 2, 2) << "one line:" << shown;
        EXPECT_EQ(row[i - 1]->GetParent(), row[i]->GetParent());
        if (row[i - 1]->GetParent() == row[i]->GetParent()) {
            EXPECT_LT(TabPlace(*row[i - 1]), TabPlace(*row[i])) << "Tab goes along the row:" << shown;
        }
    }
    // No other button stands on that line: the row is whole.
    EXPECT_EQ(ButtonsOnLine(dialog, row.back()->GetScreenRect()).size(), row.size()) << shown;
    wxButton* affirmative = ButtonOf(dialog, c.affirmative);
    ASSERT_NE(affirmative, nullptr);
    EXPECT_EQ(row.back(), affirmative) << "the affirmative button at the right end:" << shown;
    EXPECT_EQ(dialog.GetDefaultItem(), affirmative);
    // GTK's own default widget of the window, the one an entry's Enter activates (a
    // focused button or drop list takes Enter itself meanwhile).
    EXPECT_EQ(gtk_window_get_default_widget(GTK_WINDOW(dialog.GetHandle())), affirmative->GetHandle());
}

class DialogButtonsWindow : public ::testing::Test {
protected:
    DialogButtonsWindow()
    {
        CupsQueueInfo queue;
        queue.name = "label";
        printers.AddQueues({queue});
        SetApplicationPrinters(&printers);
        sheet.doc.GetLabelFormat().m_strPrinterName = "label";
        for (int i = 0; i < 25; ++i)
            notes.push_back({i, "提示 " + std::to_string(i + 1) + "：", "值"});
        for (CVariable* v : {&first, &second})
            rows.push_back({static_cast<int>(rows.size()), v->m_nKind, v->m_strName, "值", v});
        records.SetDataSource(std::make_unique<CTextRecordSource>(CTextLines("1,甲\n2,乙"), TextFileFormat{}));
        records.GetLabelFormat().m_strFieldList = "0\r编号\n1\r名称\n";
        pictures.LoadBuiltIn(BuiltInPrinters().front());
        barcode.m_strFaceName = "Arial";
        exportDlg.SetBarcode(&barcode);
    }
    ~DialogButtonsWindow() override
    {
        SetApplicationPrinters(nullptr);
        std::filesystem::remove_all(folder);
        test::Settle(2);
    }

    const std::filesystem::path folder = [] {
        auto made = std::filesystem::temp_directory_path() / ("glyph-buttons-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    CPrinterEnum printers;
    std::vector<LABELGROUP> groups;
    test::SheetDoc sheet;
    NoPrintServices services;
    std::vector<CPromptInputDlg::PromptNote> notes;
    CVariable first{VARKIND_KEYBOARD}, second{VARKIND_KEYBOARD};
    std::vector<VARCHANGEINFO> rows;
    CGMDoc records;
    CGMPrn pictures;
    CSettingsStore store{(folder / "settings.ini").string()};
    test::BarcodeDoc barcodeDoc{300};
    CDrawBarcode& barcode = barcodeDoc.Add(SYM_CODE128, "GLYPH-2026");
    CExportBarcodeDlg exportDlg{store};
};

TEST_F(DialogButtonsWindow, EveryDialogLaysItsButtonsInTheDesktopsOrder)
{
    // A scheduler's queue whose printer language has no settings form of its own: its
    // Settings open the ordinary queue dialog.
    test::CupsScheduler cups;
    cups.AddQueue({.name = "zpl", .ppd = test::QueuePpd("Zebra ZPL Label Printer"),
                   .makeAndModel = "Zebra ZPL Label Printer"});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    CPrinterEnum queues;
    queues.AddQueues(ReadCupsQueues());
    const CGMPrn* queue = queues.FindPrinter("zpl");
    ASSERT_NE(queue, nullptr);
    CLabelFormat format;
    CLabelFormat onQueue;
    onQueue.m_strPrinterName = "zpl";
    const ButtonRowCase cases[] = {
        {"remark", {wxID_CANCEL, wxID_OK}, wxID_OK, [] { RunRemarkDialog(nullptr, ""); }},
        {"label_name", {wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] {
             CLabelFormatSheetWnd setup(nullptr, printers, groups, (folder / "user.lbl").string());
             setup.AskLabelName("Shelf");
         }},
        {"enter_data", {IDC_PROMPT_PREV, IDC_PROMPT_NEXT, wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] {
             CPromptInputDlg dialog(notes);
             CPromptInputWnd(nullptr, dialog).ShowModal();
         }},
        {"select_label", {wxID_HELP, CHOOSER_NEW, wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] { RunLabelStockChooser(nullptr, format, false); }},
        {"export_barcode", {wxID_HELP, wxID_CANCEL, IDC_EXPORT_EXPORT}, IDC_EXPORT_EXPORT,
         [&] { CExportBarcodeWnd(nullptr, exportDlg).ShowModal(); }},
        {"picture_settings", {wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] { OpenPrinterSettings(nullptr, format, pictures); }},
        {"queue_settings", {wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] { OpenPrinterSettings(nullptr, onQueue, *queue); }},
        {"templates", {wxID_HELP, wxID_CANCEL, wxID_OK}, wxID_OK,
         [] { CSelTemplateDlg(nullptr, "address\n").ShowModal(); }},
        {"print", {IDC_PRINT_HELP, IDC_PRINT_PREVIEW, IDC_PRINT_CANCEL, IDC_PRINT_OK}, IDC_PRINT_OK,
         [&] { CPrintDlgWnd(nullptr, sheet.doc, services).ShowModal(); }},
        {"quick_print", {IDC_SPRINT_HELP, IDC_SPRINT_CANCEL, IDC_SPRINT_OK}, IDC_SPRINT_OK,
         [&] { CSPrintDlgWnd(nullptr, sheet.doc, services).ShowModal(); }},
        {"print_setup", {wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] { RunPrintSetupDialog(nullptr, printers, PRINTSETUP{}); }},
        {"change_data", {wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] {
             CDataChangeDlg dialog;
             dialog.m_rows = rows;
             CDataChangeWnd(nullptr, dialog).ShowModal();
         }},
        {"prompt_order", {wxID_HELP, wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] {
             CDataNameVarDlg dialog;
             dialog.m_rows = rows;
             CDataNameVarWnd(nullptr, dialog).ShowModal();
         }},
        {"find_record", {wxID_HELP, wxID_CANCEL, wxID_OK}, wxID_OK,
         [&] {
             CSearchRecord dialog(records);
             CRecordSearchWnd(nullptr, dialog).ShowModal();
         }},
        {"options", {wxID_HELP, wxID_CANCEL, wxID_OK}, wxID_OK,
         [] {
             SystemOptions options;
             RunOptionsSheet(nullptr, options);
         }},
        {"label_setup", {wxID_HELP, wxID_CANCEL, wxID_OK}, wxID_OK, [&] { RunLabelSetupSheet(nullptr, format); }},
    };
    for (const ButtonRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::OnModal<wxDialog> check([&](wxDialog& dialog) { ExpectRow(dialog, c); });
        c.open();
        EXPECT_TRUE(check.Done()) << c.name << " opened";
        test::Settle(3);
    }
}

} // namespace
} // namespace glyph
