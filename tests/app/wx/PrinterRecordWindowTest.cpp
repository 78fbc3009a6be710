// A label printer's own settings chosen in the program's windows and carried to the
// printer: Label Setup > Settings... on a raw queue, every field of the printer
// language's page set, OK, the document saved, then printed with "/p" by a fresh
// start of the program to the raw queue of a private scheduler, whose received
// stream must carry each value's command. Moving the document to a queue of another
// language drops the record, choosing its own queue again brings it back, and a
// document without a record prints as the printer's own set-up. In the program's
// own language and in English; the page's screenshots go to the test artefacts.
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"
#include "app/wx/AppWindowSupport.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "dialogs/Language.h"
#include "dialogs/LabelSetupSheet.h"
#include "dialogs/QueueSettingsDlg.h"
#include "dialogs/SettingsFormPage.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "editor/ViewCommandTable.h"
#include "editor/wx/CommandIds.h"
#include "barcode/Symbology.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "printing/PrinterCatalog.h"
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/TECPrinter.h"
#include "printing/languages/TSPLPrinter.h"
#include "printing/languages/ZPLPrinter.h"
#include "services/Resources.h"
#include "support/ControlSizes.h"
#include "support/CupsFixture.h"
#include "support/ProgramChild.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

CGMApp& App() { return static_cast<CGMApp&>(*wxTheApp); }
CMainFrame& Frame() { return *App().GetMainFrame(); }

// Positions of the ZPL page's fields.
enum ZplField : std::size_t {
    ZPL_MEDIA_TYPE, ZPL_TRACKING, ZPL_PRINT_MODE, ZPL_CUT, ZPL_PAUSE, ZPL_COUNT, ZPL_OVERRIDE, ZPL_BACKFEED,
    ZPL_BACKFEED_PERCENT, ZPL_PRINT_RATE, ZPL_PRINT_SPEED, ZPL_SLEW_SPEED, ZPL_BACKFEED_SPEED, ZPL_DARKNESS,
    ZPL_MEDIA_DARKNESS, ZPL_SET_DARKNESS, ZPL_LABEL_TOP, ZPL_LABEL_TOP_VALUE, ZPL_TEAR_OFF, ZPL_TEAR_OFF_VALUE
};

// One field set on the page: a list entry by its stored value, or a number as shown.
struct FieldValue {
    std::size_t field;
    int value;
};

// A printer of one language on a raw queue, the values set on its page, and what
// the stream of a one-label job then carries and does not carry. `plainHeader`, where
// given, is the whole first line a job without a record carries.
struct PrinterRow {
    const char* name;
    const char* makeAndModel;
    const SettingsForm& (*form)();
    std::vector<FieldValue> values;
    std::vector<std::string> written;
    std::vector<std::string> absent;
    const char* plainHeader = nullptr;
};

#define ESC "\x1b"
#define STX "\x02"
#define ZPL_PLAIN_HEADER R"(\^XA\^SZ2\^MCY\^PW\d+\^PMN\^PON\^JMA\^LH0,0\^LRN\^XZ)"

