// The TEC driver: golden streams, the header and issue frames from the system
// driver's settings block or from the label format alone, lines and boxes split into
// frames, field data that must stay in its frame, issue counts (copies, counted
// serials, more than 9999 labels), graphics decoded back from every encoding, and a
// job through a real spooler.
#include "TecTestSupport.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/TECPrinter.h"
#include "services/DevMode.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace glyph {
namespace {

using test::DriverDocument;

// Every job in this file prints at this resolution. The box cases assume it when a border given in
// dots becomes 0.01 mm, as with 16 dots read back as 200.
constexpr int kDpi = 203;
constexpr const char* kFont = "TEC Font B";
// Labels(kPitch) and ExpectLabelsOfTheJob place a field in a column by its x in 0.1 mm: a field at
// x 0600 is in column 1, since 600 / 520 is 1.
constexpr int kPitch = 520; // 50 mm label and 2 mm column gap, in 0.1 mm

// The dynamic_cast to a reference throws std::bad_cast when the job's driver is not a CTECPrinter,
// so a job built for another language stops the test before it reaches TEC-only members.
CTECPrinter& Tec(DriverDocument& job) { return dynamic_cast<CTECPrinter&>(job.Driver()); }

// The data of every text field of the parsed rows.
std::string Where(const char* what, int a, int b = 0, int c = 0, int d = 0)
{
    // Builds failure messages: Where("x", 1, 2) gives "x 1/2/0/0". The issue-order test packs
    // quantity and copies into one of the numbers.
    return std::string(what) + " " + std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c) + "/" +
           std::to_string(d);
}

// ---- golden streams

const test::GoldenDocument kGoldenDocuments[] = {
    {"fields",
     [](DriverDocument& job) {
         // One frame of each kind the driver writes for plain objects: a text, a Code 39 symbol
         // with no human-readable line, a box and a horizontal line.
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Text 1");
         job.AddBarcode(SYM_CODE39, CRect(300, 1000, 3000, 1800), "ab1").m_nTextPosition = BCTEXT_NONE;
         job.AddBox(CRect(100, 100, 4900, 2900), 50);
         job.AddLine(CRect(500, 2000, 4500, 2000), LINEDIR_HORIZONTAL, 40);
     },
     2, 1, 1},
    {"code128_printer_serial",
     [](DriverDocument& job) {
         // A serial Code 128 symbol, so the golden stream pins both the printer's Code 128 syntax
         // and how the serial goes over the labels.
         job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "AB-01").m_nTextPosition = BCTEXT_NONE;
     },
     5, 1, 1},
    // The printer steps a counted field once per label: with copies, each set is a
    // format of its own that repeats its own value.
    {"counted_copies_set_by_set",
     [](DriverDocument& job) { job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "0001"); }, 2, 3, 1},
    {"graphic_two_columns_copies",
     [](DriverDocument& job) {
         // The QR symbol goes out as an SG graphic frame, so the golden stream also fixes the
         // graphic encoding with two columns and copies.
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Col");
         job.AddBarcode(SYM_QRCODE, CRect(3000, 300, 4500, 1400), "QR");
     },
     3, 2, 2},
};

TEST(TecGolden, SmallDocuments)
{
    // Each golden document is printed at 203 dpi with the 520 pitch, and ParseTec is the reader
    // handed to the shared golden check.
    test::ExpectGoldenDocuments(kGoldenDocuments, PL_TEC, kDpi, kPitch, test::kTecGolden,
                                [](const std::string& stream) { return test::ParseTec(stream); });
}

// ---- header and issue frames

CDevMode SettingsBlock(std::uint16_t spec, std::uint16_t driverVersion, std::uint16_t extra,
                       const std::function<void(CDevMode&, std::size_t)>& fill)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetDriverVersion(driverVersion);
    dm.SetPrivatePart(std::vector<std::uint8_t>(extra, 0));
    // Calls fill with the offset, within the whole device mode, where the TEC block starts: 1272
    // for spec 0x0400 with driver version 0, and 1380 for every other pair. The private part
    // starts as zeros, so any byte that fill leaves alone reads as 0.
    fill(dm, spec == 0x0400 && driverVersion == 0 ? 1272 : 1380);
    return dm;
}

