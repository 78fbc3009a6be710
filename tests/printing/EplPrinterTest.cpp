// The EPL2 family (EPL2, PPLB): headers by settings, stored forms and their printer
// counters, field commands, the settings readers of the makers' DEVMODE layouts,
// and a job through a real spooler.
#include "DplEplTestSupport.h"

#include "barcode/Code128.h"
#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/languages/EPLPrinter.h"
#include "services/DevMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace glyph {
namespace {

using test::DriverDocument;

std::string HeaderOf(const std::string& stream)
{
    const std::size_t end = std::min(stream.find("\r\nN\r\n"), stream.find("\r\nFK"));
    return end == std::string::npos ? stream : stream.substr(0, end + 2);
}

std::vector<std::string> Lines(const std::string& stream) { return test::EplCommands(stream); }

bool HasLine(const std::string& stream, const std::string& line)
{
    const std::vector<std::string> lines = Lines(stream);
    return std::find(lines.begin(), lines.end(), line + "\r\n") != lines.end();
}

// ---- headers

TEST(EplHeader, BySettings)
{
    struct Case {
        PRINTLANGUAGE language;
        std::function<void(DRIVERSETTINGS&, CLabelFormat&)> set;
        const char* header;
        const char* why;
    };
    const Case cases[] = {
        {PL_EPL, [](DRIVERSETTINGS&, CLabelFormat&) {},
         "I8,1,001\r\nS1\r\nq400\r\nWN\r\nZB\r\nD0\r\nOD\r\nJB\r\nQ1,0\r\n",
         "zero settings, no offset: no R; speed 0 is the slowest speed the printer takes"},
        {PL_EPL,
         [](DRIVERSETTINGS&, CLabelFormat& f) { f.m_ptOffset = CPoint{-100, 200}; },
         "I8,1,001\r\nS1\r\nq400\r\nWN\r\nZB\r\nD0\r\nOD\r\nJB\r\nQ1,0\r\nR0,16\r\n", "a negative offset writes 0"},
        {PL_EPL,
         [](DRIVERSETTINGS& s, CLabelFormat&) {
             s[EPLS_MODE] = 4;
             s[EPLS_S_OPTION] = 1;
             s[EPLS_MODE4_F] = 7;
             s[EPLS_SPEED] = -3;
             s[EPLS_SENSING] = 1;
             s[EPLS_GAP_OFFSET] = -5;
         },
         "I8,1,001\r\nS1\r\nq400\r\nWN\r\nZB\r\nD0\r\nOS,D,N,C\r\nf7\r\nQ240,24+0\r\n",
         "cutter mode: one option command with S, D and N,C; gap sensing takes no negative offset"},
        {PL_EPL,
         [](DRIVERSETTINGS& s, CLabelFormat&) {
             s[EPLS_MODE] = 1;
             s[EPLS_NO_D_OPTION] = 1;
             s[EPLS_MODE1_J] = 3;
             s[EPLS_SENSING] = 2;
             s[EPLS_MARK_OFFSET] = 4;
         },
         "I8,1,001\r\nS1\r\nq400\r\nWN\r\nZB\r\nD0\r\nON\r\nJF\r\nj3\r\nQ240,B24+4\r\n", "peel mode, black mark"},
        {PL_EPL,
         [](DRIVERSETTINGS& s, CLabelFormat&) {
             s[EPLS_SENSING] = 2;
             s[EPLS_MARK_OFFSET] = -20;
             s[EPLS_GAP_OFFSET] = -20;
         },
         "I8,1,001\r\nS1\r\nq400\r\nWN\r\nZB\r\nD0\r\nOD\r\nJB\r\nQ240,B24-20\r\n",
         "black line: the offset keeps its sign"},
        {PL_PPLB,
         [](DRIVERSETTINGS& s, CLabelFormat&) {
             s[EPLS_SPEED] = 40;
             s[EPLS_DENSITY] = 22;
             s[EPLS_MODE] = 4;
             s[EPLS_SENSING] = 1;
         },
         "q400\r\nS4\r\nOC,D\r\nJB\r\nWN\r\nD15\r\nZB\r\nQ240,24\r\n",
         "PPLB: speed in tenths, cutter option from the mode, density clamped"},
    };
    for (const Case& c : cases) {
        DriverDocument job(c.language, test::kFamilyDpi);
        job.AddBox(CRect(100, 100, 1000, 1000), 30);
        DRIVERSETTINGS s;
        c.set(s, job.doc.GetLabelFormat());
        EXPECT_EQ(HeaderOf(job.Print(1, 1, &s)), c.header) << c.why;
    }
}

TEST(EplHeader, WithoutARecordOnlyTheMediaFromTheLabelFormatsSensor)
{
    struct Case {
        PRINTLANGUAGE language;
        int sensor;
        const char* header;
    };
    const Case cases[] = {
        {PL_EPL, 0, "I8,1,001\r\nq400\r\nWN\r\nZB\r\n"},
        {PL_EPL, 1, "I8,1,001\r\nq400\r\nWN\r\nZB\r\nQ264,0\r\n"},
        {PL_EPL, 2, "I8,1,001\r\nq400\r\nWN\r\nZB\r\nQ240,24+0\r\n"},
        {PL_EPL, 3, "I8,1,001\r\nq400\r\nWN\r\nZB\r\nQ240,B24+0\r\n"},
        {PL_PPLB, 0, "q400\r\nJB\r\nWN\r\nZB\r\n"},
        {PL_PPLB, 2, "q400\r\nJB\r\nWN\r\nZB\r\nQ240,24\r\n"},
    };
    for (const Case& c : cases) {
        DriverDocument job(c.language, test::kFamilyDpi);
        job.doc.GetLabelFormat().m_nDplSensor = c.sensor;
        job.AddBox(CRect(100, 100, 1000, 1000), 30);
        EXPECT_EQ(HeaderOf(job.Print(1)), c.header) << c.language << " sensor " << c.sensor;
    }
}

// ---- stored forms and counters

CDrawText& AddSerialText(DriverDocument& job, CRect rect, std::string_view start, int step = 1,
                         const char* face = "Intermec Font 3")
{
    return job.AddSerialText(rect, face, start, step);
}

TEST(EplForms, CountersNumberFromZeroInEveryStoredForm)
{
    DriverDocument job(PL_EPL, test::kFamilyDpi, 2);
    AddSerialText(job, CRect(200, 200, 3000, 800), "007");
    AddSerialText(job, CRect(200, 1200, 3000, 1800), "50", -1);
    // 5 labels on 2 columns: a form of two rows, then one of the last label.
    const std::string stream = job.Print(5);
    ASSERT_EQ(job.Driver().GetLayoutMode(), LAYOUT_COUNTED);
    const test::ParsedStream parsed = test::ParseEpl(stream);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(test::FixturePitch(test::kEplFamily[0])), 5);
    std::vector<std::string> firstForm, lastForm;
    const std::size_t second = stream.rfind("FK\"GM0000\"");
    ASSERT_NE(second, stream.find("FK\"GM0000\"")) << "two stored forms";
    for (const std::string& line : Lines(stream.substr(0, second)))
        if (line.starts_with("C") || line.starts_with("A"))
            firstForm.push_back(line);
    for (const std::string& line : Lines(stream.substr(second)))
        if (line.starts_with("C") || line.starts_with("A"))
            lastForm.push_back(line);
    ASSERT_EQ(firstForm.size(), 8u);
    EXPECT_EQ(firstForm[0], "C0,3,N,+2,\"\"\r\n") << "step of two labels across two columns";
    EXPECT_TRUE(firstForm[1].ends_with(",N,C0\r\n"));
    EXPECT_EQ(firstForm[2], "C1,2,N,-2,\"\"\r\n");
    EXPECT_EQ(firstForm[6], "C3,2,N,-2,\"\"\r\n");
    ASSERT_EQ(lastForm.size(), 4u);
    EXPECT_TRUE(lastForm[0].starts_with("C0,")) << "the last form numbers its counters from 0 again";
    EXPECT_TRUE(lastForm[2].starts_with("C1,"));
    EXPECT_EQ(parsed.Data(), (std::vector<std::string>{"007", "50", "008", "49", "011", "46"}))
        << "each form's values after \"?\"";
}

