#include "GuiTestSupport.h"

#include "dialogs/wx/FontNameBox.h"
#include "document/Document.h"
#include "editor/FormatBarLogic.h"
#include "editor/wx/FormatBar.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <vector>

namespace glyph {
namespace {

// Stands for the frame and the active view: answers queries from a selection and
// records what the bar applies.
class FakeViewSink : public IFormatBarSink {
public:
    bool FormatBarNotify(int code, FORMATBARNOTIFY* record) override
    {
        codes.push_back(code);
        if (code == FBN_QUERY && record)
            FillFormatBarQuery(*record, document, selection);
        if (code == FBN_APPLY && record)
            applied.push_back(*record);
        if (code == BARN_RETURN && focusTarget)
            focusTarget->SetFocus();
        return true;
    }
    CGMDoc* document = nullptr;
    std::vector<CDrawObj*> selection;
    std::vector<int> codes;
    std::vector<FORMATBARNOTIFY> applied;
    wxWindow* focusTarget = nullptr;
};

class FormatBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "format bar"); // wx owns top-level windows
        bar = new CFormatBar(frame, 0);                        // owned by the frame
        viewStandIn = new wxTextCtrl(frame, wxID_ANY);         // takes the focus back
        auto* sizer = new wxBoxSizer(wxVERTICAL);               // owned by the frame
        sizer->Add(bar, 0, wxEXPAND);
        sizer->Add(viewStandIn, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(900, 120);
        sink.document = &doc;
        sink.focusTarget = viewStandIn;
        bar->SetSink(&sink);
        face = bar->Logic().NameCombo().items.empty() ? std::string() : std::string();
        frame->Show();
        viewStandIn->SetFocus();
        test::Settle();
        for (int size : {1050, 1050})
            texts.push_back(AddText(size));
    }
    void TearDown() override
    {
        frame->Destroy();
        test::Settle(2);
    }
    CDrawObj* AddText(int size)
    {
        auto text = std::make_unique<CDrawText>(CRect(0, 0, 2000, 1000));
        text->m_strFaceName = "Liberation Sans";
        text->m_nFontSize = size;
        return doc.AddObject(std::move(text));
    }

    CGMDoc doc;
    FakeViewSink sink;
    wxFrame* frame = nullptr;
    CFormatBar* bar = nullptr;
    wxTextCtrl* viewStandIn = nullptr;
    std::string face;
    std::vector<CDrawObj*> texts;
};

TEST_F(FormatBarWindowTest, TheBarFollowsASelectionOfTexts)
{
    sink.selection = texts;
    bar->RefreshFromView();
    test::Settle(3);
    EXPECT_EQ(bar->NameBox()->GetStringSelection().utf8_string(), "Liberation Sans");
    EXPECT_EQ(bar->SizeBox()->GetValue().utf8_string(), "五号");
    EXPECT_GE(bar->NameBox()->GetFontType(bar->NameBox()->GetSelection()), 0);
    test::SaveArtefact(test::Grab(frame), "format_bar_selection");

    sink.selection.push_back(AddText(1200));
    bar->RefreshFromView();
    EXPECT_EQ(bar->SizeBox()->GetValue().utf8_string(), "");
    EXPECT_EQ(bar->NameBox()->GetStringSelection().utf8_string(), "Liberation Sans");

    sink.selection.clear();
    bar->RefreshFromView();
    EXPECT_EQ(bar->NameBox()->GetSelection(), wxNOT_FOUND);
}

TEST_F(FormatBarWindowTest, ASizeTypedWithEnterIsAppliedRounded)
{
    sink.selection = texts;
    bar->RefreshFromView();
    test::Settle(3);
    bar->SizeBox()->SetFocus();
    test::Settle(3);
    bar->SizeBox()->SelectAll();
    wxUIActionSimulator sim;
    sim.Text("10.2");
    sim.Char(WXK_RETURN);
    test::Settle(5);
    ASSERT_FALSE(sink.applied.empty());
    EXPECT_EQ(sink.applied.back().face, "");
    EXPECT_EQ(sink.applied.back().size, 1020);
    test::SaveArtefact(test::Grab(frame), "format_bar_typed");
}

} // namespace
} // namespace glyph
