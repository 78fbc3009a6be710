// The view's command table without a window: one table of update rules over small
// documents (modes, selection sizes, list ends, locks, barcode lines, resident fonts,
// the driver's answers, the clipboard's formats), and running rows: a disabled row
// submits nothing, a display rotation already shown makes no entry, zoom rows call
// the view.
#include "EditorTestSupport.h"

#include "document/FontsEnum.h"
#include "editor/Clipboard.h"
#include "editor/ClipboardArchive.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawGroup.h"
#include "objects/DrawPicture.h"

#include <functional>

namespace glyph::test {
namespace {

constexpr const char* kResidentFace = "Zebra Font A";

// The fixture of every row: two rectangles, a text in a system font, a text in a
// resident font, a barcode with its line and one without, a picture; a clipboard
// in memory.
struct Fixture {
    Fixture()
    {
        SetClipboard(&clipboard);
        doc.GetLabelFormat().m_sizeLabel = {10000, 7000};
        doc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
        first = AddRect(doc, {500, 500, 1500, 1500});
        second = AddRect(doc, {2000, 500, 3000, 1500});
        text = AddText(doc, {500, 3000}, "plain");
        resident = AddText(doc, {500, 4000}, "resident");
        resident->m_strFaceName = kResidentFace;
        barcode = AddBarcode(doc, {4000, 500}, "1234");
        bare = AddBarcode(doc, {4000, 3000}, "5678");
        bare->m_nTextPosition = BCTEXT_NONE;
        picture = doc.AddObject(std::make_unique<CDrawPicture>(CRect(6000, 500, 7000, 1500)));
    }
    ~Fixture() { SetClipboard(nullptr); }
    ViewCommandContext Context() { return {view, modes, CDrawTool::GetCurrentShape()}; }
    void Select(std::initializer_list<CDrawObj*> objects) { view.SelectOnly(objects); }

