// The ZPL II driver: golden streams of small documents, the quantity and cut
// commands, fields by rotation, settings from a maker's DEVMODE record, label counts.
#include "ZplTestSupport.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/SpoolPrinter.h"
#include "services/DevMode.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>

namespace glyph {
namespace {

using test::ZplDocument;

// Every case writes a golden stream and orders exactly the job's labels.
void ExpectStream(const std::string& name, ZplDocument& job, const std::string& stream, int pitch = 0)
{
    test::ExpectGoldenStream(test::kZplGolden, name, stream);
    EXPECT_EQ(test::CountZplLabels(stream, pitch), job.totalLabels) << name;
}

TEST(ZplGolden, TextInTheScalableAndAResidentFont)
{
    ZplDocument job;
    job.AddText(CRect(200, 200, 3000, 800), "Zebra Scalable", 1200, "Scalable 0");
    job.AddText(CRect(200, 1200, 3000, 1600), "Zebra Font B", 900, "Font B", 2);
    ExpectStream("text_scalable_and_resident_font", job, job.Print(3));
}

TEST(ZplGolden, Code128WithASerialThePrinterCounts)
{
    ZplDocument job;
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "0001");
    ExpectStream("code128_printer_serial", job, job.Print(5));
}

TEST(ZplGolden, Gs1In128SetCWithAnOddElementBeforeAnother)
{
    ZplDocument job;
    CDrawBarcode& b = job.AddBarcode(SYM_CODE128, CRect(300, 300, 4500, 1800), "10123^117261231");
    b.m_bGS1 = 1;
    b.m_nCode128Set = 3;
    ExpectStream("gs1_128_set_c_odd_element", job, job.Print(1));
}

TEST(ZplGolden, Ean13WithoutItsCheckDigitAndMovedPastTheFirstDigit)
{
    ZplDocument job;
    job.AddBarcode(SYM_EAN13, CRect(300, 300, 4000, 2500), "5901234123457");
    ExpectStream("ean13", job, job.Print(1));
}

TEST(ZplGolden, BoxAndLines)
{
    ZplDocument job;
    job.AddBox(CRect(100, 100, 4900, 2900), 50);
    job.AddLine(CRect(500, 1500, 4500, 1500), LINEDIR_HORIZONTAL, 40);
    job.AddLine(CRect(2500, 300, 2500, 2700), LINEDIR_VERTICAL, 30);
    ExpectStream("box_and_lines", job, job.Print(1));
}

TEST(ZplGolden, GraphicsPlainAndCompressed)
{
    for (const int compress : {0, 1}) {
        ZplDocument job;
        job.AddBarcode(SYM_QRCODE, CRect(300, 300, 2300, 2300), "GRAPHIC DATA");
        DRIVERSETTINGS s = test::WrittenSettings();
        s[ZPLS_COMPRESS_GRAPHICS] = compress;
        ExpectStream(compress != 0 ? "graphic_compressed" : "graphic_plain", job, job.Print(2, 1, &s));
    }
}

TEST(ZplGolden, TwoColumnsWithALastRowOfOne)
{
    ZplDocument job(2);
    job.AddText(CRect(200, 200, 3000, 800), "Zebra Font A", 900, "Col");
    const int pitch = (5000 + 200) * ZplDocument::kDpi * 10 / 25402;
    ExpectStream("two_columns", job, job.Print(3), pitch);
}

TEST(ZplGolden, CutterOncePerJobAndPauseEveryNLabels)
{
    ZplDocument cutter;
    cutter.AddBox(CRect(100, 100, 2000, 2000), 30);
    DRIVERSETTINGS s = test::WrittenSettings();
    s[ZPLS_PRINT_MODE] = 4;
    s[ZPLS_CUT_MODE] = 2;
    ExpectStream("cutter_cut_once", cutter, cutter.Print(4, 2, &s));

    ZplDocument pause;
    pause.AddBox(CRect(100, 100, 2000, 2000), 30);
    s = test::WrittenSettings();
    s[ZPLS_PAUSE_MODE] = 3;
    s[ZPLS_PAUSE_COUNT] = 2;
    ExpectStream("pause_every_n_labels", pause, pause.Print(4, 1, &s));
}

TEST(ZplGolden, NumbersIgnoreADecimalCommaLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps.sh makes de_DE.UTF-8";
    ZplDocument job;
    CDrawBarcode& b = job.AddBarcode(SYM_CODE39, CRect(300, 300, 4500, 1800), "abc-12");
    b.m_nRatio = 250;
    const std::string stream = job.Print(1);
    std::setlocale(LC_ALL, saved.c_str());
    ExpectStream("code39_ratio_upper_case", job, stream);
    EXPECT_NE(stream.find(",2.5^B3N"), std::string::npos);
}

TEST(ZplPrinter, CapabilitiesThatDifferFromTheBase)
{
    ZplDocument job;
    const CZPLPrinter& driver = job.Driver();
    struct Case {
        int what, argument, answer;
        const char* why;
    };
    const Case cases[] = {
        {PRNCAP_NATIVE_MODULE, SYM_CODE128, 10, "largest native module"},
        {PRNCAP_NATIVE_MODULE, SYM_EAN13, 10, ""},
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_CODE128, 1, ""},
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_CODE39_FULL, 0, "no ZPL command here: a graphic"},
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_EAN128, 0, ""},
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_ADDON5, 0, ""},
        {PRNCAP_NATIVE_SYMBOLOGY, SYM_QRCODE, 0, "the base's answer"},
        {PRNCAP_NATIVE_SYMBOLOGY, 99, 0, "EAN/UPC with an add-on"},
        {PRNCAP_GRAPHIC_NAME_LENGTH, 0, 8, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driver.GetCapability(c.what, c.argument), c.answer) << c.what << ' ' << c.argument << ' ' << c.why;
}

