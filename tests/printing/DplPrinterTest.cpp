// The DPL family (DPL, BPLA, PPLA): golden streams of small documents, the records'
// edge cases as one table, the maker's DEVMODE record, and the restart of a spooler
// job every eighth label format.
#include "DplEplTestSupport.h"

#include "barcode/Code128.h"
#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/SpoolPrinter.h"
#include "printing/languages/DPLPrinter.h"
#include "services/DevMode.h"
#include "support/CupsFixture.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace glyph {
namespace {

using test::DriverDocument;
using test::FamilyLanguage;

// ---- records

// The field records of a stream's label formats, in order.
std::vector<std::string> FieldRecords(const std::string& stream)
{
    std::vector<std::string> records;
    for (const test::ParsedFormat& format : test::ParseDpl(stream).formats)
        for (const test::ParsedField& field : format.fields)
            records.push_back(field.command);
    return records;
}

// Rotation, id or font, and the two size characters of each field, with its data.
std::vector<std::string> FieldSummaries(const std::string& stream)
{
    std::vector<std::string> summaries;
    for (const test::ParsedFormat& format : test::ParseDpl(stream).formats)
        for (const test::ParsedField& field : format.fields)
            summaries.push_back(field.command.substr(0, 4) + "|" + field.data);
    return summaries;
}

TEST(DplPrinter, CapabilitiesThatDifferFromTheBase)
{
    DriverDocument job(PL_DPL, test::kFamilyDpi);
    const CPrnProcessor& driver = job.Driver();
    EXPECT_EQ(driver.GetCapability(PRNCAP_NATIVE_MODULE, SYM_CODE128), 8);
    EXPECT_EQ(driver.GetCapability(PRNCAP_REVERSE_TEXT, 0), 1);
    for (int symbology = SYM_CODE39; symbology <= SYM_CODABAR; ++symbology)
        EXPECT_EQ(driver.GetCapability(PRNCAP_NATIVE_SYMBOLOGY, symbology), 1) << symbology;
    for (int symbology = SYM_CODE39_FULL; symbology <= SYM_ADDON5; ++symbology)
        EXPECT_EQ(driver.GetCapability(PRNCAP_NATIVE_SYMBOLOGY, symbology), 0) << symbology << ": printed as a graphic";
}

TEST(DplPrinter, ScalableFontSizesAndMultipliers)
{
    struct Case {
        PRINTLANGUAGE language;
        int size, widthScale;
        const char* record; // rotation, code, width and height multipliers, size field
        const char* why;
    };
    const Case cases[] = {
        {PL_DPL, 2400, 0, "1911A24", "24 points: listed, both multipliers 1"},
        {PL_DPL, 1200, 20000, "1921A12", "double width"},
        {PL_DPL, 4800, 0, "1911A48", "the largest size"},
        {PL_BPLA, 3600, 0, "1922P18", "36 points from 18"},
        {PL_PPLA, 3600, 0, "1922006", "the place of 18 in the list"},
    };
    for (const Case& c : cases) {
        DriverDocument job(c.language, test::kFamilyDpi);
        const char* face = c.language == PL_DPL ? "Datamax Scalable" : c.language == PL_BPLA ? "BY Scalable"
                                                                                               : "Argox Scalable";
        SCOPED_TRACE(c.why);
        CDrawText& text = job.AddText(CRect(100, 100, 4900, 2900), face, c.size, "S");
        text.m_nWidthScale = c.widthScale;
        const std::vector<std::string> records = FieldRecords(job.Print(1));
        ASSERT_EQ(records.size(), 1u) << c.why;
        EXPECT_EQ(records[0].substr(0, 7), c.record) << c.why;
    }
}

TEST(DplPrinter, ScalableSizesNoListedSizeDivides)
{
    static constexpr int kSizes[] = {6, 8, 10, 12, 14, 18, 24, 30, 36, 48};
    struct Case {
        int size, widthScale;
        int points, widthMul, heightMul;
        const char* why;
    };
    const Case cases[] = {
        {700, 0, 6, 1, 1, "7 points: the nearest, the smaller on a tie"},
        {2100, 0, 18, 1, 1, "21 points: 18 and 24 tie, 18"},
        {50, 0, 6, 1, 1, "below 1 point: never a size of 0"},
        {700, 2000, 6, 1, 1, "a narrow width never makes a multiplier of 0"},
        {1300, 20000, 12, 2, 1, "13 points at double width: 12 nearest, width from the scale"},
        {1800, 30000, 18, 3, 1, "a listed size at triple width"},
    };
    for (const Case& c : cases) {
        const ScalableSize s = MatchScalableSize(c.size, c.widthScale, kSizes);
        EXPECT_EQ(s.points, c.points) << c.why;
        EXPECT_EQ(s.widthMul, c.widthMul) << c.why;
        EXPECT_EQ(s.heightMul, c.heightMul) << c.why;
    }
}

TEST(DplPrinter, FieldRecords)
{
    struct Case {
        std::function<void(DriverDocument&)> build;
        const char* summary; // rotation, id or font, wide and narrow (or width and height) | data
        const char* why;
    };
    const Case cases[] = {
        {[](DriverDocument& j) { j.AddBarcode(SYM_EAN13, CRect(300, 300, 4000, 1400), "5901234123457"); },
         "1F62|590123412345", "EAN-13: the first 12 digits"},
        {[](DriverDocument& j) { j.AddBarcode(SYM_UPCE, CRect(300, 300, 4000, 1400), "01234565"); },
         "1C62|123456", "UPC-E: the second to the seventh digit"},
        {[](DriverDocument& j) {
             CDrawBarcode& b = j.AddBarcode(SYM_CODE39, CRect(300, 300, 4000, 1400), "ab-1");
             b.m_nTextPosition = BCTEXT_NONE;
         },
         "1a62|AB-1", "Code 39 upper-cased; a lower-case id without the printer's line"},
        {[](DriverDocument& j) { j.AddText(CRect(400, 400, 2000, 1000), "Datamax Font 1", 500, "R1", 1); },
         "4111|R1", "rotation 1 is digit 4"},
        {[](DriverDocument& j) { j.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0001"); },
         "1E62|C0001", "a printer serial in code set C"},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_DPL, test::kFamilyDpi);
        c.build(job);
        EXPECT_EQ(FieldSummaries(job.Print(1)), std::vector<std::string>{c.summary}) << c.why;
    }
}

TEST(DplPrinter, TextAtRotation1IsAnchoredAtItsBottomRightCorner)
{
    DriverDocument job(PL_DPL, test::kFamilyDpi);
    CDrawText& text = job.AddText(CRect(400, 400, 2000, 1000), "Datamax Font 1", 500, "R1", 1);
    const std::string stream = job.Print(1);
    const CRect r = text.GetDeviceRect(nullptr);
    const int height = job.doc.MmToDevicePoint(CPoint{0, 3000}, nullptr).y;
    char expected[32];
    std::snprintf(expected, sizeof expected, "4111000%04d%04dR1", MulDiv(height - r.bottom, 100, 203),
                  MulDiv(r.right, 100, 203));
    EXPECT_EQ(FieldRecords(stream), std::vector<std::string>{expected});
}

TEST(DplPrinter, AttributesSerialStepsAndCode128)
{
    DriverDocument job(PL_DPL, test::kFamilyDpi);
    CDrawBarcode& opaque = job.AddBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "12&^");
    opaque.m_bTransparent = 0;
    CDrawText& reverse = job.AddText(CRect(200, 1500, 3000, 2000), "Datamax Font 1", 900, "Rev");
    reverse.m_nFontStyle = FONTSTYLE_REVERSE;
    job.AddText(CRect(200, 2100, 3000, 2600), "Datamax Font 1", 900, "Plain");
    const std::string stream = job.Print(1);
    const std::size_t a3 = stream.find("A3\r\n1E");
    ASSERT_NE(a3, std::string::npos) << "an opaque barcode opens with attribute 3";
    EXPECT_NE(stream.find("B12&&^\r\nA2\r\n", a3), std::string::npos) << "^B12&^^ is B12&&^, then A2";
    EXPECT_NE(stream.find("A5\r\n11"), std::string::npos) << "reverse text";
    EXPECT_NE(stream.find("Rev\r\nA2\r\n"), std::string::npos);
    EXPECT_NE(stream.find("Rev\r\nA2\r\n11"), std::string::npos) << "the plain text has no attribute";