const PrinterRow kPrinterRows[] = {
    {"zpl_cutter", "Zebra ZM400 (203 dpi)", &ZplSettingsForm,
     {{ZPL_MEDIA_TYPE, 1}, {ZPL_TRACKING, 3}, {ZPL_PRINT_MODE, 3}, {ZPL_CUT, 2}, {ZPL_COUNT, 4}, {ZPL_OVERRIDE, 1},
      {ZPL_BACKFEED, 2}, {ZPL_PRINT_RATE, 1}, {ZPL_PRINT_SPEED, 6}, {ZPL_SLEW_SPEED, 9}, {ZPL_BACKFEED_SPEED, 3},
      {ZPL_DARKNESS, 1}, {ZPL_MEDIA_DARKNESS, -5}, {ZPL_LABEL_TOP, 1}, {ZPL_LABEL_TOP_VALUE, 30}, {ZPL_TEAR_OFF, 1},
      {ZPL_TEAR_OFF_VALUE, -10}},
     {"^MTT", "^MNM", "^MMC", "^PQ1,4,1,N\n^XZ", "~JSA", "^PR6,9,3", "^MD-5", "^LT24", "~TA-008"},
     {"~SD", "^MF", "^JZ"},
     ZPL_PLAIN_HEADER},
    // The media type left at the printer's setting: no ^MT, as for a record's -1; the
    // rate and the label top left to the printer too (their values cannot be set then).
    {"zpl_peel", "Zebra ZM400 (203 dpi)", &ZplSettingsForm,
     {{ZPL_MEDIA_TYPE, -1}, {ZPL_TRACKING, 2}, {ZPL_PRINT_MODE, 1}, {ZPL_PAUSE, 2}, {ZPL_COUNT, 3},
      {ZPL_BACKFEED, 4}, {ZPL_BACKFEED_PERCENT, 60}, {ZPL_PRINT_RATE, 0}, {ZPL_DARKNESS, 3}, {ZPL_SET_DARKNESS, 25},
      {ZPL_LABEL_TOP, 0}, {ZPL_TEAR_OFF, 1}, {ZPL_TEAR_OFF_VALUE, 15}},
     {"^MNW", "^MMP", "^PQ1,3,1,N\n^XZ", "~JS60", "~SD25^MD0", "~TA012"},
     {"^MT", "^PR", "^LT", "^PH", "^MD7"},
     ZPL_PLAIN_HEADER},
    // SATO: darkness, speed 6 in/s, cutter on, graphics as hexadecimal.
    {"sato", "SATO CL408", &SatoSettingsForm,
     {{0, 5}, {1, 6 * 25400}, {2, 1}, {3, 2}},
     {ESC "#E5", ESC "CS5" ESC "Z", ESC "GH", ESC "~A1" ESC "Q1" ESC "Z"},
     {ESC "GP", ESC "GB"}},
    // The speed left at the printer's setting: no ESC "CS".
    {"sato_own_speed", "SATO CL408", &SatoSettingsForm,
     {{0, 1}, {1, 0}, {2, 0}, {3, 1}},
     {ESC "#E1", ESC "GB"},
     {ESC "CS", ESC "~A", ESC "GP"}},
    // FASA: darkness, speed, mark sensor, direct thermal, cutter on, cut offset
    // -2.5 mm, both "CD" values.
    {"fasa", "FARS 203", &FasaSettingsForm,
     {{0, 12}, {1, 6}, {2, 1}, {3, 0}, {4, 1}, {5, -25}, {6, 150}, {7, 3000}},
     {ESC "CP0" ESC "CI2" ESC "CS6" ESC "#E12" ESC "CD150,3000" ESC "E1" ESC "CB-25"},
     {}},
    // TEC: no ribbon, reflective sensor, strip mode, 6 in/s; position adjustment
    // written (feed -12.0 mm, cut +5.0 mm, back feed -0.5 mm); density written
    // (-3 without a ribbon, the one a job without a ribbon takes); feed 15.0 mm;
    // cutting every 5 labels.
    {"tec", "TEC B-472", &TecSettingsForm,
     {{0, '0'}, {1, '1'}, {2, 'D'}, {3, 6}, {4, 1}, {5, -120}, {6, 50}, {7, -5}, {8, 0}, {9, -3}, {11, 1},
      {12, 150}, {13, 1}, {14, 5}},
     {"{AX;-120,+050,-05|}", "{AY;-03,1|}", "{U2;0150|}\r\n{C|}", "{XS;I,0001,0051D6001|}\r\n{U1;0150|}"},
     {"{AY;+04"}},
    // Position and density adjustments left to the printer: neither "AX" nor "AY".
    {"tec_own_adjustments", "TEC B-472", &TecSettingsForm,
     {{0, '1'}, {1, '0'}, {2, 'C'}, {3, 17}, {4, 0}, {8, 1}, {11, 0}, {13, 0}},
     {"{XS;I,0001,0000CA101|}"},
     {"{AX;", "{AY;", "{U1", "{U2"}},
    // EZPL: black mark media (the 2 mm row gap as the mark), darkness 15 (written 14), 6 in/s, dispenser on and
    // stopping at 12 mm, forward and backward lengths, cutter every 3 labels.
    {"ezpl", "Godex EZ-1100", &EzplSettingsForm,
     {{1, 1}, {2, 15}, {3, 6}, {4, 1}, {5, 12}, {6, 5}, {7, 7}, {8, 1}, {9, 3}},
     {"^Q40,2,1-\r\n", "^H14\r\n^S6\r\n^O1\r\n^E12\r\n^M5\r\n^B7\r\n^D3\r\n"},
     {"^D0"}},
    // Continuous media: no gap, the label's length and the 2 mm row gap to the next.
    {"ezpl_continuous", "Godex EZ-1100", &EzplSettingsForm,
     {{0, 1}, {2, 1}, {3, 10}},
     {"^Q40,0,42\r\n", "^H00\r\n^S10\r\n^O0\r\n^D0\r\n"},
     {"^E", "^M", "^B"}},
    // DPL: print, feed, backup and slew speeds H, E, C and K; heat 14 sent; the
    // cutter, presenting 0.07 in (the peel and pause distances belong to the other
    // modes and cannot be set); a cut once at the job's end (so no count); pausing;
    // gap sensing; the start of print 0.50 in (DPL 2 offers no buffering).
    {"datamax", "Datamax I-4208", &DplSettingsForm,
     {{0, 'H'}, {1, 'E'}, {2, 'C'}, {3, 'K'}, {4, 1}, {5, 14}, {6, 2}, {8, 7}, {10, 2}, {12, 1}, {13, 1},
      {14, 50}},
     {"D11\nPH\npC\nSK\n", STX "SE", "H14\n", STX "V1", STX "J", STX "Kf0007", STX "c0000" STX "e", STX "o\n",
      "R0050\n"},
     {STX "Kf0005", STX "Kf0009", ":0003"}},
    // EPL2: speed 4, density 12, direct thermal, mark sensing 30 dots early (the gap
    // offset belongs to gap sensing), cutter cutting at 120, option S.
    {"lp2844", "Zebra LP2844", &EplSettingsForm,
     {{0, 4}, {1, 12}, {2, 1}, {3, 2}, {5, -30}, {6, 1}, {7, 120}, {8, 1}},
     {"S4\r\n", "D12\r\n", "\r\nOS,D,N,C\r\nf120\r\n", "Q320,B16-30\r\n"},
     {"+20"}},
    // Gap sensing with its offset, peeling off.
    {"lp2844_peel", "Zebra LP2844", &EplSettingsForm,
     {{3, 1}, {4, 20}, {6, 16}},
     {"Q320,16+20\r\n", "\r\nON\r\nJF\r\nj0\r\n"},
     {"f100"}},
    // PPLB: speed 5, density 11, direct thermal, mark sensing, cutter, option N, top
    // of form backup.
    {"argox", "Label Dr 200", &PplbSettingsForm,
     {{0, 5}, {1, 11}, {2, 1}, {3, 2}, {4, 1}, {5, 1}, {6, 1}},
     {"S5\r\nOC,N,D\r\nJF\r\n", "D11\r\n", "Q320,B16\r\n"},
     {"JB\r\n"}},
    // PPL: speed 6 in/s and darkness 15, both sent; continuous media.
    {"postek", "POSTEK G3000", &PplSettingsForm,
     {{0, 1}, {1, 6}, {2, 1}, {3, 15}, {4, 0}},
     {"Q320,0\r\n", "S60\r\nH15\r\nZB\r\n"},
     {}},
    // Speed and darkness left to the printer: neither is written, whatever their
    // values; the gap's Q line is (the language's fixed 24 dots).
    {"postek_own", "POSTEK G3000", &PplSettingsForm,
     {{0, 0}, {2, 0}, {4, 1}},
     {"Q320,24\r\nq479\r\nZB\r\n"},
     {"S90", "H3"}},
    // TSPL: 6 in/s, density 12, ribbon on, the cutter every 3 labels, mark sensing
    // (2.5 mm marks 1.5 mm on; the gap offset belongs to gap sensing), printing
    // 2 mm back.
    {"tsc", "TSC TTP-244 Pro", &TsplSettingsForm,
     {{0, 6}, {1, 12}, {2, 1}, {3, 4}, {4, 3}, {5, 3}, {6, 1}, {8, 25}, {9, 15}, {10, -20}},
     {"SPEED 6\r\nDENSITY 12\r\n", "SET CUTTER 3\r\n", "SET RIBBON ON\r\n", "BLINE 2.50 mm,1.50 mm\r\n",
      "OFFSET -2.00 mm\r\n"},
     {"GAP"}},
    // Gap sensing with its offset, peeling off, no ribbon.
    {"tsc_peel", "TSC TTP-244 Pro", &TsplSettingsForm,
     {{2, 0}, {3, 2}, {6, 0}, {7, 5}},
     {"SET PEEL ON\r\nSET CUTTER OFF\r\nSET TEAR OFF\r\n", "SET RIBBON OFF\r\n", "GAP 2.00 mm,0.50 mm\r\n"},
     {"BLINE"}},
};

