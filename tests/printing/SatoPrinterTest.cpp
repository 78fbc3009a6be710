// The SATO and FASA drivers: golden streams, the header frames from the settings or
// without them, figures too wide for their fixed-width fields, printer numbering,
// data that must stay in its field, label counts over modes and quantities, the three
// graphic encodings read back, and a job through a real spooler.
#include "SatoTestSupport.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/PrinterModels.h"
#include "printing/languages/SATOPrinter.h"
#include "services/DevMode.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace glyph {
namespace {

using test::DriverDocument;

// Tests for the SATO and FASA drivers. Each test builds a DriverDocument for a language at 203
// dpi, adds text, barcode, line and box objects, prints a quantity (with copies and columns where
// given), and checks the stream in one of three ways: against a stored golden stream, by searching
// for exact command bytes, or by reading it back with ParseSato and comparing the labels it counts
// with job.totalLabels. Some tests reach the driver itself through Sato or Fasa and call its
// header, field, settings and graphic methods directly. HasLeftOutFields is checked after a print
// to tell a field that was dropped from one that was written.
constexpr int kDpi = 203;
constexpr const char* kFont = "SATO Font U";
constexpr const char* kFasaFont = "FARSUN Font U";
// Columns 50 mm + 2 mm apart, in dots.
constexpr int kPitch = (5200 * kDpi * 10 + 12701) / 25402;

// dynamic_cast to a reference throws std::bad_cast when the job's driver is not a CSATOPrinter, so
// a test on the wrong language fails at once rather than reading another driver.
CSATOPrinter& Sato(DriverDocument& job) { return dynamic_cast<CSATOPrinter&>(job.Driver()); }
CFASAPrinter& Fasa(DriverDocument& job) { return dynamic_cast<CFASAPrinter&>(job.Driver()); }

bool Contains(const std::string& stream, std::string_view part) { return stream.find(part) != std::string::npos; }

// Takes the first variable attached to the object as its serial; the object must have at least
// one, as every object built by AddSerialText or AddSerialBarcode here does.
CVariable& SerialOf(CDrawObj& object) { return *object.GetVariables().front(); }

// ---- golden streams

struct GoldenDocument {
    const char* name;
    PRINTLANGUAGE language;
    // Adds the document's objects to a fresh job; the job is made from language, kDpi and columns,
    // then printed with quantity and copies.
    std::function<void(DriverDocument&)> build;
    int quantity;
    int copies;
    int columns;
};

// Each name keys the stored stream in test::kSatoGolden, so renaming an entry or changing its
// objects needs its golden stream changed with it.
const GoldenDocument kGoldenDocuments[] = {
    {"fields", PL_SATO,
     [](DriverDocument& job) {
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Text 1");
         job.AddBarcode(SYM_CODE39, CRect(300, 1000, 3000, 1800), "ab1").m_nTextPosition = BCTEXT_NONE;
         job.AddBox(CRect(100, 100, 4900, 2900), 50);
         job.AddLine(CRect(500, 2000, 4500, 2000), LINEDIR_HORIZONTAL, 40);
         job.AddLine(CRect(4000, 300, 4000, 1500), LINEDIR_VERTICAL, 30);
     },
     2, 1, 1},
    {"code128_printer_serial", PL_SATO,
     [](DriverDocument& job) {
         CDrawBarcode& b = job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "AB-0001");
         b.m_nTextPosition = BCTEXT_NONE;
     },
     5, 1, 1},
    {"ean13", PL_SATO,
     [](DriverDocument& job) {
         // The digits print as a text field of their own.
         job.AddBarcode(SYM_EAN13, CRect(500, 500, 4000, 2500), "4006381333931").m_strFaceName = kFont;
     },
     1, 1, 1},
    {"graphic_two_columns_copies", PL_SATO,
     [](DriverDocument& job) {
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Col");
         job.AddBarcode(SYM_QRCODE, CRect(3000, 300, 4500, 1400), "QR");
         job.AddBox(CRect(100, 1800, 2000, 2800), 30);
     },
     3, 2, 2},
    {"fasa_fields", PL_FASA,
     [](DriverDocument& job) {
         job.AddText(CRect(200, 200, 3000, 800), kFasaFont, 900, "F1", 1);
         job.AddLine(CRect(500, 2000, 4500, 2000), LINEDIR_HORIZONTAL, 40);
     },
     2, 1, 1},
};

