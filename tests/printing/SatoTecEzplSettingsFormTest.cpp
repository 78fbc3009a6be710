// The settings forms of SATO, FASA, TEC and EZPL printers: every choice of every
// field (and both ends of every number) written into a document's DEVMODE, printed
// through the language's real driver, and found in the stream as the command the
// language writes for it; the table covers each form whole.
#include "DriverTestDocument.h"

#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/TECPrinter.h"
#include "services/DevMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::DriverDocument;

// The language's driver with the job's DEVMODE set as Print sets it.
template <class Driver>
class Probe : public Driver {
public:
    using Driver::Driver;
    void UseDevMode(const CDevMode* devMode) { this->m_pJobDevMode = devMode; }
};

struct Language {
    PRINTLANGUAGE id;
    std::function<std::unique_ptr<CPrnProcessor>(CGMDoc&)> probe;
    std::function<void(CPrnProcessor&, const CDevMode*)> use;
};

template <class Driver>
Language LanguageOf(PRINTLANGUAGE id)
{
    return {id, [](CGMDoc& doc) { return std::make_unique<Probe<Driver>>(doc); },
            [](CPrnProcessor& driver, const CDevMode* devMode) {
                dynamic_cast<Probe<Driver>&>(driver).UseDevMode(devMode);
            }};
}

const Language kLanguages[] = {
    LanguageOf<CSATOPrinter>(PL_SATO),
    LanguageOf<CFASAPrinter>(PL_FASA),
    LanguageOf<CTECPrinter>(PL_TEC),
    LanguageOf<CEZPLPrinter>(PL_EZPL),
};

// A field by where the reader finds it: its byte offset in the DEVMODE and its bits.
struct Set {
    std::size_t offset;
    std::uint32_t mask;
    std::int32_t stored;
};

struct Row {
    PRINTLANGUAGE language;
    std::vector<Set> set; // the field under test first, then what it needs
    std::string present;  // the command the language writes for the value
    std::string absent;   // a command that must not be written (a setting left to the printer)
};

#define ESC "\x1b"

// SATO: the block at byte 1392 of a dmSpecVersion 0x0401 DEVMODE, speeds in 1/25400
// inch per second; a printer of no SATO model group writes ESC "CS" with one less.
constexpr std::size_t S = 1392;
constexpr int ips = 25400;
// TEC layout 1: the block at byte 1380; the issue frame of one label carries the cut
// interval, sensor, issue mode, speed and ribbon characters.
constexpr std::size_t T = 1380;
std::string Issue(const char* cut, char sensor, char mode, char speed, char ribbon)
{
    return std::string("{XS;I,0001,") + cut + sensor + mode + speed + ribbon + "01|}";
}
const Set kAxOn{T + 44, 0x04, 1};
const Set kAyOn{T + 44, 0x01, 0};
const Set kFeedOn{T + 46, 0, 1};
const Set kCutOn{T + 76, 0, 1};
const Set kDirectThermal{T, 0, '0'};
const Set kFasaCutterOn{892, 0, 1};
const Set kEzplCutterOn{442, 0x01, 1};

