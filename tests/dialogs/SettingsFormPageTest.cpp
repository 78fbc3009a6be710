// The settings-form page without its window: what it lists and shows, how typed and
// stepped numbers stay in range, and that Apply writes the record over the queue
// page's block so that both survive; over a raw queue of a private scheduler.
#include "dialogs/PrinterSettingsTestSupport.h"
#include "dialogs/QueueSettingsDlg.h"
#include "dialogs/SettingsFormPage.h"
#include "document/LabelFormat.h"
#include "printing/QueueCapabilities.h"
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/EZPLPrinter.h"
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/SATOPrinter.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/TECPrinter.h"
#include "printing/languages/TSPLPrinter.h"
#include "printing/languages/ZPLPrinter.h"
#include "services/Resources.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glyph {
namespace {

// A small form: a choice with the printer's setting, a number in a scaled unit, and
// two bits of one flags byte.
constexpr SettingsChoice kModes[] = {{-1, 14137}, {0, 14143}, {3, 14144}};
constexpr SettingsChoice kBits[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
constexpr SettingsField kFields[] = {
    {14140, 168, 2, 0, kModes, 0, 0, 1, -1},
    {14141, 172, 4, 0, {}, -30, 30, 100, 500},
    {14142, 176, 1, 0x30, kBits, 0, 0, 1, 0},
};
constexpr SettingsForm kForm{14004, {0x0401, 0x0701, 40}, {}, kFields};

TEST(SettingsFormPage, ShowsTheFieldsAndWritesTheChosenRecord)
{
    CLabelFormat format;
    format.m_strPrinterName = "zm400";
    CSettingsFormPage page(format, kForm);
    page.Create();
    EXPECT_EQ(page.Title(), LoadResourceString(14004));
    EXPECT_EQ(page.Control(CSettingsFormPage::CaptionId(0)).text, LoadResourceString(14140));
    EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(0)).items,
              (std::vector<std::string>{LoadResourceString(14137), LoadResourceString(14143), LoadResourceString(14144)}));
    EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(0)).selection, 0) << "a new record starts at -1";
    EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(1)).text, "5") << "500 in steps of 100";
    EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(2)).items.front(), "0") << "an entry without text shows its number";
    EXPECT_TRUE(page.HasControl(CSettingsFormPage::SpinId(1)));
    EXPECT_FALSE(page.HasControl(CSettingsFormPage::SpinId(0)));

    page.SetSelection(CSettingsFormPage::ControlId(0), 2);
    page.Handle(CSettingsFormPage::ControlId(0), PageEvent::Changed);
    page.SetSelection(CSettingsFormPage::ControlId(2), 3);
    page.Handle(CSettingsFormPage::ControlId(2), PageEvent::Changed);

    // Typed numbers: one in range is taken at once; one beyond it is bounded when the
    // edit loses the focus; the steps stop at the bounds.
    const int number = CSettingsFormPage::ControlId(1);
    struct Step {
        const char* typed; // nullptr: a spin step
        PageEvent event;
        const char* shown;
        std::int32_t stored;
    };
    const Step steps[] = {
        {"-12", PageEvent::Changed, "-12", -1200},
        {"99", PageEvent::Changed, "99", -1200},
        {nullptr, PageEvent::KillFocus, "30", 3000},
        {nullptr, PageEvent::SpinUp, "30", 3000},
        {nullptr, PageEvent::SpinDown, "29", 2900},
        {"abc", PageEvent::KillFocus, "29", 2900},
        {"-31", PageEvent::KillFocus, "-30", -3000},
    };
    for (const Step& s : steps) {
        if (s.typed != nullptr)
            page.SetText(number, s.typed);
        page.Handle(s.event == PageEvent::SpinUp || s.event == PageEvent::SpinDown ? CSettingsFormPage::SpinId(1) : number,
                    s.event);
        if (s.event != PageEvent::Changed) {
            EXPECT_EQ(page.Control(number).text, s.shown) << (s.typed ? s.typed : "step");
        }
        EXPECT_EQ(page.Values()[1], s.stored) << (s.typed ? s.typed : "step");
    }

    page.Apply();
    const CDevMode* block = format.GetDevMode();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->DeviceName(), "zm400") << "a block made for the format's printer";
    EXPECT_EQ(ReadSettingsForm(kForm, *block), (SettingsValues{3, -3000, 3}));

    CSettingsFormPage reopened(format, kForm);
    reopened.Create();
    EXPECT_EQ(reopened.Control(CSettingsFormPage::ControlId(0)).selection, 2);
    EXPECT_EQ(reopened.Control(CSettingsFormPage::ControlId(1)).text, "-30");
    EXPECT_EQ(reopened.Control(CSettingsFormPage::ControlId(2)).selection, 3);
}

