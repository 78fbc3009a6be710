// The TSPL drivers (both forms): golden streams, headers from every settings source,
// printer counters, field data that must stay in its string, geometry corrections,
// graphics read back, label counts over a grid, and a job through a real spooler.
#include "TsplTestSupport.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/TSPLPrinter.h"
#include "services/DevMode.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <string>

namespace glyph {
namespace {

using test::DriverDocument;

// Every driver document here is made at 203 dots per inch, and kPitch below depends on it: (5200 ×
// 2030 + 12701) / 25402 = 10568701 / 25402 = 416 dots, where adding 12701, half the divisor, makes
// the division round to nearest instead of truncating.
constexpr int kDpi = 203;
constexpr const char* kFont = "Tsc Font 3";
// Column pitch of the fixture label (50 mm + 2 mm gap) in dots.
constexpr int kPitch = (5200 * kDpi * 10 + 12701) / 25402;

// Throws std::bad_cast if the job's driver is not a CTPSLPrinter or a class derived from it, so it
// is only used on PL_TSPL jobs.
CTPSLPrinter& Tspl(DriverDocument& job) { return dynamic_cast<CTPSLPrinter&>(job.Driver()); }

std::string HeaderOf(const std::string& stream)
{
    // Everything before the first "CLS\r\n" is the job header; a stream with no CLS is returned
    // whole, so a comparison against it fails visibly instead of matching an empty prefix.
    const std::size_t cls = stream.find("CLS\r\n");
    return cls == std::string::npos ? stream : stream.substr(0, cls);
}

// `total` counts the public part too and must be at least CDevMode::kPublicSize, because the
// private size is total minus that and the subtraction is unsigned.
CDevMode Block(std::uint16_t spec, std::uint16_t driver, std::size_t total)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetDriverVersion(driver);
    // The private part starts zero-filled, so any field a test does not write reads as 0.
    dm.SetPrivatePart(std::vector<std::uint8_t>(total - CDevMode::kPublicSize, 0));
    return dm;
}

// The first form's block A (1292 private bytes) with its fields set.
CDevMode BlockA(std::function<void(CDevMode&)> fill)
{
    // Spec 0x0401, driver 0x0701 and 1292 private bytes are the layout ReadBlockA recognises;
    // `fill` then writes fields at the offsets the reader takes them from.
    CDevMode dm = Block(0x0401, 0x0701, CDevMode::kPublicSize + 1292);
    fill(dm);
    return dm;
}

// A driver whose job settings block the test chooses, as the job flow hands it over.
class ProbeTspl : public CTPSLPrinter {
public:
    using CTPSLPrinter::CTPSLPrinter;
    // Stores the pointer, not a copy, so the block must outlive the LoadSettings call that reads
    // it.
    void UseDevMode(const CDevMode* devMode) { m_pJobDevMode = devMode; }
};

// ---- golden streams

struct GoldenDocument {
    // Also names the golden file the stream is compared with.
    const char* name;
    PRINTLANGUAGE language;
    // Adds the document's objects before printing.
    std::function<void(DriverDocument&)> build;
    int quantity;
    int copies;
    // Passed to DriverDocument, so values above 1 lay labels side by side and make the header's
    // SIZE span every column.
    int columns;
};

// Three documents go through the first form's driver and one through the second form's, so each
// driver has at least one golden stream.
const GoldenDocument kGoldenDocuments[] = {
    {"fields", PL_TSPL,
     [](DriverDocument& job) {
         // The quotes in the data must stay inside the command's string and not end it.
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Text \"1\"");
         job.AddText(CRect(3600, 200, 4700, 2800), kFont, 1800, "Turned", 1);
         job.AddBarcode(SYM_CODE39, CRect(300, 1000, 3000, 1800), "ab1");
         job.AddBox(CRect(100, 100, 4900, 2900), 50);
         job.AddLine(CRect(500, 2000, 4500, 2000), LINEDIR_HORIZONTAL, 40);
     },
     2, 1, 1},
    {"code128_printer_serial", PL_TSPL,
     [](DriverDocument& job) { job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "0001"); }, 5, 1, 1},
    {"ean13_upce_graphic", PL_TSC,
     [](DriverDocument& job) {
         // EAN-13, UPC-E and QR together on the second form's driver.
         job.AddBarcode(SYM_EAN13, CRect(300, 300, 4000, 1400), "5901234123457");
         job.AddBarcode(SYM_UPCE, CRect(300, 1600, 3000, 2800), "01234565");
         job.AddBarcode(SYM_QRCODE, CRect(3000, 300, 4500, 1400), "QR");
     },
     1, 1, 1},
    {"two_columns_copies", PL_TSPL, [](DriverDocument& job) { job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Col"); },
     3, 2, 2},
};

