#include "printing/PrinterCatalog.h"

#include "services/Resources.h"
#include "support/CupsFixture.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::CupsQueueSpec;
using test::CupsScheduler;
using test::RawJobListener;

// A label printer driver with three sizes, a custom size range of 0.5 x 0.5 to
// 8 x 50 inches and 300 dpi as its default resolution.
constexpr const char* kLabelPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "zpl.ppd"
*Manufacturer: "Zebra"
*Product: "(ZPL Label Printer)"
*ModelName: "Zebra ZPL Label Printer"
*ShortNickName: "Zebra ZPL Label Printer"
*NickName: "Zebra ZPL Label Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "8"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: w288h432
*PageSize w288h432/4.00x6.00": "<</PageSize[288 432]>>setpagedevice"
*PageSize w144h72/2.00x1.00": "<</PageSize[144 72]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: w288h432
*PageRegion w288h432/4.00x6.00": "<</PageSize[288 432]>>setpagedevice"
*PageRegion w144h72/2.00x1.00": "<</PageSize[144 72]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: w288h432
*ImageableArea w288h432/4.00x6.00": "0 0 288 432"
*ImageableArea w144h72/2.00x1.00": "0 0 144 72"
*ImageableArea A5/A5: "0 0 420 595"
*DefaultPaperDimension: w288h432
*PaperDimension w288h432/4.00x6.00": "288 432"
*PaperDimension w144h72/2.00x1.00": "144 72"
*PaperDimension A5/A5: "420 595"
*MaxMediaWidth: "576"
*MaxMediaHeight: "3600"
*HWMargins: 0 0 0 0
*CustomPageSize True: "pop pop pop <</PageSize[5 -2 roll]>>setpagedevice"
*ParamCustomPageSize Width: 1 points 36 576
*ParamCustomPageSize Height: 2 points 36 3600
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 0
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 203dpi/203dpi: "<</HWResolution[203 203]>>setpagedevice"
*Resolution 300dpi/300dpi: "<</HWResolution[300 300]>>setpagedevice"
*CloseUI: *Resolution
)ppd";

constexpr const char* kPictures = "Glyphmill BW Picture Printer";

CupsQueueSpec RawQueue(const char* name, const char* info)
{
    CupsQueueSpec queue;
    queue.name = name;
    queue.info = info;
    return queue;
}

bool SetSchedulerDefault(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_SET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

// One scheduler for the suite: raw queues described by real models, a driver queue
// with papers, one queue that refuses jobs, two that share a description, and a
// socket queue that delivers to a listener of the test.
class SchedulerCatalog : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_listener = std::make_unique<RawJobListener>();
        s_cups = std::make_unique<CupsScheduler>();
        CupsQueueSpec closed = RawQueue("closed", "Farsun Label Printer 300 dpi");
        closed.accepting = false;
        s_cups->AddQueue(closed);
        s_cups->AddQueue(RawQueue("dup-a", "Packing station"));
        s_cups->AddQueue(RawQueue("dup-b", "Packing station"));
        s_cups->AddQueue(RawQueue("i4208", "Datamax I-4208"));
        s_cups->AddQueue(test::SocketQueue("label", *s_listener));
        CupsQueueSpec lp2844 = RawQueue("lp2844", "Zebra LP2844");
        lp2844.deviceUri = "socket://user:secret@127.0.0.1:9";
        s_cups->AddQueue(lp2844);
        s_cups->AddQueue(RawQueue("ttp244", "TSC TTP-244 Pro"));
        s_cups->AddQueue(RawQueue("zm400", "Zebra ZM400 (203 dpi)"));
        CupsQueueSpec zpl = RawQueue("zpl", "Shipping labels");
        zpl.ppd = kLabelPpd;
        zpl.makeAndModel = "Zebra ZPL Label Printer";
        zpl.deviceUri = "socket://127.0.0.1:9";
        s_cups->AddQueue(zpl);
        s_cups->SetDefault("zm400");
        s_started = s_cups->Start();
    }
    static void TearDownTestSuite()
    {
        s_cups.reset();
        s_listener.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_cups->ErrorText();
        ASSERT_TRUE(m_catalog.Refresh());
    }

    static std::unique_ptr<RawJobListener> s_listener;
    static std::unique_ptr<CupsScheduler> s_cups;
    static bool s_started;
    CPrinterEnum m_catalog;
};