TEST(SatoGolden, SmallDocuments)
{
    for (const GoldenDocument& d : kGoldenDocuments) {
        SCOPED_TRACE(d.name);
        DriverDocument job(d.language, kDpi, d.columns);
        d.build(job);
        const std::string stream = job.Print(d.quantity, d.copies);
        test::ExpectGoldenStream(test::kSatoGolden, d.name, stream);
        const test::ParsedStream parsed = test::ParseSato(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // The pitch is 52 mm: (5200 * 2030 + 12701) / 25402 rounds 10,568,701 / 25402 to 416 dots,
        // the 50 mm label plus its 2 mm gap. Other single-column tests pass 0.
        EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels);
        // Every field of a golden document fits its command, so none may be dropped.
        EXPECT_FALSE(job.Driver().HasLeftOutFields());
    }
}

// ---- header

TEST(SatoHeader, FramesSpeedDarknessAndReferencePoint)
{
    DriverDocument job(PL_SATO, kDpi);
    CLabelFormat& f = job.doc.GetLabelFormat();
    f.m_sizeLabel = {10000, 5000}; // 799 dots wide: 33 dots from the 832-dot head
    CSATOPrinter& sato = Sato(job);
    const std::string frames = "\x02\x1b" "A\x1b" "AR\x1b" "Z\x03";
    // The reference point sits 33 dots in, the head width less the label width, which is why the
    // label is set to 100 mm above.
    const std::string reference = "\x02\x1b" "A\x1b" "A3H0033V0000\x1b" "Z\x03";
    // Without settings the two blocks that would carry speed and darkness are still sent, each as
    // an empty ESC A ... ESC Z frame.
    EXPECT_EQ(sato.Header(std::nullopt), frames + "\x02\x1b" "A\x1b" "Z\x03" "\x02\x1b" "A\x1b" "Z\x03" + reference)
        << "without settings the frames stay, without speed and darkness";
    // A speed of 0 leaves its block empty while the darkness block carries #E3.
    EXPECT_EQ(sato.Header(CSATOPrinter::BlockSettings{.darkness = 3, .speed = 0}),
              frames + "\x02\x1b" "A\x1b" "Z\x03" "\x02\x1b" "A\x1b" "#E3\x1b" "Z\x03" + reference);
    // A speed of 4 * 25400 is written as CS3; the value the command carries comes from SpeedValue
    // and is not the raw setting.
    EXPECT_EQ(sato.Header(CSATOPrinter::BlockSettings{.darkness = 2, .speed = 4 * 25400}),
              frames + "\x02\x1b" "A\x1b" "CS3\x1b" "Z\x03" "\x02\x1b" "A\x1b" "#E2\x1b" "Z\x03" + reference);
    // An offset of -300 and 200 hundredths of a millimetre is about 24 and 16 dots; the horizontal
    // one adds to the 33 to give H0057, the vertical gives V0016.
    f.m_ptOffset = {-300, 200};
    EXPECT_TRUE(Contains(sato.Header(std::nullopt), "\x1b" "A3H0057V0016"));

    // 6 inches per second: 6 on the CL608/CL612 models, 5 elsewhere; the head widths.
    struct Case {
        int group;
        int model;
        int speed;
        int head;
    };
    for (const Case c : {Case{MODELGROUP_SATO, 1, 5, 832}, Case{MODELGROUP_SATO, 3, 5, 1248},
                         Case{MODELGROUP_SATO, 5, 6, 1216}, Case{MODELGROUP_SATO, 6, 6, 1216},
                         Case{MODELGROUP_SATO, 8, 6, 1984}, Case{MODELGROUP_SATO, 9, 5, 832}, Case{0, 5, 5, 832}}) {
        EXPECT_EQ(CSATOPrinter::SpeedValue(6 * 25400, c.group, c.model), c.speed) << c.group << "/" << c.model;
        EXPECT_EQ(CSATOPrinter::HeadWidth(c.group, c.model), c.head) << c.group << "/" << c.model;
    }
}