TEST(TecHeader, FromTheSettingsBlockOfEachLayout)
{
    DriverDocument job(PL_TEC, kDpi, 2);
    CLabelFormat& f = job.doc.GetLabelFormat();
    // Sizes are in 0.01 mm: 10000 x 5000 is 100 x 50 mm, and each gap of 300 is 3 mm.
    f.m_sizeLabel = {10000, 5000};
    f.m_nRowGap = 300;
    f.m_nColumnGap = 300;
    const CTECPrinter& tec = Tec(job);
    // In these cases the issue frame's nine characters after the count are three digits, then the
    // sensor, method, speed and ribbon characters, then 01. chars below writes '0', '1', 'D' and 4
    // at offsets 0 to 3, and they come out as "1D40".
    struct Case {
        const char* name;
        std::uint16_t spec, driverVersion, extra;
        std::function<void(CDevMode&, std::size_t)> fill;
        const char* header;
        const char* issue; // of 12 labels
    };
    // The speed at offset 3 is a number, not a character: the 4 becomes the '4' in "1D40".
    const auto chars = [](CDevMode& dm, std::size_t at) {
        dm.Write<std::uint8_t>(at + 0, '0'); // no ribbon
        dm.Write<std::uint8_t>(at + 1, '1'); // reflective
        dm.Write<std::uint8_t>(at + 2, 'D'); // strip
        dm.Write<std::uint8_t>(at + 3, 4);   // speed 4
    };
    const Case cases[] = {
        // A 100 x 50 mm label, 3 mm gap, two columns 3 mm apart: pitch 530, width 2030, length 500.
        {"layout 0, nothing to adjust", 0x0400, 0, 1300,
         [&](CDevMode& dm, std::size_t at) {
             chars(dm, at);
             dm.Write<std::uint8_t>(at + 44, 0x01);
         },
         "{D0530,2030,0500|}\r\n{C|}\r\n", "{XS;I,0012,0001D4001|}\r\n{C|}\r\n"},
        {"layout 0: AX limited, AY from the no-ribbon value, feed 10 as 30, cut -1", 0x0401, 0, 1300,
         [&](CDevMode& dm, std::size_t at) {
             chars(dm, at);
             dm.Write<std::int32_t>(at + 4, -70000); // limited to 500
             dm.Write<std::int32_t>(at + 8, 1234);
             dm.Write<std::int32_t>(at + 20, 20000); // limited to 99
             dm.Write<std::int32_t>(at + 28, -12);   // limited to 10
             dm.Write<std::int32_t>(at + 32, 5);
             dm.Write<std::uint8_t>(at + 44, 0x04);
             dm.Write<std::uint8_t>(at + 46, 1);
             dm.Write<std::int32_t>(at + 52, 10);
             dm.Write<std::int32_t>(at + 12, 6000);
             dm.Write<std::int32_t>(at + 16, -1);
         },
         "{D0530,2030,0500|}\r\n{AX;-500,+012,+99|}\r\n{AY;-10,1|}\r\n{U2;0030|}\r\n{C|}\r\n",
         "{XS;I,0012,0121D4001|}\r\n{U1;0030|}\r\n{C|}\r\n"},
        {"layout 1: feed -5000 as 2000, cut interval 150 gives 0", 0x0401, 0x0701, 1476,
         [&](CDevMode& dm, std::size_t at) {
             chars(dm, at);
             // The ribbon character comes last of the four, so this case's issue frame carries
             // "1D42".
             dm.Write<std::uint8_t>(at + 0, '2'); // a ribbon: AY from the other value
             dm.Write<std::int32_t>(at + 32, 3);
             dm.Write<std::uint8_t>(at + 46, 1);
             dm.Write<std::int32_t>(at + 52, -5000);
             dm.Write<std::int32_t>(at + 76, 1);
             dm.Write<std::int32_t>(at + 84, 150);
         },
         "{D0530,2030,0500|}\r\n{AY;+03,0|}\r\n{U1;2000|}\r\n{C|}\r\n", "{XS;I,0012,0001D4201|}\r\n{U2;2000|}\r\n{C|}\r\n"},
        {"layout 2: the feed flag is an int, cut interval 0 cuts every label", 0x0401, 0x0702, 1332,
         [&](CDevMode& dm, std::size_t at) {
             chars(dm, at);
             dm.Write<std::uint8_t>(at + 44, 0x01);
             dm.Write<std::int32_t>(at + 48, 1);
             dm.Write<std::int32_t>(at + 56, 100);
             dm.Write<std::int32_t>(at + 80, 1);
             dm.Write<std::int32_t>(at + 88, 0);
         },
         "{D0530,2030,0500|}\r\n{U2;0100|}\r\n{C|}\r\n", "{XS;I,0012,0011D4001|}\r\n{U1;0100|}\r\n{C|}\r\n"},
        {"characters a frame cannot take become the fixed ones", 0x0401, 0, 1300,
         [&](CDevMode& dm, std::size_t at) {
             // Only '|' is written, and the other three bytes stay 0. The issue then carries
             // "2C11", the same four characters the label format gives in its nothing-set case.
             dm.Write<std::uint8_t>(at + 1, '|');
             dm.Write<std::uint8_t>(at + 44, 0x01);
         },
         "{D0530,2030,0500|}\r\n{C|}\r\n", "{XS;I,0012,0002C1101|}\r\n{C|}\r\n"},
    };
    // Each case reads into fresh settings. Header and IssueFrame take only those settings, and the
    // 12 labels show as 0012 in every issue.
    for (const Case& c : cases) {
        const CDevMode dm = SettingsBlock(c.spec, c.driverVersion, c.extra, c.fill);
        DRIVERSETTINGS s;
        ASSERT_TRUE(CTECPrinter::ReadSettingsBlock(s, &dm)) << c.name;
        // Every case reads back graphic setting 48, the value EncodeGraphic turns into mode 3 in
        // the graphics tests.
        EXPECT_EQ(s[TECS_GRAPHIC_MODE], 48) << c.name;
        EXPECT_EQ(tec.Header(s), c.header) << c.name;
        EXPECT_EQ(tec.IssueFrame(s, 12), c.issue) << c.name;
    }
}

