#include "printing/languages/PICPrinter.h"

#include "DriverTestDocument.h"
#include "PrintingTestSupport.h"
#include "RasterReader.h"
#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/CupsQueues.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "services/DevMode.h"
#include "support/BitmapText.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::DriverDocument;
using test::ReadRasterJob;
using test::RasterCommand;
using test::RasterJob;

constexpr char ESC = '\x1b';

std::string Esc(std::string_view command) { return std::string(1, ESC) + std::string(command); }

// A raster printer whose page and settings block a test sets directly.
class OpenRasterPrinter : public CPICPrinter {
public:
    using CPICPrinter::CPICPrinter;
    void SetPage(CMonoBitmap page) { m_page = std::move(page); }
    void UseDevMode(const CDevMode* devMode) { m_pJobDevMode = devMode; }
    const DRIVERSETTINGS& Settings() const { return *m_pSettings; }
};

// ---- the rows

struct RowCase {
    const char* why;
    int dpi;
    int width;   // dots
    int n;       // bytes up to the last black one; 0: an empty row
    std::string command; // what comes before the row's bytes
    int before;  // zero bytes before them
    int after;   // and after
};

TEST(RasterPrinter, EachRowIsItsBytesUpToTheLastBlackOneFramedByResolutionAndLength)
{
    const RowCase cases[] = {
        {"an empty row", 203, 800, 0, Esc("G00"), 0, 0},
        {"an empty row at 300 dpi", 300, 800, 0, Esc("G00"), 0, 0},
        {"one byte", 203, 800, 1, Esc("G01"), 0, 0},
        {"98 bytes are the longest ESC G row", 203, 800, 98, Esc("G98"), 0, 0},
        {"99 bytes are centred in 104", 203, 800, 99, Esc("L"), 2, 3},
        {"100 bytes: two zero bytes either side", 203, 800, 100, Esc("L"), 2, 2},
        {"104 bytes fill the row", 203, 840, 104, Esc("L"), 0, 0},
        {"above 104 bytes nothing is added", 203, 880, 110, Esc("L"), 0, 0},
        {"other resolutions count in hexadecimal", 300, 800, 26, Esc("G1A"), 0, 0},
        {"hexadecimal also above 98", 300, 1200, 100, Esc("G64"), 0, 0},
        {"a row ending inside its last byte", 203, 13, 2, Esc("G02"), 0, 0},
        {"a row ending inside its 16-bit padding", 203, 801, 100, Esc("L"), 2, 2},
    };
    for (const RowCase& c : cases) {
        CGMDoc doc;
        doc.GetLabelFormat().m_nDpiX = doc.GetLabelFormat().m_nDpiY = c.dpi;
        OpenRasterPrinter driver(doc);
        CMonoBitmap page(c.width, 1);
        std::string bytes(static_cast<std::size_t>(c.n), '\0');
        if (c.n > 0) {
            // Ink at the row's start and in the first pixel of its last byte.
            page.SetBlack(0, 0);
            page.SetBlack(8 * (c.n - 1), 0);
            bytes.front() = '\x80';
            bytes.back() = '\x80';
        }
        // Bits beyond the width, in the row's 16-bit padding, cleared as if black:
        // never sent as ink.
        for (int x = c.width; x < page.Stride() * 8; ++x)
            page.Row(0)[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
        driver.SetPage(std::move(page));
        std::string out;
        driver.AppendRasterRows(out);
        const std::string expected = c.command + std::string(static_cast<std::size_t>(c.before), '\0') + bytes
                                   + std::string(static_cast<std::size_t>(c.after), '\0');
        EXPECT_EQ(out, expected) << c.why;
    }
}

// ---- the page header, the page end and the job end

struct HeaderCase {
    const char* why;
    int dpi;
    int labelWidth; // 0.01 mm
    std::vector<std::pair<int, int>> settings;
    std::string header;
    std::string pageEnd;
    std::string jobEnd;
};

TEST(RasterPrinter, PageHeaderAndEndsFollowTheSettings)
{
    const HeaderCase cases[] = {
        {"zeroed settings at 203 dpi", 203, 5000, {}, Esc("M29") + Esc("T0") + Esc("H00"), "\x0c", Esc("")},
        {"100 mm wide gives the margin 4, two digits at 203 dpi", 203, 10000, {},
         Esc("M04") + Esc("T0") + Esc("H00"), "\x0c", Esc("")},
        {"the margin without padding at other resolutions", 300, 10000, {}, Esc("M4") + Esc("T0") + Esc("H00"),
         "\x0c", Esc("")},
        {"R and f around every page instead of the job's ESC", 203, 5000, {{PICS_RF_SWITCH, 1}, {PICS_RF_VALUE, 7}},
         Esc("R07") + Esc("M29") + Esc("T0") + Esc("H00"), "\x0c" + Esc("f07"), ""},
        {"print mode 1, and no T command for other values", 203, 5000, {{PICS_T_MODE, 1}},
         Esc("M29") + Esc("T1") + Esc("H00"), "\x0c", Esc("")},
        {"", 203, 5000, {{PICS_T_MODE, 2}}, Esc("M29") + Esc("H00"), "\x0c", Esc("")},
        {"label pitch: height and row gap in millimetres", 203, 5000, {{PICS_Q_MODE, 1}},
         Esc("M29") + Esc("T0") + Esc("q033") + Esc("H00"), "\x0c", Esc("")},
        {"label height with its dash", 203, 5000, {{PICS_Q_MODE, 2}},
         Esc("M29") + Esc("T0") + Esc("q030,000-") + Esc("H00"), "\x0c", Esc("")},
        {"heat value", 203, 5000, {{PICS_H_VALUE, 12}}, Esc("M29") + Esc("T0") + Esc("H12"), "\x0c", Esc("")},
    };
    for (const HeaderCase& c : cases) {
        DriverDocument job(PL_RASTER, c.dpi);
        job.doc.GetLabelFormat().m_sizeLabel.cx = c.labelWidth;
        DRIVERSETTINGS settings;
        for (const auto& [index, value] : c.settings)
            settings[index] = value;
        const std::string stream = job.Print(1, 1, &settings);
        EXPECT_EQ(stream.substr(0, c.header.size()), c.header) << c.why;
        EXPECT_EQ(stream[c.header.size()], ESC) << c.why << ": the rows follow";
        const std::string ends = c.pageEnd + c.jobEnd;
        ASSERT_GE(stream.size(), ends.size());
        EXPECT_EQ(stream.substr(stream.size() - ends.size()), ends) << c.why;
    }
}

TEST(RasterPrinter, TheMarginIs54LessHalfTheRowOfLabelsInMillimetres)
{
    struct Case {
        int labelWidth;
        int columns;
        int gap;
        int margin;
    } const cases[] = {
        {10000, 1, 0, 4},
        {5000, 2, 200, 3},   // 102 mm
        {3000, 1, 0, 39},
        {4999, 1, 0, 29},    // 24.995 mm rounds to 25
        {14000, 1, 0, -16},
    };
    for (const Case& c : cases) {
        CGMDoc doc;
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_nDpiX = f.m_nDpiY = 203;
        f.m_sizeLabel = {c.labelWidth, 3000};
        f.m_nColumns = c.columns;
        f.m_nColumnGap = c.gap;
        CPICPrinter driver(doc);
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        driver.WriteJobHeader(sink);
        EXPECT_EQ(driver.GetMarginValue(), c.margin) << c.labelWidth << " x " << c.columns;
        EXPECT_TRUE(bytes.empty()) << "the job header writes nothing";
    }
}

// ---- settings from the maker's DEVMODE record

// A block of the maker's signature, dmSize public bytes and 1148 private ones.
CDevMode FarsunBlock(std::uint16_t dmSize, std::uint16_t driverVersion = 1280)
{
    std::vector<std::uint8_t> bytes(std::size_t{dmSize} + 1148, 0);
    auto put16 = [&](std::size_t at, int v) {
        if (at + 2 <= bytes.size()) {
            bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
            bytes[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        }
    };
    auto put8 = [&](std::size_t at, int v) {
        if (at < bytes.size())
            bytes[at] = static_cast<std::uint8_t>(v);
    };
    put16(CDevMode::offSpecVersion, 1025);
    put16(CDevMode::offDriverVersion, driverVersion);
    put16(CDevMode::offSize, dmSize);
    put16(CDevMode::offDriverExtra, 1148);
    put16(160, 2);   // q mode (32-bit, high half 0)
    put8(1300, 12);  // H
    put8(1301, 1);   // T
    put8(1303, 9);
    put16(1304, 1);  // the second of three modes
    put16(1306, 33); // R and f value
    return *CDevMode::FromBytes(bytes);
}

TEST(RasterPrinter, TheMakersRecordGivesTheSettingsThatLieInsideItsBlock)
{
    struct Case {
        const char* why;
        CDevMode block;
        std::vector<std::pair<int, int>> expected; // every other setting 0
    } const cases[] = {
        {"the whole record", FarsunBlock(160),
         {{PICS_VENDOR_BYTE, 9}, {PICS_H_VALUE, 12}, {PICS_T_MODE, 1}, {PICS_Q_MODE, 2}, {PICS_MODE_B, 1},
          {PICS_RF_VALUE, 33}}},
        {"a block ending at 1306 keeps setting 17", FarsunBlock(158),
         {{PICS_VENDOR_BYTE, 9}, {PICS_H_VALUE, 12}, {PICS_T_MODE, 1}, {PICS_Q_MODE, 2}, {PICS_MODE_B, 1}}},
        {"a block ending at 1304 keeps the modes too", FarsunBlock(156),
         {{PICS_VENDOR_BYTE, 9}, {PICS_H_VALUE, 12}, {PICS_T_MODE, 1}, {PICS_Q_MODE, 2}}},
        {"another driver version is not the maker's", FarsunBlock(160, 1281), {}},
    };
    for (const auto& c : cases) {
        CGMDoc doc;
        OpenRasterPrinter driver(doc);
        driver.UseDevMode(&c.block);
        EXPECT_TRUE(driver.LoadSettings(false)) << c.why;
        DRIVERSETTINGS expected;
        for (const auto& [index, value] : c.expected)
            expected[index] = value;
        EXPECT_EQ(driver.Settings(), expected) << c.why;
    }
}

TEST(RasterPrinter, ValuesOutsideTheirRangeLeaveTheirSettings)
{
    CDevMode block = FarsunBlock(160);
    std::vector<std::uint8_t> bytes = block.Bytes();
    bytes[1301] = 2;  // T: only 0 or 1
    bytes[160] = 3;   // q: only 0-2
    bytes[1304] = 3;  // the modes: only 0-2, and then no R value either
    const CDevMode changed = *CDevMode::FromBytes(bytes);
    CGMDoc doc;
    OpenRasterPrinter driver(doc);
    driver.UseDevMode(&changed);
    driver.LoadSettings(false);
    DRIVERSETTINGS expected;
    expected[PICS_VENDOR_BYTE] = 9;
    expected[PICS_H_VALUE] = 12;
    EXPECT_EQ(driver.Settings(), expected);

    // A built-in printer keeps property 300 and never reads the block.
    doc.GetLabelFormat().SetProperty(LFPROP_DRIVERSETTINGS, "0,0,0,0,0,7");
    EXPECT_TRUE(driver.LoadSettings(true));
    EXPECT_EQ(driver.Settings()[PICS_H_VALUE], 7);
    EXPECT_EQ(driver.Settings()[PICS_VENDOR_BYTE], 0);
}

// ---- the stream read back

// An 80 x 50 mm label with a Code 128, a QR Code, a text and a box.
struct JudgedLabel {
    explicit JudgedLabel(int dpi, int columns = 1) : job(PL_RASTER, dpi, columns)
    {
        job.doc.GetLabelFormat().m_sizeLabel = {8000, 5000};
        job.AddSerialBarcode(SYM_CODE128, code128, "RS-0001");
        job.AddBarcode(SYM_QRCODE, qr, "https://example.org/raster");
        job.AddText(text, "Liberation Sans", 1000, "LOT 42");
        job.AddBox(box, 40);
    }
    // The object rectangles in dots, moved to a column.
    CRect Dots(CRect r, int column = 0) const
    {
        const CLabelFormat& f = job.doc.GetLabelFormat();
        r.OffsetRect(column * (f.m_sizeLabel.cx + f.m_nColumnGap), 0);
        return job.doc.MmToDeviceRect(r, nullptr);
    }
    CSize PageDots() const
    {
        const CLabelFormat& f = job.doc.GetLabelFormat();
        const int columns = f.m_nColumns;
        return job.doc.MmToDevicePoint(CSize{columns * f.m_sizeLabel.cx + (columns - 1) * f.m_nColumnGap,
                                             f.m_sizeLabel.cy},
                                       nullptr);
    }

    DriverDocument job;
    const CRect code128{300, 300, 5000, 1800};
    const CRect qr{5300, 300, 7700, 2700};
    const CRect text{300, 2200, 4500, 3200};
    const CRect box{300, 3600, 7700, 4700};
};

std::string Decoded(const CMonoBitmap& page, ZXing::BarcodeFormat format, CRect area = CRect())
{
    test::ZXingOptions options;
    options.formats = format;
    if (area.IsRectEmpty())
        return test::DecodeWithZXing(page).text;
    CMonoBitmap part(area.Width(), area.Height());
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            part.SetBlack(x, y, page.IsBlack(area.left + x, area.top + y));
    return test::DecodeWithZXing(part, options).text;
}

TEST(RasterJudge, PagesReadBackHoldTheSymbolsTextAndBoxWhereTheObjectsAre)
{
    for (const int dpi : {203, 300}) {
        JudgedLabel label(dpi);
        const std::string stream = label.job.Print(2);
        const RasterJob read = ReadRasterJob(stream, dpi == 203);
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_EQ(read.pages.size(), 2U) << dpi << ": a page per label";
        EXPECT_TRUE(read.endsWithEsc);
        const CSize size = label.PageDots();
        for (std::size_t i = 0; i < read.pages.size(); ++i) {
            const test::RasterPage& page = read.pages[i];
            ASSERT_EQ(static_cast<int>(page.rows.size()), size.cy) << dpi << ": a row per dot of the label's height";
            const CMonoBitmap bitmap = page.ToBitmap(size.cx);
            const std::string serial = i == 0 ? "RS-0001" : "RS-0002";
            EXPECT_EQ(Decoded(bitmap, ZXing::BarcodeFormat::Code128, label.Dots(label.code128)), serial) << dpi;
            EXPECT_EQ(Decoded(bitmap, ZXing::BarcodeFormat::QRCode, label.Dots(label.qr)),
                      "https://example.org/raster")
                << dpi;
            // Ink lies inside the objects' rectangles only; the text and the box have some.
            CMonoBitmap outside = bitmap.Clone();
            for (const CRect& r : {label.code128, label.qr, label.text, label.box}) {
                const CRect dots = label.Dots(r);
                outside.FillRect(dots.left, dots.top, dots.right, dots.bottom, false);
            }
            EXPECT_TRUE(test::InkBounds(outside).IsRectEmpty()) << dpi << ": ink outside the objects";
            const CRect textDots = label.Dots(label.text);
            EXPECT_FALSE(test::InkBounds(test::BitmapFromText(test::BitmapToText(bitmap, textDots))).IsRectEmpty());
            const CRect boxDots = label.Dots(label.box);
            EXPECT_EQ(test::InkBounds(test::BitmapFromText(test::BitmapToText(bitmap, boxDots))),
                      CRect(0, 0, boxDots.Width(), boxDots.Height()))
                << dpi << ": the box's border fills its rectangle";
        }
    }
}

TEST(RasterJudge, TwoColumnsShareOnePageSideBySide)
{
    DriverDocument job(PL_RASTER, 203, 2);
    CLabelFormat& f = job.doc.GetLabelFormat();
    f.m_sizeLabel = {4700, 3000}; // the row and its gap within 104 bytes
    const CRect code128{200, 300, 4500, 1800};
    job.AddSerialBarcode(SYM_CODE128, code128, "RS-0001");
    const RasterJob read = ReadRasterJob(job.Print(3), true);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.pages.size(), 2U) << "a full row, then the last label alone";
    const CSize size = job.doc.MmToDevicePoint(CSize{2 * 4700 + 200, 3000}, nullptr);
    auto column = [&](int c) {
        CRect r = code128;
        r.OffsetRect(c * (4700 + 200), 0);
        return job.doc.MmToDeviceRect(r, nullptr);
    };
    const CMonoBitmap first = read.pages[0].ToBitmap(size.cx);
    EXPECT_EQ(Decoded(first, ZXing::BarcodeFormat::Code128, column(0)), "RS-0001");
    EXPECT_EQ(Decoded(first, ZXing::BarcodeFormat::Code128, column(1)), "RS-0002");
    ASSERT_EQ(static_cast<int>(read.pages[1].rows.size()), size.cy) << "the page keeps the row's size";
    const CMonoBitmap last = read.pages[1].ToBitmap(size.cx);
    EXPECT_EQ(Decoded(last, ZXing::BarcodeFormat::Code128, column(0)), "RS-0003");
    const CRect secondLabel = job.doc.MmToDeviceRect(CRect(4900, 0, 9600, 3000), nullptr);
    EXPECT_TRUE(test::InkBounds(test::BitmapFromText(test::BitmapToText(last, secondLabel))).IsRectEmpty())
        << "nothing in the empty column";
}

TEST(RasterJudge, CopiesOfALabelOnOneColumnSendItsPageEachTime)
{
    JudgedLabel label(203);
    const RasterJob read = ReadRasterJob(label.job.Print(2, 2), true);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.pages.size(), 4U);
    EXPECT_EQ(label.job.Driver().GetLayoutMode(), LAYOUT_VARIABLE);
    const CSize size = label.PageDots();
    const char* serials[] = {"RS-0001", "RS-0001", "RS-0002", "RS-0002"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Decoded(read.pages[i].ToBitmap(size.cx), ZXing::BarcodeFormat::Code128,
                          label.Dots(label.code128)),
                  serials[i])
            << "page " << i;
    EXPECT_EQ(read.pages[0].rows, read.pages[1].rows);
}