// A DEVMODE of the given spec version whose private part is privateSize zero bytes, so the whole
// block reaches exactly kPublicSize + privateSize bytes.
CDevMode BlockOf(std::uint16_t spec, std::size_t privateSize)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetPrivatePart(std::vector<std::uint8_t>(privateSize, 0));
    return dm;
}

TEST(SatoHeader, SettingsReadOnlyFromWholeBlocks)
{
    // Two spec versions, each with its settings at its own byte offset; the block is made to end
    // just after the last int32 read, at start + 32.
    for (const auto& [spec, start] : {std::pair<std::uint16_t, std::size_t>{0x0400, 1284}, {0x0401, 1392}}) {
        // The private size is counted from the end of the public part, so subtracting kPublicSize
        // makes the block reach start + 36 bytes.
        CDevMode dm = BlockOf(spec, start + 36 - CDevMode::kPublicSize);
        dm.Write<std::int32_t>(start, 7);
        dm.Write<std::int32_t>(start + 8, 1);
        dm.Write<std::int32_t>(start + 12, 5 * 25400);
        dm.Write<std::int32_t>(start + 32, 2);
        const auto read = CSATOPrinter::ReadBlockSettings(&dm);
        ASSERT_TRUE(read) << spec;
        EXPECT_EQ(read->darkness, 7);
        EXPECT_EQ(read->cutEveryBatch, 1);
        EXPECT_EQ(read->speed, 5 * 25400);
        EXPECT_EQ(read->graphicEncoding, 2);
        // Cut at every length short of the block's end: nothing read.
        for (std::size_t size = 0; size < start + 36 - CDevMode::kPublicSize; ++size)
            EXPECT_FALSE(CSATOPrinter::ReadBlockSettings(&(dm = BlockOf(spec, size)))) << size;
    }
    // A null pointer and a spec version other than the two read give nothing, the latter even when
    // the block is long enough.
    EXPECT_FALSE(CSATOPrinter::ReadBlockSettings(nullptr));
    const CDevMode other = BlockOf(0x0300, 2000);
    EXPECT_FALSE(CSATOPrinter::ReadBlockSettings(&other));
}

TEST(SatoHeader, CutEveryBatchFromTheSettings)
{
    // Subclass that sets the protected m_block and calls BatchEnd, so the batch ending can be
    // tested without printing a job.
    struct Probe : CSATOPrinter {
        using CSATOPrinter::CSATOPrinter;
        std::string End(std::optional<BlockSettings> block, int rows)
        {
            m_block = block;
            return BatchEnd(rows);
        }
    };
    DriverDocument job(PL_SATO, kDpi);
    Probe probe(job.doc);
    // Without settings a batch ends with its row count in Q and the closing frame; with
    // cutEveryBatch the ~A1 command comes before Q.
    EXPECT_EQ(probe.End(std::nullopt, 6), "\x1b" "Q6\x1b" "Z\x03");
    EXPECT_EQ(probe.End(CSATOPrinter::BlockSettings{.cutEveryBatch = 1}, 6), "\x1b" "~A1\x1b" "Q6\x1b" "Z\x03");
}

