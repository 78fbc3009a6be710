// PGX files from outside: the header's forms and byte orders, signed samples and
// depths between 1 and 16 bits scaled to grey levels, and every header or data fault
// refused with a reason before a sample is read.
#include "platform/image/Pgx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glyph {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& header, const std::vector<std::uint8_t>& samples)
{
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

TEST(Pgx, HeadersAndSamplesGiveGreyLevels)
{
    const struct {
        const char* name;
        std::string header;
        std::vector<std::uint8_t> samples;
        std::vector<std::uint8_t> grey;
    } cases[] = {
        {"8 bits", "PG ML + 8 3 1\n", {0, 128, 255}, {0, 128, 255}},
        {"no sign", "PG ML 8 2 1\n", {0, 255}, {0, 255}},
        {"sign next to the depth", "PG LM +8 2 1\n", {0, 255}, {0, 255}},
        {"tabs and a CR line end", "PG\tML\t+\t8\t2\t1\r\n", {7, 9}, {7, 9}},
        {"16 bits big-endian", "PG ML + 16 2 1\n", {0xFF, 0xFF, 0x80, 0x00}, {255, 128}},
        {"16 bits little-endian", "PG LM + 16 2 1\n", {0xFF, 0xFF, 0x00, 0x80}, {255, 128}},
        // Signed samples are moved up by half the range: -128 is black, 127 white.
        {"signed 8 bits", "PG ML - 8 3 1\n", {0x80, 0x00, 0x7F}, {0, 128, 255}},
        {"signed 16 bits", "PG LM - 16 2 1\n", {0x00, 0x80, 0xFF, 0x7F}, {0, 255}},
        // 12 bits in two bytes, scaled: 4095 is white, 2048 the middle.
        {"12 bits", "PG ML + 12 2 1\n", {0x0F, 0xFF, 0x08, 0x00}, {255, 128}},
        // Bits above the depth are no part of the sample: the level stays white.
        {"value past the depth", "PG ML + 4 2 1\n", {0xFF, 0x0F}, {255, 255}},
        {"1 bit", "PG ML + 1 2 1\n", {0, 1}, {0, 255}},
        {"two rows", "PG ML + 8 1 2\n", {10, 20}, {10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto picture = ReadPgx(Bytes(c.header, c.samples), error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->grey, c.grey);
        EXPECT_EQ(picture->width * picture->height, static_cast<int>(c.grey.size()));
    }
}

TEST(Pgx, FaultsAreRefusedWithAReason)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "no valid header"},
        {"no line end", "PG ML + 8 2 1", "no valid header"},
        {"header past its longest", "PG ML + 8 2 1" + std::string(100, ' ') + "\n", "no valid header"},
        {"no byte order", "PG XY + 8 2 1\n\1\2", "no valid header"},
        {"depth run into the order", "PG ML8 2 1\n\1\2", "no valid header"},
        {"missing height", "PG ML + 8 2\n\1\2", "no valid header"},
        {"text after the height", "PG ML + 8 2 1 x\n\1\2", "no valid header"},
        {"negative width", "PG ML + 8 -2 1\n\1\2", "no valid header"},
        {"number past nine digits", "PG ML + 8 1234567890 1\n", "no valid header"},
        {"depth 0", "PG ML + 0 2 1\n\1\2", "0 bits per sample"},
        {"depth 17", "PG ML + 17 2 1\n\1\2\3\4", "17 bits per sample"},
        {"width 0", "PG ML + 8 0 1\n", "size 0 x 1"},
        {"side past the bound", "PG ML + 8 70000 1\n", "the picture 70000 x 1 is too large"},
        {"pixels past the bound", "PG ML + 8 65536 65536\n", "the picture 65536 x 65536 is too large"},
        {"samples cut short", "PG ML + 8 3 1\n\1\2", "cut short"},
        {"16-bit samples cut short", "PG ML + 16 2 1\n\1\2\3", "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        std::string error;
        EXPECT_FALSE(ReadPgx(bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Pgx, WrittenFilesReadBack)
{
    const std::vector<std::uint8_t> grey{0, 50, 100, 150, 200, 255};
    const std::vector<std::uint8_t> file = WritePgx(3, 2, grey);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 14), "PG ML + 8 3 2\n");
    std::string error;
    const auto picture = ReadPgx(file, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->grey, grey);
    EXPECT_TRUE(WritePgx(4, 2, grey).empty()); // sizes that do not match the samples
}

} // namespace
} // namespace glyph