// ---- a page that cannot be had

class RasterPrintJob : public ::testing::Test {
protected:
    RasterPrintJob() : services(progress, interaction)
    {
        char pattern[] = "/tmp/glyph-raster-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        CupsQueueInfo queue;
        queue.name = "Farsun Label Printer";
        printers.AddQueues({queue});
        SetApplicationPrinters(&printers);
        AppOptions().m_bSetOutFileOnPrint = true;
        progress.chosenFile = (folder / "out.prn").string();
    }
    ~RasterPrintJob() override
    {
        SetApplicationPrinters(nullptr);
        AppOptions().m_bSetOutFileOnPrint = false;
        fs::remove_all(folder);
    }
    bool Print(DriverDocument& job, int quantity)
    {
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_strPrinterName = "Farsun Label Printer";
        f.m_nQuantity = quantity;
        if (!job.Driver().BeginPrint(true))
            return false;
        const bool ok = job.Driver().Print(f.m_strPrinterName, true);
        job.Driver().EndPrint();
        return ok;
    }

    test::RecordingProgress progress;
    test::RecordingInteraction interaction;
    test::ScopedPrintServices services;
    CPrinterEnum printers;
    fs::path folder;
};

TEST_F(RasterPrintJob, APageThatCannotBeHadFailsTheJobWithNothingWritten)
{
    struct Case {
        const char* why;
        CSize label;
        int columns;
    } const cases[] = {
        {"above 2^28 pixels", {300000, 300000}, 1},
        {"a row wider than any page", {300000, 3000}, 20000},
        {"no width", {0, 3000}, 1},
        {"a negative height", {5000, -3000}, 1},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_RASTER, 203);
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_sizeLabel = c.label;
        f.m_nColumns = c.columns;
        interaction.messages.clear();
        std::ofstream(folder / "out.prn") << "old";
        EXPECT_FALSE(Print(job, 1)) << c.why;
        EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_FAILED})) << c.why;
        std::ifstream in(folder / "out.prn");
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, "old") << c.why << ": nothing written";
        EXPECT_EQ(job.Driver().GetJobResult().outcome, PrintOutcome::failed);
    }
}

TEST_F(RasterPrintJob, AJobToAFileWritesTheStreamAndSucceeds)
{
    JudgedLabel label(203);
    const std::string expected = label.job.Print(1);
    ASSERT_TRUE(Print(label.job, 1));
    std::ifstream in(folder / "out.prn", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, expected);
    EXPECT_TRUE(interaction.messages.empty());
}

} // namespace
} // namespace glyph
