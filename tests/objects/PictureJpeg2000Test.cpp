// JPEG 2000 and PGX picture files (fixtures/pictures/jpeg2000, made from PNG files by
// make-jpeg2000.sh with OpenJPEG's own tools) read into the picture object with the
// pixels of the PNG they were made from; the form of a JPEG 2000 file is told by its
// signature, not its name; damaged files show their name and the reason and give no
// picture.
#include "objects/PictureImage.h"

#include "document/UserInteraction.h"
#include "platform/image/Dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyph {
namespace {

const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";
const std::string kJpeg2000 = kPictures + "jpeg2000/";

class Messages : public IUserInteraction {
public:
    Messages() { SetUserInteraction(this); }
    ~Messages() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
    {
        ids.push_back(id);
        names.push_back(args.size() == 2 ? std::get<std::string>(args[0]) : std::string());
        texts.push_back(args.size() == 2 ? std::get<std::string>(args[1]) : std::string());
        return MessageAnswer::ok;
    }
    std::vector<int> ids;
    std::vector<std::string> names;   // the file not read
    std::vector<std::string> texts;   // the reason
};

// Every pixel of the file's picture has the colour of the same pixel of the source.
TEST(PictureJpeg2000, FilesReadWithThePixelsOfTheirSource)
{
    const struct {
        const char* file;
        std::string source;
        int bits; // the depth the picture is held at
    } cases[] = {
        {"pattern.jp2", kPictures + "pattern.png", 24},
        {"pattern.j2k", kPictures + "pattern.png", 24},
        {"codestream-named.jp2", kPictures + "pattern.png", 24}, // a codestream under a JP2 name
        {"grey8-ml.pgx", kJpeg2000 + "grey8.png", 4},
        {"grey8-lm.pgx", kJpeg2000 + "grey8.png", 4},
        {"grey16-ml.pgx", kPictures + "kinds/grey16.png", 4},
        {"grey16-lm.pgx", kPictures + "kinds/grey16.png", 4},
        // One component through a palette of three columns: red, green and blue.
        {"../limits/palette-3.jp2", kPictures + "limits/palette-3.ppm", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CImageObject source, read;
        ASSERT_TRUE(source.Load(c.source, false)) << source.GetLastError();
        ASSERT_TRUE(read.Load(kJpeg2000 + c.file, false)) << read.GetLastError();
        ASSERT_EQ(read.GetWidth(), source.GetWidth());
        ASSERT_EQ(read.GetHeight(), source.GetHeight());
        EXPECT_EQ(read.m_nBitCount, c.bits);
        int differing = 0;
        for (int y = 0; y < source.GetHeight(); ++y)
            for (int x = 0; x < source.GetWidth(); ++x)
                differing += read.GetPixelColor(x, y) != source.GetPixelColor(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

// Damaged files and headers beyond the bounds give no picture; the reason is shown.
TEST(PictureJpeg2000, DamagedFilesShowTheReason)
{
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"cut-pattern.jp2", "JPEG 2000"},
        {"cut-pattern.j2k", "JPEG 2000"},
        {"huge.j2k", "the picture 60000 x 60000 is too large"},
        {"cut-grey16-ml.pgx", "cut short"},
        {"huge.pgx", "the picture 100000 x 100000 is too large"},
        {"depth-20.pgx", "20 bits per sample"},
        {"bad-header.pgx", "no valid header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Messages messages;
        CImageObject image;
        EXPECT_FALSE(image.Load(kJpeg2000 + c.file));
        EXPECT_FALSE(image.IsValid());
        ASSERT_EQ(messages.ids, std::vector<int>{MSG_PICTURE_NOT_READ});
        EXPECT_EQ(messages.names[0], kJpeg2000 + c.file);
        EXPECT_NE(messages.texts[0].find(c.reason), std::string::npos) << messages.texts[0];
    }
}

} // namespace
} // namespace glyph