const std::vector<Row> kRows = {
    // SATO
    {PL_SATO, {{S, 0, 1}}, ESC "#E1", ""},
    {PL_SATO, {{S, 0, 5}}, ESC "#E5", ""},
    {PL_SATO, {{S + 12, 0, 0}}, ESC "#E3", ESC "CS"},
    {PL_SATO, {{S + 12, 0, 2 * ips}}, ESC "CS1" ESC "Z", ""},
    {PL_SATO, {{S + 12, 0, 3 * ips}}, ESC "CS2" ESC "Z", ""},
    {PL_SATO, {{S + 12, 0, 4 * ips}}, ESC "CS3" ESC "Z", ""},
    {PL_SATO, {{S + 12, 0, 5 * ips}}, ESC "CS4" ESC "Z", ""},
    {PL_SATO, {{S + 12, 0, 6 * ips}}, ESC "CS5" ESC "Z", ""},
    {PL_SATO, {{S + 12, 0, 7 * ips}}, ESC "CS6" ESC "Z", ""},
    {PL_SATO, {{S + 12, 0, 8 * ips}}, ESC "CS7" ESC "Z", ""},
    {PL_SATO, {{S + 12, 0, 9 * ips}}, ESC "CS8" ESC "Z", ""},
    {PL_SATO, {{S + 12, 0, 10 * ips}}, ESC "CS9" ESC "Z", ""},
    {PL_SATO, {{S + 8, 0, 0}}, ESC "Q1" ESC "Z", ESC "~A"},
    {PL_SATO, {{S + 8, 0, 1}}, ESC "~A1" ESC "Q1" ESC "Z", ""},
    {PL_SATO, {{S + 32, 0, 0}}, ESC "GP", ESC "GB"},
    {PL_SATO, {{S + 32, 0, 1}}, ESC "GB", ESC "GP"},
    {PL_SATO, {{S + 32, 0, 2}}, ESC "GH", ESC "GP"},
    // FASA: values at fixed offsets of a DEVMODE reaching byte 968
    {PL_FASA, {{852, 0, 0}}, ESC "#E0" ESC "CD", ""},
    {PL_FASA, {{852, 0, 30}}, ESC "#E30" ESC "CD", ""},
    {PL_FASA, {{856, 0, 2}}, ESC "CS2" ESC "#E", ""},
    {PL_FASA, {{856, 0, 3}}, ESC "CS3" ESC "#E", ""},
    {PL_FASA, {{856, 0, 4}}, ESC "CS4" ESC "#E", ""},
    {PL_FASA, {{856, 0, 5}}, ESC "CS5" ESC "#E", ""},
    {PL_FASA, {{856, 0, 6}}, ESC "CS6" ESC "#E", ""},
    {PL_FASA, {{856, 0, 7}}, ESC "CS7" ESC "#E", ""},
    {PL_FASA, {{856, 0, 8}}, ESC "CS8" ESC "#E", ""},
    {PL_FASA, {{856, 0, 9}}, ESC "CS9" ESC "#E", ""},
    {PL_FASA, {{856, 0, 10}}, ESC "CS10" ESC "#E", ""},
    {PL_FASA, {{860, 0, 0}}, ESC "CI0", ""},
    {PL_FASA, {{860, 0, 1}}, ESC "CI2", ""},
    {PL_FASA, {{860, 0, 2}}, ESC "CI1", ""},
    {PL_FASA, {{964, 0, 0}}, ESC "AR" ESC "CP0", ""},
    {PL_FASA, {{964, 0, 1}}, ESC "AR" ESC "CP1", ""},
    {PL_FASA, {{892, 0, 0}}, ESC "E0" ESC "A3", ESC "CB"},
    {PL_FASA, {{892, 0, 1}}, ESC "E1" ESC "CB+0" ESC "A3", ""},
    {PL_FASA, {{868, 0, -990}, kFasaCutterOn}, ESC "E1" ESC "CB-99" ESC "A3", ""},
    {PL_FASA, {{868, 0, 990}, kFasaCutterOn}, ESC "E1" ESC "CB+99" ESC "A3", ""},
    {PL_FASA, {{872, 0, 0}}, ESC "CD0,3300" ESC, ""},
    {PL_FASA, {{872, 0, 9999}}, ESC "CD9999,3300" ESC, ""},
    {PL_FASA, {{956, 0, 0}}, ESC "CD200,0" ESC, ""},
    {PL_FASA, {{956, 0, 9999}}, ESC "CD200,9999" ESC, ""},
    // TEC
    {PL_TEC, {{T, 0, '0'}}, Issue("000", '2', 'C', '4', '0'), ""},
    {PL_TEC, {{T, 0, '1'}}, Issue("000", '2', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 1, 0, '0'}}, Issue("000", '0', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 1, 0, '1'}}, Issue("000", '1', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 1, 0, '2'}}, Issue("000", '2', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 2, 0, 'C'}}, Issue("000", '2', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 2, 0, 'D'}}, Issue("000", '2', 'D', '4', '1'), ""},
    {PL_TEC, {{T + 3, 0, 2}}, Issue("000", '2', 'C', '2', '1'), ""},
    {PL_TEC, {{T + 3, 0, 3}}, Issue("000", '2', 'C', '3', '1'), ""},
    {PL_TEC, {{T + 3, 0, 4}}, Issue("000", '2', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 3, 0, 5}}, Issue("000", '2', 'C', '5', '1'), ""},
    {PL_TEC, {{T + 3, 0, 6}}, Issue("000", '2', 'C', '6', '1'), ""},
    {PL_TEC, {{T + 3, 0, 7}}, Issue("000", '2', 'C', '7', '1'), ""},
    {PL_TEC, {{T + 3, 0, 8}}, Issue("000", '2', 'C', '8', '1'), ""},
    {PL_TEC, {{T + 3, 0, 9}}, Issue("000", '2', 'C', '9', '1'), ""},
    {PL_TEC, {{T + 3, 0, 17}}, Issue("000", '2', 'C', 'A', '1'), ""},
    {PL_TEC, {{T + 44, 0x04, 0}}, "{C|}", "{AX;"},
    {PL_TEC, {{T + 44, 0x04, 1}}, "{AX;+000,+000,+00|}", ""},
    {PL_TEC, {{T + 4, 0, -50000}, kAxOn}, "{AX;-500,+000,+00|}", ""},
    {PL_TEC, {{T + 4, 0, 50000}, kAxOn}, "{AX;+500,+000,+00|}", ""},
    {PL_TEC, {{T + 8, 0, -50000}, kAxOn}, "{AX;+000,-500,+00|}", ""},
    {PL_TEC, {{T + 8, 0, 50000}, kAxOn}, "{AX;+000,+500,+00|}", ""},
    {PL_TEC, {{T + 20, 0, -9900}, kAxOn}, "{AX;+000,+000,-99|}", ""},
    {PL_TEC, {{T + 20, 0, 9900}, kAxOn}, "{AX;+000,+000,+99|}", ""},
    {PL_TEC, {{T + 44, 0x01, 1}}, "{C|}", "{AY;"},
    {PL_TEC, {{T + 44, 0x01, 0}}, "{AY;+00,0|}", ""},
    {PL_TEC, {{T + 28, 0, -10}, kAyOn, kDirectThermal}, "{AY;-10,1|}", ""},
    {PL_TEC, {{T + 28, 0, 10}, kAyOn, kDirectThermal}, "{AY;+10,1|}", ""},
    {PL_TEC, {{T + 32, 0, -10}, kAyOn}, "{AY;-10,0|}", ""},
    {PL_TEC, {{T + 32, 0, 10}, kAyOn}, "{AY;+10,0|}", ""},
    {PL_TEC, {{T + 46, 0, 0}}, "{C|}", "{U"},
    {PL_TEC, {{T + 46, 0, 1}}, "{U2;0030|}\r\n{C|}", ""},
    // The feed after the issue goes the other way from the one before the labels.
    {PL_TEC, {{T + 52, 0, -2000}, kFeedOn}, "01|}\r\n{U2;2000|}", "01|}\r\n{U1"},
    {PL_TEC, {{T + 52, 0, 2000}, kFeedOn}, "01|}\r\n{U1;2000|}", "01|}\r\n{U2"},
    {PL_TEC, {{T + 76, 0, 0}}, Issue("000", '2', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 76, 0, 1}}, Issue("001", '2', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 84, 0, 1}, kCutOn}, Issue("001", '2', 'C', '4', '1'), ""},
    {PL_TEC, {{T + 84, 0, 100}, kCutOn}, Issue("100", '2', 'C', '4', '1'), ""},
    // EZPL: a 30 mm label with a 3 mm gap; darkness 10 written as 09
    {PL_EZPL, {{512, 0, 0}}, "^Q30,3\r\n", ""},
    {PL_EZPL, {{512, 0, 1}}, "^Q30,0,33\r\n", ""},
    {PL_EZPL, {{516, 0, 0}}, "^Q30,3\r\n", ""},
    {PL_EZPL, {{516, 0, 1}}, "^Q30,3,2-\r\n", ""},
    {PL_EZPL, {{458, 0, 1}}, "^H00\r\n", ""},
    {PL_EZPL, {{458, 0, 20}}, "^H19\r\n", ""},
    {PL_EZPL, {{460, 0, 2}}, "^S2\r\n", ""},
    {PL_EZPL, {{460, 0, 3}}, "^S3\r\n", ""},
    {PL_EZPL, {{460, 0, 4}}, "^S4\r\n", ""},
    {PL_EZPL, {{460, 0, 5}}, "^S5\r\n", ""},
    {PL_EZPL, {{460, 0, 6}}, "^S6\r\n", ""},
    {PL_EZPL, {{460, 0, 7}}, "^S7\r\n", ""},
    {PL_EZPL, {{460, 0, 8}}, "^S8\r\n", ""},
    {PL_EZPL, {{460, 0, 9}}, "^S9\r\n", ""},
    {PL_EZPL, {{460, 0, 10}}, "^S10\r\n", ""},
    {PL_EZPL, {{442, 0x04, 0}}, "^O0\r\n^D0\r\n", "^E"},
    {PL_EZPL, {{442, 0x04, 1}}, "^O1\r\n^E0\r\n", ""},
    {PL_EZPL, {{626, 0, 0}}, "^O0\r\n^D0\r\n", "^E"},
    {PL_EZPL, {{626, 0, 40}}, "^O0\r\n^E40\r\n", ""},
    {PL_EZPL, {{1460, 0, 0}}, "^D0\r\n", "^M"},
    {PL_EZPL, {{1460, 0, 999}}, "^M999\r\n^D0\r\n", ""},
    {PL_EZPL, {{1462, 0, 0}}, "^D0\r\n", "^B"},
    {PL_EZPL, {{1462, 0, 999}}, "^B999\r\n^D0\r\n", ""},
    {PL_EZPL, {{442, 0x01, 0}}, "^D0\r\n~AI\r\n", ""},
    {PL_EZPL, {{442, 0x01, 1}}, "^D1\r\n~AI\r\n", ""},
    {PL_EZPL, {{464, 0, 1}, kEzplCutterOn}, "^D1\r\n~AI\r\n", ""},
    {PL_EZPL, {{464, 0, 999}, kEzplCutterOn}, "^D999\r\n~AI\r\n", ""},
};