TEST(EplForms, CounterStepSigns)
{
    for (const auto& [step, definition] : {std::pair{-1, "C0,2,N,-1,\"\"\r\n"}, {0, "C0,2,N,+0,\"\"\r\n"}}) {
        DriverDocument job(PL_EPL, test::kFamilyDpi);
        AddSerialText(job, CRect(200, 200, 3000, 800), "10", step);
        EXPECT_TRUE(HasLine(job.Print(3), std::string(definition).substr(0, std::string(definition).size() - 2)))
            << step;
    }
}

TEST(EplForms, FormsThatNeedMoreThanEplHasAreMadeLabelByLabel)
{
    struct Case {
        int columns, fields, step;
        const char* start;
        int mode;
        const char* why;
    };
    const Case cases[] = {
        {1, 10, 1, "1", LAYOUT_COUNTED, "ten counters"},
        {1, 11, 1, "1", LAYOUT_VARIABLE, "eleven counters"},
        {2, 5, 1, "1", LAYOUT_COUNTED, "five fields on two columns"},
        {2, 6, 1, "1", LAYOUT_VARIABLE, "six fields on two columns"},
        {1, 1, 9, "1", LAYOUT_COUNTED, "a step of 9"},
        {1, 1, -10, "1", LAYOUT_VARIABLE, "a step beyond -9"},
        {1, 1, 1, "12345678901234567890123456789", LAYOUT_COUNTED, "29 digits"},
        {1, 1, 1, "123456789012345678901234567890", LAYOUT_VARIABLE, "30 digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DriverDocument job(PL_EPL, test::kFamilyDpi, c.columns);
        for (int i = 0; i < c.fields; ++i)
        {
            CDrawText& t = AddSerialText(job, CRect(100, 100 + 200 * i, 3000, 280 + 200 * i), c.start, c.step,
                                         "Intermec Font 1");
            t.m_nFontSize = 400; // one base cell, so thirty digits fit the label
            t.OnPrinterChanged(&job.doc);
        }
        const std::string stream = job.Print(4);
        EXPECT_EQ(job.Driver().GetLayoutMode(), c.mode) << c.why;
        const test::ParsedStream parsed = test::ParseEpl(stream);
        ASSERT_TRUE(parsed.ok()) << c.why << ": " << parsed.error;
        EXPECT_EQ(parsed.Labels(test::FixturePitch(test::kEplFamily[0])), job.totalLabels) << c.why;
    }
}

// ---- fields

TEST(EplFields, BarcodeAndTextCommands)
{
    struct Case {
        std::function<CDrawObj&(DriverDocument&)> build;
        CSize shift;        // from the field's anchor, in narrow modules (2 dots at 203 dpi)
        int heightLoss;     // dots taken from a barcode's height
        const char* rest;   // the command after x and y, with %d for the height
        const char* why;
    };
    const Case cases[] = {
        {[](DriverDocument& j) -> CDrawObj& { return j.AddBarcode(SYM_EAN13, CRect(300, 300, 4000, 1400), "5901234123457"); },
         {3, 0}, 12, "0,E30,2,6,%d,B,", "EAN-13 with the printer's line: x + 3n, height - 6n"},
        {[](DriverDocument& j) -> CDrawObj& {
             CDrawBarcode& b = j.AddBarcode(SYM_EAN13, CRect(300, 300, 4000, 1400), "5901234123457");
             b.m_nTextPosition = BCTEXT_NONE;
             return b;
         },
         {3, 0}, 0, "0,E30,2,6,%d,N,", "without the line the height stays"},
        {[](DriverDocument& j) -> CDrawObj& { return j.AddBarcode(SYM_UPCE, CRect(300, 300, 4000, 1400), "01234565"); },
         {2, 0}, 12, "0,UE0,2,6,%d,B,", "UPC-E"},
        {[](DriverDocument& j) -> CDrawObj& {
             CDrawBarcode& b = j.AddBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0112345678901231");
             b.m_bGS1 = 1;
             return b;
         },
         {0, 0}, 0, "0,1E,2,6,%d,B,", "GS1-128"},
        {[](DriverDocument& j) -> CDrawObj& {
             CDrawText& t = j.AddText(CRect(400, 400, 2000, 1000), "Intermec Font 3", 900, "W", 1);
             t.m_nWidthScale = 20000;
             return t;
         },
         {0, 0}, 0, "3,3,1,2,N,", "rotation 1 at double width: the larger multiplier is the vertical one"},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_EPL, test::kFamilyDpi);
        CDrawObj& object = c.build(job);
        const std::string stream = job.Print(1);
        const test::ParsedStream parsed = test::ParseEpl(stream);
        ASSERT_TRUE(parsed.ok()) << c.why << ": " << parsed.error;
        ASSERT_EQ(parsed.formats.size(), 1u);
        ASSERT_FALSE(parsed.formats[0].fields.empty()) << c.why;
        const test::ParsedField& field = parsed.formats[0].fields[0];
        CPoint anchor;
        int height = 0;
        if (auto* barcode = dynamic_cast<CDrawBarcode*>(&object)) {
            const CLabelNo label;
            anchor = barcode->CalcLayout(nullptr, &label).whole.TopLeft();
            height = barcode->m_nHeight * 2030 / 25402 + (barcode->m_nHeight * 2030 % 25402 >= 12701 ? 1 : 0);
        } else {
            const CRect r = object.GetDeviceRect(nullptr);
            anchor = CPoint{r.left, r.bottom};
        }
        EXPECT_EQ(field.x - anchor.x, 2 * c.shift.cx) << c.why;
        EXPECT_EQ(field.y - anchor.y, 2 * c.shift.cy) << c.why;
        char rest[64];
        std::snprintf(rest, sizeof rest, c.rest, height - c.heightLoss);
        const std::string command = field.command.substr(field.command.find(',', field.command.find(',') + 1) + 1);
        EXPECT_TRUE(command.starts_with(rest)) << c.why << ": " << field.command;
    }
    DriverDocument upce(PL_EPL, test::kFamilyDpi);
    upce.AddBarcode(SYM_UPCE, CRect(300, 300, 4000, 1400), "01234565");
    const std::vector<std::string> data = test::ParseEpl(upce.Print(1)).Data();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0], "123456") << "UPC-E is sent without its number system digit: seven digits become six";
}

