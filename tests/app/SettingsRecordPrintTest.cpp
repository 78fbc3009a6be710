// The printer settings a document keeps for a label printer reach the printer: a
// document saved with the settings its language's page writes, printed by the program
// from its command line to a raw queue of a private CUPS scheduler, and the commands
// found in the job the queue's printer received. One row for each language family.
#include "DriverTestDocument.h"
#include "barcode/Symbology.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "printing/languages/SettingsForm.h"
#include "services/DevMode.h"
#include "support/CupsFixture.h"
#include "support/ProgramChild.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

// A field by its caption on the page, and the value chosen there (a choice's stored
// value, or a number as shown).
struct Choose {
    int caption;
    int value;
};

// A field by the byte offset and bits where its reader takes it, and the value stored.
struct Set {
    std::size_t offset;
    std::uint32_t mask;
    std::int32_t stored;
};

struct Case {
    const char* queue;
    const char* description; // tells the program the queue's printer language
    PRINTLANGUAGE language;
    std::vector<Choose> choices;
    std::vector<Set> stored;
    std::vector<std::string> commands;
    std::vector<std::string> absent = {};
};

#define STX "\x02"
#define ESC "\x1b"

const Case kCases[] = {
    // ZPL II: the absolute darkness "Set Darkness 27" with ~SD (ZPL II has no ^SD),
    // then ^MD0 to drop a relative darkness.
    {"zebra", "Zebra ZM400 (203 dpi)", PL_ZPL,
     {},
     {{1380 + 52, 0x30, 3}, {1380 + 36, 0, 27}},
     {"~SD27^MD0"},
     {"^SD"}},
    // Values past what the printer takes, as a record of an older file or one made by
    // hand holds them: the speeds, the darkness and the tear-off at INT32_MAX, the label
    // top at INT32_MIN, the backfeed at 1000 percent. Each goes out as the nearer end.
    {"zebra_past", "Zebra ZM400 (203 dpi)", PL_ZPL,
     {},
     {{1380 + 52, 0x30, 3}, {1380 + 36, 0, INT32_MAX}, {1380 + 52, 0x08, 1}, {1380 + 12, 0, INT32_MAX},
      {1380 + 16, 0, INT32_MAX}, {1380 + 20, 0, INT32_MAX}, {1380 + 52, 0x04, 1}, {1380 + 28, 0, INT32_MAX},
      {1380 + 52, 0x02, 1}, {1380 + 24, 0, INT32_MIN}, {1380 + 4, 0, 4}, {1380 + 8, 0, 1000}},
     {"~TA120~JS90~SD30^MD0^LT-120", "^PR14,14,14"},
     {"^SD", "2147483647", "17161609", "84547"}},
    {"datamax", "Datamax I-4208", PL_DPL,
     // print and feed speed H and E, heat 14 sent, cutter every 2 labels, gap sensing
     {{19261, 'H'}, {19262, 'E'}, {19271, 1}, {19270, 14}, {19272, 2}, {19259, 2}, {19257, 1}},
     {},
     {STX "V1" STX "Kf0000" STX "c0000" STX "e" STX "SE", "D11\nPH\nA2\r\nH14\n:0002\n"}},
    {"lp2844", "Zebra LP2844", PL_EPL,
     // speed 3, density 12, direct thermal, peel off
     {{19304, 3}, {19305, 12}, {19310, 1}, {19311, 16}},
     {},
     {"S3\r\n", "ZB\r\nD12\r\nOD,N\r\nJF\r\nj0\r\n"}},
    {"argox", "Label Dr 200", PL_PPLB,
     // speed 4, density 11, cutter, black mark
     {{19304, 4}, {19305, 11}, {19314, 1}, {19257, 2}},
     {},
     {"S4\r\nOC\r\nJB\r\n", "D11\r\nZB\r\n", ",B"}},
    {"postek", "POSTEK G3000", PL_PPL,
     // speed 6 in/s and darkness 15, both sent; continuous media
     {{19304, 1}, {19317, 6}, {19318, 1}, {19319, 15}, {19257, 0}},
     {},
     {",0\r\nq", "S60\r\nH15\r\nZB\r\n"}},
    {"tsc", "TSC TTP-244 Pro", PL_TSPL,
     // 6 in/s, density 12, ribbon on, cutter every 3 labels, black mark
     {{19317, 6}, {19323, 12}, {19324, 1}, {19325, 4}, {19258, 3}, {19259, 3}, {19257, 1}},
     {},
     {"SPEED 6\r\nDENSITY 12\r\nSET PEEL OFF\r\nSET TEAR OFF\r\nSET CUTTER 3\r\nSET RIBBON ON\r\n", "BLINE 3.00 mm,"}},
    {"sato", "SATO CL408", PL_SATO,
     {},
     {{1392, 0, 5}, {1392 + 12, 0, 6 * 25400}, {1392 + 8, 0, 1}, {1392 + 32, 0, 2}},
     {ESC "CS5" ESC "Z", ESC "#E5" ESC "Z", ESC "GH", ESC "~A1" ESC "Q1" ESC "Z"}},
    {"fasa", "FARS 203", PL_FASA,
     {},
     {{852, 0, 12}, {856, 0, 6}, {860, 0, 1}, {964, 0, 0}, {892, 0, 1}, {868, 0, -250}, {872, 0, 150}, {956, 0, 3000}},
     {ESC "CP0" ESC "CI2" ESC "CS6" ESC "#E12" ESC "CD150,3000" ESC "E1" ESC "CB-25"}},
    {"tec", "TEC B-472", PL_TEC,
     {},
     {{1380, 0, '0'}, {1381, 0, '1'}, {1382, 0, 'D'}, {1383, 0, 6}, {1424, 0x04, 1}, {1384, 0, -12000},
      {1388, 0, 5000}, {1400, 0, -500}, {1424, 0x01, 0}, {1408, 0, -3}, {1426, 0, 1}, {1432, 0, 150},
      {1456, 0, 1}, {1464, 0, 5}},
     {"{AX;-120,+050,-05|}", "{AY;-03,1|}", "{U2;0150|}\r\n{C|}", "{XS;I,0001,0051D6001|}\r\n{U1;0150|}"}},
    {"ezpl", "Godex EZ-1100", PL_EZPL,
     {},
     {{516, 0, 1}, {458, 0, 15}, {460, 0, 6}, {442, 0x04, 1}, {626, 0, 12}, {1460, 0, 5}, {1462, 0, 7},
      {442, 0x01, 1}, {464, 0, 3}},
     {"^Q30,3,2-\r\n", "^H14\r\n^S6\r\n^O1\r\n^E12\r\n^M5\r\n^B7\r\n^D3\r\n~AI\r\n"}},
};