TEST(FasaHeader, SettingsAndCutter)
{
    DriverDocument job(PL_FASA, kDpi);
    CFASAPrinter& fasa = Fasa(job);
    const std::string start = "\x02\x1b" "A\x1b" "AR";
    const std::string place = "\x1b" "A3H0432V0000\x1b" "A104000240";
    // Without a settings pointer the header holds only the start and the placement commands.
    EXPECT_EQ(fasa.Header(nullptr), start + place) << "without settings the printer keeps its own";

    // From its system driver's DEVMODE: read only when it reaches byte 968.
    CDevMode dm = BlockOf(0x0401, 968 - CDevMode::kPublicSize);
    dm.Write<std::int32_t>(852, 12);  // darkness
    dm.Write<std::int32_t>(856, 4);   // speed
    dm.Write<std::int32_t>(860, 1);   // sensor -> 2
    dm.Write<std::int32_t>(868, -25); // offset
    dm.Write<std::int32_t>(872, 150);
    dm.Write<std::int32_t>(892, 1);   // cutter on
    dm.Write<std::int32_t>(956, 3000);
    dm.Write<std::int32_t>(964, 1);
    DRIVERSETTINGS s;
    ASSERT_TRUE(CFASAPrinter::ReadFasaSettings(s, &dm));
    // The settings read above appear in the header in the order CP, CI, CS, #E, CD, E, CB, all
    // before the placement commands.
    EXPECT_EQ(fasa.Header(&s), start + "\x1b" "CP1\x1b" "CI2\x1b" "CS4\x1b" "#E12\x1b" "CD150,3000\x1b" "E1\x1b" "CB-2" +
                                   place);
    // With the cutter off, E0 replaces E1 and no CB is written; a sensor value of 7 writes no CI
    // at all.
    s[FASA_CUTTER] = FASA_CUTTER_OFF;
    s[FASA_SENSOR] = 7;
    EXPECT_EQ(fasa.Header(&s), start + "\x1b" "CP1\x1b" "CS4\x1b" "#E12\x1b" "CD150,3000\x1b" "E0" + place);
    // Any block shorter than 968 bytes fails to read and leaves the settings equal to a default
    // DRIVERSETTINGS, so a failed read never half-fills them.
    for (std::size_t size = 0; size < 968 - CDevMode::kPublicSize; ++size) {
        DRIVERSETTINGS untouched;
        EXPECT_FALSE(CFASAPrinter::ReadFasaSettings(untouched, &(dm = BlockOf(0x0401, size)))) << size;
        EXPECT_EQ(untouched, DRIVERSETTINGS{});
    }

    // A built-in printer: its label-format settings with the fixed CD values.
    DRIVERSETTINGS builtIn;
    builtIn[FASA_SPEED] = 3;
    builtIn[FASA_AFTER_PRINT] = 1;
    builtIn[FASA_OFFSET] = 40;
    // With built-in settings the CD values are the fixed 200,3300 whatever the settings hold, and
    // the job still ends with the ETX frame byte.
    const std::string stream = job.Print(1, 1, &builtIn);
    EXPECT_TRUE(Contains(stream, "\x1b" "CP0\x1b" "CI0\x1b" "CS3\x1b" "#E0\x1b" "CD200,3300\x1b" "E1\x1b" "CB+4\x1b" "A3"))
        << stream;
    EXPECT_EQ(stream.back(), '\x03');
}

// ---- fields

TEST(SatoFields, FiguresTooWideForTheirFields)
{
    DriverDocument job(PL_SATO, kDpi);
    job.doc.GetLabelFormat().m_sizeLabel = {20000, 20000};
    // The box's line width overflows its two-digit field, so both of its thicknesses are written
    // as 99.
    job.AddBox(CRect(100, 100, 2900, 2900), 1500);                   // 120 dots: held at 99
    job.AddLine(CRect(200, 200, 200, 2800), LINEDIR_VERTICAL, 1500); // as thick
    CDrawBarcode& tall = job.AddBarcode(SYM_CODE128, CRect(3000, 100, 4800, 19000), "1");
    tall.m_nTextPosition = BCTEXT_NONE;
    tall.m_nHeight = 15000; // 1199 dots: held at 999
    const std::string stream = job.Print(1);
    // FW9999H is a box whose two thickness fields are both at 99; FW99V is the vertical line, held
    // the same way.
    EXPECT_TRUE(Contains(stream, "\x1b" "FW9999H")) << stream;
    EXPECT_TRUE(Contains(stream, "\x1b" "FW99V")) << stream;
    // The barcode height has three digits in BG, so 999 is the most it can carry.
    EXPECT_TRUE(Contains(stream, "\x1b" "BG02999>")) << stream;
    EXPECT_FALSE(job.Driver().HasLeftOutFields());

    // A position outside 0-9999 leaves the field off and reports it.
    DriverDocument off(PL_SATO, kDpi);
    std::vector<std::uint8_t> bytes;
    CMemoryPrinter sink(bytes);
    CSATOPrinter& sato = Sato(off);
    // A horizontal position of -1, or 20000 beyond 9999, makes the call return false and write no
    // byte.
    EXPECT_FALSE(sato.EmitLine(sink, -1, 50, 40, 3, LINEDIR_HORIZONTAL));
    EXPECT_FALSE(sato.EmitBox(sink, 20000, 100, 10, 10, 2));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(sato.HasLeftOutFields());
    // The rotation stays as last written: nothing reached the printer.
    EXPECT_TRUE(sato.EmitBox(sink, 100, 100, 10, 10, 2));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\x1b" "H0090\x1b" "V0090\x1b" "FW0202H0010V0010");
}