// The stream must match its golden copy byte for byte and also parse, so a golden file that was
// regenerated from a broken stream is still caught.
TEST(TsplGolden, SmallDocuments)
{
    for (const GoldenDocument& d : kGoldenDocuments) {
        SCOPED_TRACE(d.name);
        DriverDocument job(d.language, kDpi, d.columns);
        d.build(job);
        const std::string stream = job.Print(d.quantity, d.copies);
        test::ExpectGoldenStream(test::kTsplGolden, d.name, stream);
        const test::ParsedStream parsed = test::ParseTspl(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // The parser counts the labels the stream orders, using the fixture's column pitch, and
        // the count must equal what the document asked for.
        EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels);
    }
}

TEST(TsplPrinter, BothFormsHaveTheirDrivers)
{
    // Drivers are installed before any document is built, so each language is mapped to its driver
    // class.
    InstallPrinterDrivers();
    DriverDocument first(PL_TSPL, kDpi);
    DriverDocument second(PL_TSC, kDpi);
    const CPrnProcessor& firstDriver = first.Driver();
    const CPrnProcessor& secondDriver = second.Driver();
    // typeid on a reference gives the dynamic type, so the driver must be exactly CTPSLPrinter; a
    // subclass would fail.
    EXPECT_EQ(typeid(firstDriver), typeid(CTPSLPrinter));
    EXPECT_EQ(typeid(secondDriver), typeid(CTSCPrinter));
}

// ---- headers

