// Print counts beyond what one print command carries: EPL2's "P" (sets and copies up
// to 65,535) and EZPL's "^P" (up to 32,767 sets) split a larger batch into label
// formats, each within its command's limit, that together order every label; a serial
// the printer counts starts each format at the value of the format's first label.
#include "DplEplTestSupport.h"
#include "EzplTestSupport.h"

#include "barcode/Symbology.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace glyph {
namespace {

constexpr int kDpi = 203;

struct CountedCommand {
    int sets = 0;
    int copies = 0;
};

struct LanguageRow {
    PRINTLANGUAGE language;
    const char* name;
    const char* pattern;   // the print command: sets, then copies
    int limit;             // of the sets (EPL2: of the copies too)
    test::ParsedStream (*parse)(std::string_view);
};

const LanguageRow kLanguages[] = {
    {PL_EPL, "EPL2", "(?:^|\r\n)P(\\d+),(\\d+)\r\n", 65535, test::ParseEpl},
    {PL_EZPL, "EZPL", "\\^P(\\d+)\r\n\\^C(\\d+)\r\n", 32767, test::ParseEzpl},
};

std::vector<CountedCommand> PrintCommands(const std::string& stream, const char* pattern)
{
    std::vector<CountedCommand> commands;
    const std::regex command(pattern);
    for (auto it = std::sregex_iterator(stream.begin(), stream.end(), command); it != std::sregex_iterator(); ++it)
        commands.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    return commands;
}

TEST(PrintCountLimits, ALargeQuantityIsSplitIntoCommandsWithinTheLimit)
{
    for (const LanguageRow& row : kLanguages) {
        for (const bool counted : {false, true}) {
            for (const auto& [quantity, copies] : {std::pair{70000, 1}, {40000, 2}}) {
                const std::string where = std::string(row.name) + (counted ? " counted serial" : " fixed") +
                                          " quantity " + std::to_string(quantity) + " copies " +
                                          std::to_string(copies);
                SCOPED_TRACE(where);
                test::DriverDocument job(row.language, kDpi);
                job.AddBox(CRect(100, 100, 4900, 2900), 30);
                if (counted)
                    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1500), "000001");
                const std::string stream = job.Print(quantity, copies);
                ASSERT_TRUE(row.parse(stream).ok()) << row.parse(stream).error;

                const std::vector<CountedCommand> commands = PrintCommands(stream, row.pattern);
                ASSERT_FALSE(commands.empty());
                long long labels = 0;
                long long firstRow = 0;
                for (const CountedCommand& c : commands) {
                    EXPECT_GE(c.sets, 1);
                    EXPECT_LE(c.sets, row.limit);
                    EXPECT_GE(c.copies, 1);
                    EXPECT_LE(c.copies, 65535);
                    if (counted) {
                        // The format's counter starts at the serial of its first label.
                        char start[32];
                        std::snprintf(start, sizeof start, "%06lld", 1 + firstRow / copies);
                        EXPECT_NE(stream.find(start), std::string::npos) << "no format starts at " << start;
                    }
                    firstRow += static_cast<long long>(c.sets) * c.copies;
                    labels += static_cast<long long>(c.sets) * c.copies;
                }
                EXPECT_EQ(labels, static_cast<long long>(quantity) * copies);
                EXPECT_EQ(job.totalLabels, quantity * copies);
            }
        }
    }
}

} // namespace
} // namespace glyph
