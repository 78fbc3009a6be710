// Whatever a document's settings record holds, every number a language's settings
// commands carry lies in the range its maker's programming manual gives. The judge is
// a table per language written from the manuals (not from the settings pages or the
// drivers' own tables): each command as a pattern, and the range, steps and digits of
// each of its numbers. Every field of every settings page is stored at both ends of
// the page's range and past them (one step past each end, the extremes of the stored
// word, the bits beyond a field that shares its word), with the switches the field
// acts under, printed through the language's real driver, and every command of the
// stream checked; each command of the table must have been seen.
#include "DriverTestDocument.h"
#include "FormatBlockDriver.h"

#include "document/LabelFormat.h"
#include "printing/Printer.h"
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

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace glyph {
namespace {

// ---- the judge: the makers' manuals

// One number of a command: its range, the steps it takes and, where the manual fixes
// it, how many digits it is written with after its sign (0: any). A number that is
// one letter (a DPL speed) is judged by its character code, as one character.
struct Bound {
    double minimum;
    double maximum;
    int digits = 0;
    double step = 0;
};

struct Rule {
    const char* name;
    const char* pattern;       // ECMAScript; one group per number
    std::vector<Bound> bounds; // one per group
    bool mustAppear = true;    // the runs below send it at least once
};

struct Manual {
    const char* source;
    std::vector<PRINTLANGUAGE> languages;
    std::vector<Rule> rules;
    std::vector<std::string> forbidden = {}; // a command the printer does not know
};

#define ESC "\x1b"
#define STX "\x02"

const Manual kManuals[] = {
    {"ZPL II Programming Guide",
     {PL_ZPL},
     {
         {"^PR", R"(\^PR(-?\d+),(-?\d+),(-?\d+))", {{1, 14}, {2, 14}, {2, 14}}},
         {"^MD", R"(\^MD(-?\d+))", {{-30, 30}}},
         {"~SD", R"(~SD(-?\d+))", {{0, 30, 2}}},
         {"^LT", R"(\^LT(-?\d+))", {{-120, 120}}},
         {"~TA", R"(~TA(-?\d+))", {{-120, 120, 3}}},
         {"~JS", R"(~JS(-?\d+))", {{10, 90, 0, 10}}},
         {"^PQ pause count", R"(\^PQ\d+,(-?\d+),)", {{0, 99999999}}},
     },
     {"^SD"}},
    {"DPL Programmer's Manual",
     {PL_DPL, PL_DPL4, PL_DPL16},
     {
         {"H", R"((?:^|[\r\n])H(-?\d+)(?=[\r\n]))", {{0, 30, 2}}},
         {"P p S", R"((?:^|[\r\n])[PpS]([^\r\n]*)(?=[\r\n]))", {{'A', 'Z', 1}}},
         {"<STX>S", STX "S([^\\x02\\x01])", {{'A', 'Z', 1}}},
         {"<STX>Kf", STX "Kf(-?\\d+)", {{0, 9999, 4}}},
         {"<STX>f", STX "f(-?\\d+)", {{0, 999, 3}}},
         {"<STX>O", STX "O(-?\\d+)", {{0, 9999, 4}}},
         {"<STX>c", STX "c(-?\\d+)", {{0, 9999, 4}}},
         {":", R"((?:^|[\r\n]):(-?\d+))", {{1, 9999, 4}}},
         {"R", R"((?:^|[\r\n])R(-?\d+)(?=[\r\n]))", {{0, 9999, 4}}},
         {"C", R"((?:^|[\r\n])C(-?\d+)(?=[\r\n]))", {{0, 9999, 4}}, false},
     }},
    {"EPL2 Programmer's Manual",
     {PL_EPL},
     {
         {"S", R"((?:^|\n)S(-?\d+)\r)", {{1, 6}}},
         {"D", R"((?:^|\n)D(-?\d+)\r)", {{0, 15}}},
         {"f", R"((?:^|\n)f(-?\d+)\r)", {{0, 255}}},
         {"j", R"((?:^|\n)j(-?\d+)\r)", {{0, 255}}},
         // p3: "use only positive offset values" with gap detection; black line either way.
         {"Q gap offset", R"((?:^|\n)Q\d+,\d+([+-]\d+)\r)", {{0, 255}}},
         {"Q black line offset", R"((?:^|\n)Q\d+,B\d+([+-]\d+)\r)", {{-255, 255}}},
     }},
    {"PPLB programmer's manual",
     {PL_PPLB},
     {
         {"S", R"((?:^|\n)S(-?\d+)\r)", {{1, 6}}},
         {"D", R"((?:^|\n)D(-?\d+)\r)", {{0, 15}}},
     }},
    {"PPL command manual",
     {PL_PPL},
     {
         {"S", R"((?:^|\n)S(-?\d+)\r)", {{10, 120}}},
         {"H", R"((?:^|\n)H(-?\d+)\r)", {{1, 20}}},
     }},
    {"TSPL/TSPL2 Programming Manual",
     {PL_TSPL, PL_TSC},
     {
         {"SPEED", R"(SPEED (-?[\d.]+)\r)", {{1, 12}}},
         {"DENSITY", R"(DENSITY (-?\d+)\r)", {{0, 15}}},
         {"SET CUTTER", R"(SET CUTTER (-?\d+)\r)", {{0, 65535}}},
         {"GAP", R"(GAP (-?[\d.]+) mm,(-?[\d.]+) mm\r)", {{0, 25.4}, {0, 25.4}}},
         {"BLINE", R"(BLINE (-?[\d.]+) mm,(-?[\d.]+) mm\r)", {{0, 25.4}, {0, 25.4}}},
         {"OFFSET", R"(OFFSET (-?[\d.]+) mm\r)", {{-25.4, 25.4}}},
         {"REFERENCE", R"(REFERENCE (-?\d+),(-?\d+)\r)", {{0, 9999}, {0, 9999}}},
     }},
    {"SATO Programming Reference",
     {PL_SATO},
     {
         {"ESC #E", ESC "#E(-?\\d+)", {{1, 5}}},
         {"ESC CS", ESC "CS(-?\\d+)", {{1, 10}}},
     }},
    // FASA's own commands have no manual: the widest range its record is kept in.
    {"FASA settings record",
     {PL_FASA},
     {
         {"ESC CP", ESC "CP(-?\\d+)", {{0, 1}}},
         {"ESC CI", ESC "CI(-?\\d+)", {{0, 2}}},
         {"ESC CS", ESC "CS(-?\\d+)", {{2, 10}}},
         {"ESC #E", ESC "#E(-?\\d+)", {{0, 30}}},
         {"ESC CD", ESC "CD(-?\\d+),(-?\\d+)", {{0, 9999}, {0, 9999}}},
         {"ESC E", ESC "E(-?\\d+)", {{0, 1}}},
         {"ESC CB", ESC "CB[+-](-?\\d+)", {{0, 99}}},
     }},
    {"TPCL interface specification",
     {PL_TEC},
     {
         {"AX", R"(\{AX;[+-](\d+),[+-](\d+),[+-](\d+)\|\})", {{0, 500, 3}, {0, 500, 3}, {0, 99, 2}}},
         {"AY", R"(\{AY;[+-](\d+),[01]\|\})", {{0, 10, 2}}},
         {"U1 U2", R"(\{U[12];(-?\d+)\|\})", {{30, 2000, 4}}},
         {"XS cut interval", R"(\{XS;I,\d{4},(\d{3}))", {{0, 100, 3}}},
     }},
    {"EZPL Programmer's Manual",
     {PL_EZPL},
     {
         {"^H", R"(\^H(-?\d+)\r)", {{0, 19, 2}}},
         {"^S", R"(\^S(-?\d+)\r)", {{2, 10}}},
         {"^E", R"(\^E(-?\d+)\r)", {{0, 40}}},
         {"^M", R"(\^M(-?\d+)\r)", {{0, 999}}},
         {"^B", R"(\^B(-?\d+)\r)", {{0, 999}}},
         {"^D", R"(\^D(-?\d+)\r)", {{0, 999}}},
     }},
};

// ---- printing a document with a settings block through the real driver

using test::WithFormatBlock;

template <class Driver>
std::string RunDriver(CGMDoc& doc)
{
    WithFormatBlock<Driver> driver(doc);
    return driver.Run();
}

std::string PrintWith(PRINTLANGUAGE language, CGMDoc& doc)
{
    switch (language) {
    case PL_ZPL: return RunDriver<CZPLPrinter>(doc);
    case PL_DPL:
    case PL_DPL4:
    case PL_DPL16: return RunDriver<CDPLPrinter>(doc);
    case PL_EPL: return RunDriver<CEPLPrinter>(doc);
    case PL_PPLB: return RunDriver<CPPLBPrinter>(doc);
    case PL_PPL: return RunDriver<CPPLPrinter>(doc);
    case PL_TSPL: return RunDriver<CTPSLPrinter>(doc);
    case PL_TSC: return RunDriver<CTSCPrinter>(doc);
    case PL_SATO: return RunDriver<CSATOPrinter>(doc);
    case PL_FASA: return RunDriver<CFASAPrinter>(doc);
    case PL_TEC: return RunDriver<CTECPrinter>(doc);
    case PL_EZPL: return RunDriver<CEZPLPrinter>(doc);
    default: ADD_FAILURE() << "no driver for language " << language; return {};
    }
}

// ---- what is stored

// A value written straight into the block, after the form wrote its record: a whole
// word, or the bits of a mask within it.
struct Raw {
    std::size_t offset;
    std::uint8_t width;
    std::uint32_t mask; // 0: the whole word; else the value is shifted to the mask's lowest bit
    std::int64_t value;
};

std::int64_t WidthMinimum(std::uint8_t width) { return width == 1 ? 0 : -(std::int64_t{1} << (8 * width - 1)); }
std::int64_t WidthMaximum(std::uint8_t width)
{
    return width == 1 ? 0xFF : (std::int64_t{1} << (8 * width - 1)) - 1;
}

void WriteRaw(CDevMode& block, const Raw& raw)
{
    const auto word = [&](std::int64_t v) {
        switch (raw.width) {
        case 1: return block.Write<std::uint8_t>(raw.offset, static_cast<std::uint8_t>(v));
        case 2: return block.Write<std::int16_t>(raw.offset, static_cast<std::int16_t>(v));
        default: return block.Write<std::int32_t>(raw.offset, static_cast<std::int32_t>(v));
        }
    };
    std::int64_t value = std::clamp(raw.value, WidthMinimum(raw.width), WidthMaximum(raw.width));
    if (raw.mask != 0) {
        std::uint32_t old = 0;
        switch (raw.width) {
        case 1: old = block.Read<std::uint8_t>(raw.offset).value_or(0); break;
        case 2: old = static_cast<std::uint16_t>(block.Read<std::int16_t>(raw.offset).value_or(0)); break;
        default: old = static_cast<std::uint32_t>(block.Read<std::int32_t>(raw.offset).value_or(0)); break;
        }
        const std::uint32_t bits = static_cast<std::uint32_t>(raw.value) << std::countr_zero(raw.mask);
        value = static_cast<std::int64_t>((old & ~raw.mask) | (bits & raw.mask));
        if (raw.width == 4)
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        else if (raw.width == 2)
            value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }
    ASSERT_TRUE(word(value)) << "byte " << raw.offset;
}

// The stored values of a number field the runs take: the page's ends, one step past
// each, one stored unit past each, and the extremes of the stored word.
std::vector<std::int64_t> NumberValues(const SettingsField& f)
{
    const std::int64_t lo = std::int64_t{f.minimum} * f.scale;
    const std::int64_t hi = std::int64_t{f.maximum} * f.scale;
    return {lo, hi, lo - f.scale, hi + f.scale, lo - 1, hi + 1, WidthMinimum(f.width), WidthMaximum(f.width)};
}

// Stored values of a choice field no page writes: past its lowest and highest entry,
// the extremes of the word, and for a field that shares its word every bit of the
// word set, and every bit but the field's.
std::vector<Raw> ForeignChoices(const SettingsField& f)
{
    std::vector<Raw> raws;
    if (f.mask != 0) {
        raws.push_back({f.offset, f.width, 0, -1});
        raws.push_back({f.offset, f.width, 0, static_cast<std::int64_t>(~f.mask & 0xFFFFFFFFu)});
        return raws;
    }
    std::int32_t lowest = f.choices.front().stored;
    std::int32_t highest = lowest;
    for (const SettingsChoice& c : f.choices) {
        lowest = std::min(lowest, c.stored);
        highest = std::max(highest, c.stored);
    }
    for (const std::int64_t v : {std::int64_t{lowest} - 1, std::int64_t{highest} + 1, WidthMinimum(f.width),
                                 WidthMaximum(f.width)})
        raws.push_back({f.offset, f.width, 0, v});
    return raws;
}

// The choice assignments the runs print under: the new record, every choice of every
// field alone, and a set of assignments in which every pair of choices of two fields
// appears (so that a value that acts only under two switches is reached), built
// greedily: each assignment starts from a pair not yet covered and gives every other
// field the choice that covers most pairs not yet covered.
std::vector<SettingsValues> ChoiceBases(const SettingsForm& form)
{
    const SettingsValues initial = InitialSettings(form);
    std::vector<SettingsValues> bases{initial};
    std::vector<std::size_t> fields;
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (!form.fields[i].choices.empty())
            fields.push_back(i);
    const auto choicesOf = [&](std::size_t k) { return form.fields[fields[k]].choices.size(); };
    using Pair = std::array<std::size_t, 4>; // field a, its choice, field b, its choice; a < b
    std::set<Pair> uncovered;
    for (std::size_t a = 0; a < fields.size(); ++a) {
        for (std::size_t i = 0; i < choicesOf(a); ++i) {
            SettingsValues single = initial;
            single[fields[a]] = form.fields[fields[a]].choices[i].stored;
            bases.push_back(single);
            for (std::size_t b = a + 1; b < fields.size(); ++b)
                for (std::size_t j = 0; j < choicesOf(b); ++j)
                    uncovered.insert({a, i, b, j});
        }
    }
    while (!uncovered.empty()) {
        const Pair seed = *uncovered.begin();
        std::vector<std::optional<std::size_t>> chosen(fields.size());
        chosen[seed[0]] = seed[1];
        chosen[seed[2]] = seed[3];
        const auto covers = [&](std::size_t k, std::size_t c) {
            int count = 0;
            for (std::size_t other = 0; other < fields.size(); ++other) {
                if (other == k || !chosen[other])
                    continue;
                const Pair pair = other < k ? Pair{other, *chosen[other], k, c} : Pair{k, c, other, *chosen[other]};
                count += uncovered.contains(pair) ? 1 : 0;
            }
            return count;
        };
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (chosen[k])
                continue;
            std::size_t best = 0;
            for (std::size_t c = 1; c < choicesOf(k); ++c)
                if (covers(k, c) > covers(k, best))
                    best = c;
            chosen[k] = best;
        }
        SettingsValues values = initial;
        for (std::size_t a = 0; a < fields.size(); ++a) {
            values[fields[a]] = form.fields[fields[a]].choices[*chosen[a]].stored;
            for (std::size_t b = a + 1; b < fields.size(); ++b)
                uncovered.erase({a, *chosen[a], b, *chosen[b]});
        }
        bases.push_back(values);
    }
    return bases;
}

// ---- checking a stream

std::string Visible(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "<%02X>", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The number a group captured: a single letter by its code, else its decimal value.
std::optional<double> NumberOf(const std::string& text)
{
    if (text.size() == 1 && !(text[0] >= '0' && text[0] <= '9'))
        return static_cast<unsigned char>(text[0]);
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        if (used == text.size())
            return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

struct CompiledRule {
    const Rule* rule;
    std::regex regex;
};

class Judge {
public:
    explicit Judge(const Manual& manual) : m_manual(manual)
    {
        for (const Rule& rule : manual.rules)
            m_rules.push_back({&rule, std::regex(rule.pattern)});
    }

    // Every number of every command the stream carries against the manual; the
    // faults as text, empty when none.
    std::string Check(const std::string& stream)
    {
        std::string faults;
        for (const CompiledRule& c : m_rules) {
            for (auto it = std::sregex_iterator(stream.begin(), stream.end(), c.regex); it != std::sregex_iterator();
                 ++it) {
                m_seen.insert(c.rule->name);
                const std::smatch& m = *it;
                for (std::size_t g = 0; g < c.rule->bounds.size() && g + 1 < m.size(); ++g) {
                    if (!m[g + 1].matched)
                        continue;
                    const std::string text = m[g + 1].str();
                    const Bound& b = c.rule->bounds[g];
                    const std::optional<double> v = NumberOf(text);
                    const bool stepOk = !v || b.step == 0 ||
                                        std::fmod(*v - b.minimum, b.step) == 0;
                    const std::size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
                    const bool sizeOk = b.digits == 0 || static_cast<int>(text.size() - sign) == b.digits;
                    if (!v || *v < b.minimum || *v > b.maximum || !stepOk || !sizeOk)
                        faults += std::string(c.rule->name) + " sends \"" + Visible(m.str()) + "\"; ";
                }
            }
        }
        for (const std::string& bad : m_manual.forbidden)
            if (stream.find(bad) != std::string::npos)
                faults += "sends " + bad + "; ";
        return faults;
    }

    // The commands of the manual the runs never saw.
    std::vector<std::string> Unseen() const
    {
        std::vector<std::string> unseen;
        for (const Rule& rule : m_manual.rules)
            if (rule.mustAppear && !m_seen.contains(rule.name))
                unseen.push_back(rule.name);
        return unseen;
    }

private:
    const Manual& m_manual;
    std::vector<CompiledRule> m_rules;
    std::set<std::string> m_seen;
};

CDevMode QueueBlock()
{
    CDevMode block;
    block.SetDeviceName("label");
    return block;
}

// Prints the document of the language with the form's record of `values` and the raw
// values over it; the faults the judge finds, with the stream, or empty.
std::string PrintAndJudge(test::DriverDocument& job, PRINTLANGUAGE language, const SettingsForm& form,
                          const SettingsValues& values, const std::vector<Raw>& raws, Judge& judge)
{
    CDevMode block = WriteSettingsForm(form, values, QueueBlock());
    for (const Raw& raw : raws)
        WriteRaw(block, raw);
    job.doc.GetLabelFormat().SetDevMode(&block);
    const std::string stream = PrintWith(language, job.doc);
    const std::string faults = judge.Check(stream);
    return faults.empty() ? std::string() : faults + "\n" + Visible(stream);
}

const PRINTLANGUAGE kFormLanguages[] = {PL_ZPL,  PL_DPL,  PL_DPL4, PL_DPL16, PL_EPL, PL_PPLB, PL_PPL,
                                        PL_TSPL, PL_TSC, PL_SATO, PL_FASA,  PL_TEC, PL_EZPL};

TEST(SettingsCommandRange, EveryStoredValueOfEveryFieldSendsNumbersTheManualTakes)
{
    test::DriverDocument forms(PL_ZPL, 203); // registers the drivers and their forms
    for (const Manual& manual : kManuals) {
        Judge judge(manual);
        int failures = 0;
        for (const PRINTLANGUAGE language : manual.languages) {
            const SettingsForm* form = SettingsFormFor(language);
            ASSERT_NE(form, nullptr) << "language " << language;
            const std::vector<int> resolutions = language == PL_ZPL ? std::vector<int>{203, 300, 600}
                                                                    : std::vector<int>{203, 300};
            for (const int dpi : resolutions) {
                test::DriverDocument job(language, dpi);
                job.AddBox(CRect(200, 200, 3000, 1500), 30);
                const auto run = [&](const SettingsValues& values, const std::vector<Raw>& raws, const char* what) {
                    const std::string faults = PrintAndJudge(job, language, *form, values, raws, judge);
                    if (!faults.empty() && ++failures <= 5)
                        ADD_FAILURE() << manual.source << ", language " << language << " at " << dpi << " dpi, "
                                      << what << ": " << faults;
                };
                // Every number field at one kind of value at once, under every choice
                // and every pair of choices.
                const std::vector<SettingsValues> bases = ChoiceBases(*form);
                for (std::size_t kind = 0; kind < 8; ++kind) {
                    for (const SettingsValues& base : bases) {
                        std::vector<Raw> raws;
                        for (const SettingsField& f : form->fields)
                            if (f.choices.empty())
                                raws.push_back({f.offset, f.width, f.mask, NumberValues(f)[kind]});
                        run(base, raws, "number fields");
                    }
                }
                // Every choice field at a value no page writes, with the numbers at
                // the ends of the stored word.
                for (const SettingsField& f : form->fields) {
                    if (f.choices.empty())
                        continue;
                    for (const Raw& foreign : ForeignChoices(f))
                        for (const bool high : {false, true}) {
                            std::vector<Raw> raws;
                            for (const SettingsField& n : form->fields)
                                if (n.choices.empty())
                                    raws.push_back({n.offset, n.width, n.mask,
                                                    high ? WidthMaximum(n.width) : WidthMinimum(n.width)});
                            raws.push_back(foreign);
                            run(InitialSettings(*form), raws, "a foreign choice");
                        }
                }
            }
        }
        EXPECT_EQ(failures, 0) << manual.source;
        for (const std::string& name : judge.Unseen())
            ADD_FAILURE() << manual.source << ": no run sent " << name << ", so nothing judged it";
    }
}

// The values the issue found each printer sent, stored in a record, and what the
// printer receives now: the nearer end of the range.
struct Past {
    PRINTLANGUAGE language;
    std::vector<Raw> raws; // over a new record
    std::string sent;
};

TEST(SettingsCommandRange, ValuesPastARangeGoOutAsItsNearerEnd)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::size_t Z = 1380; // the ZPL record
    const Past cases[] = {
        // ZPL: darkness set here and absolute, speeds written, label top and tear-off on.
        {PL_ZPL, {{Z + 52, 1, 0x30, 3}, {Z + 36, 4, 0, kMax}}, "~SD30^MD0"},
        {PL_ZPL, {{Z + 52, 1, 0x30, 3}, {Z + 36, 4, 0, kMin}}, "~SD00^MD0"},
        {PL_ZPL, {{Z + 52, 1, 0x30, 1}, {Z + 32, 4, 0, kMin}}, "^MD-30"},
        {PL_ZPL, {{Z + 52, 1, 0x08, 1}, {Z + 12, 4, 0, kMax}, {Z + 16, 4, 0, kMax}, {Z + 20, 4, 0, kMax}},
         "^PR14,14,14"},
        {PL_ZPL, {{Z + 52, 1, 0x08, 1}, {Z + 12, 4, 0, 0}, {Z + 16, 4, 0, 0}, {Z + 20, 4, 0, kMin}}, "^PR1,2,2"},
        {PL_ZPL, {{Z + 52, 1, 0x04, 1}, {Z + 28, 4, 0, kMax}}, "~TA120"},
        {PL_ZPL, {{Z + 52, 1, 0x02, 1}, {Z + 24, 4, 0, kMax}}, "^LT120"},
        {PL_ZPL, {{Z + 52, 1, 0x02, 1}, {Z + 24, 4, 0, kMin}}, "^LT-120"},
        {PL_ZPL, {{Z + 4, 4, 0, 4}, {Z + 8, 4, 0, 1000}}, "~JS90"},
        {PL_ZPL, {{Z + 4, 4, 0, 4}, {Z + 8, 4, 0, -100000}}, "~JS10"},
        {PL_ZPL, {{Z + 4, 4, 0, 4}, {Z + 8, 4, 0, 44}}, "~JS40"},
        // DPL: heat 99 given.
        {PL_DPL, {{1272 + 28, 4, 0, 99}, {1272 + 32, 4, 1U << 10, 1}}, "H30\n"},
        // TSPL block A: speed and density.
        {PL_TSPL, {{1436, 4, 0, kMax}, {1384, 4, 0, kMin}}, "SPEED 12\r\nDENSITY 0\r\n"},
        // EPL2, PPLB, PPL: speed.
        {PL_EPL, {{1272, 4, 0, kMax}}, "S6\r\n"},
        // EZPL: darkness kept one above ^H, stop position.
        {PL_EZPL, {{458, 2, 0, 0}}, "^H00\r\n"},
        {PL_EZPL, {{458, 2, 0, 21}}, "^H19\r\n"},
        {PL_EZPL, {{442, 1, 0x04, 1}, {626, 2, 0, 41}}, "^O1\r\n^E40\r\n"},
        // SATO and FASA: darkness and speed.
        {PL_SATO, {{1392, 4, 0, kMax}}, ESC "#E5"},
        {PL_SATO, {{1392 + 12, 4, 0, kMax}}, ESC "CS10"},
        {PL_FASA, {{852, 4, 0, kMax}, {856, 4, 0, 84546}}, ESC "CS10" ESC "#E30"},
    };
    test::DriverDocument forms(PL_ZPL, 203);
    for (const Past& c : cases) {
        const SettingsForm* form = SettingsFormFor(c.language);
        ASSERT_NE(form, nullptr);
        test::DriverDocument job(c.language, 203);
        job.AddBox(CRect(200, 200, 3000, 1500), 30);
        CDevMode block = WriteSettingsForm(*form, InitialSettings(*form), QueueBlock());
        for (const Raw& raw : c.raws)
            WriteRaw(block, raw);
        job.doc.GetLabelFormat().SetDevMode(&block);
        const std::string stream = PrintWith(c.language, job.doc);
        EXPECT_NE(stream.find(c.sent), std::string::npos)
            << "language " << c.language << ": missing " << Visible(c.sent) << " in\n" << Visible(stream);
    }
}

// A 600-dpi ZPL II printer moves two dot rows for each step of ~TA: a tear-off of
// 5.0 mm (118 dots) is sent as 59 steps, one of 20.0 mm as the 120 steps ~TA takes.
TEST(SettingsCommandRange, ZplTearOffAt600DpiCountsTwoDotRowsAStep)
{
    test::DriverDocument forms(PL_ZPL, 203);
    const SettingsForm& form = *SettingsFormFor(PL_ZPL);
    for (const auto& [dpi, micrometres, sent] : {std::tuple{600, 5000, "~TA059"}, std::tuple{600, -20000, "~TA-120"},
                                                 std::tuple{300, 5000, "~TA059"}, std::tuple{203, 5000, "~TA040"}}) {
        test::DriverDocument job(PL_ZPL, dpi);
        job.AddBox(CRect(200, 200, 3000, 1500), 30);
        CDevMode block = WriteSettingsForm(form, InitialSettings(form), QueueBlock());
        WriteRaw(block, {1380 + 52, 1, 0x04, 1});
        WriteRaw(block, {1380 + 28, 4, 0, micrometres});
        job.doc.GetLabelFormat().SetDevMode(&block);
        const std::string stream = PrintWith(PL_ZPL, job.doc);
        EXPECT_NE(stream.find(sent), std::string::npos) << dpi << " dpi, " << micrometres << " um\n" << Visible(stream);
    }
}

// The BPLA and PPLA dialects of DPL take their settings from the label format's DPL
// values (the label-setup page), not from a record: the same values past their ends.
const Manual kDialectManual = {
    "DPL Programmer's Manual (BPLA, PPLA)",
    {PL_BPLA, PL_PPLA},
    {
        {"H", R"((?:^|[\r\n])H(-?\d+)(?=[\r\n]))", {{0, 30, 2}}},
        {"P", R"((?:^|[\r\n])P([^\r\n]*)(?=[\r\n]))", {{'A', 'Z', 1}}},
        {"<STX>O", STX "O(-?\\d+)", {{0, 9999, 4}}},
        {"<STX>f", STX "f(-?\\d+)", {{0, 999, 3}}},
        {"<STX>Kf", STX "Kf(-?\\d+)", {{-99, 99, 2}}},
        {"<STX>c", STX "c(-?\\d+)", {{0, 9999, 4}}},
        {"R", R"((?:^|[\r\n])R(-?\d+)(?=[\r\n]))", {{0, 9999, 4}}},
    },
};

TEST(SettingsCommandRange, TheDplDialectsHoldTheLabelFormatsValuesInRange)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    Judge judge(kDialectManual);
    for (const PRINTLANGUAGE language : kDialectManual.languages) {
        test::DriverDocument job(language, 203);
        job.AddBox(CRect(200, 200, 3000, 1500), 30);
        CLabelFormat& f = job.doc.GetLabelFormat();
        for (const int value : {kMin, -100000, -1, 0, 1, 60, 2540, 100000, kMax}) {
            for (const int afterPrint : {1, 2}) {
                for (const int sensor : {1, 2, 3}) {
                    f.m_nDplHeat = value;
                    f.m_nDplSpeed = value;
                    f.m_nDplTopOffset = value;
                    f.m_nDplFeedOffset = value;
                    f.m_nDplAfterPrint = afterPrint;
                    f.m_nDplSensor = sensor;
                    const std::string stream = job.Print(1);
                    const std::string faults = judge.Check(stream);
                    EXPECT_TRUE(faults.empty())
                        << "language " << language << ", value " << value << ": " << faults << "\n" << Visible(stream);
                }
            }
        }
    }
    for (const std::string& name : judge.Unseen())
        ADD_FAILURE() << "no run sent " << name;
}

#undef ESC
#undef STX

} // namespace
} // namespace glyph