    struct Step {
        int step;
        const char* line;
    };
    for (const Step s : {Step{1, "+01\r\n"}, Step{-1, "-01\r\n"}, Step{0, "-00\r\n"}}) {
        DriverDocument counted(PL_DPL, test::kFamilyDpi);
        CDrawBarcode& b = counted.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4000, 1400), "0050");
        b.GetVariables().front()->m_nStep = s.step;
        const std::string out = counted.Print(3);
        EXPECT_NE(out.find(std::string("0050\r\n") + s.line), std::string::npos) << s.step << ": " << out;
    }
}

// ---- label-format header and quantity

// The label-format settings of a stream's first format: the records between STX L
// and the first field.
std::string FormatHeader(const std::string& stream)
{
    const std::size_t l = stream.find("\x02L");
    const std::size_t end = stream.find("A2\r", l);
    return stream.substr(l, stream.find_first_of("\n\r", stream.find('H', end) + 1) + 1 - l);
}

TEST(DplPrinter, DialectLabelFormatSettings)
{
    struct Case {
        PRINTLANGUAGE language;
        int speed, heat, topOffset, afterPrint, feedOffset;
        const char* header;  // the label format's settings
        const char* job;     // expected inside the job header ("" to skip)
        const char* why;
    };
    const Case cases[] = {
        {PL_BPLA, 20, 15, 0, 0, 0, "\x02L\rD11\rC0000\rR0000\rPC\rpG\rSG\rA2\rH15\r", "", "speed 20 is C, heat 15"},
        {PL_BPLA, 10, 7, 254, 1, 3000, "\x02L\rD11\rC0000\rR0010\rPA\rpG\rSG\rA2\rH07\r", "\x02Kf99\x02",
         "a 30 mm feed offset writes 99; the top offset moves the row"},
        {PL_BPLA, 20, 15, 0, 2, -3000, "", "\x02J\x02Kf-99\x02", "-30 mm writes -99"},
        {PL_BPLA, 5, 150, 0, 0, 0, "\x02L\rD11\rC0000\rR0000\rpG\rSG\rA2\rH30\r", "",
         "a speed without a letter is not written; heat is 30 at most"},
        {PL_PPLA, 15, 12, 254, 1, 508, "\x02L\r\nC0000\nR0000\nD11\nPB\npI\nSG\nA2\r\nH12\n",
         "\x02O0120\x02V0\x02" "f020\x02", "PPLA: start offset from 110; present distance"},
    };
    for (const Case& c : cases) {
        DriverDocument job(c.language, test::kFamilyDpi);
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_nDplSpeed = c.speed;
        f.m_nDplHeat = c.heat;
        f.m_nDplTopOffset = c.topOffset;
        f.m_nDplAfterPrint = c.afterPrint;
        f.m_nDplFeedOffset = c.feedOffset;
        job.AddBox(CRect(100, 100, 1000, 1000), 30);
        const std::string stream = job.Print(1);
        if (*c.header != '\0') {
            EXPECT_EQ(FormatHeader(stream), c.header) << c.why;
        }
        EXPECT_NE(stream.substr(0, stream.find("\x02L")).find(c.job), std::string::npos) << c.why;
        EXPECT_TRUE(test::ParseDpl(stream).ok()) << c.why;
    }
}