TEST(TecHeader, SettingsBlocksAreReadOnlyWhenWhole)
{
    // Layout 0 cut at every length.
    for (const auto& [spec, blockEnd] : {std::pair<std::uint16_t, std::size_t>{0x0400, 1272 + 56}, {0x0401, 1380 + 56}}) {
        // A block needs 56 bytes from its start. For spec 0x0400 it starts at 1272, so a device
        // mode of 1327 bytes is refused and one of 1328 is read. The loop tries every total from
        // the public part alone to two bytes past the end.
        for (std::size_t total = CDevMode::kPublicSize; total <= blockEnd + 2; ++total) {
            CDevMode dm;
            dm.SetSpecVersion(spec);
            dm.SetPrivatePart(std::vector<std::uint8_t>(total - CDevMode::kPublicSize, 0x31));
            DRIVERSETTINGS s;
            EXPECT_EQ(CTECPrinter::ReadSettingsBlock(s, &dm), total >= blockEnd) << spec << " cut at " << total;
        }
    }
    // Layouts 1 and 2 are known by their private size, so only a short public part
    // can cut them: layout 2 reaches 92 bytes into its block at 1380.
    for (const auto& [publicSize, read] : {std::pair<std::uint16_t, bool>{139, false}, {140, true}}) {
        // The bytes are built by hand so that the public size in the header can be set freely. 140
        // + 1332 is 1472, which is 1380 + 92, so a 139-byte public part leaves layout 2 one byte
        // short.
        std::vector<std::uint8_t> bytes(publicSize + 1332u, 0);
        // The header fields are little-endian: the low byte goes first.
        const auto put16 = [&](std::size_t at, std::uint16_t v) {
            bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
            bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
        };
        put16(CDevMode::offSpecVersion, 0x0401);
        put16(CDevMode::offDriverVersion, 0x0702);
        put16(CDevMode::offSize, publicSize);
        put16(CDevMode::offDriverExtra, 1332);
        const std::optional<CDevMode> dm = CDevMode::FromBytes(bytes);
        ASSERT_TRUE(dm.has_value());
        DRIVERSETTINGS s;
        EXPECT_EQ(CTECPrinter::ReadSettingsBlock(s, &*dm), read) << "public part of " << publicSize;
    }
    // This device mode has more private bytes than any layout needs, so only its spec version
    // keeps the block from being read.
    CDevMode other;
    other.SetSpecVersion(0x0300);
    other.SetPrivatePart(std::vector<std::uint8_t>(1600, 0));
    DRIVERSETTINGS s;
    EXPECT_FALSE(CTECPrinter::ReadSettingsBlock(s, &other)) << "another spec version holds no block";
    // A null device mode is refused rather than read.
    EXPECT_FALSE(CTECPrinter::ReadSettingsBlock(s, nullptr));
}

