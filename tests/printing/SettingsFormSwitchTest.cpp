// The settings forms judged by the language drivers themselves: a field the page
// disables under a switch must change nothing the printer receives, and a field it
// enables must; and the ranges a page offers at a resolution must send numbers the
// printer takes. Every form of every language, printed through the real driver with
// the block the form wrote as the job's DEVMODE.
#include "DriverTestDocument.h"

#include "document/LabelFormat.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/TECPrinter.h"
#include "printing/languages/TSPLPrinter.h"
#include "printing/languages/ZPLPrinter.h"
#include "services/DevMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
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
    const char* name;
    std::function<std::unique_ptr<CPrnProcessor>(CGMDoc&)> probe;
    std::function<void(CPrnProcessor&, const CDevMode*)> use;
};

template <class Driver>
Language LanguageOf(PRINTLANGUAGE id, const char* name)
{
    return {id, name, [](CGMDoc& doc) { return std::make_unique<Probe<Driver>>(doc); },
            [](CPrnProcessor& driver, const CDevMode* devMode) {
                dynamic_cast<Probe<Driver>&>(driver).UseDevMode(devMode);
            }};
}

const std::vector<Language>& Languages()
{
    static const std::vector<Language> languages = {
        LanguageOf<CZPLPrinter>(PL_ZPL, "ZPL"),      LanguageOf<CDPLPrinter>(PL_DPL, "DPL 2"),
        LanguageOf<CDPLPrinter>(PL_DPL4, "DPL 4"),   LanguageOf<CDPLPrinter>(PL_DPL16, "DPL 16"),
        LanguageOf<CEPLPrinter>(PL_EPL, "EPL2"),     LanguageOf<CPPLBPrinter>(PL_PPLB, "PPLB"),
        LanguageOf<CPPLPrinter>(PL_PPL, "PPL"),      LanguageOf<CTPSLPrinter>(PL_TSPL, "TSPL"),
        LanguageOf<CTSCPrinter>(PL_TSC, "TSPL 2"),   LanguageOf<CSATOPrinter>(PL_SATO, "SATO"),
        LanguageOf<CFASAPrinter>(PL_FASA, "FASA"),   LanguageOf<CTECPrinter>(PL_TEC, "TEC"),
        LanguageOf<CEZPLPrinter>(PL_EZPL, "EZPL"),
    };
    return languages;
}

// The stream of a one-label job of a 50 x 30 mm label at the resolution, whose
// DEVMODE the form wrote with the values.
std::string PrintWith(const Language& language, const SettingsValues& values, int dpi = 203)
{
    const SettingsForm& form = *SettingsFormFor(language.id);
    DriverDocument job(language.id, dpi);
    job.AddBox(CRect(200, 200, 3000, 1500), 30);
    CDevMode base;
    base.SetDeviceName("label");
    const CDevMode written = WriteSettingsForm(form, values, base);
    CLabelFormat& f = job.doc.GetLabelFormat();
    f.SetDevMode(&written);
    RegisterPrinterDriver(language.id, language.probe);
    job.doc.CreatePrinterDriver();
    InstallPrinterDrivers(); // the real drivers again for every later document
    language.use(job.Driver(), f.GetDevMode());
    const std::string stream = job.Print(1);
    language.use(job.Driver(), nullptr);
    return stream;
}

// Sets every switch above the field to a value under which the field's value is sent.
void MakeActing(const SettingsForm& form, SettingsValues& values, std::size_t field, int depth = 0)
{
    ASSERT_LT(depth, 8) << "a loop of switches";
    for (const SettingsSwitch* under : {&form.fields[field].actsUnder, &form.fields[field].alsoUnder}) {
        if (under->field >= form.fields.size())
            continue;
        values[under->field] = under->values.front();
        MakeActing(form, values, under->field, depth + 1);
    }
}

// Two stored values of the field as the page offers them: the ends of its range, or
// its first and last entries.
std::pair<std::int32_t, std::int32_t> Extremes(const SettingsField& field, PRINTLANGUAGE language)
{
    if (!field.choices.empty())
        return {field.choices.front().stored, field.choices.back().stored};
    const SettingsRange range = SettingsFieldRange(field, language, 203);
    return {StoredOfShown(field, range.minimum), StoredOfShown(field, range.maximum)};
}