// ---- the quantity command by print, cut and pause mode ----

std::string QuantityOf(const std::string& stream)
{
    const std::size_t pq = stream.rfind("^PQ");
    return pq == std::string::npos ? std::string() : stream.substr(pq, stream.find("^XZ", pq) + 3 - pq);
}

TEST(ZplPrinter, QuantityByCutAndPauseMode)
{
    struct Case {
        int printMode, cut, cutCount, noOverride, pause, pauseCount, columns, quantity, copies;
        const char* quantityCommand;
        const char* why;
    };
    const Case cases[] = {
        {4, 0, 0, 0, 0, 0, 1, 2, 1, "^PQ2,1,1,Y\n^XZ", "cut every row"},
        {4, 1, 0, 1, 0, 0, 1, 1, 3, "^PQ3,3,1,N\n^XZ", "cut after each copy group of 3"},
        {4, 2, 0, 0, 0, 0, 1, 2, 1, "^PQ2,0,1,Y\n^XZ", "cut once: nothing per format"},
        {4, 3, 10, 0, 0, 0, 3, 3, 1, "^PQ1,3,1,Y\n^XZ", "cut every 10 labels on 3 columns"},
        {4, 3, 2, 0, 0, 0, 3, 3, 1, "^PQ1,1,1,Y\n^XZ", "fewer labels than columns count one row"},
        {4, 7, 0, 0, 0, 0, 1, 2, 1, "^PQ2,1,1,Y\n^XZ", "an unknown cut mode cuts every row"},
        {1, 0, 0, 0, 1, 0, 1, 2, 1, "^PQ2,1,1,N\n^XZ", "pause every row"},
        {1, 0, 0, 0, 2, 0, 1, 2, 1, "^PQ2,0,1,Y\n^XZ", "pause mode 2 pauses not"},
        {1, 0, 0, 0, 4, 0, 2, 2, 1, "^PQ1,1,1,N\n^XZ", "pause per copy group: copies 1 on 2 columns"},
        {1, 0, 0, 0, 9, 0, 1, 2, 1, "^PQ2,0,1,Y\n^XZ", "an unknown pause mode still closes the format"},
        {0, 0, 0, 0, -1, 0, 1, 2, 1, "^PQ2,0,1,Y\n^XZ", "a negative pause mode too"},
    };
    for (const Case& c : cases) {
        ZplDocument job(c.columns);
        job.AddBox(CRect(100, 100, 1000, 1000), 30);
        DRIVERSETTINGS s = test::WrittenSettings();
        s[ZPLS_PRINT_MODE] = c.printMode;
        s[ZPLS_CUT_MODE] = c.cut;
        s[ZPLS_CUT_COUNT] = c.cutCount;
        s[ZPLS_NO_PAUSE_OVERRIDE] = c.noOverride;
        s[ZPLS_PAUSE_MODE] = c.pause;
        s[ZPLS_PAUSE_COUNT] = c.pauseCount;
        const std::string stream = job.Print(c.quantity, c.copies, &s);
        EXPECT_EQ(QuantityOf(stream), c.quantityCommand) << c.why;
        const bool cutOnce = c.printMode == 4 && c.cut == 2;
        EXPECT_EQ(stream.ends_with("^XA^MMC^PH^XZ"), cutOnce) << c.why;
    }
}