// A queue for every settings page (and every language variant of one): the page a
// person sees in Label Setup > Settings... for that printer. (No queue's name gives
// the second TSPL language: every "TSC " name is the first.)
struct PageQueue {
    const char* name;
    const char* makeAndModel;
    PRINTLANGUAGE language;
};

const PageQueue kPageQueues[] = {
    {"zpl_cutter", "Zebra ZM400 (203 dpi)", PL_ZPL},  {"datamax", "Datamax I-4208", PL_DPL},
    {"dpl4", "Datamax E-4204", PL_DPL4},              {"dpl16", "Datamax M-4206", PL_DPL16},
    {"lp2844", "Zebra LP2844", PL_EPL},               {"argox", "Label Dr 200", PL_PPLB},
    {"postek", "POSTEK G3000", PL_PPL},               {"tsc", "TSC TTP-244 Pro", PL_TSPL},
    {"sato", "SATO CL408", PL_SATO},
    {"fasa", "FARS 203", PL_FASA},                    {"tec", "TEC B-472", PL_TEC},
    {"ezpl", "Godex EZ-1100", PL_EZPL},
};

#undef ZPL_PLAIN_HEADER
#undef STX
#undef ESC

using test::LanguageCase;

// Waits for a modal dialog other than those given and acts on it; the act ends it.
class NextModal {
public:
    NextModal(std::vector<wxDialog*> known, std::function<void(wxPropertySheetDialog&)> act)
        : m_known(std::move(known)), m_act(std::move(act))
    {
        test::RunningModals::Get();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const auto& running = test::RunningModals::Get().Dialogs();
            if (running.empty() || std::ranges::find(m_known, running.back()) != m_known.end())
                return;
            auto* sheet = dynamic_cast<wxPropertySheetDialog*>(running.back());
            if (sheet == nullptr || !sheet->IsShown())
                return;
            m_timer.Stop();
            test::Settle(5);
            m_done = true;
            m_act(*sheet);
            if (sheet->IsModal())
                sheet->EndModal(wxID_CANCEL);
        });
        m_timer.Start(20);
    }
    bool Done() const { return m_done; }