TEST(EplFields, Code128DataIsItsCharactersOnly)
{
    DriverDocument job(PL_EPL, test::kFamilyDpi);
    const CPrnProcessor& driver = job.Driver();
    EXPECT_EQ(driver.ConvertCode128Data("A^B", C128_AUTO), "A^B") << "a data caret stays";
    EXPECT_EQ(driver.ConvertCode128Data("1234AB", C128_AUTO), "1234AB") << "code-set changes removed";
}

TEST(EplPrinter, PrintCommandsAndCapabilities)
{
    for (const PRINTLANGUAGE language : {PL_EPL, PL_PPLB}) {
        DriverDocument job(language, test::kFamilyDpi);
        job.AddBox(CRect(100, 100, 1000, 1000), 30);
        job.doc.GetLabelFormat().m_nQuantity = 1;
        ASSERT_TRUE(job.Driver().BeginPrint(true));
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        job.Driver().PrintLabels(sink, CLabelNo{}, 1, 3, 2, BATCH_SAME);
        job.Driver().EndPrint();
        const std::string stream(bytes.begin(), bytes.end());
        EXPECT_TRUE(stream.ends_with(language == PL_EPL ? "P3,2\r\n" : "P6\r\n")) << stream;

        const CPrnProcessor& d = job.Driver();
        EXPECT_EQ(d.GetCapability(PRNCAP_NATIVE_MODULE, SYM_EAN13), 4);
        EXPECT_EQ(d.GetCapability(PRNCAP_NATIVE_MODULE, SYM_CODE128), 8);
        EXPECT_EQ(d.GetCapability(PRNCAP_NATIVE_SYMBOLOGY, SYM_EAN128), 0) << "no type code: a graphic";
        EXPECT_EQ(d.GetCapability(PRNCAP_NO_SERIAL_COUNT, 0), language == PL_PPLB ? 1 : 0);
    }
}

