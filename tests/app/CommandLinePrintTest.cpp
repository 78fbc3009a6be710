// The program itself printing from its command line without a display, through a
// private CUPS scheduler: "/p doc -q3" sends three labels and leaves the document
// as it was; a bad path is told on stderr and ends with status 1.
#include "app/Startup.h"
#include "DriverTestDocument.h"
#include "ZplRenderJudge.h"
#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/Settings.h"
#include "services/MessageText.h"
#include "support/CupsFixture.h"
#include "support/ProgramChild.h"
#include "support/ZXingDecode.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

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
    {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = "label";
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nDpiX = format.m_nDpiY = 203;
        format.m_nColumns = 1;
        format.m_nQuantity = 1;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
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
    }
}

// Without a reachable scheduler the labels go to the picture printer; stderr says it
// is a fallback, for which printer, and where the pictures are.
TEST(CommandLinePrint, APictureFallbackIsToldWithItsFolder)
{
    test::TempFolder home;
    WriteOptions(home.Path(), {{"LanguageID", 0}}); // the built-in texts, as in this test
    const std::string path = home / "fallback.gmd";
    {
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = "warehouse-zm400";
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nDpiX = format.m_nDpiY = 203;
        format.m_nQuantity = 1;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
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

} // namespace
} // namespace glyph