#undef ESC

const SettingsField* FieldAt(const SettingsForm& form, const Set& set, std::size_t* index)
{
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (form.fields[i].offset == set.offset && form.fields[i].mask == set.mask) {
            *index = i;
            return &form.fields[i];
        }
    return nullptr;
}

// The values the page's OK writes: each field's stored value, or where `set` names it, that one.
std::optional<SettingsValues> ValuesOf(const SettingsForm& form, const std::vector<Set>& set)
{
    SettingsValues values = InitialSettings(form);
    for (const Set& s : set) {
        std::size_t index = 0;
        if (FieldAt(form, s, &index) == nullptr)
            return std::nullopt;
        values[index] = s.stored;
    }
    return values;
}

// The stream the language's driver writes for a one-label job of a small document
// whose DEVMODE the form wrote with the values.
std::string PrintWith(const Language& language, const SettingsForm& form, const SettingsValues& values)
{
    DriverDocument job(language.id, 203);
    job.AddBarcode(SYM_QRCODE, CRect(3000, 300, 4600, 1900), "QR");
    CDevMode base;
    base.SetDeviceName("label");
    const CDevMode written = WriteSettingsForm(form, values, base);
    CLabelFormat& f = job.doc.GetLabelFormat();
    f.SetDevMode(&written);
    // The driver of the language, able to take the job's DEVMODE.
    RegisterPrinterDriver(language.id, language.probe);
    job.doc.CreatePrinterDriver();
    InstallPrinterDrivers();
    language.use(job.Driver(), f.GetDevMode());
    const std::string stream = job.Print(1);
    language.use(job.Driver(), nullptr);
    return stream;
}

