// Driver-mode printing end to end: the pages drawn through our device context go to
// a private scheduler's queue as one PDF with the paper, orientation, sets and no
// scaling as job attributes; poppler renders what the listener received and zxing
// reads each label's barcode where the sheet puts it. The bookkeeping counts the job
// only when the queue took it.
#include "editor/PrintCommand.h"

#include "PrintCommandTestSupport.h"
#include "PrintingTestSupport.h"
#include "SheetDocumentSupport.h"
#include "document/LabelFormat.h"
#include "services/AppOptions.h"
#include "objects/ObjectFonts.h"
#include "printing/DriverModeJob.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrinterDriverRegistry.h"
#include "platform/TestEnvironment.h"
#include "support/CupsFixture.h"
#include "support/PdfRender.h"
#include "support/ZXingDecode.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace glyph {
namespace {

using namespace std::chrono_literals;
using test::FakeHost;
using test::RecordingInteraction;
using test::RecordingProgress;
using test::ScopedPrintServices;

constexpr int kDpi = 300;

// Job attributes the scheduler keeps for a job, as text.
std::map<std::string, std::string> JobAttributes(int jobId)
{
    std::map<std::string, std::string> out;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[256];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                     jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        if (!ippGetName(a))
            continue;
        char value[1024];
        ippAttributeString(a, value, sizeof value);
        out[ippGetName(a)] = value;
    }
    ippDelete(response);
    return out;
}

// Reports every pump to the test, which may stop the job there.
class PumpingProgress : public RecordingProgress {
public:
    bool Pump() override
    {
        if (onPump)
            onPump();
        return RecordingProgress::Pump();
    }
    std::function<void()> onPump;
};

// A 2 x 4 sheet of A4 at 300 dpi whose labels carry a Code 128 serial from 1001.
class DriverModePrint : public ::testing::Test {
protected:
    DriverModePrint() : services(progress, interaction)
    {
        signal(SIGPIPE, SIG_IGN);
        RegisterCatalogFontService();
        InstallPrinterDrivers();
        AppOptions() = CAppOptions{};
        test::MakeSheetDocument(doc, kDpi, "sheet");
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_nRows = 4;
        f.m_nColumns = 2;
        f.m_nQuantity = 8;
        f.SetProperty(LFPROP_PRINTTOTAL, "10");
        doc.SetTitle("Sheet labels");
        test::AddCode128(doc, CRect(1000, 1500, 9000, 5000), VARKIND_SERIAL, "1001");
        doc.CreatePrinterDriver();
    }
    ~DriverModePrint() override
    {
        SetApplicationPrinters(nullptr);
        SetObjectFontService(nullptr);
        AppOptions() = CAppOptions{};
    }
    void SetUp() override
    {
        cups.AddQueue(test::SocketQueue("sheet", listener));
        test::CupsQueueSpec closed = test::SocketQueue("closed", listener);
        closed.accepting = false;
        cups.AddQueue(closed);
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        CupsQueueInfo sheet;
        sheet.name = "sheet";
        sheet.dpiX = sheet.dpiY = kDpi;
        CupsQueueInfo refusing = sheet;
        refusing.name = "closed";
        printers.AddQueues({sheet, refusing});
        SetApplicationPrinters(&printers);
        doc.CreatePrinterDriver();
    }
    CLabelFormat& Format() { return doc.GetLabelFormat(); }

    PumpingProgress progress;
    RecordingInteraction interaction;
    ScopedPrintServices services;
    test::CupsScheduler cups;
    test::RawJobListener listener;
    CPrinterEnum printers;
    CGMDoc doc;
    FakeHost host;
    CPrintCommand command{doc, host};
};

TEST_F(DriverModePrint, ASheetArrivesAsOnePdfWithEachLabelsBarcodeInItsPlace)
{
    Format().m_nSets = 2;
    command.OnFilePrint(ID_FILE_PRINT);
    const std::string pdf = listener.WaitForJob().value_or("");
    ASSERT_TRUE(pdf.starts_with("%PDF")) << "the queue receives the PDF itself";
    EXPECT_FALSE(listener.WaitForJob(300ms)) << "one job";

    const auto info = test::ReadPdfBytesInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    EXPECT_NEAR(info->widthPt, 595.3, 0.5) << "the PDF page is the A4 sheet";
    EXPECT_NEAR(info->heightPt, 841.9, 0.5);

    const CMonoBitmap page = test::RenderPdfBytes(pdf, 1, kDpi);
    ASSERT_FALSE(page.IsEmpty());
    const int labelW = MulDiv(Format().m_sizeLabel.cx, kDpi, 2540);
    const int labelH = MulDiv(Format().m_sizeLabel.cy, kDpi, 2540);
    for (int q = 0; q < 8; ++q) {
        const CPoint origin = Format().GetLabelOrigin(q);
        const int x0 = MulDiv(origin.x, kDpi, 2540);
        const int y0 = MulDiv(origin.y, kDpi, 2540);
        const test::ZXingResult read = test::DecodeWithZXing(test::CutOut(page, x0, y0, labelW, labelH),
                                                             {.formats = ZXing::BarcodeFormat::Code128});
        EXPECT_TRUE(read.valid) << "position " << q;
        EXPECT_EQ(read.text, std::to_string(1001 + q)) << "position " << q;
    }

    const auto attributes = JobAttributes(command.GetLastJobId());
    EXPECT_EQ(attributes.at("media"), "iso_a4_210x297mm");
    EXPECT_EQ(attributes.at("orientation-requested"), "portrait");
    EXPECT_EQ(attributes.at("copies"), "2") << "the sets";
    EXPECT_EQ(attributes.at("print-scaling"), "none");
    EXPECT_EQ(attributes.at("position"), "top-left") << "the page keeps its dots from the top-left corner";
    EXPECT_EQ(attributes.at("document-format-supplied"), "application/pdf");

    EXPECT_EQ(command.GetLastPrinted(), (PrintedCounts{8, 8}));
    EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "18");
    EXPECT_EQ(host.changes, (std::vector<PrintedCounts>{{8, 8}}));
}

