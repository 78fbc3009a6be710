// The program itself printing from its command line without a display, through a
// private CUPS scheduler: "/p doc -q3" sends three labels and leaves the document
// as it was; a bad path is told on stderr and ends with status 1.
#include "app/SettingsTroubleNotice.h"
#include "app/Startup.h"
#include "app/WindowsLibrary.h"
#include "DriverTestDocument.h"
#include "SheetDocumentSupport.h"
#include "ZplRenderJudge.h"
#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/PictureImage.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/image/PictureBudget.h"
#include "printing/ImageOutputSettings.h"
#include "printing/languages/BWPICPrinter.h"
#include "printing/OutputFailure.h"
#include "printing/PrintDocumentFile.h"
#include "printing/PrnProcessor.h"
#include "platform/ControlCharacters.h"
#include "platform/Settings.h"
#include "services/MessageText.h"
#include "services/PrinterServices.h"
#include "support/CupsFixture.h"
#include "support/CupsRaster.h"
#include "support/CutPictures.h"
#include "support/FolderNames.h"
#include "support/RunProgram.h"
#include "support/ProgramChild.h"
#include "support/Sanitizers.h"
#include "support/ZXingDecode.h"

#include "platform/PrivateFolder.h"
#include "platform/TestEnvironment.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <map>
#include <ranges>
#include <csignal>
#include <functional>
#include <sched.h>
#include <spawn.h>
#include <string_view>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glyph {
namespace {

using RunResult = test::ChildResult;
using Display = test::ChildDisplay;

// Runs the program of this build with the arguments (ProgramChild.h); libcups of the
// child talks to the test's scheduler (CUPS_SERVER).
RunResult RunProgram(const std::vector<std::string>& arguments, const std::string& home,
                     const std::vector<std::string>& extra = {}, Display display = Display::none)
{
    return test::RunChild(GLYPH_BUILD_DIR "/glyphmill", arguments, home, extra, display);
}

// The labels a ZPL stream orders: the sum of its ^PQ quantities.
int OrderedLabels(const std::string& stream)
{
    int labels = 0;
    for (auto at = stream.find("^PQ"); at != std::string::npos; at = stream.find("^PQ", at + 3))
        labels += std::atoi(stream.c_str() + at + 3);
    return labels;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CommandLinePrint, WithoutADisplayTheDocumentPrintsItsGivenQuantity)
{
    test::CupsScheduler cups;
    test::RawJobListener printer;
    cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home;
    const std::string path = home / "shelf.gmd";
    ASSERT_TRUE(test::SaveZplBoxLabel(path, "label", 1));
    const std::string before = ReadBytes(path);

    const RunResult printed = RunProgram({"/p", path, "-q3"}, home.Path());
    EXPECT_EQ(printed.status, 0) << printed.errorText;
    const auto job = printer.WaitForJob();
    ASSERT_TRUE(job.has_value()) << printed.errorText;
    EXPECT_EQ(OrderedLabels(*job), 3);
    EXPECT_EQ(ReadBytes(path), before) << "printing leaves the document file as it was";

    const RunResult missing = RunProgram({"/p", home / "missing.gmd"}, home.Path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.errorText.empty()) << "the failure is told on stderr";

    const RunResult noFile = RunProgram({"/P"}, home.Path());
    EXPECT_EQ(noFile.status, 1);
    EXPECT_NE(noFile.errorText.find("/p"), std::string::npos) << "the usage is shown: " << noFile.errorText;

    // Windows without a display: the message, status 1; --version needs none.
    const RunResult windows = RunProgram({path}, home.Path());
    EXPECT_EQ(windows.status, 1);
    EXPECT_FALSE(windows.errorText.empty());
    EXPECT_EQ(RunProgram({"--version"}, home.Path()).status, 0);
}

TEST(CommandLinePrint, StartActions)
{
    struct Case {
        std::vector<std::string> args;
        bool display;
        StartAction action;
    };
    const Case cases[] = {
        {{"--version", "/p", "a.gmd"}, false, StartAction::showVersion},
        {{"--help"}, true, StartAction::showHelp},
        {{"/Register"}, false, StartAction::registerTypes},
        {{"-unregserver"}, true, StartAction::unregisterTypes},
        {{"/p", "a.gmd", "-q3"}, false, StartAction::printHeadless},
        {{"/pt", "a.gmd", "printer", "driver", "port"}, false, StartAction::printHeadless},
        {{"/p", "a.gmd"}, true, StartAction::runWindows}, // printed with message boxes
        {{"a.gmd"}, false, StartAction::noDisplay},
        {{"/dde", "a.gmd"}, false, StartAction::noDisplay},
        {{}, true, StartAction::runWindows},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartAction(ParseCommandLine(c.args), c.display), c.action)
            << (c.args.empty() ? std::string() : c.args[0]);
}

// The settings file the child reads: its options section with these integers.
void WriteOptions(const std::string& home, const std::vector<std::pair<std::string, int>>& values)
{
    CSettingsStore store;
    store.SetPath(home + "/config/Glyphmill/Glyphmill.ini");
    for (const auto& [name, value] : values)
        store.WriteInt(CSettingsStore::kSettingsSection, name, value);
}

// The options of the user's settings reach a print from the command line, with or
// without a display: the QR Code's bytes (read by zxing-cpp from the job the
// scheduler delivered) follow 2DBarcodeCode, and a script variable has its value
// only with EnableScript.
TEST(CommandLinePrint, TheUsersOptionsReachTheJob)
{
    test::CupsScheduler cups;
    test::RawJobListener printer;
    cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home;
    const std::string path = home / "options.gmd";
    const std::string qrText = "Grüße 中文";
    {
        test::DriverDocument job(PL_ZPL, 203);
        job.doc.GetLabelFormat().m_strPrinterName = "label";
        job.doc.GetLabelFormat().m_nQuantity = 1;
        job.AddBarcode(SYM_QRCODE, CRect(300, 300, 2700, 2700), qrText);
        CDrawText& text = job.AddText(CRect(2800, 300, 4900, 800), "Zebra Font A", 900, "");
        CVariable* script = job.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
        script->m_strName = "Calc";
        script->SetProperty(VARPROP_SCRIPT, "Function OnGetData() : OnGetData = \"Scripted\" & (6 * 7) : End Function");
        text.AddVariable(script);
        ASSERT_TRUE(OnSaveDocument(job.doc, path));
    }
    std::map<int, std::string> jobs; // by the options' value
    for (const auto& [on, display] : {std::pair{1, Display::none}, std::pair{0, Display::none},
                                      std::pair{1, Display::xvfb}, std::pair{0, Display::xvfb}}) {
        SCOPED_TRACE(display == Display::xvfb ? "with a display" : "without a display");
        WriteOptions(home.Path(), {{"2DBarcodeCode", on}, {"EnableScript", on}});
        const RunResult printed = RunProgram({"/p", path}, home.Path(), {}, display);
        EXPECT_EQ(printed.status, 0) << printed.errorText;
        const auto received = printer.WaitForJob();
        ASSERT_TRUE(received.has_value()) << printed.errorText;
        const test::ZplRendering drawn = test::RenderZpl(*received, 50, 30, 203);
        ASSERT_TRUE(drawn.ok && !drawn.labels.empty()) << drawn.error;
        const test::ZXingResult qr = test::DecodeWithZXing(drawn.labels.front());
        EXPECT_TRUE(qr.valid) << on;
        EXPECT_EQ(qr.bytes, on != 0 ? qrText : ToCodePage(qrText)) << "2DBarcodeCode=" << on;
        EXPECT_EQ(received->find("Scripted42") != std::string::npos, on != 0) << "EnableScript=" << on;
        // The same options print the same bytes with and without a display.
        if (const auto [same, added] = jobs.emplace(on, *received); !added) {
            EXPECT_EQ(same->second, *received) << "2DBarcodeCode=EnableScript=" << on;
        }
    }
}

// A document that cannot be loaded is told on stderr by its file's name and the
// reason, and the print ends with status 1.
TEST(CommandLinePrint, LoadFailuresNameTheFileAndTheReason)
{
    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}}); // the built-in texts, as in this test
    std::vector<std::uint8_t> saved;
    {
        CGMDoc doc;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        CArchive ar;
        SerializeDocument(doc, ar);
        saved = ar.TakeBytes();
    }
    const std::size_t bodyAt = DocumentBanner().size() + 1;
    auto truncated = saved;
    truncated.resize(saved.size() - 5);
    auto wrongBanner = saved;
    wrongBanner[DocumentBanner().find("Glyphmill")] = 'X';
    // The variable count (right after the label format, which ends before the two
    // counts and the binding text of an empty document's tail) forged to 2^31.
    std::vector<std::uint8_t> pastLimits;
    {
        CGMDoc doc;
        CArchive ar;
        SerializeDocument(doc, ar);
        pastLimits = ar.TakeBytes();
        // An empty document ends with: count 0, count 0, empty text, int 0.
        pastLimits.resize(pastLimits.size() - (2 + 2 + 1 + 4));
        const std::uint8_t forged[] = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};
        pastLimits.insert(pastLimits.end(), std::begin(forged), std::end(forged));
    }
    std::vector<std::uint8_t> nested;
    {
        CGMDoc doc;
        auto inner = std::make_unique<CDrawGroup>();
        inner->AddMember(std::make_unique<CDrawLine>(CRect(0, 0, 100, 20)));
        for (int depth = 1; depth < CArchive::kMaxObjectDepth + 10; ++depth) {
            auto outer = std::make_unique<CDrawGroup>();
            outer->AddMember(std::move(inner));
            inner = std::move(outer);
        }
        doc.AddObject(std::move(inner));
        CArchive ar;
        SerializeDocument(doc, ar);
        nested = ar.TakeBytes();
    }
    // The first 200 bytes of a good document, then zeros: the label reads as one of no
    // size, which no printer can print.
    auto zeroTailed = saved;
    std::fill(zeroTailed.begin() + 200, zeroTailed.end(), std::uint8_t{0});
    zeroTailed.resize(zeroTailed.size() + 1024, 0);
    const std::string notLabel = LoadMessageText(MSG_NOT_A_LABEL_FILE, {});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string reason; // empty: the reader's own, any non-empty text
    } cases[] = {
        {"empty.gmd", {}, notLabel},
        {"truncated.gmd", truncated, ""},
        {"banner.gmd", wrongBanner, notLabel},
        {"counts.gmd", pastLimits, ""},
        {"nested.gmd", nested, ""},
        {"zero_tail.gmd", zeroTailed, LoadMessageText(MSG_LABEL_WITHOUT_SIZE, {0, 0})},
    };
    ASSERT_GT(saved.size(), bodyAt);
    for (const Case& c : cases) {
        const std::string path = home / c.name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    static_cast<std::streamsize>(c.bytes.size()));
        const RunResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, 1) << c.name;
        const std::string told = "Glyphmill: " + path + ": ";
        const auto at = run.errorText.find(told);
        ASSERT_NE(at, std::string::npos) << c.name << ": " << run.errorText;
        const std::string reason = run.errorText.substr(at + told.size(), run.errorText.find('\n', at) - at - told.size());
        if (c.reason.empty())
            EXPECT_FALSE(reason.empty()) << c.name;
        else
            EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(run.errorText.find(LoadMessageText(MSG_PRINTER_FAILED, {})), std::string::npos)
            << c.name << ": a damaged file is no printer error";
    }
}