std::unique_ptr<RawJobListener> SchedulerCatalog::s_listener;
std::unique_ptr<CupsScheduler> SchedulerCatalog::s_cups;
bool SchedulerCatalog::s_started = false;

TEST_F(SchedulerCatalog, ListsEveryQueueWithItsLanguageThenTheBuiltInPrinter)
{
    struct Expected {
        const char* name;
        const char* driverName;
        PRINTLANGUAGE language;
        const char* brand;
        int dpi;
        const char* why;
    };
    const Expected expected[] = {
        {"closed", "Farsun Label Printer 300 dpi", PL_PPLB, "Farsun", 300, "detected 102; dpi from the name; refuses jobs"},
        {"dup-a", "Packing station", PL_WINDOWS, "", 203, "nothing known: the system driver"},
        {"dup-b", "Packing station", PL_WINDOWS, "", 203, ""},
        {"i4208", "Datamax I-4208", PL_DPL, "", 203, "model table"},
        {"label", "label", PL_WINDOWS, "", 203, "the scheduler describes a queue by its name"},
        {"lp2844", "Zebra LP2844", PL_EPL, "Zebra", 203, "model table before the Zebra prefix"},
        {"ttp244", "TSC TTP-244 Pro", PL_TSPL, "Tsc", 203, "signature prefix"},
        {"zm400", "Zebra ZM400 (203 dpi)", PL_ZPL, "Zebra", 203, "signature prefix"},
        {"zpl", "Zebra ZPL Label Printer", PL_ZPL, "Zebra", 300, "driver queue: make-and-model, resolution of the queue"},
    };
    ASSERT_EQ(m_catalog.GetCount(), static_cast<int>(std::size(expected)) + 1);
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
        const Expected& e = expected[i];
        const CGMPrn* printer = m_catalog.GetAt(i);
        ASSERT_NE(printer, nullptr);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(printer->GetName(), e.name);
        EXPECT_EQ(printer->GetDriverName(), e.driverName) << e.why;
        EXPECT_EQ(printer->GetLanguage(), e.language) << e.why;
        EXPECT_EQ(printer->GetBrand(), e.brand) << e.why;
        EXPECT_EQ(printer->GetDpiX(), e.dpi) << e.why;
        EXPECT_EQ(printer->GetDpiY(), e.dpi);
        EXPECT_FALSE(printer->IsBuiltInPrinter());
        ASSERT_TRUE(printer->GetDevMode().has_value());
        EXPECT_EQ(printer->GetDevMode()->DeviceName(), e.name);
    }
    const CGMPrn* pictures = m_catalog.GetAt(m_catalog.GetCount() - 1);
    EXPECT_EQ(pictures->GetName(), kPictures);
    EXPECT_TRUE(pictures->IsPictureOutput());
    EXPECT_EQ(m_catalog.FindPrinter("i4208")->GetMakerGroup(), 2);
    EXPECT_EQ(m_catalog.FindPrinter("i4208")->GetModelNumber(), 19);
}

