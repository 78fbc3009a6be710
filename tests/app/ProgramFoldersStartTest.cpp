// A copy of the program below a folder that anyone may add to (mode 1777, as /tmp)
// takes no code or data from the folders beside it that another user may have made
// there (<copy>/../lib/glyphmill, <copy>/../share/glyphmill): each is passed over
// with a line on stderr, and a windowed start left without a window library ends
// with status 1. A copy in a private folder there works with the modules beside it.
// The stand-ins planted as modules (planted/PlantedWindows.cpp) append their path to
// a marker file when loaded; the planted data folder's fontconfig file is no
// fontconfig file, which fontconfig would complain of if it read it.
#include "DriverTestDocument.h"
#include "app/WindowsLibrary.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "objects/DrawPicture.h"
#include "platform/image/PictureLibrary.h"
#include "printing/ImageOutputSettings.h"
#include "support/EmfWriter.h"
#include "support/ProgramChild.h"

#include "platform/PrivateFolder.h"
#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534; // nobody
constexpr const char* kEmfModule = "libglyphmill-emf.so";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool Holds(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string PassedOver(const std::string& path, const std::string& folder)
{
    return "Glyphmill: " + path + " is passed over: someone besides this user and root may change " + folder;
}

// What another user made: given to that user when the test runs as root, else opened
// to everyone, which the program refuses alike.
void GiveToAnotherUser(const std::string& folder)
{
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0777);
        return;
    }
    ASSERT_EQ(::lchown(folder.c_str(), kOtherUser, kOtherUser), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), kOtherUser, kOtherUser), 0) << entry.path();
}

void MakeFolder(const std::string& path, mode_t mode)
{
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
}

// A label for the picture printer writing BMP files into `out`: a text, so that the
// fonts are set up, and the EMF picture linked.
bool SaveLabel(const std::string& path, const std::string& out, const std::string& picture)
{
    test::DriverDocument label(PL_PICTURE_FILES, 203);
    CLabelFormat& format = label.doc.GetLabelFormat();
    format.m_strPrinterName = "Glyphmill BW Picture Printer";
    format.m_nColumns = 1;
    format.m_nQuantity = 1;
    format.SetProperty(LFPROP_PICTURESETTINGS, out + "/\t00001\t0\t1");
    label.AddText(CRect(100, 100, 2000, 600), "DejaVu Sans", 10, "A1");
    auto object = std::make_unique<CDrawPicture>(CRect(100, 1000, 2100, 2000));
    object->m_nSource = PICSOURCE_LINKED;
    object->m_strFileName = picture;
    label.doc.AddObject(std::move(object));
    return OnSaveDocument(label.doc, path);
}