TEST_F(DriverModePrint, TheUserPaperAndThePrintersDefaults)
{
    struct Case {
        const char* why;
        int paper;
        CSize page;
        int orientation;
        bool printerDefaults;
        const char* media;        // nullptr: not sent
        const char* orientationText;
    };
    const Case cases[] = {
        {"user paper upright", 256, {10000, 15000}, 1, false, "Custom.100x150mm", "portrait"},
        {"user paper across: the paper's sides swap", 256, {15050, 10000}, 2, false, "Custom.100x150.5mm",
         "landscape"},
        {"A4 across", 9, {29700, 21000}, 2, false, "iso_a4_210x297mm", "landscape"},
        {"the printer's defaults: no attributes of ours", 256, {10000, 15000}, 1, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Format().m_nPaperId = c.paper;
        Format().m_sizePage = c.page;
        Format().m_nOrientation = c.orientation;
        Format().m_nRows = 1;
        Format().m_nColumns = 1;
        Format().m_nQuantity = 1;
        COutputOptionInfo options;
        options.m_bUseDriverDefaults = c.printerDefaults ? 1 : 0;
        Format().SetProperty(LFPROP_OUTPUTOPTIONS, options.ToText());
        command.OnFilePrint(ID_FILE_PRINT);
        const std::string pdf = listener.WaitForJob().value_or("");
        const auto info = test::ReadPdfBytesInfo(pdf);
        ASSERT_TRUE(info) << c.why;
        EXPECT_NEAR(info->widthPt, c.page.cx * 72.0 / 2540, 0.5) << c.why << ": the page as it lies";
        EXPECT_NEAR(info->heightPt, c.page.cy * 72.0 / 2540, 0.5) << c.why;
        const auto attributes = JobAttributes(command.GetLastJobId());
        if (c.media) {
            EXPECT_EQ(attributes.at("media"), c.media) << c.why;
            EXPECT_EQ(attributes.at("orientation-requested"), c.orientationText) << c.why;
        } else {
            EXPECT_FALSE(attributes.contains("media")) << c.why;
            EXPECT_FALSE(attributes.contains("orientation-requested")) << c.why;
            EXPECT_FALSE(attributes.contains("print-scaling")) << c.why;
            EXPECT_FALSE(attributes.contains("position")) << c.why;
        }
    }
}

TEST_F(DriverModePrint, AJobThatDeliversNothingChangesNoCounter)
{
    Format().m_nQuantity = 10; // two sheets
    Format().m_nStartPosition = 3;
    Format().SetProperty(LFPROP_AUTOSTART, "Y");
    Format().m_pageNumber.m_bPrint = 1;
    Format().m_pageNumber.m_bAutoAdvance = 1;
    struct Case {
        const char* why;
        const char* queue;
        std::function<void()> atFirstPage;
        bool message;
    };
    const Case cases[] = {
        {"cancelled while drawing", "sheet", [this] { progress.aborted = true; }, false},
        {"a queue that refuses jobs", "closed", {}, true},
        {"the scheduler stopped mid-job", "sheet", [this] { cups.Stop(); }, true},
    };
    for (const Case& c : cases) {
        Format().m_strPrinterName = c.queue;
        progress.onPump = c.atFirstPage;
        interaction.messages.clear();
        command.OnFilePrint(ID_FILE_PRINT);
        EXPECT_EQ(command.GetLastPrinted(), (PrintedCounts{0, 0})) << c.why;
        EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "10") << c.why;
        EXPECT_EQ(Format().m_nStartPosition, 3) << c.why;
        EXPECT_EQ(Format().m_pageNumber.m_nStartPage, 1) << c.why;
        EXPECT_TRUE(host.changes.empty()) << c.why;
        EXPECT_EQ(interaction.messages.size(), c.message ? 1u : 0u) << c.why;
        EXPECT_FALSE(progress.windowDisabled) << c.why;
    }
    EXPECT_FALSE(listener.WaitForJob(300ms)) << "no job reached the printer";
}

