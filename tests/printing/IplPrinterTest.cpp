// The IPL driver: golden streams, the header, ratio codes, origins and directions,
// the quantity frames (copies, printer counting, counts beyond four digits), a
// format with more fields than numbers, field data that must read back as data,
// label counts, graphics read back, and a job through a real spooler.
#include "IplTestSupport.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/languages/IPLPrinter.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace glyph {
namespace {

using test::DriverDocument;

constexpr int kDpi = 203;
constexpr const char* kFont = "Intermec Font 2";
// Column pitch of the fixture label (50 mm + 2 mm gap) in dots.
constexpr int kPitch = (5200 * kDpi * 10 + 12701) / 25402;

CIPLPrinter& Ipl(DriverDocument& job) { return dynamic_cast<CIPLPrinter&>(job.Driver()); }

// The RS/US counts of every quantity frame of a stream.
std::vector<std::pair<int, int>> Quantities(const std::string& stream)
{
    std::vector<std::pair<int, int>> counts;
    for (std::size_t at = stream.find("\x02\x1e"); at != std::string::npos; at = stream.find("\x02\x1e", at + 1)) {
        int values = 0;
        int repeats = 0;
        std::sscanf(stream.c_str() + at + 2, "%d\x1f%d", &values, &repeats);
        counts.emplace_back(values, repeats);
    }
    return counts;
}

// ---- golden streams

const test::GoldenDocument kGoldenDocuments[] = {
    {"fields",
     [](DriverDocument& job) {
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Text 1");
         job.AddBarcode(SYM_CODE39, CRect(300, 1000, 3000, 1800), "ab1");
         job.AddBox(CRect(100, 100, 4900, 2900), 50);
         job.AddLine(CRect(500, 2000, 4500, 2000), LINEDIR_HORIZONTAL, 40);
     },
     2, 1, 1},
    {"code128_printer_serial_copies",
     [](DriverDocument& job) { job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1800), "AB-0001"); }, 3, 2, 1},
    {"graphic_two_columns_copies",
     [](DriverDocument& job) {
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "Col");
         job.AddBarcode(SYM_QRCODE, CRect(3000, 300, 4500, 1400), "QR");
     },
     3, 2, 2},
};

TEST(IplGolden, SmallDocuments)
{
    test::ExpectGoldenDocuments(kGoldenDocuments, PL_IPL, kDpi, kPitch, test::kIplGolden,
                                [](const std::string& stream) { return test::ParseIpl(stream); });
}

// ---- header and field geometry

TEST(IplHeader, SettingsOfTheLabelFormat)
{
    struct Case {
        int speed;
        int heat;
        int sensor;
        int flags;
        const char* lines; // between ESC "C" and ETX
    };
    const Case cases[] = {
        {100, 5, 1, 0x0C, "\x0fW400\x0f" "c0\x0f" "d5\x0fT1\x0fg3\x0fS80\x0f" "F-10\x0fh\x0fI2"},
        {10, -3, 2, 0x05, "\x0fW400\x0f" "c0\x0f" "d-3\x0fT2\x0fg1\x0fS20\x0f" "F-10\x0fh\x0fI2"},
        {45, 0, 0, 0x02, "\x0fW400\x0f" "c0\x0f" "d0\x0fT0\x0fg0\x0fS45\x0f" "F-10\x0fh\x0fI2"},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_IPL, kDpi);
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_sizeLabel.cy = 5000; // 400 dots
        f.m_nDplSpeed = c.speed;
        f.m_nDplHeat = c.heat;
        f.m_nDplSensor = c.sensor;
        f.m_dwPrintFlags = c.flags;
        EXPECT_EQ(Ipl(job).Header(), std::string("\x02R\x03\x02\x1b" "C") + c.lines + "\x03") << c.speed;
    }
}

TEST(IplFields, RatioCodes)
{
    struct Case {
        int narrow;
        int wide;
        int code;
    };
    for (const Case c : {Case{2, 5, 0}, Case{2, 6, 1}, Case{2, 4, 2}, Case{0, 3, 1}, Case{0, 2, 2}, Case{3, 8, 0}})
        EXPECT_EQ(CIPLPrinter::RatioCode(c.narrow, c.wide), c.code) << c.narrow << " " << c.wide;
}