TEST(SettingsFormPage, AStoredValueTheFormDoesNotListIsKeptUntilTheUserChooses)
{
    CLabelFormat format;
    CDevMode block = WriteSettingsForm(kForm, {7, 0, 0}, CDevMode{});
    format.SetDevMode(&block);
    CSettingsFormPage page(format, kForm);
    page.Create();
    EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(0)).selection, -1);
    page.Apply();
    EXPECT_EQ(ReadSettingsForm(kForm, *format.GetDevMode())->front(), 7);
}

TEST(SettingsFormPage, OnlyALabelInTheLanguagesOwnCommandsGetsThePage)
{
    RegisterSettingsForm(PL_ZPL, kForm);
    const CGMPrn zebra = test::QueuePrinter("Zebra ZM400 (203 dpi)");
    ASSERT_EQ(zebra.GetLanguage(), PL_ZPL);
    CLabelFormat format;
    format.m_nPrinterLanguage = PL_ZPL;
    EXPECT_EQ(PrinterSettingsFormFor(format, zebra), &kForm);
    format.SetProperty(LFPROP_USEDRIVER, "Y");
    EXPECT_EQ(PrinterSettingsFormFor(format, zebra), nullptr) << "printed through the queue's driver";
    CLabelFormat intermec;
    intermec.m_nPrinterLanguage = PL_IPL;
    EXPECT_EQ(PrinterSettingsFormFor(intermec, test::QueuePrinter("EasyCoder 3240")), nullptr)
        << "a language without a form";
}

// On a raw queue the queue page offers no paper and no resolution; its OK and the
// form page's Apply leave both the orientation and the record in the block.
TEST(SettingsFormPage, OnARawQueueBesideTheQueuePage)
{
    test::CupsScheduler cups;
    cups.AddQueue({.name = "zm400", .info = "Zebra ZM400 (203 dpi)"});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    CLabelFormat format;
    format.m_strPrinterName = "zm400";
    format.m_nPrinterLanguage = PL_ZPL;

    CQueueSettingsDlg queuePage(format, ReadQueueCapabilities);
    ASSERT_TRUE(queuePage.Open());
    queuePage.Create();
    EXPECT_FALSE(queuePage.Control(IDC_QUEUE_PAPER).visible) << "a raw queue lists no papers";
    EXPECT_FALSE(queuePage.Control(IDC_QUEUE_RESOLUTION).visible) << "nor resolutions";
    EXPECT_TRUE(queuePage.Control(IDC_QUEUE_ORIENTATION).visible);

    CSettingsFormPage formPage(format, kForm);
    formPage.Create();
    formPage.SetSelection(CSettingsFormPage::ControlId(0), 1);
    formPage.Handle(CSettingsFormPage::ControlId(0), PageEvent::Changed);
    queuePage.SetSelection(IDC_QUEUE_ORIENTATION, 1);
    ASSERT_TRUE(queuePage.OnOK());
    formPage.Apply();

    const CDevMode* block = format.GetDevMode();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetShort(CDevMode::offOrientation), 2) << "landscape from the queue page";
    EXPECT_EQ(ReadSettingsForm(kForm, *block), (SettingsValues{0, 500, 0}));
}