    CMemoryClipboard clipboard;
    CGMDoc doc;
    FakeEditView view{doc};
    ViewModes modes;
    CDrawObj* first;
    CDrawObj* second;
    CDrawText* text;
    CDrawText* resident;
    CDrawBarcode* barcode;
    CDrawBarcode* bare;
    CDrawObj* picture;
};

struct UpdateRow {
    const char* name;
    int command;
    std::function<void(Fixture&)> setup;
    ViewCommandState expected;
};

ViewCommandState Enabled(std::optional<bool> checked = {}, std::optional<std::string> text = {})
{
    return {true, checked, std::move(text)};
}
ViewCommandState Disabled(std::optional<bool> checked = {}, std::optional<std::string> text = {})
{
    return {false, checked, std::move(text)};
}

const std::vector<UpdateRow>& UpdateRows()
{
    const auto sel = [](auto... pick) {
        return [=](Fixture& f) { f.Select({(f.*pick)...}); };
    };
    const auto templ = [](std::function<void(Fixture&)> then) {
        return [then](Fixture& f) {
            then(f);
            f.modes.templateMode = true;
        };
    };
    const auto printOnly = [](std::function<void(Fixture&)> then) {
        return [then](Fixture& f) {
            then(f);
            f.modes.printOnly = true;
        };
    };
    const auto ours = [](Fixture& f) { f.clipboard.Put(kObjectClipboardFormat, {0, 0, 0, 0, 0}); };
    // The two rectangles grouped, selected with the plain text.
    const auto groupAndText = [](Fixture& f) {
        auto group = std::make_unique<CDrawGroup>();
        group->AddMember(f.doc.RemoveObject(f.first));
        group->AddMember(f.doc.RemoveObject(f.second));
        group->RecalcRect();
        f.Select({f.text, f.doc.AddObject(std::move(group))});
    };
    using F = Fixture;
    static const std::vector<UpdateRow> rows{
        // Modes: a template leaves order commands, print-only mode leaves only view ones.
        {"align on a template", ID_ALIGN_LEFT, templ(sel(&F::first, &F::second)), Disabled()},
        {"turn on a template", ID_ROTATE_LEFT, templ(sel(&F::first)), Disabled()},
        {"order on a template", ID_ARRANGE_TO_FRONT, templ(sel(&F::first)), Enabled()},
        {"order in print-only mode", ID_ARRANGE_TO_FRONT, printOnly(sel(&F::first)), Disabled()},
        {"display rotation in print-only mode", ID_VIEW_ROTATE_LEFT, printOnly(sel()), Enabled(false)},
        {"fit in print-only mode", ID_VIEW_FIT_WINDOW, printOnly(sel()), Enabled()},
        {"insert object", ID_OLE_INSERT_NEW_OBJECT, sel(&F::first), Disabled()},
        {"login on a template", ID_OPTIONS_LOGIN_COMMAND, templ(sel()), Disabled(false)},
        {"password", ID_OPTIONS_PASSWORD_COMMAND, sel(), Disabled()},
        // The number of selected objects.
        {"align with one", ID_ALIGN_LEFT, sel(&F::first), Disabled()},
        {"align with two", ID_ALIGN_LEFT, sel(&F::first, &F::second), Enabled()},
        {"same size with two", ID_SAME_SIZE, sel(&F::first, &F::second), Enabled()},
        {"spacing with two", ID_SPACE_HORZ, sel(&F::first, &F::second), Disabled()},
        {"spacing with three", ID_SPACE_VERT, sel(&F::first, &F::second, &F::text), Enabled()},
        {"centre with none", ID_CENTER_HORZ, sel(), Disabled()},
        {"label edge with one", ID_ALIGN_LABEL_BOTTOM, sel(&F::text), Enabled()},
        {"turn with none", ID_ROTATE_180, sel(), Disabled()},
        // Drawing order at the list's ends.
        {"front of the first", ID_ARRANGE_FORWARD, sel(&F::first), Enabled()},
        {"back of the first", ID_ARRANGE_BACKWARD, sel(&F::first), Disabled()},
        {"to back of the first", ID_ARRANGE_TO_BACK, sel(&F::first), Disabled()},
        {"front of the last", ID_ARRANGE_TO_FRONT, sel(&F::picture), Disabled()},
        {"back of the last", ID_ARRANGE_TO_BACK, sel(&F::picture), Enabled()},
        {"order of two", ID_ARRANGE_FORWARD, sel(&F::first, &F::second), Disabled()},
        // The lock's text.
        {"lock with none", ID_ARRANGE_LOCK, sel(), Disabled({}, "位置锁定")},
        {"lock on a template", ID_ARRANGE_LOCK, templ(sel(&F::first)), Disabled()},
        {"lock of mixed locks", ID_ARRANGE_LOCK,
         [](Fixture& f) {
             f.first->m_dwFlags |= OBJFLAG_LOCKED;
             f.Select({f.first, f.second});
         },
         Enabled({}, "位置锁定")},
        {"lock of all locked", ID_ARRANGE_LOCK,
         [](Fixture& f) {
             f.first->m_dwFlags |= OBJFLAG_LOCKED;
             f.second->m_dwFlags |= OBJFLAG_LOCKED;
             f.Select({f.first, f.second});
         },
         Enabled({}, "取消位置锁定")},
        // Style and alignment marks over texts and shown barcode lines.
        {"bold of a barcode without its line", ID_FORMAT_BOLD, sel(&F::bare, &F::first), Disabled(false)},
        {"text align of a barcode without its line", ID_TEXT_ALIGN_LEFT, sel(&F::bare), Disabled(false)},
        {"bold of plain candidates", ID_FORMAT_BOLD, sel(&F::text, &F::barcode), Enabled(false)},
        {"bold of mixed candidates", ID_FORMAT_BOLD,
         [](Fixture& f) {
             f.text->m_nFontStyle = FONTSTYLE_BOLD;
             f.Select({f.text, f.barcode});
         },
         Enabled(false)},
        {"bold of bold candidates and a bare barcode", ID_FORMAT_BOLD,
         [](Fixture& f) {
             f.text->m_nFontStyle = FONTSTYLE_BOLD | FONTSTYLE_ITALIC;
             f.barcode->m_nFontStyle = FONTSTYLE_BOLD;
             f.Select({f.text, f.barcode, f.bare});
         },
         Enabled(true)},
        {"underline of an underlined barcode line", ID_FORMAT_UNDERLINE,
         [](Fixture& f) {
             f.barcode->m_bUnderline = 1;
             f.Select({f.barcode, f.first});
         },
         Enabled(true)},
        {"italic on a template", ID_FORMAT_ITALIC, templ(sel(&F::text)), Disabled()},
        {"right alignment of a right text", ID_TEXT_ALIGN_RIGHT,
         [](Fixture& f) {
             f.text->m_nAlign = TEXTALIGN_RIGHT;
             f.Select({f.text});
         },
         Enabled(true)},
        {"justified of a centred barcode line", ID_TEXT_ALIGN_JUSTIFY, sel(&F::barcode), Enabled(false)},
        // White on black: resident fonts count only when the driver prints them reversed.
        {"inverse of a resident text, driver says no", ID_FORMAT_INVERSE, sel(&F::resident), Disabled(false)},
        {"inverse of a resident text, driver says yes", ID_FORMAT_INVERSE,
         [](Fixture& f) {
             GiveDriver(f.doc, {PRNCAP_REVERSE_TEXT});
             f.resident->m_nFontStyle = FONTSTYLE_REVERSE;
             f.Select({f.resident});
         },
         Enabled(true)},
        {"inverse of a bare barcode", ID_FORMAT_INVERSE, sel(&F::bare), Enabled(false)},
        {"inverse of a system and a resident text", ID_FORMAT_INVERSE,
         [](Fixture& f) {
             f.text->m_nFontStyle = FONTSTYLE_REVERSE;
             f.Select({f.text, f.resident});
         },
         Enabled(true)},
        // Colour: the driver prints colours, and something selected can take one.
        {"colour without colour printing", ID_FORMAT_COLOR, sel(&F::first), Disabled()},
        {"colour of a rectangle", ID_FORMAT_COLOR,
         [](Fixture& f) {
             GiveDriver(f.doc, {PRNCAP_COLOURS});
             f.Select({f.first});
         },
         Enabled()},
        {"colour of a picture", ID_FORMAT_COLOR,
         [](Fixture& f) {
             GiveDriver(f.doc, {PRNCAP_COLOURS});
             f.Select({f.picture});
         },
         Disabled()},
        {"colour of a resident text", ID_FORMAT_COLOR,
         [](Fixture& f) {
             GiveDriver(f.doc, {PRNCAP_COLOURS});
             f.Select({f.resident, f.picture});
         },
         Disabled()},
        {"colour of a resident text drawn as graphics", ID_FORMAT_COLOR,
         [](Fixture& f) {
             GiveDriver(f.doc, {PRNCAP_COLOURS, PRNCAP_REVERSE_TEXT});
             f.Select({f.resident});
         },
         Enabled()},
        // Zoom and display rotation.
        {"zoom out at the smallest zoom", ID_VIEW_ZOOM_OUT,
         [](Fixture& f) {
             f.view.zoom = 10;
             CDrawTool::SetCurrentShape(SHAPE_ZOOM_OUT);
         },
         Disabled(false)},
        {"zoom out with its tool", ID_VIEW_ZOOM_OUT, [](Fixture&) { CDrawTool::SetCurrentShape(SHAPE_ZOOM_OUT); },
         Enabled(true)},
        {"zoom in at the largest zoom", ID_VIEW_ZOOM_IN, [](Fixture& f) { f.view.zoom = 1600; }, Disabled(false)},
        {"zoom in with another tool", ID_VIEW_ZOOM_IN, [](Fixture&) { CDrawTool::SetCurrentShape(SHAPE_ZOOM_OUT); },
         Enabled(false)},
        {"rotation shown", ID_VIEW_ROTATE_RIGHT, [](Fixture& f) { f.doc.GetLabelFormat().SetRotation(3); },
         Enabled(true)},
        {"rotation not shown", ID_VIEW_ROTATE_NORMAL, [](Fixture& f) { f.doc.GetLabelFormat().SetRotation(2); },
         Enabled(false)},
        // Clipboard, delete and group: copy in every mode, the others only unrestricted.
        {"copy with none", ID_EDIT_COPY, sel(), Disabled()},
        {"copy on a template", ID_EDIT_COPY, templ(sel(&F::first)), Enabled()},
        {"copy in print-only mode", ID_EDIT_COPY, printOnly(sel(&F::first)), Enabled()},
        {"cut with one", ID_EDIT_CUT, sel(&F::first), Enabled()},
        {"cut on a template", ID_EDIT_CUT, templ(sel(&F::first)), Disabled()},
        {"delete with none", ID_EDIT_CLEAR, sel(), Disabled()},
        {"delete in print-only mode", ID_EDIT_CLEAR, printOnly(sel(&F::first)), Disabled()},
        {"paste of another format", ID_EDIT_PASTE, [](Fixture& f) { f.clipboard.Put("text/plain", {'x'}); },
         Disabled()},
        {"paste of our objects", ID_EDIT_PASTE, ours, Enabled()},
        {"paste of our objects on a template", ID_EDIT_PASTE, templ(ours), Disabled()},
        {"paste of our objects in print-only mode", ID_EDIT_PASTE, printOnly(ours), Disabled()},
        {"group with one", ID_ARRANGE_GROUP, sel(&F::first), Disabled()},
        {"group with two", ID_ARRANGE_GROUP, sel(&F::first, &F::second), Enabled()},
        {"group on a template", ID_ARRANGE_GROUP, templ(sel(&F::first, &F::second)), Disabled()},
        {"ungroup without a group", ID_ARRANGE_UNGROUP, sel(&F::first, &F::second), Disabled()},
        {"ungroup with a group selected", ID_ARRANGE_UNGROUP, groupAndText, Enabled()},
        {"ungroup in print-only mode", ID_ARRANGE_UNGROUP, printOnly(groupAndText), Disabled()},
        // The document's own state.
        {"save of an unchanged document", 57603, sel(), Disabled()},
        {"save of a changed document", 57603, [](Fixture& f) { f.doc.SetModifiedFlag(); }, Enabled()},
    };
    return rows;
}

class ViewCommandTableTest : public EditorTest {};

TEST_F(ViewCommandTableTest, UpdateRules)
{
    for (const UpdateRow& row : UpdateRows()) {
        SCOPED_TRACE(row.name);
        Fixture f;
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        row.setup(f);
        const ViewCommandRow* command = FindViewCommand(row.command);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(UpdateViewCommand(*command, f.Context()), row.expected);
    }
}

TEST_F(ViewCommandTableTest, RunningTestsTheRuleAgainAndSubmitsOneEntry)
{
    Fixture f;
    CCommandProcessor& history = CommandProcessorOf(f.doc);
    // One selected: align is disabled, so its key does nothing.
    f.Select({f.first});
    EXPECT_FALSE(RunViewCommand(*FindViewCommand(ID_ALIGN_LEFT), f.Context()));
    f.modes.templateMode = true;
    EXPECT_FALSE(RunViewCommand(*FindViewCommand(ID_ARRANGE_LOCK), f.Context()));
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_FALSE(f.first->IsLocked());
    f.modes.templateMode = false;

    f.Select({f.first, f.second});
    EXPECT_TRUE(RunViewCommand(*FindViewCommand(ID_ARRANGE_LOCK), f.Context()));
    ASSERT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetUndoRedoText(false), "撤消(&U) 位置锁定");
    EXPECT_TRUE(f.first->IsLocked() && f.second->IsLocked());
    EXPECT_EQ(UpdateViewCommand(*FindViewCommand(ID_ARRANGE_LOCK), f.Context()).text, "取消位置锁定");

