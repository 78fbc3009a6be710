// Whole mouse gestures through the drawing tools on a headless view: creations by
// click and by drag, move, size, Ctrl and Shift drags, the rubber band, double
// clicks, zoom, the data tool, and Ctrl+Z in the middle of a drag.
#include "EditorTestSupport.h"

#include "editor/CommandOps.h"
#include "editor/DragCommands.h"
#include "editor/DrawTools.h"

namespace glyph::test {
namespace {

// Drives the drawing tools through whole mouse and key gestures on the fixture's headless view,
// then checks object rectangles, the selection and the undo history. Each test picks a tool
// through CDrawTool's static current shape, or acts on objects added straight to the document. It
// then sends Down, Move and Up events, or the Click, Drag and Key helpers. Several tests call Undo
// or Redo between the down and up of one gesture, to check that a half-finished drag is closed and
// never taken back twice. Tests that install a command factory through CDrawTool's static setters
// reset it to nullptr before returning.
class DrawTools : public EditorTest {
protected:
    CDrawObj* Only() const
    {
        // Fails unless exactly one object is selected, but still returns nullptr on an empty
        // selection rather than reading front() of an empty vector.
        EXPECT_EQ(view.GetSelection().size(), 1u);
        return view.GetSelection().empty() ? nullptr : view.GetSelection().front();
    }
    std::string UndoText() const { return History().GetUndoRedoText(false); }
    CCommandProcessor& History() const { return CommandProcessorOf(doc); }
    // ASSERT in a void helper ends only this helper, so a failed undo is reported and the calling
    // test goes on.
    void Undo() { ASSERT_TRUE(History().Undo()); }
};

TEST_F(DrawTools, DragsCreateFromTheDownPointToTheUpPointInEveryDirection)
{
    const CPoint down{3000, 3000};
    // One release point in each quadrant around the down point, so x and y are each normalised
    // both ways, for a rectangle and for a slanted line.
    for (const CPoint up : {CPoint{5000, 4000}, CPoint{1000, 4000}, CPoint{5000, 1000}, CPoint{1000, 1000}}) {
        for (const int shape : {SHAPE_RECT, SHAPE_SLANTED_LINE}) {
            SCOPED_TRACE(std::to_string(shape) + " to " + std::to_string(up.x) + "," + std::to_string(up.y));
            CDrawTool::SetCurrentShape(shape);
            view.Drag(down, up);
            CDrawObj* object = Only();
            // The stored rectangle is always normalised: down (3000,3000) to up (1000,4000) gives
            // (1000,3000,3000,4000).
            EXPECT_EQ(object->m_rect, CRect(down, up).Normalized());
            if (const auto* line = dynamic_cast<const CDrawLine*>(object)) {
                // The line still runs between the two points after normalising.
                const bool rises = (up.x > down.x) != (up.y > down.y);
                // The normalised rectangle loses the direction, so DrawsRising keeps the diagonal.
                // For up (5000,1000), x grows while y shrinks, so rises is true; for (5000,4000)
                // both grow and the line falls.
                EXPECT_EQ(line->DrawsRising(), rises);
            }
        }
    }
    // Each of the 4 × 2 drags is one undo entry.
    EXPECT_EQ(History().GetCount(), 8);
}

TEST_F(DrawTools, ClicksGiveTheDefaultExtentAtTheCurrentZoom)
{
    struct Row {
        int shape;
        CSize pixels;
    };
    // The expected extent goes through ClientToDocSize at each zoom, so the created size must
    // follow the zoom rather than stay fixed.
    for (const int zoom : {100, 400}) {
        view.zoom = zoom;
        for (const Row& row : {Row{SHAPE_LINE, {100, 10}}, Row{SHAPE_RECT, {100, 100}}}) {
            SCOPED_TRACE(std::to_string(row.shape) + " at " + std::to_string(zoom));
            const int before = History().GetCount();
            CDrawTool::SetCurrentShape(row.shape);
            view.Click({1000, 1000});
            const CSize extent = view.ClientToDocSize(row.pixels);
            const CRect r = Only()->m_rect;
            EXPECT_EQ(History().GetCount(), before + 1);
            EXPECT_EQ(r.TopLeft(), (CPoint{1000, 1000}));
            if (row.shape == SHAPE_LINE) {
                // Only the right edge is checked for the line, since the click's line height is
                // not pinned by this test.
                EXPECT_EQ(r.right, 1000 + extent.cx); // a horizontal line of its own width
                EXPECT_TRUE(static_cast<CDrawLine*>(Only())->IsHorizontal());
            } else {
                EXPECT_EQ(r.BottomRight(), (CPoint{1000, 1000}) + extent);
            }
        }
    }
    // Pins MulDiv's rounding: 100 × 254020 / 9600 is 2646.04, which rounds to 2646.
    EXPECT_EQ(MulDiv(100, 254020, 9600), 2646);
    // The last entry is the rectangle created at zoom 400.
    EXPECT_EQ(UndoText(), "撤消(&U) 新建矩形");
}

TEST_F(DrawTools, ContentSizedObjectsSizeThemselvesOnAClickAndFollowADrag)
{
    // Text and barcode take their size from their content; only the top-left follows the gesture.
    CDrawTool::SetCurrentShape(SHAPE_TEXT);
    view.Click({1000, 1000});
    const CRect clicked = Only()->m_rect;
    EXPECT_FALSE(clicked.IsRectEmpty());
    EXPECT_EQ(clicked.TopLeft(), (CPoint{1000, 1000}));
    // Creating a text also creates one variable, holding the default value the text shows.
    ASSERT_EQ(doc.GetVariableList().size(), 1u);
    EXPECT_EQ(doc.GetVariableList().front()->m_strValue, "12345678");
    // Undo and redo leave one text and one variable.
    Undo();
    // Undoing the creation takes the variable away with the text.
    EXPECT_TRUE(doc.GetVariableList().empty());
    History().Redo();
    EXPECT_EQ(doc.GetObjectList().size(), 1u);
    EXPECT_EQ(doc.GetVariableList().size(), 1u);

    CDrawTool::SetCurrentShape(SHAPE_BARCODE);
    // The drag sets only the origin, so only non-emptiness of the size is checked.
    view.Drag({1000, 5000}, {6000, 9000});
    const CRect dragged = Only()->m_rect;
    EXPECT_EQ(dragged.TopLeft(), (CPoint{1000, 5000}));
    EXPECT_FALSE(dragged.IsRectEmpty());
}

TEST_F(DrawTools, AMoveDragIsOneStepThatUndoesToItsStart)
{
    CDrawObj* rect = AddRect(doc, {1000, 1000, 2000, 2000});
    // The press at (1500,1500) lands inside the rectangle, so the drag moves it. The delta
    // (2500,2000) over fifty steps shifts (1000,1000,2000,2000) to (3500,3000,4500,4000).
    view.Drag({1500, 1500}, {4000, 3500}, 50);
    EXPECT_EQ(rect->m_rect, CRect(3500, 3000, 4500, 4000));
    // All steps of the drag merge into one entry.
    EXPECT_EQ(History().GetCount(), 1);
    EXPECT_EQ(UndoText(), "撤消(&U) 移动对象");
    Undo();
    EXPECT_EQ(rect->m_rect, CRect(1000, 1000, 2000, 2000));
    // Back to the start along a path: one entry whose undo changes nothing visible.
    History().ClearAll();
    // A drag that ends where it began still leaves an entry, and undoing it restores the same
    // rectangle.
    view.Down({1500, 1500});
    view.Move({2500, 2500});
    view.Move({1500, 1500});
    view.Up({1500, 1500});
    EXPECT_EQ(History().GetCount(), 1);
    Undo();
    EXPECT_EQ(rect->m_rect, CRect(1000, 1000, 2000, 2000));
}

TEST_F(DrawTools, ShiftClickDeselectsAndTheDragMovesWhatStaysSelected)
{
    CDrawObj* a = AddRect(doc, {1000, 1000, 2000, 2000});
    CDrawObj* b = AddRect(doc, {3000, 1000, 4000, 2000});
    view.Select(a);
    view.Select(b, true);
    // Shift on the press over the already selected a takes it out of the selection. The drag then
    // moves only b, by (0,1000).
    view.Drag({1500, 1500}, {1500, 2500}, 4, MK_SHIFT);
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{b});
    EXPECT_EQ(a->m_rect, CRect(1000, 1000, 2000, 2000));
    EXPECT_EQ(b->m_rect, CRect(3000, 2000, 4000, 3000));
}

TEST_F(DrawTools, RubberBandClearsOrKeepsTheSelection)
{
    CDrawObj* a = AddRect(doc, {1000, 1000, 2000, 2000});
    CDrawObj* b = AddRect(doc, {5000, 5000, 6000, 6000});
    view.Select(a);
    // A click on empty space is a rubber band of no size. Its release clears the selection and
    // gives up the mouse capture.
    view.Click({8000, 8000});
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_FALSE(view.captured);

    view.Select(a);
    // With Shift, the band adds what it encloses instead of replacing the selection: b lies inside
    // (4000,4000)-(7000,7000), and a stays from before.
    view.Down({4000, 4000}, MK_SHIFT);
    view.Move({7000, 7000}, MK_SHIFT);
    EXPECT_EQ(view.rubberBand, CRect(4000, 4000, 7000, 7000));
    view.Up({7000, 7000}, MK_SHIFT);
    EXPECT_EQ(view.GetSelection(), (std::vector<CDrawObj*>{a, b}));
    // The band is reset on button up, and selection changes make no history entry.
    EXPECT_FALSE(view.rubberBand);
    EXPECT_EQ(History().GetCount(), 0);
}

TEST_F(DrawTools, DoubleClicksOpenLabelSetupOrTheProperties)
{
    int setups = 0;
    // The factory returns nullptr, so a double click only counts the call and submits no command.
    CDrawTool::SetLabelSetupCommandFactory([&setups](IDocumentView&) {
        ++setups;
        return nullptr;
    });
    // After a click on empty space nothing is selected, and a double click there goes to label
    // setup.
    view.Click({1000, 1000});
    view.Tool().OnLButtonDblClk(view, 0, {1000, 1000});
    EXPECT_EQ(setups, 1);
    CDrawObj* a = AddRect(doc, {1000, 1000, 2000, 2000});
    view.Select(a);
    // A double click over a selected object opens its properties, which the fake view records in
    // edited.
    view.Tool().OnLButtonDblClk(view, 0, {1500, 1500});
    EXPECT_EQ(view.edited, std::vector<CDrawObj*>{a});
    // With Shift, the double click toggles the object out of the selection instead.
    view.Tool().OnLButtonDblClk(view, MK_SHIFT, {1500, 1500});
    EXPECT_TRUE(view.GetSelection().empty());
    // Resets the static factory so no later test calls a lambda that refers to this test's dead
    // local.
    CDrawTool::SetLabelSetupCommandFactory(nullptr);
}

TEST_F(DrawTools, ZoomInStepsOnClicksAndZoomsToADraggedRectangle)
{
    CDrawTool::SetCurrentShape(SHAPE_ZOOM_IN);
    // Each click records one zoom step, and the zoom tool stays current.
    view.Click({1000, 1000});
    view.Click({1000, 1000});
    EXPECT_EQ(CDrawTool::GetCurrentShape(), SHAPE_ZOOM_IN);
    // The drag zooms to the normalised rectangle (1000,2000,3000,3000), is recorded unlike the
    // clicks, and hands back to the select tool with capture and band released.
    view.Drag({3000, 3000}, {1000, 2000});
    EXPECT_EQ(view.zooms, (std::vector<FakeEditView::Zoom>{{2, {}, 0}, {2, {}, 0}, {3, {1000, 2000, 3000, 3000}, 0}}));
    EXPECT_EQ(CDrawTool::GetCurrentShape(), SHAPE_SELECT);
    EXPECT_FALSE(view.captured);
    EXPECT_FALSE(view.rubberBand);
}

TEST_F(DrawTools, DataToolChangesDataOfTextsAndOnlySelectsShapes)
{
    int changes = 0;
    CDrawTool::SetChangeDataCommandFactory([&changes](IDocumentView&) {
        ++changes;
        return nullptr;
    });
    CDrawText* text = AddText(doc, {1000, 1000}, "data");
    CDrawObj* rect = AddRect(doc, {1000, 5000, 4000, 6000});
    CDrawTool::SetCurrentShape(SHAPE_DATA);
    // A click on a text with the data tool asks the change-data factory once.
    view.Click(text->m_rect.CenterPoint());
    EXPECT_EQ(changes, 1);
    // The double click of the same gesture does not open the dialog again.
    view.Tool().OnLButtonDblClk(view, 0, text->m_rect.CenterPoint());
    EXPECT_EQ(changes, 1);
    // A click on a non-text with the data tool only selects it.
    view.Click({2000, 5500});
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{rect});
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(view.captured);
    CDrawTool::SetChangeDataCommandFactory(nullptr);
}

