// The EZPL driver: golden streams, the header from the system driver's settings or
// from the label format alone, printer counters, scalable-font sizes, field data that
// must stay in its field, label counts, graphics read back, and a job through a real
// spooler.
#include "EzplTestSupport.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/EZPLPrinter.h"
#include "services/DevMode.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace glyph {
namespace {

using test::DriverDocument;

// Dots per inch for every job in this file; kPitch and the expected header and field values are
// worked out for this resolution.
constexpr int kDpi = 203;
constexpr const char* kFont = "EZ Font I";
constexpr const char* kScalable = "EZ CG Triumvirate";
// Pitch in dots, rounded to the nearest whole by adding half the divisor before dividing: 5200 *
// 203 * 10 = 10,556,000, plus 12,701, divided by 25,402 gives 416. Labels(kPitch) counts the
// stream's labels with this pitch.
constexpr int kPitch = (5200 * kDpi * 10 + 12701) / 25402;

// A reference dynamic_cast throws std::bad_cast when the job's driver is not the EZPL one, so a
// job with another driver stops the test here.
CEZPLPrinter& Ezpl(DriverDocument& job) { return dynamic_cast<CEZPLPrinter&>(job.Driver()); }

// Each element is one whole command with its CR LF, and a graphic download keeps its raw bytes
// with its header, so searches compare against strings that end in \r\n.
std::vector<std::string> Lines(const std::string& stream) { return test::EzplCommands(stream); }

// ---- golden streams

const test::GoldenDocument kGoldenDocuments[] = {
    {"fields",
     [](DriverDocument& job) {
         // One label holding a text, a scalable text, a Code 39 barcode, a box and a horizontal
         // line, so one golden stream covers each kind of field.
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Text 1");
         job.AddText(CRect(3600, 200, 4700, 2800), kScalable, 2400, "S24", 1);
         job.AddBarcode(SYM_CODE39, CRect(300, 1000, 3000, 1800), "ab1");
         job.AddBox(CRect(100, 100, 4900, 2900), 50);
         job.AddLine(CRect(500, 2000, 4500, 2000), LINEDIR_HORIZONTAL, 40);
     },
     2, 1, 1},
    {"code128_printer_serial",
     [](DriverDocument& job) { job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "AB-0001"); }, 5, 1, 1},
    {"graphic_two_columns_copies",
     [](DriverDocument& job) {
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Col");
         job.AddBarcode(SYM_QRCODE, CRect(3000, 300, 4500, 1400), "QR");
     },
     3, 2, 2},
};

TEST(EzplGolden, SmallDocuments)
{
    // Each golden document is built, printed and compared with the stored EZPL golden stream, and
    // ParseEzpl is passed in as the parser for those streams.
    test::ExpectGoldenDocuments(kGoldenDocuments, PL_EZPL, kDpi, kPitch, test::kEzplGolden,
                                [](const std::string& stream) { return test::ParseEzpl(stream); });
}

// ---- header

CDevMode SettingsBlock(std::uint16_t spec, std::function<void(CDevMode&)> fill)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    // The private part is sized so the whole block is 1508 bytes for spec 0x0400 and 1464 for any
    // other version, all zero, so every setting that fill does not write reads as 0.
    dm.SetPrivatePart(std::vector<std::uint8_t>((spec == 0x0400 ? 1508 : 1464) - CDevMode::kPublicSize, 0));
    // fill runs after the block is sized, so its Write calls land inside the private part.
    fill(dm);
    return dm;
}