TEST(DplPrinter, QuantitiesWiderThanTheirFieldsAreSplit)
{
    struct Case {
        int sets, copies;
        std::vector<std::pair<int, int>> formats; // copies record (0: none) and quantity per format
        const char* why;
    };
    const Case cases[] = {
        {2, 3, {{3, 6}}, "3 copies of 2 sets: ^03 and Q0006"},
        {5, 1, {{0, 5}}, "one copy: no ^ record"},
        {1, 250, {{99, 99}, {99, 99}, {52, 52}}, "250 copies: formats of 99"},
        {20000, 1, {{0, 9999}, {0, 9999}, {0, 2}}, "20000 labels: formats of 9999"},
        {300, 40, {{40, 9960}, {40, 2040}}, "whole sets in each format"},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_DPL, test::kFamilyDpi);
        job.AddBox(CRect(100, 100, 1000, 1000), 30);
        job.doc.GetLabelFormat().m_nQuantity = 1;
        ASSERT_TRUE(job.Driver().BeginPrint(true));
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        job.Driver().PrintLabels(sink, CLabelNo{}, 1, c.sets, c.copies, BATCH_FIXED);
        job.Driver().EndPrint();
        const std::string stream(bytes.begin(), bytes.end());
        std::vector<std::pair<int, int>> formats;
        for (std::size_t at = 0; (at = stream.find("\x02L", at)) != std::string::npos; ++at) {
            const std::size_t caret = stream.find("\r\n^", at);
            const std::size_t q = stream.find("Q", stream.find("1X11000", at));
            const bool hasCopies = caret != std::string::npos && caret < q;
            formats.emplace_back(hasCopies ? std::stoi(stream.substr(caret + 3, 2)) : 0, std::stoi(stream.substr(q + 1, 4)));
        }
        EXPECT_EQ(formats, c.formats) << c.why;
        EXPECT_TRUE(test::ParseDpl(stream).ok()) << c.why;
    }
}