TEST_F(DrawTools, CtrlDragCopiesShareNamedVariablesAndGetNewOnes)
{
    // named and second share one variable, named "Lot"; own keeps its unnamed one.
    CDrawText* named = AddText(doc, {1000, 1000}, "shared");
    CVariable* shared = named->GetVariables().front();
    shared->m_strName = "Lot";
    // Created empty; RecalcRect after binding sizes the text from its variable's value.
    CDrawObj* second = doc.AddObject(std::make_unique<CDrawText>(CRect(1000, 3000, 1000, 3000)));
    second->AddVariable(shared);
    second->RecalcRect();
    CDrawText* own = AddText(doc, {5000, 1000}, "own");
    view.Select(named);
    view.Select(second, true);
    view.Select(own, true);
    // Ctrl on the press copies the three selected texts and drags the copies. The originals stay,
    // making six objects, and the selection becomes the copies in order.
    view.Drag(named->m_rect.CenterPoint(), {named->m_rect.CenterPoint().x + 500, 6000}, 4, MK_CONTROL);

    ASSERT_EQ(doc.GetObjectList().size(), 6u);
    const std::vector<CDrawObj*> copies = view.GetSelection();
    ASSERT_EQ(copies.size(), 3u);
    // Copies of texts bound to a named variable stay on that variable. An unnamed variable is
    // copied into a new one with the same value, making three variables.
    EXPECT_EQ(copies[0]->GetVariables().front(), shared);
    EXPECT_EQ(copies[1]->GetVariables().front(), shared);
    CVariable* copied = copies[2]->GetVariables().front();
    EXPECT_NE(copied, own->GetVariables().front());
    EXPECT_EQ(copied->m_strValue, "own");
    EXPECT_EQ(doc.GetVariableList().size(), 3u);
    // The copies move by the drag: top shifts by 6000 minus the press point's y.
    EXPECT_EQ(copies[0]->m_rect.top, named->m_rect.top + 6000 - named->m_rect.CenterPoint().y);
    // Copy and move are one entry; its undo removes the copies and the new variable.
    EXPECT_EQ(History().GetCount(), 1);
    Undo();
    EXPECT_EQ(doc.GetObjectList().size(), 3u);
    EXPECT_EQ(doc.GetVariableList().size(), 2u);
}

