// The facts of picture files that another program (GraphicsMagick's gm) wrote: the
// type, the size as gm states it, and the comment where the type keeps one; files cut
// short or of other content are of no type and read nothing past their end.
#include "platform/image/PictureFileFacts.h"

#include "platform/image/ImageTypes.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PictureFileFactsTest : public ::testing::Test {
protected:
    PictureFileFactsTest()
    {
        char pattern[] = "/tmp/glyph-facts-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    ~PictureFileFactsTest() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(PictureFileFactsTest, TypeSizeDepthAndCommentAsAnotherProgramWroteThem)
{
    constexpr std::string_view kComment = "Glyphmill BW Picture Printer";
    struct Case {
        const char* file;
        const char* canvas;               // what gm draws
        std::vector<std::string> options; // gm's, before the file
        int type;
        int depth;
        bool keepsComment;
    } const cases[] = {
        {"bilevel.bmp", "gradient:white-black", {"-type", "bilevel"}, IMAGE_FORMAT_BMP, 1, false},
        {"colour.bmp", "gradient:red-blue", {"-type", "truecolor"}, IMAGE_FORMAT_BMP, 24, false},
        {"bilevel.pcx", "gradient:white-black", {"-type", "bilevel"}, IMAGE_FORMAT_PCX, 1, false},
        {"grey.jpg", "gradient:white-black", {"-type", "grayscale"}, IMAGE_FORMAT_JPG, 8, true},
        {"colour.jpg", "gradient:red-blue", {"-type", "truecolor"}, IMAGE_FORMAT_JPG, 24, true},
        {"bilevel.png", "gradient:white-black", {"-type", "bilevel"}, IMAGE_FORMAT_PNG, 1, true},
        {"colour.png", "gradient:red-blue", {"-type", "truecolor", "-depth", "8"}, IMAGE_FORMAT_PNG, 24, true},
        {"bilevel.tif", "gradient:white-black", {"-type", "bilevel"}, IMAGE_FORMAT_TIF, 1, true},
        {"bilevel.gif", "gradient:white-black", {"-type", "bilevel"}, IMAGE_FORMAT_GIF, 1, true},
        {"big-endian.tif", "gradient:white-black", {"-type", "bilevel", "-endian", "MSB"}, IMAGE_FORMAT_TIF, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path plain = folder / c.file;
        const fs::path commented = folder / (std::string("commented-") + c.file);
        for (const auto& [path, comment] : {std::pair{plain, std::string()}, std::pair{commented, std::string(kComment)}}) {
            std::vector<std::string> args{"gm", "convert", "-size", "37x23", c.canvas};
            args.insert(args.end(), c.options.begin(), c.options.end());
            if (!comment.empty())
                args.insert(args.end(), {"-comment", comment});
            args.push_back(path.string());
            ASSERT_TRUE(test::RunProgram(args).has_value()) << "GraphicsMagick's gm writes the pictures";
        }
        const PictureFileFacts facts = ReadPictureFileFacts(ReadBytes(plain), kComment);
        EXPECT_EQ(facts.type, c.type);
        EXPECT_EQ(facts.width, 37);
        EXPECT_EQ(facts.height, 23);
        EXPECT_EQ(facts.depth, c.depth);
        EXPECT_FALSE(facts.commented);
        const std::vector<std::uint8_t> bytes = ReadBytes(commented);
        EXPECT_EQ(ReadPictureFileFacts(bytes, kComment).commented, c.keepsComment);
        EXPECT_FALSE(ReadPictureFileFacts(bytes, "Another program").commented);
        EXPECT_FALSE(ReadPictureFileFacts(bytes, "").commented);
        // Every prefix of the file is read without reaching past its end (the
        // sanitizer build sees any such read).
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            ReadPictureFileFacts(cut, kComment);
        }
    }
    for (const char* text : {"", "BM", "GIF89a", "\x89PNG\r\n\x1a\n", "shopping list\n"}) {
        const std::string_view t(text);
        const std::vector<std::uint8_t> bytes(t.begin(), t.end());
        EXPECT_EQ(ReadPictureFileFacts(bytes, kComment).type, IMAGE_FORMAT_UNKNOWN) << text;
    }
}

// Headers whose sizes no int holds: the BMP height -2^31 (rows from the top) and a TIFF
// whose bits times samples passes 2^31 are no pictures; a plain top-down BMP is.
TEST_F(PictureFileFactsTest, SizesPastAnIntReadAsNoPicture)
{
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto bmp = [&](std::uint32_t height) {
        std::vector<std::uint8_t> b(62, 0);
        b[0] = 'B';
        b[1] = 'M';
        put32(b, 14, 40);
        put32(b, 18, 9);
        put32(b, 22, height);
        b[28] = 1;
        return b;
    };
    const PictureFileFacts topDown = ReadPictureFileFacts(bmp(static_cast<std::uint32_t>(-5)), {});
    EXPECT_EQ(topDown.type, IMAGE_FORMAT_BMP);
    EXPECT_EQ(topDown.height, 5);
    EXPECT_EQ(ReadPictureFileFacts(bmp(0x80000000u), {}).type, IMAGE_FORMAT_UNKNOWN);

    // Little-endian TIFF: one IFD at 8 of width, length, bits and samples as longs.
    std::vector<std::uint8_t> tiff{'I', 'I', '*', 0, 8, 0, 0, 0, 4, 0};
    for (const auto& [tag, value] : {std::pair{256u, 9u}, {257u, 5u}, {258u, 0x10000u}, {277u, 0x10000u}}) {
        const std::size_t at = tiff.size();
        tiff.resize(at + 12, 0);
        tiff[at] = static_cast<std::uint8_t>(tag);
        tiff[at + 1] = static_cast<std::uint8_t>(tag >> 8);
        tiff[at + 2] = 4;
        tiff[at + 4] = 1;
        put32(tiff, at + 8, value);
    }
    tiff.resize(tiff.size() + 4, 0);
    EXPECT_EQ(ReadPictureFileFacts(tiff, {}).type, IMAGE_FORMAT_UNKNOWN);
    put32(tiff, 8 + 2 + 12 * 2 + 8, 1);
    const PictureFileFacts plain = ReadPictureFileFacts(tiff, {});
    EXPECT_EQ(plain.type, IMAGE_FORMAT_TIF);
    EXPECT_EQ(plain.depth, 0x10000);
}

} // namespace
} // namespace glyph