TEST(TsplHeader, FromEachSource)
{
    // Two 100 mm columns with a 3 mm gap: SIZE reads 2 × 100 + 3 = 203.00 mm in every header
    // below, and the 2.5 mm row gap becomes the GAP and BLINE distance.
    DriverDocument job(PL_TSPL, kDpi, 2);
    CLabelFormat& f = job.doc.GetLabelFormat();
    f.m_sizeLabel = {10000, 5000};
    f.m_nColumnGap = 300;
    f.m_nRowGap = 250;
    const CTPSLPrinter& tspl = Tspl(job);

    DRIVERSETTINGS a;
    // Block A holds speed scaled by 25400, so 4 × 25400 is written as SPEED 4.
    a[TSPLS_SPEED] = 4 * 25400;
    a[TSPLS_DENSITY] = 8;
    a[TSPLS_RIBBON_DEFAULT] = 1; // ribbon 2: the printer's own
    a[TSPLS_SENSOR] = 0;         // continuous
    // Action 4 with cutter mode 3 writes SET PEEL OFF, SET TEAR OFF and SET CUTTER 5, taking 5
    // from the cut-every field.
    a[TSPLS_ACTION] = 4;
    a[TSPLS_CUTTER_MODE] = 3;
    a[TSPLS_CUT_EVERY] = 5;
    // In thousandths of a millimetre: 1500 becomes OFFSET 1.50 mm.
    a[TSPLS_PRINT_OFFSET] = 1500;
    EXPECT_EQ(tspl.HeaderFromBlockA(a), "SPEED 4\r\nDENSITY 8\r\nSET PEEL OFF\r\nSET TEAR OFF\r\nSET CUTTER 5\r\n"
                                        "DIRECTION 1\r\nSIZE 203.00 mm,50.00 mm\r\nGAP 0,0\r\nOFFSET 1.50 mm\r\n"
                                        "REFERENCE 0,0\r\n");

    // Block B is indexed by position: [1] density, [5] speed and [8] the mark or gap offset in
    // tenths of a millimetre, so 15 gives the second GAP value of 1.50 mm.
    CTPSLPrinter::BlockB b{};
    b[0] = 1; // ribbon
    b[1] = 12;
    b[2] = 1; // peel
    b[3] = 0; // gap
    b[5] = 3;
    b[8] = 15; // tenths of a millimetre
    EXPECT_EQ(tspl.HeaderFromBlockB(b), "SPEED 3.0\r\nDENSITY 12\r\nSET STRIPER OFF\r\nSET PEEL ON\r\n"
                                        "SET CUTTER OFF\r\nSET RIBBON ON\r\nDIRECTION 1\r\n"
                                        "SIZE 203.00 mm,50.00 mm\r\nGAP 2.50 mm,1.50 mm\r\nOFFSET 0.00 mm\r\n"
                                        "REFERENCE 0,0\r\n");

    // Block C's speed is in millimetres per second and is written in half-inch-per-second steps:
    // 127 / 25.4 × 2 = 10 half steps, written as SPEED 5.0.
    CTPSLPrinter::BlockC c{};
    c[3] = 127; // millimetres per second
    c[2] = 9;
    c[29] = 2;  // cutter, by batch
    c[4] = 1;   // black mark
    c[6] = 20;
    // -5 tenths gives OFFSET -0.50 mm; the sign is kept.
    c[10] = -5;
    // 1 mm and 2 mm at 203 dpi are 7.99 and 15.98 dots, rounded to the REFERENCE 8,16 of the
    // expected header.
    c[16] = 10; // 1 mm
    c[17] = 20;
    EXPECT_EQ(tspl.HeaderFromBlockC(c), "SPEED 5.0\r\nDENSITY 9\r\nSET PEEL OFF\r\nSET CUTTER BATCH\r\n"
                                        "DIRECTION 1\r\nSIZE 203.00 mm,50.00 mm\r\nBLINE 2.50 mm,2.00 mm\r\n"
                                        "OFFSET -0.50 mm\r\nREFERENCE 8,16\r\n");
    // 100 / 25.4 × 2 = 7.87 half steps, rounded to 8, so SPEED 4.0 rather than a truncated 3.5.
    c[3] = 100; // 7.87 tenths of an inch, rounded to 8 and halved
    EXPECT_EQ(tspl.HeaderFromBlockC(c).substr(0, 11), "SPEED 4.0\r\n");

    // A built-in printer's settings: only what is not the printer's default.
    DRIVERSETTINGS port;
    // A zero default flag means the printer's default is not used, so the setting is written; port
    // speed is in tenths, so 35 gives SPEED 3.5.
    port[TSPLS_SPEED_DEFAULT] = 0;
    port[TSPLS_SPEED] = 35;
    port[TSPLS_DENSITY] = 10;
    port[TSPLS_RIBBON_DEFAULT] = 1;
    port[TSPLS_SENSOR_DEFAULT] = 0;
    port[TSPLS_SENSOR] = 2;
    port[TSPLS_ACTION_DEFAULT] = 1;
    // Ribbon and action keep the printer's defaults and write no line; sensor 2 here gives a BLINE
    // with zero distances.
    EXPECT_EQ(tspl.HeaderFromPortSettings(port, false),
              "SPEED 3.5\r\nDENSITY 10\r\nDIRECTION 1\r\nSIZE 203.00 mm,50.00 mm\r\nBLINE 0.00 mm,0.00 mm\r\n"
              "REFERENCE 0,0\r\n");
    // The lines every header keeps whatever the settings are: direction, size and reference.
    const std::string bare = "DIRECTION 1\r\nSIZE 203.00 mm,50.00 mm\r\nREFERENCE 0,0\r\n";
    EXPECT_EQ(tspl.HeaderFromPortSettings(DRIVERSETTINGS{}, true), bare) << "empty property";
    DRIVERSETTINGS allDefault;
    for (int i : {TSPLS_SPEED_DEFAULT, TSPLS_RIBBON_DEFAULT, TSPLS_SENSOR_DEFAULT, TSPLS_ACTION_DEFAULT})
        allDefault[i] = 1;
    // With every default flag set, no printer setting is written, which is the same result as an
    // empty property.
    EXPECT_EQ(tspl.HeaderFromPortSettings(allDefault, false), bare) << "every setting the printer's own";
}

TEST(TsplHeader, WithoutSettingsTheMediaComesFromTheLabelFormatsSensor)
{
    // The label format's sensor number chooses the media line: 0 and the unknown 7 write none, 1 a
    // zero gap, 2 a gap and 3 a black line, both using the fixture's 3 mm row gap.
    const std::pair<int, const char*> cases[] = {
        {0, ""}, {1, "GAP 0,0\r\n"}, {2, "GAP 3.00 mm,0.00 mm\r\n"}, {3, "BLINE 3.00 mm,0.00 mm\r\n"}, {7, ""}};
    // Both forms must write the same header from the same label format.
    for (const PRINTLANGUAGE language : {PL_TSPL, PL_TSC}) {
        for (const auto& [sensor, media] : cases) {
            DriverDocument job(language, kDpi);
            job.doc.GetLabelFormat().m_nDplSensor = sensor;
            job.AddBox(CRect(100, 100, 1000, 1000), 30);
            EXPECT_EQ(HeaderOf(job.Print(1)),
                      std::string("DIRECTION 1\r\nSIZE 50.00 mm,30.00 mm\r\n") + media + "REFERENCE 0,0\r\n")
                << language << " sensor " << sensor;
        }
    }
}

