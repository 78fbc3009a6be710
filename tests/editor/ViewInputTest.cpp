// The view's selection rules and what its mouse and keyboard handling does before a
// tool sees an event: rulers and their corner, restricted modes, the status
// read-outs, the context menu and the tool commands' states.
#include "EditorTestSupport.h"

#include "editor/DrawTools.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"

namespace glyph::test {
namespace {

class ViewInput : public EditorTest {
protected:
    // Client pixels at zoom 100 on the 96-dpi fake: 1 px = 26.46 hundredths of a mm.
    void ClientClick(CPoint client, unsigned flags = 0)
    {
        ViewButtonDown(view, view.modes, flags, client, 0);
        ViewButtonUp(view, view.modes, flags, client);
    }
};

TEST_F(ViewInput, SelectingKeepsPlacesAndMovesThePrimaryToTheHead)
{
    CDrawObj* a = AddRect(doc, {0, 0, 100, 100});
    CDrawObj* b = AddRect(doc, {200, 0, 300, 100});
    view.Select(a);
    view.Select(b, true);
    view.Select(a, true, true); // already selected: nothing changes
    EXPECT_EQ(view.GetSelection(), (std::vector<CDrawObj*>{a, b}));
    CDrawObj* c = AddRect(doc, {400, 0, 500, 100});
    view.hints.clear();
    view.Select(c, true, true);
    EXPECT_EQ(view.GetSelection(), (std::vector<CDrawObj*>{c, a, b}));
    EXPECT_EQ(view.hints, std::vector<int>{VIEWHINT_OBJECT}); // the former head repaints
    view.Select(nullptr);
    EXPECT_TRUE(view.GetSelection().empty());
}

TEST_F(ViewInput, ObjectsNotPrintedStayUnselectedWhenTheOptionSaysSo)
{
    CDrawObj* shown = AddRect(doc, {0, 0, 1000, 1000});
    CDrawObj* hidden = AddRect(doc, {2000, 0, 3000, 1000}, OBJFLAG_NOPRINT);
    AppOptions().m_bDontSelectNoPrintObjects = true;
    view.SelectAll();
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{shown});
    view.Select(nullptr);
    view.Drag({-100, -100}, {4000, 2000}); // rubber band round both
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{shown});
    view.Select(nullptr);
    view.Click({2500, 500});
    EXPECT_TRUE(view.GetSelection().empty());
    AppOptions().m_bDontSelectNoPrintObjects = false;
    view.Click({2500, 500});
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{hidden});
}

TEST_F(ViewInput, RulerCornerTurnsTheDisplayAndRulersIgnoreClicks)
{
    int rotation = 0;
    const std::vector<int> commands{32926, 32927, 32925, 32924};
    const std::vector<int> rotations{3, 2, 1, 0};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(ViewButtonDown(view, view.modes, 0, {5, 5}, rotation), commands[i]);
        rotation = rotations[i];
    }
    EXPECT_FALSE(view.captured); // no tool saw the corner clicks

    CDrawObj* rect = AddRect(doc, {0, 0, 5000, 5000});
    ClientClick({5, 100}); // left ruler
    EXPECT_TRUE(view.GetSelection().empty());
    // A drag started on the label and released over a ruler still ends in the tool.
    view.Select(rect);
    ViewButtonDown(view, view.modes, 0, {50, 50}, 0);
    ViewMouseMove(view, view.modes, 0, {60, 30});
    ViewButtonUp(view, view.modes, 0, {60, 5});
    EXPECT_FALSE(view.captured);
    EXPECT_EQ(CommandProcessorOf(doc).GetCount(), 1);
    EXPECT_EQ(ViewMouseMove(view, view.modes, 0, {3, 3}), "标签显示整体右旋90度");
    EXPECT_EQ(ViewMouseMove(view, view.modes, 0, {30, 30}), "");
}

TEST_F(ViewInput, TemplatesAndPrintOnlyWorkLeaveDataAndZoom)
{
    EXPECT_EQ(ChooseTool(SHAPE_LINE, {true, false})->GetShape(), SHAPE_DATA);
    EXPECT_EQ(ChooseTool(SHAPE_SELECT, {false, true})->GetShape(), SHAPE_DATA);
    EXPECT_EQ(ChooseTool(SHAPE_ZOOM_IN, {true, false})->GetShape(), SHAPE_ZOOM_IN);
    EXPECT_EQ(ChooseTool(SHAPE_ZOOM_OUT, {false, true})->GetShape(), SHAPE_ZOOM_OUT);
    EXPECT_EQ(ChooseTool(SHAPE_LINE, {})->GetShape(), SHAPE_LINE);
    EXPECT_EQ(ChooseTool(42, {}), nullptr);

    view.modes.templateMode = true;
    CDrawTool::SetCurrentShape(SHAPE_LINE);
    ClientClick({100, 100});
    EXPECT_TRUE(doc.GetObjectList().empty());
    EXPECT_EQ(CDrawTool::GetCurrentShape(), SHAPE_LINE); // the shape itself stays
    // An inactive view takes no mouse input at all.
    view.active = false;
    EXPECT_EQ(ViewButtonDown(view, view.modes, 0, {5, 5}, 0), 0);
}

