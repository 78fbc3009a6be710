// A print from the command line with a display, without the windows: what it asks of
// them (the document opened in a window, the view's print without dialog with the
// command line's quantity), the lines it writes on the console and its exit status.
#include "app/Startup.h"

#include "document/Document.h"
#include "document/UserInteraction.h"
#include "printing/PrinterCatalog.h"
#include "services/MessageText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace glyph {
namespace {

class RecordedMessages : public IUserInteraction {
public:
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>&, MessageButtons, MessageIcon) override
    {
        ids.push_back(id);
        return MessageAnswer::ok;
    }
    std::vector<int> ids;
};

// The windows of the print: a document that opens (or not) and a view that answers
// its print with a given result, recording what it was asked.
class FakeWindows {
public:
    CommandLinePrintWindows Windows()
    {
        CommandLinePrintWindows windows;
        windows.open = [this](const std::string& path, std::string& missingPrinter) -> CGMDoc* {
            opened = path;
            missingPrinter = this->missingPrinter;
            return opens ? &doc : nullptr;
        };
        windows.print = [this](CGMDoc& printed, int quantity) {
            EXPECT_EQ(&printed, &doc);
            printedQuantity = quantity;
            return result;
        };
        return windows;
    }

    CGMDoc doc;
    bool opens = true;
    std::string missingPrinter;
    PrintJobResult result{PrintOutcome::done, 3};
    std::string opened;
    std::optional<int> printedQuantity;
};

class WindowedCommandLinePrint : public ::testing::Test {
protected:
    WindowedCommandLinePrint()
    {
        SetApplicationPrinters(&printers);
        SetUserInteraction(&messages);
        console = open_memstream(&buffer, &size);
    }
    ~WindowedCommandLinePrint() override
    {
        std::fclose(console);
        std::free(buffer);
        SetUserInteraction(nullptr);
        SetApplicationPrinters(nullptr);
    }
    int Print(const std::vector<std::string>& args)
    {
        return PrintFromCommandLineInWindows(ParseCommandLine(args), windows.Windows(), console);
    }
    std::string Console()
    {
        std::fflush(console);
        return std::string(buffer, size);
    }

    CPrinterEnum printers;
    RecordedMessages messages;
    FakeWindows windows;
    std::FILE* console = nullptr;
    char* buffer = nullptr;
    std::size_t size = 0;
};

TEST_F(WindowedCommandLinePrint, TheViewPrintsTheOpenedDocumentWithTheCommandLinesQuantity)
{
    struct Case {
        std::vector<std::string> args;
        PrintOutcome outcome;
        std::optional<int> quantity; // what the view was given
        int status;
    } cases[] = {
        {{"/p", "/labels/a.gmd", "-q5"}, PrintOutcome::done, 5, 0},
        {{"/p", "/labels/a.gmd"}, PrintOutcome::done, -1, 0}, // the document's own quantity
        {{"/pt", "/labels/a.gmd", "printer", "driver", "port", "/Q2"}, PrintOutcome::done, 2, 0},
        {{"/p", "/labels/a.gmd"}, PrintOutcome::failed, -1, 1},
        {{"/p", "/labels/a.gmd"}, PrintOutcome::cancelled, -1, 1}, // stopped from its progress window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 2 ? c.args.back() : c.args[0]);
        windows.result = {c.outcome, 1};
        windows.printedQuantity.reset();
        EXPECT_EQ(Print(c.args), c.status);
        EXPECT_EQ(windows.opened, "/labels/a.gmd");
        EXPECT_EQ(windows.printedQuantity, c.quantity);
    }
    EXPECT_TRUE(messages.ids.empty());
}

TEST_F(WindowedCommandLinePrint, NothingPrintsWhatDidNotOpenOrLacksItsData)
{
    windows.opens = false;
    EXPECT_EQ(Print({"/p", "/labels/damaged.gmd"}), 1) << "the open told why; the status says it failed";
    EXPECT_FALSE(windows.printedQuantity);

    windows.opens = true;
    windows.doc.SetRecordCount(RECORDS_FAILED);
    windows.doc.SetLoadFailure({"stock.csv", "no such file"});
    EXPECT_EQ(Print({"/p", "/labels/data.gmd"}), 1);
    EXPECT_FALSE(windows.printedQuantity) << "labels without their data are not printed";
    const std::string line =
        "Glyphmill: " + LoadMessageText(19164, {std::string("/labels/data.gmd"), std::string("stock.csv"),
                                                std::string("no such file")}, MessageMedium::terminal) + "\n";
    EXPECT_EQ(Console(), line) << "the same line as without a display";

    EXPECT_EQ(Print({"/p"}), 1);
    EXPECT_EQ(messages.ids, std::vector<int>{IDS_USAGE}) << "no file: the usage";
}

} // namespace
} // namespace glyph
