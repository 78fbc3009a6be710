// The view's command table in real windows: a frame with the Arrange menu, the
// format bar and the view, keys from the document window's accelerator table. The
// bold button bolds and marks a text, align left runs from the menu, Ctrl+L locks
// and renames the menu item, Ctrl+Z undoes both.
#include "GuiTestSupport.h"

#include "document/Document.h"
#include "document/Variable.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "editor/ViewCommandTable.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/FormatBar.h"
#include "editor/wx/ViewCanvas.h"
#include "editor/wx/ViewCommands.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <memory>

namespace glyph {
namespace {

class TestView : public CEditorView {
public:
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return CDrawTool::GetCurrentShape(); }
};

// Routes the bar's queries to the view, as the main frame does for the active view.
class ViewSink : public IFormatBarSink {
public:
    explicit ViewSink(TestView& view) : m_view(view) {}
    bool FormatBarNotify(int code, FORMATBARNOTIFY* record) override
    {
        if (code == FBN_QUERY && record)
            FillFormatBarQuery(*record, m_view.GetDocument(), m_view.GetSelection());
        return code == FBN_QUERY;
    }

private:
    TestView& m_view;
};

class ViewCommandsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.GetLabelFormat().m_sizeLabel = {10000, 7000};
        first = doc.AddObject(std::make_unique<CDrawRect>(CRect(800, 800, 3800, 2800)));
        second = doc.AddObject(std::make_unique<CDrawRect>(CRect(2500, 3500, 6000, 6000)));
        auto label = std::make_unique<CDrawText>(CRect(5000, 1000, 9000, 1000));
        label->m_strFaceName = "Liberation Sans";
        label->m_nFontSize = 2400;
        CVariable* value = doc.AddVariable(std::make_unique<CVariable>(std::string_view("Glyphmill")));
        label->AddVariable(value);
        text = static_cast<CDrawText*>(doc.AddObject(std::move(label)));
        text->RecalcRect();
        view.AttachDocument(&doc);
        view.SetActive(true);

        frame = new wxFrame(nullptr, wxID_ANY, "view commands"); // wx owns top-level windows
        auto* arrange = new wxMenu;                               // owned by the menu bar
        arrange->Append(WxCommandId(ID_ARRANGE_LOCK), wxString::FromUTF8("锁定(&L)"));
        arrange->Append(WxCommandId(ID_ALIGN_LEFT), wxString::FromUTF8("左齐"));
        auto* bar = new wxMenuBar; // owned by the frame
        bar->Append(arrange, wxString::FromUTF8("布局(&A)"));
        frame->SetMenuBar(bar);
        formatBar = new CFormatBar(frame, 0); // owned by the frame
        formatBar->SetSink(&sink);
        formatBar->SetDocument(&doc);
        canvas = new CViewCanvas(frame, view); // owned by the frame
        auto* sizer = new wxBoxSizer(wxVERTICAL); // owned by the frame
        sizer->Add(formatBar, 0, wxEXPAND);
        sizer->Add(canvas, 1, wxEXPAND);
        frame->SetSizer(sizer);
        BindViewCommands(*frame, view);
        frame->SetAcceleratorTable(ViewAccelerators());
        frame->SetClientSize(900, 640);
        frame->Show();
        canvas->ZoomTo(ZOOM_FIT);
        canvas->SetFocus();
        test::Settle();
    }
    void TearDown() override
    {
        view.SetViewWindow(nullptr);
        frame->Destroy();
        test::Settle(2);
        view.DetachDocument();
    }
    void Select(std::initializer_list<CDrawObj*> objects)
    {
        view.Select(nullptr);
        for (CDrawObj* object : objects)
            view.Select(object, true);
        test::Settle(3);
    }
    void Refresh()
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        test::Settle(5);
    }
    // The item's text as it reads, its key aside (the key stays whatever the text).
    std::string MenuText(int id) const
    {
        return frame->GetMenuBar()->FindItem(WxCommandId(id))->GetItemLabelText().utf8_string();
    }

    CGMDoc doc;
    TestView view;
    ViewSink sink{view};
    CDrawObj* first = nullptr;
    CDrawObj* second = nullptr;
    CDrawText* text = nullptr;
    wxFrame* frame = nullptr;
    CFormatBar* formatBar = nullptr;
    CViewCanvas* canvas = nullptr;
};

