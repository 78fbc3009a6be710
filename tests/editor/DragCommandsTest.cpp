// The creation and drag commands: one round trip per op and variant (the document's
// stored bytes and the selection before, after, undone and redone), and the faults
// of drags that an undo interrupts.
#include "EditorTestSupport.h"
#include "FakeDocumentDialogs.h"

#include "editor/CommandOps.h"
#include "editor/Clipboard.h"
#include "editor/DocumentCommands.h"
#include "editor/DragCommands.h"
#include "editor/EditActions.h"
#include "editor/EditCommands.h"
#include "editor/FormatCommands.h"
#include "editor/ViewCommandTable.h"
#include "document/FontsEnum.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

namespace glyph::test {
namespace {

// One case of the round-trip test. The setup runs before the history is cleared, so anything it
// submits leaves no entry. The act must then leave exactly one entry whose op equals this row's
// op, unless the entry field is false.
struct RoundTripRow {
    const char* name;
    // This is compared with GetOp() of the history's only command. The coverage test also collects
    // it, so a row whose entry is false still counts toward covering its op even though its op is
    // never checked against a command.
    int op;
    // Builds the starting document and selection, then acts as the user does.
    std::function<void(CGMDoc&, FakeEditView&)> setup;
    // Runs after the before-snapshot is taken. Whatever it does, the current drawing tool must be
    // back at SHAPE_SELECT afterwards.
    std::function<void(FakeEditView&)> act;
    bool entry = true; // false: the drag leaves no history entry and no change
    // Compared with whether the after-snapshot differs from the before-snapshot. Only the paste
    // with no usable clipboard data sets this to false while still expecting an entry.
    bool changes = true; // false: an entry that changes nothing
};

// A creation with the shape's tool.
std::function<void(FakeEditView&)> Create(int shape, CPoint from, CPoint to)
{
    // Captures by value, so the shape and both points live inside the returned function after
    // Create returns.
    return [=](FakeEditView& view) {
        CDrawTool::SetCurrentShape(shape);
        // A click, where both points are equal, passes 0 as Drag's third argument. A real drag
        // passes 4, the same value the Ctrl drags below pass explicitly.
        view.Drag(from, to, from == to ? 0 : 4);
    };
}

// Setup for rows that start from an empty document with nothing selected.
void Nothing(CGMDoc&, FakeEditView&) {}

// A selected group of a text bound to its own variable and a rectangle.
void SelectedGroup(CGMDoc& doc, FakeEditView& view)
{
    // The pointer returned by the document is the one the text binds to, so the group's member and
    // the document's list refer to the same variable.
    CVariable* variable = doc.AddVariable(std::make_unique<CVariable>(std::string_view("in a group")));
    auto text = std::make_unique<CDrawText>(CRect(1000, 1000, 1000, 1000));
    text->AddVariable(variable);
    auto group = std::make_unique<CDrawGroup>();
    // AddMember returns the member, whose RecalcRect gives the zero-size text its measured extent
    // before the group's own RecalcRect below takes in both members.
    group->AddMember(std::move(text))->RecalcRect();
    auto frame = std::make_unique<CDrawRect>(CRect(1000, 2000, 3000, 3000));
    frame->m_bFill = 1;
    group->AddMember(std::move(frame));
    group->RecalcRect();
    // Without the second argument Select starts a new selection. Later calls pass true to add to
    // it, as ArrangedMiddle shows by replacing a three-object selection with one.
    view.Select(doc.AddObject(std::move(group)));
}

// Rectangles in a row, one of them locked when asked.
std::vector<CDrawObj*> Rectangles(CGMDoc& doc, int count, int lockedAt = -1)
{
    // Object i spans x from 1000*i to 1000*i+800 and y from 1000 to 1800. For example, i = 2 gives
    // 2000 to 2800, leaving a 200-wide gap to each neighbour. The default lockedAt of -1 matches
    // no index, so nothing is locked.
    std::vector<CDrawObj*> objects;
    for (int i = 0; i < count; ++i)
        objects.push_back(AddRect(doc, {1000 * i, 1000, 1000 * i + 800, 1800}, i == lockedAt ? OBJFLAG_LOCKED : 0));
    return objects;
}

// A text bound to a variable named "N", selected, and another text bound to N that
// stays unselected.
CDrawObj* SharingNamedVariable(CGMDoc& doc, FakeEditView& view)
{
    // The text's variable is taken as the last entry of the document's variable list and renamed
    // N, so the second text can bind to the same object.
    CDrawText* text = AddText(doc, {1000, 5000}, "named");
    CVariable* named = doc.GetVariableList().back();
    named->m_strName = "N";
    // A zero-size text at (5000, 5000) bound to N. RecalcRect then measures it from that shared
    // variable.
    CDrawObj* other = doc.AddObject(std::make_unique<CDrawText>(CRect(5000, 5000, 5000, 5000)));
    other->AddVariable(named);
    other->RecalcRect();
    // Passing true adds to whatever the setup already selected. This lets the cut, paste and group
    // rows combine this text with SelectedGroup's group.
    view.Select(text, true);
    return text;
}

// The view's command through its table row, as its menu item or key runs it.
std::function<void(FakeEditView&)> Command(int id)
{
    // The ASSERT inside the lambda fails the row when RunCommand reports the command did not run,
    // and the id is streamed into the failure message.
    return [id](FakeEditView& view) { ASSERT_TRUE(RunCommand(view, id)) << id; };
}

// A face or size from the format bar.
std::function<void(FakeEditView&)> FontChange(int op, std::string face, int size)
{
    // Only the face and size of the description are filled. The rows set either a face with size 0
    // or an empty face with a size. The command's name id comes from the op table entry for the
    // same op, and the command goes straight to the processor rather than through the view's
    // table.
    return [=](FakeEditView& view) {
        FONTATTRIB description;
        description.faceName = face;
        description.size = size;
        CommandProcessorOf(*view.GetDocument()).Submit(
            std::make_unique<CChangeFontCommand>(FindCommandOp(op)->nameId, op, &view, &description));
    };
}

// Two rectangles, a rising slanted line stored with its x axis reversed, a text and
// a barcode; the first three selected, the first rectangle primary.
void Arranged(CGMDoc& doc, FakeEditView& view)
{
    // The label size gives the centre-on-label and label-edge rows a frame to work against.
    doc.GetLabelFormat().m_sizeLabel = {10000, 7000};
    // The first rectangle is 1001 wide and the second 1407 tall. Their halves are not whole
    // numbers, so the middle and centre rows depend on how those halves are rounded.
    CDrawObj* a = AddRect(doc, {1000, 1000, 2001, 1800});
    CDrawObj* b = AddRect(doc, {2500, 1200, 4000, 2607});
    // Left 5500 lies right of right 4500, so the line's rectangle is stored with its x axis
    // reversed.
    auto rising = std::make_unique<CDrawLine>(CRect(5500, 2000, 4500, 3000));
    rising->m_nDirection = LINEDIR_FIRST_DIAGONAL;
    CDrawObj* c = doc.AddObject(std::move(rising));
    AddText(doc, {1000, 4000}, "text");
    AddBarcode(doc, {5000, 4000}, "1234");
    // The first object selected is the primary one the alignment and sizing rows measure against.
    view.Select(a);
    view.Select(b, true);
    view.Select(c, true);
}

// The same document with the second rectangle alone selected.
void ArrangedMiddle(CGMDoc& doc, FakeEditView& view)
{
    Arranged(doc, view);
    // Select without true replaces the three-object selection with the second rectangle alone.
    view.Select(doc.GetObjectList()[1]);
}

// The same document with the rectangle, the text and the barcode selected; the
// catalogue holds resident fonts, the driver prints colours; a colour chooser
// answers red.
void Formatted(CGMDoc& doc, FakeEditView& view)
{
    // Both resolutions are set to 203 before the ZPL printer fonts for 203 dpi are added to the
    // catalogue.
    doc.GetLabelFormat().m_nDpiX = doc.GetLabelFormat().m_nDpiY = 203;
    doc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
    GiveDriver(doc, {PRNCAP_COLOURS});
    Arranged(doc, view);
    // A copy of the list: indices 0 to 4 are the two rectangles, the line, the text and the
    // barcode, in the order Arranged adds them.
    const std::vector<CDrawObj*> objects = doc.GetObjectList();
    // 1050 matches the 10.5 pt named by the face row. RecalcRect refits the text to the new size.
    static_cast<CDrawText*>(objects[3])->m_nFontSize = 1050;
    objects[3]->RecalcRect();
    // Four objects end up selected, the line included, with the first rectangle primary since it
    // is chosen first.
    view.Select(objects[0]);
    view.Select(objects[3], true);
    view.Select(objects[4], true);
    view.Select(objects[2], true);
    // The chooser ignores the colour it is offered and always answers the same red.
    SetColourChooser([](COLORREF) { return RGB(200, 0, 0); });
}

// Built once on first call and shared by both tests. Rows are brace-initialised in field order:
// name, op, setup, act, then the optional entry and changes flags.
const std::vector<RoundTripRow>& Rows()
{
    static const std::vector<RoundTripRow> rows{
        {"barcode dragged down-right", OP_NEW_BARCODE, Nothing, Create(SHAPE_BARCODE, {1000, 1000}, {3000, 2500})},
        {"barcode dragged up-left", OP_NEW_BARCODE, Nothing, Create(SHAPE_BARCODE, {3000, 2500}, {1000, 1000})},
        {"barcode clicked", OP_NEW_BARCODE, Nothing, Create(SHAPE_BARCODE, {1000, 1000}, {1000, 1000})},
        {"text clicked", OP_NEW_TEXT, Nothing, Create(SHAPE_TEXT, {1000, 1000}, {1000, 1000})},
        {"text dragged up-left", OP_NEW_TEXT, Nothing, Create(SHAPE_TEXT, {3000, 2500}, {1000, 1000})},
        {"line clicked", OP_NEW_LINE, Nothing, Create(SHAPE_LINE, {1000, 1000}, {1000, 1000})},
        {"line dragged leftwards", OP_NEW_LINE, Nothing, Create(SHAPE_LINE, {3000, 1000}, {1000, 1100})},
        {"line dragged upwards", OP_NEW_LINE, Nothing, Create(SHAPE_LINE, {1000, 3000}, {1100, 1000})},
        {"rectangle clicked", OP_NEW_RECT, Nothing, Create(SHAPE_RECT, {1000, 1000}, {1000, 1000})},
        {"rectangle dragged up-right", OP_NEW_RECT, Nothing, Create(SHAPE_RECT, {1000, 3000}, {3000, 1000})},
        {"picture dragged", OP_NEW_PICTURE, Nothing, Create(SHAPE_PICTURE, {1000, 1000}, {2500, 2000})},
        {"slanted line dragged up-right", OP_NEW_SLANTED_LINE, Nothing,
         Create(SHAPE_SLANTED_LINE, {1000, 3000}, {3000, 1000})},
        {"slanted line clicked", OP_NEW_SLANTED_LINE, Nothing, Create(SHAPE_SLANTED_LINE, {1000, 1000}, {1000, 1000})},
        {"RFID clicked", OP_NEW_RFID, Nothing, Create(SHAPE_RFID, {1000, 1000}, {1000, 1000})},
        {"RFID dragged up-left", OP_NEW_RFID, Nothing, Create(SHAPE_RFID, {3000, 2500}, {1000, 1000})},
        {"rectangle sized by its corner", OP_SIZE,
         [](CGMDoc& doc, FakeEditView& view) { view.Select(AddRect(doc, {1000, 1000, 3000, 2000})); },
         [](FakeEditView& view) { view.Drag({3000, 2000}, {4000, 2600}); }},
        {"barcode sized by its corner", OP_SIZE,
         [](CGMDoc& doc, FakeEditView& view) { view.Select(AddBarcode(doc, {1000, 1000}, "12345678")); },
         [](FakeEditView& view) {
             // Drags the bottom-right corner out by the barcode's own width and height. A corner
             // that follows the pointer would double both extents.
             const CRect r = view.GetSelection().front()->m_rect;
             view.Drag(r.BottomRight(), {r.right + r.Width(), r.bottom + r.Height()});
         }},
        {"multi-line text sized by its right edge", OP_SIZE,
         [](CGMDoc& doc, FakeEditView& view) {
             view.Select(AddText(doc, {1000, 1000}, "one two three four five six seven", TEXTMODE_MULTILINE, 4000));
         },
         [](FakeEditView& view) {
             const CRect r = view.GetSelection().front()->m_rect;
             // Handle 4 is dragged to the rectangle's horizontal middle at its vertical centre, so
             // the text's wrap width shrinks to about half.
             view.Drag(view.GetSelection().front()->GetHandle(4), {r.left + r.Width() / 2, r.CenterPoint().y});
         }},
        {"single-line text scaled by its corner", OP_SIZE,
         [](CGMDoc& doc, FakeEditView& view) { view.Select(AddText(doc, {1000, 1000}, "ABC")); },
         [](FakeEditView& view) {
             const CRect r = view.GetSelection().front()->m_rect;
             view.Drag(r.BottomRight(), {r.right + r.Width(), r.bottom + r.Height()});
         }},
        {"slanted line end dragged across its start", OP_SIZE,
         [](CGMDoc& doc, FakeEditView& view) {
             // The line runs from (2000, 2000) to (3000, 3000). Its end then moves to x 1000, left
             // of the start's x 2000, so the end crosses over the start.
             auto line = std::make_unique<CDrawLine>(CRect(2000, 2000, 3000, 3000));
             line->m_nDirection = LINEDIR_FIRST_DIAGONAL;
             view.Select(doc.AddObject(std::move(line)));
         },
         [](FakeEditView& view) { view.Drag({3000, 3000}, {1000, 3500}); }},
        {"move drag with a locked object", OP_MOVE,
         [](CGMDoc& doc, FakeEditView& view) {
             view.Select(AddRect(doc, {1000, 1000, 2000, 2000}));
             // The locked rectangle is added to the selection, so the drag of the first one must
             // deal with a selection that includes it.
             view.Select(AddRect(doc, {3000, 1000, 4000, 2000}, OBJFLAG_LOCKED), true);
         },
         [](FakeEditView& view) { view.Drag({1000, 1500}, {1700, 2400}); }},
        {"three arrow keys", OP_MOVE,
         [](CGMDoc& doc, FakeEditView& view) { view.Select(AddRect(doc, {1000, 1000, 2000, 2000})); },
         [](FakeEditView& view) {
             // Three keystrokes must merge into one history entry. The test's open-command check
             // exempts OP_MOVE, so this entry may still be open.
             view.Key(VK_RIGHT);
             view.Key(VK_DOWN);
             view.Key(VK_RIGHT);
         }},
        {"Ctrl drag of two objects sharing a named variable", OP_DUPLICATE,
         [](CGMDoc& doc, FakeEditView& view) {
             // The text's own variable is renamed V and then shared with a second text.
             // Duplicating both must copy two objects bound to one named variable.
             CDrawText* a = AddText(doc, {1000, 1000}, "shared");
             doc.GetVariableList().back()->m_strName = "V";
             CDrawObj* b = doc.AddObject(std::make_unique<CDrawText>(CRect(1000, 3000, 1000, 3000)));
             b->AddVariable(a->GetVariables().front());
             b->RecalcRect();
             view.Select(a);
             view.Select(b, true);
         },
         [](FakeEditView& view) {
             // The drag starts at the centre of the first selected object, with the Control key
             // held.
             view.Drag(view.GetSelection().front()->m_rect.CenterPoint(), {4000, 4000}, 4, MK_CONTROL);
         }},
        {"Ctrl drag of a barcode with its own variable", OP_DUPLICATE,
         [](CGMDoc& doc, FakeEditView& view) { view.Select(AddBarcode(doc, {1000, 1000}, "987")); },
         [](FakeEditView& view) {
             // Normalized first, so the centre is taken from the rectangle with its sides in
             // order, even if it is stored reversed.
             const CPoint centre = view.GetDocument()->GetObjectList().front()->m_rect.Normalized().CenterPoint();
             view.Drag(centre, {centre.x + 1500, centre.y + 700}, 4, MK_CONTROL);
         }},
        {"move drag of a group", OP_MOVE, SelectedGroup,
         [](FakeEditView& view) { view.Drag({2000, 2500}, {4000, 4200}); }},
        {"Ctrl drag of a group with a bound member", OP_DUPLICATE, SelectedGroup,
         [](FakeEditView& view) { view.Drag({2000, 2500}, {4000, 4200}, 4, MK_CONTROL); }},
        {"Ctrl click without movement leaves no copy", OP_CLOSE_UNITE,
         [](CGMDoc& doc, FakeEditView& view) { view.Select(AddRect(doc, {1000, 1000, 2000, 2000})); },
         [](FakeEditView& view) { view.Click({1000, 1500}, MK_CONTROL); }, false},
        {"delete of the objects at 2 and 5 of seven", OP_DELETE,
         [](CGMDoc& doc, FakeEditView& view) {
             // Five is selected before two, so the selection order differs from the stacking order
             // that the undo must restore.
             const std::vector<CDrawObj*> objects = Rectangles(doc, 7);
             view.Select(objects[5]);
             view.Select(objects[2], true);
         },
         Command(ID_EDIT_CLEAR)},
        {"cut of a bound group and a text sharing a named variable", OP_DELETE,
         [](CGMDoc& doc, FakeEditView& view) {
             // An unselected rectangle sits between the group and the N texts, and the second N
             // text also stays unselected.
             SelectedGroup(doc, view);
             AddRect(doc, {0, 0, 500, 500});
             SharingNamedVariable(doc, view);
         },
         Command(ID_EDIT_CUT)},
        {"paste of a copied group, a locked rectangle and a text of a named variable", OP_PASTE,
         [](CGMDoc& doc, FakeEditView& view) {
             SelectedGroup(doc, view);
             // The locked rectangle joins the copied selection before SharingNamedVariable adds
             // its text.
             view.Select(AddRect(doc, {4000, 1000, 5000, 2000}, OBJFLAG_LOCKED), true);
             SharingNamedVariable(doc, view);
             // Copying happens during setup, so only the paste is recorded after the history is
             // cleared.
             EditCopy(view);
         },
         Command(ID_EDIT_PASTE)},
        {"paste with nothing of ours on the clipboard", OP_PASTE,
         [](CGMDoc& doc, FakeEditView& view) {
             view.Select(AddRect(doc, {1000, 1000, 2000, 2000}));
             // The clipboard holds a single plain-text byte and nothing in the editor's own
             // format.
             Clipboard().Put("text/plain", {'x'});
         },
         // Submitted past the view's rule, which keeps Paste disabled here.
         [](FakeEditView& view) {
             // With no clipboard data passed, the command still leaves an entry, but the row
             // expects it to change nothing.
             CommandProcessorOf(*view.GetDocument()).Submit(
                 std::make_unique<CPasteCommand>(IDS_CMD_PASTE, OP_PASTE, &view, std::nullopt));
         },
         true, false},
        {"group of the objects at 1 and 3 of five, one locked", OP_GROUP,
         [](CGMDoc& doc, FakeEditView& view) {
             // Object 3 is locked and selected first, then object 1 is added.
             const std::vector<CDrawObj*> objects = Rectangles(doc, 5, 3);
             view.Select(objects[3]);
             view.Select(objects[1], true);
         },
         Command(ID_ARRANGE_GROUP)},
        {"group of a bound group and a text sharing a named variable", OP_GROUP,
         [](CGMDoc& doc, FakeEditView& view) {
             SelectedGroup(doc, view);
             AddRect(doc, {0, 0, 500, 500});
             SharingNamedVariable(doc, view);
         },
         Command(ID_ARRANGE_GROUP)},
        {"ungroup beside a plain object", OP_UNGROUP,
         [](CGMDoc& doc, FakeEditView& view) {
             AddRect(doc, {0, 0, 500, 500});
             SelectedGroup(doc, view);
             // The group lies between two plain rectangles in the list, and only the group and the
             // later rectangle are selected.
             view.Select(AddRect(doc, {4000, 1000, 5000, 2000}), true);
         },
         Command(ID_ARRANGE_UNGROUP)},
        {"ungroup of a turned, locked group with a remark and a property", OP_UNGROUP,
         [](CGMDoc& doc, FakeEditView& view) {
             SelectedGroup(doc, view);
             // The group is the only selected object, so front() is the group. Its attributes are
             // changed after selection, and ungrouping and its undo must carry them.
             CDrawObj* group = view.GetSelection().front();
             group->m_strRemark = "remark of the group";
             group->m_nRotation = 1;
             group->m_dwFlags = OBJFLAG_LOCKED | (2 << OBJFLAG_MIRROR_SHIFT);
             group->m_bTransparent = 0;
             group->SetProperty(300, "7");
         },
         Command(ID_ARRANGE_UNGROUP)},
        {"size drag that ends where it began", OP_CLOSE_UNITE,
         [](CGMDoc& doc, FakeEditView& view) { view.Select(AddRect(doc, {1000, 1000, 3000, 2000})); },
         [](FakeEditView& view) {
             // The pointer goes out and returns to where it started before release, so the net
             // change is zero and the row expects no entry.
             view.Down({3000, 2000});
             view.Move({3500, 2500});
             view.Move({3000, 2000});
             view.Up({3000, 2000});
         },
         false},
        {"lock", 20, Arranged, Command(ID_ARRANGE_LOCK)},
        {"colour", 35, Formatted, Command(ID_FORMAT_COLOR)},
        {"resident face for a 10.5 pt text", 40, Formatted, FontChange(40, "Zebra Font A", 0)},
        {"size", 41, Formatted, FontChange(41, "", 1400)},
        {"bold", 42, Formatted, Command(ID_FORMAT_BOLD)},
        {"italic", 43, Formatted, Command(ID_FORMAT_ITALIC)},
        {"underline", 44, Formatted, Command(ID_FORMAT_UNDERLINE)},
        {"white on black", 45, Formatted, Command(ID_FORMAT_INVERSE)},
        {"text left", 50, Formatted, Command(ID_TEXT_ALIGN_LEFT)},
        {"text right", 51, Formatted, Command(ID_TEXT_ALIGN_RIGHT)},
        {"text centre", 52, Formatted, Command(ID_TEXT_ALIGN_CENTER)},
        {"text justified", 53, Formatted, Command(ID_TEXT_ALIGN_JUSTIFY)},
        {"align tops", 60, Arranged, Command(ID_ALIGN_TOP)},
        {"align left edges", 61, Arranged, Command(ID_ALIGN_LEFT)},
        {"align right edges", 62, Arranged, Command(ID_ALIGN_RIGHT)},
        {"align bottoms", 63, Arranged, Command(ID_ALIGN_BOTTOM)},
        {"align vertical middles", 64, Arranged, Command(ID_ALIGN_HORZ_CENTER)},
        {"align horizontal middles", 65, Arranged, Command(ID_ALIGN_VERT_CENTER)},
        {"equal horizontal spacing", 67, Arranged, Command(ID_SPACE_HORZ)},
        {"equal vertical spacing", 68, Arranged, Command(ID_SPACE_VERT)},
        {"same width", 71, Arranged, Command(ID_SAME_WIDTH)},
        {"same height", 72, Arranged, Command(ID_SAME_HEIGHT)},
        {"same size", 73, Arranged, Command(ID_SAME_SIZE)},
        {"centre on the label horizontally", 75, Arranged, Command(ID_CENTER_HORZ)},
        {"centre on the label vertically", 76, Arranged, Command(ID_CENTER_VERT)},
        {"to the front", 80, ArrangedMiddle, Command(ID_ARRANGE_TO_FRONT)},
        {"to the back", 81, ArrangedMiddle, Command(ID_ARRANGE_TO_BACK)},
        {"forward", 82, ArrangedMiddle, Command(ID_ARRANGE_FORWARD)},
        {"backward", 83, ArrangedMiddle, Command(ID_ARRANGE_BACKWARD)},
        {"turn left", 90, Arranged, Command(ID_ROTATE_LEFT)},
        {"turn right", 91, Arranged, Command(ID_ROTATE_RIGHT)},
        {"half a turn", 92, Arranged, Command(ID_ROTATE_180)},
        {"display normal", 95,
         [](CGMDoc& doc, FakeEditView& view) {
             // The label's rotation is set away from normal first, so the normal-display command
             // has something to undo.
             Arranged(doc, view);
             doc.GetLabelFormat().SetRotation(2);
         },
         Command(ID_VIEW_ROTATE_NORMAL)},
        {"display turned left", 96, Arranged, Command(ID_VIEW_ROTATE_LEFT)},
        {"display turned right", 97, Arranged, Command(ID_VIEW_ROTATE_RIGHT)},
        {"display half a turn", 98, Arranged, Command(ID_VIEW_ROTATE_180)},
        {"display turned right with a line stored right to left in a group", 97,
         [](CGMDoc& doc, FakeEditView&) {
             // The setup selects nothing. The display command must still turn this line, stored
             // right to left, inside the group.
             auto line = std::make_unique<CDrawLine>(CRect(3000, 1000, 2000, 2500));
             line->m_nDirection = LINEDIR_FIRST_DIAGONAL;
             auto group = std::make_unique<CDrawGroup>();
             group->AddMember(std::move(line));
             group->AddMember(std::make_unique<CDrawRect>(CRect(1000, 3000, 2000, 3500)));
             group->RecalcRect();
             doc.AddObject(std::move(group));
         },
         Command(ID_VIEW_ROTATE_RIGHT)},
        {"to the label's left", 101, Arranged, Command(ID_ALIGN_LABEL_LEFT)},
        {"to the label's top", 102, Arranged, Command(ID_ALIGN_LABEL_TOP)},
        {"to the label's right", 103, Arranged, Command(ID_ALIGN_LABEL_RIGHT)},
        {"to the label's bottom", 104, Arranged, Command(ID_ALIGN_LABEL_BOTTOM)},
        // The document and data commands, each with its dialog answered.
        {"property sheet changing a barcode's font", OP_PROPERTIES,
         [](CGMDoc& doc, FakeEditView& view) {
             view.Select(AddBarcode(doc, {1000, 1000}, "1234"));
             // The fake sheet raises the barcode's font size by 300 and answers OK, so the
             // properties command sees a real change.
             RowDialogs().sheet = [](CDrawObj& object) {
                 static_cast<CDrawBarcode&>(object).m_nFontSize += 300;
                 return SHEET_OK;
             };
         },
         [](FakeEditView& view) { OnDocumentCommand(view, ID_OBJECT_PROPERTIES); }},
        {"label setup changing the label size", OP_LABEL_SETUP,
         [](CGMDoc& doc, FakeEditView&) {
             AddRect(doc, {1000, 1000, 2000, 2000});
             // The fake edits the working copy of the label format it is handed and confirms.
             RowDialogs().labelSetup = [](CLabelFormat& working) {
                 working.m_sizeLabel = {6000, 4000};
                 return true;
             };
         },
         [](FakeEditView& view) { OnDocumentCommand(view, ID_LABEL_SETUP); }},
        {"data-source setup choosing a workbook", OP_DATABASE_SETUP,
         [](CGMDoc&, FakeEditView&) {
             RowDialogs().dataSource = [](DATASOURCESETTINGS& settings) {
                 // Fills the settings the dialog would return. The command must store them and
                 // undo back to the previous source.
                 settings.m_nKind = 2;
                 settings.m_strDataText1 = "stock.xlsx";
                 settings.m_strTable = "Sheet1";
                 return true;
             };
         },
         [](FakeEditView& view) { OnDocumentCommand(view, ID_DATABASE_SETUP); }},
        {"data source removed", OP_DATABASE_REMOVE,
         [](CGMDoc& doc, FakeEditView&) {
             RowDialogs();
             doc.GetLabelFormat().m_strDataFile = "names.txt";
             doc.GetLabelFormat().m_strFieldList = "0\rname\n";
         },
         [](FakeEditView& view) { OnDocumentCommand(view, ID_DATABASE_REMOVE); }},
        {"keyboard input typed before printing", OP_PROMPT_INPUT,
         [](CGMDoc& doc, FakeEditView&) {
             // Keyboard kind gives the prompt-input dialog a note for this text. The fake rewrites
             // the first note's value.
             AddText(doc, {1000, 1000}, "typed here")->GetVariables().front()->m_nKind = VARKIND_KEYBOARD;
             RowDialogs().promptInput = [](CPromptInputDlg& dialog) {
                 dialog.Notes().front().m_strValue = "new text";
                 return true;
             };
         },
         [](FakeEditView& view) { SubmitPromptInput(view); }},
        {"data update after a job of 10", OP_DATA_AFTER_PRINT,
         [](CGMDoc& doc, FakeEditView&) {
             RowDialogs();
             // A serial variable with the update-data print flag set, so the after-print update
             // has a value to advance for the job.
             AddText(doc, {1000, 1000}, "01")->GetVariables().front()->m_nKind = VARKIND_SERIAL;
             doc.GetLabelFormat().m_dwPrintFlags = PRINTFLAG_UPDATE_DATA;
         },
         [](FakeEditView& view) { SubmitDataAfterPrint(view, 10, 10); }},
        {"one object's data changed", OP_CHANGE_DATA,
         [](CGMDoc& doc, FakeEditView& view) {
             view.Select(AddText(doc, {1000, 1000}, "before"));
             // The fake writes a new value into the dialog's first row and confirms.
             RowDialogs().dataChange = [](CDataChangeDlg& dialog) {
                 dialog.m_rows.front().m_strValue = "after";
                 return true;
             };
         },
         [](FakeEditView& view) {
             // Submitted straight to the processor with only the view as context.
             CommandProcessorOf(*view.GetDocument()).Submit(
                 std::make_unique<CChangeDataCommand>(IDS_CMD_CHANGE_DATA, OP_CHANGE_DATA, &view));
         }},
        {"prompt order confirmed unchanged leaves no entry", OP_PROMPT_ORDER,
         [](CGMDoc& doc, FakeEditView&) {
             AddText(doc, {1000, 1000}, "a")->GetVariables().front()->m_nKind = VARKIND_KEYBOARD;
             AddText(doc, {1000, 2000}, "b")->GetVariables().front()->m_nKind = VARKIND_KEYBOARD;
             RowDialogs().promptOrder = [](CDataNameVarDlg& dialog) {
                 // Confirms the order exactly as shown. Since nothing changes, the row expects no
                 // history entry at all.
                 dialog.OnOK();
                 return true;
             };
         },
         [](FakeEditView& view) { OnDocumentCommand(view, ID_PROMPT_ORDER); }, false},
    };
    return rows;
}

// Fixture for both tests below.
class RoundTrip : public EditorTest {};

TEST_F(RoundTrip, EveryOpUndoesAndRedoesToTheSameBytesAndSelection)
{
    // Each row gets a fresh document and view, so no row sees another row's objects, history or
    // selection.
    for (const RoundTripRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        CGMDoc rowDoc;
        FakeEditView rowView(rowDoc);
        row.setup(rowDoc, rowView);
        CCommandProcessor& history = CommandProcessorOf(rowDoc);
        // Cleared after the setup so that entries the setup made, such as the copy in the paste
        // rows, do not count.
        history.ClearAll();
        const auto before = Snapshot(rowDoc);
        const auto selectionBefore = SelectedPositions(rowView);

        row.act(rowView);
        // Every act must leave the select tool current, including the creation rows that switched
        // to a shape.
        EXPECT_EQ(CDrawTool::GetCurrentShape(), SHAPE_SELECT);
        // For rows that leave no entry, only the history count and stored bytes are checked, not
        // the selection.
        if (!row.entry) {
            EXPECT_EQ(history.GetCount(), 0);
            EXPECT_EQ(Snapshot(rowDoc), before);
            continue;
        }
        // An ASSERT here returns from the whole test body, so a failing row stops every row after
        // it.
        ASSERT_EQ(history.GetCount(), 1);
        EXPECT_EQ(history.GetCommand(0)->GetOp(), row.op);
        // A command may stay open after its act only when it is a move, which later keystrokes can
        // extend.
        EXPECT_FALSE(history.GetCommand(0)->IsOpen() && row.op != OP_MOVE);
        const auto after = Snapshot(rowDoc);
        const auto selectionAfter = SelectedPositions(rowView);
        EXPECT_EQ(after != before, row.changes);

        // Undo must restore both the stored bytes and the positions of the selected objects.
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Snapshot(rowDoc), before);
        EXPECT_EQ(SelectedPositions(rowView), selectionBefore);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Snapshot(rowDoc), after);
        EXPECT_EQ(SelectedPositions(rowView), selectionAfter);
        // A second round on the redone state.
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Snapshot(rowDoc), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Snapshot(rowDoc), after);
    }
}

