// The printer settings a document keeps for a DPL, EPL2, PPLB, PPL or TSPL printer
// reach the printer: a document saved with the settings its page writes, printed by
// the program from its command line to a raw queue of a private CUPS scheduler, and
// the commands found in the job the queue's printer received.
#include "DriverTestDocument.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "printing/languages/SettingsForm.h"
#include "services/DevMode.h"
#include "support/CupsFixture.h"
#include "support/ProgramChild.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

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

struct Case {
    const char* queue;
    const char* description; // tells the program the queue's printer language
    PRINTLANGUAGE language;
    std::vector<Choose> choices;
    std::vector<std::string> commands;
};

#define STX "\x02"

const Case kCases[] = {
    {"datamax", "Datamax I-4208", PL_DPL,
     // print and feed speed H and E, heat 14 sent, cutter every 2 labels, gap sensing
     {{19261, 'H'}, {19262, 'E'}, {19271, 1}, {19270, 14}, {19272, 2}, {19259, 2}, {19257, 1}},
     {STX "V1" STX "Kf0000" STX "c0000" STX "e" STX "SE", "D11\nPH\nA2\r\nH14\n:0002\n"}},
    {"lp2844", "Zebra LP2844", PL_EPL,
     // speed 3, density 12, direct thermal, peel off
     {{19304, 3}, {19305, 12}, {19310, 1}, {19311, 16}},
     {"S3\r\n", "ZB\r\nD12\r\nOD,N\r\nJF\r\nj0\r\n"}},
    {"argox", "Label Dr 200", PL_PPLB,
     // speed 4, density 11, cutter, black mark
     {{19304, 4}, {19305, 11}, {19314, 1}, {19257, 2}},
     {"S4\r\nOC\r\nJB\r\n", "D11\r\nZB\r\n", ",B"}},
    {"postek", "POSTEK G3000", PL_PPL,
     // speed 6 in/s and darkness 15, both sent; continuous media
     {{19304, 1}, {19317, 6}, {19318, 1}, {19319, 15}, {19257, 0}},
     {",0\r\nq", "S60\r\nH15\r\nZB\r\n"}},
    {"tsc", "TSC TTP-244 Pro", PL_TSPL,
     // 6 in/s, density 12, ribbon on, cutter every 3 labels, black mark
     {{19317, 6}, {19323, 12}, {19324, 1}, {19325, 4}, {19258, 3}, {19259, 3}, {19257, 1}},
     {"SPEED 6\r\nDENSITY 12\r\nSET PEEL OFF\r\nSET TEAR OFF\r\nSET CUTTER 3\r\nSET RIBBON ON\r\n", "BLINE 3.00 mm,"}},
};

#undef STX

SettingsValues ValuesOf(const SettingsForm& form, const std::vector<Choose>& choices)
{
    SettingsValues values = InitialSettings(form);
    for (const Choose& c : choices) {
        bool found = false;
        for (std::size_t i = 0; i < form.fields.size(); ++i)
            if (form.fields[i].captionId == c.caption) {
                const SettingsField& field = form.fields[i];
                values[i] = field.choices.empty() ? c.value * field.scale : c.value;
                found = true;
            }
        EXPECT_TRUE(found) << "a field captioned " << c.caption;
    }
    return values;
}

TEST(DplEplPplTsplSettingsPrint, TheSavedRecordReachesTheJobOfACommandLinePrint)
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
            job.AddBox(CRect(200, 200, 3000, 1500), 30);
            const SettingsForm* form = SettingsFormFor(c.language);
            ASSERT_NE(form, nullptr);
            CDevMode base;
            base.SetDeviceName(c.queue);
            const CDevMode record = WriteSettingsForm(*form, ValuesOf(*form, c.choices), base);
            format.SetDevMode(&record);
            ASSERT_TRUE(OnSaveDocument(job.doc, path));
        }
        const test::ChildResult printed = test::RunChild(GLYPH_BUILD_DIR "/glyphmill", {"/p", path}, home.Path());
        EXPECT_EQ(printed.status, 0) << printed.errorText;
        const std::optional<std::string> received = printers[i]->WaitForJob();
        ASSERT_TRUE(received.has_value()) << printed.errorText << cups.ErrorLog();
        for (const std::string& command : c.commands)
            EXPECT_NE(received->find(command), std::string::npos) << "missing " << command << " in " << *received;
    }
}

} // namespace
} // namespace glyph