// A box flush with the far edge of a label set in from the paper's edge: the label's
// width and the box's place are rounded to dots apart, and the box still prints, at
// the edge, in both languages of the family.
TEST(SatoFields, ABoxFlushWithTheLabelsFarEdgePrints)
{
    for (const PRINTLANGUAGE language : {PL_SATO, PL_FASA}) {
        SCOPED_TRACE(language);
        DriverDocument job(language, kDpi);
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_rectMargins = CRect(400, 550, 400, 550);
        f.m_sizeLabel = {6000, 4000};
        job.AddBox(CRect(400, 400, 5600, 3600), 50);
        const std::string stream = job.Print(1);
        // A 5200 by 3200 box is 416 by 256 dots, its 50 line width 4 dots; mirrored, its top is
        // 320 - 288 = 32 dots from the label's far edge, V0032.
        EXPECT_TRUE(Contains(stream, "\x1b" "H0000\x1b" "V0032\x1b" "FW0404H0416V0256")) << stream;
        EXPECT_FALSE(job.Driver().HasLeftOutFields());
    }
}

TEST(SatoFields, LinesAndBoxesCoverTheirObjects)
{
    // Mirrored back, a line's and a box's printed span is the object's span in dots.
    DriverDocument job(PL_SATO, kDpi);
    job.AddLine(CRect(500, 2000, 4500, 2000), LINEDIR_HORIZONTAL, 200);
    job.AddLine(CRect(1000, 300, 1000, 2500), LINEDIR_VERTICAL, 100);
    job.AddBox(CRect(100, 100, 4900, 2900), 50);
    const test::ParsedStream parsed = test::ParseSato(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.formats.size(), 1u);
    const int width = 400;  // 50 mm
    const int height = 240; // 30 mm
    // The same round-to-nearest conversion as kPitch; for example 4500 gives 360 dots and 500
    // gives 40.
    const auto dots = [](int v) { return (v * kDpi * 10 + 12701) / 25402; };
    struct Span {
        int left, top, right, bottom;
    };
    const Span expected[] = {{dots(500), dots(2000), dots(4500), dots(2200)},
                             {dots(1000), dots(300), dots(1100), dots(2500)},
                             {dots(100), dots(100), dots(4900), dots(2900)}};
    ASSERT_EQ(parsed.formats[0].fields.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const test::ParsedField& f = parsed.formats[0].fields[i];
        int across = 0;
        int down = 0;
        const std::string& c = f.command; // ESC FW tt H llll, ESC FW tt V llll, ESC FW tt tt H wwww V hhhh
        // Index 5 holds H for a horizontal line or V for a vertical one; a box has a second
        // thickness there, its width at 8 to 11 and its height at 13 to 16.
        if (c[5] == 'H') {
            across = std::stoi(c.substr(6, 4));
            down = std::stoi(c.substr(3, 2));
        } else if (c[5] == 'V') {
            across = std::stoi(c.substr(3, 2));
            down = std::stoi(c.substr(6, 4));
        } else {
            across = std::stoi(c.substr(8, 4));
            down = std::stoi(c.substr(13, 4));
        }
        // Fields are placed from the far corner, so the printed span is the label size less the
        // field's far edge; the first line's right edge at 360 means x = 40 and across = 320.
        const Span printed{width - (f.x + across), height - (f.y + down), width - f.x, height - f.y};
        EXPECT_EQ(printed.left, expected[i].left) << i;
        EXPECT_EQ(printed.top, expected[i].top) << i;
        EXPECT_EQ(printed.right, expected[i].right) << i;
        EXPECT_EQ(printed.bottom, expected[i].bottom) << i;
    }
}