// The field of a form with that caption.
std::size_t FieldOf(const SettingsForm& form, int caption)
{
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (form.fields[i].captionId == caption)
            return i;
    ADD_FAILURE() << "no field " << caption;
    return 0;
}

// Picks the entry of a list field by its stored value, as a person does.
void Pick(CSettingsFormPage& page, const SettingsForm& form, int caption, std::int32_t stored)
{
    const std::size_t i = FieldOf(form, caption);
    const auto& choices = form.fields[i].choices;
    const auto it =
        std::find_if(choices.begin(), choices.end(), [&](const SettingsChoice& c) { return c.stored == stored; });
    ASSERT_NE(it, choices.end()) << caption << " = " << stored;
    page.SetSelection(CSettingsFormPage::ControlId(i), static_cast<int>(it - choices.begin()));
    page.Handle(CSettingsFormPage::ControlId(i), PageEvent::Changed);
}

// A field that acts only under a switch is disabled, with its caption and its steps,
// while the switch leaves its setting to the printer or picks another mode; chained
// switches and a second switch count too.
TEST(SettingsFormPage, AFieldIsEnabledOnlyWhileItsSwitchesSendIt)
{
    struct Case {
        const SettingsForm& (*form)();
        PRINTLANGUAGE language;
        std::vector<std::pair<int, std::int32_t>> picked; // switch caption, stored entry
        int field;                                        // caption of the dependent field
        bool enabled;
    };
    const Case cases[] = {
        // ZPL: the print rate, darkness, label top and tear-off switches; the print
        // mode for the cut and pause modes; the count with either's every n labels;
        // the backfeed's percentage entry.
        {&ZplSettingsForm, PL_ZPL, {}, 19227, false},
        {&ZplSettingsForm, PL_ZPL, {{19225, 1}}, 19227, true},
        {&ZplSettingsForm, PL_ZPL, {{19225, 1}}, 19229, true},
        {&ZplSettingsForm, PL_ZPL, {{19225, 1}, {19225, 0}}, 19228, false},
        {&ZplSettingsForm, PL_ZPL, {}, 19233, false},
        {&ZplSettingsForm, PL_ZPL, {{19230, 1}}, 19233, true},
        {&ZplSettingsForm, PL_ZPL, {{19230, 1}}, 19234, false},
        {&ZplSettingsForm, PL_ZPL, {{19230, 3}}, 19233, false},
        {&ZplSettingsForm, PL_ZPL, {{19230, 3}}, 19234, true},
        {&ZplSettingsForm, PL_ZPL, {}, 19236, false},
        {&ZplSettingsForm, PL_ZPL, {{19235, 1}}, 19236, true},
        {&ZplSettingsForm, PL_ZPL, {}, 19238, false},
        {&ZplSettingsForm, PL_ZPL, {{19237, 1}}, 19238, true},
        {&ZplSettingsForm, PL_ZPL, {}, 19207, false},
        {&ZplSettingsForm, PL_ZPL, {}, 19212, true},
        {&ZplSettingsForm, PL_ZPL, {{19205, 3}}, 19207, true},
        {&ZplSettingsForm, PL_ZPL, {{19205, 3}}, 19215, true},
        {&ZplSettingsForm, PL_ZPL, {{19205, 3}}, 19212, false},
        {&ZplSettingsForm, PL_ZPL, {}, 19214, false},
        {&ZplSettingsForm, PL_ZPL, {{19212, 2}}, 19214, true},
        {&ZplSettingsForm, PL_ZPL, {{19205, 3}, {19207, 2}}, 19214, true},
        {&ZplSettingsForm, PL_ZPL, {{19212, 2}, {19205, 3}}, 19214, false},
        {&ZplSettingsForm, PL_ZPL, {}, 19224, false},
        {&ZplSettingsForm, PL_ZPL, {{19218, 4}}, 19224, true},
        // DPL: heat when sent; each present distance with its media mode; the labels
        // per cut with the cutter cutting every n labels.
        {&DplSettingsForm, PL_DPL, {}, 19270, false},
        {&DplSettingsForm, PL_DPL, {{19271, 1}}, 19270, true},
        {&DplSettingsForm, PL_DPL, {{19272, 2}}, 19267, true},
        {&DplSettingsForm, PL_DPL, {{19272, 2}}, 19266, false},
        {&DplSettingsForm, PL_DPL, {{19272, 4}}, 19268, true},
        {&DplSettingsForm, PL_DPL, {{19272, 2}}, 19259, true},
        {&DplSettingsForm, PL_DPL, {{19272, 2}, {19258, 2}}, 19259, false},
        {&DplSettingsForm, PL_DPL, {{19272, 0}}, 19259, false},
        // EPL2: the offset of the sensing chosen; PPL: the values their switches send.
        {&EplSettingsForm, PL_EPL, {{19257, 1}}, 19307, true},
        {&EplSettingsForm, PL_EPL, {{19257, 1}}, 19308, false},
        {&EplSettingsForm, PL_EPL, {{19257, -1}}, 19307, false},
        {&PplSettingsForm, PL_PPL, {}, 19317, false},
        {&PplSettingsForm, PL_PPL, {{19304, 1}}, 19317, true},
        {&PplSettingsForm, PL_PPL, {{19318, 1}}, 19319, true},
        // TSPL: continuous media sends no gap or mark; the second form's count goes
        // with the cutter.
        {&TsplSettingsForm, PL_TSPL, {{19257, 2}}, 19328, false},
        {&TsplSettingsForm, PL_TSPL, {{19257, 1}}, 19329, true},
        {&TscSettingsForm, PL_TSC, {{19325, -1}}, 19335, false},
        {&TscSettingsForm, PL_TSC, {{19325, 2}}, 19335, true},
        // TEC: "AY" carries the density of the ribbon chosen, when written.
        {&TecSettingsForm, PL_TEC, {{19393, 0}, {19378, '1'}}, 19395, true},
        {&TecSettingsForm, PL_TEC, {{19393, 0}, {19378, '1'}}, 19394, false},
        {&TecSettingsForm, PL_TEC, {{19393, 1}, {19378, '0'}}, 19394, false},
        {&TecSettingsForm, PL_TEC, {{19389, 1}}, 19390, true},
        // FASA: the cut position offset with the cutter; EZPL: the count with the cutter.
        {&FasaSettingsForm, PL_FASA, {{19373, 0}}, 19374, false},
        {&FasaSettingsForm, PL_FASA, {{19373, 1}}, 19374, true},
        {&EzplSettingsForm, PL_EZPL, {}, 19410, false},
        {&EzplSettingsForm, PL_EZPL, {{19409, 1}}, 19410, true},
    };
    for (const Case& c : cases) {
        const SettingsForm& form = c.form();
        CLabelFormat format;
        format.m_nDpiX = 203;
        CSettingsFormPage page(format, form, c.language);
        page.Create();
        for (const auto& [caption, stored] : c.picked)
            Pick(page, form, caption, stored);
        const std::size_t i = FieldOf(form, c.field);
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", field " << c.field);
        EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(i)).enabled, c.enabled);
        EXPECT_EQ(page.Control(CSettingsFormPage::CaptionId(i)).enabled, c.enabled);
        if (page.HasControl(CSettingsFormPage::SpinId(i))) {
            EXPECT_EQ(page.Control(CSettingsFormPage::SpinId(i)).enabled, c.enabled);
        }
    }
}