// Block A's fields land where the header reads them; a block cut anywhere reads as
// nothing, never as part of a block.
TEST(TsplSettings, BlocksAreReadWholeOrNotAtAll)
{
    // Offsets count from the start of the whole block, public part included.
    const CDevMode a = BlockA([](CDevMode& dm) {
        dm.Write<std::int32_t>(1380, 1);
        dm.Write<std::int32_t>(1384, 11);
        dm.Write<std::int32_t>(1392, 1);
        dm.Write<std::int32_t>(1420, 2500);
        dm.Write<std::int16_t>(1428, 3);
        dm.Write<std::int16_t>(1430, 3);
        dm.Write<std::int32_t>(1396, 7);
        dm.Write<std::int32_t>(1436, 6 * 25400);
    });
    DRIVERSETTINGS s;
    ASSERT_TRUE(CTPSLPrinter::ReadBlockA(s, &a));
    // A 1 in the ribbon field clears the "printer's own" flag and switches the ribbon on; the
    // reader translates values instead of copying them.
    EXPECT_EQ(s[TSPLS_RIBBON_DEFAULT], 0);
    EXPECT_EQ(s[TSPLS_RIBBON], 1);
    EXPECT_EQ(s[TSPLS_DENSITY], 11);
    // A stored 1 becomes sensor 2 and a stored 3 becomes action 4, so the fixture checks that
    // translation as well as the position of each field.
    EXPECT_EQ(s[TSPLS_SENSOR], 2);
    EXPECT_EQ(s[TSPLS_MARK_OFFSET], 2500);
    EXPECT_EQ(s[TSPLS_ACTION], 4);
    EXPECT_EQ(s[TSPLS_CUTTER_MODE], 3);
    EXPECT_EQ(s[TSPLS_CUT_EVERY], 7);
    EXPECT_EQ(s[TSPLS_SPEED], 6 * 25400);

    struct Layout {
        const char* name;
        std::uint16_t spec;
        std::size_t privateSize;
        // The reader returns this block's ints in order, so index 1 is the int at start + 4.
        std::size_t start; // of the block's ints
        bool formC;
    };
    // Each spec and private-size pair is a layout one of the two readers recognises; the 0x0401
    // form C appears at two sizes with different starts.
    const Layout layouts[] = {
        {"B 0x0400", 0x0400, 1200, 1272, false}, {"B 0x0401", 0x0401, 1400, 1380, false},
        {"C 0x0400", 0x0400, 600, 588, true},    {"C 0x0401/1049", 0x0401, 1049, 844, true},
        {"C 0x0401", 0x0401, 600, 516, true},
    };
    for (const Layout& l : layouts) {
        CDevMode whole = Block(l.spec, 0x0100, CDevMode::kPublicSize + l.privateSize);
        // 13 is the marker: a read that returns it has found this layout's second int.
        whole.Write<std::int32_t>(l.start + 4, 13); // the second int
        const auto read = [&](const CDevMode& dm) -> std::optional<int> {
            if (l.formC) {
                const auto c = CTPSLPrinter::ReadBlockC(&dm);
                return c ? std::optional<int>((*c)[1]) : std::nullopt;
            }
            const auto b = CTPSLPrinter::ReadBlockB(&dm);
            return b ? std::optional<int>((*b)[1]) : std::nullopt;
        };
        EXPECT_EQ(read(whole), 13) << l.name;
        // The end of the block's ints: 44 bytes for form B and 120 for form C, which is 30
        // four-byte ints and covers BlockC's index 29.
        const std::size_t needed = l.start + (l.formC ? 120 : 44);
        // Every size shorter than the block's end, from an empty private part upward.
        for (std::size_t size = CDevMode::kPublicSize; size < std::min(needed, whole.TotalSize()); ++size) {
            CDevMode cut = Block(l.spec, 0x0100, size);
            // The cut block keeps the whole block's leading bytes, so a reader that checked only
            // the version would still find the marker.
            cut.SetPrivatePart(std::span(whole.Bytes()).subspan(CDevMode::kPublicSize, size - CDevMode::kPublicSize));
            const std::optional<int> value = read(cut);
            // A shorter block may be another layout's; it never yields this one's field.
            if (value) {
                EXPECT_NE(cut.TotalSize(), whole.TotalSize()) << l.name;
            }
            // Returning some value is allowed, because the shorter size may be another layout's;
            // returning the marker means the cut block was read as this layout.
            if (value && *value == 13)
                ADD_FAILURE() << l.name << " cut at " << size << " still read the block";
        }
    }
    // A missing device mode gives an empty result, not a read.
    EXPECT_FALSE(CTPSLPrinter::ReadBlockB(nullptr));
    EXPECT_FALSE(CTPSLPrinter::ReadBlockC(nullptr));
}

