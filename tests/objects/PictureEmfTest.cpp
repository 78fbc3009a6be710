// EMF picture files (written in the test as a drawing program writes them) read
// into the picture object: told by their signature whatever their name, at the
// size and resolution their header states; damaged files and headers beyond the
// bounds show the file's name and the reason and give no picture.
#include "objects/PictureImage.h"

#include "document/UserInteraction.h"
#include "support/EmfWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace glyph {
namespace {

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

class PictureEmf : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(m_folder); }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    const std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("glyph-emf-" + std::to_string(::getpid()));
};

// A black box in the middle of a 60 x 30 picture at 300 dpi.
std::vector<std::uint8_t> Box()
{
    test::EmfWriter emf(60, 30, 300);
    emf.Box({20, 10, 40, 20});
    return emf.Bytes();
}

void SetWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Under any name (the type the name gives is only for content without a signature)
// the picture has the box's pixels and the header's size on paper.
TEST_F(PictureEmf, ReadByItsSignatureAtItsOwnSize)
{
    for (const char* name : {"box.emf", "box.wmf", "box.png"}) {
        SCOPED_TRACE(name);
        CImageObject image;
        ASSERT_TRUE(image.Load(Write(name, Box()), false)) << image.GetLastError();
        ASSERT_EQ(image.GetWidth(), 60);
        ASSERT_EQ(image.GetHeight(), 30);
        EXPECT_EQ(image.m_nWidthMM, 508); // 0.2 inch
        EXPECT_EQ(image.m_nHeightMM, 254);
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool box = x >= 20 && x < 40 && y >= 10 && y < 20;
                wrong += image.GetPixelColor(x, y) != (box ? RGB(0, 0, 0) : RGB(255, 255, 255)) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A drawing made on a 96-dpi screen is drawn at 300 dpi, its size on paper kept.
TEST_F(PictureEmf, AScreenDrawingIsDrawnFinerAtItsSize)
{
    test::EmfWriter emf(96, 48, 96);
    emf.Box({0, 0, 48, 48});
    CImageObject image;
    ASSERT_TRUE(image.Load(Write("screen.emf", emf.Bytes()), false)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 300);
    EXPECT_EQ(image.GetHeight(), 150);
    EXPECT_EQ(image.m_nWidthMM, 2540);
    EXPECT_EQ(image.GetPixelColor(100, 75), RGB(0, 0, 0));
    EXPECT_EQ(image.GetPixelColor(200, 75), RGB(255, 255, 255));
}

TEST_F(PictureEmf, DamagedFilesShowTheReason)
{
    const std::vector<std::uint8_t> good = Box();
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason;
    } cases[] = {
        {"cut.emf", [](auto& b) { b.resize(b.size() - 30); }, "cut short"},
        {"header-only.emf", [](auto& b) { b.resize(60); }, "no valid header"},
        {"header-size.emf", [](auto& b) { SetWord(b, 4, 40); }, "no valid header"},
        {"no-end.emf", [](auto& b) { SetWord(b, b.size() - 20, 70); }, "cut short"},
        {"odd-record.emf", [](auto& b) { SetWord(b, 108 + 4, 13); }, "damaged record at byte 108"},
        // The brush record (24 bytes at 148) taken for a POLYGON16, whose fixed part is 28.
        {"short-record.emf", [](auto& b) { SetWord(b, 148, 86); }, "damaged record at byte 148"},
        // The pen record (28 bytes at 108) taken for a POLYGON16 of 1000 points.
        {"points-past-the-end.emf",
         [](auto& b) {
             SetWord(b, 108, 86);
             SetWord(b, 108 + 24, 1000);
         },
         "damaged record at byte 108"},
        {"empty-frame.emf", [](auto& b) { SetWord(b, 32, 0); }, "frame is empty"},
        // 1000 x 1000 inches at 300 dpi
        {"huge.emf",
         [](auto& b) {
             SetWord(b, 32, 2540000);
             SetWord(b, 36, 2540000);
         },
         "the picture 300000 x 300000 is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        Messages messages;
        CImageObject image;
        EXPECT_FALSE(image.Load(Write(c.name, bytes)));
        EXPECT_FALSE(image.IsValid());
        ASSERT_EQ(messages.ids, std::vector<int>{MSG_PICTURE_NOT_READ});
        EXPECT_EQ(messages.names[0], (m_folder / c.name).string());
        EXPECT_NE(messages.texts[0].find(c.reason), std::string::npos) << messages.texts[0];
    }
}

} // namespace
} // namespace glyph
