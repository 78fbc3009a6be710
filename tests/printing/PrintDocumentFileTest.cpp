/*
 * Tests the command-line printing of saved document files. The fixture starts a private scheduler
 * with three socket queues that all feed one listener: "label", which accepts jobs, "closed",
 * which refuses them, and "sheet", which has no printer language. It registers a matching printer
 * catalogue and sends user interaction and progress to an in-memory console stream. Each test
 * saves a document with SaveLabel and prints it with PrintDocumentFile. It then checks the
 * outcome, the labels the listener received and the console text. A final test checks how the
 * console interaction answers messages and questions on its own.
 */
#include "printing/PrintDocumentFile.h"

#include "DriverTestDocument.h"
#include "ZplTestSupport.h"
#include "document/DocumentFile.h"
#include "objects/DrawRect.h"
#include "printing/ConsolePrinting.h"
#include "printing/PrinterCatalog.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace glyph {
namespace {

namespace fs = std::filesystem;

// A label document for the ZPL queue "label" of a private scheduler, printed the way
// the command line prints: no window, messages and status on a console stream.
class HeadlessPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs DISPLAY to be unset, so a passing run shows that printing needs no
        // window system.
        ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "runs without a display";
        cups.AddQueue(test::SocketQueue("label", listener));
        test::CupsQueueSpec closed = test::SocketQueue("closed", listener);
        // A queue that does not accept jobs; the failure test relies on it rejecting the job it is
        // sent.
        closed.accepting = false;
        cups.AddQueue(closed);
        cups.AddQueue(test::SocketQueue("sheet", listener));
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        CupsQueueInfo label;
        label.name = "label";
        label.makeAndModel = "Zebra ZPL Label Printer";
        label.dpiX = label.dpiY = 203;
        // The refusing printer copies the label printer's model and resolution, so only the
        // queue's acceptance differs between the two.
        CupsQueueInfo refusing = label;
        refusing.name = "closed";
        CupsQueueInfo sheet;
        sheet.name = "sheet";
        sheet.dpiX = sheet.dpiY = 300;
        printers.AddQueues({label, refusing, sheet});
        SetApplicationPrinters(&printers);

        char pattern[] = "/tmp/glyph-headless-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // open_memstream only updates consoleText and consoleSize on a flush or close, so
        // Console() flushes before it reads them.
        console = open_memstream(&consoleText, &consoleSize);
        interaction = std::make_unique<CConsoleInteraction>(console);
        progress = std::make_unique<CConsoleProgress>(console);
        // TearDown clears these globals before it closes the stream, so no message can be written
        // to a closed FILE.
        SetUserInteraction(interaction.get());
        SetPrintProgress(progress.get());
    }
    void TearDown() override
    {
        SetUserInteraction(nullptr);
        SetPrintProgress(nullptr);
        SetApplicationPrinters(nullptr);
        std::fclose(console);
        std::free(consoleText);
        fs::remove_all(folder);
    }
    // The file is named after the printer, so two saves for the same printer write to the same
    // path.
    std::string SaveLabel(const std::string& printer, int quantity, PRINTLANGUAGE language = PL_ZPL)
    {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = printer;
        format.m_nPrinterLanguage = language;
        format.m_nDpiX = format.m_nDpiY = 203;
        format.m_nColumns = 1;
        format.m_nQuantity = quantity;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        const std::string path = (folder / (printer + ".gmd")).string();
        EXPECT_TRUE(OnSaveDocument(doc, path));
        return path;
    }
    std::string Console()
    {
        std::fflush(console);
        return std::string(consoleText, consoleSize);
    }

    test::CupsScheduler cups;
    test::RawJobListener listener;
    CPrinterEnum printers;
    fs::path folder;
    std::FILE* console = nullptr;
    char* consoleText = nullptr;
    std::size_t consoleSize = 0;
    std::unique_ptr<CConsoleInteraction> interaction;
    std::unique_ptr<CConsoleProgress> progress;
};

TEST_F(HeadlessPrint, ADriverModeDocumentGoesOutAsAPdf)
{
    // An office printer's queue: no language of its own, so the pages are drawn.
    const std::string path = SaveLabel("sheet", 3, PL_WINDOWS);
    // A quantity of -1 keeps the document's stored quantity, here 3, which the result's label
    // count then confirms.
    const PrintJobResult result = PrintDocumentFile(path, -1);
    EXPECT_EQ(result.outcome, PrintOutcome::done) << Console();
    EXPECT_EQ(result.labels, 3);
    EXPECT_TRUE(listener.WaitForJob().value_or("").starts_with("%PDF"));
}