TEST(IplFields, OriginsAndDirections)
{
    // A label 50 mm high at 203 dpi is 400 dots: a field 100 dots down has the origin
    // (300, x). Rotation 0 is the printer's direction 3; 1-3 are 0-2, each anchored
    // at the corner where that turn begins.
    struct Case {
        int rotation;
        int direction;
        int first;  // of the origin: 400 - y
        int second; // x
    };
    const Case cases[] = {{0, 3, 300, 16}, {1, 0, 300 - 100, 16}, {2, 1, 200, 16 + 300}, {3, 2, 300, 16 + 300}};
    for (const Case& c : cases) {
        DriverDocument job(PL_IPL, kDpi);
        job.doc.GetLabelFormat().m_sizeLabel.cy = 5000;
        // 100 dots down, 100 dots high; 16 dots in, 300 dots wide.
        CDrawBarcode& b = job.AddBarcode(SYM_CODE93, CRect(200, 1251, 3952, 2502), "93");
        b.m_nTextPosition = BCTEXT_NONE;
        b.m_nRotation = c.rotation;
        const CRect rect = b.GetDeviceRect(nullptr, nullptr);
        const test::IplStream parsed = test::ParseIpl(job.Print(1));
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ASSERT_EQ(parsed.formats.size(), 1u);
        ASSERT_EQ(parsed.formats[0].fields.size(), 1u);
        const test::ParsedField& field = parsed.formats[0].fields[0];
        EXPECT_NE(field.command.find(";f" + std::to_string(c.direction) + ";"), std::string::npos)
            << c.rotation << ": " << field.command;
        // The symbol's own rectangle decides the corner; compare with its corner.
        const int y = c.rotation == 0 || c.rotation == 3 ? rect.top : rect.bottom;
        const int x = c.rotation <= 1 ? rect.left : rect.right;
        EXPECT_EQ(field.y, 400 - y) << c.rotation;
        EXPECT_EQ(field.x, x) << c.rotation;
        if (c.rotation == 0) {
            EXPECT_EQ(rect.top, 100);
            EXPECT_EQ(field.y, c.first);
        }
    }
}

TEST(IplFields, NativeSymbologies)
{
    DriverDocument job(PL_IPL, kDpi);
    const CIPLPrinter& ipl = Ipl(job);
    for (int symbology = 1; symbology <= 24; ++symbology) {
        const bool native = symbology == SYM_CODE39 || symbology == SYM_CODE128 || symbology == SYM_ITF25 ||
                            symbology == SYM_CODE93 || symbology == SYM_CODABAR;
        EXPECT_EQ(ipl.GetCapability(PRNCAP_NATIVE_SYMBOLOGY, symbology), native ? 1 : 0) << symbology;
        const bool eanUpc = symbology == SYM_EAN13 || symbology == SYM_UPCA || symbology == SYM_EAN8 ||
                            symbology == SYM_UPCE;
        EXPECT_EQ(ipl.GetCapability(PRNCAP_NATIVE_MODULE, symbology), eanUpc ? 4 : 8) << symbology;
    }
    EXPECT_EQ(ipl.GetCapability(PRNCAP_NATIVE_SYMBOLOGY, 99), 0);
}

// ---- quantities

TEST(IplQuantity, CopiesAndPrinterCounting)
{
    struct Case {
        bool counted;
        int quantity;
        int copies;
        std::vector<std::pair<int, int>> frames; // RS, US
    };
    const Case cases[] = {
        {false, 3, 2, {{1, 6}}},
        {true, 3, 2, {{3, 2}}},
        {true, 4, 1, {{4, 1}}},
        {false, 25000, 1, {{1, 9999}, {1, 9999}, {1, 5002}}},
        {true, 20000, 1, {{9999, 1}, {9999, 1}, {2, 1}}},
        {true, 2, 12000, {{1, 9999}, {1, 2001}, {1, 9999}, {1, 2001}}},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_IPL, kDpi);
        if (c.counted)
            job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "00001");
        else
            job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "fixed");
        const std::string stream = job.Print(c.quantity, c.copies);
        const std::string where = std::string(c.counted ? "counted " : "fixed ") + std::to_string(c.quantity) + " x " +
                                  std::to_string(c.copies);
        EXPECT_EQ(job.Driver().GetLayoutMode(), c.counted ? LAYOUT_COUNTED : LAYOUT_FIXED) << where;
        EXPECT_EQ(Quantities(stream), c.frames) << where;
        const test::IplStream parsed = test::ParseIpl(stream);
        ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
        EXPECT_EQ(parsed.Labels(0), job.totalLabels) << where;
        if (c.counted && c.quantity == 20000) {
            // Each format counts from the value of its first label.
            EXPECT_EQ(parsed.Data(), (std::vector<std::string>{"00001", "10000", "19999"})) << where;
        }
        if (c.counted && c.copies == 12000) {
            EXPECT_EQ(parsed.Data(), (std::vector<std::string>{"00001", "00001", "00002", "00002"})) << where;
        }
    }
}

