#include "app/AssertionReport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace glyph {
namespace {

const AssertionRecord kMenuId{"../src/common/menucmn.cpp", 62, "wxMenuItemBase", "id >= 0 && id < SHRT_MAX",
                              "invalid itemid value"};

// An assertion is written the first time it fails, whole and on one line of its own;
// the same one failing again writes nothing, another one is written once in its turn.
TEST(AssertionReport, EachAssertionIsWrittenOnceWithWhereAndWhy)
{
    CAssertionReport report;
    const auto first = report.Report(kMenuId);
    ASSERT_TRUE(first.has_value());
    for (const char* part : {"menucmn.cpp", "62", "wxMenuItemBase", "id >= 0 && id < SHRT_MAX", "invalid itemid value"})
        EXPECT_NE(first->find(part), std::string::npos) << part << " in " << *first;
    EXPECT_EQ(first->back(), '\n');
    EXPECT_EQ(first->find('\n'), first->size() - 1) << "one line";
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(report.Report(kMenuId).has_value()) << "the six menu entries assert alike";

    AssertionRecord other = kMenuId;
    other.line = 99;
    EXPECT_TRUE(report.Report(other).has_value());
    EXPECT_FALSE(report.Report(other).has_value());
}

// A message from the toolkit may carry any text (a window's label, a file name): its
// line feeds and escape sequences reach the terminal escaped, not as controls.
TEST(AssertionReport, ControlCharactersInTheMessageAreEscaped)
{
    CAssertionReport report;
    AssertionRecord record = kMenuId;
    record.message = "bad\nlabel \x1b[2Jcleared";
    const auto text = report.Report(record);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find('\x1b'), std::string::npos) << *text;
    EXPECT_EQ(text->find('\n'), text->size() - 1) << *text;
}

// Assertions that differ every time (a message holding a changing number) stop being
// written after a bounded number; the report stays silent from then on. Threads may
// report at once: every different assertion below the bound is written exactly once.
TEST(AssertionReport, DifferentAssertionsAreBoundedAndThreadSafe)
{
    CAssertionReport report;
    std::vector<int> written(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                AssertionRecord record = kMenuId;
                record.message = "item " + std::to_string(i % 50);
                written[static_cast<std::size_t>(t)] += report.Report(record).has_value();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    int total = 0;
    for (const int n : written)
        total += n;
    EXPECT_EQ(total, 50) << "each of the 50 assertions once";

    for (int i = 0; i < 200; ++i) {
        AssertionRecord record = kMenuId;
        record.message = "more " + std::to_string(i);
        total += report.Report(record).has_value();
    }
    EXPECT_EQ(total, static_cast<int>(CAssertionReport::kMaxReported));
}

} // namespace
} // namespace glyph
