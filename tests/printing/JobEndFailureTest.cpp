// The decision a spooler job makes at its end, from what came back for the end of
// its document and, when that failed, for the request to cancel it; and the lines
// the user is shown for it, in both languages.
#include "printing/SpoolPrinter.h"

#include "printing/OutputFailure.h"
#include "printing/PrnProcessor.h"
#include "services/MessageText.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace glyph {
namespace {

constexpr SchedulerAnswer kTaken{true, true, SchedulerFault::none};
constexpr SchedulerAnswer kRefused{true, false, SchedulerFault::none};
constexpr SchedulerAnswer kTimedOut{false, false, SchedulerFault::silent};
constexpr SchedulerAnswer kConnectionEnded{false, false, SchedulerFault::closed};
// No answer and no fault of the connection: libcups read nothing where the answer was due.
constexpr SchedulerAnswer kNothingRead{false, false, SchedulerFault::none};
// An answer read on a connection whose bound had run out.
constexpr SchedulerAnswer kAnsweredLate{true, true, SchedulerFault::silent};

TEST(JobEndFailure, OnlyAnAnswerOfSuccessTakesTheJobAndOnlyAnAnsweredCancelIsTold)
{
    std::string error;
    const std::optional<CResourcePack> english = CResourcePack::FromSourceFolder(
        (std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources" / "en").string(), kPackVersion, error);
    ASSERT_TRUE(english) << error;
    struct Case {
        const char* name;
        SchedulerAnswer end;
        SchedulerAnswer cancel;
        bool taken;           // the job counts as printed
        int what;             // the line naming the print system; 0: none is named (plain 11006)
        int afterwards;       // the line on the job: may print, or cancelled
    } cases[] = {
        {"answered with success", kTaken, kTaken, true, 0, 0},
        {"answered with a refusal", kRefused, kTaken, false, 0, 0},
        {"silent, the cancel answered with success", kTimedOut, kTaken, false, IDS_SCHEDULER_SILENT_AT_JOB_END,
         IDS_JOB_CANCELLED_AT_END},
        {"silent, the cancel unanswered", kTimedOut, kTimedOut, false, IDS_SCHEDULER_SILENT_AT_JOB_END,
         IDS_JOB_MAY_PRINT},
        {"silent, the cancel refused", kTimedOut, kRefused, false, IDS_SCHEDULER_SILENT_AT_JOB_END, IDS_JOB_MAY_PRINT},
        {"silent, the cancel answered late", kTimedOut, kAnsweredLate, false, IDS_SCHEDULER_SILENT_AT_JOB_END,
         IDS_JOB_MAY_PRINT},
        {"the connection ended, the cancel unanswered", kConnectionEnded, kConnectionEnded, false,
         IDS_SCHEDULER_CLOSED_AT_JOB_END, IDS_JOB_MAY_PRINT},
        {"nothing read, no fault recorded", kNothingRead, kTaken, false, IDS_SCHEDULER_CLOSED_AT_JOB_END,
         IDS_JOB_CANCELLED_AT_END},
        {"an answer of success after the bound ran out", kAnsweredLate, kNothingRead, false,
         IDS_SCHEDULER_SILENT_AT_JOB_END, IDS_JOB_MAY_PRINT},
    };
    constexpr int kJob = 417;
    const std::string server = "127.0.0.1:6310";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.end.Succeeded(), c.taken);
        if (c.taken)
            continue;
        const OutputFailure failure = JobEndFailure(server, kJob, c.end, c.cancel);
        EXPECT_EQ(failure.NamesAScheduler(), c.what != 0);
        if (c.what == 0)
            continue;
        EXPECT_EQ(failure.server, server);
        for (const IResourceSource* pack :
             {static_cast<const IResourceSource*>(nullptr), static_cast<const IResourceSource*>(&*english)}) {
            SetResourceSource(pack);
            const std::string text = SchedulerFailureText(failure, 0);
            const std::string expected = LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n"
                                         + LoadMessageText(c.what, {server}) + "\n"
                                         + LoadMessageText(c.afterwards, {kJob});
            EXPECT_EQ(text, expected);
            // It does not claim that nothing reached the printer: the print system may
            // hold the whole job.
            EXPECT_EQ(text.find(LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {})), std::string::npos) << text;
        }
        SetResourceSource(nullptr);
    }
}

// Labels of the documents a restart finished before are told before the line on the
// job whose end was not answered; a print system gone while it took the job is told
// as before: no job without its end prints.
TEST(JobEndFailure, TheLinesOfAFailureAtTheEndAndWhileTheJobWasTaken)
{
    const OutputFailure atEnd =
        OutputFailure::OfSchedulerAtJobEnd("127.0.0.1:6310", SchedulerFault::silent, 12, false);
    EXPECT_EQ(SchedulerFailureText(atEnd, 2),
              LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n"
                  + LoadMessageText(IDS_SCHEDULER_SILENT_AT_JOB_END, {std::string("127.0.0.1:6310")}) + "\n"
                  + LoadMessageText(IDS_LABELS_REACHED_PRINTER, {2}) + "\n" + LoadMessageText(IDS_JOB_MAY_PRINT, {12}));
    const OutputFailure midJob = OutputFailure::OfScheduler("127.0.0.1:6310", SchedulerFault::silent);
    EXPECT_EQ(SchedulerFailureText(midJob, 0),
              LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n"
                  + LoadMessageText(IDS_SCHEDULER_SILENT_IN_JOB, {std::string("127.0.0.1:6310")}) + "\n"
                  + LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {}));
}

} // namespace
} // namespace glyph