TEST(IplQuantity, AFormatWithMoreFieldsThanNumbersIsNotPrinted)
{
    struct Case {
        int lines;
        int columns;
        bool printed;
    };
    for (const Case c : {Case{199, 1, true}, Case{200, 1, false}, Case{100, 2, false}, Case{99, 2, true}}) {
        DriverDocument job(PL_IPL, kDpi, c.columns);
        for (int i = 0; i < c.lines; ++i)
            job.AddLine(CRect(100 + i * 20, 100, 100 + i * 20, 2900), LINEDIR_VERTICAL, 10);
        const std::string stream = job.Print(2);
        const std::string where = std::to_string(c.lines) + " lines x " + std::to_string(c.columns) + " columns";
        const test::IplStream parsed = test::ParseIpl(stream);
        ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
        EXPECT_EQ(parsed.Labels(kPitch), c.printed ? job.totalLabels : 0) << where;
        EXPECT_EQ(job.Driver().HasLeftOutFields(), !c.printed) << where;
        // Labels never printed are not counted as sent (serials and records advance by it).
        EXPECT_EQ(job.Driver().GetJobResult().labels, c.printed ? job.totalLabels : 0) << where;
    }
}

// ---- field data

TEST(IplFields, DataWithCommandBytesReadsBackAsData)
{
    // Program mode ends a command at ";", drops parentheses and LF and runs control
    // bytes as commands: such data goes in print mode behind the data shifts. DEL has
    // no shift: text shows a space, a symbol is left off.
    struct Case {
        std::string data;
        std::string textReadsBack;
        bool leftOff;
    };
    const Case cases[] = {
        {"A,B C", "A,B C", false},
        {"A;B,C", "A;B,C", false},
        {"a;b\x1b" "c\rd\ne", "a;b\x1b" "c\rd\ne", false},
        {"x\x03R\x03", "x\x03R\x03", false},
        {"\x02" "E3;", "\x02" "E3;", false},
        {"1\x1c" "2\x10\x1a", "1\x1c" "2\x10\x1a", false},
        {std::string("(n\0)", 4), std::string("(n\0)", 4), false},
        {"a\x7f" "b", "a b", true},
    };
    for (const bool counted : {false, true}) {
        for (const Case& c : cases) {
            DriverDocument job(PL_IPL, kDpi);
            if (counted) {
                job.AddSerialText(CRect(200, 200, 4000, 800), kFont, c.data + "1");
                job.AddSerialBarcode(SYM_CODE128, CRect(300, 1200, 4500, 2500), c.data + "1");
            } else {
                job.AddText(CRect(200, 200, 4000, 800), kFont, 900, c.data);
                job.AddBarcode(SYM_CODE128, CRect(300, 1200, 4500, 2500), c.data);
            }
            const std::string stream = job.Print(2);
            const test::IplStream parsed = test::ParseIpl(stream);
            const std::string where = std::string(counted ? "counted " : "") + "data \"" + c.data + "\"";
            ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
            EXPECT_EQ(parsed.Labels(0), job.totalLabels) << where;
            EXPECT_EQ(job.Driver().HasLeftOutFields(), c.leftOff) << where;
            const std::vector<std::string> data = parsed.Data();
            ASSERT_FALSE(data.empty()) << where;
            const std::string suffix = counted ? "1" : "";
            EXPECT_EQ(data[0], c.textReadsBack + suffix) << where;
            if (!c.leftOff) {
                ASSERT_GE(data.size(), 2u) << where;
                EXPECT_EQ(data[1], c.data + suffix) << where;
            }
        }
    }
}

TEST(IplFields, EnteredDataBeyondTheFieldLimitIsLeftOff)
{
    // Data entered in print mode fills at most 3550 bytes of its field.
    for (const std::size_t size : {3550u, 3551u}) {
        DriverDocument job(PL_IPL, kDpi);
        const std::string data = ";" + std::string(size - 1, 'x');
        // The long text's frame stays on the label: only its data is long.
        job.AddText(CRect(200, 200, 4000, 800), kFont, 900, data).m_rect = CRect(200, 200, 4000, 800);
        job.AddText(CRect(200, 1000, 4000, 1600), kFont, 900, "kept");
        const test::IplStream parsed = test::ParseIpl(job.Print(1));
        ASSERT_TRUE(parsed.ok()) << size << ": " << parsed.error;
        const bool fits = size == 3550;
        const std::vector<std::string> expected = fits ? std::vector<std::string>{data, "kept"} : std::vector<std::string>{"kept"};
        EXPECT_EQ(parsed.Data(), expected) << size;
        EXPECT_EQ(job.Driver().HasLeftOutFields(), !fits) << size;
    }
}

// ---- whole jobs

