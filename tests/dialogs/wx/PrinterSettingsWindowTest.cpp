// The printer settings editors' real windows under Xvfb, each opened through
// OpenPrinterSettings as the Settings buttons open it and driven inside its modal
// loop. Screenshots go to the build's test-artefacts folder.
#include "dialogs/PictureOutputDlg.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/PrinterSettingsSheet.h"
#include "dialogs/PrinterSettingsTestSupport.h"
#include "dialogs/QueueSettingsDlg.h"
#include "dialogs/SheetTestSupport.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/PrinterSettingsWnd.h"
#include "document/LabelFormat.h"
#include "editor/wx/GuiTestSupport.h"
#include "printing/BuiltInSettings.h"
#include "printing/CatalogPrinter.h"
#include "printing/CupsQueues.h"
#include "printing/PrinterCatalog.h"
#include "support/CupsFixture.h"
#include "support/ControlSizes.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/propdlg.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace glyph {
namespace {

using test::QueuePrinter;

using Step = std::function<void(wxDialog&)>;

wxDialog* ShownModalDialog()
{
    wxDialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal() && dialog->IsShown())
            found = dialog;
    return found;
}

// Runs the steps, each on the next modal dialog that comes up while `run` runs; a
// step may open the next dialog (a nested modal loop) before it ends its own. Each
// step waits on a timer of its own: a timer does not fire again while its own
// handler runs.
bool DriveModal(const std::vector<Step>& steps, const std::function<bool()>& run)
{
    std::size_t done = 0;
    std::vector<wxDialog*> handled;
    std::vector<std::unique_ptr<wxTimer>> timers;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        timers.push_back(std::make_unique<wxTimer>());
        timers[i]->Bind(wxEVT_TIMER, [&, i](wxTimerEvent&) {
            wxDialog* dialog = ShownModalDialog();
            if (dialog == nullptr || std::ranges::find(handled, dialog) != handled.end())
                return;
            handled.push_back(dialog);
            timers[i]->Stop();
            ++done;
            if (i + 1 < timers.size())
                timers[i + 1]->Start(20);
            test::Settle(5);
            steps[i](*dialog);
        });
    }
    if (!timers.empty())
        timers.front()->Start(20);
    const bool result = run();
    for (auto& timer : timers)
        timer->Stop();
    EXPECT_EQ(done, steps.size()) << "fewer modal dialogs came up than expected";
    return result;
}

bool DriveModal(const Step& step, const std::function<bool()>& run)
{
    return DriveModal(std::vector<Step>{step}, run);
}

template <class T>
T* Find(wxWindow& root, int id)
{
    return dynamic_cast<T*>(root.FindWindow(id));
}

