// The status bar of the program's main window through a switch of the interface
// language, Chinese to English and back, with a document open, a box selected and
// the pointer resting over the label: every pane speaks the new language as soon as
// the switch returns, the pointer's unit included, though the pointer has not moved.
#include "app/wx/AppWindowSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/StatusBarLogic.h"
#include "dialogs/Language.h"
#include "document/Document.h"
#include "objects/DrawRect.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>

namespace glyph {
namespace {

using test::App;
using test::Frame;

constexpr int kPointerPane = 4;
constexpr int kSelectionPane = 5;
constexpr int kMessagePane = kStatusPanes - 1;

// Whether a text holds a Chinese character or a full-width sign (the Chinese comma
// and colon of the read-outs).
bool HasChinese(const wxString& text)
{
    return std::any_of(text.begin(), text.end(), [](wxUniChar c) {
        const auto code = c.GetValue();
        return (code >= 0x3000 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF);
    });
}

// The digits of a read-out, which no language changes.
std::string Digits(const wxString& text)
{
    std::string digits;
    for (const wxUniChar c : text)
        if (c.GetValue() >= '0' && c.GetValue() <= '9')
            digits += static_cast<char>(c.GetValue());
    return digits;
}

class StatusBarLanguageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (AppOptions().m_nLanguage != LANGUAGE_CHINESE_SIMPLIFIED) {
            ASSERT_TRUE(Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED));
        }
        test::Settle();
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
    }
};

TEST_F(StatusBarLanguageWindowTest, EveryPaneSpeaksTheNewLanguageAsSoonAsTheSwitchIsMade)
{
    wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
    test::Settle();
    ASSERT_NE(doc, nullptr);
    CGMDoc& label = *test::ViewOf(doc).GetDocument();
    // The stock's name is the document's own, in no language.
    label.GetLabelFormat().m_strName = "Box 60x40";
    CDrawObj* box = label.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2500)));
    test::ViewOf(doc).Select(box, false, true);
    // The pointer comes to rest over the label, as a person's does.
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(200, 200));
    wxStatusBar* bar = Frame().GetStatusBar();
    ASSERT_TRUE(test::WaitFor([&] {
        return !bar->GetStatusText(kPointerPane).empty() && !bar->GetStatusText(kSelectionPane).empty();
    })) << "the pointer and the selection show on the bar";
    test::Settle(3);
    const wxString pointerBefore = bar->GetStatusText(kPointerPane);
    const wxString selectionBefore = bar->GetStatusText(kSelectionPane);
    ASSERT_TRUE(pointerBefore.Contains(wxString::FromUTF8("毫米"))) << pointerBefore.utf8_string();

    const struct {
        int row;
        const char* name;
        bool chinese;
        const char* unit;
    } switches[] = {
        {LANGUAGE_ENGLISH, "english", false, "mm"},
        {LANGUAGE_CHINESE_SIMPLIFIED, "chinese", true, "毫米"},
    };
    for (const auto& to : switches) {
        SCOPED_TRACE(to.name);
        ASSERT_TRUE(Frame().SwitchUiLanguage(to.row));
        // Read as the switch returns: no event has run since, no pointer has moved.
        for (int pane = 2; pane <= kMessagePane; ++pane) {
            const wxString text = bar->GetStatusText(pane);
            EXPECT_FALSE(text.empty()) << "pane " << pane;
            EXPECT_EQ(HasChinese(text), to.chinese) << "pane " << pane << ": " << text.utf8_string();
        }
        const wxString unit = wxString::FromUTF8(to.unit);
        for (const auto& [pane, before] : {std::pair{kPointerPane, pointerBefore}, {kSelectionPane, selectionBefore}}) {
            const wxString text = bar->GetStatusText(pane);
            EXPECT_TRUE(text.EndsWith(unit)) << "pane " << pane << ": " << text.utf8_string();
            EXPECT_EQ(Digits(text), Digits(before)) << "pane " << pane << " measures what it did";
        }
        test::SaveArtefact(test::GrabWhole(&Frame()), std::string("status_bar_switched_to_") + to.name);
    }
}

} // namespace
} // namespace glyph