TEST_F(HeadlessPrint, ADocumentFilePrintsItsQuantityOrTheOneGiven)
{
    const std::string path = SaveLabel("label", 2);
    PrintJobResult result = PrintDocumentFile(path, -1);
    EXPECT_EQ(result.outcome, PrintOutcome::done) << Console();
    EXPECT_EQ(result.labels, 2);
    const auto stored = listener.WaitForJob();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(test::CountZplLabels(*stored, 0), 2);

    // A given quantity of 5 overrides the stored 2, and the listener's next job must hold five
    // labels.
    result = PrintDocumentFile(path, 5);
    EXPECT_EQ(result.outcome, PrintOutcome::done);
    const auto given = listener.WaitForJob();
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(test::CountZplLabels(*given, 0), 5);
    EXPECT_NE(Console().find("label"), std::string::npos) << "the status names the printer";
}

TEST_F(HeadlessPrint, ABadPathOrARefusingQueueFailsWithText)
{
    EXPECT_EQ(PrintDocumentFile((folder / "missing.gmd").string(), 1).outcome, PrintOutcome::failed);
    EXPECT_FALSE(Console().empty()) << "the open failure is told";

    // Records the console length first, so the check below sees only the text written by the
    // closed queue's failure.
    const std::size_t before = Console().size();
    // The saved document is valid, so the failure can only come from the queue refusing the job.
    const std::string path = SaveLabel("closed", 1);
    EXPECT_EQ(PrintDocumentFile(path, -1).outcome, PrintOutcome::failed);
    const std::string told = Console().substr(before);
    EXPECT_NE(told.find("打印机异常"), std::string::npos) << told;
}

// A label without a resolution (the catalogue's printers always state one, a damaged
// file may not) cannot be laid out: the job does not start, and the message names the
// file and the resolution, not a printer fault.
TEST_F(HeadlessPrint, NoResolutionRefusesTheJobWithTheFilesName)
{
    // A resolution of 0 builds a document that cannot be laid out.
    test::DriverDocument job(PL_ZPL, 0);
    const std::string path = (folder / "nodpi.gmd").string();
    // The path is set so the expected message can name it.
    job.doc.SetPathName(path);
    job.AddBox(CRect(200, 200, 3000, 1500), 20);
    EXPECT_FALSE(job.Driver().BeginPrint(true));
    const std::string told = Console();
    EXPECT_NE(told.find(LoadMessageText(MSG_NO_RESOLUTION, {path, 0, 0})), std::string::npos) << told;
    EXPECT_EQ(told.find("打印机异常"), std::string::npos) << told;
}

TEST(ConsoleInteraction, QuestionsTakeTheirSafeAnswerAndTextsTheirArguments)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    CConsoleInteraction console(out);
    EXPECT_FALSE(console.RefusedAQuestion());
    EXPECT_EQ(console.ShowMessage(MSG_PLAIN_TEXT, {std::string("disk full")}, MessageButtons::ok, MessageIcon::error),
              MessageAnswer::ok);
    EXPECT_FALSE(console.RefusedAQuestion()) << "a message is no question";
    // A yes/no question takes "no" and an ok/cancel question takes "cancel", and only these
    // questions set RefusedAQuestion.
    EXPECT_EQ(console.ShowMessage(11007, {}, MessageButtons::yesNo, MessageIcon::warning), MessageAnswer::no);
    EXPECT_EQ(console.ShowMessage(11006, {}, MessageButtons::okCancel, MessageIcon::warning), MessageAnswer::cancel);
    EXPECT_TRUE(console.RefusedAQuestion());
    std::fclose(out);
    const std::string written(text, size);
    std::free(text);
    // Each question is followed by the answer taken; a message by nothing.
    const std::string program = std::string(kProgramName) + ": ";
    // Each console line starts with the program name. The plain message is written alone, while
    // each question is followed by a line holding the answer that was taken.
    EXPECT_EQ(written, program + "disk full\n" + program + FormatMessageText(11007, {}) + "\n" + program +
                           LoadResourceString(IDS_CONSOLE_ANSWER_NO) + "\n" + program + FormatMessageText(11006, {}) +
                           "\n" + program + LoadResourceString(IDS_CONSOLE_ANSWER_CANCEL) + "\n");
    // The argument must replace the %1 placeholder, so no %1 is left in the text and the printer
    // name appears in it.
    EXPECT_EQ(FormatMessageText(11002, {std::string("ZM400")}).find("%1"), std::string::npos);
    EXPECT_NE(FormatMessageText(11002, {std::string("ZM400")}).find("ZM400"), std::string::npos);
}

} // namespace
} // namespace glyph