TEST(EzplHeader, FromTheSystemDriversSettings)
{
    DriverDocument job(PL_EZPL, kDpi);
    CLabelFormat& f = job.doc.GetLabelFormat();
    // All expected headers below share ^W60 and the first ^Q value, which come from these label
    // dimensions rather than from the settings block.
    f.m_sizeLabel = {6000, 4000};
    f.m_nRowGap = 300;
    const CEZPLPrinter& ezpl = Ezpl(job);
    struct Case {
        const char* name;
        std::uint16_t spec;
        std::function<void(CDevMode&)> fill;
        const char* header;
    };
    const Case cases[] = {
        {"gap media, darkness 10", 0x0401,
         [](CDevMode& dm) {
             // Offsets are raw positions in the block; each case writes only what it needs, and
             // everything else stays zero.
             dm.Write<std::int16_t>(458, 10);
             dm.Write<std::int16_t>(460, 3);
         },
         "^Q40,3\r\n^W60\r\n^H09\r\n^S3\r\n^O0\r\n^D0\r\n~AI\r\n"},
        {"black mark, stop position on, cutter, ^M and ^B", 0x0401,
         [](CDevMode& dm) {
             dm.Write<std::int16_t>(516, 1);
             dm.Write<std::int16_t>(458, 1);
             dm.Write<std::uint8_t>(442, 0x05);
             dm.Write<std::int16_t>(626, 12);
             dm.Write<std::int16_t>(1460, 4);
             dm.Write<std::int16_t>(1462, 7);
             dm.Write<std::int16_t>(464, 5);
         },
         "^Q40,3,2-\r\n^W60\r\n^H00\r\n^S2\r\n^O1\r\n^E12\r\n^M4\r\n^B7\r\n^D5\r\n~AI\r\n"}, // speed 0: the slowest
        {"continuous, a stop position without the flag", 0x0400,
         [](CDevMode& dm) {
             dm.Write<std::int16_t>(636, 1);
             dm.Write<std::int16_t>(652, 3);
         },
         "^Q40,0,43\r\n^W60\r\n^H00\r\n^S2\r\n^O0\r\n^E3\r\n^D0\r\n~AI\r\n"}, // darkness 0 is ^H00
    };
    for (const Case& c : cases) {
        const CDevMode dm = SettingsBlock(c.spec, c.fill);
        // ReadHeaderSettings turns the block into the optional that Header takes, and the case
        // name is printed on a mismatch.
        EXPECT_EQ(ezpl.Header(CEZPLPrinter::ReadHeaderSettings(&dm)), c.header) << c.name;
    }
    // A block too short for the last setting, or of another version, reads nothing.
    CDevMode cut;
    cut.SetSpecVersion(0x0401);
    // 1463 bytes in all: the second case writes two bytes at 1462, which need 1464, so this block
    // is one byte short of the last setting.
    cut.SetPrivatePart(std::vector<std::uint8_t>(1463 - CDevMode::kPublicSize, 0));
    EXPECT_FALSE(CEZPLPrinter::ReadHeaderSettings(&cut));
    CDevMode other = SettingsBlock(0x0401, [](CDevMode&) {});
    // The block has a valid size and only the version differs, so the version alone must cause the
    // rejection.
    other.SetSpecVersion(0x0300);
    EXPECT_FALSE(CEZPLPrinter::ReadHeaderSettings(&other));

    // Without settings only the media and width lines; the media from the sensor.
    for (const auto& [sensor, media] : {std::pair{0, "^Q40,3\r\n"}, {1, "^Q40,0,43\r\n"}, {2, "^Q40,3\r\n"},
                                        {3, "^Q40,3,2-\r\n"}}) {
        // With std::nullopt the header depends on the label format alone: sensors 0 and 2 give the
        // same media line, 1 the continuous one and 3 the black-mark one.
        f.m_nDplSensor = sensor;
        EXPECT_EQ(ezpl.Header(std::nullopt), std::string(media) + "^W60\r\n") << sensor;
    }
}

// ---- counters

TEST(EzplCounters, StartValuesPrefixesAndNumbering)
{
    // Two columns, so the expected counter steps are each text's increment doubled: +2 for the
    // default increment and -2 for -1.
    DriverDocument job(PL_EZPL, kDpi, 2);
    job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "AB-123");
    job.AddSerialText(CRect(200, 1200, 3000, 1800), kFont, "123456789012345", -1);
    const std::string stream = job.Print(5); // a format of two rows, then one of the last label
    // The counter lines checked below are only expected in the counted layout.
    ASSERT_EQ(job.Driver().GetLayoutMode(), LAYOUT_COUNTED);
    const test::ParsedStream parsed = test::ParseEzpl(stream);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(kPitch), 5);
    const std::vector<std::string> lines = Lines(stream);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C0,123,+2,AA\r\n"), lines.end()) << stream;
    // Of the 15 digits the counter starts from the last 13, and the field keeps the first two as
    // literal text in front of its ^C1 reference.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C1,3456789012345,-2,AA\r\n"), lines.end()) << stream;
    EXPECT_NE(stream.find(",AB-^C0\r\n"), std::string::npos);
    EXPECT_NE(stream.find(",12^C1\r\n"), std::string::npos) << "the first two of 15 digits stay as the prefix";
    // rfind finds the last ^L, so the substring covers only the final batch.
    const std::size_t last = stream.rfind("^L\r\n");
    EXPECT_NE(stream.substr(last).find("C0,"), std::string::npos) << "the last format numbers from 0 again";
    EXPECT_EQ(stream.substr(last).find("C2,"), std::string::npos);
    // The parser replaces ^C0 with its start value, so the first field reads back as the text that
    // was set.
    EXPECT_EQ(parsed.Data()[0], "AB-123");
}