// ---- fields ----

std::string FieldsOf(const std::string& stream)
{
    const std::size_t first = stream.find('\x0F');
    const std::size_t pq = stream.rfind("^PQ");
    return first == std::string::npos ? std::string() : stream.substr(first, pq - first);
}

TEST(ZplPrinter, ScalableFontMovesByItsCellPerRotation)
{
    // A 30-dot cell: down 5 dots at rotation 0, up 2 at rotation 2; across for 1 and 3.
    struct Case {
        int rotation;
        CSize shift;
        char orientation;
    };
    const Case cases[] = {{0, {0, 5}, 'N'}, {1, {5, 0}, 'B'}, {2, {0, -2}, 'I'}, {3, {-2, 0}, 'R'}};
    for (const Case& c : cases) {
        ZplDocument job;
        CDrawText& text = job.AddText(CRect(400, 400, 1000, 1000), "Zebra Scalable", 1080, "x", c.rotation);
        const std::string fields = FieldsOf(job.Print(1));
        const CPoint at = text.GetDeviceRect(nullptr).TopLeft() + c.shift;
        char expected[64];
        std::snprintf(expected, sizeof expected, "\x0F^FO%d,%d^A0%c,30,30^FDx^FS", at.x, at.y, c.orientation);
        EXPECT_EQ(fields, expected) << c.rotation;
    }
}

// The printer prints nothing past ^PW: the print width must reach the right edge of
// the last column, wherever the left margin and the fine offset put the columns.
TEST(ZplPrinter, ThePrintWidthReachesTheLastColumnsRightEdge)
{
    struct Case {
        int columns, leftMargin, offsetX;
    };
    const Case cases[] = {{1, 0, 0}, {1, 300, 0}, {2, 100, 0}, {3, 250, 40}, {2, 0, -80}};
    for (const Case& c : cases) {
        ZplDocument job(c.columns);
        CLabelFormat& format = job.doc.GetLabelFormat();
        format.m_rectMargins.left = c.leftMargin;
        format.m_ptOffset.x = c.offsetX;
        job.AddBox(CRect(0, 0, format.m_sizeLabel.cx, 800), 20);
        const std::string stream = job.Print(c.columns);
        int width = -1;
        int rightEdge = 0;
        int x = 0;
        for (const std::string& command : test::ZplCommands(stream)) {
            if (command.starts_with("^PW"))
                width = std::stoi(command.substr(3));
            else if (command.starts_with("^FO"))
                x = std::stoi(command.substr(3));
            else if (command.starts_with("^GB"))
                rightEdge = std::max(rightEdge, x + std::stoi(command.substr(3)));
        }
        const std::string name = std::to_string(c.columns) + " columns, margin " + std::to_string(c.leftMargin) +
                                 ", offset " + std::to_string(c.offsetX);
        EXPECT_GE(width, rightEdge) << name << "\n" << stream;
        if (c.offsetX >= 0) {
            EXPECT_EQ(width, rightEdge) << name << ": no wider than the labels reach";
        }
    }
}

