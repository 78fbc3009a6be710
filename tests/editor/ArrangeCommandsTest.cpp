// The arrangement commands on the cases that hold faults: the spacing example, locked
// objects, drawing order, turns of odd extents and back, the lock's toggle, a rising
// line through align, spacing and same size, and a lone line centred on the label.
#include "EditorTestSupport.h"

#include "editor/ArrangeCommands.h"
#include "editor/CommandOps.h"
#include "editor/ViewCommandTable.h"

namespace glyph::test {
namespace {

// Fixture shared by the tests below; `Run` sends a command to the fixture's own `view`.
class ArrangeCommandsTest : public EditorTest {
protected:
    bool Run(int id) { return RunCommand(view, id); }
};

TEST_F(ArrangeCommandsTest, EqualSpacingSpreadsTheGapOverTheSpan)
{
    // 0-10, 30-40, 35-45 and 90-100 mm, selected out of order: span 0-100, sizes
    // 40, gap 60.
    CDrawObj* a = AddRect(doc, {0, 0, 1000, 500});
    CDrawObj* b = AddRect(doc, {3000, 0, 4000, 500});
    CDrawObj* c = AddRect(doc, {3500, 600, 4500, 1100});
    CDrawObj* d = AddRect(doc, {9000, 0, 10000, 500});
    view.SelectOnly({c, d, a, b});
    // The snapshot covers the whole document, so the undo below must restore every rectangle, not
    // only those checked.
    const auto before = Snapshot(doc);
    ASSERT_TRUE(Run(ID_SPACE_HORZ));
    // Objects go in left-edge order whatever the selection order. The outer two stay put; each of
    // the three gaps is 60/3 = 20 mm. So b starts at 10 + 20 = 30 mm and c at 40 + 20 = 60 mm.
    EXPECT_EQ(a->m_rect.left, 0);
    EXPECT_EQ(b->m_rect.left, 3000);
    EXPECT_EQ(c->m_rect.left, 6000);
    EXPECT_EQ(d->m_rect.left, 9000);
    EXPECT_EQ(c->m_rect.top, 600); // spacing moves along one axis only
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(Snapshot(doc), before);
}

TEST_F(ArrangeCommandsTest, LockedObjectsStayAndLeaveTooFewToSpace)
{
    CDrawObj* a = AddRect(doc, {0, 0, 1000, 500});
    CDrawObj* locked = AddRect(doc, {3000, 0, 4000, 500}, OBJFLAG_LOCKED);
    CDrawObj* c = AddRect(doc, {5000, 0, 6000, 500});
    view.SelectOnly({a, locked, c});
    // With the locked object left out, only two movable objects remain. Spacing then fails and
    // records no history entry.
    EXPECT_FALSE(Run(ID_SPACE_HORZ));
    EXPECT_EQ(History().GetCount(), 0);

    // A locked primary still gives the left edge; a locked other object stays.
    CDrawObj* lockedPrimary = AddRect(doc, {2000, 2000, 2500, 2500}, OBJFLAG_LOCKED);
    view.SelectOnly({lockedPrimary, a, locked, c});
    // The first selected object is the primary; its left edge, 2000, is the target even though it
    // is locked. Each movable object keeps its width.
    ASSERT_TRUE(Run(ID_ALIGN_LEFT));
    EXPECT_EQ(a->m_rect, CRect(2000, 0, 3000, 500));
    EXPECT_EQ(c->m_rect, CRect(2000, 0, 3000, 500));
    EXPECT_EQ(locked->m_rect, CRect(3000, 0, 4000, 500));
    EXPECT_EQ(lockedPrimary->m_rect, CRect(2000, 2000, 2500, 2500));

    // Everything locked leaves nothing to align to the label.
    view.SelectOnly({locked, lockedPrimary});
    // A failed command adds no entry, so the count stays at the one made by the align.
    EXPECT_FALSE(Run(ID_ALIGN_LABEL_LEFT));
    EXPECT_EQ(History().GetCount(), 1);
}

TEST_F(ArrangeCommandsTest, ForwardSwapsWithTheNextObjectAndUndoSwapsBack)
{
    CDrawObj* a = AddRect(doc, {0, 0, 100, 100});
    CDrawObj* b = AddRect(doc, {0, 0, 200, 200});
    CDrawObj* c = AddRect(doc, {0, 0, 300, 300});
    const int idB = b->m_nId;
    view.Select(b);
    // Forward swaps b with the next object in the list. Since c is last, b becomes the topmost.
    ASSERT_TRUE(Run(ID_ARRANGE_FORWARD));
    EXPECT_EQ(doc.GetObjectList(), (std::vector<CDrawObj*>{a, c, b}));
    // Reordering keeps the object's id.
    EXPECT_EQ(b->m_nId, idB);
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{b});
    // Now the topmost: forward is no longer offered.
    EXPECT_FALSE(UpdateViewCommand(*FindViewCommand(ID_ARRANGE_FORWARD), {view, view.modes, SHAPE_SELECT}).enabled);
    // Undo and redo restore both the list order and the selection.
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(doc.GetObjectList(), (std::vector<CDrawObj*>{a, b, c}));
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{b});
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(doc.GetObjectList(), (std::vector<CDrawObj*>{a, c, b}));
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{b});
}