// The header's source is decided for every job: a port printer's job after a job
// that read block A writes the port printer's settings.
TEST(TsplHeader, EveryJobDecidesItsSettingsAfresh)
{
    DriverDocument job(PL_TSPL, kDpi);
    job.AddBox(CRect(100, 100, 1000, 1000), 30);
    // The document's own driver, made as a probe.
    RegisterPrinterDriver(PL_TSPL, [](CGMDoc& doc) { return std::make_unique<ProbeTspl>(doc); });
    job.doc.CreatePrinterDriver();
    RegisterTsplPrinters();
    // Throws if the registration did not take effect, instead of testing the real driver.
    auto& probe = dynamic_cast<ProbeTspl&>(job.Driver());
    job.doc.GetLabelFormat().m_nQuantity = 1;
    const CDevMode a = BlockA([](CDevMode& dm) { dm.Write<std::int32_t>(1436, 5 * 25400); });
    // Each call is a full job: BeginPrint, then the device mode is handed over before LoadSettings
    // reads it, then the header is written into a memory sink.
    const auto header = [&](const CDevMode* devMode, bool builtIn) {
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        EXPECT_TRUE(probe.BeginPrint(true));
        probe.UseDevMode(devMode);
        probe.LoadSettings(builtIn);
        probe.WriteJobHeader(sink);
        probe.EndPrint();
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string first = header(&a, false);
    // Block A's 5 × 25400 is written as SPEED 5, which shows the first job used block A.
    EXPECT_TRUE(first.starts_with("SPEED 5\r\n")) << first;
    // Empties the label format's driver settings, so the built-in printer has none of its own.
    job.doc.GetLabelFormat().SetProperty(LFPROP_DRIVERSETTINGS, "");
    // Block A is still handed over, but the built-in job writes the bare header, so settings from
    // the previous job do not carry over.
    EXPECT_EQ(header(&a, true), "DIRECTION 1\r\nSIZE 50.00 mm,30.00 mm\r\nREFERENCE 0,0\r\n");
    EXPECT_EQ(header(nullptr, false), "DIRECTION 1\r\nSIZE 50.00 mm,30.00 mm\r\nREFERENCE 0,0\r\n");
}

TEST(TsplHeader, NumbersIgnoreADecimalCommaLocale)
{
    // The returned string may be overwritten by the next setlocale, so it is copied before
    // switching.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old != nullptr ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
        FAIL() << "no decimal-comma locale installed (scripts/install-deps.sh makes de_DE.UTF-8)";
    DriverDocument job(PL_TSPL, kDpi);
    job.doc.GetLabelFormat().m_nDplSensor = 2;
    job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "x");
    const std::string stream = job.Print(1);
    // Restored before the expectation, so a failure does not leave other tests running under a
    // decimal-comma locale.
    std::setlocale(LC_ALL, saved.c_str());
    // Printf-style formatting would write "3,00" under these locales; the header must keep the
    // decimal point.
    EXPECT_NE(stream.find("SIZE 50.00 mm,30.00 mm\r\nGAP 3.00 mm,0.00 mm\r\n"), std::string::npos) << stream;
}

// ---- commands and counters

