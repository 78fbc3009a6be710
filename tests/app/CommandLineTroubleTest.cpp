// What a print from the command line tells when its output or the settings cannot
// be written: a full disk under the output file's folder, the picture folder or the
// temporary folder names the file and the system's reason after message 11006 and
// leaves no half file; a settings file that is a link to another user's file is left
// as it is, and the program says so.
#include "SheetDocumentSupport.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/PrintLanguage.h"
#include "document/Variable.h"
#include "objects/DrawRect.h"
#include "platform/Settings.h"
#include "printing/PrnProcessor.h"
#include "services/PrinterServices.h"
#include "support/CupsFixture.h"
#include "support/CupsRaster.h"
#include "support/ProgramChild.h"
#include "support/FolderNames.h"
#include "support/SmallDisk.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

test::ChildResult RunProgram(const std::vector<std::string>& arguments, const std::string& home,
                             const std::vector<std::string>& extra = {})
{
    return test::RunChild(GLYPH_BUILD_DIR "/glyphmill", arguments, home, extra);
}

// The English texts, whose system reasons read as the C library's own.
void UseEnglish(const std::string& home)
{
    CSettingsStore store(home + "/config/Glyphmill/Glyphmill.ini");
    store.WriteInt(CSettingsStore::kSettingsSection, "LanguageID", 2);
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts how often `part` occurs in `text`.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Message 11006 (in English), then the file and the system's reason on the next line.
void ExpectFileNamed(const std::string& errorText, const std::string& file)
{
    const std::string told = "Glyphmill: Printer error. Please check the printer and its driver!\n" + file +
                             ": No space left on device\n";
    EXPECT_NE(errorText.find(told), std::string::npos) << "expected:\n" << told << "\nin:\n" << errorText;
}

// A label of one box for the picture printer at 203 dpi, one to print, its picture
// numbered 00001 in `folder`, saved at `path`; false when it was not saved.
bool SavePictureLabel(const std::string& path, const std::string& folder)
{
    CGMDoc doc;
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_strPrinterName = "Glyphmill BW Picture Printer";
    format.m_nPrinterLanguage = PL_PICTURE_FILES;
    format.m_nDpiX = format.m_nDpiY = 203;
    format.m_nQuantity = 1;
    format.SetProperty(LFPROP_PICTURESETTINGS, folder + "/\t00001\t0\t1");
    doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
    return OnSaveDocument(doc, path);
}

TEST(CommandLineTrouble, PictureFilesOnAFullDiskNameTheFile)
{
    test::SmallDisk disk;
    ASSERT_TRUE(disk.IsReady()) << disk.Error();
    test::TempFolder home;
    UseEnglish(home.Path());
    const std::string path = home / "pictures.gmd";
    {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = "Glyphmill BW Picture Printer";
        format.m_nPrinterLanguage = PL_PICTURE_FILES;
        format.m_nDpiX = format.m_nDpiY = 203;
        format.m_nQuantity = 2;
        format.SetProperty(LFPROP_PICTURESETTINGS, (disk.Path() / "labels").string() + "/\t00001\t0\t0");
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    const test::ChildResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
    EXPECT_EQ(run.status, 1) << run.errorText;
    ExpectFileNamed(run.errorText, (disk.Path() / "labels" / "00001.bmp").string());
    EXPECT_TRUE(disk.Files().empty()) << "no half picture and no temporary is left";
}

TEST(CommandLineTrouble, ATemporaryFolderOnAFullDiskNamesTheFile)
{
    signal(SIGPIPE, SIG_IGN);
    test::CupsScheduler cups;
    test::RawJobListener printer;
    const std::string ppd = test::RasterPassThroughPpd("drv:///sample.drv/dymo.ppd");
    ASSERT_FALSE(ppd.empty()) << "the CUPS sample driver dymo.ppd (package cups) cannot be read";
    cups.AddQueue({.name = "dymo", .deviceUri = printer.DeviceUri(), .ppd = ppd, .makeAndModel = "DYMO Label Printer"});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    test::SmallDisk disk;
    ASSERT_TRUE(disk.IsReady()) << disk.Error();

    test::TempFolder home;
    UseEnglish(home.Path());
    const std::string path = home / "roll.gmd";
    {
        CGMDoc doc;
        test::MakeSheetDocument(doc, 300, "dymo");
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nPaperId = DMPAPER_USER;
        format.m_nOrientation = 1;
        format.m_sizePage = format.m_sizeLabel = {5400, 2500};
        format.m_nRows = format.m_nColumns = 1;
        format.m_rectMargins = {};
        format.m_ptOffset = {550, 0};
        format.m_nQuantity = 1;
        test::AddCode128(doc, CRect(100, 300, 4400, 2000), VARKIND_CONSTANT, "ROLL-54");
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    const test::ChildResult run = RunProgram({"/p", path}, home.Path(), {"TMPDIR=" + disk.Path().string()});
    EXPECT_EQ(run.status, 1) << run.errorText;
    const std::string prefix = (disk.Path() / "glyphmill-job-").string();
    const auto at = run.errorText.find(prefix);
    ASSERT_NE(at, std::string::npos) << "the temporary file is named: " << run.errorText;
    ExpectFileNamed(run.errorText, run.errorText.substr(at, prefix.size() + 6));
    EXPECT_TRUE(disk.Files().empty()) << "the temporary file is gone";
    EXPECT_FALSE(printer.WaitForJob(std::chrono::seconds(1))) << "nothing was sent";
}

// Root in a shell that kept the user's HOME: the user's settings file is a link to a
// file of another user, or the program's settings folder a link another user made to
// a folder of root's. The program reads nothing from there, leaves it as it is, and
// says so once, naming the file or the folder.
TEST(CommandLineTrouble, ASettingsLinkToAnotherUsersFileIsLeftAndTold)
{
    for (const bool folderLink : {false, true}) {
        if (folderLink && ::geteuid() != 0)
            continue; // a link of another user needs root
        test::TempFolder home;
        test::TempFolder elsewhere;
        fs::create_directories(home / "config");
        const std::string target = folderLink ? elsewhere / "Glyphmill.ini" : elsewhere / "root.ini";
        const std::string content = "[Settings]\nLanguageID=0\nOutFileName=/etc/owned\n";
        std::ofstream(target) << content;
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        // The other user: nobody when this test runs as root (as the scheduler tests
        // do), else root itself owns what this user cannot.
        const uid_t other = ::geteuid() == 0 ? 65534 : 0;
        // The file's owner, where the link to a file leads; the folder link's owner.
        uid_t targetOwner = ::geteuid();
        std::string link;
        if (folderLink) {
            link = home / "config/Glyphmill";
            fs::create_symlink(elsewhere.Path(), link);
            ASSERT_EQ(::lchown(link.c_str(), other, other), 0);
        } else {
            fs::create_directories(home / "config/Glyphmill");
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(target.c_str(), other, other), 0);
                targetOwner = other;
            }
            link = home / "config/Glyphmill/Glyphmill.ini";
            fs::create_symlink(target, link);
        }

        const std::string path = home / "label.gmd";
        ASSERT_TRUE(SavePictureLabel(path, home / "pictures"));
        const test::ChildResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, 0) << run.errorText;
        // The message is in the system's language (the file's is not read): it is
        // known by the file or folder it names, once.
        EXPECT_EQ(Occurrences(run.errorText, link), 1u) << "said once, naming the link:\n" << run.errorText;
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content)
            << "the other user's file is unchanged";
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, targetOwner);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_TRUE(fs::is_symlink(link)) << "the link is left in place";
        if (folderLink) {
            EXPECT_EQ(test::FolderNames(elsewhere.Path()), std::vector<std::string>{"Glyphmill.ini"})
                << "nothing made where the link leads";
        }
    }
}