// Without a reachable scheduler the labels go to the picture printer; stderr says it
// is a fallback, for which printer, and where the pictures are.
TEST(CommandLinePrint, APictureFallbackIsToldWithItsFolder)
{
    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}}); // the built-in texts, as in this test
    const std::string path = home / "fallback.gmd";
    ASSERT_TRUE(test::SaveZplBoxLabel(path, "warehouse-zm400"));
    const RunResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
    EXPECT_EQ(run.status, 0) << run.errorText;
    const std::string line = "Glyphmill: " + LoadMessageText(19122, {std::string("warehouse-zm400"), std::string()});
    const auto at = run.errorText.find(line);
    ASSERT_NE(at, std::string::npos) << run.errorText;
    const std::string folder = run.errorText.substr(at + line.size(), run.errorText.find('\n', at) - at - line.size());
    ASSERT_EQ(folder.rfind(home.Path(), 0), 0u) << "the folder is under the user's home: " << folder;
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        pictures.push_back(entry.path().filename().string());
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, std::vector<std::string>{"00001.bmp"}) << "the label is in the folder told";
}

// A label whose printer is missing, on a scheduler with queues: with no default
// destination, or one the scheduler does not list, the picture printer stands in
// (stderr names its folder) and no queue gets a job, not even the first; a default
// of the scheduler's, or the user's own (LPDEST, lpoptions), gets the labels.
TEST(CommandLinePrint, AMissingPrintersLabelsGoToTheDefaultQueueOrElseToPictures)
{
    struct Case {
        const char* what;
        const char* schedulerDefault;
        std::vector<std::string> environment;
        const char* lpoptions;
        bool toQueue; // else to pictures
    };
    const Case cases[] = {
        {"no default", "", {}, nullptr, false},
        {"the user's default that is not listed", "", {"LPDEST=gone"}, nullptr, false},
        {"the scheduler's default", "zpl", {}, nullptr, true},
        {"the user's LPDEST", "", {"LPDEST=zpl"}, nullptr, true},
        {"the user's lpoptions", "", {}, "Default zpl\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CupsScheduler cups;
        test::RawJobListener first; // a printer of another language, listed first
        test::RawJobListener zpl;
        cups.AddQueue(test::SocketQueue("bpla", first, "BPLA label printer"));
        cups.AddQueue(test::SocketQueue("zpl", zpl, "Zebra ZM400 (203 dpi)"));
        if (*c.schedulerDefault)
            cups.SetDefault(c.schedulerDefault);
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        test::TempFolder home;
        WriteOptions(home.Path(), {{"LanguageID", 0}});
        if (c.lpoptions != nullptr) {
            std::filesystem::create_directories(home / ".cups");
            std::ofstream(home / ".cups/lpoptions") << c.lpoptions;
        }
        const std::string path = home / "moved.gmd";
        ASSERT_TRUE(test::SaveZplBoxLabel(path, "warehouse-zm400", 1));
        const RunResult run = RunProgram({"/p", path}, home.Path(), c.environment);
        EXPECT_EQ(run.status, 0) << run.errorText;
        const std::string fallback = LoadMessageText(
            IDS_PICTURE_FALLBACK, {std::string("warehouse-zm400"), home / "Documents/Glyphmill/"});
        if (c.toQueue) {
            const auto job = zpl.WaitForJob();
            ASSERT_TRUE(job.has_value()) << "the default queue gets the labels: " << run.errorText;
            EXPECT_EQ(OrderedLabels(*job), 1);
            EXPECT_EQ(run.errorText.find(fallback), std::string::npos) << run.errorText;
            EXPECT_FALSE(std::filesystem::exists(home / "Documents/Glyphmill"));
        } else {
            EXPECT_NE(run.errorText.find(fallback), std::string::npos) << "the folder is told: " << run.errorText;
            EXPECT_EQ(test::FolderNames(home / "Documents/Glyphmill"), std::vector<std::string>{"00001.bmp"});
        }
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        int toFirst = 0;
        for (int i = 0; i < count; ++i)
            toFirst += std::string_view(jobs[i].dest) == "bpla";
        cupsFreeJobs(count, jobs);
        EXPECT_EQ(count, c.toQueue ? 1 : 0) << "jobs the scheduler got";
        EXPECT_EQ(toFirst, 0) << "the first queue, which no one chose, gets nothing";
    }
}

// Pictures go where the user chose, never where a received document says: as root,
// a document naming a folder of another user that holds that user's link (to a file
// only root reads) is refused with the file and the reason, status 1, and the file
// behind the link stays as it was; the picture printer standing in for a missing
// printer writes to the user's own folder, not to the document's; a folder the user
// chose for the picture printer still gets its pictures.
TEST(CommandLinePrint, PicturesGoOnlyWhereTheUserChose)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder and a link of another user need root";
    constexpr uid_t kNobody = 65534;
    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}});
    test::TempFolder theirs;
    test::TempFolder elsewhere;
    const std::string shadow = elsewhere / "shadow";
    const std::string shadowText = "root:$y$j9T$abcdefghijklmnop:20000::::\n";
    std::ofstream(shadow) << shadowText;
    ASSERT_EQ(::chmod(shadow.c_str(), 0640), 0);
    const std::string link = theirs / "00001.bmp";
    std::filesystem::create_symlink(shadow, link);
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(theirs.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chown(theirs.Path().c_str(), kNobody, kNobody), 0);
    const std::string chosen = home / "chosen";

    struct Case {
        const char* what;
        std::string printer;
        std::string folder; // of the document's picture settings
        int status;
        std::string written; // the picture the job leaves, when it succeeds
    };
    const std::string own = home / "Documents/Glyphmill/00001.bmp";
    const Case cases[] = {
        {"the document's folder holds another user's link", "Glyphmill BW Picture Printer", theirs.Path(), 1, ""},
        {"a missing printer's stand-in", "warehouse-zm400", theirs.Path(), 0, own},
        {"the folder the user chose", "Glyphmill BW Picture Printer", chosen, 0, chosen + "/00001.bmp"},
    };
    for (const Case& c : cases) {
        const std::string path = home / "received.gmd";
        {
            CGMDoc doc;
            CLabelFormat& format = doc.GetLabelFormat();
            format.m_strPrinterName = c.printer;
            format.m_nPrinterLanguage = c.printer == "warehouse-zm400" ? PL_ZPL : PL_PICTURE_FILES;
            format.m_nDpiX = format.m_nDpiY = 203;
            format.m_nQuantity = 1;
            format.SetProperty(LFPROP_PICTURESETTINGS, c.folder + "/\t00001\t0\t1");
            doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
            ASSERT_TRUE(OnSaveDocument(doc, path));
        }
        const RunResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.errorText;
        const std::string refusal =
            LoadMessageText(IDS_OUTPUT_FILE_FAILED, {link, std::string("a symbolic link, which is not written through")});
        EXPECT_EQ(run.errorText.find(refusal) != std::string::npos, c.status == 1) << c.what << ": " << run.errorText;
        if (!c.written.empty()) {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(c.written)))
                << c.what << ": " << c.written << "\n" << run.errorText;
            std::filesystem::remove(c.written);
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.what << ": their link stays";
        EXPECT_EQ(test::FolderNames(theirs.Path()), std::vector<std::string>{"00001.bmp"})
            << c.what << ": nothing else is written in their folder";
        EXPECT_EQ(ReadBytes(shadow), shadowText) << c.what;
        struct stat st {};
        ASSERT_EQ(::stat(shadow.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << c.what;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
        if (c.printer == "warehouse-zm400") {
            const std::string notice = LoadMessageText(
                IDS_PICTURE_FALLBACK, {std::string("warehouse-zm400"), home / "Documents/Glyphmill/"});
            EXPECT_NE(run.errorText.find(notice), std::string::npos) << "the notice names the user's folder: "
                                                                     << run.errorText;
        }
    }
}