#undef ESC
#undef STX

SettingsValues ValuesOf(const SettingsForm& form, const Case& c)
{
    SettingsValues values = InitialSettings(form);
    for (const Choose& choose : c.choices) {
        bool found = false;
        for (std::size_t i = 0; i < form.fields.size(); ++i)
            if (form.fields[i].captionId == choose.caption) {
                const SettingsField& field = form.fields[i];
                values[i] = field.choices.empty() ? StoredOfShown(field, choose.value) : choose.value;
                found = true;
            }
        EXPECT_TRUE(found) << "a field captioned " << choose.caption;
    }
    for (const Set& s : c.stored) {
        bool found = false;
        for (std::size_t i = 0; i < form.fields.size(); ++i)
            if (form.fields[i].offset == s.offset && form.fields[i].mask == s.mask) {
                values[i] = s.stored;
                found = true;
            }
        EXPECT_TRUE(found) << "a field at byte " << s.offset << " mask " << s.mask;
    }
    return values;
}

TEST(SettingsRecordPrint, TheSavedRecordReachesTheJobOfACommandLinePrint)
{
    test::CupsScheduler cups;
    std::vector<std::unique_ptr<test::RawJobListener>> printers;
    for (const Case& c : kCases) {
        printers.push_back(std::make_unique<test::RawJobListener>());
        cups.AddQueue(test::SocketQueue(c.queue, *printers.back(), c.description));
    }
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    test::TempFolder home;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.queue);
        const std::string path = home / (std::string(c.queue) + ".gmd");
        {
            test::DriverDocument job(c.language, 203);
            CLabelFormat& format = job.doc.GetLabelFormat();
            format.m_strPrinterName = c.queue;
            format.m_nQuantity = 1;
            job.AddBox(CRect(200, 200, 2800, 1500), 30);
            // A SATO printer takes the symbol as a graphic, in the format its record names.
            job.AddBarcode(SYM_QRCODE, CRect(3000, 300, 4600, 1900), "QR");
            const SettingsForm* form = SettingsFormFor(c.language);
            ASSERT_NE(form, nullptr);
            CDevMode base;
            base.SetDeviceName(c.queue);
            const CDevMode record = WriteSettingsForm(*form, ValuesOf(*form, c), base);
            format.SetDevMode(&record);
            ASSERT_TRUE(OnSaveDocument(job.doc, path));
        }
        const test::ChildResult printed = test::RunChild(GLYPH_BUILD_DIR "/glyphmill", {"/p", path}, home.Path());
        EXPECT_EQ(printed.status, 0) << printed.errorText;
        const std::optional<std::string> received = printers[i]->WaitForJob();
        ASSERT_TRUE(received.has_value()) << printed.errorText << cups.ErrorLog();
        for (const std::string& command : c.commands)
            EXPECT_NE(received->find(command), std::string::npos) << "missing " << command << " in " << *received;
        for (const std::string& text : c.absent)
            EXPECT_EQ(received->find(text), std::string::npos) << "unexpected " << text << " in " << *received;
    }
}

} // namespace
} // namespace glyph