    // The display rotation already shown submits nothing; another one an entry.
    EXPECT_FALSE(RunViewCommand(*FindViewCommand(ID_VIEW_ROTATE_NORMAL), f.Context()));
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_TRUE(RunViewCommand(*FindViewCommand(ID_VIEW_ROTATE_LEFT), f.Context()));
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(f.doc.GetLabelFormat().GetRotation(), 1);
}

TEST_F(ViewCommandTableTest, ZoomRowsCallTheViewAndResetTheTool)
{
    Fixture f;
    const struct {
        int command;
        int mode;
        int shapeAfter;
    } cases[] = {
        {ID_VIEW_ZOOM_OUT, 1, SHAPE_SELECT},
        {ID_VIEW_ZOOM_IN, 2, SHAPE_ZOOM_IN},
        {ID_VIEW_FIT_WINDOW, 4, SHAPE_SELECT},
    };
    for (const auto& c : cases) {
        CDrawTool::SetCurrentShape(SHAPE_ZOOM_IN);
        f.view.zooms.clear();
        EXPECT_TRUE(RunViewCommand(*FindViewCommand(c.command), f.Context()));
        ASSERT_EQ(f.view.zooms.size(), 1u) << c.command;
        EXPECT_EQ(f.view.zooms.front().mode, c.mode);
        EXPECT_EQ(CDrawTool::GetCurrentShape(), c.shapeAfter) << c.command;
    }
    EXPECT_EQ(CommandProcessorOf(f.doc).GetCount(), 0);
}

} // namespace
} // namespace glyph::test
