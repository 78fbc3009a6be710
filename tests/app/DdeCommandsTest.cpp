#include "app/DdeCommands.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(DdeCommands, WellFormedRequests)
{
    const auto commands = ParseDdeRequest("[open(\"/tmp/a b.gmd\")][PRINT(\"/x/say \"\"hi\"\".gmd\")]"
                                          "[printto(\"/l.ldt\",\"Zebra\",\"drv\",\"usb://z\")]");
    ASSERT_TRUE(commands);
    ASSERT_EQ(commands->size(), 3u);
    EXPECT_EQ((*commands)[0], (DdeCommand{DdeVerb::open, {"/tmp/a b.gmd"}}));
    EXPECT_EQ((*commands)[1], (DdeCommand{DdeVerb::print, {"/x/say \"hi\".gmd"}}));
    EXPECT_EQ((*commands)[2], (DdeCommand{DdeVerb::printTo, {"/l.ldt", "Zebra", "drv", "usb://z"}}));

    const std::vector<std::string> files{"/a.gmd", "/with \"quote\".gmd"};
    const auto back = ParseDdeRequest(MakeDdeOpenRequest(files));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[1].args[0], files[1]);
}

TEST(DdeCommands, AnythingMalformedRefusesTheWholeRequest)
{
    const char* bad[] = {
        "",
        "[open(\"/a\")]x",             // trailing text
        "[open(\"/a\")] [open(\"/b\")]", // blank between commands
        "[open(/a)]",                  // unquoted
        "[open(\"/a)]",                // unterminated text
        "[open(\"/a\",\"/b\")]",       // too many arguments
        "[open(\"\")]",                // empty file
        "[delete(\"/a\")]",            // unknown verb
        "[open(\"/a\")",               // no closing bracket
        "open(\"/a\")",
        "[printto(\"/a\",\"p\",\"d\",\"o\",\"x\")]",
    };
    for (const char* request : bad)
        EXPECT_FALSE(ParseDdeRequest(request)) << request;
    EXPECT_FALSE(ParseDdeRequest(std::string("[open(\"/a\0b\")]", 14))) << "NUL inside";
    EXPECT_FALSE(ParseDdeRequest("[open(\"" + std::string(kMaxDdeRequestBytes, 'a') + "\")]")) << "too long";
}

} // namespace
} // namespace glyph