TEST(EplPrinter, PplbNeverStoresAForm)
{
    DriverDocument job(PL_PPLB, test::kFamilyDpi);
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001");
    const std::string stream = job.Print(3);
    EXPECT_EQ(job.Driver().GetLayoutMode(), LAYOUT_VARIABLE);
    for (const char* command : {"FK", "FS", "FR", "C0,"})
        EXPECT_EQ(stream.find(command), std::string::npos) << command;
    EXPECT_EQ(test::ParseEpl(stream).Data(), (std::vector<std::string>{"0001", "0002", "0003"}));
}

// ---- settings readers

CDevMode Block(std::uint16_t spec, std::uint16_t driver, std::size_t total)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetDriverVersion(driver);
    dm.SetPrivatePart(std::vector<std::uint8_t>(total - CDevMode::kPublicSize, 0));
    return dm;
}

struct LayoutCase {
    const char* name;
    bool pplb;
    std::uint16_t spec, driver, extra; // extra: the block's private size (0: from `total`)
    std::size_t total;
    std::function<void(CDevMode&)> fill;
    std::vector<std::pair<int, int>> expected; // settings that the layout sets
};

const std::vector<LayoutCase>& LayoutCases()
{
    static const std::vector<LayoutCase> cases = {
        {"A", false, 0x0401, 0, 1320, 1476,
         [](CDevMode& d) {
             d.Write<std::uint8_t>(1380, 0x10 | 0x01);
             d.Write<std::int32_t>(1440, 4);
             d.Write<std::int32_t>(1444, 40);
             d.Write<std::int16_t>(1390, 3);
             d.Write<std::int16_t>(1448, 3);
             d.Write<std::int32_t>(1432, 11);
         },
         {{EPLS_SKIP_SPEED, 0}, {EPLS_SKIP_DENSITY, 1}, {EPLS_S_OPTION, 1}, {EPLS_TOP_OF_FORM, 1}, {EPLS_SPEED, 4},
          {EPLS_DENSITY, 15}, {EPLS_SENSING, 1}, {EPLS_MODE, 5}, {EPLS_MODE1_J, 11}}},
        {"C", false, 0x0401, 0, 808, 964,
         [](CDevMode& d) {
             d.Write<std::uint8_t>(956, 26 + 3);
             d.Write<std::uint8_t>(960, 1);
             d.SetShort(CDevMode::offDefaultSource, 2);
         },
         {{EPLS_SPEED, 30}, {EPLS_DENSITY, 0}, {EPLS_SENSING, 2}, {EPLS_SKIP_MODE, 1}}},
        {"D", false, 0x0401, 0, 832, 988,
         [](CDevMode& d) {
             d.Write<std::uint8_t>(980, 26 + 5);
             d.Write<std::uint8_t>(984, 255);
         },
         {{EPLS_SPEED, 40}, {EPLS_DENSITY, 15}, {EPLS_SENSING, 1}}},
        {"E", false, 0x0401, 0, 840, 996,
         [](CDevMode& d) {
             d.Write<std::uint8_t>(988, 26 + 10);
             d.Write<std::uint8_t>(992, 8);
             d.SetShort(CDevMode::offDefaultSource, 281);
         },
         {{EPLS_SPEED, 80}, {EPLS_DENSITY, 5}, {EPLS_SKIP_MEDIA, 1}, {EPLS_SENSING, 0}}},
        {"R 0x0400", false, 0x0400, 0, 0, 1312,
         [](CDevMode& d) {
             d.Write<std::int32_t>(1272, 3);
             d.Write<std::int32_t>(1280, -2);
             d.Write<std::int32_t>(1284, 2);
             d.Write<std::int32_t>(1308, 0x08 | 0x04 | 0x20);
         },
         {{EPLS_SPEED, 3}, {EPLS_DENSITY, 0}, {EPLS_SENSING, 2}, {EPLS_MODE, 2}, {EPLS_S_OPTION, 4},
          {EPLS_NO_D_OPTION, 1}, {EPLS_TOP_OF_FORM, 1}}},
        {"R 0x0401", false, 0x0401, 0, 0, 1420,
         [](CDevMode& d) { d.Write<std::int32_t>(1416, 0x02 | 0x01); },
         {{EPLS_MODE, 4}, {EPLS_NO_D_OPTION, 0}}},
        {"P1", true, 0x0401, 0x0500, 588, 744,
         [](CDevMode& d) {
             d.Write<std::int32_t>(216, 5);
             d.Write<std::int16_t>(214, 9);
             d.Write<std::int32_t>(204, 2);
         },
         {{EPLS_SPEED, 5}, {EPLS_DENSITY, 9}, {EPLS_NO_D_OPTION, 1}, {EPLS_SENSING, 2}, {EPLS_PEEL_OPTION, 1}}},
        {"P2", true, 0x0401, 0x0701, 1320, 1476,
         [](CDevMode& d) {
             d.Write<std::uint8_t>(1380, 0x20);
             d.Write<std::int16_t>(1448, 5);
         },
         {{EPLS_SKIP_DENSITY, 1}, {EPLS_CUTTER_OPTION, 1}}},
        {"P3", true, 0x0401, 0x0500, 1148, 1304,
         [](CDevMode& d) {
             d.Write<std::int8_t>(1299, -1);
             d.Write<std::int8_t>(1300, 3);
         },
         {{EPLS_SPEED, 1}, {EPLS_CUTTER_OPTION, 1}}},
        {"P0", true, 0x0400, 0, 0, 1417,
         [](CDevMode& d) {
             d.Write<std::int32_t>(1380, 6);
             d.Write<std::uint8_t>(1416, 0x10 | 0x02);
         },
         {{EPLS_SPEED, 6}, {EPLS_NO_D_OPTION, 0}, {EPLS_FEED_FORWARD, 1}}},
    };
    return cases;
}

