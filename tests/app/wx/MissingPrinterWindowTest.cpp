// A label whose printer is missing, opened in the program's windows on a scheduler
// with queues, then printed with Ctrl+P and Return as a person prints it: the message
// names the missing printer; with no default destination the picture printer takes
// the labels into the user's own picture folder and no queue gets a job, not even the
// first one; with the user's default (LPDEST) that queue gets them. Judged by the
// scheduler's jobs, the listener's bytes and the folder.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "app/wx/MainFrame.h"
#include "dialogs/Language.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "editor/wx/ViewCanvas.h"
#include "objects/DrawText.h"
#include "platform/TestEnvironment.h"
#include "printing/PrinterCatalog.h"
#include "services/MessageText.h"
#include "services/AppOptions.h"
#include "support/CupsFixture.h"
#include "support/FolderNames.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::App;
using test::Frame;

constexpr const char* kMissing = "warehouse-zm400";
constexpr const char* kPictures = "Glyphmill BW Picture Printer";

struct Queues {
    test::CupsScheduler cups;
    test::RawJobListener first; // a printer of another language, listed first
    test::RawJobListener zpl;
};

// The application reads the scheduler's queues again, as at a start.
void RefreshPrinters()
{
    if (CPrinterEnum* printers = ApplicationPrinters()) {
        *printers = CPrinterEnum();
        CheckPrintersInstalled(*printers);
    }
}

int SchedulerJobs()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

class MissingPrinterWindowTest : public test::LanguageWindowTest {
protected:
    MissingPrinterWindowTest() : LanguageWindowTest("missingprinter", "missing_printer") {}

    static void SetUpTestSuite()
    {
        std::signal(SIGPIPE, SIG_IGN);
        s_queues = new Queues;
        s_queues->cups.AddQueue(test::SocketQueue("bpla", s_queues->first, "BPLA label printer"));
        s_queues->cups.AddQueue(test::SocketQueue("zpl", s_queues->zpl, "Zebra ZM400 (203 dpi)"));
        s_started = s_queues->cups.Start();
        RefreshPrinters();
    }
    static void TearDownTestSuite()
    {
        delete s_queues;
        s_queues = nullptr;
        RefreshPrinters();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_queues->cups.ErrorText();
        AppOptions().m_bQuickPrintDialog = false;
        LanguageWindowTest::SetUp();
    }

    // A ZPL label with a text, saved for the missing printer.
    std::string SavedForMissingPrinter(const std::string& name)
    {
        CGMDoc doc;
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_strPrinterName = kMissing;
        f.m_nPrinterLanguage = PL_ZPL;
        f.m_nDpiX = f.m_nDpiY = 203;
        f.m_nPaperId = 256;
        f.m_sizePage = f.m_sizeLabel = {6000, 4000};
        f.m_rectMargins = CRect(0, 0, 0, 0);
        f.m_nRows = f.m_nColumns = 1;
        f.m_nQuantity = 1;
        auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(CRect(400, 300, 5600, 1200))));
        text->m_strFaceName = "Arial";
        text->m_nFontSize = 1400;
        text->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view("GLYPH-42"))));
        return Saved(doc, name);
    }

    static Queues* s_queues;
    static bool s_started;
};

Queues* MissingPrinterWindowTest::s_queues = nullptr;
bool MissingPrinterWindowTest::s_started = false;

TEST_P(MissingPrinterWindowTest, TheLabelsGoToTheDefaultQueueOrElseToPictures)
{
    struct Case {
        const char* what;
        std::optional<std::string> lpdest;
        const char* standIn;
    };
    const Case cases[] = {
        {"no_default", std::nullopt, kPictures},
        {"users_default", "zpl", "zpl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The picture printer writes to the user's own folder: this test's.
        const fs::path home = m_folder / c.what;
        fs::create_directories(home);
        test::ScopedEnv homeVariable("HOME", home.string());
        test::ScopedEnv lpdest("LPDEST", c.lpdest);
        const std::string path = SavedForMissingPrinter(c.what);

        test::MessageBoxAnswer box;
        box.shot = Name(std::string("message_") + c.what);
        CGMDocument* doc = test::OpenInWindow(path);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(test::WaitFor([&] { return box.answered; })) << "a message names the missing printer";
        EXPECT_NE(box.text.find(LoadMessageText(MSG_PRINTER_NOT_FOUND, {std::string(kMissing)})), std::string::npos)
            << box.text;
        EXPECT_EQ(doc->Doc().GetLabelFormat().m_strPrinterName, c.standIn);

        EXPECT_TRUE(test::PrintWithCtrlP(*doc)) << "Ctrl+P opens the Print dialog";
        const fs::path pictures = home / "Documents/Glyphmill";
        if (c.standIn == std::string(kPictures)) {
            EXPECT_TRUE(test::WaitFor([&] { return test::FolderNames(pictures.string()).size() == 1; }))
                << "the label is a picture in the user's own folder";
            EXPECT_EQ(test::FolderNames(pictures.string()), std::vector<std::string>{"00001.bmp"});
            EXPECT_EQ(SchedulerJobs(), 0) << "no queue gets the labels";
        } else {
            const auto job = s_queues->zpl.WaitForJob();
            ASSERT_TRUE(job.has_value()) << "the user's default queue gets the labels";
            EXPECT_NE(job->find("^PQ1"), std::string::npos) << *job;
            EXPECT_FALSE(fs::exists(pictures)) << "no pictures";
            EXPECT_EQ(SchedulerJobs(), 1);
        }
        EXPECT_FALSE(s_queues->first.WaitForJob(200ms).has_value()) << "the first queue, which no one chose, gets nothing";
        test::SaveArtefact(test::GrabWhole(&Frame()), Name(std::string("printed_") + c.what));
        test::CloseEveryDocument();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MissingPrinterWindowTest,
                         ::testing::Values(test::LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "zh"},
                                           test::LanguageCase{LANGUAGE_ENGLISH, "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
