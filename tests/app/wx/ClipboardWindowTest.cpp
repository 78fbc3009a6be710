// The clipboard and the drop target in the program's own windows: Ctrl+C in one
// document window and Ctrl+V in another carry the objects with their variable through
// the desktop's clipboard, and the view refuses a file dragged over it.
#include "app/wx/AppWindowSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMView.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "document/Document.h"
#include "document/Variable.h"
#include "editor/ClipboardArchive.h"
#include "editor/CommandProcessor.h"
#include "editor/wx/ViewCanvas.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/docmdi.h>
#include <wx/uiaction.h>

namespace glyph {
namespace {

using test::App;
using test::Frame;
using test::ViewOf;
using test::CanvasOf;

class ClipboardWindowTest : public ::testing::Test {
protected:
    // Closes every document after each test, so windows opened by one test are not still open when
    // the next one starts.
    void TearDown() override
    {
        test::CloseEveryDocument();
    }
    wxDocument* NewDocument()
    {
        // An empty path with wxDOC_NEW asks the document manager for a new untitled document
        // rather than opening a file; it returns null if creation fails, which callers assert on.
        wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
        test::Settle();
        return doc;
    }
    // Brings the document's window to the front with the keyboard in its view.
    void Activate(wxDocument* doc)
    {
        // The cast yields null when the view's frame is not an MDI child. An ASSERT inside a void
        // helper only returns from the helper, so the calling test keeps running.
        auto* child = dynamic_cast<wxMDIChildFrame*>(ViewOf(doc).GetFrame());
        ASSERT_NE(child, nullptr);
        child->Activate();
        test::Settle();
        ASSERT_NE(CanvasOf(doc), nullptr);
        CanvasOf(doc)->SetFocus();
        test::Settle();
    }
    // Only saves a picture of the whole main frame for inspection; it checks nothing.
    void Shot(const std::string& name)
    {
        const wxImage image = test::GrabWhole(&Frame());
        test::SaveArtefact(image, name);
    }
};

TEST_F(ClipboardWindowTest, CtrlCInOneWindowAndCtrlVInAnotherCarryTheObjectsAndTheirVariable)
{
    wxDocument* first = NewDocument();
    wxDocument* second = NewDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CGMView& source = ViewOf(first);
    CGMDoc& sourceDoc = *source.GetDocument();
    // The text starts with an empty rectangle and gets its real bounds from RecalcRect once it is
    // in the document.
    auto text = std::make_unique<CDrawText>(CRect(1000, 1000, 1000, 1000));
    auto variable = std::make_unique<CVariable>(std::string_view("12.50"));
    variable->m_strName = "Price";
    // The text is linked to the variable before the document takes ownership of it, because after
    // the move the unique_ptr is null.
    text->AddVariable(variable.get());
    sourceDoc.AddVariable(std::move(variable));
    CDrawObj* placedText = sourceDoc.AddObject(std::move(text));
    placedText->RecalcRect();
    auto frame = std::make_unique<CDrawRect>(CRect(500, 500, 3500, 2500));
    CDrawObj* placedFrame = sourceDoc.AddObject(std::move(frame));
    source.Select(placedText);
    // Passing true adds the frame to the selection instead of replacing the text, so both objects
    // are copied.
    source.Select(placedFrame, true);

    Activate(first);
    wxUIActionSimulator keys;
    // The keystroke goes through the desktop's input, so the copy runs through the window's own
    // key handling and not through a direct call.
    keys.Char('c', wxMOD_CONTROL);
    test::Settle();
    std::vector<std::uint8_t> bytes;
    {
        wxClipboardLocker locker;
        // The locker is false when the clipboard could not be opened.
        ASSERT_TRUE(!!locker);
        const wxDataFormat format("Glyphmill Object");
        ASSERT_TRUE(wxTheClipboard->IsSupported(format));
        wxCustomDataObject data(format);
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        const auto* p = static_cast<const std::uint8_t*>(data.GetData());
        bytes.assign(p, p + data.GetSize());
    }
    // The raw clipboard bytes are decoded against the source document, which shows the copy
    // carried one variable and both objects.
    const CObjectArchive archive(sourceDoc, bytes);
    EXPECT_EQ(archive.VariableCount(), 1u);
    EXPECT_EQ(archive.ObjectCount(), 2u);

    Activate(second);
    keys.Char('v', wxMOD_CONTROL);
    test::Settle();
    CGMDoc& targetDoc = *ViewOf(second).GetDocument();
    const std::vector<CDrawObj*> pasted = targetDoc.GetObjectList();
    ASSERT_EQ(pasted.size(), 2u);
    // The rectangle was added second, so it is pasted second, moved by 100 in each direction:
    // (500,500,3500,2500) becomes (600,600,3600,2600).
    EXPECT_EQ(pasted[1]->m_rect, CRect(600, 600, 3600, 2600));
    ASSERT_EQ(pasted[0]->GetVariables().size(), 1u);
    EXPECT_EQ(pasted[0]->GetVariables().front()->m_strName, "Price");
    EXPECT_EQ(targetDoc.GetVariableList().size(), 1u);
    // After the paste, the selection is exactly the pasted objects, in list order.
    EXPECT_EQ(ViewOf(second).GetSelection(), pasted);
    Shot("clipboard_pasted_in_second_window");
}

TEST_F(ClipboardWindowTest, AFileDraggedOverTheViewIsRefused)
{
    wxDocument* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    CGMView& view = ViewOf(doc);
    CGMDoc& model = *view.GetDocument();
    view.Select(model.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3500, 2500))));
    Activate(doc);
    wxDropTarget* target = CanvasOf(doc)->GetDropTarget();
    ASSERT_NE(target, nullptr);

    // The drag-and-drop events a file manager's drag brings, in their order.
    const wxSize half = CanvasOf(doc)->GetClientSize() / 2;
    const wxPoint at(half.x, half.y);
    EXPECT_EQ(target->OnEnter(at.x, at.y, wxDragCopy), wxDragNone);
    // Each action a source might suggest (copy, move, link) is answered with wxDragNone.
    for (const wxDragResult suggested : {wxDragCopy, wxDragMove, wxDragLink})
        EXPECT_EQ(target->OnDragOver(at.x + 5, at.y + 5, suggested), wxDragNone);
    Shot("clipboard_drag_refused");
    target->OnLeave();
    // A drop that arrives all the same inserts nothing and empties the selection.
    EXPECT_FALSE(target->OnDrop(at.x, at.y));
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_EQ(model.GetObjectList().size(), 1u);
    // A count of zero shows that the refused drop left no command in the document's command
    // processor.
    EXPECT_EQ(CommandProcessorOf(model).GetCount(), 0);
}

} // namespace
} // namespace glyph
