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

} // namespace
} // namespace glyph