// For every field under a switch, and every entry of each of its switches (the
// field's other switch set to send it): the job changes with the field's value exactly
// when the page says the field acts; and a field the page does not offer for a
// language changes nothing that language's job.
TEST(SettingsFormSwitches, AFieldChangesTheJobExactlyWhenThePageEnablesIt)
{
    InstallPrinterDrivers();
    int judged = 0;
    for (const Language& language : Languages()) {
        const SettingsForm* form = SettingsFormFor(language.id);
        ASSERT_NE(form, nullptr) << language.name;
        for (std::size_t i = 0; i < form->fields.size(); ++i) {
            const SettingsField& field = form->fields[i];
            const auto [low, high] = Extremes(field, language.id);
            const auto judge = [&](SettingsValues values, const std::string& state) {
                values[i] = low;
                const std::string lowJob = PrintWith(language, values);
                values[i] = high;
                const std::string highJob = PrintWith(language, values);
                const bool enabled = SettingsFieldActs(*form, values, i) && SettingsFieldSent(field, language.id);
                EXPECT_EQ(lowJob != highJob, enabled)
                    << language.name << ", field " << field.captionId << " (" << low << " and " << high << ") " << state
                    << (enabled ? ": enabled but changes nothing" : ": disabled but changes the job");
                ++judged;
            };
            if (!SettingsFieldSent(field, language.id)) {
                judge(InitialSettings(*form), "not offered");
                continue;
            }
            for (const SettingsSwitch* under : {&field.actsUnder, &field.alsoUnder, &field.orUnder}) {
                if (under->field >= form->fields.size())
                    continue;
                const SettingsField& toggle = form->fields[under->field];
                ASSERT_FALSE(toggle.choices.empty()) << "a switch is a list of entries";
                for (const SettingsChoice& choice : toggle.choices) {
                    SettingsValues values = InitialSettings(*form);
                    // The other way of sending a value stays as a new record has it.
                    if (under == &field.orUnder)
                        MakeActing(*form, values, under->field);
                    else
                        MakeActing(*form, values, i);
                    values[under->field] = choice.stored;
                    judge(values,
                          "with field " + std::to_string(toggle.captionId) + " = " + std::to_string(choice.stored));
                }
            }
        }
    }
    EXPECT_GT(judged, 100);
}

// The numbers of a printer command in a job: the first match's groups.
std::vector<int> NumbersOf(const std::string& job, const std::string& pattern)
{
    std::smatch match;
    if (!std::regex_search(job, match, std::regex(pattern)))
        return {};
    std::vector<int> numbers;
    for (std::size_t g = 1; g < match.size(); ++g)
        numbers.push_back(std::stoi(match[g].str()));
    return numbers;
}

std::size_t FieldWithCaption(const SettingsForm& form, int caption)
{
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (form.fields[i].captionId == caption)
            return i;
    ADD_FAILURE() << "no field " << caption;
    return 0;
}

// Lengths the printer counts in dots: at each resolution the page offers the widest
// range whose ends the printer takes (^LT and ~TA: -120 to 120 dots), and one step
// further would not be taken.
TEST(SettingsFormRanges, ZplOffsetsOfferWhatTheCommandsTakeAtEachResolution)
{
    InstallPrinterDrivers();
    const Language& zpl = Languages().front();
    const SettingsForm& form = *SettingsFormFor(PL_ZPL);
    struct Offset {
        int caption;
        int switchCaption;
        const char* pattern;
    };
    const Offset offsets[] = {{19236, 19235, R"(\^LT(-?\d+))"}, {19238, 19237, R"(~TA(-?\d+))"}};
    // Tenths of a millimetre each way, for ^LT and ~TA: 120 dot rows, and 120 steps of
    // ~TA, which moves two dot rows a step at 600 dpi.
    struct Expected {
        int dpi;
        std::int32_t reach[2];
    };
    for (const Expected expected : {Expected{203, {150, 150}}, Expected{300, {102, 102}}, Expected{600, {51, 101}}}) {
        for (std::size_t o = 0; o < std::size(offsets); ++o) {
            const Offset& offset = offsets[o];
            const std::size_t i = FieldWithCaption(form, offset.caption);
            const SettingsField& field = form.fields[i];
            const SettingsRange range = SettingsFieldRange(field, PL_ZPL, expected.dpi);
            EXPECT_EQ(range.minimum, -expected.reach[o]) << offset.caption << " at " << expected.dpi << " dpi";
            EXPECT_EQ(range.maximum, expected.reach[o]) << offset.caption << " at " << expected.dpi << " dpi";
            SettingsValues values = InitialSettings(form);
            values[FieldWithCaption(form, offset.switchCaption)] = 1;
            for (const std::int32_t shown : {range.minimum, range.maximum}) {
                values[i] = StoredOfShown(field, shown);
                const std::vector<int> sent = NumbersOf(PrintWith(zpl, values, expected.dpi), offset.pattern);
                ASSERT_EQ(sent.size(), 1u) << offset.pattern << " at " << expected.dpi << " dpi";
                EXPECT_LE(std::abs(sent[0]), 120) << shown << " at " << expected.dpi << " dpi";
                // One step further reaches past 120 steps: the range is the widest one.
                const int perStep = o == 1 && expected.dpi >= 600 ? 2 : 1;
                const double further =
                    std::round((shown < 0 ? shown - 1 : shown + 1) * field.scale * expected.dpi / 25402.0) / perStep;
                EXPECT_GE(std::abs(further), 120.5) << shown << " at " << expected.dpi << " dpi";
            }
        }
    }
}