// Root with another user's HOME, whose Documents is a link to a folder of root's:
// the picture printer standing in for a missing printer reaches the user's own
// picture folder from HOME, so that link (that user's) leads nowhere: nothing is made
// in root's folder, and the job ends with status 1, naming the file and the refused
// folder. A link of root's own there is followed.
TEST(CommandLinePrint, TheFallbackPictureFolderIsReachedOnlyThroughLinksOfTheUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a home and a link of another user need root";
    constexpr uid_t kNobody = 65534;
    for (const uid_t linkOwner : {kNobody, uid_t{0}}) {
        test::TempFolder home; // the other user's
        test::TempFolder rootFolder; // 0700
        WriteOptions(home.Path(), {{"LanguageID", 0}});
        const std::string documents = home / "Documents";
        std::filesystem::create_symlink(rootFolder.Path(), documents);
        ASSERT_EQ(::lchown(documents.c_str(), linkOwner, linkOwner), 0);
        ASSERT_EQ(::chown(home.Path().c_str(), kNobody, kNobody), 0);
        const std::string path = home / "received.gmd";
        ASSERT_TRUE(test::SaveZplBoxLabel(path, "warehouse-zm400"));
        const RunResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        const std::string notice =
            LoadMessageText(IDS_PICTURE_FALLBACK, {std::string("warehouse-zm400"), documents + "/Glyphmill/"});
        EXPECT_NE(run.errorText.find(notice), std::string::npos) << "the fallback is told: " << run.errorText;
        if (linkOwner == 0) {
            EXPECT_EQ(run.status, 0) << run.errorText;
            EXPECT_TRUE(std::filesystem::is_regular_file(rootFolder / "Glyphmill/00001.bmp"))
                << "root's own link is followed: " << run.errorText;
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.errorText;
        const std::string refusal = LoadMessageText(
            IDS_OUTPUT_FILE_FAILED,
            {documents + "/Glyphmill/00001.bmp",
             documents + ": " + CFileException(CFileException::linkRefused, 0, "").GetReason()});
        EXPECT_NE(run.errorText.find(refusal), std::string::npos) << "the job says why: " << run.errorText;
        EXPECT_TRUE(test::FolderNames(rootFolder.Path()).empty()) << "nothing is made in root's folder";
        EXPECT_TRUE(std::filesystem::is_symlink(documents)) << "their link stays";
    }
}

// Root with another user's HOME, whose user-dirs.dirs names a folder of root's (mode
// 0700): the picture printer standing in for a missing printer takes no folder from a
// file that user may change: that user's own, a hard link that user made to a file
// of root's that anyone may write (the kernel lets a user link a file the user may
// write), or root's file left open to everyone there. The pictures go to Documents
// under HOME, which stderr names, and root's folder stays empty. A user-dirs.dirs of
// root's own that no one else may write is still honoured.
TEST(CommandLinePrint, AnotherUsersUserDirsNeverMovesTheFallbackFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a home and a file of another user need root";
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
        bool hardLink; // the file is a second name of one elsewhere
        bool symLink;  // the file is that user's symbolic link to one elsewhere
        bool honoured;
        const char* reason; // why stderr says it was refused
    };
    const Case cases[] = {
        {"another user's user-dirs.dirs", kNobody, 0644, false, false, false, "a file of another user"},
        {"root's user-dirs.dirs", 0, 0644, false, false, true, nullptr},
        {"root's user-dirs.dirs open to everyone", 0, 0666, false, false, false,
         "a file that others may change, or one with more than one name"},
        {"their hard link to root's file open to everyone", 0, 0666, true, false, false,
         "a file that others may change, or one with more than one name"},
        {"their link to root's file", 0, 0644, false, true, false,
         "a link of another user or to a file of another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder home; // the other user's
        test::TempFolder rootFolder;
        test::TempFolder rootFiles;
        WriteOptions(home.Path(), {{"LanguageID", 0}});
        const std::string userDirs = home / "config/user-dirs.dirs";
        const std::string written = c.hardLink || c.symLink ? rootFiles / "shared.dirs" : userDirs;
        std::ofstream(written) << "XDG_DOCUMENTS_DIR=\"" << rootFolder.Path() << "\"\n";
        ASSERT_EQ(::chown(written.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(written.c_str(), c.mode), 0);
        if (c.hardLink) {
            ASSERT_EQ(::link(written.c_str(), userDirs.c_str()), 0);
        }
        if (c.symLink) {
            ASSERT_EQ(::symlink(written.c_str(), userDirs.c_str()), 0);
            ASSERT_EQ(::lchown(userDirs.c_str(), kNobody, kNobody), 0);
        }
        ASSERT_EQ(::chown(home.Path().c_str(), kNobody, kNobody), 0);
        const std::string path = home / "received.gmd";
        ASSERT_TRUE(test::SaveZplBoxLabel(path, "warehouse-zm400"));
        const RunResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, 0) << run.errorText;
        const std::string documents = c.honoured ? rootFolder.Path() : home / "Documents";
        const std::string notice =
            LoadMessageText(IDS_PICTURE_FALLBACK, {std::string("warehouse-zm400"), documents + "/Glyphmill/"});
        EXPECT_NE(run.errorText.find(notice), std::string::npos) << "the folder used is told: " << run.errorText;
        EXPECT_EQ(test::FolderNames(documents + "/Glyphmill"), std::vector<std::string>{"00001.bmp"});
        if (!c.honoured) {
            EXPECT_TRUE(test::FolderNames(rootFolder.Path()).empty()) << "root's folder stays as it was";
        }
        // The file passed over is told once, with why: the folder told is no surprise.
        const std::string refused = "Glyphmill: user-dirs.dirs is not used: " + userDirs + ": " +
                                    (c.reason != nullptr ? c.reason : "");
        EXPECT_EQ(Occurrences(run.errorText, "user-dirs.dirs is not used"), c.reason != nullptr ? 1 : 0)
            << run.errorText;
        if (c.reason != nullptr) {
            EXPECT_NE(run.errorText.find(refused + "\n"), std::string::npos) << run.errorText;
        }
    }
}

// The refused user-dirs.dirs is named as any outside name is: a line feed in its
// folder's name starts no line of its own. A missing file is no news and says nothing.
TEST(CommandLinePrint, ARefusedUserDirsIsNamedWithItsControlCharactersMarked)
{
    test::TempFolder outer;
    const std::string home = outer / "a\nb";
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "open to everyone" : "missing");
        std::filesystem::create_directories(home + "/config");
        WriteOptions(home, {{"LanguageID", 0}});
        const std::string userDirs = home + "/config/user-dirs.dirs";
        if (present) {
            std::ofstream(userDirs) << "XDG_DOCUMENTS_DIR=\"$HOME/elsewhere\"\n";
            ASSERT_EQ(::chmod(userDirs.c_str(), 0666), 0);
        }
        const std::string path = home + "/received.gmd";
        ASSERT_TRUE(test::SaveZplBoxLabel(path, "warehouse-zm400", 1));
        const RunResult run = RunProgram({"/p", path}, home, {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, 0) << run.errorText;
        const std::string marked = outer.Path() + "/a\\x0Ab/config/user-dirs.dirs";
        EXPECT_EQ(Occurrences(run.errorText, "user-dirs.dirs is not used: " + marked + ": "), present ? 1 : 0)
            << run.errorText;
        EXPECT_EQ(Occurrences(run.errorText, "user-dirs.dirs is not used"), present ? 1 : 0) << run.errorText;
        EXPECT_EQ(test::FolderNames(home + "/Documents/Glyphmill"), std::vector<std::string>{"00001.bmp"});
        std::filesystem::remove_all(home);
    }
}