TEST(SatoFields, NumberingEanUpcAndCode128)
{
    DriverDocument job(PL_SATO, kDpi);
    // A serial of 0009 counting down by 1, printed three times, must use the printer's numbering
    // command rather than one label per value.
    job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "0009", -1); // counts down by 1
    const std::string stream = job.Print(3);
    EXPECT_TRUE(Contains(stream, "\x1b" "F   1-0001\x1b" "PS")) << stream;

    // The printer adds the check digit: 12, 11, 7 and 6 digits.
    struct Case {
        int symbology;
        const char* data;
        const char* command;
    };
    for (const Case c : {Case{SYM_EAN13, "4006381333931", "\x1b" "BD3"}, Case{SYM_UPCA, "036000291452", "\x1b" "BD3"},
                         Case{SYM_EAN8, "96385074", "\x1b" "BD4"}, Case{SYM_UPCE, "01234565", "\x1b" "BDE"}}) {
        DriverDocument ean(PL_SATO, kDpi);
        ean.AddBarcode(c.symbology, CRect(500, 500, 4000, 2500), c.data);
        const test::ParsedStream parsed = test::ParseSato(ean.Print(1));
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // The field carries the digits without the check digit: 12 for EAN-13, 11 for UPC-A, 7 for
        // EAN-8; for UPC-E the first and last digits go, so 01234565 becomes 123456.
        const std::string data = c.symbology == SYM_UPCE ? std::string(c.data).substr(1, 6)
                                                          : std::string(c.data).substr(0, std::strlen(c.data) - 1);
        bool found = false;
        // Any field with the symbology's command and the expected digits passes, whatever other
        // fields such as the text field of the digits the stream holds.
        for (const test::ParsedField& f : parsed.formats[0].fields)
            found = found || (f.command.starts_with(c.command) && f.data == data);
        EXPECT_TRUE(found) << c.data;
    }

    // Annotated caret codes become SATO ">" controls and a doubled caret becomes one caret; an
    // empty string stays empty.
    EXPECT_EQ(Sato(job).ConvertCode128Data("^BA^1^2^3^A^S^C12^^", C128_ANNOTATED), ">HA>F>A>@>E>B>C12^");
    EXPECT_EQ(Sato(job).ConvertCode128Data("", C128_ANNOTATED), "");
}

TEST(SatoFields, DataWithFrameBytesStaysInItsField)
{
    struct Case {
        const char* data;
        const char* textReadsBack;
        bool leftOff;
    };
    // ESC, STX and ETX in data would end or open a frame: text prints them as spaces, and a
    // barcode carrying them is left off and reported.
    const Case cases[] = {
        {"A>B%1", "A>B%1", false},
        {"x\x1bQ9", "x Q9", true},
        {"a\x02" "b\x03", "a b ", true},
    };
    for (const PRINTLANGUAGE language : {PL_SATO, PL_FASA}) {
        for (const Case& c : cases) {
            DriverDocument job(language, kDpi);
            job.AddText(CRect(200, 200, 4000, 800), language == PL_SATO ? kFont : kFasaFont, 900, c.data);
            job.AddBarcode(SYM_CODE93, CRect(300, 1200, 4500, 2500), c.data).m_nTextPosition = BCTEXT_NONE;
            const std::string stream = job.Print(2);
            const test::ParsedStream parsed = test::ParseSato(stream);
            const std::string where = std::string("data \"") + c.data + "\" language " + std::to_string(language);
            ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
            EXPECT_EQ(parsed.Labels(0), job.totalLabels) << where;
            EXPECT_EQ(job.Driver().HasLeftOutFields(), c.leftOff) << where;
            const std::vector<std::string> data = parsed.Data();
            ASSERT_FALSE(data.empty()) << where;
            EXPECT_EQ(data[0], c.textReadsBack) << where;
            // When the barcode is left off only the text field remains in the stream.
            EXPECT_EQ(data.size(), c.leftOff ? 1u : 2u) << where;
            if (!c.leftOff) {
                EXPECT_EQ(data[1], c.data) << where;
            }
        }
    }
}

// The data characters a SATO Code 128 field carries: every ">" and the letter after
// it is a start, code change or function, the rest is data.
std::string Code128Characters(std::string_view field)
{
    // At a ">" the index skips the letter after it too; ">HAB" yields "AB", and a ">" at the end
    // simply ends the loop.
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '>')
            ++i;
        else
            out += field[i];
    }
    return out;
}

