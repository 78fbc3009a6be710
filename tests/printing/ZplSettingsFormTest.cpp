// The ZPL settings form: every choice a user can make, written into a block as the
// settings page writes it, read back by the ZPL driver and found as the command the
// driver writes for it in a printed job.
#include "ZplTestSupport.h"

#include "document/LabelFormat.h"
#include "printing/Printer.h"
#include "printing/languages/SettingsForm.h"
#include "services/DevMode.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyph {
namespace {

using test::ZplDocument;

// Positions of the form's fields.
enum Field : std::size_t {
    MEDIA_TYPE, TRACKING, PRINT_MODE, CUT, PAUSE, COUNT, OVERRIDE, BACKFEED, BACKFEED_PERCENT, PRINT_RATE,
    PRINT_SPEED, SLEW_SPEED, BACKFEED_SPEED, DARKNESS, MEDIA_DARKNESS, SET_DARKNESS, LABEL_TOP, LABEL_TOP_VALUE,
    TEAR_OFF, TEAR_OFF_VALUE, FIELD_COUNT
};

// The driver running a whole job with the block as the job's settings block.
class ZplJob : public CZPLPrinter {
public:
    ZplJob(CGMDoc& doc, const CDevMode& block) : CZPLPrinter(doc), m_block(block) {}
    bool LoadSettings(bool builtIn) override
    {
        m_pJobDevMode = &m_block;
        const bool loaded = CZPLPrinter::LoadSettings(builtIn);
        m_pJobDevMode = nullptr;
        return loaded;
    }

private:
    const CDevMode& m_block;
};

// Two labels of three copies each, printed with the settings block.
std::string PrintWith(const CDevMode& block)
{
    ZplDocument job;
    job.AddBox(CRect(100, 100, 1000, 1000), 30);
    CLabelFormat& format = job.doc.GetLabelFormat();
    format.m_nQuantity = 2;
    format.m_nCopies = 3;
    ZplJob driver(job.doc, block);
    std::vector<std::uint8_t> bytes;
    CMemoryPrinter sink(bytes);
    EXPECT_TRUE(driver.BeginPrint(true));
    driver.LoadSettings(false);
    driver.WriteJobHeader(sink);
    driver.PrintLabelRun(sink);
    driver.EndJob(sink);
    driver.EndPrint();
    return std::string(bytes.begin(), bytes.end());
}

CDevMode QueueBlock()
{
    CDevMode block;
    block.SetDeviceName("Zebra ZM400");
    return block;
}

struct Case {
    std::vector<std::pair<Field, std::int32_t>> values; // shown values; the rest stay initial
    std::vector<std::string> written;                   // commands the job carries
    std::vector<std::string> absent;                    // commands it does not
};

// The job: quantity 2, copies 3 of a label without serials (six label formats the
// printer does not repeat), one column; the label 30 mm high with a 3 mm gap at 203 dpi.
const Case kCases[] = {
    // A new record leaves media, mode, rate, darkness and positions to the printer.
    {{}, {"~JSN", "^PQ6,0,1,Y\n^XZ"}, {"^MT", "^MN", "^MM", "^PR", "^MD", "~SD", "^LT", "~TA", "^MF", "^JZ", "^PH"}},
    {{{MEDIA_TYPE, 0}}, {"^MTD"}, {"^MTT"}},
    {{{MEDIA_TYPE, 1}}, {"^MTT"}, {"^MTD"}},
    {{{TRACKING, 0}}, {"^MNN^LL264"}, {"^MNW", "^MNM"}},
    {{{TRACKING, 2}}, {"^MNW"}, {"^MNN", "^MNM"}},
    {{{TRACKING, 3}}, {"^MNM"}, {"^MNN", "^MNW"}},
    {{{PRINT_MODE, 0}}, {"^MMT"}, {}},
    {{{PRINT_MODE, 1}}, {"^MMP"}, {}},
    {{{PRINT_MODE, 2}}, {"^MMR"}, {}},
    {{{PRINT_MODE, 3}}, {"^MMC", "^PQ6,1,1,Y\n^XZ"}, {"^PH"}},
    {{{PRINT_MODE, 3}, {CUT, 2}, {COUNT, 10}}, {"^PQ6,10,1,Y\n^XZ"}, {"^PH"}},
    {{{PRINT_MODE, 3}, {CUT, 3}}, {"^PQ6,3,1,Y\n^XZ"}, {"^PH"}},
    {{{PRINT_MODE, 3}, {CUT, 4}, {OVERRIDE, 1}}, {"^PQ6,0,1,N\n^XZ", "^XA^MMC^PH^XZ"}, {}},
    {{{PAUSE, 1}}, {"^PQ6,1,1,N\n^XZ"}, {}},
    {{{PAUSE, 2}, {COUNT, 7}}, {"^PQ6,7,1,N\n^XZ"}, {}},
    {{{PAUSE, 3}}, {"^PQ6,3,1,N\n^XZ"}, {}},
    {{{BACKFEED, 1}}, {"~JSB"}, {"~JSN"}},
    {{{BACKFEED, 2}}, {"~JSA"}, {"~JSN"}},
    {{{BACKFEED, 3}}, {"~JSO"}, {"~JSN"}},
    {{{BACKFEED, 4}, {BACKFEED_PERCENT, 40}}, {"~JS40"}, {"~JSN"}},
    {{{PRINT_RATE, 1}, {PRINT_SPEED, 5}, {SLEW_SPEED, 8}, {BACKFEED_SPEED, 3}}, {"^PR5,8,3"}, {}},
    {{{PRINT_SPEED, 5}}, {}, {"^PR"}}, // the rate left to the printer keeps its speeds there
    {{{DARKNESS, 1}, {MEDIA_DARKNESS, -7}}, {"^MD-7"}, {"~SD"}},
    {{{DARKNESS, 3}, {SET_DARKNESS, 22}}, {"~SD22^MD0"}, {"^SD"}},
    {{{MEDIA_DARKNESS, 9}, {SET_DARKNESS, 9}}, {}, {"^MD", "~SD"}},
    {{{LABEL_TOP, 1}, {LABEL_TOP_VALUE, 50}}, {"^LT40"}, {}},   // 5.0 mm at 203 dpi
    {{{TEAR_OFF, 1}, {TEAR_OFF_VALUE, -20}}, {"~TA-016"}, {}},   // -2.0 mm
    {{{LABEL_TOP_VALUE, 50}, {TEAR_OFF_VALUE, 20}}, {}, {"^LT", "~TA"}},
};

TEST(ZplSettingsForm, EveryChoiceReachesTheCommandTheDriverWritesForIt)
{
    const SettingsForm& form = ZplSettingsForm();
    ASSERT_EQ(form.fields.size(), std::size_t{FIELD_COUNT});
    for (const Case& c : kCases) {
        SettingsValues values = InitialSettings(form);
        std::string label;
        for (const auto& [field, shown] : c.values) {
            const SettingsField& f = form.fields[field];
            values[field] = f.choices.empty() ? shown * f.scale : shown;
            label += std::to_string(field) + "=" + std::to_string(shown) + " ";
        }
        const CDevMode block = WriteSettingsForm(form, values, QueueBlock());
        const std::string stream = PrintWith(block);
        for (const std::string& command : c.written)
            EXPECT_NE(stream.find(command), std::string::npos) << label << "lacks " << command << "\n" << stream;
        for (const std::string& command : c.absent)
            EXPECT_EQ(stream.find(command), std::string::npos) << label << "carries " << command << "\n" << stream;
    }
}

TEST(ZplSettingsForm, EveryChoiceOfEveryFieldIsReadBackAsWritten)
{
    const SettingsForm& form = ZplSettingsForm();
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        const SettingsField& field = form.fields[i];
        std::vector<std::int32_t> stored;
        for (const SettingsChoice& choice : field.choices)
            stored.push_back(choice.stored);
        if (field.choices.empty())
            stored = {field.minimum * field.scale, field.maximum * field.scale};
        for (const std::int32_t value : stored) {
            SettingsValues values = InitialSettings(form);
            values[i] = value;
            const auto back = ReadSettingsForm(form, WriteSettingsForm(form, values, QueueBlock()));
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, values) << "field " << i << " value " << value;
        }
    }
}

