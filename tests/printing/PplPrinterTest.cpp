// The PPL driver: golden streams, texts and RFID commands after the other fields,
// stored forms with counters numbered from 0, the header from the system driver's
// settings, native two-dimensional symbols judged by zxing-cpp, RFID lock lines,
// field data that must stay in its field, printer-clock texts, label counts.
#include "DplEplTestSupport.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/PPLPrinter.h"
#include "services/DevMode.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

namespace glyph {
namespace {

using test::DriverDocument;

// The resolution every job in these tests prints at; the golden streams and the label pitch below
// both depend on it.
constexpr int kDpi = 203;
constexpr const char* kFont = "Postek Font 3";
constexpr const char* kScalable = "Postek Font 6(Turetype)";
// The label pitch in dots that the parsed streams are counted against: 5200 scaled by kDpi * 10 /
// 25402, with half the divisor added so it rounds to nearest, as in 5200 * 203 * 10 = 10,556,000,
// plus 12,701 gives 10,568,701, and dividing by 25402 leaves 416 dots.
constexpr int kPitch = (5200 * kDpi * 10 + 12701) / 25402;
// PPL golden streams are kept under the name "ppl" and are split into commands with the same
// splitter the EPL tests use.
const test::GoldenLanguage kPplGolden{"ppl", test::EplCommands};

// The stream as separate commands, so tests can pick out the lines that start with a given
// command.
std::vector<std::string> Lines(const std::string& stream) { return test::EplCommands(stream); }


// Adds a tag-write object in a fixed frame whose data comes from one new variable holding the
// given text; the optional callback sets the object's fields before it is returned, and the
// reference stays owned by the document.
CDrawRfid& AddRfid(DriverDocument& job, std::string_view data, std::function<void(CDrawRfid&)> set = {})
{
    auto* rfid = static_cast<CDrawRfid*>(job.doc.AddObject(std::make_unique<CDrawRfid>(CRect(100, 100, 600, 600))));
    rfid->AddVariable(job.doc.AddVariable(std::make_unique<CVariable>(data)));
    // The callback defaults to an empty std::function, and calling an empty one throws
    // std::bad_function_call, so it runs only when given.
    if (set)
        set(*rfid);
    return *rfid;
}

// The driver of the document with a DEVMODE of the test's choosing for its job.
class ProbePpl : public CPPLPrinter {
public:
    using CPPLPrinter::CPPLPrinter;
    // Lets a test hand the driver its own DEVMODE; the header test calls this after BeginPrint and
    // before LoadSettings and WriteJobHeader.
    void UseDevMode(const CDevMode* devMode) { m_pJobDevMode = devMode; }
};

// The probe factory has to be registered before the document creates its driver, so that the
// driver made is a ProbePpl; RegisterPplPrinter is called only after that driver exists, and the
// dynamic_cast on a reference throws std::bad_cast if the driver is of another type.
ProbePpl& MakeProbe(DriverDocument& job)
{
    RegisterPrinterDriver(PL_PPL, [](CGMDoc& doc) { return std::make_unique<ProbePpl>(doc); });
    job.doc.CreatePrinterDriver();
    RegisterPplPrinter();
    return dynamic_cast<ProbePpl&>(job.Driver());
}

// A DEVMODE with the given spec and driver versions and a private part of privateSize zero bytes,
// which tests then fill with values at fixed offsets.
CDevMode Block(std::uint16_t spec, std::uint16_t driver, std::size_t privateSize)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetDriverVersion(driver);
    dm.SetPrivatePart(std::vector<std::uint8_t>(privateSize, 0));
    return dm;
}

// ---- golden streams

struct GoldenDocument {
    // Names the golden stream and the trace of the case.
    const char* name;
    // Adds the document's objects to the job before it prints.
    std::function<void(DriverDocument&)> build;
    // How many labels the job prints.
    int quantity;
    // Labels across the label format, passed to DriverDocument.
    int columns;
};

const GoldenDocument kGoldenDocuments[] = {
    {"text_after_barcode_and_line",
     [](DriverDocument& job) {
         // The text holds quotes, so its golden stream fixes how they are written inside the
         // field's quoted data.
         job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "First \"q\"");
         job.AddBarcode(SYM_CODE128, CRect(300, 1000, 4000, 1800), "A^1");
         job.AddLine(CRect(500, 2000, 4500, 2000), LINEDIR_HORIZONTAL, 40);
         job.AddText(CRect(3600, 200, 4700, 2800), kScalable, 1200, "Scalable", 1);
     },
     1, 1},
    {"two_dimensional",
     [](DriverDocument& job) {
         job.AddBarcode(SYM_PDF417, CRect(200, 200, 3000, 1200), "PDF417 DATA");
         CDrawBarcode& qr = job.AddBarcode(SYM_QRCODE, CRect(3200, 200, 4800, 1800), "QR DATA");
         qr.m_nQrEcc = 2;
         job.AddBarcode(SYM_DATAMATRIX, CRect(200, 1600, 1500, 2900), "DM");
     },
     1, 1},
    {"rfid_locks_and_printer_serial",
     [](DriverDocument& job) {
         // One tag write with an EPC lock, old and new access passwords and a new kill password,
         // printed three times beside a serial barcode.
         AddRfid(job, "3005FB63AC1F3681EC880468", [](CDrawRfid& r) {
             r.m_nEpcLock = 5;
             r.m_strOldAccessPwd = "00000000";
             r.m_strNewAccessPwd = "1234ABCD";
             r.m_bModifyKillPwd = 1;
             r.m_strKillPwd = "0000FFFF";
         });
         job.AddSerialBarcode(SYM_CODE39, CRect(300, 1000, 4000, 1800), "0001");
     },
     3, 1},
};