TEST(TsplPrinter, FormCommandsCapabilitiesAndCode128)
{
    DriverDocument job(PL_TSPL, kDpi);
    const CTPSLPrinter& tspl = Tspl(job);
    EXPECT_EQ(tspl.GetFormCommand(FORMCMD_RUN), "RUN \"%s.BAS\"\r\n");
    EXPECT_EQ(tspl.GetFormCommand(FORMCMD_DELETE_ALL), "KILL F,\"*\"\r\n");
    EXPECT_EQ(tspl.GetFormCommand(FORMCMD_AUTORUN), "AUTO");
    // A command number the driver does not know gives an empty string.
    EXPECT_EQ(tspl.GetFormCommand(7), "");
    EXPECT_EQ(tspl.GetCapability(PRNCAP_NATIVE_MODULE, SYM_EAN13), 8);
    EXPECT_EQ(tspl.GetCapability(PRNCAP_NATIVE_MODULE, SYM_CODE39), 10);
    // Each of these symbology numbers reports no native support.
    for (int symbology : {10, 13, 19, 22, 14, 18})
        EXPECT_EQ(tspl.GetCapability(PRNCAP_NATIVE_SYMBOLOGY, symbology), 0) << symbology;
    for (int what : {PRNCAP_FORM_RUN, PRNCAP_FORM_DELETE, PRNCAP_FORM_AUTORUN, PRNCAP_FORM_QUANTITY})
        EXPECT_EQ(tspl.GetCapability(what, 0), 1) << what;

    // With default start 104: "^B12^C3456" is written as start !104, then "12", then code change
    // ^C as !099, then "3456"; an opening ^C selects start !105 instead, as in the last case.
    const std::pair<const char*, const char*> code128[] = {
        {"^B12^C3456", "!10412!0993456"},
        {"^BA^^B", "!104A^B"},   // "^^" is a data caret
        {"^BA^QB", "!104AB"},    // an unknown escape loses both characters
        {"^C12^1^B^Sa", "!10512!102!100!098a"},
    };
    for (const auto& [annotated, expected] : code128)
        EXPECT_EQ(tspl.ConvertCode128Data(annotated, 104), expected) << annotated;
}

TEST(TsplPrinter, EanUpcCorrectionsAndUpcEData)
{
    DriverDocument job(PL_TSPL, kDpi);
    CDrawBarcode& ean = job.AddBarcode(SYM_EAN13, CRect(300, 300, 4000, 1400), "5901234123457");
    // 0.1 mm is 0.8 dots at 203 dpi, so 2 dots per module; 10 mm high is 79.9 dots, rounded to 80.
    ean.m_nModuleWidth = 1000; // 2 dots at 203 dpi
    ean.m_nHeight = 1000;      // 80 dots
    CDrawBarcode& upce = job.AddBarcode(SYM_UPCE, CRect(300, 1600, 3000, 2800), "01234565");
    upce.m_nModuleWidth = 1000;
    const test::ParsedStream parsed = test::ParseTspl(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.formats.size(), 1u);
    const auto& fields = parsed.formats[0].fields;
    ASSERT_EQ(fields.size(), 2u);
    // The plain placement of the same EAN-13 without its readable line.
    DriverDocument plain(PL_TSPL, kDpi);
    CDrawBarcode& bare = plain.AddBarcode(SYM_EAN13, CRect(300, 300, 4000, 1400), "5901234123457");
    bare.m_nModuleWidth = 1000;
    bare.m_nHeight = 1000;
    bare.m_nTextPosition = BCTEXT_NONE;
    const test::ParsedStream reference = test::ParseTspl(plain.Print(1));
    ASSERT_TRUE(reference.ok()) << reference.error;
    const std::string& line = fields[0].command;
    // 80 - 6 modules × 2 dots = 68, the height left for the bars when the readable line is
    // printed.
    EXPECT_TRUE(line.find(",\"EAN13\",68,1,0,2,") != std::string::npos) << line << ": 80 dots less 6 modules";
    // 300 hundredths of a millimetre is 23.97 dots, rounded to 24, plus 3 modules × 2 dots.
    EXPECT_EQ(fields[0].x, 24 + 6) << "3 mm in dots, three modules to the right";
    EXPECT_EQ(reference.formats[0].fields[0].x, 24 + 6) << "the shift does not depend on the readable line";
    EXPECT_TRUE(reference.formats[0].fields[0].command.find(",\"EAN13\",80,0,0,2,") != std::string::npos);
    // The symbol's data as the library encodes it: the printer adds the check digit.
    EXPECT_EQ(fields[0].data, "590123412345");
    // The eight given digits lose the number-system digit and the check digit, leaving six.
    EXPECT_EQ(fields[1].data, "123456") << "UPC-E without its number-system digit";
}