// A ">" in Code 128 data would read as a control code and change the symbol's data:
// such a symbol is left off and the job reports it; other data reads back whole.
TEST(SatoFields, Code128DataReadsBackAsGiven)
{
    struct Case {
        const char* data;
        bool leftOff;
    };
    // The last three cases hold a ">" in the data, which would read back as a control, so they
    // must be left off in both languages.
    for (const Case& c : {Case{"AB12cd", false}, Case{"12345678", false}, Case{"a^b", false}, Case{"A>D1", true},
                          Case{"x>", true}, Case{"1>C23", true}}) {
        for (const PRINTLANGUAGE language : {PL_SATO, PL_FASA}) {
            DriverDocument job(language, kDpi);
            job.AddBarcode(SYM_CODE128, CRect(300, 1200, 4500, 2500), c.data).m_nTextPosition = BCTEXT_NONE;
            const test::ParsedStream parsed = test::ParseSato(job.Print(1));
            ASSERT_TRUE(parsed.ok()) << c.data << " language " << language << ": " << parsed.error;
            EXPECT_EQ(job.Driver().HasLeftOutFields(), c.leftOff) << c.data << " language " << language;
            const std::vector<std::string> data = parsed.Data();
            ASSERT_EQ(data.size(), c.leftOff ? 0u : 1u) << c.data << " language " << language;
            if (!c.leftOff) {
                EXPECT_EQ(Code128Characters(data[0]), c.data) << c.data << " language " << language;
            }
        }
    }
}

// ---- label counts

TEST(SatoPrinter, EveryStreamParsesAndOrdersTheJobsLabels)
{
    for (const PRINTLANGUAGE language : {PL_SATO, PL_FASA}) {
        // Repeat 2 or 3 counts every label or every third with the printer's numbering; content 3
        // uses a serial QR code, sent label by label.
        for (const int content : {0, 1, 2, 3}) { // fixed, counted, counted with repeat 3, labels one by one
            for (const int columns : {1, 2}) {
                for (const auto& [quantity, copies] : {std::pair{1, 1}, {7, 1}, {3, 3}, {5, 2}}) {
                    DriverDocument job(language, kDpi, columns);
                    job.AddBox(CRect(100, 100, 4900, 2900), 30);
                    if (content == 1 || content == 2) {
                        CDrawBarcode& b = job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1500), "0001");
                        b.m_nTextPosition = BCTEXT_NONE;
                        SerialOf(b).m_nRepeat = content == 1 ? 2 : 3;
                    }
                    if (content == 3) {
                        CDrawBarcode& b = job.AddSerialBarcode(SYM_QRCODE, CRect(300, 300, 2000, 2000), "0001");
                        b.m_nTextPosition = BCTEXT_NONE;
                    }
                    const std::string stream = job.Print(quantity, copies);
                    const test::ParsedStream parsed = test::ParseSato(stream);
                    const std::string where = "language " + std::to_string(language) + " content " +
                                              std::to_string(content) + " columns " + std::to_string(columns) +
                                              " quantity " + std::to_string(quantity) + " copies " +
                                              std::to_string(copies);
                    ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
                    // Every mix of language, content, columns, quantity and copies must parse and
                    // add up to the labels the job asked for.
                    EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels) << where;
                }
            }
        }
    }
}

TEST(SatoPrinter, RepeatsAboveTheNumberingFieldSplitTheBatch)
{
    DriverDocument job(PL_SATO, kDpi);
    CDrawText& text = job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "1");
    // With each value repeated 10000 times and 25000 labels, each value's run is longer than one
    // batch holds, so each is split: 9999 and 1 for values 1 and 2, then 5000 for 3, 25000 in all.
    SerialOf(text).m_nRepeat = 10000;
    const std::string stream = job.Print(25000);
    // The test is only meaningful when the driver chose counted layout, so it stops if it did not.
    ASSERT_EQ(job.Driver().GetLayoutMode(), LAYOUT_COUNTED);
    const test::ParsedStream parsed = test::ParseSato(stream);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(0), 25000);
    // Each label format shows the value of its first label.
    std::vector<std::pair<std::string, int>> values;
    for (const test::ParsedFormat& format : parsed.formats)
        values.emplace_back(format.fields.at(0).data, format.labels);
    EXPECT_EQ(values, (std::vector<std::pair<std::string, int>>{{"1", 9999}, {"1", 1}, {"2", 9999}, {"2", 1}, {"3", 5000}}));
}

// ---- graphics