// A user whose home is "/", where that user may make no folder: the picture printer
// standing in for a missing printer names its folder "/Documents/Glyphmill/" and the
// file not saved with the true reason, that "/Documents" may not be made; status 1.
TEST(CommandLinePrint, AFallbackFolderThatCannotBeMadeIsToldWithItsReason)
{
    ASSERT_FALSE(std::filesystem::exists("/Documents")) << "the test needs a root folder without Documents";
    test::TempFolder own; // the user's settings, data and runtime folders
    WriteOptions(own.Path(), {{"LanguageID", 0}});
    const std::string path = own / "received.gmd";
    ASSERT_TRUE(test::SaveZplBoxLabel(path, "warehouse-zm400"));
    for (const char* folder : {"data", "cache", "run"})
        std::filesystem::create_directory(own / folder);
    std::vector<std::string> command{GLYPH_BUILD_DIR "/glyphmill", "/p", path};
    if (::geteuid() == 0) {
        // Root may make any folder: the program runs as another user.
        ASSERT_TRUE(test::RunProgram({"chown", "-R", "65534:65534", own.Path()}).has_value());
        command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    const std::string program = command.front();
    command.erase(command.begin());
    const RunResult run = test::RunChild(program, command, "/",
                                         {"CUPS_SERVER=127.0.0.1:1", "XDG_CONFIG_HOME=" + own / "config",
                                          "XDG_DATA_HOME=" + own / "data", "XDG_CACHE_HOME=" + own / "cache",
                                          "XDG_RUNTIME_DIR=" + own / "run"});
    EXPECT_EQ(run.status, 1) << run.errorText;
    const std::string notice =
        LoadMessageText(IDS_PICTURE_FALLBACK, {std::string("warehouse-zm400"), std::string("/Documents/Glyphmill/")});
    EXPECT_NE(run.errorText.find(notice), std::string::npos) << run.errorText;
    // The system's reason in the program's language (its built-in Chinese texts).
    const locale_t locale = ::newlocale(LC_ALL_MASK, "zh_CN.UTF-8", static_cast<locale_t>(0));
    ASSERT_NE(locale, static_cast<locale_t>(0));
    const std::string denied = ::strerror_l(EACCES, locale);
    ::freelocale(locale);
    const std::string refusal = LoadMessageText(
        IDS_OUTPUT_FILE_FAILED, {std::string("/Documents/Glyphmill/00001.bmp"), "/Documents: " + denied});
    EXPECT_NE(run.errorText.find(refusal), std::string::npos) << run.errorText;
    EXPECT_FALSE(std::filesystem::exists("/Documents"));
}

// A received document whose printer is the picture printer names the user's photo
// folder, the name IMG_1234 and type JPEG: the user's photos there (made by another
// program) stay byte for byte, the print stops at the first with status 1 and names
// it on stderr. Into a folder of its own the same print writes its pictures and says
// where and how many; printed again, also after a change of label size, it replaces
// its own earlier pictures.
TEST(CommandLinePrint, AReceivedDocumentNeverReplacesTheUsersPictures)
{
    namespace fs = std::filesystem;
    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}});
    const std::string photos = home / "Pictures";
    fs::create_directory(photos);
    const std::vector<std::string> names{"IMG_1234.jpg", "IMG_1235.jpg", "IMG_1236.jpg"};
    std::map<std::string, std::string> taken;
    for (const std::string& name : names) {
        ASSERT_TRUE(test::RunProgram({"gm", "convert", "-size", "640x480", "plasma:fractal", photos + "/" + name}).has_value())
            << "GraphicsMagick's gm takes the user's photos";
        taken[name] = ReadBytes(photos + "/" + name);
    }
    const std::string path = home / "received.gmd";
    const auto saveDocument = [&](const std::string& folder, int labelWidth) {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = "Glyphmill BW Picture Printer";
        format.m_nPrinterLanguage = PL_PICTURE_FILES;
        format.m_nDpiX = format.m_nDpiY = 300;
        format.m_nColumns = 1;
        format.m_nQuantity = 1;
        format.m_sizeLabel.cx = labelWidth;
        format.SetProperty(LFPROP_PICTURESETTINGS, folder + "/\tIMG_1234\t3\t0");
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    };
    const auto told = [](int count, const std::string& folder) {
        return "Glyphmill: " + LoadMessageText(IDS_PICTURES_WRITTEN, {count, folder + "/"}, MessageMedium::terminal);
    };

    saveDocument(photos, 5000);
    const RunResult refused = RunProgram({"/p", path, "-q3"}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
    EXPECT_EQ(refused.status, 1) << refused.errorText;
    const std::string refusal = LoadMessageText(
        IDS_OUTPUT_FILE_FAILED, {photos + "/IMG_1234.jpg", LoadMessageText(IDS_PICTURE_NOT_REPLACED, {})});
    EXPECT_NE(refused.errorText.find(refusal), std::string::npos) << refused.errorText;
    EXPECT_NE(refused.errorText.find(told(0, photos)), std::string::npos) << refused.errorText;
    for (const std::string& name : names)
        EXPECT_EQ(ReadBytes(photos + "/" + name), taken[name]) << name << " stays as the user took it";
    EXPECT_EQ(test::FolderNames(photos), names) << "nothing else is left in the folder";

    const std::string labels = home / "labels";
    fs::create_directory(labels);
    const auto inodes = [&] {
        std::vector<ino_t> numbers;
        for (const std::string& name : names) {
            struct stat st {};
            numbers.push_back(::stat((labels + "/" + name).c_str(), &st) == 0 ? st.st_ino : 0);
        }
        return numbers;
    };
    std::vector<ino_t> before;
    for (const int labelWidth : {5000, 5000, 4000}) {
        SCOPED_TRACE(labelWidth);
        saveDocument(labels, labelWidth);
        const RunResult printed = RunProgram({"/p", path, "-q3"}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(printed.status, 0) << printed.errorText;
        EXPECT_NE(printed.errorText.find(told(3, labels)), std::string::npos) << printed.errorText;
        EXPECT_EQ(test::FolderNames(labels), names);
        const std::vector<ino_t> now = inodes();
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_NE(now[i], before.empty() ? 0 : before[i]) << names[i] << " is a new picture";
        before = now;
    }
}

// A linked picture that cannot be read is told on stderr with its file and the
// reason, a damaged one in words before the picture library's own; the label still
// prints without them. So is a file of any type cut short, a JPEG too (which the
// picture library reads as far as its bytes go and only warns of).
TEST(CommandLinePrint, APictureNotReadIsToldWithItsFileAndTheReason)
{
    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}});
    const std::string drawing = home / "drawing.emf";
    std::filesystem::copy_file(std::string(GLYPH_TEST_FIXTURES) + "/pictures/limits/over-pixels.emf", drawing);
    // The pattern's PNG cut inside its pixels.
    const std::string cut = home / "cut short.png";
    {
        const std::string whole = ReadBytes(std::string(GLYPH_TEST_FIXTURES) + "/pictures/pattern.png");
        std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() * 2 / 3);
    }
    std::vector<std::pair<std::string, std::string>> refused{
        {drawing, picture_budget::PictureTooLarge(5793, 5793) + " (the EMF drawn at 300 dpi)"},
        {cut, "文件不完整或已损坏（图片库的说明：Read Exception）"}};
    for (const test::CutPicture& file : test::WriteCutPictures(home.Path()))
        refused.emplace_back(file.path,
                             file.damage ? "文件不完整或已损坏（图片库的说明：" + file.detail + "）" : file.detail);
    const std::string path = home / "picture.gmd";
    {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = "warehouse-zm400";
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nDpiX = format.m_nDpiY = 203;
        format.m_nQuantity = 1;
        for (const std::string& picture : refused | std::views::keys) {
            auto object = std::make_unique<CDrawPicture>(CRect(200, 200, 3000, 1500));
            object->m_nSource = PICSOURCE_LINKED;
            object->m_strFileName = picture;
            doc.AddObject(std::move(object));
        }
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    const RunResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
    EXPECT_EQ(run.status, 0) << run.errorText;
    const std::vector<std::string> lines = test::ProgramLines(run.errorText);
    for (const auto& [picture, reason] : refused) {
        const std::string line = "Glyphmill: " + LoadMessageText(MSG_PICTURE_NOT_READ, {picture, reason});
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << run.errorText;
    }
    // A reader library's own complaint (the metafile library's "ERROR: player.c ...
    // Unexpected EOF!" for a cut WMF) never reaches stderr.
    EXPECT_EQ(run.errorText.find("ERROR:"), std::string::npos) << run.errorText;
}