TEST(TsplPrinter, CountersNumberAcrossTheBatchesOfARunAndStartAgainEachRun)
{
    // Two columns with two counted fields each need one counter per column per field, @0 to @3.
    DriverDocument job(PL_TSPL, kDpi, 2);
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001");
    CDrawBarcode& second = job.AddSerialBarcode(SYM_CODE128, CRect(300, 1600, 4000, 2600), "A\"1");
    second.m_nTextPosition = BCTEXT_NONE;
    // Printing twice checks that the second run produces the same stream, so counters start again
    // instead of continuing from run one.
    for (int run = 0; run < 2; ++run) {
        const std::string stream = job.Print(6);
        const test::ParsedStream parsed = test::ParseTspl(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels);
        EXPECT_NE(stream.find("SET COUNTER @0 "), std::string::npos);
        // The quote in the start value is written with an escape so it does not close the
        // counter's string.
        EXPECT_NE(stream.find("@3= \"!104A\\[\"]2\"\r\n"), std::string::npos) << "the start value keeps its quote";
        EXPECT_EQ(stream.find("@4"), std::string::npos) << "two columns of two counted fields: @0-@3";
        const std::vector<std::string> data = parsed.Data();
        // The parser reads the escape back as a plain quote.
        EXPECT_EQ(data[1], "!104A\"1");
    }
}

// ---- field data

TEST(TsplPrinter, DataWithQuotesAndLineEndsStaysInItsField)
{
    struct Case {
        std::string_view data;
        std::string_view textReadsBack;
        bool barcodeLeftOff;
    };
    using namespace std::string_view_literals;
    // Quotes, backslashes and carets stay in both fields; a CR, LF or NUL becomes a space in the
    // text and leaves the barcode out of the stream.
    const Case cases[] = {
        {"12\"3", "12\"3", false},
        {"a\\b\\", "a\\b\\", false},
        {"x\rCLS\r", "x CLS ", true},
        {"L1\nL2", "L1 L2", true},
        {"A^^B", "A^^B", false},
        {"a\0b\0"sv, "a b ", true}, // a NUL would end the string and drop the rest
    };
    for (const PRINTLANGUAGE language : {PL_TSPL, PL_TSC}) {
        for (const Case& c : cases) {
            DriverDocument job(language, kDpi);
            job.AddText(CRect(200, 200, 4000, 800), kFont, 900, c.data);
            job.AddBarcode(SYM_CODE93, CRect(300, 1200, 4500, 2500), c.data);
            const std::string stream = job.Print(2);
            const test::ParsedStream parsed = test::ParseTspl(stream);
            const std::string where = std::to_string(language) + " data \"" + std::string(c.data) + "\"";
            ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
            // Pitch 0 counts with a single column, which is what this job has.
            EXPECT_EQ(parsed.Labels(0), job.totalLabels) << where;
            const std::vector<std::string> data = parsed.Data();
            ASSERT_FALSE(data.empty()) << where;
            EXPECT_EQ(data[0], c.textReadsBack) << where;
            EXPECT_EQ(job.Driver().HasLeftOutFields(), c.barcodeLeftOff) << where;
            // A barcode that was left out has no data line, so only kept barcodes are compared.
            if (!c.barcodeLeftOff) {
                ASSERT_EQ(data.size(), 2u) << where;
                EXPECT_EQ(data[1], c.data) << where;
            }
        }
    }
}

// The data characters of a "128M" field: "!" and the three digits after it are a
// start, code change or function, the rest is data.
std::string Code128Characters(std::string_view field)
{
    // Skipping "!" and its three digits takes four characters: i += 3 plus the loop's ++i. For
    // example, "!104AB" gives "AB".
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '!')
            i += 3;
        else
            out += field[i];
    }
    return out;
}

// A "!" in Code 128 data would read as the start of a control code and change the
// symbol's data: such a symbol is left off and the job reports it; other data, quotes
// and carets included, reads back whole.
TEST(TsplPrinter, Code128DataReadsBackAsGiven)
{
    struct Case {
        const char* data;
        bool leftOff;
    };
    for (const Case& c : {Case{"AB12cd", false}, Case{"12345678", false}, Case{"a^b\"c", false},
                          Case{"AB!100", true}, Case{"!", true}, Case{"x!y", true}}) {
        for (const PRINTLANGUAGE language : {PL_TSPL, PL_TSC}) {
            DriverDocument job(language, kDpi);
            job.AddBarcode(SYM_CODE128, CRect(300, 1200, 4500, 2500), c.data).m_nTextPosition = BCTEXT_NONE;
            const test::ParsedStream parsed = test::ParseTspl(job.Print(1));
            ASSERT_TRUE(parsed.ok()) << c.data << " language " << language << ": " << parsed.error;
            EXPECT_EQ(job.Driver().HasLeftOutFields(), c.leftOff) << c.data << " language " << language;
            const std::vector<std::string> data = parsed.Data();
            // A barcode left out writes no field at all, so no partial symbol reaches the printer.
            ASSERT_EQ(data.size(), c.leftOff ? 0u : 1u) << c.data << " language " << language;
            if (!c.leftOff) {
                EXPECT_EQ(Code128Characters(data[0]), c.data) << c.data << " language " << language;
            }
        }
    }
}