TEST(TecHeader, WithoutABlockTheLabelFormatGivesTheIssueCharacters)
{
    // One column and the default label sizes, so the header is the same in every case.
    DriverDocument job(PL_TEC, kDpi);
    CLabelFormat& f = job.doc.GetLabelFormat();
    const CTECPrinter& tec = Tec(job);
    struct Case {
        int sensor;
        int speed;  // 0.1 inch per second
        int method; // print flags bits 2-3
        const char* characters;
    };
    const Case cases[] = {
        {0, 0, 0, "2C11"},   // nothing set: transmissive, batch, the lowest speed, a ribbon
        {1, 20, 1, "0C20"},  // continuous media: no sensor; direct thermal: no ribbon
        {2, 45, 2, "2C41"},  // gap: transmissive; 4.5 ips
        {3, 100, 0, "1CA1"}, // black mark: reflective; 10 ips
        {7, 250, 3, "2CA1"}, // values no list offers
    };
    for (const Case& c : cases) {
        f.m_nDplSensor = c.sensor;
        f.m_nDplSpeed = c.speed;
        // The print method sits in bits 2 and 3 of the print flags, so method 3 becomes 12 (binary
        // 1100).
        f.m_dwPrintFlags = c.method << 2;
        const DRIVERSETTINGS s = CTECPrinter::LabelFormatSettings(f);
        EXPECT_EQ(tec.Header(s), "{D0330,0500,0300|}\r\n{C|}\r\n") << "nothing reprograms the printer";
        // One label gives the count 0001. The nine characters are "000", the four from the table,
        // then "01".
        EXPECT_EQ(tec.IssueFrame(s, 1), std::string("{XS;I,0001,000") + c.characters + "01|}\r\n{C|}\r\n")
            << c.sensor << " " << c.speed << " " << c.method;
    }
}

// ---- lines and boxes

std::string Emitted(const std::function<void(CTECPrinter&, CPrinter&)>& emit)
{
    // Writes into a memory sink rather than printing a job, so only the frames of the one call
    // come out, with no header, clear or issue frame around them.
    DriverDocument job(PL_TEC, kDpi);
    std::vector<std::uint8_t> bytes;
    CMemoryPrinter sink(bytes);
    emit(Tec(job), sink);
    return {bytes.begin(), bytes.end()};
}

TEST(TecFields, ThickLinesAndBordersAreSplitIntoFrames)
{
    struct Case {
        const char* name;
        std::function<void(CTECPrinter&, CPrinter&)> emit;
        const char* frames;
    };
    // After the position come width and height in 0.01 mm, so the thickness is the height of a
    // horizontal line and the width of a vertical one. Each frame is at most 9 (0.9 mm) thick and
    // sits 9 past the last: a height of 250 becomes 9 + 9 + 7 at y 0200, 0209 and 0218.
    const Case cases[] = {
        {"a horizontal line 2.5 mm thick: 9, 9 and 7",
         [](CTECPrinter& t, CPrinter& p) { t.EmitLine(p, 1000, 2000, 3000, 250, LINEDIR_HORIZONTAL); },
         "{LC;0100,0200,0400,0200,0,9|}\r\n{LC;0100,0209,0400,0209,0,9|}\r\n{LC;0100,0218,0400,0218,0,7|}\r\n"},
        {"a vertical line 1.8 mm thick: two of 9",
         [](CTECPrinter& t, CPrinter& p) { t.EmitLine(p, 1000, 2000, 180, 1500, LINEDIR_VERTICAL); },
         "{LC;0100,0200,0100,0350,0,9|}\r\n{LC;0109,0200,0109,0350,0,9|}\r\n"},
        {"a hairline is 0.1 mm",
         [](CTECPrinter& t, CPrinter& p) { t.EmitLine(p, 0, 0, 500, 4, LINEDIR_HORIZONTAL); },
         "{LC;0000,0000,0050,0000,0,1|}\r\n"},
        // The border comes in dots: 2 mm is 16 dots at 203 dpi, read back as 200 hundredths.
        {"a box with a 2 mm border: 9 inset 8 and 16, then 4 inset 18",
         [](CTECPrinter& t, CPrinter& p) { t.EmitBox(p, 1000, 1000, 4000, 3000, 16); },
         "{LC;0108,0108,0492,0392,1,9|}\r\n{LC;0116,0116,0484,0384,1,9|}\r\n{LC;0118,0118,0482,0382,1,4|}\r\n"},
        {"a border of 0.8 mm is one frame of its width, inset by half of it",
         [](CTECPrinter& t, CPrinter& p) { t.EmitBox(p, 1000, 1000, 4000, 3000, 7); },
         "{LC;0104,0104,0496,0396,1,8|}\r\n"},
        {"a line that begins left of the label begins at its edge",
         [](CTECPrinter& t, CPrinter& p) { t.EmitLine(p, -200, 2000, 3000, 50, LINEDIR_HORIZONTAL); },
         "{LC;0000,0200,0280,0200,0,5|}\r\n"},
    };
    // Boxes also take width and height: 1000, 1000, 4000, 3000 spans x 0100 to 0500 and y 0100 to
    // 0400, and each border frame is inset from those edges. The line starting at x -200 is
    // clipped to 0000 but still ends at 0280, which is (-200 + 3000) / 10.
    for (const Case& c : cases)
        EXPECT_EQ(Emitted(c.emit), c.frames) << c.name;
}