TEST(ZplPrinter, DataThatHoldsCommandCharactersStaysInItsField)
{
    ZplDocument job;
    job.AddText(CRect(200, 200, 3000, 800), "Zebra Font A", 900, "x^XZy~JR_z");
    const std::string stream = job.Print(1);
    EXPECT_NE(stream.find("^FH^FDx_5EXZy_7EJR_5Fz^FS"), std::string::npos) << stream;
    const auto commands = test::ZplCommands(stream);
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](const std::string& c) { return c.starts_with("^XZ"); }),
              2)
        << "header and label: the data ends no format";
}

TEST(ZplPrinter, ReadableLineAboveOrBelowIsAFieldOfItsOwn)
{
    for (const int position : {2, 3}) {
        ZplDocument job;
        CDrawBarcode& b = job.AddBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "AB12");
        b.m_nTextPosition = position;
        b.m_strFaceName = "Zebra Font A";
        b.OnPrinterChanged(&job.doc);
        const std::string stream = job.Print(1);
        EXPECT_NE(stream.find(",N^FD>:AB12^FS"), std::string::npos) << position << ": no printer line with the symbol";
        EXPECT_NE(stream.find("^AAN,18,10^FDAB12^FS"), std::string::npos) << position << ": the line as a text field";
        EXPECT_EQ(stream.find("~DG"), std::string::npos) << position;
    }
}

TEST(ZplPrinter, OnlyABatchThePrinterCountsWritesASerialField)
{
    ZplDocument job;
    CDrawBarcode& barcode = job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "0001");
    ASSERT_NE(job.Print(5).find("^SN>;0001,1,Y^FS"), std::string::npos);
    ASSERT_EQ(barcode.m_nVariability, VARIABILITY_PRINTER_SERIAL);
    for (int kind = BATCH_FIXED; kind <= BATCH_MIXED_RECORDS; ++kind) {
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        job.Driver().EmitBarcode(sink, barcode, 10, 20, CLabelNo(), kind);
        const std::string field(bytes.begin(), bytes.end());
        EXPECT_EQ(field, std::string("\x0F^FO10,20^BY2,3.0^BCN,80,Y") +
                             (kind == BATCH_COUNTED ? "^SN>;0001,1,Y^FS" : "^FD>;0001^FS"))
            << kind;
    }
}

// ---- settings ----

std::string HeaderOf(const std::string& stream) { return stream.substr(0, stream.find('\n') + 1); }

TEST(ZplSettings, WithoutARecordThePrinterKeepsItsOwnSetUp)
{
    ZplDocument job;
    job.AddBox(CRect(100, 100, 1000, 1000), 30);
    EXPECT_EQ(HeaderOf(job.Print(1)), "^XA^SZ2^MCY^PW400^PMN^PON^JMA^LH0,0^LRN^XZ\n");
}

CDevMode Block(std::uint16_t spec, std::uint16_t driver, std::size_t extra)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetDriverVersion(driver);
    dm.SetPrivatePart(std::vector<std::uint8_t>(extra, 0));
    return dm;
}

