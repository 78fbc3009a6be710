// The settings-form page without its window: what it lists and shows, how typed and
// stepped numbers stay in range, and that Apply writes the record over the queue
// page's block so that both survive; over a raw queue of a private scheduler.
#include "dialogs/PrinterSettingsTestSupport.h"
#include "dialogs/QueueSettingsDlg.h"
#include "dialogs/SettingsFormPage.h"
#include "document/LabelFormat.h"
#include "printing/QueueCapabilities.h"
#include "printing/languages/SettingsForm.h"
#include "services/Resources.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace glyph