// With a display the document prints from a window of the program, by its view as
// the desktop's print verbs print; the print says and ends the same as without one:
// the job with the given quantity, the program's lines on stderr, the exit status.
// (A missing printer is told in a message box there, which waits for the user.)
TEST(CommandLinePrint, WithADisplayThePrintSaysAndEndsTheSame)
{
    test::CupsScheduler cups;
    test::RawJobListener printer;
    cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    // A home that only this user and root may change, as an ordinary home is: in the
    // system's temporary folder (open to all) the windowed start would add a line
    // that the toolkit's settings stay in memory.
    test::TempFolder home("print", test::PrivateParent());
    WriteOptions(home.Path(), {{"LanguageID", 0}}); // the built-in texts, as in this test
    const std::string path = home / "shelf.gmd";
    ASSERT_TRUE(test::SaveZplBoxLabel(path, "label", 1));
    const std::string before = ReadBytes(path);

    std::map<Display, std::vector<std::string>> printedLines;
    for (const Display display : {Display::none, Display::xvfb}) {
        SCOPED_TRACE(display == Display::xvfb ? "with a display" : "without a display");
        const RunResult printed = RunProgram({"/p", path, "-q3"}, home.Path(), {}, display);
        EXPECT_EQ(printed.status, 0) << printed.errorText;
        const auto job = printer.WaitForJob();
        ASSERT_TRUE(job.has_value()) << printed.errorText;
        EXPECT_EQ(OrderedLabels(*job), 3);
        EXPECT_EQ(ReadBytes(path), before) << "printing leaves the document file as it was";
        printedLines[display] = test::ProgramLines(printed.errorText);
        EXPECT_FALSE(printedLines[display].empty()) << "the job's status is on stderr";
    }
    EXPECT_EQ(printedLines[Display::xvfb], printedLines[Display::none]);
}