private:
    std::vector<wxDialog*> m_known;
    std::function<void(wxPropertySheetDialog&)> m_act;
    wxTimer m_timer;
    bool m_done = false;
};

class PrinterRecordWindowTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    static void SetUpTestSuite()
    {
        std::signal(SIGPIPE, SIG_IGN);
        s_cups = new test::CupsScheduler;
        s_listener = new test::RawJobListener;
        s_office = new test::RawJobListener;
        for (const PrinterRow& row : kPrinterRows)
            s_cups->AddQueue(test::SocketQueue(row.name, *s_listener, row.makeAndModel));
        for (const PageQueue& queue : kPageQueues)
            if (std::ranges::none_of(kPrinterRows,
                                     [&](const PrinterRow& row) { return queue.name == std::string(row.name); }))
                s_cups->AddQueue(test::SocketQueue(queue.name, *s_listener, queue.makeAndModel));
        s_cups->AddQueue(test::SocketQueue("office", *s_office, "Office sheet printer"));
        s_started = s_cups->Start();
        RefreshPrinters();
        s_folder = fs::temp_directory_path() / ("glyph-printer-record-" + std::to_string(::getpid()));
        fs::create_directories(s_folder / "home");
    }
    static void TearDownTestSuite()
    {
        delete s_cups;
        delete s_listener;
        delete s_office;
        s_cups = nullptr;
        RefreshPrinters();
        fs::remove_all(s_folder);
    }
    static void RefreshPrinters()
    {
        if (CPrinterEnum* printers = ApplicationPrinters()) {
            *printers = CPrinterEnum();
            CheckPrintersInstalled(*printers);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_cups->ErrorText();
        Frame().SwitchUiLanguage(GetParam().row);
        test::Settle();
    }
    void TearDown() override
    {
        for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector()) {
            doc->Modify(false);
            App().GetDocManager()->CloseDocument(doc, true);
        }
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        while (s_listener->WaitForJob(50ms)) {
        }
    }

    // A 60 x 40 mm label with a box reaching its right edge and a QR code (which
    // some languages send as a graphic) for the queue, saved as a document made
    // before any record was chosen.
    std::string SaveLabel(const std::string& queue)
    {
        const std::string path = (s_folder / (queue + "-" + GetParam().name + ".gmd")).string();
        CGMDoc doc;
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_strPrinterName = queue;
        f.m_nPrinterLanguage = PL_ZPL;
        f.m_nDpiX = f.m_nDpiY = 203;
        f.m_sizeLabel = {6000, 4000};
        f.m_nRows = f.m_nColumns = 1;
        f.m_nQuantity = 1;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(400, 400, 5600, 3600)));
        auto* qr = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(3000, 800, 4600, 2400))));
        qr->m_nSymbology = SYM_QRCODE;
        qr->m_nTextPosition = 0;
        qr->AddVariable(doc.AddVariable(std::make_unique<CVariable>("QR")));
        qr->OnPrinterChanged(&doc);
        EXPECT_TRUE(OnSaveDocument(doc, path));
        return path;
    }

    wxDocument* Open(const std::string& path)
    {
        EXPECT_TRUE(App().OpenDocumentFile(path));
        test::Settle();
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        return docs.empty() ? nullptr : docs.back();
    }

    static CGMDoc& DocOf(wxDocument* doc) { return dynamic_cast<CGMDocument&>(*doc).Doc(); }

    static void RunCommand(wxDocument* doc, int command)
    {
        wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
        doc->GetFirstView()->GetFrame()->GetEventHandler()->ProcessEvent(event);
        test::Settle(5);
    }

    // The stream a fresh start of the program sends for "/p path".
    std::optional<std::string> PrintFromCommandLine(const std::string& path, test::RawJobListener& listener)
    {
        const test::ChildResult printed =
            test::RunChild(GLYPH_BUILD_DIR "/glyphmill", {"/p", path}, (s_folder / "home").string());
        EXPECT_EQ(printed.status, 0) << printed.errorText;
        return listener.WaitForJob();
    }

    static test::CupsScheduler* s_cups;
    static test::RawJobListener* s_listener;
    static test::RawJobListener* s_office;
    static bool s_started;
    static fs::path s_folder;
};