// Every op of a command class the editor declares has a row above; a new command
// class brings its rows.
TEST_F(RoundTrip, EveryOpOfEveryBuiltCommandClassHasARow)
{
    // The editor's headers are found two levels above the fixtures directory.
    const std::filesystem::path editor = std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "editor";
    // Matches only classes that derive publicly and directly from CCommand, capturing the class
    // name. A class deriving through another command class is not matched.
    const std::regex declared(R"(class\s+(C\w+Command)\s*:\s*public\s+CCommand\b)");
    std::set<std::string> built;
    // The iteration is not recursive, and only .h files are read.
    for (const auto& entry : std::filesystem::directory_iterator(editor)) {
        if (entry.path().extension() != ".h")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it)
            built.insert((*it)[1]);
    }
    // If the path or the pattern matched nothing, the loop below would pass with nothing to check.
    // This assertion rules that out.
    ASSERT_TRUE(built.contains("CNewCommand"));
    std::set<int> covered;
    for (const RoundTripRow& row : Rows())
        covered.insert(row.op);
    // An op is required to have a row only when its class name was found declared in the editor's
    // headers.
    for (const CommandOp& op : CommandOps())
        if (built.contains(std::string(op.className))) {
            EXPECT_TRUE(covered.contains(op.op)) << op.className << " op " << op.op << " has no round-trip row";
        }
}

} // namespace
} // namespace glyph::test