// Root in a shell that kept a user's environment, whose configuration folder is
// named through a link another user made to a folder of root's ("<dir>/l/h/config"),
// or climbs out of it ("<dir>/l/../config"): root's settings there stay byte for
// byte, nothing is made, and the program says so once, naming the link or the path.
TEST(CommandLineTrouble, AConfigurationFolderThroughAnotherUsersLinkIsLeftAndTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root";
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* home; // after <dir>; the configuration folder is <home>/config
        const char* told; // what the message names, after <dir>
    };
    for (const Case& c : {Case{"/l/h", "/l"}, Case{"/l/..", "/l/../config"}}) {
        test::TempFolder dir;
        test::TempFolder root; // 0700
        const std::string content = "[Settings]\nLanguageID=0\nOutFileName=/etc/owned\n";
        for (const std::string& file : {root / "inner/h/config/Glyphmill/Glyphmill.ini",
                                        root / "config/Glyphmill/Glyphmill.ini"}) {
            fs::create_directories(fs::path(file).parent_path());
            std::ofstream(file) << content;
            ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        }
        const std::string link = dir / "l";
        fs::create_symlink(root / "inner", link);
        ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
        std::map<std::string, std::string> before;
        for (const auto& entry : fs::recursive_directory_iterator(root.Path()))
            before[entry.path().string()] = entry.is_regular_file() ? ReadText(entry.path().string()) : "";

        test::TempFolder documents;
        const std::string path = documents / "label.gmd";
        ASSERT_TRUE(SavePictureLabel(path, documents / "pictures"));
        const test::ChildResult run =
            RunProgram({"/p", path}, dir.Path() + c.home, {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, 0) << run.errorText;
        const std::string told = dir.Path() + c.told;
        EXPECT_EQ(Occurrences(run.errorText, told + " "), 1u) << "said once, naming " << told << ":\n"
                                                              << run.errorText;
        std::map<std::string, std::string> after;
        for (const auto& entry : fs::recursive_directory_iterator(root.Path()))
            after[entry.path().string()] = entry.is_regular_file() ? ReadText(entry.path().string()) : "";
        EXPECT_EQ(after, before) << c.home << ": root's files are left byte for byte, and nothing is made";
        EXPECT_TRUE(fs::is_symlink(link)) << "the link is left in place";
    }
}

} // namespace
} // namespace glyph