// Each Darkness choice that names a command, in either language, names the one the
// job carries for that choice.
TEST(ZplSettingsForm, TheDarknessChoicesNameTheCommandsTheJobSends)
{
    const SettingsForm& form = ZplSettingsForm();
    std::string error;
    const std::optional<CResourcePack> english = CResourcePack::FromSourceFolder(
        (std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources" / "en").string(), kPackVersion, error);
    ASSERT_TRUE(english) << error;
    const std::pair<std::int32_t, std::pair<Field, std::int32_t>> valued[] = {{1, {MEDIA_DARKNESS, -7}},
                                                                             {3, {SET_DARKNESS, 22}}};
    for (const auto& [choice, value] : valued) {
        SettingsValues values = InitialSettings(form);
        values[DARKNESS] = choice;
        values[value.first] = value.second;
        const std::string stream = PrintWith(WriteSettingsForm(form, values, QueueBlock()));
        const auto entry = std::find_if(form.fields[DARKNESS].choices.begin(), form.fields[DARKNESS].choices.end(),
                                        [&](const SettingsChoice& c) { return c.stored == choice; });
        ASSERT_NE(entry, form.fields[DARKNESS].choices.end());
        for (const IResourceSource* pack : {static_cast<const IResourceSource*>(nullptr),
                                            static_cast<const IResourceSource*>(&*english)}) {
            SetResourceSource(pack);
            const std::string text = LoadResourceString(entry->textId);
            // The command between the brackets of the text: "Absolute (~SD)", "绝对（~SD）".
            const auto start = text.find_first_of("^~");
            ASSERT_NE(start, std::string::npos) << text;
            const std::string command = text.substr(start, 3);
            EXPECT_NE(stream.find(command + std::to_string(value.second)), std::string::npos)
                << text << " names " << command << "\n" << stream;
        }
        SetResourceSource(nullptr);
    }
}

TEST(ZplSettingsForm, IsTheFormOfTheZplLanguage)
{
    RegisterZplPrinter();
    EXPECT_EQ(SettingsFormFor(PL_ZPL), &ZplSettingsForm());
}

} // namespace
} // namespace glyph
