// The message a failed output shows: a file's or a print system's name never adds a
// line of its own to it, whether or not the system gave a reason.
#include "printing/OutputFailure.h"

#include "platform/ControlCharacters.h"
#include "printing/PrnProcessor.h"
#include "printing/languages/BWPICPrinter.h"
#include "services/MessageText.h"
#include "PrintingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace glyph {
namespace {

// Counts line breaks plus one, so a text with no break is 1 line, "a\nb" is 2 and a trailing break
// adds an empty last line.
long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n') + 1; }

TEST(OutputFailure, NamesAddNoLineToTheMessage)
{
    // A real message text between two line breaks: shown raw inside a name it would add at least
    // two lines, and its middle is long enough that any raw copy is found by the check at the end.
    const std::string forged = "\n" + LoadMessageText(IDS_PICTURES_WRITTEN, {12, std::string("/home/you/")}) + "\n";
    // The file path carries that text in its middle, so the name itself holds the line breaks.
    const std::string file = "/tmp/labels" + forged + "out.prn";
    struct Case {
        const char* name;
        OutputFailure failure;
        // The failure's name as MarkedName gives it; the message must contain this form.
        std::string named; // the name as the message shows it
        // The file messages have 2 lines of their own and the print-system ones 3, so a name that
        // adds a line makes the count one or more too high.
        long lines;        // the message's own lines
    } cases[] = {
        {"a file with the system's reason", OutputFailure::OfFile(file, EACCES), MarkedName(file), 2},
        {"a file without a reason", OutputFailure::OfFile(file, 0), MarkedName(file), 2},
        {"a print system silent in the job", OutputFailure::OfScheduler("host" + forged, SchedulerFault::silent),
         MarkedName("host" + forged), 3},
        {"a print system closed at the job's end",
         OutputFailure::OfSchedulerAtJobEnd("host" + forged, 7, JobEndTrouble::unanswered, JobFate::mayPrint,
                                            SchedulerFault::closed),
         MarkedName("host" + forged), 3},
        {"a print system's refusal in its own words",
         OutputFailure::OfSchedulerAtJobEnd("host", 7, JobEndTrouble::refused, JobFate::mayPrint,
                                            SchedulerFault::none, {"client-error-not-found", "0x0406", forged}),
         MarkedName(forged), 3},
    };
    // Each case gets fresh recorders so that only its own message is counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingProgress progress;
        test::RecordingInteraction interaction;
        // The recorders are declared first because the services object takes them and must be
        // destroyed before them.
        test::ScopedPrintServices services(progress, interaction);
        ReportPrinterFailure(c.failure);
        // ASSERT ends the case before front() could run on an empty list.
        ASSERT_EQ(interaction.texts.size(), 1u);
        const std::string& text = interaction.texts.front();
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_EQ(Lines(text), c.lines) << text;
        // The raw text, with its line breaks, must appear nowhere in the message.
        EXPECT_EQ(text.find(forged), std::string::npos) << text;
    }
}

} // namespace
} // namespace glyph