TEST(EzplCounters, MoreThanTenInOneFormatAreMadeLabelByLabel)
{
    struct Case {
        int texts;
        int columns;
        int mode;
    };
    // Counting stays in the printer for up to ten counters per format, a format holding texts
    // times columns: 10 x 1 and 5 x 2 stay counted, while 11 x 1 and 6 x 2 are made label by
    // label.
    for (const Case c : {Case{10, 1, LAYOUT_COUNTED}, Case{11, 1, LAYOUT_VARIABLE}, Case{6, 2, LAYOUT_VARIABLE},
                         Case{5, 2, LAYOUT_COUNTED}}) {
        DriverDocument job(PL_EZPL, kDpi, c.columns);
        for (int i = 0; i < c.texts; ++i)
            job.AddSerialText(CRect(100, 100 + i * 250, 2000, 300 + i * 250), kFont, "1");
        const std::string stream = job.Print(4);
        EXPECT_EQ(job.Driver().GetLayoutMode(), c.mode) << c.texts << " texts, " << c.columns << " columns";
        const test::ParsedStream parsed = test::ParseEzpl(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // Whichever layout is chosen, the stream must hold exactly the labels the job asked for.
        EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels);
    }
}

// ---- fields

TEST(EzplFields, ScalableSizesAndCode128)
{
    struct Case {
        int size;
        int widthScale;
        const char* start; // of the text command
    };
    // Sizes 1200 and 2400 both give an AD command and differ in the multipliers set by the width
    // scale; 3000 gives AH.
    const Case cases[] = {
        {1200, 0, "AD,16,16,1,1,0,0,"},
        {2400, 15000, "AD,16,16,3,2,0,0,"},
        {3000, 0, "AH,16,16,1,1,0,0,"},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_EZPL, kDpi);
        CDrawText& text = job.AddText(CRect(200, 200, 3000, 800), kScalable, c.size, "x");
        text.m_nWidthScale = c.widthScale;
        // Matching from the preceding CR LF through the data and its own CR LF pins the whole
        // command rather than a fragment of another line.
        EXPECT_NE(job.Print(1).find(std::string("\r\n") + c.start + "x\r\n"), std::string::npos)
            << c.size << " " << c.widthScale;
    }
    DriverDocument job(PL_EZPL, kDpi);
    // The & in the data comes out doubled, as the expected string shows.
    EXPECT_EQ(Ezpl(job).ConvertCode128Data("^BA&B^1^C12", C128_ANNOTATED), "BA&&B&G&D12");
}

TEST(EzplFields, DataWithLineEndsAndCaretsStaysInItsField)
{
    struct Case {
        const char* data;
        const char* textReadsBack;
        bool leftOff;
    };
    // Data with CR, LF or a caret reads back with spaces in the text and leaves the barcode out; a
    // quote, a comma or an & survive unchanged in both fields.
    const Case cases[] = {
        {"12\"3,4", "12\"3,4", false},
        {"x\rE\r", "x E ", true},
        {"L1\nL2", "L1 L2", true},
        {"a^C0", "a C0", true},
        {"A&B", "A&B", false},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_EZPL, kDpi);
        job.AddText(CRect(200, 200, 4000, 800), kFont, 900, c.data);
        job.AddBarcode(SYM_CODE93, CRect(300, 1200, 4500, 2500), c.data);
        const std::string stream = job.Print(2);
        const test::ParsedStream parsed = test::ParseEzpl(stream);
        const std::string where = std::string("data \"") + c.data + "\"";
        ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
        EXPECT_EQ(parsed.Labels(0), job.totalLabels) << where;
        EXPECT_EQ(job.Driver().HasLeftOutFields(), c.leftOff) << where;
        const std::vector<std::string> data = parsed.Data();
        ASSERT_FALSE(data.empty()) << where;
        EXPECT_EQ(data[0], c.textReadsBack) << where;
        // Only a barcode that was kept gives a second field, and its data must match byte for
        // byte.
        if (!c.leftOff) {
            ASSERT_EQ(data.size(), 2u) << where;
            EXPECT_EQ(data[1], c.data) << where;
        }
    }
}