TEST(ZplSettings, LongRecord)
{
    CDevMode dm = Block(0x0401, 0x0500, 1380 + 73 - 156);
    const std::size_t r = 1380;
    const std::pair<std::size_t, std::int32_t> fields[] = {
        {0, 1}, {4, 2}, {8, 101600}, {12, 152400}, {16, 50800}, {20, 7}, {24, 4}, {28, 80}, {32, 12},
        {36, -20}, {40, 3}, {48, 2}, {52, 1}, {56, 5}, {60, 2}, {64, 3}, {68, 0}};
    for (const auto& [offset, value] : fields)
        ASSERT_TRUE(dm.Write<std::int32_t>(r + offset, value));
    ASSERT_TRUE(dm.Write<std::uint8_t>(r + 72, 0x01 | 0x04));
    DRIVERSETTINGS s;
    ASSERT_TRUE(CZPLPrinter::ReadVendorSettings(s, &dm, 203));
    DRIVERSETTINGS want;
    want[ZPLS_MEDIA_TYPE] = 1;
    want[ZPLS_TRACKING] = 1;
    want[ZPLS_PRINT_SPEED] = 4;
    want[ZPLS_SLEW_SPEED] = 6;
    want[ZPLS_BACKFEED_SPEED] = 2;
    want[ZPLS_TEAR_OFF] = 7;
    want[ZPLS_BACKFEED] = 4;
    want[ZPLS_BACKFEED_PERCENT] = 80;
    want[ZPLS_RELATIVE_DARKNESS] = 12;
    want[ZPLS_DARKNESS_IS_RELATIVE] = 1;
    want[ZPLS_LABEL_TOP] = -20;
    want[ZPLS_PRINT_MODE] = 4;
    want[ZPLS_FEED_AT_POWER_UP] = 2;
    want[ZPLS_FEED_AT_HEAD_CLOSE] = 1;
    want[ZPLS_CUT_MODE] = 3;
    want[ZPLS_CUT_COUNT] = 5;
    want[ZPLS_PAUSE_MODE] = 3;
    want[ZPLS_PAUSE_COUNT] = 5;
    want[ZPLS_REPRINT] = 0;
    want[ZPLS_NO_PAUSE_OVERRIDE] = 1;
    EXPECT_EQ(s.Format(), want.Format());
}

TEST(ZplSettings, ShortRecordOfEitherDriverVersion)
{
    for (const auto& [driver, extra] : {std::pair<std::uint16_t, std::size_t>{0x0701, 1288}, {0x0702, 1316}}) {
        CDevMode dm = Block(0x0401, driver, extra);
        const std::size_t r = 1380;
        ASSERT_TRUE(dm.Write<std::int16_t>(r + 0, -1));
        ASSERT_TRUE(dm.Write<std::int16_t>(r + 2, 3));
        ASSERT_TRUE(dm.Write<std::int32_t>(r + 4, 2));
        ASSERT_TRUE(dm.Write<std::int32_t>(r + 12, 76200));
        ASSERT_TRUE(dm.Write<std::int32_t>(r + 24, 2540));   // 2.54 mm label top
        ASSERT_TRUE(dm.Write<std::int32_t>(r + 36, 20));     // absolute darkness
        ASSERT_TRUE(dm.Write<std::int16_t>(r + 40, 1));
        ASSERT_TRUE(dm.Write<std::int16_t>(r + 44, 3));
        ASSERT_TRUE(dm.Write<std::int16_t>(r + 46, 2));
        ASSERT_TRUE(dm.Write<std::int16_t>(r + 48, 6));
        ASSERT_TRUE(dm.Write<std::uint8_t>(r + 52, 0x02 | 0x08 | 0x10 | 0x20));
        DRIVERSETTINGS s;
        ASSERT_TRUE(CZPLPrinter::ReadVendorSettings(s, &dm, 203));
        DRIVERSETTINGS want;
        want[ZPLS_WRITE_MEDIA_TYPE] = 1;
        want[ZPLS_TRACKING] = 2;
        want[ZPLS_BACKFEED] = 2;
        want[ZPLS_PRINT_SPEED] = 3;
        want[ZPLS_LABEL_TOP] = 20;                // 2540 x 203 / 25402
        want[ZPLS_WRITE_TEAR_OFF] = 1;
        want[ZPLS_ABSOLUTE_DARKNESS] = 20;
        want[ZPLS_PRINT_MODE] = 2;
        want[ZPLS_CUT_MODE] = 1;
        want[ZPLS_PAUSE_MODE] = 3;
        want[ZPLS_PAUSE_COUNT] = 6;
        want[ZPLS_COMPRESS_GRAPHICS] = 1;
        want[ZPLS_WRITE_MEDIA_FEED] = 1;
        want[ZPLS_REPRINT] = 2;
        EXPECT_EQ(s.Format(), want.Format()) << std::hex << driver;
    }
}