TEST_F(SchedulerCatalog, DriverQueueListsItsPapersAndTheUserDefinedSize)
{
    CGMPrn* zpl = m_catalog.FindPrinter("zpl");
    ASSERT_NE(zpl, nullptr);
    EXPECT_EQ(zpl->GetPaperCount(), 0) << "papers wait for LoadPapers";
    EXPECT_EQ(zpl->GetMinPaperSize(), (CSize{127, 127}));
    EXPECT_EQ(zpl->GetMaxPaperSize(), (CSize{2032, 12700}));
    EXPECT_TRUE(zpl->SupportsCustomSize());
    ASSERT_TRUE(zpl->LoadPapers());

    std::vector<std::pair<std::string, int>> named;
    for (const auto& paper : zpl->GetPapers())
        named.emplace_back(paper.GetId() == DMPAPER_USER ? "user" : paper.GetName(), paper.GetId());
    EXPECT_EQ(named, (std::vector<std::pair<std::string, int>>{{"4x6", 257}, {"2x1", 258}, {"A5", DMPAPER_A5},
                                                               {"user", DMPAPER_USER}}));
    EXPECT_EQ(zpl->FindPaper("4x6")->GetSize(), (CSize{1016, 1524}));
    EXPECT_EQ(zpl->FindPaper("A5")->GetSize(), (CSize{1480, 2100}));
    EXPECT_EQ(zpl->GetPaper(3)->GetSize(), (CSize{10000, 10000}));
    EXPECT_TRUE(zpl->HasUserDefinePaper());
    EXPECT_FALSE(zpl->HasAddedForm());
    EXPECT_EQ(zpl->GetPaperName(DMPAPER_A5), "A5");
    EXPECT_EQ(zpl->GetPaperName(DMPAPER_A4), "");
    EXPECT_EQ(zpl->GetPaper(4), nullptr);
    EXPECT_EQ(zpl->GetPaper(-1), nullptr);
    EXPECT_EQ(zpl->FindPaper("a5"), nullptr);
    ASSERT_TRUE(zpl->GetDevMode().has_value());
    EXPECT_EQ(zpl->GetDevMode()->GetShort(CDevMode::offPrintQuality), 300);
}

TEST_F(SchedulerCatalog, RawQueueTakesCustomSizesAndHidesCredentials)
{
    CGMPrn* zm400 = m_catalog.FindPrinter("zm400");
    ASSERT_NE(zm400, nullptr);
    ASSERT_TRUE(zm400->LoadPapers());
    ASSERT_EQ(zm400->GetPaperCount(), 1);
    EXPECT_EQ(zm400->GetPaper(0)->GetId(), DMPAPER_USER);
    EXPECT_EQ(zm400->GetMaxPaperSize(), (CSize{10000, 10000}));
    EXPECT_EQ(zm400->GetPort(), "file:/dev/null");
    const std::string port = m_catalog.FindPrinter("lp2844")->GetPort();
    EXPECT_EQ(port.find("secret"), std::string::npos) << port;
    EXPECT_NE(port.find("127.0.0.1:9"), std::string::npos) << port;
}

TEST_F(SchedulerCatalog, DefaultPrinterFollowsTheScheduler)
{
    ASSERT_NE(m_catalog.GetDefaultPrinter(), nullptr);
    EXPECT_EQ(m_catalog.GetDefaultPrinter()->GetName(), "zm400");
    ASSERT_TRUE(SetSchedulerDefault("zpl")) << cupsLastErrorString();
    EXPECT_EQ(m_catalog.GetDefaultPrinter()->GetName(), "zpl");
    ASSERT_TRUE(SetSchedulerDefault("zm400")) << cupsLastErrorString();
}

TEST_F(SchedulerCatalog, FindsAPrinterByQueueNameOrByAUniqueDescription)
{
    struct Case {
        const char* asked;
        const char* found;   // nullptr: none
    };
    const Case cases[] = {
        {"zpl", "zpl"},
        {"ZPL", nullptr},                    // names are case-sensitive
        {"Shipping labels", "zpl"},          // the description of one queue
        {"Packing station", nullptr},        // the description of two queues
        {"Zebra ZPL Label Printer", nullptr},// a make-and-model is no description
        {kPictures, kPictures},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const CGMPrn* printer = m_catalog.FindPrinter(c.asked);
        EXPECT_EQ(printer ? printer->GetName() : std::string("(none)"), c.found ? c.found : "(none)") << c.asked;
    }
}

// The fixture itself: a raw job sent to a socket queue reaches the test's listener.
TEST_F(SchedulerCatalog, RawJobReachesTheListener)
{
    const std::string data = "^XA^FO10,10^FDGlyphmill^FS^XZ\n";
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, "label", "raw test", 0, nullptr);
    ASSERT_GT(job, 0) << cupsLastErrorString();
    ASSERT_EQ(cupsStartDocument(CUPS_HTTP_DEFAULT, "label", job, "raw test", CUPS_FORMAT_RAW, 1),
              HTTP_STATUS_CONTINUE);
    ASSERT_EQ(cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.data(), data.size()), HTTP_STATUS_CONTINUE);
    ASSERT_EQ(cupsFinishDocument(CUPS_HTTP_DEFAULT, "label"), IPP_STATUS_OK) << cupsLastErrorString();
    const auto received = s_listener->WaitForJob();
    ASSERT_TRUE(received.has_value()) << s_cups->ErrorLog();
    EXPECT_EQ(*received, data);
}