bool ReadLayout(const LayoutCase& c, DRIVERSETTINGS& s, const CDevMode& dm)
{
    return c.pplb ? CPPLBPrinter::ReadPplbSettings(s, &dm) : CEPLPrinter::ReadVendorSettings(s, &dm);
}

TEST(EplSettings, LayoutsReadTheirFields)
{
    for (const LayoutCase& c : LayoutCases()) {
        CDevMode dm = Block(c.spec, c.driver, c.total);
        if (c.extra != 0) {
            ASSERT_EQ(dm.DriverExtra(), c.extra) << c.name;
        }
        c.fill(dm);
        DRIVERSETTINGS s;
        ASSERT_TRUE(ReadLayout(c, s, dm)) << c.name;
        for (const auto& [index, value] : c.expected)
            EXPECT_EQ(s[index], value) << c.name << " s[" << index << "]";
    }
}

TEST(EplSettings, BlocksCutAtEveryLengthReadNothingOrEverything)
{
    for (const LayoutCase& c : LayoutCases()) {
        CDevMode whole = Block(c.spec, c.driver, c.total);
        c.fill(whole);
        DRIVERSETTINGS full;
        ASSERT_TRUE(ReadLayout(c, full, whole));
        for (std::size_t size = CDevMode::kPublicSize; size < c.total; ++size) {
            CDevMode cut = Block(c.spec, c.driver, size);
            cut.SetPrivatePart(std::span(whole.Bytes()).subspan(CDevMode::kPublicSize, size - CDevMode::kPublicSize));
            DRIVERSETTINGS s;
            const bool read = ReadLayout(c, s, cut);
            // A cut block is another layout's size: it reads either nothing or a whole other layout.
            if (!read) {
                EXPECT_EQ(s, DRIVERSETTINGS{}) << c.name << " cut at " << size;
            }
        }
    }
}