// What a page offers depends on the printer: DPL buffering only where the language
// writes it, present distances that fit DPL 4's and 16's three digits, ZPL offsets
// within 120 dots at the label's resolution; a long page in two columns.
TEST(SettingsFormPage, OffersWhatThePrinterOfItsLanguageAndResolutionTakes)
{
    const SettingsForm& dpl = DplSettingsForm();
    const std::size_t buffer = FieldOf(dpl, 19276);
    const std::size_t peel = FieldOf(dpl, 19266);
    struct DplCase {
        PRINTLANGUAGE language;
        bool buffered;
        const char* typed;
        const char* kept;
    };
    for (const DplCase& c : {DplCase{PL_DPL, false, "999", "999"}, DplCase{PL_DPL4, true, "999", "889"},
                             DplCase{PL_DPL16, true, "999", "787"}}) {
        CLabelFormat format;
        CSettingsFormPage page(format, dpl, c.language);
        page.Create();
        EXPECT_EQ(page.HasControl(CSettingsFormPage::ControlId(buffer)), c.buffered) << c.language;
        const auto rows = page.Layout();
        EXPECT_EQ(rows.size(), dpl.fields.size() - (c.buffered ? 0 : 1)) << c.language;
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const PageRow& r) { return r.newColumn; }), 1)
            << "more rows than one column holds";
        page.SetText(CSettingsFormPage::ControlId(peel), c.typed);
        page.Handle(CSettingsFormPage::ControlId(peel), PageEvent::KillFocus);
        EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(peel)).text, c.kept) << c.language;
    }

    const SettingsForm& zpl = ZplSettingsForm();
    const std::size_t top = FieldOf(zpl, 19236);
    for (const auto& [dpi, kept] : {std::pair{203, "150"}, std::pair{300, "102"}, std::pair{600, "51"}}) {
        CLabelFormat format;
        format.m_nDpiX = dpi;
        CSettingsFormPage page(format, zpl, PL_ZPL);
        page.Create();
        Pick(page, zpl, 19235, 1);
        page.SetText(CSettingsFormPage::ControlId(top), "150");
        page.Handle(CSettingsFormPage::ControlId(top), PageEvent::KillFocus);
        EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(top)).text, kept) << dpi << " dpi";
        page.Handle(CSettingsFormPage::SpinId(top), PageEvent::SpinUp);
        EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(top)).text, kept) << dpi << " dpi, a step up";
    }
}