test::CupsScheduler* PrinterRecordWindowTest::s_cups = nullptr;
test::RawJobListener* PrinterRecordWindowTest::s_listener = nullptr;
test::RawJobListener* PrinterRecordWindowTest::s_office = nullptr;
bool PrinterRecordWindowTest::s_started = false;
fs::path PrinterRecordWindowTest::s_folder;

// Sets the fields on the printer page of the settings sheet, as a person picks an
// entry or types a number.
void SetFields(wxPropertySheetDialog& sheet, const SettingsForm& form, const std::vector<FieldValue>& values)
{
    for (const FieldValue& v : values) {
        const SettingsField& field = form.fields[v.field];
        const int id = CSettingsFormPage::ControlId(v.field);
        // A person sets only what the page lets them set.
        wxWindow* control = sheet.FindWindow(id);
        ASSERT_NE(control, nullptr) << v.field;
        EXPECT_TRUE(control->IsEnabled()) << "field " << v.field << " is disabled";
        if (field.choices.empty()) {
            auto* edit = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(id));
            ASSERT_NE(edit, nullptr) << v.field;
            edit->SetFocus();
            edit->SelectAll();
            edit->WriteText(std::to_string(v.value));
            test::Settle(2);
            continue;
        }
        const auto it = std::ranges::find_if(field.choices, [&](const SettingsChoice& c) { return c.stored == v.value; });
        ASSERT_NE(it, field.choices.end()) << v.field;
        test::Choose(sheet, id, static_cast<int>(it - field.choices.begin()));
    }
}