// DPL 4 and 16 write a present distance as three digits after adding 110 and 212:
// each page offers what fits, DPL 2 its four-digit present distance to 9999, and every
// DPL page the labels per cut the four-digit count carries.
TEST(SettingsFormRanges, DplPresentDistancesFitTheirCommandsInEachLanguage)
{
    InstallPrinterDrivers();
    const SettingsForm& form = *SettingsFormFor(PL_DPL);
    const std::size_t media = FieldWithCaption(form, 19272);
    struct Present {
        int caption;
        std::int32_t mode;
    };
    const Present presents[] = {{19266, 1}, {19267, 2}, {19268, 4}};
    struct Expected {
        PRINTLANGUAGE language;
        std::int32_t maximum;
        const char* pattern; // the distance's command, its number
        int added;
    };
    const Expected languages[] = {{PL_DPL, 9999, "\x02Kf(\\d{4})", 0},
                                  {PL_DPL4, 889, "\x02" "f(\\d{3})\\D", 110},
                                  {PL_DPL16, 787, "\x02" "f(\\d{3})\\D", 212}};
    for (const Expected& expected : languages) {
        const Language* language = nullptr;
        for (const Language& l : Languages())
            if (l.id == expected.language)
                language = &l;
        for (const Present& present : presents) {
            const std::size_t i = FieldWithCaption(form, present.caption);
            const SettingsRange range = SettingsFieldRange(form.fields[i], expected.language, 300);
            EXPECT_EQ(range.minimum, -expected.added) << language->name << " " << present.caption;
            EXPECT_EQ(range.maximum, expected.maximum) << language->name << " " << present.caption;
            SettingsValues values = InitialSettings(form);
            values[media] = present.mode;
            values[i] = StoredOfShown(form.fields[i], range.maximum);
            const std::vector<int> sent = NumbersOf(PrintWith(*language, values), expected.pattern);
            ASSERT_EQ(sent.size(), 1u) << language->name << " " << present.caption;
            EXPECT_EQ(sent[0], expected.maximum + expected.added) << language->name << " " << present.caption;
        }
    }
    const std::size_t perCut = FieldWithCaption(form, 19259);
    EXPECT_EQ(SettingsFieldRange(form.fields[perCut], PL_DPL, 203).maximum, 9999);
    SettingsValues values = InitialSettings(form);
    values[media] = 2;
    values[perCut] = 9999;
    EXPECT_NE(PrintWith(Languages()[1], values).find(":9999\n"), std::string::npos);
}

// EPL2's Q takes its offset p3 with either sign under black-line sensing, and under
// gap sensing "use only positive offset values": the page offers -255 to 255 dots for
// the black line and 0 to 255 for the gap, and an offset below 0 stored for the gap
// (as earlier pages offered it) goes out as +0, where the black line's keeps its sign.
TEST(SettingsFormRanges, EplGapOffsetsAreNeverNegativeAndBlackLineOffsetsKeepTheirSign)
{
    InstallPrinterDrivers();
    const Language& epl = Languages()[4];
    ASSERT_EQ(epl.id, PL_EPL);
    const SettingsForm& form = *SettingsFormFor(PL_EPL);
    const std::size_t sensor = FieldWithCaption(form, 19257);
    struct Expected {
        int caption;
        std::int32_t sensing;
        std::int32_t minimum;
        const char* pattern; // p3 with its sign
        const char* storedMinus20Sends;
    };
    const Expected offsets[] = {{19307, 1, 0, R"((?:^|\n)Q\d+,\d+([+-]\d+)\r)", "+0"},
                                {19308, 2, -255, R"((?:^|\n)Q\d+,B\d+([+-]\d+)\r)", "-20"}};
    for (const Expected& expected : offsets) {
        const std::size_t i = FieldWithCaption(form, expected.caption);
        for (const int dpi : {203, 300}) {
            const SettingsRange range = SettingsFieldRange(form.fields[i], PL_EPL, dpi);
            EXPECT_EQ(range.minimum, expected.minimum) << expected.caption << " at " << dpi << " dpi";
            EXPECT_EQ(range.maximum, 255) << expected.caption << " at " << dpi << " dpi";
        }
        SettingsValues values = InitialSettings(form);
        values[sensor] = expected.sensing;
        values[i] = -20;
        const std::string job = PrintWith(epl, values);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(job, match, std::regex(expected.pattern))) << job;
        EXPECT_EQ(match[1].str(), expected.storedMinus20Sends) << expected.caption;
    }
}