// The driver with the job's DEVMODE set as Print sets it.
class ZplWithDevMode : public CZPLPrinter {
public:
    using CZPLPrinter::CZPLPrinter;
    std::string HeaderFor(const CDevMode* devMode, bool builtIn)
    {
        m_pJobDevMode = devMode;
        LoadSettings(builtIn);
        m_pJobDevMode = nullptr;
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        WriteJobHeader(sink);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST(ZplSettings, TheJobsRecordDrivesTheHeaderUnlessThePrinterIsBuiltIn)
{
    ZplDocument job;
    ZplWithDevMode driver(job.doc);
    CDevMode dm = Block(0x0400, 1, 1272 + 73 - 156);
    ASSERT_TRUE(dm.Write<std::int32_t>(1272 + 0, 1));      // thermal transfer
    ASSERT_TRUE(dm.Write<std::int32_t>(1272 + 8, 101600)); // 4 ips
    ASSERT_TRUE(dm.Write<std::int32_t>(1272 + 32, 12));    // darkness
    ASSERT_TRUE(dm.Write<std::int32_t>(1272 + 40, -1));    // print mode untouched
    ASSERT_TRUE(dm.Write<std::uint8_t>(1272 + 72, 0x18));  // no tear-off, no label top
    EXPECT_EQ(driver.HeaderFor(&dm, false),
              "^XA^SZ2^MCY^MTT~JSN^MD12^MFF,F^JZN^PW400^MNN^LL264^PR4,2,2^PMN^PON^JMA^LH0,0^LRN^XZ\n")
        << "speeds the record leaves at 0 go out as the slowest the printer takes";
    job.doc.GetLabelFormat().SetProperty(LFPROP_DRIVERSETTINGS, test::WrittenSettings().Format());
    EXPECT_EQ(driver.HeaderFor(&dm, true),
              "^XA^SZ2^MCY^MTT~TA002~JS90^MD5^LT-3^MMT^MFC,N^JZY^PW400^MNW^PR4,6,2^PMN^PON^JMA^LH0,0^LRN^XZ\n")
        << "a built-in printer keeps property 300";
}

TEST(ZplSettings, BlocksCutShortOrUnknown)
{
    // The long record of a 0x0400 block at 1272, one byte short of its 73 bytes.
    const CDevMode cut = Block(0x0400, 1, 1272 + 72 - 156);
    const CDevMode other = Block(0x0300, 0x0701, 1288);
    DRIVERSETTINGS untouched;
    for (const CDevMode* dm : {&cut, &other, static_cast<const CDevMode*>(nullptr)})
        EXPECT_FALSE(CZPLPrinter::ReadVendorSettings(untouched, dm, 203));
    EXPECT_EQ(untouched, DRIVERSETTINGS{});

    // The job keeps the printer's own set-up, as it does without a DEVMODE.
    ZplDocument job;
    ZplWithDevMode driver(job.doc);
    const CDevMode whole = Block(0x0400, 1, 1272 + 73 - 156);
    EXPECT_EQ(driver.HeaderFor(&cut, false), driver.HeaderFor(nullptr, false));
    EXPECT_NE(driver.HeaderFor(&whole, false), driver.HeaderFor(nullptr, false));
}

// ---- a real spooler ----

TEST(ZplPrinter, AJobThroughCupsArrivesByteForByte)
{
    test::RawJobListener printer;
    test::CupsScheduler cups;
    cups.AddQueue(test::SocketQueue("zpl", printer));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    ZplDocument job;
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "0001");
    job.AddText(CRect(200, 2000, 3000, 2600), "Zebra Font A", 900, "x^XZ\xc3\xa9");
    job.AddBarcode(SYM_QRCODE, CRect(3000, 200, 4800, 2000), "QR");
    const std::string expected = job.Print(4);

    CSpoolPrinter spool("zpl", "ZPL job");
    ASSERT_EQ(spool.Open(), SINKOPEN_DONE);
    job.PrintTo(spool, 4);
    ASSERT_TRUE(spool.Close());
    const std::optional<std::string> received = printer.WaitForJob();
    ASSERT_TRUE(received.has_value()) << cups.ErrorLog();
    EXPECT_EQ(*received, expected);
    EXPECT_EQ(test::CountZplLabels(*received, 0), job.totalLabels);
}

} // namespace
} // namespace glyph