// Each document is printed, compared with its golden stream, parsed back, and its label count at
// kPitch must equal the labels the job says it printed.
TEST(PplGolden, SmallDocuments)
{
    for (const GoldenDocument& d : kGoldenDocuments) {
        SCOPED_TRACE(d.name);
        DriverDocument job(PL_PPL, kDpi, d.columns);
        d.build(job);
        const std::string stream = job.Print(d.quantity);
        test::ExpectGoldenStream(kPplGolden, d.name, stream);
        const test::ParsedStream parsed = test::ParsePpl(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels);
    }
}

// Within a label format barcodes and lines come first, then texts and RFID
// commands, each group in the order of the objects.
TEST(PplFields, TextsAndTagWritesFollowTheOtherFields)
{
    DriverDocument job(PL_PPL, kDpi);
    job.AddText(CRect(200, 200, 3000, 800), kFont, 900, "T1");
    AddRfid(job, "ABCD");
    job.AddBarcode(SYM_CODE39, CRect(300, 1000, 4000, 1800), "B1");
    job.AddText(CRect(200, 2000, 3000, 2600), kFont, 900, "T2");
    job.AddLine(CRect(500, 2800, 4500, 2800), LINEDIR_HORIZONTAL, 40);
    std::string order;
    // Keeps only text (A), barcode (B), line (LO) and tag-write (RF1) commands, and records one
    // letter, or two for LO and RF, of each in stream order, so the expected string reads barcode,
    // line, then text T1, the tag and text T2.
    for (const std::string& line : Lines(job.Print(1)))
        if (line.starts_with("A") || line.starts_with("B") || line.starts_with("LO") || line.starts_with("RF1"))
            order += line.substr(0, line.starts_with("LO") || line.starts_with("RF") ? 2 : 1) + " ";
    EXPECT_EQ(order, "B LO A RF A ");
}