TEST(EzplPrinter, EveryStreamParsesAndOrdersTheJobsLabels)
{
    // 3 kinds of content x 2 column counts x 4 quantity and copies pairs: 24 jobs, each parsed and
    // its labels counted against totalLabels.
    for (const int content : {0, 1, 2}) { // fixed, printer-counted serial, labels one by one
        for (const int columns : {1, 2}) {
            for (const auto& [quantity, copies] : {std::pair{1, 1}, {7, 1}, {3, 3}, {5, 2}}) {
                DriverDocument job(PL_EZPL, kDpi, columns);
                job.AddBox(CRect(100, 100, 4900, 2900), 30);
                if (content == 1)
                    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1500), "0001");
                if (content == 2) {
                    CDrawBarcode& b = job.AddSerialBarcode(SYM_QRCODE, CRect(300, 300, 2000, 2000), "0001");
                    b.m_nTextPosition = BCTEXT_NONE;
                }
                const test::ParsedStream parsed = test::ParseEzpl(job.Print(quantity, copies));
                const std::string where = "content " + std::to_string(content) + " columns " +
                                          std::to_string(columns) + " quantity " + std::to_string(quantity) +
                                          " copies " + std::to_string(copies);
                ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
                EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels) << where;
            }
        }
    }
}

TEST(EzplPrinter, GraphicsReadBackPixelForPixelAndDecode)
{
    DriverDocument job(PL_EZPL, kDpi);
    CDrawBarcode& qr = job.AddBarcode(SYM_QRCODE, CRect(300, 300, 2300, 2300), "GRAPHIC DATA");
    CDrawBarcode& matrix = job.AddBarcode(SYM_DATAMATRIX, CRect(2400, 300, 4900, 2800), "Ab1");
    const test::ParsedStream parsed = test::ParseEzpl(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.images.size(), 2u);
    std::vector<std::string> decoded;
    // Each downloaded image is rebuilt as a bitmap and must equal one of the two barcodes'
    // bitmaps, since the test does not assume which image is which.
    for (const auto& [name, read] : test::ReadBackImages(parsed)) {
        ASSERT_FALSE(read.IsEmpty()) << name;
        bool matches = false;
        for (CDrawBarcode* object : {&qr, &matrix})
            matches = matches || read == object->CreateMonoBitmap(nullptr);
        EXPECT_TRUE(matches) << name << ": the stream's image is the object's bitmap";
        decoded.push_back(test::DecodeWithZXing(read).text);
    }
    // Sorting makes the comparison independent of the order in which the images are read back.
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, (std::vector<std::string>{"Ab1", "GRAPHIC DATA"}));
}

TEST(EzplPrinter, AJobThroughCupsArrivesByteForByte)
{
    DriverDocument job(PL_EZPL, kDpi);
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001");
    // The text holds a quote, a backslash and two non-ASCII UTF-8 bytes, so the spooler has to
    // pass every byte through unchanged.
    job.AddText(CRect(200, 2000, 3000, 2600), kFont, 900, "q\"\\\xc3\xa9");
    job.AddBarcode(SYM_QRCODE, CRect(3000, 200, 4800, 2000), "QR");
    // The stream printed directly is the reference for what the spooler delivers.
    const std::string expected = job.Print(4);
    const std::optional<std::string> received = job.PrintThroughCups("ezpl", 4);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, expected);
    const test::ParsedStream parsed = test::ParseEzpl(*received);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(0), job.totalLabels);
}

} // namespace
} // namespace glyph