// ---- the maker's settings record

// The DPL driver with the job's DEVMODE set as Print sets it.
class DplWithDevMode : public CDPLPrinter {
public:
    using CDPLPrinter::CDPLPrinter;
    std::string Run(const CDevMode* devMode, int quantity)
    {
        m_pLabelFormat->m_nQuantity = quantity;
        EXPECT_TRUE(BeginPrint(true));
        m_pJobDevMode = devMode;
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        LoadSettings(false);
        WriteJobHeader(sink);
        PrintLabelRun(sink);
        EndJob(sink);
        m_pJobDevMode = nullptr;
        EndPrint();
        return std::string(bytes.begin(), bytes.end());
    }
};

CDevMode DplBlock(std::uint16_t spec, std::size_t total)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetPrivatePart(std::vector<std::uint8_t>(total - CDevMode::kPublicSize, 0));
    return dm;
}

void WriteRecord(CDevMode& dm, std::size_t at, std::uint32_t flags)
{
    const char speeds[] = {'C', 'D', 'E', 'F'};
    for (std::size_t i = 0; i < 4; ++i)
        ASSERT_TRUE(dm.Write<std::uint8_t>(at + i, static_cast<std::uint8_t>(speeds[i])));
    const std::pair<std::size_t, std::int32_t> fields[] = {
        {12, 2540}, {16, 5080}, {20, 7620}, {24, 4}, {28, 12}, {32, static_cast<std::int32_t>(flags)}, {36, 10160}};
    for (const auto& [offset, value] : fields)
        ASSERT_TRUE(dm.Write<std::int32_t>(at + offset, value));
}

TEST(DplSettings, TheRecordDrivesHeaderFormatAndEnd)
{
    constexpr std::uint32_t kMode2 = 2U << 16, kCutOnce = 2U << 7, kJ = 1U << 15, kGap = 1U << 5, kHeat = 1U << 10;
    struct Case {
        PRINTLANGUAGE language;
        std::uint16_t spec;
        std::uint32_t flags;
        const char* header;
        const char* format;
        const char* end;
    };
    const Case cases[] = {
        {PL_DPL4, 0x0401, kMode2 | (1U << 7) | kJ | kGap | kHeat | 1U,
         "\x02ySW1\x02n\x02O0120\x02V1\x02J\x02" "f140\x02" "c0000\x02" "e\x02SD\x02" "d\x01" "D\x02qA",
         "\x02L\r\nD11\nPC\npE\nSF\nA2\r\nH12\n:0004\n", ""},
        {PL_DPL, 0x0400, kMode2 | kCutOnce | kJ | kGap,
         "\x02ySW1\x02n\x02V0\x02J\x02Kf0030\x02" "c0000\x02" "e\x02SD",
         "\x02L\r\nR0010\nD11\nPC\npE\nSF\nA2\r\n", "\x02V1\x02o\n\x02qC\x02zC"},
        {PL_DPL16, 0x0401, 4U << 16,
         "\x02ySW1\x02n\x02O0222\x02V0\x02J\x02" "f252\x02SD\x02s\x01" "D\x02qA", "\x02L\r\nD11\nPC\npE\nSF\nA2\r\n", ""},
    };
    for (const Case& c : cases) {
        DriverDocument job(c.language, test::kFamilyDpi);
        job.AddBox(CRect(100, 100, 1000, 1000), 30);
        DplWithDevMode driver(job.doc);
        const std::size_t at = c.spec == 0x0400 ? 1272 : 1388;
        CDevMode dm = DplBlock(c.spec, at + 40);
        WriteRecord(dm, at, c.flags);
        const std::string stream = driver.Run(&dm, 1);
        const std::size_t l = stream.find("\x02L");
        EXPECT_EQ(stream.substr(0, l), c.header) << c.language;
        EXPECT_EQ(stream.substr(l, std::string_view(c.format).size()), c.format) << c.language;
        EXPECT_TRUE(stream.ends_with(std::string("E\r") + c.end)) << c.language;
        EXPECT_TRUE(test::ParseDpl(stream).ok()) << c.language << ": " << test::ParseDpl(stream).error;
    }
}