TEST_F(ArrangeCommandsTest, OddExtentsTurnEachWayAndBackExactly)
{
    CDrawObj* odd = AddRect(doc, {0, 0, 11, 4});
    CDrawObj* other = AddRect(doc, {20, 3, 27, 16});
    // The extents 11 by 4 and 7 by 13 have odd sides, so half-sizes are not whole numbers. Undo
    // must still return the exact rectangles for each turn, alone and with both objects.
    for (const int id : {ID_ROTATE_LEFT, ID_ROTATE_RIGHT, ID_ROTATE_180}) {
        SCOPED_TRACE(id);
        for (const bool both : {false, true}) {
            both ? view.SelectOnly({odd, other}) : view.Select(odd);
            const auto before = Snapshot(doc);
            ASSERT_TRUE(Run(id));
            // Checks that the turn changed something, so the undo check below is not vacuous.
            EXPECT_NE(Snapshot(doc), before);
            ASSERT_TRUE(History().Undo());
            EXPECT_EQ(odd->m_rect, CRect(0, 0, 11, 4));
            EXPECT_EQ(other->m_rect, CRect(20, 3, 27, 16));
            EXPECT_EQ(Snapshot(doc), before);
        }
    }
}

TEST_F(ArrangeCommandsTest, LockTogglesOverTheSelectionAndUndoesToTheMixedState)
{
    CDrawObj* locked = AddRect(doc, {0, 0, 100, 100}, OBJFLAG_LOCKED | OBJFLAG_NOPRINT);
    CDrawObj* free = AddRect(doc, {200, 0, 300, 100});
    view.SelectOnly({locked, free});
    // The selection is mixed, one locked and one free, so the first toggle locks both. The second
    // toggle then unlocks both.
    ASSERT_TRUE(Run(ID_ARRANGE_LOCK));
    EXPECT_TRUE(locked->IsLocked() && free->IsLocked());
    ASSERT_TRUE(Run(ID_ARRANGE_LOCK));
    EXPECT_FALSE(locked->IsLocked() || free->IsLocked());
    EXPECT_EQ(locked->m_dwFlags, OBJFLAG_NOPRINT); // other flags stay
    ASSERT_TRUE(History().Undo());
    EXPECT_TRUE(locked->IsLocked() && free->IsLocked());
    // Each toggle is its own entry: the first undo returns to all locked, the second to the mixed
    // flags.
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(locked->m_dwFlags, OBJFLAG_LOCKED | OBJFLAG_NOPRINT);
    EXPECT_EQ(free->m_dwFlags, 0);
}

TEST_F(ArrangeCommandsTest, ARisingLineKeepsItsSlopeThroughAlignSpacingAndSize)
{
    // Each expected value is the same shift applied to a reversed rectangle. For example, the
    // line's left edge 2000 aligned to the primary's 500 moves x by −1500, giving 3000 → 1500 and
    // 2000 → 500.
    const CRect stored(3000, 2000, 2000, 3000); // x reversed: drawn rising
    const struct {
        int command;
        CRect moved; // the line's stored rectangle afterwards
    } cases[] = {
        {ID_ALIGN_LEFT, {1500, 2000, 500, 3000}},
        {ID_ALIGN_BOTTOM, {3000, 1500, 2000, 2500}},
        {ID_SPACE_HORZ, {3500, 2000, 2500, 3000}},
        {ID_SAME_SIZE, {2500, 2000, 2000, 2600}},
        {ID_SAME_WIDTH, {2500, 2000, 2000, 3000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // A fresh document and view per case keeps each undo to its own command.
        CGMDoc caseDoc;
        FakeEditView caseView(caseDoc);
        CDrawObj* primary = AddRect(caseDoc, {500, 1900, 1000, 2500});
        auto rising = std::make_unique<CDrawLine>(stored);
        rising->m_nDirection = LINEDIR_FIRST_DIAGONAL;
        auto* line = static_cast<CDrawLine*>(caseDoc.AddObject(std::move(rising)));
        CDrawObj* last = AddRect(caseDoc, {5000, 0, 5500, 500});
        caseView.Select(primary);
        caseView.Select(line, true);
        // Spacing needs a third object. The span is 500 to 5500 and the sizes are 500, 1000 and
        // 500, leaving 3000 of gap. Two gaps of 1500 put the line's left edge at 2500, a shift of
        // +500.
        if (c.command == ID_SPACE_HORZ)
            caseView.Select(last, true);
        ASSERT_TRUE(line->DrawsRising());
        ASSERT_TRUE(RunCommand(caseView, c.command));
        EXPECT_EQ(line->m_rect, c.moved);
        EXPECT_TRUE(line->DrawsRising());
        ASSERT_TRUE(CommandProcessorOf(caseDoc).Undo());
        EXPECT_EQ(line->m_rect, stored);
    }
}

TEST_F(ArrangeCommandsTest, ALoneLineIsCentredOnTheLabel)
{
    // The label is 10000 by 6000. The line is 2000 wide and has no height, so centring gives left
    // (10000 − 2000) / 2 = 4000 and top 6000 / 2 = 3000.
    doc.GetLabelFormat().m_sizeLabel = {10000, 6000};
    auto horizontal = std::make_unique<CDrawLine>(CRect(1000, 1000, 3000, 1000));
    CDrawObj* line = doc.AddObject(std::move(horizontal));
    view.Select(line);
    ASSERT_TRUE(Run(ID_CENTER_HORZ));
    EXPECT_EQ(line->m_rect, CRect(4000, 1000, 6000, 1000));
    ASSERT_TRUE(Run(ID_CENTER_VERT));
    EXPECT_EQ(line->m_rect, CRect(4000, 3000, 6000, 3000));
    // Touching the left edge but not the top still makes an entry that moves nothing.
    ASSERT_TRUE(Run(ID_ALIGN_LABEL_LEFT));
    ASSERT_TRUE(Run(ID_ALIGN_LABEL_LEFT));
    // Four entries: centre horizontal, centre vertical, and both left aligns, the second of which
    // moves nothing.
    EXPECT_EQ(History().GetCount(), 4);
    EXPECT_EQ(line->m_rect, CRect(0, 3000, 2000, 3000));
}

} // namespace
} // namespace glyph::test