TEST_F(ViewInput, CapturesLostInADragEndItAtTheLastPoint)
{
    CDrawObj* rect = AddRect(doc, {1000, 1000, 2000, 2000});
    view.Down({1500, 1500});
    view.Move({2500, 1500});
    ViewCaptureLost(view, view.modes);
    EXPECT_FALSE(view.captured);
    EXPECT_EQ(rect->m_rect, CRect(2000, 1000, 3000, 2000));
    EXPECT_FALSE(CommandProcessorOf(doc).GetCommand(0)->IsOpen());
}

TEST_F(ViewInput, StatusPanesShowThePointerAndTheSelection)
{
    EXPECT_EQ(SelectionPaneText({}, UNIT_MM), "");
    EXPECT_EQ(CursorPaneText({1250, 300}, UNIT_MM), "12.50，3.00 毫米");
    CDrawObj* a = AddRect(doc, {1000, 1000, 2000, 2000});
    CDrawObj* b = AddRect(doc, {3000, 500, 3500, 1500});
    EXPECT_EQ(SelectionPaneText({a, b}, UNIT_MM), "X：10.00  Y：5.00  宽：25.00  高：15.00  毫米");
    // Widths count the text's code-page bytes: two per Chinese character.
    EXPECT_EQ(PaneWidth("ab", 7), (2 + 2) * 7 + 18);
    EXPECT_EQ(PaneWidth("毫米", 7), (4 + 2) * 7 + 18);
}

TEST_F(ViewInput, ContextMenuIsTrimmedByModeAndSelection)
{
    CDrawObj* rect = AddRect(doc, {0, 0, 100, 100});
    CDrawObj* barcode = AddBarcode(doc, {1000, 1000}, "1");
    using Positions = std::vector<int>;
    EXPECT_EQ(ContextMenuPositions(true, {rect}), (Positions{8, 14, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(ContextMenuPositions(false, {}), (Positions{10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(ContextMenuPositions(false, {rect}),
              (Positions{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(ContextMenuPositions(false, {barcode}),
              (Positions{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(ContextMenuPositions(false, {barcode, rect}), ContextMenuPositions(false, {rect}));

    // The entries at those positions: a template keeps the order pop-up, select all
    // and the view block, without a leading or trailing separator.
    const std::vector<MenuEntry> entries = ContextMenuEntries(true, {rect});
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_TRUE(entries[0].IsPopup());
    EXPECT_EQ(entries[0].items.size(), 4u);
    EXPECT_EQ(entries[1].id, 57642);
    EXPECT_TRUE(entries[2].IsSeparator());
    EXPECT_EQ(entries.back().items.front().id, 32924);
    const std::vector<MenuEntry> barcodeMenu = ContextMenuEntries(false, {barcode});
    EXPECT_EQ(barcodeMenu.front().id, 32769);
    EXPECT_EQ(barcodeMenu[14].id, 32910); // export, position 15 after the missing order pop-up
    EXPECT_EQ(barcodeMenu[7].items.size(), 8u); // rotation and, after a separator, the order commands
}

TEST_F(ViewInput, CursorResourcesShowAsPointerShapes)
{
    const std::pair<int, ViewCursor> rows[] = {
        {0, ViewCursor::arrow},           {IDC_OBJECT, ViewCursor::move},   {IDC_LOCKED_OBJECT, ViewCursor::locked},
        {IDC_SIZENWSE, ViewCursor::sizeNWSE}, {IDC_SIZENESW, ViewCursor::sizeNESW}, {IDC_SIZEWE, ViewCursor::sizeWE},
        {IDC_SIZENS, ViewCursor::sizeNS}, {IDC_ZOOM_IN, ViewCursor::zoomIn}, {IDC_ZOOM_OUT, ViewCursor::zoomOut},
        {IDC_DATA, ViewCursor::data},     {174, ViewCursor::cross}, // the rectangle tool's own
    };
    for (const auto& [id, cursor] : rows)
        EXPECT_EQ(CursorOfId(id), cursor) << id;
}

TEST_F(ViewInput, ToolCommandsFollowShapeModeAndZoom)
{
    struct Row {
        int command;
        int shape;
        ViewModes modes;
        int zoom;
        ToolCommandState state;
    };
    const Row rows[] = {
        {32803, SHAPE_LINE, {}, 100, {true, true}},
        {32803, SHAPE_SELECT, {}, 100, {true, false}},
        {32803, SHAPE_LINE, {true, false}, 100, {false, false}}, // template
        {32803, SHAPE_LINE, {false, true}, 100, {false, true}},  // print-only
        {32806, SHAPE_DATA, {true, true}, 100, {true, true}},    // data: never disabled
        {32810, SHAPE_ZOOM_IN, {}, 1600, {false, false}},        // largest zoom
        {32810, SHAPE_ZOOM_IN, {true, false}, 400, {true, true}},
        {32947, SHAPE_RFID, {}, 100, {false, false}},            // RFID: always disabled
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(UpdateToolCommand(row.command, row.shape, row.modes, row.zoom), row.state);
    }
    EXPECT_EQ(ToolCommandShape(32807), SHAPE_SLANTED_LINE);
    EXPECT_EQ(ToolCommandShape(32947), -1);
}

} // namespace
} // namespace glyph::test