// Ctrl+Z while the mouse still drags out a new object: the creation is closed and
// undone; the drag's later steps and its button up change nothing, an arrow key
// finds nothing selected, and a redo rebuilds the object the drag had made.
TEST_F(DrawTools, UndoInTheMiddleOfACreationDrag)
{
    // Down at (1000,3000), then up and right: the line so far spans (1000,1000,3000,3000) and
    // rises.
    CDrawTool::SetCurrentShape(SHAPE_SLANTED_LINE);
    view.Down({1000, 3000});
    view.Move({2000, 2000});
    view.Move({3000, 1000});
    // Undo during the drag closes the creation with the rectangle reached so far, then takes it
    // back.
    Undo();
    EXPECT_TRUE(doc.GetObjectList().empty());
    const auto empty = Snapshot(doc);
    // The rest of the gesture adds nothing, and the right arrow finds no selection to move.
    view.Move({3500, 500});
    view.Up({3500, 500});
    view.Key(VK_RIGHT);
    EXPECT_EQ(Snapshot(doc), empty);
    EXPECT_EQ(History().GetCount(), 1);
    // Redo rebuilds from the rectangle at the undo, not from the later point (3500,500).
    ASSERT_TRUE(History().Redo());
    auto* line = dynamic_cast<CDrawLine*>(Only());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_rect, CRect(1000, 1000, 3000, 3000));
    EXPECT_TRUE(line->DrawsRising());
}