// ---- field data

// The printer reads "{", "|" and "}" inside a frame as control codes and drops the
// bytes 00H-1FH: a field holding one is left off and the job fails. A line end in a
// text shows as a space.
TEST(TecFields, DataWithControlCodesStaysOutOfTheFrames)
{
    // Each case puts the same data in a text and a Code 93 symbol. It checks which of the two
    // reach the stream, and whether the driver reports a left-out field.
    struct Case {
        const char* data;
        const char* textReadsBack; // nullptr: the text is left off
        bool barcodePrinted;
    };
    // Quote, comma, equals and tilde pass in both fields. Data with "{", "}", "|" or a byte below
    // 20H loses both fields, except that CR and LF turn into spaces in the text while the symbol
    // is still left off.
    const Case cases[] = {
        {"12\"3,4=5~", "12\"3,4=5~", true},
        {"A{B", nullptr, false},
        {"}{PC0=", nullptr, false},
        {"A|B}C{", nullptr, false},
        {"ends|", nullptr, false},
        {"a|}{C|}", nullptr, false},
        {"esc\x1b[2J", nullptr, false},
        {"tab\tX", nullptr, false},
        {"x\rE\r", "x E ", false},
        {"L1\nL2", "L1 L2", false},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_TEC, kDpi);
        job.AddText(CRect(200, 200, 4000, 800), kFont, 900, c.data);
        job.AddBarcode(SYM_CODE93, CRect(300, 1200, 4500, 2500), c.data).m_nTextPosition = BCTEXT_NONE;
        const std::string stream = job.Print(2);
        const test::TecStream parsed = test::ParseTec(stream);
        const std::string where = std::string("data \"") + c.data + "\"";
        ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
        // Leaving a field off does not drop labels here: the issued labels still add up to the
        // job's.
        EXPECT_EQ(parsed.Labels(0), job.totalLabels) << where;
        // In these cases the symbol is left off whenever the text is, so the flag is expected
        // exactly when the symbol is missing.
        EXPECT_EQ(job.Driver().HasLeftOutFields(), c.textReadsBack == nullptr || !c.barcodePrinted) << where;
        std::vector<std::string> expected;
        // The expected data lists the text before the symbol, the order in which the two objects
        // were added.
        if (c.textReadsBack != nullptr)
            expected.emplace_back(c.textReadsBack);
        if (c.barcodePrinted)
            expected.emplace_back(c.data);
        EXPECT_EQ(parsed.Data(), expected) << where;
    }
}