void Press(wxWindow& root, int id)
{
    wxWindow* button = root.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void Choose(wxWindow& root, int id, int index)
{
    auto* choice = Find<wxChoice>(root, id);
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetInt(index);
    event.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(event);
    test::Settle(3);
}

void SpinUp(wxWindow& root, int id)
{
    auto* spin = Find<wxSpinButton>(root, id);
    ASSERT_NE(spin, nullptr) << id;
    wxSpinEvent event(wxEVT_SPIN_UP, id);
    event.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(event);
    test::Settle(3);
}

std::string TextOf(wxWindow& root, int id)
{
    auto* edit = Find<wxTextCtrl>(root, id);
    return edit ? edit->GetValue().utf8_string() : std::string("<none>");
}

void Screenshot(wxDialog& dialog, const std::string& name)
{
    test::Settle(5);
    test::SaveArtefact(test::GrabWhole(&dialog), name);
    test::ExpectControlsWhole(dialog, name);
}

TEST(PrinterSettingsWindow, LanguageSheetsOfQueuesDetectedAsPplaAndIpl)
{
    const struct {
        const char* model;
        const char* artefact;
        LanguagePageIds ids;
        const char* shownHeat;
        int storedSpeed;
    } cases[] = {
        {"Label Dr.300", "printer_settings_ppla", kDmxPageIds, "13", 15},
        {"EasyCoder 3240", "printer_settings_ipl", kIntermecPageIds, "10", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const CGMPrn printer = QueuePrinter(c.model);
        CLabelFormat format;
        format.m_strPrinterName = "shop";
        format.m_nDplHeat = 12;
        if (c.ids.speed == kIntermecPageIds.speed)
            format.m_nDplHeat = 25;
        const bool ok = DriveModal(
            [&](wxDialog& dialog) {
                EXPECT_EQ(dialog.GetTitle().utf8_string(), "设置打印机");
                auto* sheet = dynamic_cast<wxPropertySheetDialog*>(&dialog);
                ASSERT_NE(sheet, nullptr);
                EXPECT_EQ(sheet->GetBookCtrl()->GetPageText(0).utf8_string(), "shop 打印机设置");
                EXPECT_EQ(dialog.FindWindow(wxID_APPLY), nullptr) << "the sheet has no Apply";
                if (c.ids.speed == kDmxPageIds.speed)
                    SpinUp(dialog, c.ids.darkness);
                EXPECT_EQ(TextOf(dialog, c.ids.darknessText), c.shownHeat);
                Choose(dialog, c.ids.speed, 1);
                Screenshot(dialog, c.artefact);
                Press(dialog, wxID_OK);
            },
            [&] { return OpenPrinterSettings(nullptr, format, printer); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(format.m_nDplSpeed, c.storedSpeed);
        EXPECT_EQ(format.m_nDplHeat, std::stoi(c.shownHeat));
    }
}

TEST(PrinterSettingsWindow, CancelLeavesTheLabelFormat)
{
    const CGMPrn printer = QueuePrinter("Label Dr.300");
    CLabelFormat format;
    format.m_nDplSpeed = 40;
    const int heat = format.m_nDplHeat;
    const bool ok = DriveModal(
        [&](wxDialog& dialog) {
            Choose(dialog, kDmxPageIds.speed, 0);
            SpinUp(dialog, kDmxPageIds.darkness);
            Press(dialog, wxID_CANCEL);
        },
        [&] { return OpenPrinterSettings(nullptr, format, printer); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(format.m_nDplSpeed, 40);
    EXPECT_EQ(format.m_nDplHeat, heat);
}

// The port printer's sheet over a row of the test's own, with the scheduler's queues
// as the installed printers.
TEST(PrinterSettingsWindow, PortPrinterSheetStoresTheInstalledPrinter)
{
    test::CupsScheduler cups;
    cups.AddQueue({.name = "front", .deviceUri = "socket://user:secret@10.0.0.7:9100"});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    static const BUILTINPRINTER row{
        90, PL_ZPL, "Port printer", 203,
        {"-1,20-60,10", "-1,0,1", "0,1,2", "-1,0,1,2,4", "0,20,5"},
        "100,100,1040,2000", "500,300", "", "", 0,
    };
    CGMPrn printer;
    printer.LoadBuiltIn(row);
    CLabelFormat format;
    const bool ok = DriveModal(
        [&](wxDialog& dialog) {
            auto* sheet = dynamic_cast<wxPropertySheetDialog*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            ASSERT_EQ(sheet->GetBookCtrl()->GetPageCount(), 2u);
            Choose(dialog, IDC_LPS_AFTERPRINT, 2);
            EXPECT_TRUE(dialog.FindWindow(IDC_LPS_BACKFEED)->IsShown());
            Screenshot(dialog, "printer_settings_port_driver");
            sheet->GetBookCtrl()->ChangeSelection(1);
            wxBookCtrlEvent changed(wxEVT_BOOKCTRL_PAGE_CHANGED, sheet->GetBookCtrl()->GetId(), 1, 0);
            changed.SetEventObject(sheet->GetBookCtrl());
            sheet->GetBookCtrl()->GetEventHandler()->ProcessEvent(changed);
            test::Settle(3);
            Choose(dialog, IDC_LPP_PORT, 6);
            auto* port = Find<wxChoice>(dialog, IDC_LPP_PARAM2);
            ASSERT_NE(port, nullptr);
            EXPECT_EQ(port->GetStringSelection().utf8_string(), "socket://10.0.0.7:9100");
            EXPECT_FALSE(dialog.FindWindow(IDC_LPP_PARITY)->IsShown());
            Screenshot(dialog, "printer_settings_port_output");
            Press(dialog, wxID_OK);
        },
        [&] { return OpenPrinterSettings(nullptr, format, printer); });
    EXPECT_TRUE(ok);
    PORTSETTINGS settings;
    settings.Parse(format.GetProperty(LFPROP_PORTSETTINGS));
    EXPECT_EQ(settings.m_nPortCode, 262144);
    EXPECT_EQ(format.GetProperty(LFPROP_SPOOLERPRINTER), "front");
    DRIVERSETTINGS driver;
    driver.Parse(format.GetProperty(LFPROP_DRIVERSETTINGS));
    EXPECT_EQ(driver[BUILTIN_AFTER_PRINT], 1);
}

TEST(PrinterSettingsWindow, PicturePrinterDialogStoresItsRecord)
{
    CGMPrn printer;
    printer.LoadBuiltIn(BuiltInPrinters().front());
    ASSERT_TRUE(printer.IsPictureOutput());
    CLabelFormat format;
    format.SetProperty(LFPROP_PICTURESETTINGS, "/tmp/labels/\t00007\t0\t1");
    const bool ok = DriveModal(
        [&](wxDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle().utf8_string(), "图片输出参数");
            EXPECT_EQ(TextOf(dialog, IDC_PIC_FOLDER), "/tmp/labels/");
            EXPECT_TRUE(dialog.FindWindow(IDC_PIC_FOLDER_BROWSE)->IsShown());
            Choose(dialog, IDC_PIC_TYPE, 5);
            Screenshot(dialog, "printer_settings_pictures");
            Press(dialog, wxID_OK);
        },
        [&] { return OpenPrinterSettings(nullptr, format, printer); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(format.GetProperty(LFPROP_PICTURESETTINGS), "/tmp/labels/\t00007\t5\t1");
}

// Settings in the Print dialog of a document on a ZPL queue opens the queue's own
// settings; OK writes them into the document's settings block.
TEST(PrinterSettingsWindow, PrintDialogSettingsOpenTheQueueDialogOfAZplQueue)
{
    test::CupsScheduler cups;
    cups.AddQueue({.name = "zpl", .ppd = test::QueuePpd("Zebra ZPL Label Printer"),
                   .makeAndModel = "Zebra ZPL Label Printer"});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    CPrinterEnum printers;
    printers.AddQueues(ReadCupsQueues());
    ASSERT_NE(printers.FindPrinter("zpl"), nullptr);
    ASSERT_EQ(printers.FindPrinter("zpl")->GetLanguage(), PL_ZPL);
    SetApplicationPrinters(&printers);
    test::SheetDoc sheet;
    CLabelFormat& format = sheet.doc.GetLabelFormat();
    format.m_strPrinterName = "zpl";
    format.m_nPrinterLanguage = PL_ZPL;
    bool toFile = false;
    DriveModal(
        {[&](wxDialog& print) {
             Press(print, IDC_PRINT_SETTINGS); // runs the queue dialog's step
             Press(print, IDC_PRINT_CANCEL);
         },
         [&](wxDialog& queue) {
             EXPECT_EQ(queue.GetTitle().utf8_string(), "zpl 打印机设置");
             auto* papers = Find<wxChoice>(queue, IDC_QUEUE_PAPER);
             ASSERT_NE(papers, nullptr);
             EXPECT_EQ(papers->GetCount(), 2u);
             Choose(queue, IDC_QUEUE_PAPER, papers->FindString("A5"));
             Choose(queue, IDC_QUEUE_ORIENTATION, 1);
             SpinUp(queue, IDC_QUEUE_COPIES_SPIN);
             EXPECT_EQ(TextOf(queue, IDC_QUEUE_COPIES), "2");
             Screenshot(queue, "printer_settings_queue");
             Press(queue, wxID_OK);
         }},
        [&] {
            GetPrintWindowHooks().runPrintDialog(nullptr, sheet.doc, toFile);
            return true;
        });
    SetApplicationPrinters(nullptr);
    const CDevMode* block = format.GetDevMode();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetShort(CDevMode::offPaperSize), DMPAPER_A5);
    EXPECT_EQ(block->GetShort(CDevMode::offOrientation), 2);
    EXPECT_EQ(block->GetShort(CDevMode::offCopies), 2);
    EXPECT_EQ(format.m_sizePage, (CSize{21000, 29700})) << "a command-language document keeps its page";
}

TEST(PrinterSettingsWindow, TheSettingsHookOpensTheEditor)
{
    const auto& open = GetPrintWindowHooks().openPrinterSettings;
    ASSERT_TRUE(open);
    CGMPrn printer = QueuePrinter("EasyCoder 3240");
    CLabelFormat format;
    DriveModal(
        [&](wxDialog& dialog) {
            Choose(dialog, kIntermecPageIds.speed, 6);
            Press(dialog, wxID_OK);
        },
        [&] {
            open(nullptr, format, printer);
            return true;
        });
    EXPECT_EQ(format.m_nDplSpeed, 80);
}

} // namespace
} // namespace glyph