TEST(ProgramFoldersStart, ACopyUnderAStickyFolderTakesNothingFromTheFoldersBesideIt)
{
    test::TempFolder root("program-folders", test::PrivateParent());
    const std::string open = root / "open";
    MakeFolder(open, 01777);
    // Another user's library and data folders beside the copies.
    const std::string planted = open + "/lib/glyphmill";
    MakeFolder(planted, 0755);
    for (const std::string& name : {std::string(kWindowsLibraryName), std::string(kPictureLibraryName),
                                   std::string(kEmfModule)})
        fs::copy_file(GLYPH_PLANTED_WINDOWS, planted + "/" + name);
    const std::string plantedData = open + "/share/glyphmill";
    MakeFolder(plantedData + "/fontconfig", 0755);
    std::ofstream(plantedData + "/fontconfig/glyphmill.conf") << "<fontconfig><dir>\n";
    GiveToAnotherUser(open + "/lib");
    GiveToAnotherUser(open + "/share");

    // An unpacked copy: the program alone in a folder of the user's.
    const std::string unpacked = open + "/x";
    MakeFolder(unpacked, 0755);
    fs::copy_file(GLYPH_BUILD_DIR "/glyphmill", unpacked + "/glyphmill");
    // A copy in a private folder with its modules beside it; the stand-in as its
    // window library answers 42.
    const std::string own = open + "/p";
    MakeFolder(own, 0700);
    fs::copy_file(GLYPH_BUILD_DIR "/glyphmill", own + "/glyphmill");
    for (const std::string& name : {std::string(kPictureLibraryName), std::string(kEmfModule)})
        fs::copy_file(GLYPH_BUILD_DIR "/" + name, own + "/" + name);
    fs::copy_file(GLYPH_PLANTED_WINDOWS, own + "/" + std::string(kWindowsLibraryName));
    // A program directly in the open folder, its stand-in window library beside it.
    fs::copy_file(GLYPH_BUILD_DIR "/glyphmill", open + "/glyphmill");
    fs::copy_file(GLYPH_PLANTED_WINDOWS, open + "/" + std::string(kWindowsLibraryName));

    const std::string home = root / "home";
    const std::string out = root / "out";
    fs::create_directories(home);
    fs::create_directories(out);
    const std::string picture = root / "box.emf";
    {
        test::EmfWriter emf(40, 20, 96);
        emf.Box({5, 5, 35, 15});
        const std::vector<std::uint8_t> bytes = emf.Bytes();
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string label = root / "label.gmd";
    ASSERT_TRUE(SaveLabel(label, out, picture));

    // Any listening socket counts as a display for the start; the stand-in never
    // talks to it.
    const std::string socketPath = root / "wayland-0";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);

    const std::string marker = root / "loaded";
    const std::vector<std::string> env = {"GLYPHMILL_DATA=", "GLYPHMILL_PLANTED_MARKER=" + marker};
    std::vector<std::string> windowed = env;
    windowed.push_back("WAYLAND_DISPLAY=" + socketPath);
    const std::string dataLine = PassedOver(plantedData, open + "/share");
    const auto print = [&](const std::string& copy) {
        fs::remove_all(out);
        fs::create_directories(out);
        return test::RunChild(copy + "/glyphmill", {"/p", label}, home, env);
    };

    // The unpacked copy prints without its picture module and with the data folder of
    // its build; the planted ones are told and left alone.
    const test::ChildResult unpackedPrint = print(unpacked);
    std::vector<std::string> lines = test::ProgramLines(unpackedPrint.errorText);
    EXPECT_TRUE(Holds(lines, PassedOver(planted + "/" + std::string(kPictureLibraryName), open + "/lib")))
        << unpackedPrint.errorText;
    EXPECT_TRUE(Holds(lines, dataLine)) << unpackedPrint.errorText;
    EXPECT_NE(unpackedPrint.errorText.find(std::string(kPictureLibraryName) + " lies only where others may change it"),
              std::string::npos)
        << unpackedPrint.errorText;
    EXPECT_EQ(unpackedPrint.errorText.find("Fontconfig"), std::string::npos) << unpackedPrint.errorText;
    const test::ChildResult unpackedStart = test::RunChild(unpacked + "/glyphmill", {}, home, windowed);
    EXPECT_EQ(unpackedStart.status, 1) << unpackedStart.errorText;
    lines = test::ProgramLines(unpackedStart.errorText);
    EXPECT_TRUE(Holds(lines, PassedOver(planted + "/" + std::string(kWindowsLibraryName), open + "/lib")))
        << unpackedStart.errorText;
    EXPECT_TRUE(Holds(lines, "Glyphmill: the window library lies only where others may change it"))
        << unpackedStart.errorText;

    // The program directly in the open folder takes nothing from it.
    const test::ChildResult direct = test::RunChild(open + "/glyphmill", {}, home, windowed);
    EXPECT_EQ(direct.status, 1) << direct.errorText;
    EXPECT_TRUE(Holds(test::ProgramLines(direct.errorText), PassedOver(open + "/" + std::string(kWindowsLibraryName), open)))
        << direct.errorText;
    EXPECT_FALSE(fs::exists(marker)) << ReadText(marker);

    // The private copy prints with its own modules, the EMF read; its data folder
    // above is passed over as well. Its window library opens.
    const test::ChildResult ownPrint = print(own);
    EXPECT_EQ(ownPrint.status, 0) << ownPrint.errorText;
    lines = test::ProgramLines(ownPrint.errorText);
    EXPECT_TRUE(Holds(lines, dataLine)) << ownPrint.errorText;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) {
                                return line.find("passed over") != std::string::npos ||
                                       line.find(picture) != std::string::npos;
                            }),
              1)
        << "the picture is read: " << ownPrint.errorText;
    EXPECT_EQ(ownPrint.errorText.find("Fontconfig"), std::string::npos) << ownPrint.errorText;
    EXPECT_FALSE(fs::is_empty(out)) << "the label was written as a picture";
    // Named by the user, the same data folder is read: its fontconfig file is told.
    const test::ChildResult named = test::RunChild(own + "/glyphmill", {"/p", label}, home,
                                                   {"GLYPHMILL_DATA=" + plantedData});
    EXPECT_NE(named.errorText.find("Fontconfig"), std::string::npos) << named.errorText;
    const test::ChildResult ownStart = test::RunChild(own + "/glyphmill", {}, home, windowed);
    EXPECT_EQ(ownStart.status, 42) << ownStart.errorText;
    EXPECT_EQ(ReadText(marker), own + "/" + std::string(kWindowsLibraryName) + "\n");

    // An EMF module that others may write is passed over by the picture module.
    ::chmod((own + "/" + kEmfModule).c_str(), 0757);
    const test::ChildResult sharedEmf = print(own);
    EXPECT_NE(sharedEmf.errorText.find(own + "/" + kEmfModule +
                                       " is passed over: someone besides this user and root may change it"),
              std::string::npos)
        << sharedEmf.errorText;
    ::close(listener);
}

} // namespace
} // namespace glyph