// With no scheduler to ask, the built-in printer still fills the catalogue.
TEST(PrinterCatalog, WithoutASchedulerTheBuiltInPrinterRemains)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(fd);
    const std::string server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    cupsSetServer(server.c_str());
    CPrinterEnum catalog;
    EXPECT_TRUE(catalog.Refresh());
    cupsSetServer(nullptr);
    ASSERT_EQ(catalog.GetCount(), 1);
    EXPECT_EQ(catalog.GetDefaultPrinter(""), catalog.GetAt(0));
    EXPECT_EQ(catalog.GetAt(0)->GetName(), kPictures);
}

CupsQueueInfo Queue(std::string name, std::string makeAndModel, std::string info, int dpi = 0, bool remote = false)
{
    CupsQueueInfo queue;
    queue.name = std::move(name);
    queue.makeAndModel = std::move(makeAndModel);
    queue.info = std::move(info);
    queue.dpiX = queue.dpiY = dpi;
    queue.remote = remote;
    return queue;
}

TEST(PrinterCatalog, LocalQueuesComeBeforeRemoteOnes)
{
    CPrinterEnum catalog;
    catalog.AddQueues({Queue("far-a", "", "", 0, true), Queue("near-b", "", ""), Queue("far-c", "", "", 0, true),
                       Queue("near-d", "", "")});
    std::vector<std::string> names;
    for (int i = 0; i < catalog.GetCount(); ++i)
        names.push_back(catalog.GetAt(i)->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"near-b", "near-d", "far-a", "far-c"}));
}

TEST(PrinterCatalog, ResolutionComesFromTheQueueThenTheDriverNameThenDefaults)
{
    struct Case {
        CupsQueueInfo queue;
        int dpi;
    };
    const Case cases[] = {
        {Queue("a", "Zebra ZPL Label Printer", "", 600), 600},
        {Queue("b", "Local Raw Printer", "Label 300 dpi", 203), 203},
        {Queue("c", "Local Raw Printer", "Label 300 dpi"), 300},
        {Queue("d", "Label 600dpi", "Label 300 dpi"), 600},      // a driver queue goes by its make-and-model
        {Queue("e", "", "Any label printer"), 203},
    };
    for (const auto& c : cases) {
        CGMPrn printer;
        printer.LoadFromQueue(c.queue);
        EXPECT_EQ(printer.GetDpiX(), c.dpi) << c.queue.name;
        EXPECT_EQ(printer.GetDpiY(), c.dpi) << c.queue.name;
    }
}

TEST(PrinterCatalog, QueueWithoutCustomSizesListsItsPapersOnly)
{
    CupsQueueInfo queue = Queue("office", "Generic PDF Printer", "");
    queue.media = {"iso_a4_210x297mm", "na_letter_8.5x11in", "iso_a4_210x297mm", "not a size"};
    CGMPrn printer;
    printer.LoadFromQueue(queue);
    EXPECT_FALSE(printer.SupportsCustomSize());
    EXPECT_EQ(printer.GetMinPaperSize(), (CSize{2100, 2794}));
    EXPECT_EQ(printer.GetMaxPaperSize(), (CSize{2159, 2970}));
    ASSERT_TRUE(printer.LoadPapers());
    ASSERT_EQ(printer.GetPaperCount(), 2);
    EXPECT_EQ(printer.GetPaper(0)->GetId(), DMPAPER_A4);
    EXPECT_EQ(printer.GetPaper(1)->GetName(), "Letter");
    EXPECT_EQ(printer.GetPaper(1)->GetId(), DMPAPER_LETTER);
    EXPECT_FALSE(printer.HasUserDefinePaper());
}