// One text for "the printer keeps its setting", and the second TSPL form's speeds as
// the half inches per second it sends.
TEST(SettingsFormPage, SaysPrinterDefaultAndShowsSpeedsInTheirSteps)
{
    const SettingsForm& ezpl = EzplSettingsForm();
    const std::size_t forward = FieldOf(ezpl, 19407);
    CLabelFormat format;
    CSettingsFormPage page(format, ezpl, PL_EZPL);
    page.Create();
    EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(forward)).text, LoadResourceString(14137));
    page.Handle(CSettingsFormPage::SpinId(forward), PageEvent::SpinUp);
    EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(forward)).text, "1");
    page.Handle(CSettingsFormPage::SpinId(forward), PageEvent::SpinDown);
    EXPECT_EQ(page.Control(CSettingsFormPage::ControlId(forward)).text, LoadResourceString(14137));

    for (const auto form : {&ZplSettingsForm, &DplSettingsForm, &EplSettingsForm, &PplSettingsForm, &TsplSettingsForm,
                            &TscSettingsForm, &SatoSettingsForm, &TecSettingsForm})
        for (const SettingsField& field : form().fields)
            for (const SettingsChoice& choice : field.choices)
                EXPECT_NE(choice.textId, 19250) << "one text for the printer's own setting";

    const SettingsForm& tsc = TscSettingsForm();
    CSettingsFormPage speeds(format, tsc, PL_TSC);
    speeds.Create();
    const CtlState& list = speeds.Control(CSettingsFormPage::ControlId(0));
    ASSERT_EQ(list.items.size(), 23u) << "1.0 to 12.0 in/s in half steps";
    EXPECT_EQ(list.items.front(), SpeedEntryText(10));
    EXPECT_EQ(list.items[1], SpeedEntryText(15));
    EXPECT_EQ(list.items.back(), SpeedEntryText(120));
    EXPECT_EQ(list.selection, 6) << "a new record's 102 mm/s is 4.0 in/s";
}

} // namespace
} // namespace glyph