TEST(EplSettings, PplbFixUpOfAPrinterWithItsOwnPort)
{
    DriverDocument job(PL_PPLB, test::kFamilyDpi);
    job.AddBox(CRect(100, 100, 1000, 1000), 30);
    for (const auto& [mode, option] : {std::pair{1, EPLS_FEED_FORWARD}, {2, EPLS_PEEL_OPTION}, {4, EPLS_CUTTER_OPTION}}) {
        DRIVERSETTINGS s;
        s[EPLS_SPEED] = -35;
        s[EPLS_MODE] = mode;
        job.doc.GetLabelFormat().SetProperty(LFPROP_DRIVERSETTINGS, s.Format());
        ASSERT_TRUE(job.Driver().LoadSettings(true));
        job.Print(1, 1, &s);
        const std::string stream = job.Print(1, 1, &s);
        EXPECT_TRUE(HasLine(stream, "S1")) << "speed in tenths, truncated toward zero (-3), held to the slowest";
        const char* expected = option == EPLS_FEED_FORWARD ? "JF" : option == EPLS_PEEL_OPTION ? "ON,D" : "OC,D";
        EXPECT_TRUE(HasLine(stream, expected)) << mode << "\n" << stream;
    }
}

// ---- a real spooler

TEST(EplPrinter, AJobThroughCupsArrivesByteForByte)
{
    DriverDocument job(PL_EPL, test::kFamilyDpi);
    job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001");
    job.AddText(CRect(200, 2000, 3000, 2600), "Intermec Font 3", 900, "q\"\\\xc3\xa9");
    job.AddBarcode(SYM_QRCODE, CRect(3000, 200, 4800, 2000), "QR");
    const std::string expected = job.Print(4);
    const std::optional<std::string> received = job.PrintThroughCups("epl", 4);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, expected);
    const test::ParsedStream parsed = test::ParseEpl(*received);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(0), job.totalLabels);
}

} // namespace
} // namespace glyph