// A negative fine offset moves fields near the top left corner past the label's
// edge; positions have no sign in the frames, so those fields start at the edge with
// their data whole.
TEST(TecFields, ANegativeFineOffsetKeepsPositionsOnTheLabel)
{
    DriverDocument job(PL_TEC, kDpi);
    // The offset is in 0.01 mm: -5 mm moves the text at 2 mm, the symbol at 3 mm and the box at 1
    // mm past the left edge.
    job.doc.GetLabelFormat().m_ptOffset = CPoint{-500, -500};
    job.AddText(CRect(200, 200, 4000, 800), kFont, 900, "AB");
    job.AddBarcode(SYM_CODE93, CRect(300, 1200, 4500, 2500), "CD12").m_nTextPosition = BCTEXT_NONE;
    job.AddBox(CRect(100, 100, 4900, 2900), 30);
    const test::TecStream parsed = test::ParseTec(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // The LC frame has no "=", so ParseTec gives it empty data.
    EXPECT_EQ(parsed.Data(), (std::vector<std::string>{"AB", "CD12", ""})) << "the box frame carries no data";
    ASSERT_EQ(parsed.formats.size(), 1u);
    int atEdge = 0;
    // Counts the fields at x 0000; all three must be clipped there.
    for (const test::ParsedField& f : parsed.formats[0].fields)
        atEdge += f.x == 0 ? 1 : 0;
    EXPECT_EQ(atEdge, 3) << "text, symbol and box begin at the left edge";
}

TEST(TecFields, Code128DataInThePrintersSyntax)
{
    DriverDocument job(PL_TEC, kDpi);
    const CTECPrinter& tec = Tec(job);
    // The annotated "^" codes come out as the printer's ">" escapes. The second call shows that
    // data with no start code gives nothing.
    EXPECT_EQ(tec.ConvertCode128Data("^BAb^1^C12^A^S^^x^Z", C128_ANNOTATED), ">6Ab>8>512>7>4^x");
    EXPECT_EQ(tec.ConvertCode128Data("^", C128_ANNOTATED), "") << "no start: empty data";

    // A data ">" would read as an escape: the symbol is left off that label.
    job.AddBarcode(SYM_CODE128, CRect(300, 300, 4000, 1500), "A>7B").m_nTextPosition = BCTEXT_NONE;
    // The same data in a text field keeps its ">", so only the symbol is left off.
    job.AddText(CRect(200, 2000, 4000, 2600), kFont, 900, "A>7B");
    const test::TecStream parsed = test::ParseTec(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(job.Driver().HasLeftOutFields());
    EXPECT_EQ(parsed.Data(), std::vector<std::string>{"A>7B"}) << "the text keeps it";
}

// ---- labels and issue counts

// The data of a label's text and barcode fields as the program makes it.
std::vector<std::string> LabelData(DriverDocument& job, int index)
{
    // Asks the driver for the label at index, then reads each text and each Code 128 symbol as the
    // driver would print them. Other symbologies are skipped. The jobs checked here add only Code
    // 128 and QR symbols, and a QR symbol goes out as a graphic with no data, just as ParseTec's
    // rows hold only PC and XB fields.
    CLabelNo label;
    label.m_nIndex = index;
    job.Driver().GetLabelNo(&label);
    std::vector<std::string> data;
    for (CDrawObj* object : job.doc.GetObjectList()) {
        if (auto* text = dynamic_cast<CDrawText*>(object))
            data.push_back(text->GetPrintText(&label));
        else if (auto* barcode = dynamic_cast<CDrawBarcode*>(object); barcode && barcode->m_nSymbology == SYM_CODE128)
            data.push_back(Tec(job).ConvertCode128Data(barcode->GetPrintText(&label), barcode->GetCode128Mode()));
    }
    return data;
}

// Every issued row, with the printer's counting, shows the labels the program makes,
// in order; the labels add up to the job's.
void ExpectLabelsOfTheJob(DriverDocument& job, const test::TecStream& parsed, const std::string& where)
{
    // index counts the program's labels, and row counts the parsed rows across all formats.
    int index = 0;
    std::size_t row = 0;
    for (const test::ParsedFormat& format : parsed.formats) {
        std::set<int> columns;
        for (const test::ParsedField& f : format.fields)
            columns.insert(f.x / kPitch);
        const int across = std::max<int>(1, static_cast<int>(columns.size()));
        for (int k = 0; k < format.labels; ++k, ++row) {
            // With two columns, row 0 expects the data of labels 0 and 1 in turn, row 1 that of
            // labels 2 and 3, and so on.
            std::vector<std::string> expected;
            for (int c = 0; c < across; ++c)
                for (std::string& d : LabelData(job, index + c))
                    expected.push_back(std::move(d));
            ASSERT_LT(row, parsed.rows.size()) << where;
            ASSERT_EQ(parsed.rows[row], expected) << where << ", label row " << row;
            index += across;
        }
    }
    // The rows must cover every label of the job, no more and no fewer.
    EXPECT_EQ(index, job.totalLabels) << where;
}

TEST(TecPrinter, EveryStreamOrdersTheJobsLabelsWithTheirData)
{
    for (const int content : {0, 1, 2}) { // fixed, printer-counted serial, labels one by one
        // Repeat only matters for the counted serial, so the other contents run once.
        for (const int repeat : content == 1 ? std::vector<int>{1, 2, 3} : std::vector<int>{1}) {
            for (const int columns : {1, 2}) {
                for (const auto& [quantity, copies] : {std::pair{1, 1}, {7, 1}, {3, 3}, {5, 2}}) {
                    DriverDocument job(PL_TEC, kDpi, columns);
                    job.AddBox(CRect(100, 100, 4900, 2900), 30);
                    if (content == 0)
                        job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Fixed");
                    if (content == 1) {
                        CDrawText& text = job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "N-0007", 3);
                        text.GetVariables().front()->m_nRepeat = repeat;
                        // The symbol's own variable is swapped for the text's, so both fields show
                        // one serial and must step together in each row.
                        CDrawBarcode& b = job.AddBarcode(SYM_CODE128, CRect(300, 1000, 4000, 2000), "");
                        b.RemoveVariable(b.GetVariables().front());
                        b.AddVariable(text.GetVariables().front()); // the same serial
                        b.m_nTextPosition = BCTEXT_NONE;
                    }
                    if (content == 2)
                        job.AddSerialBarcode(SYM_QRCODE, CRect(300, 300, 2000, 2000), "0001").m_nTextPosition = BCTEXT_NONE;
                    const test::TecStream parsed = test::ParseTec(job.Print(quantity, copies));
                    // Quantity and copies are packed as quantity * 100 + copies, so 5 x 2 shows as
                    // 502.
                    const std::string where = Where("content/repeat/columns/quantity x copies", content, repeat,
                                                    columns, quantity * 100 + copies);
                    ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
                    EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels) << where;
                    ExpectLabelsOfTheJob(job, parsed, where);
                }
            }
        }
    }
}