TEST_F(ViewCommandsWindowTest, BoldButtonAlignMenuLockKeyAndUndo)
{
    CCommandProcessor& history = CommandProcessorOf(doc);
    wxUIActionSimulator sim;

    // The bold button, clicked on the screen, bolds the selected text and is marked.
    Select({text});
    Refresh();
    const int bold = WxCommandId(ID_FORMAT_BOLD);
    EXPECT_TRUE(formatBar->GetToolEnabled(bold));
    EXPECT_FALSE(formatBar->GetToolToggled(bold));
    const wxRect button = formatBar->GetToolRect(bold);
    sim.MouseMove(formatBar->ClientToScreen(button.GetPosition() + wxPoint(button.width / 2, button.height / 2)));
    test::Settle(3);
    sim.MouseClick();
    test::WaitFor([&] { return (text->m_nFontStyle & FONTSTYLE_BOLD) == FONTSTYLE_BOLD; });
    test::Settle(5);
    EXPECT_EQ(text->m_nFontStyle & FONTSTYLE_BOLD, FONTSTYLE_BOLD);
    Refresh();
    EXPECT_TRUE(formatBar->GetToolToggled(bold));
    test::SaveArtefact(test::GrabWhole(frame), "view_commands_bold");

    // Align left from the menu (its command as the menu sends it).
    Select({first, second});
    wxCommandEvent alignLeft(wxEVT_MENU, WxCommandId(ID_ALIGN_LEFT));
    frame->GetEventHandler()->ProcessEvent(alignLeft);
    test::Settle(3);
    EXPECT_EQ(second->m_rect, CRect(800, 3500, 4300, 6000));
    Refresh();
    EXPECT_FALSE(formatBar->GetToolEnabled(bold)); // no text selected
    EXPECT_EQ(MenuText(ID_ARRANGE_LOCK), "位置锁定");

    // Ctrl+L locks both; the menu item now unlocks.
    canvas->SetFocus();
    test::Settle(3);
    sim.Char('l', wxMOD_CONTROL);
    test::Settle(5);
    EXPECT_TRUE(first->IsLocked());
    EXPECT_TRUE(second->IsLocked());
    Refresh();
    EXPECT_EQ(MenuText(ID_ARRANGE_LOCK), "取消位置锁定");
    EXPECT_EQ(frame->GetMenuBar()->FindItem(WxCommandId(ID_ARRANGE_LOCK))->GetItemLabel().AfterFirst('\t'), "Ctrl+L");
    test::SaveArtefact(test::GrabWhole(frame), "view_commands_locked");
    ASSERT_EQ(history.GetCount(), 3);

    // Ctrl+Z undoes the lock, then the alignment.
    sim.Char('z', wxMOD_CONTROL);
    test::Settle(5);
    EXPECT_FALSE(first->IsLocked() || second->IsLocked());
    Refresh();
    EXPECT_EQ(MenuText(ID_ARRANGE_LOCK), "位置锁定");
    sim.Char('z', wxMOD_CONTROL);
    test::Settle(5);
    EXPECT_EQ(second->m_rect, CRect(2500, 3500, 6000, 6000));
    test::SaveArtefact(test::GrabWhole(frame), "view_commands_undone");

    // A key never runs a disabled command: with nothing selected Ctrl+L does nothing.
    Select({});
    sim.Char('l', wxMOD_CONTROL);
    test::Settle(5);
    EXPECT_EQ(history.GetCurrentIndex(), 0);
}

} // namespace
} // namespace glyph
