// ZPL II text forms: field data with and without ^FH, the ~DG data and its
// compression.
#include "printing/languages/ZplFormat.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

std::string Field(std::string_view data, const int* step = nullptr)
{
    std::string out;
    AppendZplFieldData(out, data, step);
    return out;
}

TEST(ZplFieldData, CommandBytesInDataGoOutAsHex)
{
    const int step = 3;
    struct Case {
        std::string data;
        const int* step;
        std::string field;
        const char* why;
    };
    const Case cases[] = {
        {"ABC 123", nullptr, "^FDABC 123^FS", "plain data stays byte for byte"},
        {"a_b", nullptr, "^FDa_b^FS", "without ^FH an underscore is data"},
        {"x^XZy", nullptr, "^FH^FDx_5EXZy^FS", "a caret would end the format"},
        {"~JA_", nullptr, "^FH^FD_7EJA_5F^FS", "a tilde would run a command; the indicator itself is escaped"},
        {std::string("a\tb\x1d", 4), nullptr, "^FH^FDa_09b_1D^FS", "control bytes"},
        {"\xd6\xd0", nullptr, "^FD\xd6\xd0^FS", "code-page bytes stay"},
        {"0001", &step, "^SN0001,3,Y^FS", "a serial the printer counts"},
        {"00^1", &step, "^FH^SN00_5E1,3,Y^FS", "a serial with a caret"},
        {"a,b", nullptr, "^FDa,b^FS", "a comma is data to the end of ^FD"},
        {"Lot,A0001", &step, "^FH^SNLot_2CA0001,3,Y^FS", "a comma would end a serial's start value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field(c.data, c.step), c.field) << c.why;
}

TEST(ZplGraphic, RowsCompressByRunsWithRowEndsAndRepeats)
{
    struct Case {
        std::string row;
        std::string compressed;
    };
    const Case cases[] = {
        {std::string(401, 'A') + "1", "zGA" + std::string("G1")},
        {std::string(20, 'A') + "1", "gAG1"},
        {std::string(39, 'A') + "1", "gYAG1"},
        {"A1", "GAG1"},
        {"A1" + std::string(30, '0'), "GAG1,"},
        {std::string(8, 'F'), "!"},
        {"F0F", "GFG0!"},
        {"0", ","},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZplCompressRow(c.row), c.compressed) << c.row;
}

TEST(ZplGraphic, DownloadDataPlainAndCompressed)
{
    const CMonoBitmap bitmap = test::BitmapFromText("1111111111\n"
                                                    "1111111111\n"
                                                    "0000000000\n"
                                                    "1010000000\n");
    EXPECT_EQ(ZplGraphicText(bitmap, false), "8,2,FFC0FFC00000A000");
    EXPECT_EQ(ZplGraphicText(bitmap, true), "8,2,HFGC,:,GA,");
    const CMonoBitmap same = test::BitmapFromText("0\n0\n");
    EXPECT_EQ(ZplGraphicText(same, true), "2,1,,:") << "the first row is never ':'";
    EXPECT_EQ(ZplGraphicText(CMonoBitmap(), true), "");
}

} // namespace
} // namespace glyph