TEST(TecPrinter, IssuesAboveTheCountOfOneFrameAreSplit)
{
    struct Case {
        const char* name;
        bool serial;
        int quantity;
        int copies;
        std::vector<int> issues;
    };
    // 10001 labels split into 9999 and 2, because an issue frame's count has four digits. With
    // 10000 copies of each of two serial labels, each label's copies split into 9999 and 1.
    const Case cases[] = {
        {"fixed", false, 10001, 1, {9999, 2}},
        {"a counted serial goes on from the first label of each format", true, 10001, 1, {9999, 2}},
        {"copies of a counted serial", true, 2, 10000, {9999, 1, 9999, 1}},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_TEC, kDpi);
        if (c.serial)
            job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "0001");
        else
            job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Fixed");
        const test::TecStream parsed = test::ParseTec(job.Print(c.quantity, c.copies));
        ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error;
        std::vector<int> issues;
        for (const test::ParsedFormat& f : parsed.formats)
            issues.push_back(f.labels);
        EXPECT_EQ(issues, c.issues) << c.name;
        ExpectLabelsOfTheJob(job, parsed, c.name);
    }
    // With 0 as its first argument, SplitIssue returns no issues.
    EXPECT_TRUE(CTECPrinter::SplitIssue(0, 5, false).empty());
}

// ---- graphics

// A one-graphic stream around an encoding, read by the stream parser.
CMonoBitmap ReadBack(const CTECPrinter::Graphic& g)
{
    std::string stream = "{C|}\r\n{SG;0000,0000,";
    // In mode 3 the header field carries a resolution rather than a height. ParseTec takes mode 3
    // rows from the data's own count and never reads this field.
    const int heightOrResolution = g.mode == 3 ? 300 : g.height;
    AppendCommand(stream, "%04d,%04d,%d,", g.width, heightOrResolution, g.mode);
    stream.append(g.data.begin(), g.data.end());
    // The issue and clear frames close the format; ParseTec rejects a stream that ends with fields
    // never issued.
    stream += "|}\r\n{XS;I,0001,0002C2101|}\r\n{C|}\r\n";
    const test::TecStream parsed = test::ParseTec(stream);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    // An empty bitmap comes back when the stream did not parse, after the failed expectation
    // above.
    return parsed.graphics.empty() ? CMonoBitmap() : parsed.graphics[0].Clone();
}

// The bitmap at its own width; the padding to whole bytes must be white.
CMonoBitmap Cropped(const CMonoBitmap& read, int width)
{
    // The parser decodes whole bytes, so a 13-dot shape reads back 16 wide. The result is empty as
    // soon as a black dot lies in those extra columns.
    CMonoBitmap out(width, read.Height());
    for (int y = 0; y < read.Height(); ++y) {
        for (int x = 0; x < read.Width(); ++x) {
            if (!read.IsBlack(x, y))
                continue;
            if (x >= width)
                return {};
            out.SetBlack(x, y);
        }
    }
    return out;
}

CMonoBitmap Pattern(int width, int height, const std::function<bool(int, int)>& black)
{
    CMonoBitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetBlack(x, y, black(x, y));
    return b;
}

TEST(TecGraphics, EveryEncodingDecodesToTheBitmap)
{
    // The 4800-dot shape has 600 bytes a row, so each compressed row needs two level-1 sections.
    // The third shape has 10 white rows, 20 equal rows and 10 white rows, so most of its
    // compressed rows need only one level-1 byte.
    const CMonoBitmap shapes[] = {
        Pattern(13, 9, [](int x, int y) { return (x * 7 + y * 3) % 5 == 0; }),
        Pattern(4800, 6, [](int x, int y) { return y % 3 != 0 && (x / 9 + y) % 4 == 0; }), // rows beyond 512 bytes
        Pattern(200, 40, [](int x, int y) { return y >= 10 && y < 30 && x > 50 && x < 150; }), // repeated rows
    };
    // Each pair maps a graphic setting to the mode EncodeGraphic must pick; 0x120 picks mode 3, as
    // 48 does.
    for (const auto& [setting, mode] : {std::pair{0, 0}, {16, 1}, {48, 3}, {64, 4}, {80, 5}, {0x120, 3}}) {
        for (const CMonoBitmap& shape : shapes) {
            const CTECPrinter::Graphic g = CTECPrinter::EncodeGraphic(shape, setting);
            EXPECT_EQ(g.mode, mode) << setting;
            // The width is rounded up to whole bytes: 13 becomes 16.
            EXPECT_EQ(g.width, (shape.Width() + 7) / 8 * 8);
            EXPECT_TRUE(Cropped(ReadBack(g), shape.Width()) == shape) << "setting " << setting << ", " << shape.Width();
        }
    }
}