TEST(IplPrinter, EveryStreamParsesAndOrdersTheJobsLabels)
{
    // Content: 0 fixed; 1-3 a printer serial stepping every 1, 2 or 3 labels; 4 labels
    // made one by one.
    for (const int content : {0, 1, 2, 3, 4}) {
        for (const int columns : {1, 2}) {
            for (const auto& [quantity, copies] : {std::pair{1, 1}, {7, 1}, {3, 3}, {5, 2}}) {
                DriverDocument job(PL_IPL, kDpi, columns);
                job.AddBox(CRect(100, 100, 4900, 2900), 30);
                if (content >= 1 && content <= 3) {
                    CDrawBarcode& b = job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1500), "0001");
                    b.GetVariables().front()->m_nRepeat = content;
                }
                if (content == 4) {
                    CDrawBarcode& b = job.AddSerialBarcode(SYM_QRCODE, CRect(300, 300, 2000, 2000), "0001");
                    b.m_nTextPosition = BCTEXT_NONE;
                }
                const std::string stream = job.Print(quantity, copies);
                const test::IplStream parsed = test::ParseIpl(stream);
                const std::string where = "content " + std::to_string(content) + " columns " +
                                          std::to_string(columns) + " quantity " + std::to_string(quantity) +
                                          " copies " + std::to_string(copies);
                ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
                EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels) << where;
            }
        }
    }
}

TEST(IplPrinter, PrinterRepeatsStepOncePerSet)
{
    for (const int repeat : {2, 3}) {
        DriverDocument job(PL_IPL, kDpi);
        CDrawText& text = job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "0001");
        text.GetVariables().front()->m_nRepeat = repeat;
        const std::string stream = job.Print(7);
        EXPECT_EQ(job.Driver().GetLayoutMode(), LAYOUT_COUNTED);
        const test::IplStream parsed = test::ParseIpl(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.Labels(0), 7) << repeat;
        // Whole sets counted by the printer, then the rest as labels of the next value.
        const std::vector<std::pair<int, int>> frames = Quantities(stream);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0], std::pair(7 / repeat, repeat)) << repeat;
        EXPECT_EQ(parsed.Data()[0], "0001");
        if (frames.size() > 1) {
            EXPECT_EQ(parsed.Data()[1], repeat == 2 ? "0004" : "0003") << repeat;
        }
    }
}

TEST(IplPrinter, GraphicColumnsOfSixRows)
{
    // 13 rows: three characters per column, the last band holding one row.
    CMonoBitmap bitmap(3, 13);
    for (int y = 0; y < 13; ++y)
        bitmap.SetBlack(0, y);
    bitmap.SetBlack(1, 0);
    bitmap.SetBlack(1, 7);
    bitmap.SetBlack(2, 12);
    EXPECT_EQ(CIPLPrinter::GraphicColumns(bitmap), (std::vector<std::string>{"\x7f\x7f\x41", "\x41\x42\x40", "@@A"}));
}

TEST(IplPrinter, GraphicsReadBackPixelForPixelAndDecode)
{
    DriverDocument job(PL_IPL, kDpi);
    CDrawBarcode& qr = job.AddBarcode(SYM_QRCODE, CRect(300, 200, 1900, 1800), "GRAPHIC DATA");
    CDrawBarcode& matrix = job.AddBarcode(SYM_DATAMATRIX, CRect(2400, 300, 4900, 2800), "Ab1");
    CDrawBarcode& ean = job.AddBarcode(SYM_EAN13, CRect(300, 1950, 2300, 2950), "590123412345");
    ean.m_nTextPosition = BCTEXT_NONE;
    const test::IplStream parsed = test::ParseIpl(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.graphics.size(), 3u);
    std::vector<std::string> decoded;
    for (const auto& [number, read] : parsed.graphics) {
        bool matches = false;
        for (CDrawBarcode* object : {&qr, &matrix, &ean})
            matches = matches || read == object->CreateMonoBitmap(nullptr);
        EXPECT_TRUE(matches) << number << ": the stream's graphic is the object's bitmap";
        decoded.push_back(test::DecodeWithZXing(read).text);
    }
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, (std::vector<std::string>{"5901234123457", "Ab1", "GRAPHIC DATA"}));
}

TEST(IplPrinter, AJobThroughCupsArrivesByteForByte)
{
    DriverDocument job(PL_IPL, kDpi);
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001");
    job.AddText(CRect(200, 2000, 3000, 2600), kFont, 900, "q\"\\\xc3\xa9;");
    job.AddBarcode(SYM_QRCODE, CRect(3000, 200, 4800, 2000), "QR");
    const std::string expected = job.Print(4);
    const std::optional<std::string> received = job.PrintThroughCups("ipl", 4);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, expected);
    const test::IplStream parsed = test::ParseIpl(*received);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(0), job.totalLabels);
}

} // namespace
} // namespace glyph