TEST(SatoTecEzplSettingsForms, EveryChoiceReachesItsCommand)
{
    InstallPrinterDrivers();
    for (const Row& row : kRows) {
        SCOPED_TRACE(testing::Message() << "language " << row.language << ", byte " << row.set.front().offset
                                        << " mask " << row.set.front().mask << " = " << row.set.front().stored);
        const SettingsForm* form = SettingsFormFor(row.language);
        ASSERT_NE(form, nullptr);
        const std::optional<SettingsValues> values = ValuesOf(*form, row.set);
        ASSERT_TRUE(values) << "the form has a field where the reader takes the value";
        const Language* language = nullptr;
        for (const Language& l : kLanguages)
            if (l.id == row.language)
                language = &l;
        const std::string stream = PrintWith(*language, *form, *values);
        EXPECT_NE(stream.find(row.present), std::string::npos) << stream;
        if (!row.absent.empty()) {
            EXPECT_EQ(stream.find(row.absent), std::string::npos) << stream;
        }
    }
}

// Each choice of each field, and both ends of each number, has its row above.
TEST(SatoTecEzplSettingsForms, TheTableCoversEveryFieldOfEachForm)
{
    InstallPrinterDrivers();
    for (const Language& language : kLanguages) {
        const SettingsForm* form = SettingsFormFor(language.id);
        ASSERT_NE(form, nullptr) << language.id;
        for (const SettingsField& field : form->fields) {
            std::vector<std::int32_t> wanted;
            for (const SettingsChoice& choice : field.choices)
                wanted.push_back(choice.stored);
            if (field.choices.empty())
                wanted = {field.minimum * field.scale, field.maximum * field.scale};
            for (const std::int32_t stored : wanted) {
                bool found = false;
                for (const Row& row : kRows) {
                    const Set& s = row.set.front();
                    found = found || (row.language == language.id && s.offset == field.offset &&
                                      s.mask == field.mask && s.stored == stored);
                }
                EXPECT_TRUE(found) << "language " << language.id << ", byte " << field.offset << " mask "
                                   << field.mask << " = " << stored;
            }
        }
    }
}