TEST(TecGraphics, CompressedEdges)
{
    // All-white rows: the count, then one 0 byte per row.
    const CTECPrinter::Graphic white = CTECPrinter::EncodeGraphic(CMonoBitmap(30, 5), 48);
    // The count 5 is big-endian, high byte first. Each row fits one 512-byte section, so its
    // single level-1 byte of 0 means no change from the all-white row before it.
    EXPECT_EQ(white.data, (std::vector<std::uint8_t>{0, 5, 0, 0, 0, 0, 0}));
    // A row the record area cannot hold, and data the 16-bit count cannot count, go
    // as nibbles.
    const CMonoBitmap wide = Pattern(3585 * 8, 2, [](int x, int) { return x % 3 == 0; });
    EXPECT_EQ(CTECPrinter::EncodeGraphic(wide, 48).mode, 0);
    EXPECT_EQ(CTECPrinter::EncodeGraphic(Pattern(3584 * 8, 2, [](int x, int) { return x % 3 == 0; }), 48).mode, 3);
    // A checkerboard changes every byte of every row. 100 bytes a row need 1 level-1, 2 level-2
    // and 13 level-3 bytes plus 100 changes, 116 in all, and 700 rows make 81200, past the 65535 a
    // 16-bit count holds.
    const CMonoBitmap busy = Pattern(800, 700, [](int x, int y) { return (x + y) % 2 == 0; });
    const CTECPrinter::Graphic fallback = CTECPrinter::EncodeGraphic(busy, 48);
    EXPECT_EQ(fallback.mode, 0);
    EXPECT_TRUE(Cropped(ReadBack(fallback), busy.Width()) == busy);
}

TEST(TecGraphics, BarcodeGraphicsInAJobReadBackAndDecode)
{
    // Two columns and two labels place each symbol twice, so four graphics are expected.
    DriverDocument job(PL_TEC, kDpi, 2);
    CDrawBarcode& qr = job.AddBarcode(SYM_QRCODE, CRect(300, 300, 2300, 2300), "GRAPHIC DATA");
    CDrawBarcode& matrix = job.AddBarcode(SYM_DATAMATRIX, CRect(2400, 300, 4900, 2800), "Ab1");
    const test::TecStream parsed = test::ParseTec(job.Print(2));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.graphics.size(), 4u) << "each placement carries its graphic";
    std::vector<std::string> decoded;
    for (const CMonoBitmap& read : parsed.graphics) {
        bool matches = false;
        for (CDrawBarcode* object : {&qr, &matrix}) {
            // Each parsed graphic is cropped to the object's own bitmap and must equal one of
            // them. A graphic that matches is also decoded with ZXing.
            const CMonoBitmap bitmap = object->CreateMonoBitmap(nullptr);
            const CMonoBitmap cropped = Cropped(read, bitmap.Width());
            matches = matches || cropped == bitmap;
            if (cropped == bitmap)
                decoded.push_back(test::DecodeWithZXing(cropped).text);
        }
        EXPECT_TRUE(matches) << "the stream's graphic is the object's bitmap";
    }
    // Sorting makes the check hold whatever order the graphics come in.
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, (std::vector<std::string>{"Ab1", "Ab1", "GRAPHIC DATA", "GRAPHIC DATA"}));
}

// ---- a job through a real spooler

TEST(TecPrinter, AJobThroughCupsArrivesByteForByte)
{
    DriverDocument job(PL_TEC, kDpi);
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001");
    // The text holds a quote, a backslash, a "|" and a two-byte UTF-8 character. The check is that
    // the spooler passes the driver's bytes unchanged, not which fields print.
    job.AddText(CRect(200, 2000, 3000, 2600), kFont, 900, "q\"\\|\xc3\xa9");
    job.AddBarcode(SYM_QRCODE, CRect(3000, 200, 4800, 2000), "QR");
    const std::string expected = job.Print(4);
    // An empty optional fails the test before any comparison.
    const std::optional<std::string> received = job.PrintThroughCups("tec", 4);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, expected);
    const test::TecStream parsed = test::ParseTec(*received);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(0), job.totalLabels);
}

} // namespace
} // namespace glyph