// Ends the reader gives a meaning of their own, judged by the other tests: the ZPL
// count past what the record's 16 bits hold; DPL 2's start of print at and below the
// label's own row offset, which sends no row offset; PPL darkness 0 (the reader's default darkness); the TEC cut
// interval past 100 (no cut); the EZPL and TSPL labels per cut of 0 (no cut, as the
// cutter switch says).
struct PastEnd {
    PRINTLANGUAGE language;
    int caption;
    bool top;
};
constexpr PastEnd kOwnMeaningPastEnd[] = {
    {PL_ZPL, 19214, true},   {PL_DPL, 19265, false}, {PL_PPL, 19319, false},
    {PL_TEC, 19399, true},   {PL_EZPL, 19410, false}, {PL_TSC, 19335, false},
};

bool HasOwnMeaningPast(PRINTLANGUAGE language, int caption, bool top)
{
    for (const PastEnd& end : kOwnMeaningPastEnd)
        if (end.language == language && end.caption == caption && end.top == top)
            return true;
    return false;
}

// Every number a page offers, at each resolution, judged by the driver: each end of
// the range sends something its neighbour inside does not (the printer takes the end,
// the reader does not cut it back), and a step past an end sends what the end sends
// (the reader would cut it back: the page offers all the command takes). A field that
// changes nothing with the others at their new record's values (the ZPL count without
// a pause or cut every n labels) is judged by the switch test above.
TEST(SettingsFormRanges, EachEndIsSentAsItselfAndAStepPastItIsNot)
{
    InstallPrinterDrivers();
    for (const Language& language : Languages()) {
        const SettingsForm& form = *SettingsFormFor(language.id);
        for (std::size_t i = 0; i < form.fields.size(); ++i) {
            const SettingsField& field = form.fields[i];
            if (!field.choices.empty() || !SettingsFieldSent(field, language.id))
                continue;
            for (const int dpi : {203, 300, 600}) {
                if (dpi != 203 && field.dots.storedPerInch == 0)
                    continue;
                const SettingsRange range = SettingsFieldRange(field, language.id, dpi);
                SettingsValues values = InitialSettings(form);
                MakeActing(form, values, i);
                const auto job = [&](std::int64_t shown) {
                    values[i] = StoredOfShown(field, shown);
                    return PrintWith(language, values, dpi);
                };
                const std::string where = std::string(language.name) + ", field " + std::to_string(field.captionId) +
                                          " at " + std::to_string(dpi) + " dpi";
                if (job(range.maximum) == job(range.minimum))
                    continue;
                // A length kept in a unit coarser than a dot may end a part of a step
                // short of the command's last dot: a step past it is then the last dot,
                // as anything further past.
                const std::int64_t further = field.dots.storedPerInch != 0 ? 1000 : 0;
                if (!HasOwnMeaningPast(language.id, field.captionId, true)) {
                    EXPECT_NE(job(range.maximum), job(range.maximum - 1)) << where << ": " << range.maximum;
                    EXPECT_EQ(job(range.maximum + 1), job(range.maximum + further))
                        << where << ": past " << range.maximum;
                }
                if (!HasOwnMeaningPast(language.id, field.captionId, false)) {
                    EXPECT_NE(job(range.minimum), job(range.minimum + 1)) << where << ": " << range.minimum;
                    EXPECT_EQ(job(range.minimum - 1), job(range.minimum - further))
                        << where << ": past " << range.minimum;
                }
            }
        }
    }
}

} // namespace
} // namespace glyph
