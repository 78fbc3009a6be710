// Every caption with an access key in the dialogs the program opens outside the menus'
// own commands (those the shell's window tests open by their commands: see
// tests/app/wx/CaptionKeysWindowTest.cpp), in Chinese and in English: each names the
// control it labels, and its key, pressed through the X server, puts the focus there
// with nothing on stderr (CaptionKeyJudge.h). A prompt's own "&" is a key too: the
// Enter Data dialog's captions are the label's prompts.
#include "dialogs/wx/CaptionKeyJudge.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/DataChangeDlg.h"
#include "dialogs/DataNameVarDlg.h"
#include "dialogs/PromptInputDlg.h"
#include "dialogs/RecordSearchDlg.h"
#include "dialogs/SPrintDlg.h"
#include "dialogs/SheetTestSupport.h"
#include "dialogs/wx/DataChangeWnd.h"
#include "dialogs/wx/DataNameVarWnd.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/OptionsWnd.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/PrintSetupWnd.h"
#include "dialogs/wx/PromptInputWnd.h"
#include "dialogs/wx/RecordSearchWnd.h"
#include "dialogs/wx/SPrintDlgWnd.h"
#include "dialogs/DataSourceSettings.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/TextFileRecords.h"
#include "document/Variable.h"
#include "printing/CupsQueues.h"
#include "printing/PrinterCatalog.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyph {
namespace {

class NoPrintServices : public ISPrintDlgServices {
public:
    void OpenPrinterSettings(CLabelFormat&, CGMPrn&) override {}
    void PrintQuick() override {}
};

// A dialog of the table: its name and how it runs, modally, until the judge ends it.
struct CaptionCase {
    const char* name;
    std::function<void()> open;
};

class CaptionKeysWindow : public ::testing::Test {
protected:
    CaptionKeysWindow()
    {
        CupsQueueInfo queue;
        queue.name = "label";
        printers.AddQueues({queue});
        SetApplicationPrinters(&printers);
        sheet.doc.GetLabelFormat().m_strPrinterName = "label";
        // Prompts as a label's author writes them, one with a key of its own.
        notes.push_back({0, "批号(&B)：", "A-17"});
        notes.push_back({1, "R&&D code:", "7"});
        notes.push_back({2, "数量：", "3"});
        for (CVariable* v : {&first, &second})
            rows.push_back({static_cast<int>(rows.size()), v->m_nKind, v->m_strName, "值", v});
        records.SetDataSource(std::make_unique<CTextRecordSource>(CTextLines("1,甲\n2,乙"), TextFileFormat{}));
        records.GetLabelFormat().m_strFieldList = "0\r编号\n1\r名称\n";
    }
    ~CaptionKeysWindow() override
    {
        SetApplicationPrinters(nullptr);
        SetResourceSource(nullptr);
        std::filesystem::remove_all(folder);
        test::Settle(2);
    }

    const std::filesystem::path folder = [] {
        auto made = std::filesystem::temp_directory_path() / ("glyph-captionkeys-" + std::to_string(::getpid()));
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
    test::CaptionKeyJudge judge;
};

TEST_F(CaptionKeysWindow, EveryCaptionKeyReachesItsControlInEachLanguage)
{
    std::string error;
    const std::optional<CResourcePack> english = CResourcePack::FromSourceFolder(
        (std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources" / "en").string(), kPackVersion, error);
    ASSERT_TRUE(english) << error;
    CLabelFormat format;
    const CaptionCase cases[] = {
        {"enter_data",
         [&] {
             CPromptInputDlg dialog(notes);
             CPromptInputWnd(nullptr, dialog).ShowModal();
         }},
        {"change_data",
         [&] {
             CDataChangeDlg dialog;
             dialog.m_rows = rows;
             CDataChangeWnd(nullptr, dialog).ShowModal();
         }},
        {"prompt_order",
         [&] {
             CDataNameVarDlg dialog;
             dialog.m_rows = rows;
             CDataNameVarWnd(nullptr, dialog).ShowModal();
         }},
        {"find_record",
         [&] {
             CSearchRecord dialog(records);
             CRecordSearchWnd(nullptr, dialog).ShowModal();
         }},
        {"templates", [] { CSelTemplateDlg(nullptr, "address\n").ShowModal(); }},
        {"select_label", [&] { RunLabelStockChooser(nullptr, format, false); }},
        {"label_name",
         [&] {
             CLabelFormatSheetWnd setup(nullptr, printers, groups, (folder / "user.lbl").string());
             setup.AskLabelName("Shelf");
         }},
        {"print", [&] { CPrintDlgWnd(nullptr, sheet.doc, services).ShowModal(); }},
        {"quick_print", [&] { CSPrintDlgWnd(nullptr, sheet.doc, services).ShowModal(); }},
        {"print_setup", [&] { RunPrintSetupDialog(nullptr, printers, PRINTSETUP{}); }},
        {"database_setup",
         [] {
             DATASOURCESETTINGS settings;
             RunDataSourceSetup(nullptr, settings);
         }},
    };
    for (const IResourceSource* source :
         {static_cast<const IResourceSource*>(nullptr), static_cast<const IResourceSource*>(&*english)}) {
        const std::string language = source == nullptr ? "chinese" : "english";
        SCOPED_TRACE(language);
        SetResourceSource(source);
        for (const CaptionCase& c : cases) {
            const std::string what = std::string(c.name) + "_" + language;
            test::OnModal<wxDialog> check([&](wxDialog& dialog) {
                dialog.Raise();
                judge.Dialog(dialog, what, "caption_keys_" + what);
            });
            c.open();
            EXPECT_TRUE(check.Done()) << what << " opened";
            test::Settle(3);
        }
    }
    EXPECT_GT(judge.Judged(), 0);
    EXPECT_GT(judge.Pressed(), 0);
    std::printf("%d captions with a key judged, %d of them pressed\n", judge.Judged(), judge.Pressed());
}

} // namespace
} // namespace glyph
