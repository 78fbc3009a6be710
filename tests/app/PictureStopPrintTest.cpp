// A print from the command line ("/p") stopped by SIGTERM while the label's picture
// is read from a share that sent part of the file and nothing more: the program
// gives the picture up and ends with the stop's status, printing nothing and telling
// no unreadable picture, without and with a display.
#include "DriverTestDocument.h"
#include "app/Startup.h"
#include "document/UserInteraction.h"
#include "objects/PictureImage.h"
#include "platform/MonoBitmap.h"
#include "platform/Settings.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "services/MessageText.h"
#include "support/ProgramChild.h"
#include "support/SlowShare.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kProgram = GLYPH_BUILD_DIR "/glyphmill";
// Outer limits for the program to reach the picture and to end after the stop; it
// does both long before them.
constexpr auto kReaches = 60s;
constexpr auto kEnds = 60s;

// A picture file of some 120 KB: a BMP of 200 x 200 pixels in colour.
std::vector<std::uint8_t> PictureBytes()
{
    CMonoBitmap ink(200, 200);
    ink.FillRect(20, 20, 180, 180);
    CImage picture;
    std::vector<std::uint8_t> bytes;
    if (!picture.CreateFromMonoBitmap(ink) || !picture.IncreaseBpp(24) || !picture.Encode(IMAGE_FORMAT_BMP, bytes))
        ADD_FAILURE() << picture.GetLastError();
    return bytes;
}

// The program's settings: the built-in texts, as in this test.
void UseBuiltInTexts(const std::string& home)
{
    CSettingsStore store;
    store.SetPath(home + "/config/Glyphmill/Glyphmill.ini");
    store.WriteInt(CSettingsStore::kSettingsSection, "LanguageID", 0);
}

std::string Said(int messageId, const std::vector<MessageArg>& args)
{
    return "Glyphmill: " + LoadMessageText(messageId, args);
}

// Without a display and with one, the picture on the share alone or after a picture
// read before it (which starts the picture library, whose own signal handlers must
// not take the stop over).
TEST(PictureStopPrint, SigtermWhileThePictureArrivesEndsThePrintWithoutIt)
{
    const std::vector<std::uint8_t> picture = PictureBytes();
    ASSERT_GT(picture.size(), 100000u);
    struct Case {
        test::ChildDisplay display;
        bool pictureBefore;
    } cases[] = {
        {test::ChildDisplay::none, false},
        {test::ChildDisplay::none, true},
        {test::ChildDisplay::xvfb, false},
        {test::ChildDisplay::xvfb, true},
    };
    for (const Case& c : cases) {
        const test::ChildDisplay display = c.display;
        SCOPED_TRACE(display == test::ChildDisplay::none ? "without a display" : "with a display");
        SCOPED_TRACE(c.pictureBefore ? "after a picture read" : "the first picture");
        // The share sends the first 4 KB of the picture, then nothing more.
        test::SlowShare share("picture.bmp", picture, 4096);
        ASSERT_TRUE(share.Started()) << share.ErrorText();
        test::TempFolder home;
        UseBuiltInTexts(home.Path());
        const std::string printed = home / "printed";
        const std::string label = home / "label.gmd";
        // Each picture fills the label, in the order of the objects.
        const CRect whole(0, 0, 4000, 2000);
        std::vector<std::pair<std::string, CRect>> pictures;
        if (c.pictureBefore) {
            pictures.emplace_back(home / "before.bmp", whole);
            std::ofstream(pictures.back().first, std::ios::binary)
                .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
        }
        pictures.emplace_back(share.FilePath(), whole);
        ASSERT_TRUE(test::SavePictureFilesLabel(label, printed, pictures));

        auto run = std::async(std::launch::async, [&] {
            return test::RunChild(kProgram, {"/p", label}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"}, display);
        });
        const pid_t reader = share.WaitForHeldRead(kReaches);
        if (reader == 0) {
            ADD_FAILURE() << "the program never read past the part sent";
            run.wait(); // the program gives the picture up on its own or prints it
            continue;
        }
        ASSERT_EQ(::kill(reader, SIGTERM), 0);
        if (run.wait_for(kEnds) != std::future_status::ready) {
            ADD_FAILURE() << "the program did not end after SIGTERM";
            ::kill(reader, SIGKILL);
            run.wait();
            continue;
        }
        const test::ChildResult result = run.get();
        EXPECT_EQ(result.status, kStoppedExitBase + SIGTERM) << result.errorText;
        EXPECT_GE(share.Interruptions(), 1) << "the read in progress was the one stopped";
        EXPECT_NE(result.errorText.find(Said(IDS_PRINT_STOPPED, {0})), std::string::npos) << result.errorText;
        // Nothing said of the picture, nor of any toolkit.
        EXPECT_EQ(result.errorText.find("picture.bmp"), std::string::npos) << result.errorText;
        EXPECT_EQ(result.errorText.find("Magick"), std::string::npos) << result.errorText;
        EXPECT_EQ(result.errorText.find("Gtk-"), std::string::npos) << result.errorText;
        EXPECT_EQ(result.errorText.find("GLib"), std::string::npos) << result.errorText;
        EXPECT_FALSE(fs::exists(printed) && !fs::is_empty(printed)) << "nothing printed";
    }
}

} // namespace
} // namespace glyph