TEST_F(DrawTools, UndoInTheMiddleOfAClickCreationThenRedo)
{
    CDrawTool::SetCurrentShape(SHAPE_RFID);
    view.Down({1500, 1500});
    // Undo between down and up: the up adds nothing, and redo places the object at the down point.
    Undo();
    view.Up({1500, 1500});
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Only()->m_rect.TopLeft(), (CPoint{1500, 1500}));
}

TEST_F(DrawTools, UndoInTheMiddleOfAMoveDragIsNotTakenBackTwice)
{
    CDrawObj* rect = AddRect(doc, {1000, 1000, 2000, 2000});
    AddRect(doc, {5000, 5000, 6000, 6000});
    view.Down({1500, 1500});
    view.Move({2500, 1500});
    // Undo after the first move step puts the rectangle back and drops that step's entry.
    Undo();
    EXPECT_EQ(rect->m_rect, CRect(1000, 1000, 2000, 2000));
    // Later moves start a fresh entry counted from the point of the undo, (2500,1500): 1000 to the
    // right, so left goes from 1000 to 2000.
    view.Move({3500, 1500});
    view.Up({3500, 1500});
    // The later steps made a new entry of their own; the undone one is gone.
    EXPECT_EQ(History().GetCount(), 1);
    EXPECT_EQ(rect->m_rect, CRect(2000, 1000, 3000, 2000));
    Undo();
    EXPECT_EQ(rect->m_rect, CRect(1000, 1000, 2000, 2000));
    // Only the fresh entry existed, so the first step is not undone a second time.
    EXPECT_FALSE(History().CanUndo());
}