// Root with another user's HOME and no session bus prints with a display: that
// user's glib-2.0 in the configuration folder is a link to a folder of root's. The
// start with windows keeps the toolkit's settings in memory and says so once, naming
// the first folder on the way that another user could change (that user's home);
// nothing is written in root's folder and the print goes out.
TEST(CommandLinePrint, WithADisplayAnotherUsersHomeKeepsTheToolkitSettingsInMemory)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a home and a link of another user need root";
    constexpr uid_t kNobody = 65534;
    test::CupsScheduler cups;
    test::RawJobListener printer;
    cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home("otherhome", test::PrivateParent()); // the other user's
    test::TempFolder rootFolder;
    WriteOptions(home.Path(), {{"LanguageID", 0}});
    const std::string path = home / "shelf.gmd";
    ASSERT_TRUE(test::SaveZplBoxLabel(path, "label", 1));
    const std::string runtime = home / "run"; // no bus listens there
    std::filesystem::create_directory(runtime);
    const std::string link = home / "config/glib-2.0";
    std::filesystem::create_symlink(rootFolder.Path(), link);
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    for (const std::string& theirs : {home / "config", home.Path()})
        ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);

    const RunResult printed =
        RunProgram({"/p", path}, home.Path(),
                   {"DBUS_SESSION_BUS_ADDRESS=", "GSETTINGS_BACKEND=", "XDG_RUNTIME_DIR=" + runtime}, Display::xvfb);
    EXPECT_EQ(printed.status, 0) << printed.errorText;
    EXPECT_TRUE(printer.WaitForJob().has_value()) << printed.errorText;
    const std::vector<std::string> lines = test::ProgramLines(printed.errorText);
    const std::string told =
        "Glyphmill: " + LoadMessageText(IDS_TOOLKIT_SETTINGS_REFUSED, {MarkedName(home.Path())});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), told), 1) << told << "\n" << printed.errorText;
    EXPECT_TRUE(test::FolderNames(rootFolder.Path()).empty()) << "nothing is written in root's folder";
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "their link stays";
}

// Printing without a display, --version, --help and registration load no window
// toolkit: the dynamic loader's own list of the libraries it loads shows none.
TEST(CommandLinePrint, HeadlessStartsLoadNoWindowToolkit)
{
    test::TempFolder home;
    const std::string path = home / "shelf.gmd";
    {
        CGMDoc doc;
        doc.GetLabelFormat().m_strPrinterName = "nowhere";
        doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    const std::vector<std::vector<std::string>> starts = {
        {"/p", path}, {"--version"}, {"--help"}, {"/Register"}, {"/Unregister"}};
    for (const auto& args : starts) {
        const RunResult run = RunProgram(args, home.Path(), {"LD_DEBUG=libs", "CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, 0) << args[0] << run.errorText.substr(0, 2000);
        EXPECT_NE(run.errorText.find("calling init: "), std::string::npos) << "the loader tells what it loads";
        EXPECT_NE(run.errorText.find("libcups.so"), std::string::npos) << args[0];
        for (const char* toolkit : {"libwx_", "libgtk-", "libgdk-", "glyphmill-windows"})
            EXPECT_EQ(run.errorText.find(toolkit), std::string::npos) << args[0] << " loads " << toolkit;
    }
}

// A driver-mode label whose barcode would reach into the unprintable end of a label
// roll is refused before anything is sent, naming the queue and its paper; moved
// inside by the label's offset, it prints whole. The queue is the CUPS sample DYMO
// driver (no custom sizes: a 54 x 25 mm page lies across its default paper) handing
// its raster pages to the test.
TEST(CommandLinePrint, ALabelReachingIntoThePapersMarginIsRefused)
{
    signal(SIGPIPE, SIG_IGN);
    test::CupsScheduler cups;
    test::RawJobListener printer;
    const std::string ppd = test::RasterPassThroughPpd("drv:///sample.drv/dymo.ppd");
    ASSERT_FALSE(ppd.empty()) << "the CUPS sample driver dymo.ppd (package cups) cannot be read";
    std::ofstream(cups.Folder() / "poppler.convs")
        << "application/vnd.cups-pdf application/vnd.cups-raster 10 pdftoraster\n";
    cups.AddQueue({.name = "dymo", .deviceUri = printer.DeviceUri(), .ppd = ppd, .makeAndModel = "DYMO Label Printer"});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}}); // the built-in texts
    const auto save = [&](int offset) {
        const std::string path = home / ("roll" + std::to_string(offset) + ".gmd");
        CGMDoc doc;
        test::MakeSheetDocument(doc, 300, "dymo");
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nPaperId = DMPAPER_USER;
        format.m_nOrientation = 1;
        format.m_sizePage = format.m_sizeLabel = {5400, 2500};
        format.m_nRows = format.m_nColumns = 1;
        format.m_rectMargins = {};
        format.m_ptOffset = {offset, 0};
        format.m_nQuantity = 1;
        test::AddCode128(doc, CRect(100, 300, 4400, 2000), VARKIND_CONSTANT, "ROLL-54");
        EXPECT_TRUE(OnSaveDocument(doc, path));
        return path;
    };

    const RunResult refused = RunProgram({"/p", save(0)}, home.Path());
    EXPECT_EQ(refused.status, 1) << refused.errorText;
    EXPECT_NE(refused.errorText.find(" dymo "), std::string::npos) << "the queue is named: " << refused.errorText;
    EXPECT_NE(refused.errorText.find("28.58 x 88.9 mm"), std::string::npos) << "the paper is named: " << refused.errorText;
    EXPECT_FALSE(printer.WaitForJob(std::chrono::seconds(2))) << "nothing was sent";

    const RunResult printed = RunProgram({"/p", save(550)}, home.Path());
    EXPECT_EQ(printed.status, 0) << printed.errorText;
    const auto job = printer.WaitForJob();
    ASSERT_TRUE(job) << cups.ErrorLog();
    const auto pages = test::ReadCupsRaster(*job);
    ASSERT_TRUE(pages && pages->size() == 1);
    const test::ZXingResult read = test::DecodeWithZXing(pages->front().page);
    EXPECT_TRUE(read.valid) << "the whole symbol is on the printable part of the paper";
    EXPECT_EQ(read.text, "ROLL-54");
}

