// The printer set-up's choice: which queue and paper it opens on, what choosing
// another queue does to the paper, that the program's own printers and an empty
// catalogue offer nothing to accept, and that a print system that did not answer is
// asked again when the dialog opens.
#include "dialogs/PrintSetupDlg.h"

#include "printing/PrintDocumentFile.h"
#include "printing/PrinterCatalog.h"
#include "services/MessageText.h"
#include "support/CupsFixture.h"
#include "support/PortClaim.h"

#include <cups/cups.h>

#include <gtest/gtest.h>

namespace glyph {
namespace {

CupsQueueInfo Queue(std::string name, std::vector<std::string> media)
{
    CupsQueueInfo queue;
    queue.name = std::move(name);
    queue.makeAndModel = "Generic PDF Printer";
    queue.media = std::move(media);
    return queue;
}

class PrintSetupChoice : public ::testing::Test {
protected:
    PrintSetupChoice()
    {
        printers.AddQueues({Queue("office", {"iso_a4_210x297mm", "na_letter_8.5x11in"}),
                            Queue("labels", {"oe_4x6-label_4x6in", "iso_a4_210x297mm"})});
        printers.AddBuiltInPrinters();
    }
    CPrinterEnum printers;
};

TEST_F(PrintSetupChoice, OpensOnTheKeptChoiceElseTheDefaultQueue)
{
    struct Case {
        PRINTSETUP kept;
        const char* printer;
        int paper;
    };
    const Case cases[] = {
        {{"labels", "A4"}, "labels", 1},
        {{"labels", "no such paper"}, "labels", 0},
        {{"gone", "A4"}, "office", 0}, // the default queue is not there: the first
        {{}, "office", 0},
    };
    for (const Case& c : cases) {
        CPrintSetupDlg dlg(printers, c.kept);
        ASSERT_TRUE(dlg.CanAccept());
        EXPECT_EQ(dlg.Notice(), "");
        EXPECT_EQ(dlg.GetResult().printer, c.printer) << c.kept.printer;
        EXPECT_EQ(dlg.GetPaper(), c.paper) << c.kept.printer << " " << c.kept.paper;
    }
}

TEST_F(PrintSetupChoice, OnlyTheSystemsQueuesAreOffered)
{
    CPrintSetupDlg dlg(printers, {});
    EXPECT_EQ(dlg.Printers(), (std::vector<std::string>{"office", "labels"}));
}

// The entries show each queue's name on one line and in its order; the choice is
// made by the entry's place and hands back the queue's own name.
TEST_F(PrintSetupChoice, EntriesShowNamesOnOneLineAndTheChoiceIsTheQueueItself)
{
    const std::string forged = "Z&Q\xE2\x80\xAEgpj.exe\xE2\x80\xA8LINE\xE2\x80\xA9TWO";
    const std::string bad = "\xEF\xBF\xBD";
    printers.AddQueues({Queue(forged, {"iso_a4_210x297mm"})});
    CPrintSetupDlg dlg(printers, {});
    EXPECT_EQ(dlg.PrinterEntries(),
              (std::vector<std::string>{"office", "labels", "Z&Q" + bad + "gpj.exe" + bad + "LINE" + bad + "TWO"}));
    EXPECT_EQ(dlg.PaperEntries(), dlg.Papers()) << "plain names stay as they are";
    dlg.SelectPrinter(2);
    EXPECT_EQ(dlg.GetResult(), (PRINTSETUP{forged, "A4"}));
    CPrintSetupDlg kept(printers, {forged, "A4"});
    EXPECT_EQ(kept.GetPrinter(), 2) << "the kept choice is found by the queue's own name";
}

TEST_F(PrintSetupChoice, AnotherQueueKeepsThePaperByNameElseTakesItsFirst)
{
    CPrintSetupDlg dlg(printers, {"office", "A4"});
    dlg.SelectPrinter(1);
    EXPECT_EQ(dlg.GetResult(), (PRINTSETUP{"labels", "A4"}));
    dlg.SelectPaper(0);
    const std::string first = dlg.Papers().front();
    dlg.SelectPrinter(0);
    EXPECT_EQ(dlg.GetResult(), (PRINTSETUP{"office", "A4"})) << first << " is not an office paper";
    dlg.SelectPrinter(5);
    dlg.SelectPaper(-1);
    EXPECT_EQ(dlg.GetResult(), (PRINTSETUP{"office", "A4"})) << "choices outside the lists change nothing";
}

TEST(PrintSetupChoiceEmpty, NoQueueNothingToAccept)
{
    CPrinterEnum printers;
    printers.AddBuiltInPrinters();
    CPrintSetupDlg dlg(printers, {"office", "A4"});
    EXPECT_FALSE(dlg.CanAccept());
    EXPECT_EQ(dlg.GetResult(), PRINTSETUP{});
    EXPECT_EQ(dlg.Notice(), "") << "a print system that answered with no queue is no print system silent";
}

// With no print system where libcups is pointed (a loopback port nothing listens
// on), the dialog says that the print system at that address does not answer.
TEST(PrintSetupChoiceEmpty, NoPrintSystemAnsweringIsToldWithItsAddress)
{
    const test::PortClaim port = test::PortClaim::Take();
    ASSERT_NE(port.Port(), 0);
    const std::string server = "127.0.0.1:" + std::to_string(port.Port());
    cupsSetServer(server.c_str());
    CPrinterEnum printers;
    printers.Refresh();
    CPrintSetupDlg dlg(printers, {});
    cupsSetServer(nullptr);
    EXPECT_FALSE(dlg.CanAccept());
    EXPECT_EQ(dlg.Notice(), LoadMessageText(IDS_SCHEDULER_SILENT, {server}));
}

// The catalogue read while nothing listened at the address is read again when the
// dialog opens once a print system answers there; the entries it held stay where
// they were. A list the print system gave is kept: it is not asked again.
TEST(PrintSetupChoiceEmpty, APrintSystemThatAnswersLaterIsAskedAgain)
{
    test::PortClaim port = test::PortClaim::Take();
    ASSERT_NE(port.Port(), 0);
    const std::string server = "127.0.0.1:" + std::to_string(port.Port());
    cupsSetServer(server.c_str());
    CPrinterEnum printers;
    printers.Refresh();
    const CGMPrn* builtIn = printers.GetAt(0);
    ASSERT_NE(builtIn, nullptr);
    ASSERT_TRUE(builtIn->IsBuiltInPrinter());
    EXPECT_FALSE(CPrintSetupDlg(printers, {}).Notice().empty()) << "still nothing listens";
    EXPECT_EQ(printers.GetCount(), 1) << "no entry is added twice";

    test::CupsScheduler cups;
    cups.AddQueue({.name = "shelf", .info = "Shelf labels"});
    cups.AddQueue({.name = "office", .info = "Office sheets"});
    cups.SetDefault("office");
    ASSERT_TRUE(cups.StartOn(std::move(port))) << cups.ErrorText();
    ASSERT_EQ(cups.Server(), server);
    {
        CPrintSetupDlg dlg(printers, {});
        EXPECT_EQ(dlg.Notice(), "");
        EXPECT_TRUE(dlg.CanAccept());
        EXPECT_EQ(dlg.Printers(), (std::vector<std::string>{"office", "shelf"}));
        EXPECT_EQ(dlg.GetResult().printer, "office") << "the print system's default";
    }
    ASSERT_EQ(printers.GetCount(), 3);
    EXPECT_EQ(printers.GetAt(2), builtIn) << "the queues come first; the built-in entry stays in place";
    EXPECT_EQ(printers.GetSchedulerTrouble().fault, SchedulerFault::none);

    cups.Stop();
    cupsSetServer(server.c_str());
    CPrintSetupDlg kept(printers, {"shelf", ""});
    EXPECT_EQ(kept.Notice(), "") << "the list the print system gave is kept";
    EXPECT_EQ(kept.GetResult().printer, "shelf");
    EXPECT_EQ(printers.GetCount(), 3);
    cupsSetServer(nullptr);
}

} // namespace
} // namespace glyph