TEST_P(PrinterRecordWindowTest, ChosenSettingsReachThePrinterAfterAFreshStart)
{
    for (const PrinterRow& row : kPrinterRows) {
        SCOPED_TRACE(row.name);
        const SettingsForm& form = row.form();
        const std::string path = SaveLabel(row.name);

        // A document without a record prints the printer's own set-up: none of the
        // chosen commands, and for ZPL no setting command in the job's header.
        const auto plain = PrintFromCommandLine(path, *s_listener);
        ASSERT_TRUE(plain.has_value());
        if (row.plainHeader != nullptr) {
            const std::string header = plain->substr(0, plain->find('\n'));
            EXPECT_TRUE(std::regex_match(header, std::regex(row.plainHeader))) << header;
        }
        for (const std::string& command : row.written)
            EXPECT_EQ(plain->find(command), std::string::npos) << "carries " << command << "\n" << *plain;

        wxDocument* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        bool settingsShown = false;
        test::OnModal<wxPropertySheetDialog> setup([&](wxPropertySheetDialog& labelSetup) {
            NextModal settings({&labelSetup}, [&](wxPropertySheetDialog& sheet) {
                settingsShown = true;
                ASSERT_EQ(sheet.GetBookCtrl()->GetPageCount(), 2u);
                EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1).utf8_string(), LoadResourceString(form.titleId));
                EXPECT_FALSE(sheet.FindWindow(IDC_QUEUE_PAPER)->IsShown()) << "a raw queue lists no papers";
                EXPECT_FALSE(sheet.FindWindow(IDC_QUEUE_RESOLUTION)->IsShown()) << "nor resolutions";
                const std::string queueShot = std::string("printer_record_queue_page_") + GetParam().name;
                test::SaveArtefact(test::GrabWhole(&sheet), queueShot);
                test::ExpectControlsWhole(sheet, queueShot);
                sheet.GetBookCtrl()->SetSelection(1);
                test::Settle(10);
                SetFields(sheet, form, row.values);
                test::Settle(5);
                const std::string shot = std::string("printer_record_") + row.name + "_" + GetParam().name;
                test::SaveArtefact(test::GrabWhole(&sheet), shot);
                test::ExpectControlsWhole(sheet, shot);
                test::Press(sheet, wxID_OK);
            });
            test::Press(labelSetup, IDC_PRINTER_SETTINGS);
            test::Settle(3);
            EXPECT_TRUE(settings.Done());
            test::Press(labelSetup, wxID_OK);
        });
        RunCommand(doc, ID_LABEL_SETUP);
        ASSERT_TRUE(setup.Done());
        ASSERT_TRUE(settingsShown);
        EXPECT_TRUE(doc->IsModified()) << "the chosen settings are a change to save";
        ASSERT_TRUE(doc->Save());
        doc->Modify(false);
        App().GetDocManager()->CloseDocument(doc, true);
        test::Settle(3);

        const auto job = PrintFromCommandLine(path, *s_listener);
        ASSERT_TRUE(job.has_value());
        for (const std::string& command : row.written)
            EXPECT_NE(job->find(command), std::string::npos) << "lacks " << command << "\n" << *job;
        for (const std::string& command : row.absent)
            EXPECT_EQ(job->find(command), std::string::npos) << "carries " << command << "\n" << *job;
    }
}