TEST(PrinterCatalog, BuiltInPicturePrinterKeepsItsOwnPaper)
{
    CPrinterEnum catalog;
    catalog.AddBuiltInPrinters();
    ASSERT_EQ(catalog.GetCount(), 1);
    CGMPrn* printer = catalog.GetAt(0);
    EXPECT_EQ(printer->GetName(), kPictures);
    EXPECT_EQ(printer->GetId(), 101);
    EXPECT_EQ(printer->GetLanguage(), PL_PICTURE_FILES);
    EXPECT_EQ(printer->GetDriverModeLanguage(), PL_NONE);
    EXPECT_EQ(printer->GetOutputMode(), PRNOUTPUT_PICTURES);
    EXPECT_TRUE(printer->IsBuiltInPrinter());
    EXPECT_TRUE(printer->IsPictureOutput());
    EXPECT_EQ(printer->GetDpiX(), 300);
    EXPECT_EQ(printer->GetMinPaperSize(), (CSize{20, 10}));
    EXPECT_EQ(printer->GetMaxPaperSize(), (CSize{2970, 4200}));
    EXPECT_FALSE(printer->GetDevMode().has_value());
    ASSERT_NE(printer->GetBuiltInRow(), nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(printer->GetPaperCount(), 1);
        EXPECT_EQ(printer->GetPaper(0)->GetId(), DMPAPER_USER);
        EXPECT_EQ(printer->GetPaper(0)->GetSize(), (CSize{1000, 700}));
        EXPECT_TRUE(printer->HasUserDefinePaper());
        ASSERT_TRUE(printer->LoadPapers()) << "there is no driver to ask: the paper stays";
    }
}

class UserPaperText : public IResourceSource {
public:
    std::optional<std::string> String(int id) const override
    {
        return id == IDS_USER_PAPER ? std::optional<std::string>("Custom size") : std::nullopt;
    }
    std::optional<std::string> Script(int) const override { return std::nullopt; }
};

TEST(PrinterCatalog, UserDefinedPaperIsShownUnderItsStringAndFoundByIt)
{
    UserPaperText texts;
    SetResourceSource(&texts);
    CGMPrn printer;
    printer.LoadFromQueue(Queue("raw", "Local Raw Printer", "Zebra ZM400"));
    printer.LoadPapers();
    ASSERT_EQ(printer.GetPaperCount(), 1);
    EXPECT_EQ(printer.GetPaper(0)->GetName(), "Custom size");
    EXPECT_EQ(printer.FindPaper("Custom size"), printer.GetPaper(0));
    EXPECT_EQ(printer.GetPaperName(DMPAPER_USER), "Custom size");
    SetResourceSource(nullptr);
}