TEST_F(DriverModePrint, APrintedJobAdvancesStartPositionAndPageNumber)
{
    // 2 copies of 5 labels from position 3 of 8: (2 x 5 + 3) mod 8 = 5, on 2 pages.
    Format().m_nQuantity = 5;
    Format().m_nCopies = 2;
    Format().m_nStartPosition = 3;
    Format().SetProperty(LFPROP_AUTOSTART, "Y");
    Format().m_pageNumber.m_bPrint = 1;
    Format().m_pageNumber.m_bAutoAdvance = 1;
    command.OnFilePrint(ID_FILE_PRINT);
    const auto info = test::ReadPdfBytesInfo(listener.WaitForJob().value_or(""));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 2);
    EXPECT_EQ(Format().m_nStartPosition, 5);
    EXPECT_EQ(Format().m_pageNumber.m_nStartPage, 3);
    EXPECT_EQ(Format().GetProperty(LFPROP_PAGENUMBER), Format().m_pageNumber.ToText());
    EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "15");

    // A start position left beyond a sheet made smaller is read on the sheet.
    Format().m_nStartPosition = 8 + 6;
    Format().m_nCopies = 1;
    Format().m_nQuantity = 2;
    command.OnFilePrint(ID_FILE_PRINT);
    const auto second = test::ReadPdfBytesInfo(listener.WaitForJob().value_or(""));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pages, 1) << "no blank sheet first";
    EXPECT_EQ(Format().m_nStartPosition, 0);
}

// The job's PDF is opened by its name once, when it is made: where the temporary
// folder is open to everyone (not sticky), another user may put a link to a file
// only root reads, or another file, in the name's place once it is made or while the
// pages are drawn; the queue still receives the label, the file behind the link is
// untouched, and the job leaves nothing of its own in the folder.
TEST_F(DriverModePrint, TheJobsPdfGoesToTheQueueThroughItsOwnDescriptor)
{
    test::TempFolder open;
    ASSERT_EQ(::chmod(open.Path().c_str(), 0777), 0);
    const test::ScopedEnv tmpdir("TMPDIR", open.Path());
    test::TempFolder elsewhere;
    const std::string secret = elsewhere / "shadow";
    const std::string secretText = "root:$y$j9T$secret:20000::::\n";
    std::ofstream(secret) << secretText;
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> swap; // what becomes of the name
    };
    const Case cases[] = {
        {"the name left alone", nullptr},
        {"a link to a root-only file", [&](const std::string& name) {
             std::filesystem::remove(name);
             std::filesystem::create_symlink(secret, name);
         }},
        {"another file put in its place", [&](const std::string& name) {
             std::filesystem::remove(name);
             std::ofstream(name) << "not the label";
         }},
    };
    for (const Case& c : cases) {
        for (const bool whileDrawing : {false, true}) {
            const std::string what = std::string(c.what) + (whileDrawing ? ", while drawing" : ", once made");
            std::vector<std::string> names;
            SetTemporaryPdfHook([&](const std::string& name) {
                names.push_back(name);
                if (c.swap && !whileDrawing)
                    c.swap(name);
            });
            progress.onPump = [&] {
                if (c.swap && whileDrawing && !names.empty() && !std::filesystem::is_symlink(names[0]) &&
                    !std::filesystem::exists(names[0]))
                    c.swap(names[0]);
            };
            Format().m_nQuantity = 1;
            command.OnFilePrint(ID_FILE_PRINT);
            SetTemporaryPdfHook(nullptr);
            progress.onPump = nullptr;
            ASSERT_EQ(names.size(), 1u) << what;
            EXPECT_EQ(std::filesystem::path(names[0]).parent_path(), open.Path()) << what;
            const std::string pdf = listener.WaitForJob().value_or("");
            ASSERT_TRUE(pdf.starts_with("%PDF")) << what << ": the queue receives the label's PDF";
            EXPECT_EQ(pdf.find("secret"), std::string::npos) << what;
            const CMonoBitmap page = test::RenderPdfBytes(pdf, 1, kDpi);
            const test::ZXingResult read = test::DecodeWithZXing(page, {.formats = ZXing::BarcodeFormat::Code128});
            EXPECT_TRUE(read.valid) << what << ": the label's barcode";
            EXPECT_TRUE(interaction.messages.empty()) << what;
            std::ifstream in(secret, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), secretText) << what;
            const bool left = std::filesystem::is_symlink(names[0]) || std::filesystem::exists(names[0]);
            EXPECT_EQ(left, c.swap != nullptr) << what << ": only what the other user put there stays";
            std::filesystem::remove(names[0]);
        }
    }
}

} // namespace
} // namespace glyph