// Five labels in two columns: one stored form prints two rows (labels 1 to 4), a second prints
// label 5; the first serial rises from 007 and the second falls from 50, so label 5 reads 007 + 4
// = 011 and 50 - 4 = 46, and within a form a counter steps by 2, one row holding two labels.
TEST(PplForms, CountersNumberFromZeroInEveryStoredForm)
{
    DriverDocument job(PL_PPL, kDpi, 2);
    job.AddSerialText(CRect(200, 200, 3000, 800), kFont, "007");
    job.AddSerialText(CRect(200, 1200, 3000, 1800), kFont, "50", -1);
    const std::string stream = job.Print(5); // a form of two rows, then one of the last label
    ASSERT_EQ(job.Driver().GetLayoutMode(), LAYOUT_COUNTED);
    const test::ParsedStream parsed = test::ParsePpl(stream);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.Labels(kPitch), 5);
    // rfind and find give different positions only when the form is stored at least twice.
    const std::size_t second = stream.rfind("FK\"GMFORM\"");
    ASSERT_NE(second, stream.find("FK\"GMFORM\"")) << "two stored forms";
    EXPECT_NE(stream.find("C3,2,N,-2,\"\"\r\n"), std::string::npos) << "four counters in the first form";
    EXPECT_NE(stream.substr(second).find("C0,3,N,+2,\"\"\r\n"), std::string::npos) << "the last form starts at C0";
    // The last form holds one label, so it has no third counter.
    EXPECT_EQ(stream.substr(second).find("C2,"), std::string::npos);
    EXPECT_EQ(parsed.Data(), (std::vector<std::string>{"007", "50", "008", "49", "011", "46"}));
}

// ---- header

TEST(PplHeader, FromTheSystemDriversSettings)
{
    DriverDocument job(PL_PPL, kDpi);
    job.AddBox(CRect(100, 100, 1000, 1000), 30);
    job.doc.GetLabelFormat().m_ptOffset = CPoint{-200, 0};
    // The probe is made after the offset is set and before the quantity, and the same probe serves
    // every header below.
    ProbePpl& probe = MakeProbe(job);
    job.doc.GetLabelFormat().m_nQuantity = 1;
    // Each call runs a whole print cycle into a memory sink and returns only the bytes the job
    // header wrote, with the given DEVMODE, or none, in force.
    const auto header = [&](const CDevMode* devMode) {
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        EXPECT_TRUE(probe.BeginPrint(true));
        probe.UseDevMode(devMode);
        probe.LoadSettings(false);
        probe.WriteJobHeader(sink);
        probe.EndPrint();
        return std::string(bytes.begin(), bytes.end());
    };
    // Layout 1 (any block long enough): media at 204, darkness at 214, speed index at 216.
    const auto layout1 = [](int source, std::int16_t darkness, int speedIndex) {
        // The first layout: spec 0x0401, driver 0x0100 and a private part of 100 bytes, with the
        // media source, darkness and speed index written at the offsets named above.
        CDevMode dm = Block(0x0401, 0x0100, 100);
        dm.Write<std::int32_t>(204, source);
        dm.Write<std::int16_t>(214, darkness);
        dm.Write<std::int32_t>(216, speedIndex);
        return dm;
    };
    struct Case {
        CDevMode dm;
        const char* header;
    };
    // Per the expectations, source 280 gives Q240,24 and source 281 Q240,0, while source 7 gives
    // Q240,20; speed index 0, 2 and 9 give S20, S35 and S80; darkness 0 and -5 both give H10, 35
    // gives H20, and -1 leaves the H line out.
    const Case cases[] = {
        {layout1(280, 0, 2), "I8,1,001\r\nQ240,24\r\nq400\r\nS35\r\nH10\r\nZB\r\nR16,0\r\n"},
        {layout1(281, 35, 9), "I8,1,001\r\nQ240,0\r\nq400\r\nS80\r\nH20\r\nZB\r\nR16,0\r\n"},
        {layout1(7, -1, 0), "I8,1,001\r\nQ240,20\r\nq400\r\nS20\r\nZB\r\nR16,0\r\n"}, // -1: no darkness
        {layout1(280, -5, 0), "I8,1,001\r\nQ240,24\r\nq400\r\nS20\r\nH10\r\nZB\r\nR16,0\r\n"},
    };
    // Every case prints the same I, q, ZB and R lines; only the Q, S and H lines vary with the
    // block.
    for (const Case& c : cases)
        EXPECT_EQ(header(&c.dm), c.header);

    // A second layout, recognised from driver version 0x0701 and a 1320-byte private part: the
    // flag byte at 1380 marks the speed as given and the darkness not, so the header has S40 and
    // no H line.
    CDevMode two = Block(0x0401, 0x0701, 1320);
    two.Write<std::uint8_t>(1380, 0x10); // speed given, darkness not
    two.Write<std::int32_t>(1440, 4);
    two.Write<std::int16_t>(1390, 2);
    EXPECT_EQ(header(&two), "I8,1,001\r\nQ240,24\r\nq400\r\nS40\r\nZB\r\nR16,0\r\n");
    // A third layout, from driver version 0x0400 and a 1453-byte private part, whose values at
    // 1188, 1192 and 1196 give Q240,0, S50 and H12.
    CDevMode three = Block(0x0401, 0x0400, 1453);
    three.Write<std::int32_t>(1192, 127);
    three.Write<std::int32_t>(1188, 12);
    three.Write<std::int32_t>(1196, 0);
    EXPECT_EQ(header(&three), "I8,1,001\r\nQ240,0\r\nq400\r\nS50\r\nH12\r\nZB\r\nR16,0\r\n");

    // No settings record (none, or too short for the fields): no speed or darkness,
    // and the media line of an unknown answer, whatever the label format's DPL sensor.
    const CDevMode shortBlock = Block(0x0401, 0x0100, 40);
    // Every sensor setting 0 to 3 must give the same header, both with no DEVMODE and with one too
    // short for the fields.
    for (const int sensor : {0, 1, 2, 3}) {
        job.doc.GetLabelFormat().m_nDplSensor = sensor;
        const std::string expected = "I8,1,001\r\nQ240,20\r\nq400\r\nZB\r\nR16,0\r\n";
        EXPECT_EQ(header(nullptr), expected) << sensor;
        EXPECT_EQ(header(&shortBlock), expected) << sensor;
    }
}