// ---- label counts and graphics

TEST(TsplPrinter, EveryStreamParsesAndOrdersTheJobsLabels)
{
    // 2 forms × 3 contents × 2 column counts × 4 quantity and copies pairs give 48 jobs, each of
    // which must parse and order exactly the labels the job counted.
    for (const PRINTLANGUAGE language : {PL_TSPL, PL_TSC}) {
        for (const int content : {0, 1, 2}) { // fixed, printer-counted serial, labels one by one
            for (const int columns : {1, 2}) {
                for (const auto& [quantity, copies] : {std::pair{1, 1}, {7, 1}, {3, 3}, {5, 2}}) {
                    DriverDocument job(language, kDpi, columns);
                    job.AddBox(CRect(100, 100, 4900, 2900), 30);
                    if (content == 1)
                        job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1500), "0001");
                    if (content == 2) {
                        // A counted QR without readable text, which per the loop's comment makes
                        // the labels go out one by one.
                        CDrawBarcode& b = job.AddSerialBarcode(SYM_QRCODE, CRect(300, 300, 2000, 2000), "0001");
                        b.m_nTextPosition = BCTEXT_NONE;
                    }
                    const std::string stream = job.Print(quantity, copies);
                    const test::ParsedStream parsed = test::ParseTspl(stream);
                    const std::string where = std::to_string(language) + " content " + std::to_string(content) +
                                              " columns " + std::to_string(columns) + " quantity " +
                                              std::to_string(quantity) + " copies " + std::to_string(copies);
                    ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
                    EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels) << where;
                }
            }
        }
    }
}

TEST(TsplPrinter, GraphicsReadBackPixelForPixelAndDecode)
{
    DriverDocument job(PL_TSPL, kDpi);
    CDrawBarcode& qr = job.AddBarcode(SYM_QRCODE, CRect(300, 300, 2300, 2300), "GRAPHIC DATA");
    CDrawBarcode& matrix = job.AddBarcode(SYM_DATAMATRIX, CRect(2400, 300, 4900, 2800), "Ab1");
    const test::ParsedStream parsed = test::ParseTspl(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // Each 2D symbol is sent as an image.
    ASSERT_EQ(parsed.images.size(), 2u);
    std::vector<std::string> decoded;
    for (const auto& [name, read] : test::ReadBackImages(parsed)) {
        EXPECT_TRUE(name.ends_with(".PCX")) << name;
        ASSERT_FALSE(read.IsEmpty()) << name;
        bool matches = false;
        for (CDrawBarcode* object : {&qr, &matrix})
            matches = matches || read == object->CreateMonoBitmap(nullptr);
        EXPECT_TRUE(matches) << name << ": the stream's image is the object's bitmap";
        decoded.push_back(test::DecodeWithZXing(read).text);
    }
    // Sorted because the image order is not fixed, which makes the comparison independent of it.
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, (std::vector<std::string>{"Ab1", "GRAPHIC DATA"}));
}

TEST(TsplPrinter, AJobThroughCupsArrivesByteForByte)
{
    DriverDocument job(PL_TSPL, kDpi);
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001");
    // A quote, a backslash and a UTF-8 "é" (C3 A9), all of which must pass through the spooler
    // unchanged.
    job.AddText(CRect(200, 2000, 3000, 2600), kFont, 900, "q\"\\\xc3\xa9");
    job.AddBarcode(SYM_QRCODE, CRect(3000, 200, 4800, 2000), "QR");
    const std::string expected = job.Print(4);
    // The same document printed through a CUPS queue named "tspl" must arrive as exactly the bytes
    // printed directly.
    const std::optional<std::string> received = job.PrintThroughCups("tspl", 4);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, expected);
    const test::ParsedStream parsed = test::ParseTspl(*received);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // The received stream must also parse and order every label.
    EXPECT_EQ(parsed.Labels(0), job.totalLabels);
}

} // namespace
} // namespace glyph