// A question no one can answer without a display (an object outside the label:
// print without it?) is told with the answer taken, No, and that nothing was
// printed; the exit status is 1 and the printer gets nothing. In each language.
TEST(CommandLinePrint, AnUnansweredQuestionTellsItsAnswerAndThatNothingPrinted)
{
    test::CupsScheduler cups;
    test::RawJobListener printer;
    cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home;
    const std::string path = home / "outside.gmd";
    {
        test::DriverDocument job(PL_ZPL, 203);
        job.doc.GetLabelFormat().m_strPrinterName = "label";
        job.doc.GetLabelFormat().m_nQuantity = 1;
        const CSize label = job.doc.GetLabelFormat().m_sizeLabel;
        job.doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 1500, 1000)));
        job.doc.AddObject(std::make_unique<CDrawRect>(CRect(label.cx - 500, 200, label.cx + 800, 1000)));
        ASSERT_TRUE(OnSaveDocument(job.doc, path));
    }
    struct Case {
        int language;
        const char* question; // the question's first line
        const char* answer;
        const char* nothing;
    };
    for (const Case& c : {Case{0, "对象的边界超出了标签的范围!", "此处无人能回答：按“否”处理。", "未打印任何标签。"},
                          Case{2, "The object lies outside the label!", "No one can answer here: the answer taken is No.",
                               "Nothing was printed."}}) {
        SCOPED_TRACE(c.language);
        WriteOptions(home.Path(), {{"LanguageID", c.language}});
        const RunResult refused = RunProgram({"/p", path}, home.Path());
        EXPECT_EQ(refused.status, 1) << refused.errorText;
        const std::string told = refused.errorText;
        const auto question = told.find(std::string("Glyphmill: ") + c.question);
        const auto answer = told.find(std::string("\nGlyphmill: ") + c.answer + "\n");
        const auto nothing = told.find(std::string("\nGlyphmill: ") + c.nothing + "\n");
        ASSERT_NE(question, std::string::npos) << told;
        ASSERT_NE(answer, std::string::npos) << "the answer follows the question: " << told;
        ASSERT_NE(nothing, std::string::npos) << told;
        EXPECT_LT(question, answer) << told;
        EXPECT_LT(answer, nothing) << told;
        EXPECT_FALSE(printer.WaitForJob(std::chrono::seconds(1))) << "nothing was sent";
    }
}

// The UTF-8 forms of the line and paragraph separators and of the bidirectional
// controls, which break a line or reorder the text after them.
const std::string_view kRearrangingCharacters[] = {
    "\xD8\x9C",     "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xA8", "\xE2\x80\xA9",
    "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",
    "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9",
};

// Where stderr holds a byte that a terminal would act on, a character that breaks
// or reorders a line, or a byte that is no UTF-8: the offset of the first one, npos
// when there is none. Line feeds lay the lines out.
std::size_t FirstRawControlByte(const std::string& text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        const std::size_t length = Utf8CharLength(text, pos);
        if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && length == 1) ||
            (c == 0xC2 && length == 2 && static_cast<unsigned char>(text[pos + 1]) <= 0x9F))
            return pos;
        for (const std::string_view rearranging : kRearrangingCharacters)
            if (std::string_view(text).substr(pos, length) == rearranging)
                return pos;
        pos += length;
    }
    return std::string::npos;
}

// Texts a document brings with it reach stderr with their control characters shown
// as escapes: its objects' class names, the printer it names, its file's name, its
// texts and variables and what its script shows.
TEST(CommandLinePrint, DocumentBytesNeverReachTheTerminalRaw)
{
    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}, {"EnableScript", 1}});
    const std::string hostile = "\x1b[2J\x1b]2;X\x07";
    const auto save = [&](const std::string& name, const std::function<void(test::DriverDocument&)>& fill) {
        test::DriverDocument job(PL_ZPL, 203);
        job.doc.GetLabelFormat().m_strPrinterName = "nowhere";
        job.doc.GetLabelFormat().m_nQuantity = 1;
        fill(job);
        const std::string path = home / name;
        EXPECT_TRUE(OnSaveDocument(job.doc, path)) << name;
        return path;
    };
    struct Case {
        std::string path;
        int status;
        std::string shown; // the escaped form stderr holds
    };
    std::vector<Case> cases;
    {
        // The class name of an object forged to the same length as "CDrawRect".
        const std::string path = save("class\x1b]2;T\x07.gmd", [](test::DriverDocument& job) {
            job.doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        });
        std::string bytes = ReadBytes(path);
        const auto at = bytes.find("CDrawRect");
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 9, "\x1b[2J\x1b]2;X");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        cases.push_back({path, 1, "class\\x1B]2;T\\x07.gmd"});
    }
    cases.push_back({save("printer.gmd",
                          [&](test::DriverDocument& job) {
                              job.doc.GetLabelFormat().m_strPrinterName = hostile + "ZM\xc2\x9b" "400";
                              job.doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
                          }),
                     0, "\\x1B[2J\\x1B]2;X\\x07ZM\\u009B400"});
    // A printer name that would add two lines looking like the program's and show
    // "gpj.exe" as "exe.jpg", followed by every other mark that reorders a line.
    cases.push_back({save("rearranged.gmd",
                          [&](test::DriverDocument& job) {
                              job.doc.GetLabelFormat().m_strPrinterName =
                                  "PRN\xE2\x80\xA8" "Glyphmill: FORGED LINE ONE\xE2\x80\xA9" "FORGED LINE TWO \xE2\x80\xAE"
                                  "gpj.exe \xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC"
                                  "\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9";
                              job.doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
                          }),
                     0,
                     "PRN\\u2028Glyphmill: FORGED LINE ONE\\u2029FORGED LINE TWO \\u202Egpj.exe "
                     "\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069"});
    cases.push_back({save("script.gmd",
                          [&](test::DriverDocument& job) {
                              CDrawText& text = job.AddText(CRect(200, 200, 3000, 800), "Zebra Font A", 900, hostile);
                              text.GetVariables().front()->m_strName = hostile;
                              CVariable* script = job.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
                              script->m_strName = "Shown" + hostile;
                              script->SetProperty(VARPROP_SCRIPT, "Function OnGetData() : MsgBox Chr(27) & \"[2J\" & "
                                                                  "Chr(13) & \"over\" : OnGetData = \"x\" : End Function");
                              text.AddVariable(script);
                          }),
                     0, "\\x1B[2J\\x0Dover"});
    for (const Case& c : cases) {
        const RunResult run = RunProgram({"/p", c.path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, c.status) << c.shown << ": " << EscapeControlCharacters(run.errorText, TextLayout::keep);
        const std::size_t raw = FirstRawControlByte(run.errorText);
        EXPECT_EQ(raw, std::string::npos) << c.shown << ": a raw byte in "
                                          << EscapeControlCharacters(run.errorText, TextLayout::keep);
        EXPECT_NE(run.errorText.find(c.shown), std::string::npos)
            << c.shown << " is told: " << EscapeControlCharacters(run.errorText, TextLayout::keep);
    }
}