// At 203 dpi index 0 gives 20, 6 gives 70 and 7 gives 80, and -1 also gives 80; at 300 dpi index 6
// gives 60, so the table depends on the resolution.
TEST(PplSettings, SpeedIndexesByResolution)
{
    EXPECT_EQ(CPPLPrinter::SpeedFromIndex(0, 203), 20);
    EXPECT_EQ(CPPLPrinter::SpeedFromIndex(6, 203), 70);
    EXPECT_EQ(CPPLPrinter::SpeedFromIndex(7, 203), 80);
    EXPECT_EQ(CPPLPrinter::SpeedFromIndex(-1, 203), 80);
    EXPECT_EQ(CPPLPrinter::SpeedFromIndex(5, 300), 50);
    EXPECT_EQ(CPPLPrinter::SpeedFromIndex(6, 300), 60);
}

// ---- barcodes

TEST(PplFields, Code128TypeCodesAndData)
{
    // Set C data must carry the type code 1C and its digits unchanged, and GS1 data in set C the
    // type code 0.
    DriverDocument job(PL_PPL, kDpi);
    CDrawBarcode& setC = job.AddBarcode(SYM_CODE128, CRect(300, 300, 4000, 1200), "123456");
    setC.m_nCode128Set = BC128_SET_C;
    CDrawBarcode& gs1 = job.AddBarcode(SYM_CODE128, CRect(300, 1400, 4000, 2400), "(01)09501101530003");
    gs1.m_nCode128Set = BC128_SET_C;
    gs1.m_bGS1 = 1;
    const test::ParsedStream parsed = test::ParsePpl(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const auto& fields = parsed.formats.at(0).fields;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_NE(fields[0].command.find(",1C,"), std::string::npos) << fields[0].command;
    EXPECT_EQ(fields[0].data, "123456");
    EXPECT_NE(fields[1].command.find(",0,"), std::string::npos) << fields[1].command;
    // Per the expectation, the annotated codes ^B and ^1 leave nothing in the converted data,
    // while ^^ leaves one caret: ^BA^^B^1C becomes A^BC.
    EXPECT_EQ(job.Driver().ConvertCode128Data("^BA^^B^1C", C128_ANNOTATED), "A^BC") << "\"^^\" is a data caret";
}

// The symbol a printer draws from the stream's data is the one the editor shows:
// zxing-cpp reads the same text from the object's own rendering.
TEST(PplFields, NativeTwoDimensionalDataEqualsWhatTheObjectEncodes)
{
    DriverDocument job(PL_PPL, kDpi);
    // The PDF417 data holds quotes and a backslash, so its escaping in the stream has to read back
    // as the same text.
    CDrawBarcode& pdf = job.AddBarcode(SYM_PDF417, CRect(200, 200, 3000, 1200), "PDF \"417\" \\ data");
    CDrawBarcode& qr = job.AddBarcode(SYM_QRCODE, CRect(3200, 200, 4800, 1800), "QR 12345");
    CDrawBarcode& dm = job.AddBarcode(SYM_DATAMATRIX, CRect(200, 1600, 1500, 2900), "Ab1");
    const test::ParsedStream parsed = test::ParsePpl(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // No picture in the stream means none of the symbols fell back to a graphic.
    EXPECT_TRUE(parsed.images.empty()) << "all three print natively";
    const std::vector<std::string> data = parsed.Data();
    ASSERT_EQ(data.size(), 3u);
    CDrawBarcode* objects[] = {&pdf, &qr, &dm};
    for (std::size_t i = 0; i < 3; ++i) {
        objects[i]->m_nPrintForm = PRINTFORM_WHOLE; // the object's own rendering
        EXPECT_EQ(data[i], test::DecodeWithZXing(objects[i]->CreateMonoBitmap(nullptr)).text) << i;
    }
    // The first field is the PDF417 symbol, whose native command starts with b.
    EXPECT_TRUE(parsed.formats[0].fields[0].command.starts_with("b")) << parsed.formats[0].fields[0].command;
}

// Annotated Code 128 has no native command: it prints as one stored picture placed with GG.
TEST(PplFields, AnnotatedCode128PrintsAsAGraphic)
{
    DriverDocument job(PL_PPL, kDpi);
    CDrawBarcode& annotated = job.AddBarcode(SYM_CODE128, CRect(300, 300, 4000, 1200), "^BAB^C12");
    annotated.m_nCode128Set = BC128_ANNOTATED;
    const test::ParsedStream parsed = test::ParsePpl(job.Print(1));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.images.size(), 1u);
    ASSERT_EQ(parsed.formats.at(0).fields.size(), 1u);
    EXPECT_TRUE(parsed.formats[0].fields[0].command.starts_with("GG")) << parsed.formats[0].fields[0].command;
}

// ---- RFID

TEST(PplRfid, LengthsAndLockLines)
{
    struct Case {
        const char* name;
        std::function<void(CDrawRfid&)> set;
        const char* data;
        std::vector<std::string> lines; // RF1 and RZ lines in order
    };
    // Hex data is counted in bytes (24 digits, length 12) and ASCII in characters (24); per the
    // cases, lock lines before RF1 carry the old access password and those after it the new one,
    // and a kill-password change adds one RZ line even with the EPC left open.
    const Case cases[] = {
        {"hex data counts bytes", [](CDrawRfid&) {}, "3005FB63AC1F3681EC880468",
         {"RF1,0,0,12,1,\"3005FB63AC1F3681EC880468\"\r\n"}},
        {"ASCII data counts characters", [](CDrawRfid& r) { r.m_nDataType = 1; }, "ABCDEFGHIJKLMNOPQRSTUVWX",
         {"RF1,1,0,24,1,\"ABCDEFGHIJKLMNOPQRSTUVWX\"\r\n"}},
        {"EPC open: no lock lines but the kill password",
         [](CDrawRfid& r) {
             r.m_nKillPwdLock = 4;
             r.m_nUserLock = 2;
             r.m_bModifyKillPwd = 1;
             r.m_strKillPwd = "0000FFFF";
         },
         "AB", {"RF1,0,0,1,1,\"AB\"\r\n", "RZ4,0,\"0000FFFF\"\r\n"}},
        {"EPC unlocked before, locked after",
         [](CDrawRfid& r) {
             r.m_nEpcLock = 5;
             r.m_strOldAccessPwd = "00000000";
             r.m_strNewAccessPwd = "1234ABCD";
         },
         "AB", {"RZ0,2,\"00000000\"\r\n", "RF1,0,0,1,1,\"AB\"\r\n", "RZ1,2,\"1234ABCD\"\r\n"}},
        {"user bank, every area's action",
         [](CDrawRfid& r) {
             r.m_nMemoryBank = 2;
             r.m_nStartBlock = 3;
             r.m_nUserLock = 6;
             r.m_nKillPwdLock = 4;
             r.m_nAccessPwdLock = 1;
             r.m_strOldAccessPwd = "O";
             r.m_strNewAccessPwd = "N";
         },
         "AB",
         {"RZ2,0,\"O\"\r\n", "RZ0,4,\"O\"\r\n", "RF1,0,3,1,3,\"AB\"\r\n", "RZ1,1,\"N\"\r\n", "RZ3,4,\"N\"\r\n"}},
    };
    // Keeps the RF1 and RZ lines in stream order to compare with the case, and the whole stream
    // must still parse.
    for (const Case& c : cases) {
        DriverDocument job(PL_PPL, kDpi);
        AddRfid(job, c.data, c.set);
        const std::string stream = job.Print(1);
        std::vector<std::string> lines;
        for (const std::string& line : Lines(stream))
            if (line.starts_with("RF1") || line.starts_with("RZ"))
                lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.name;
        const test::ParsedStream parsed = test::ParsePpl(stream);
        EXPECT_TRUE(parsed.ok()) << c.name << ": " << parsed.error;
    }
}

// Hexadecimal tag data is written only as whole bytes: an odd digit or a character
// that is no digit would have the printer write other bytes than the data, so the tag
// write is left off and the job reports it. ASCII data of the same text is written.
TEST(PplRfid, HexDataIsWrittenOnlyAsWholeBytes)
{
    struct Case {
        const char* data;
        bool written;
    };
    // Only the first case is whole bytes of hex digits, lower case included; ABCDEFGHIJKLMNOP has
    // an even count but letters past F, and each other case has an odd count or a character that
    // is not a hex digit.
    const Case cases[] = {
        {"3005fb63AC1F", true}, {"ABC", false}, {"A", false}, {"AB CD", false}, {"ZZ", false}, {"12-4", false},
        {"ABCDEFGHIJKLMNOP", false},
    };
    for (const Case& c : cases) {
        for (const int type : {0, 1}) {
            DriverDocument job(PL_PPL, kDpi);
            AddRfid(job, c.data, [type](CDrawRfid& r) { r.m_nDataType = type; });
            const std::string stream = job.Print(1);
            const test::ParsedStream parsed = test::ParsePpl(stream);
            const std::string where = std::string(c.data) + " as type " + std::to_string(type);
            ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
            // ASCII data (type 1) is written whatever its text; hex data only in the cases marked
            // written.
            const bool written = type == 1 || c.written;
            EXPECT_EQ(stream.find("RF1") != std::string::npos, written) << where;
            // A job must report left-out fields exactly when the tag write was dropped.
            EXPECT_EQ(job.Driver().HasLeftOutFields(), !written) << where;
            if (written) {
                EXPECT_EQ(parsed.Data(), std::vector<std::string>{c.data}) << where;
            }
        }
    }
}

// A tag write with no data sends no write command (nor its lock lines) and the job
// goes on; the object shows its warning marker while its data is empty.
TEST(PplRfid, NoDataNoWriteAndTheObjectWarns)
{
    // The kill-password change is set so that, with data, an RZ line appears; with empty data
    // neither RF1 nor RZ may.
    for (const char* data : {"", "AB"}) {
        DriverDocument job(PL_PPL, kDpi);
        CDrawRfid& rfid = AddRfid(job, data, [](CDrawRfid& r) { r.m_bModifyKillPwd = 1; });
        // RecalcRect runs before the warning icon is read, which then shows the marker only for
        // empty data.
        rfid.RecalcRect();
        const bool empty = *data == '\0';
        EXPECT_EQ(rfid.GetWarningIcon(), empty ? RFID_WARNING_MARKER : -1) << data;
        const std::string stream = job.Print(1);
        ASSERT_TRUE(test::ParsePpl(stream).ok()) << data;
        EXPECT_EQ(stream.find("RF1") == std::string::npos, empty) << data;
        EXPECT_EQ(stream.find("RZ") == std::string::npos, empty) << data;
        // Empty data sends no write, but the job does not count the field as left out.
        EXPECT_FALSE(job.Driver().HasLeftOutFields()) << data;
    }
}

// A password with a line end cannot be written: the tag write is left off and the
// job reports failure; a quote in one is escaped.
TEST(PplRfid, PasswordsStayInTheirField)
{
    // A quote in the old password is written escaped with a backslash, while a carriage return
    // drops the tag write and its lock lines.
    for (const auto& [password, leftOff] : {std::pair{"12\"4", false}, {"12\r4", true}}) {
        DriverDocument job(PL_PPL, kDpi);
        AddRfid(job, "AB", [old = password](CDrawRfid& r) {
            r.m_nEpcLock = 5;
            r.m_strOldAccessPwd = old;
            r.m_strNewAccessPwd = "N";
        });
        const std::string stream = job.Print(1);
        const test::ParsedStream parsed = test::ParsePpl(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(job.Driver().HasLeftOutFields(), leftOff) << password;
        EXPECT_EQ(stream.find("RF1") == std::string::npos, leftOff) << password;
        if (!leftOff) {
            EXPECT_NE(stream.find("RZ0,2,\"12\\\"4\"\r\n"), std::string::npos) << stream;
        }
    }
}

// ---- field data

TEST(PplFields, DataWithQuotesAndLineEndsStaysInItsField)
{
    struct Case {
        const char* data;
        const char* textReadsBack;
        bool leftOff;
    };
    // Quotes and backslashes keep all three fields; a carriage return or line feed drops the
    // symbol and the tag, and the text still prints with each line end read back as a space.
    const Case cases[] = {
        {"12\"3", "12\"3", false},
        {"a\\b\\", "a\\b\\", false},
        {"x\rN\r", "x N ", true},
        {"L1\nL2", "L1 L2", true},
    };
    for (const Case& c : cases) {
        DriverDocument job(PL_PPL, kDpi);
        job.AddBarcode(SYM_QRCODE, CRect(300, 1200, 2500, 2900), c.data);
        AddRfid(job, c.data, [](CDrawRfid& r) { r.m_nDataType = 1; });
        job.AddText(CRect(200, 200, 4000, 800), kFont, 900, c.data);
        const std::string stream = job.Print(2);
        const test::ParsedStream parsed = test::ParsePpl(stream);
        const std::string where = std::string("data \"") + c.data + "\"";
        ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
        EXPECT_EQ(parsed.Labels(0), job.totalLabels) << where;
        EXPECT_EQ(job.Driver().HasLeftOutFields(), c.leftOff) << where;
        const std::vector<std::string> data = parsed.Data();
        const std::vector<std::string> expected =
            c.leftOff ? std::vector<std::string>{c.textReadsBack}
                      : std::vector<std::string>{c.data, c.textReadsBack, c.data}; // symbol, text, tag
        EXPECT_EQ(data, expected) << where;
    }
}

// ---- label counts

TEST(PplPrinter, EveryStreamParsesAndOrdersTheJobsLabels)
{
    // Three kinds of content, one and two columns and four quantity and copy pairs make 24 jobs,
    // each of which must parse and hold the labels the job counted.
    for (const int content : {0, 1, 2}) { // fixed, printer-counted serial, labels one by one
        for (const int columns : {1, 2}) {
            for (const auto& [quantity, copies] : {std::pair{1, 1}, {7, 1}, {3, 3}, {5, 2}}) {
                DriverDocument job(PL_PPL, kDpi, columns);
                job.AddBox(CRect(100, 100, 4900, 2900), 30);
                if (content == 1)
                    job.AddSerialText(CRect(300, 300, 4000, 800), kFont, "0001");
                if (content == 2) {
                    CDrawBarcode& b = job.AddSerialBarcode(SYM_QRCODE, CRect(300, 300, 2000, 2000), "0001");
                    // No human-readable line under the serial QR symbol.
                    b.m_nTextPosition = BCTEXT_NONE;
                }
                const test::ParsedStream parsed = test::ParsePpl(job.Print(quantity, copies));
                const std::string where = "content " + std::to_string(content) + " columns " +
                                          std::to_string(columns) + " quantity " + std::to_string(quantity) +
                                          " copies " + std::to_string(copies);
                ASSERT_TRUE(parsed.ok()) << where << ": " << parsed.error;
                EXPECT_EQ(parsed.Labels(kPitch), job.totalLabels) << where;
            }
        }
    }
}

// ---- printer clock

TEST(PplClock, DateAndTimeTexts)
{
    DriverDocument job(PL_PPL, kDpi);
    const CPrnProcessor& ppl = job.Driver();
    // tm_isdst = -1 lets mktime decide daylight saving, so the fixed local time 15:04:05 comes
    // back whatever the test machine's zone.
    std::tm at{};
    at.tm_year = 2026 - 1900;
    at.tm_mon = 0;
    at.tm_mday = 5;
    at.tm_hour = 15;
    at.tm_min = 4;
    at.tm_sec = 5;
    at.tm_isdst = -1;
    const std::time_t time = std::mktime(&at);
    EXPECT_EQ(ppl.GetClockTimeText(0, time), "15:04:05");
    EXPECT_EQ(ppl.GetClockTimeText(1, time), "15:04");
    EXPECT_EQ(ppl.GetClockTimeText(2, time), "3:04:05PM");
    EXPECT_EQ(ppl.GetClockTimeText(3, time), "3:04PM");
    // Time format 9 is beyond the four listed, and it gives the same text as format 0.
    EXPECT_EQ(ppl.GetClockTimeText(9, time), "15:04:05");
    EXPECT_EQ(ppl.GetClockDateText(0, time), "2026-01-05\n(y4-mn-dd)");
    EXPECT_EQ(ppl.GetClockDateText(11, time), "05/01/26\n(dd/mn/y2)");
    // Date format 12 is beyond the twelve listed, and it falls back to format 0.
    EXPECT_EQ(ppl.GetClockDateText(12, time), ppl.GetClockDateText(0, time));
    // The vector starts with an entry that must not survive: after listing four time formats it
    // holds exactly four.
    std::vector<std::string> formats{"left over"};
    EXPECT_EQ(ppl.ListClockFormats(formats, 1), 4);
    EXPECT_EQ(formats.size(), 4u);
    // Kind 0 lists the date formats, twelve of them, numbered 0 to 11.
    EXPECT_EQ(ppl.ListClockFormats(formats, 0), 12);
    EXPECT_EQ(ppl.GetCapability(PRNCAP_PRINTER_CLOCK, 0), 1);
    EXPECT_EQ(ppl.GetCapability(PRNCAP_RFID, 0), 1);
    EXPECT_EQ(ppl.GetDefaultFormName(), "PLFORM");
}

} // namespace
} // namespace glyph