TEST(DplSettings, WithoutARecordThePrinterKeepsItsOwnSetUp)
{
    struct Case {
        PRINTLANGUAGE language;
        const char* header;
        const char* end;
    };
    for (const Case& c : {Case{PL_DPL, "\x02ySW1\x02n", "\x02qC\x02zC"}, Case{PL_DPL4, "\x02ySW1\x02n\x01" "D\x02qA", ""},
                          Case{PL_DPL16, "\x02ySW1\x02n\x01" "D\x02qA", ""}}) {
        DriverDocument job(c.language, test::kFamilyDpi);
        job.AddBox(CRect(100, 100, 1000, 1000), 30);
        const std::string stream = job.Print(1);
        EXPECT_EQ(stream.substr(0, stream.find("\x02L")), c.header) << c.language;
        EXPECT_EQ(stream.substr(stream.find("\x02L"), 12), std::string("\x02L\r\nD11\nA2\r\n")) << c.language;
        EXPECT_TRUE(stream.ends_with(std::string("E\r") + c.end)) << c.language;
    }
}

TEST(DplSettings, RecordReadOnlyWhenTheBlockHoldsItWhole)
{
    for (const auto& [spec, at] : {std::pair<std::uint16_t, std::size_t>{0x0400, 1272}, {0x0401, 1388}}) {
        CDevMode whole = DplBlock(spec, at + 40);
        WriteRecord(whole, at, 1U << 10);
        const std::vector<std::uint8_t>& bytes = whole.Bytes();
        for (std::size_t size = CDevMode::kPublicSize; size <= bytes.size(); ++size) {
            CDevMode cut = DplBlock(spec, size);
            std::vector<std::uint8_t> part(bytes.begin() + CDevMode::kPublicSize, bytes.begin() + static_cast<long>(size));
            cut.SetPrivatePart(part);
            const std::optional<DplVendorRecord> record = CDPLPrinter::ReadVendorRecord(&cut);
            ASSERT_EQ(record.has_value(), size == bytes.size()) << spec << " cut at " << size;
            if (record) {
                EXPECT_EQ(record->printSpeed, 'C');
                EXPECT_EQ(record->startAdjust, 10);
                EXPECT_EQ(record->present4, 40);
                EXPECT_EQ(record->heat, 12);
                EXPECT_TRUE(record->HeatGiven());
            }
        }
    }
    CDevMode other = DplBlock(0x0300, 2000);
    EXPECT_FALSE(CDPLPrinter::ReadVendorRecord(&other).has_value());
    EXPECT_FALSE(CDPLPrinter::ReadVendorRecord(nullptr).has_value());
}

// ---- spooler restarts

// Twenty labels made one by one: twenty label formats.
void TwentyFormats(DriverDocument& job)
{
    auto* text = static_cast<CDrawText*>(job.doc.AddObject(std::make_unique<CDrawText>(CRect(200, 200, 3000, 800))));
    text->m_strFaceName = "Datamax Font 1";
    text->m_nTextMode = TEXTMODE_MULTILINE;
    CVariable* serial = job.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    serial->m_strValue = "01";
    text->AddVariable(serial);
    text->OnPrinterChanged(&job.doc);
}

TEST(DplPrinter, ASpoolerJobRestartsEveryEighthFormat)
{
    test::RawJobListener printer;
    test::CupsScheduler cups;
    cups.AddQueue(test::SocketQueue("dpl", printer));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    DriverDocument job(PL_DPL, test::kFamilyDpi);
    TwentyFormats(job);
    const std::string whole = job.Print(20);
    ASSERT_EQ(test::ParseDpl(whole).formats.size(), 20u) << "to memory: one stream";

    CSpoolPrinter spool("dpl", "DPL job");
    ASSERT_EQ(spool.Open(), SINKOPEN_DONE);
    job.PrintTo(spool, 20);
    ASSERT_TRUE(spool.Close());
    std::string joined;
    std::vector<std::size_t> formats;
    for (int n = 0; n < 3; ++n) {
        const std::optional<std::string> received = printer.WaitForJob();
        ASSERT_TRUE(received.has_value()) << "job " << n + 1 << "\n" << cups.ErrorLog();
        formats.push_back(test::ParseDpl(*received).formats.size());
        joined += *received;
    }
    EXPECT_EQ(formats, (std::vector<std::size_t>{7, 8, 5})) << "formats 1-7, 8-15, 16-20";
    EXPECT_EQ(joined, whole) << "the three jobs together are the job's bytes";
    // No fourth job: the scheduler was given three (a wait for one more would only
    // pass the quicker on a busy machine).
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "dpl", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 3) << "no fourth job";
}

} // namespace
} // namespace glyph