// File and folder names reach stderr with their line breaks shown as escapes, so no
// name forges a line of the program: a picture name that would add a "written" line
// (refused for its slash), a picture folder holding such a line where the pictures
// are written, where a file of the user's stands at a picture's name, and where the
// folder cannot be made. No line on stderr starts with a name's text, and the
// names stand in them as escapes.
TEST(CommandLinePrint, NamesNeverStartALineOfTheirOwn)
{
    namespace fs = std::filesystem;
    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}});
    const std::string forged = "Glyphmill: Picture files written: 12, in /home/you/Pictures/";
    const std::string escapedForged = "\\x0A" + forged;
    const std::string plain = home / "labels";
    const std::string broken = home / ("pictures\n" + forged);
    const std::string blocked = home / "blocked";
    fs::create_directory(plain);
    fs::create_directories(broken); // the forged line holds slashes: folders in folders
    std::ofstream(blocked) << "a file where a folder is asked for";
    std::ofstream(broken + "/mine0001.bmp") << "the user's own notes";
    struct Case {
        std::string folder; // of the document's picture settings
        std::string name;
        int status;
        std::vector<std::string> shown; // escaped forms stderr holds
    } const cases[] = {
        {plain, "IMG\n" + forged + "\n/_0001", 1, {plain + "/IMG" + escapedForged + "\\x0A/_0001.bmp"}},
        {broken, "label0001", 0,
         {LoadMessageText(IDS_PICTURES_WRITTEN, {1, home / ("pictures" + escapedForged) + "/"}, MessageMedium::terminal)}},
        {broken, "mine0001", 1,
         {LoadMessageText(IDS_OUTPUT_FILE_FAILED,
                          {home / ("pictures" + escapedForged + "/mine0001.bmp"), // the folder as set, its own "/" kept
                           LoadMessageText(IDS_PICTURE_NOT_REPLACED, {})})}},
        {blocked + "/sub\n" + forged, "label0001", 1, {"/blocked/sub" + escapedForged}},
    };
    for (const Case& c : cases) {
        const std::string path = home / "names.gmd";
        {
            CGMDoc doc;
            CLabelFormat& format = doc.GetLabelFormat();
            format.m_strPrinterName = "Glyphmill BW Picture Printer";
            format.m_nPrinterLanguage = PL_PICTURE_FILES;
            format.m_nDpiX = format.m_nDpiY = 300;
            format.m_nQuantity = 1;
            format.SetProperty(LFPROP_PICTURESETTINGS, c.folder + "/\t" + c.name + "\t0\t0");
            doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
            ASSERT_TRUE(OnSaveDocument(doc, path));
        }
        const RunResult run = RunProgram({"/p", path}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        const std::string told = EscapeControlCharacters(run.errorText, TextLayout::keep);
        SCOPED_TRACE(told);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(FirstRawControlByte(run.errorText), std::string::npos) << "a raw byte on stderr";
        for (std::size_t at = 0; at < run.errorText.size();) {
            const std::size_t end = std::min(run.errorText.find('\n', at), run.errorText.size());
            const std::string line = run.errorText.substr(at, end - at);
            // A message's own later lines carry no prefix; a name's text never starts one.
            EXPECT_NE(line.rfind(forged, 0), 0u) << "the forged line stands on its own";
            EXPECT_NE(line.rfind("/_0001", 0), 0u) << "a name's end stands on a line of its own";
            at = end + 1;
        }
        for (const std::string& shown : c.shown)
            EXPECT_NE(run.errorText.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(test::FolderNames(broken), (std::vector<std::string>{"label0001.bmp", "mine0001.bmp"}))
        << "the folder with a line break got its picture";
}

// Runs the program in a mount namespace of its own whose /proc is an empty folder, so
// that it cannot read its own path there; `program` may be relative to `folder`, the
// working folder. Fails the test when no namespace can be made.
RunResult RunWithoutProc(const std::string& program, const std::string& folder, const std::vector<std::string>& env)
{
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& entry : envCopy)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string programCopy = program;
    char* argv[] = {programCopy.data(), nullptr};
    int pipeFds[2];
    RunResult result;
    if (::pipe(pipeFds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
            static const char message[] = "no mount namespace without /proc can be made\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, message, sizeof message - 1);
            ::_exit(125);
        }
        if (::chdir(folder.c_str()) == 0)
            ::execve(argv[0], argv, envp.data());
        ::_exit(126);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.errorText.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// Without /proc the program finds its own file by the absolute path it was started
// by (checked to be this very program) and opens the window library beside it; started
// by a relative path it cannot know its folder and refuses the windowed start. A
// library planted in the working folder, above it or in the loader's search path is
// never loaded.
TEST(CommandLinePrint, TheWindowLibraryIsNeverLoadedFromOutsideTheProgramsFolder)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's runtime reads the program's own maps from /proc, which this start lacks";
    test::TempFolder root;
    namespace fs = std::filesystem;
    for (const char* folder : {"bin", "lib/glyphmill", "a/work", "a/lib/glyphmill", "ld", "home"})
        fs::create_directories(root / folder);
    // A copy of the program, whose own folder holds the planted library as its window
    // library; the others lie where the program must never look.
    fs::copy_file(GLYPH_BUILD_DIR "/glyphmill", root / "bin/glyphmill");
    const std::string library(kWindowsLibraryName);
    const std::string beside = root / ("bin/" + library);
    const std::vector<std::string> planted = {root / ("lib/glyphmill/" + library), root / ("a/work/" + library),
                                              root / ("a/lib/glyphmill/" + library), root / ("ld/" + library)};
    fs::copy_file(GLYPH_PLANTED_WINDOWS, beside);
    for (const std::string& path : planted)
        fs::copy_file(GLYPH_PLANTED_WINDOWS, path);
    // Any listening socket counts as a display for the start; the planted entry never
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
    const std::vector<std::string> env = {"HOME=" + (root / "home"), "WAYLAND_DISPLAY=" + socketPath,
                                          "GLYPHMILL_PLANTED_MARKER=" + marker, "LD_LIBRARY_PATH=" + (root / "ld"),
                                          "PATH=/usr/bin:/bin"};
    // Started by its absolute path from another folder: the library beside it runs.
    const RunResult absolute = RunWithoutProc(root / "bin/glyphmill", root / "a/work", env);
    EXPECT_EQ(absolute.status, 42) << absolute.errorText;
    EXPECT_EQ(ReadBytes(marker), beside + "\n") << "only the library beside the program is loaded";
    fs::remove(marker);

    // Started by a relative path from its own folder: nothing is loaded, and the start
    // says why.
    const RunResult relative = RunWithoutProc("./glyphmill", root / "bin", env);
    EXPECT_EQ(relative.status, 1) << relative.errorText;
    EXPECT_NE(relative.errorText.find("own folder cannot be found"), std::string::npos) << relative.errorText;
    EXPECT_FALSE(fs::exists(marker)) << ReadBytes(marker);
    ::close(listener);
}

} // namespace
} // namespace glyph