TEST_P(PrinterRecordWindowTest, AnotherQueueDropsTheRecordAndItsOwnQueueBringsItBack)
{
    const PrinterRow& row = kPrinterRows[0];
    const SettingsForm& form = row.form();
    const std::string path = SaveLabel(row.name);
    {
        CGMDoc doc;
        ASSERT_TRUE(OnOpenDocument(doc, path));
        ASSERT_NE(doc.GetLabelFormat().GetDevMode(), nullptr) << "the queue's block";
        CDevMode block = WriteSettingsForm(form, InitialSettings(form), *doc.GetLabelFormat().GetDevMode());
        doc.GetLabelFormat().SetDevMode(&block);
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    wxDocument* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CLabelFormat& format = DocOf(doc).GetLabelFormat();
    ASSERT_TRUE(format.GetDevMode() && CarriesSettingsForm(form, *format.GetDevMode())) << "the record survives the open";

    const auto choosePrinter = [&](wxPropertySheetDialog& sheet, const std::string& name) {
        auto* list = dynamic_cast<wxChoice*>(sheet.FindWindow(IDC_PRINTER_LIST));
        ASSERT_NE(list, nullptr);
        const int index = list->FindString(wxString::FromUTF8(name));
        ASSERT_NE(index, wxNOT_FOUND) << name;
        test::Choose(sheet, IDC_PRINTER_LIST, index);
    };
    // Another queue takes that queue's block; the document's own queue chosen again
    // in the same sheet brings its saved block back.
    test::OnModal<wxPropertySheetDialog> there([&](wxPropertySheetDialog& sheet) {
        choosePrinter(sheet, "office");
        choosePrinter(sheet, row.name);
        test::Press(sheet, wxID_OK);
    });
    RunCommand(doc, ID_LABEL_SETUP);
    ASSERT_TRUE(there.Done());
    EXPECT_EQ(format.m_strPrinterName, row.name);
    EXPECT_TRUE(format.GetDevMode() && CarriesSettingsForm(form, *format.GetDevMode()))
        << "its own queue chosen again brings the saved record back";

    test::OnModal<wxPropertySheetDialog> moved([&](wxPropertySheetDialog& sheet) {
        choosePrinter(sheet, "office");
        test::Press(sheet, wxID_OK);
    });
    RunCommand(doc, ID_LABEL_SETUP);
    ASSERT_TRUE(moved.Done());
    EXPECT_EQ(format.m_strPrinterName, "office");
    EXPECT_FALSE(format.GetDevMode() && CarriesSettingsForm(form, *format.GetDevMode()))
        << "the other queue's block carries no record";
}

// Every language's settings page on a laptop's screen: the settings sheet fits a
// 1280 x 720 work area (the test runs on a screen of that size, its name says so to
// the display wrapper), and every row of the page lies within the page and the
// screen, shown whole; rows a language does not send are not there.
TEST_P(PrinterRecordWindowTest, EveryRowOfEveryPageIsInViewAt1280x720)
{
    wxDisplay display(0u);
    const wxRect work = display.GetClientArea();
    const wxRect room = work.Intersect(wxRect(work.GetPosition(), wxSize(1280, 720)));
    for (const PageQueue& queue : kPageQueues) {
        SCOPED_TRACE(queue.name);
        const SettingsForm* form = SettingsFormFor(queue.language);
        ASSERT_NE(form, nullptr);
        wxDocument* doc = Open(SaveLabel(queue.name));
        ASSERT_NE(doc, nullptr);
        bool seen = false;
        test::OnModal<wxPropertySheetDialog> setup([&](wxPropertySheetDialog& labelSetup) {
            NextModal settings({&labelSetup}, [&](wxPropertySheetDialog& sheet) {
                seen = true;
                sheet.GetBookCtrl()->SetSelection(1);
                test::Settle(10);
                EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1).utf8_string(), LoadResourceString(form->titleId));
                const wxRect dialog = sheet.GetScreenRect();
                EXPECT_TRUE(room.Contains(dialog)) << "the sheet " << dialog.width << " x " << dialog.height << " at "
                                                   << dialog.x << "," << dialog.y << " leaves the 1280 x 720 room";
                const wxWindow* page = sheet.GetBookCtrl()->GetPage(1);
                const wxRect pageRect = page->GetScreenRect();
                int rows = 0;
                for (std::size_t i = 0; i < form->fields.size(); ++i) {
                    wxWindow* caption = sheet.FindWindow(CSettingsFormPage::CaptionId(i));
                    wxWindow* control = sheet.FindWindow(CSettingsFormPage::ControlId(i));
                    if (!SettingsFieldSent(form->fields[i], queue.language)) {
                        EXPECT_EQ(control, nullptr) << "field " << i << " is not sent by this language";
                        continue;
                    }
                    ASSERT_NE(control, nullptr) << "field " << i;
                    ASSERT_NE(caption, nullptr) << "field " << i;
                    EXPECT_EQ(caption->GetLabel().utf8_string(), LoadResourceString(form->fields[i].captionId))
                        << "field " << i << " of the language's own form";
                    ++rows;
                    const wxWindow* parts[] = {caption, control};
                    for (const wxWindow* part : parts) {
                        const wxRect where = part->GetScreenRect();
                        EXPECT_TRUE(part->IsShownOnScreen()) << "field " << i;
                        EXPECT_TRUE(pageRect.Contains(where) && room.Contains(where))
                            << "field " << i << " at " << where.x << "," << where.y << " " << where.width << " x "
                            << where.height;
                    }
                }
                EXPECT_GT(rows, 0);
                const std::string shot = std::string("settings_page_") + queue.name + "_" + GetParam().name;
                test::SaveArtefact(test::GrabWhole(&sheet), shot);
                test::ExpectControlsWhole(sheet, shot);
                sheet.EndModal(wxID_CANCEL);
            });
            test::Press(labelSetup, IDC_PRINTER_SETTINGS);
            test::Settle(3);
            EXPECT_TRUE(settings.Done());
            labelSetup.EndModal(wxID_CANCEL);
        });
        RunCommand(doc, ID_LABEL_SETUP);
        ASSERT_TRUE(setup.Done());
        EXPECT_TRUE(seen);
        doc->Modify(false);
        App().GetDocManager()->CloseDocument(doc, true);
        test::Settle(3);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PrinterRecordWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

} // namespace
} // namespace glyph