TEST(SatoPrinter, GraphicsReadBackInEveryEncodingAndDecode)
{
    DriverDocument job(PL_SATO, kDpi);
    CDrawBarcode& qr = job.AddBarcode(SYM_QRCODE, CRect(300, 300, 2300, 2300), "GRAPHIC DATA");
    // Printing first prepares the QR code for this printer, so its bitmap matches what the driver
    // sends.
    job.Print(1); // prepares the object for the printer
    const CMonoBitmap bitmap = qr.CreateMonoBitmap(nullptr);
    ASSERT_FALSE(bitmap.IsEmpty());
    for (const int encoding : {0, 1, 2}) {
        const std::string command = Sato(job).GraphicCommand(bitmap, encoding);
        std::vector<test::SatoGraphic> graphics;
        // The bare graphic command is framed as a one-label job so the parser will read it and
        // collect the graphic.
        const test::ParsedStream parsed = test::ParseSato("\x02\x1b" "A\x1b" "H0001\x1b" "V0001" + command +
                                                          "\x1b" "Q1\x1b" "Z\x03", &graphics);
        ASSERT_TRUE(parsed.ok()) << encoding << ": " << parsed.error;
        ASSERT_EQ(graphics.size(), 1u);
        const CMonoBitmap read = test::DecodeSatoGraphic(graphics[0]);
        ASSERT_GE(read.Width(), bitmap.Width()) << encoding;
        // Encoding 0 may be any height; encodings 1 and 2 pad it to whole 8-row bands.
        ASSERT_EQ(read.Height() % (encoding == 0 ? 1 : 8), 0) << encoding;
        bool same = read.Height() >= bitmap.Height();
        for (int y = 0; same && y < read.Height(); ++y)
            for (int x = 0; same && x < read.Width(); ++x)
                same = read.IsBlack(x, y) == (x < bitmap.Width() && y < bitmap.Height() && bitmap.IsBlack(x, y));
        EXPECT_TRUE(same) << encoding << ": the stream's graphic is the object's bitmap, padding white";
        EXPECT_EQ(test::DecodeWithZXing(read).text, "GRAPHIC DATA") << encoding;
    }
    // Encoding 3 is not one of the three, and gives no command.
    EXPECT_TRUE(Sato(job).GraphicCommand(bitmap, 3).empty());

    // In a job: PCX without settings; a line after the graphic turns back first.
    DriverDocument fasa(PL_FASA, kDpi);
    fasa.AddBarcode(SYM_DATAMATRIX, CRect(300, 300, 2300, 2300), "Ab1");
    fasa.AddLine(CRect(2500, 1000, 4500, 1000), LINEDIR_HORIZONTAL, 40);
    const std::string stream = fasa.Print(2);
    std::vector<test::SatoGraphic> graphics;
    const test::ParsedStream parsed = test::ParseSato(stream, &graphics);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(graphics.size(), 1u);
    // A FASA job printed without settings sends its graphic as PCX, shown by the P encoding
    // letter.
    EXPECT_EQ(graphics[0].encoding, 'P');
    EXPECT_EQ(test::DecodeWithZXing(test::DecodeSatoGraphic(graphics[0])).text, "Ab1");
    // The graphic changes the rotation, so the line after it must write ESC %0 before its
    // position.
    EXPECT_TRUE(Contains(stream, "\x1b%0\x1b" "H")) << "the line after the graphic writes its rotation";
}

TEST(SatoPrinter, AJobThroughCupsArrivesByteForByte)
{
    DriverDocument job(PL_SATO, kDpi);
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001").m_nTextPosition = BCTEXT_NONE;
    // The text holds a quote, a backslash and a two-byte UTF-8 letter, bytes a spooler path could
    // alter if it handled them as text.
    job.AddText(CRect(200, 2000, 3000, 2600), kFont, 900, "q\"\\\xc3\xa9");
    job.AddBarcode(SYM_QRCODE, CRect(3000, 200, 4800, 2000), "QR");
    const std::string expected = job.Print(4);
    const std::optional<std::string> received = job.PrintThroughCups("sato", 4);
    ASSERT_TRUE(received.has_value());
    // The bytes taken from the spooler must equal the stream printed directly, and still parse to
    // the job's label count.
    EXPECT_EQ(*received, expected);
    const test::ParsedStream parsed = test::ParseSato(*received);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(0), job.totalLabels);
}

} // namespace
} // namespace glyph