// A form's block is the one its reader picks: a new record (every field at its initial
// value) already gives settings, where the queue's own block gives none.
TEST(SatoTecEzplSettingsForms, ANewRecordIsReadAndAQueueBlockIsNot)
{
    InstallPrinterDrivers();
    const CDevMode queue;
    const SettingsForm& sato = *SettingsFormFor(PL_SATO);
    EXPECT_FALSE(CSATOPrinter::ReadBlockSettings(&queue));
    const CDevMode satoBlock = WriteSettingsForm(sato, InitialSettings(sato), queue);
    const auto block = CSATOPrinter::ReadBlockSettings(&satoBlock);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->darkness, 3);
    EXPECT_EQ(block->speed, 0) << "a new record leaves the speed to the printer";

    DRIVERSETTINGS s;
    EXPECT_FALSE(CFASAPrinter::ReadFasaSettings(s, &queue));
    const SettingsForm& fasa = *SettingsFormFor(PL_FASA);
    const CDevMode fasaBlock = WriteSettingsForm(fasa, InitialSettings(fasa), queue);
    EXPECT_EQ(fasaBlock.TotalSize(), 968u);
    ASSERT_TRUE(CFASAPrinter::ReadFasaSettings(s, &fasaBlock));
    EXPECT_EQ(s[FASA_CD_FIRST], 200);
    EXPECT_EQ(s[FASA_CD_SECOND], 3300);

    const SettingsForm& tec = *SettingsFormFor(PL_TEC);
    EXPECT_FALSE(CTECPrinter::ReadSettingsBlock(s, &queue));
    const CDevMode tecBlock = WriteSettingsForm(tec, InitialSettings(tec), queue);
    ASSERT_TRUE(CTECPrinter::ReadSettingsBlock(s, &tecBlock));
    EXPECT_EQ(s[TECS_WRITE_AX], 0);
    EXPECT_EQ(s[TECS_NO_FEED_ADJUST], 1) << "a new record leaves the density to the printer";

    const SettingsForm& ezpl = *SettingsFormFor(PL_EZPL);
    EXPECT_FALSE(CEZPLPrinter::ReadHeaderSettings(&queue));
    const CDevMode ezplBlock = WriteSettingsForm(ezpl, InitialSettings(ezpl), queue);
    const auto header = CEZPLPrinter::ReadHeaderSettings(&ezplBlock);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->darkness, 10);
}

} // namespace
} // namespace glyph