TEST_F(DrawTools, SizingAMultiLineTextBackLaysItsLinesOutAgain)
{
    CDrawText* text = AddText(doc, {1000, 1000}, "one two three four five six seven", TEXTMODE_MULTILINE, 4000);
    const std::size_t lines = text->GetLines().size();
    view.Select(text);
    const CRect r = text->m_rect;
    // Handle 4 is dragged to mid-width; the narrower box wraps the words onto more lines.
    view.Drag(text->GetHandle(4), {r.left + r.Width() / 2, r.CenterPoint().y});
    ASSERT_GT(text->GetLines().size(), lines);
    // Undo and redo lay the lines out again for each restored width, not just the rectangle.
    Undo();
    EXPECT_EQ(text->GetLines().size(), lines);
    History().Redo();
    EXPECT_GT(text->GetLines().size(), lines);
}

TEST_F(DrawTools, ArrowKeysMoveTwoScreenPixelsAsOneEntry)
{
    CDrawObj* rect = AddRect(doc, {1000, 1000, 2000, 2000});
    view.Select(rect);
    view.Key(VK_RIGHT);
    // At zoom 100, two screen pixels come to 53 units here.
    EXPECT_EQ(rect->m_rect.left, 1053);
    view.zoom = 400;
    // At 400 two pixels are 13 units: right gives 1066, up gives 987. All three key moves share
    // one entry.
    view.Key(VK_RIGHT);
    view.Key(VK_UP);
    EXPECT_EQ(rect->m_rect, CRect(1066, 987, 2066, 1987));
    EXPECT_EQ(History().GetCount(), 1);
    Undo();
    EXPECT_EQ(rect->m_rect, CRect(1000, 1000, 2000, 2000));

    view.modes.printOnly = true;
    // In print-only mode the arrow key leaves the object where it is.
    view.Key(VK_LEFT);
    EXPECT_EQ(rect->m_rect, CRect(1000, 1000, 2000, 2000));
}

} // namespace
} // namespace glyph::test