// A local queue that forwards to a printer of a print server (device ipp://server/
// printers/NAME, no driver of its own: the scheduler calls it "Remote Printer") is a
// raw queue known by its description; when the description tells no language, by
// the printer it forwards to, asked of the print server. A queue with a driver of its
// own keeps its driver's language, whatever its device.
TEST(PrinterCatalog, ForwardingQueuesAreKnownByTheirDescriptionElseByThePrinterTheyForwardTo)
{
    std::string officePpd = kLabelPpd;
    for (const std::string from : {"Zebra ZPL Label Printer", "ZPL Label Printer", "Zebra"}) {
        for (auto at = officePpd.find(from); at != std::string::npos; at = officePpd.find(from))
            officePpd.replace(at, from.size(), "Office");
    }
    CupsScheduler server;
    CupsQueueSpec zebra = RawQueue("ZEBRA", "Zebra 105SL (203 dpi)");
    CupsQueueSpec described = RawQueue("ZM400", "Zebra ZM400 (203 dpi)");
    CupsQueueSpec driver = RawQueue("ZPLDRV", "Dock printer");
    driver.ppd = kLabelPpd;
    driver.makeAndModel = "Zebra ZPL Label Printer";
    for (CupsQueueSpec* queue : {&zebra, &described, &driver}) {
        queue->shared = true;
        server.AddQueue(*queue);
    }
    ASSERT_TRUE(server.Start()) << server.ErrorText();
    const std::string printers = "ipp://127.0.0.1:" + std::to_string(server.Port()) + "/printers/";

    struct Case {
        const char* name;
        const char* info;
        std::string device;
        std::string ppd;
        const char* driverName;
        PRINTLANGUAGE language;
        int dpi;
    };
    const Case cases[] = {
        {"by-description", "Zebra 105SL (203 dpi)", printers + "ZEBRA", "", "Zebra 105SL (203 dpi)", PL_ZPL, 203},
        {"by-server-driver", "Warehouse dock", printers + "ZPLDRV", "", "Zebra ZPL Label Printer", PL_ZPL, 203},
        {"by-server-description", "Warehouse dock", printers + "ZM400", "", "Zebra ZM400 (203 dpi)", PL_ZPL, 203},
        {"server-lacks-it", "Warehouse dock", printers + "MISSING", "", "Warehouse dock", PL_WINDOWS, 203},
        {"own-driver", "Zebra 105SL (203 dpi)", printers + "ZEBRA", officePpd, "Office", PL_WINDOWS, 300},
    };
    CupsScheduler local;
    for (const Case& c : cases) {
        CupsQueueSpec queue = RawQueue(c.name, c.info);
        queue.deviceUri = c.device;
        queue.ppd = c.ppd;
        queue.makeAndModel = c.ppd.empty() ? "" : "Office";
        local.AddQueue(queue);
    }
    ASSERT_TRUE(local.Start()) << local.ErrorText();
    CPrinterEnum catalog;
    ASSERT_TRUE(catalog.Refresh());
    EXPECT_EQ(catalog.GetSchedulerTrouble().fault, SchedulerFault::none);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGMPrn* printer = catalog.FindPrinter(c.name);
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->GetDriverName(), c.driverName);
        EXPECT_EQ(printer->GetLanguage(), c.language);
        EXPECT_EQ(printer->GetDpiX(), c.dpi);
        if (c.ppd.empty()) {
            EXPECT_TRUE(printer->SupportsCustomSize()) << "a raw queue takes any size";
        }
    }
}

// A document whose printer is missing takes the default queue when the catalogue
// lists it, else the picture printer, never the first queue; the default printer of
// a new label keeps falling back to the first entry.
TEST(PrinterCatalog, AMissingPrintersStandInIsTheDefaultQueueElseThePicturePrinter)
{
    CPrinterEnum catalog;
    std::vector<CupsQueueInfo> queues(2);
    queues[0].name = "bpla";
    queues[1].name = "zpl";
    catalog.AddQueues(queues);
    catalog.AddBuiltInPrinters();
    const struct {
        const char* defaultName;
        const char* standIn;
    } cases[] = {
        {"zpl", "zpl"}, {"", kPictures}, {"gone", kPictures}, {kPictures, kPictures},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defaultName);
        ASSERT_NE(catalog.GetStandInPrinter(c.defaultName), nullptr);
        EXPECT_EQ(catalog.GetStandInPrinter(c.defaultName)->GetName(), c.standIn);
    }
    EXPECT_EQ(catalog.GetDefaultPrinter("")->GetName(), "bpla");
}

TEST(PrinterCatalog, EmptyCatalogueAndUnknownDefault)
{
    CPrinterEnum catalog;
    EXPECT_EQ(catalog.GetDefaultPrinter("zm400"), nullptr);
    EXPECT_EQ(catalog.GetAt(0), nullptr);
    EXPECT_EQ(catalog.FindPrinter("zm400"), nullptr);
    catalog.AddPlaceholderPrinter();
    catalog.AddBuiltInPrinters();
    CGMPrn* first = catalog.GetAt(0);
    EXPECT_EQ(catalog.GetDefaultPrinter("gone"), first);
    EXPECT_EQ(catalog.GetDefaultPrinter(kPictures), first) << "the default is a queue";
    EXPECT_EQ(first->GetName(), "Not Installed");
    EXPECT_EQ(first->GetDpiX(), 600);
    EXPECT_EQ(first->GetPaperName(DMPAPER_A4), "A4");
    EXPECT_EQ(catalog.GetAt(2), nullptr);
    EXPECT_EQ(catalog.GetAt(-1), nullptr);
}

} // namespace
} // namespace glyph
