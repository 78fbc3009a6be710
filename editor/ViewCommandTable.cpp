/*
 * Describes each document-window command as a row of a static table. A row holds its op, the modes
 * it may run in, how many selected objects it needs, an optional rule that refines enabled,
 * checked or text, and either a factory that builds an undoable command or an action that runs
 * directly. UpdateViewCommand works out a row's state from the context. RunViewCommand runs a row
 * only when that state is enabled, submitting any built command to the document's command
 * processor. A second table maps keys to commands, and MenuKeyText and WithMenuKey build menu
 * shortcut text from it.
 */
#include "editor/ViewCommandTable.h"

#include "dialogs/ExportBarcodeDlg.h"
#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/Variable.h"
#include "editor/ArrangeCommands.h"
#include "editor/CommandOps.h"
#include "editor/CommandProcessor.h"
#include "editor/DocumentCommands.h"
#include "editor/Clipboard.h"
#include "editor/ClipboardArchive.h"
#include "editor/DrawTool.h"
#include "editor/EditActions.h"
#include "editor/EditCommands.h"
#include "editor/FormatCommands.h"
#include "editor/ViewGeometry.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/PrnProcessor.h"
#include "document/FontsEnum.h"

#include <algorithm>
#include <array>

namespace glyph {

namespace {

// ---- the rows' own rules ----

void NotLastObject(const ViewCommandContext& context, ViewCommandState& state);
// Declared ahead of the table so that the rows can name them; their bodies follow the selection
// helpers.
void NotFirstObject(const ViewCommandContext& context, ViewCommandState& state);
void TwoPromptedVariables(const ViewCommandContext& context, ViewCommandState& state);
void LockText(const ViewCommandContext& context, ViewCommandState& state);
void BoldMark(const ViewCommandContext& context, ViewCommandState& state);
void ItalicMark(const ViewCommandContext& context, ViewCommandState& state);
void UnderlineMark(const ViewCommandContext& context, ViewCommandState& state);
void InverseMark(const ViewCommandContext& context, ViewCommandState& state);
void ColourRule(const ViewCommandContext& context, ViewCommandState& state);
void AlignLeftMark(const ViewCommandContext& context, ViewCommandState& state);
void AlignRightMark(const ViewCommandContext& context, ViewCommandState& state);
void AlignCenterMark(const ViewCommandContext& context, ViewCommandState& state);
void AlignJustifyMark(const ViewCommandContext& context, ViewCommandState& state);
void ZoomOutRule(const ViewCommandContext& context, ViewCommandState& state);
void ZoomInRule(const ViewCommandContext& context, ViewCommandState& state);
void RotationNormalMark(const ViewCommandContext& context, ViewCommandState& state);
void RotationLeftMark(const ViewCommandContext& context, ViewCommandState& state);
void RotationRightMark(const ViewCommandContext& context, ViewCommandState& state);
void Rotation180Mark(const ViewCommandContext& context, ViewCommandState& state);
void DataSourceOpen(const ViewCommandContext& context, ViewCommandState& state);
void OneBarcode(const ViewCommandContext& context, ViewCommandState& state);
void DocumentModified(const ViewCommandContext& context, ViewCommandState& state);
void UnmarkedOnTemplate(const ViewCommandContext& context, ViewCommandState& state);
void ClipboardOffersObjects(const ViewCommandContext& context, ViewCommandState& state);
void GroupSelected(const ViewCommandContext& context, ViewCommandState& state);

// ---- the rows' actions and special factories ----

void Nothing(const ViewCommandContext&) {}
// Actions run without putting anything on the undo history. Factories return a command for
// RunViewCommand to submit, or null to submit nothing.
void ZoomOut(const ViewCommandContext& context);
void ZoomIn(const ViewCommandContext& context);
void FitWindow(const ViewCommandContext& context);
void Copy(const ViewCommandContext& context) { EditCopy(context.view); }
void Paste(const ViewCommandContext& context);
void ExportBarcode(const ViewCommandContext& context);
std::unique_ptr<CCommand> RotateLabelView(int nameId, int op, IDocumentView& view);
std::unique_ptr<CCommand> Cut(int nameId, int op, IDocumentView& view);

// The document and data commands run their dialogs and submit their own commands.
template <int Id> void DocumentCommand(const ViewCommandContext& context) { OnDocumentCommand(context.view, Id); }

// Used as a row's most selected objects to mean no upper limit.
constexpr int kAny = -1;

// id, op, mode rule, least and most selected objects, own rule, factory, action.
const std::array kViewCommands{
    ViewCommandRow{ID_EDIT_PROPERTIES, 14, ModeRule::E0, 1, kAny, nullptr, nullptr, DocumentCommand<ID_EDIT_PROPERTIES>},
    ViewCommandRow{ID_PROMPT_VAR_ORDER, 111, ModeRule::always, 0, kAny, TwoPromptedVariables, nullptr,
                   DocumentCommand<ID_PROMPT_VAR_ORDER>},
    ViewCommandRow{ID_CANCEL_EDIT_COMMAND, 0, ModeRule::always, 0, kAny, nullptr, nullptr, Nothing},
    ViewCommandRow{ID_OLE_INSERT_NEW_OBJECT, 0, ModeRule::never, 0, kAny, nullptr, nullptr, Nothing},
    ViewCommandRow{ID_EDIT_CUT, OP_DELETE, ModeRule::E0, 1, kAny, nullptr, Cut},
    ViewCommandRow{ID_EDIT_COPY, 0, ModeRule::always, 1, kAny, nullptr, nullptr, Copy},
    ViewCommandRow{ID_EDIT_PASTE, OP_PASTE, ModeRule::E0, 0, kAny, ClipboardOffersObjects, nullptr, Paste},
    ViewCommandRow{ID_EDIT_CLEAR, OP_DELETE, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CDeleteCommand>},
    ViewCommandRow{ID_ARRANGE_GROUP, OP_GROUP, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CGroupCommand>},
    ViewCommandRow{ID_ARRANGE_UNGROUP, OP_UNGROUP, ModeRule::E0, 1, kAny, GroupSelected,
                   MakeViewCommand<CGroupCommand>},
    ViewCommandRow{ID_ARRANGE_TO_FRONT, 80, ModeRule::E1, 1, 1, NotLastObject, MakeViewCommand<CZOrderCommand>},
    ViewCommandRow{ID_ARRANGE_FORWARD, 82, ModeRule::E1, 1, 1, NotLastObject, MakeViewCommand<CZOrderCommand>},
    ViewCommandRow{ID_ARRANGE_BACKWARD, 83, ModeRule::E1, 1, 1, NotFirstObject, MakeViewCommand<CZOrderCommand>},
    ViewCommandRow{ID_ARRANGE_TO_BACK, 81, ModeRule::E1, 1, 1, NotFirstObject, MakeViewCommand<CZOrderCommand>},
    ViewCommandRow{ID_ALIGN_LEFT, 61, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_RIGHT, 62, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_TOP, 60, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_BOTTOM, 63, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_HORZ_CENTER, 64, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_VERT_CENTER, 65, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_CENTER_HORZ, 75, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_CENTER_VERT, 76, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_LABEL_TOP, 102, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_LABEL_LEFT, 101, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_LABEL_RIGHT, 103, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_ALIGN_LABEL_BOTTOM, 104, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CAlignCommand>},
    ViewCommandRow{ID_SPACE_HORZ, 67, ModeRule::E0, 3, kAny, nullptr, MakeViewCommand<CSpaceCommand>},
    ViewCommandRow{ID_SPACE_VERT, 68, ModeRule::E0, 3, kAny, nullptr, MakeViewCommand<CSpaceCommand>},
    ViewCommandRow{ID_SAME_WIDTH, 71, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CSameSizeCommand>},
    ViewCommandRow{ID_SAME_HEIGHT, 72, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CSameSizeCommand>},
    ViewCommandRow{ID_SAME_SIZE, 73, ModeRule::E0, 2, kAny, nullptr, MakeViewCommand<CSameSizeCommand>},
    ViewCommandRow{ID_ROTATE_LEFT, 90, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CRotateCommand>},
    ViewCommandRow{ID_ROTATE_180, 92, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CRotateCommand>},
    ViewCommandRow{ID_ROTATE_RIGHT, 91, ModeRule::E0, 1, kAny, nullptr, MakeViewCommand<CRotateCommand>},
    ViewCommandRow{ID_ARRANGE_LOCK, 20, ModeRule::E0, 0, kAny, LockText, MakeViewCommand<CLockCommand>},
    ViewCommandRow{ID_FORMAT_BOLD, 42, ModeRule::E0, 0, kAny, BoldMark, MakeViewCommand<CChangeFontCommand>},
    ViewCommandRow{ID_FORMAT_ITALIC, 43, ModeRule::E0, 0, kAny, ItalicMark, MakeViewCommand<CChangeFontCommand>},
    ViewCommandRow{ID_FORMAT_UNDERLINE, 44, ModeRule::E0, 0, kAny, UnderlineMark, MakeViewCommand<CChangeFontCommand>},
    ViewCommandRow{ID_FORMAT_INVERSE, 45, ModeRule::E0, 0, kAny, InverseMark, MakeViewCommand<CChangeFontCommand>},
    ViewCommandRow{ID_FORMAT_COLOR, 35, ModeRule::E0, 1, kAny, ColourRule, MakeViewCommand<CChangeColorCommand>},
    ViewCommandRow{ID_TEXT_ALIGN_LEFT, 50, ModeRule::E0, 0, kAny, AlignLeftMark, MakeViewCommand<CTextAlignCommand>},
    ViewCommandRow{ID_TEXT_ALIGN_RIGHT, 51, ModeRule::E0, 0, kAny, AlignRightMark,
                   MakeViewCommand<CTextAlignCommand>},
    ViewCommandRow{ID_TEXT_ALIGN_CENTER, 52, ModeRule::E0, 0, kAny, AlignCenterMark,
                   MakeViewCommand<CTextAlignCommand>},
    ViewCommandRow{ID_TEXT_ALIGN_JUSTIFY, 53, ModeRule::E0, 0, kAny, AlignJustifyMark,
                   MakeViewCommand<CTextAlignCommand>},
    ViewCommandRow{ID_VIEW_ZOOM_OUT, 0, ModeRule::always, 0, kAny, ZoomOutRule, nullptr, ZoomOut},
    ViewCommandRow{ID_VIEW_ZOOM_IN, 0, ModeRule::always, 0, kAny, ZoomInRule, nullptr, ZoomIn},
    ViewCommandRow{ID_VIEW_FIT_WINDOW, 0, ModeRule::always, 0, kAny, nullptr, nullptr, FitWindow},
    ViewCommandRow{ID_VIEW_ROTATE_NORMAL, 95, ModeRule::always, 0, kAny, RotationNormalMark, RotateLabelView},
    ViewCommandRow{ID_VIEW_ROTATE_LEFT, 96, ModeRule::always, 0, kAny, RotationLeftMark, RotateLabelView},
    ViewCommandRow{ID_VIEW_ROTATE_RIGHT, 97, ModeRule::always, 0, kAny, RotationRightMark, RotateLabelView},
    ViewCommandRow{ID_VIEW_ROTATE_180, 98, ModeRule::always, 0, kAny, Rotation180Mark, RotateLabelView},
    ViewCommandRow{ID_LABEL_SETUP, 21, ModeRule::E1, 0, kAny, nullptr, nullptr, DocumentCommand<ID_LABEL_SETUP>},
    ViewCommandRow{ID_DATABASE_SETUP, 25, ModeRule::E1, 0, kAny, nullptr, nullptr, DocumentCommand<ID_DATABASE_SETUP>},
    ViewCommandRow{ID_DATABASE_REMOVE, 26, ModeRule::E1, 0, kAny, DataSourceOpen, nullptr,
                   DocumentCommand<ID_DATABASE_REMOVE>},
    ViewCommandRow{ID_EXPORT_BARCODE, 0, ModeRule::always, 1, 1, OneBarcode, nullptr, ExportBarcode},
    ViewCommandRow{57603, 0, ModeRule::always, 0, kAny, DocumentModified},
    ViewCommandRow{ID_OPTIONS_LOGIN_COMMAND, 0, ModeRule::never, 0, kAny, UnmarkedOnTemplate},
    ViewCommandRow{ID_OPTIONS_PASSWORD_COMMAND, 0, ModeRule::never, 0, kAny, UnmarkedOnTemplate},
};

// The document window's keys: modifiers, key, command. Ctrl+Y is the desktop's Redo:
// the Redo item's text names it until the history's text replaces it.
constexpr std::array kViewKeys{
    ViewKey{KEYMOD_ALT, VK_RETURN, ID_EDIT_PROPERTIES},
    ViewKey{0, VK_DELETE, ID_EDIT_CLEAR},
    ViewKey{KEYMOD_CTRL, 'C', ID_EDIT_COPY},
    ViewKey{KEYMOD_CTRL, VK_INSERT, ID_EDIT_COPY},
    ViewKey{KEYMOD_CTRL, 'X', ID_EDIT_CUT},
    ViewKey{KEYMOD_SHIFT, VK_DELETE, ID_EDIT_CUT},
    ViewKey{KEYMOD_CTRL, 'V', ID_EDIT_PASTE},
    ViewKey{KEYMOD_SHIFT, VK_INSERT, ID_EDIT_PASTE},
    ViewKey{KEYMOD_CTRL, 'Z', 57643},
    ViewKey{KEYMOD_ALT, VK_BACK, 57643},
    ViewKey{KEYMOD_CTRL, 'Y', 57644},
    ViewKey{KEYMOD_CTRL, 'A', 57642},
    ViewKey{KEYMOD_CTRL, 'S', 57603},
    ViewKey{KEYMOD_CTRL, 'P', 57607},
    ViewKey{0, VK_ESCAPE, ID_CANCEL_EDIT_COMMAND},
    ViewKey{KEYMOD_CTRL, 'G', ID_ARRANGE_GROUP},
    ViewKey{KEYMOD_CTRL, 'U', ID_ARRANGE_UNGROUP},
    ViewKey{KEYMOD_CTRL, 'B', ID_ARRANGE_TO_BACK},
    ViewKey{KEYMOD_CTRL, 'L', ID_ARRANGE_LOCK},
    ViewKey{KEYMOD_CTRL, 'E', ID_EXPORT_BARCODE},
    ViewKey{KEYMOD_CTRL, VK_OEM_MINUS, ID_VIEW_ZOOM_OUT},
    ViewKey{KEYMOD_CTRL, VK_OEM_PLUS, ID_VIEW_ZOOM_IN},
    ViewKey{KEYMOD_CTRL | KEYMOD_SHIFT, VK_OEM_PLUS, ID_VIEW_ZOOM_IN},
    ViewKey{KEYMOD_CTRL | KEYMOD_ALT, '0', ID_VIEW_FIT_WINDOW},
    ViewKey{0, 'A', 32800},
    ViewKey{0, 'L', 32803},
    ViewKey{0, 'R', 32804},
    ViewKey{0, 'B', 32801},
    ViewKey{0, 'P', 32805},
    ViewKey{0, 'T', 32802},
    ViewKey{0, 'Z', 32810},
    ViewKey{0, 'D', 32806},
};

// ---- selection helpers ----

bool IsText(const CDrawObj* object) { return object->m_nKind == OBJKIND_TEXT; }
bool IsBarcode(const CDrawObj* object) { return object->m_nKind == OBJKIND_BARCODE; }

// Answers 0 when there is no document or no driver, so every capability question then reads as
// unsupported.
int DriverAnswer(const CGMDoc* doc, int question)
{
    const CPrnProcessor* driver = doc ? doc->GetPrinterDriver() : nullptr;
    return driver ? driver->GetCapability(question, 0) : 0;
}

// Null when there is no document, when its catalogue is not a CFontsEnum, or when the face is not
// in it.
const CGMFont* CatalogueFont(const CGMDoc* doc, const std::string& face)
{
    const auto* fonts = doc ? dynamic_cast<const CFontsEnum*>(doc->GetFontCatalog()) : nullptr;
    return fonts ? fonts->FindFont(face) : nullptr;
}

// A face the editor can draw white on black: not in the catalogue, a system font,
// or a resident font the driver prints reversed.
bool ReversibleFace(const CGMDoc* doc, const std::string& face, bool driverReverses)
{
    const CGMFont* font = CatalogueFont(doc, face);
    return font == nullptr || font->IsWindowsFont() || driverReverses;
}

// The style, alignment and white-on-black commands' candidates, visited with their
// font fields.
struct FontFields {
    // Bit flags, tested against FONTSTYLE_BOLD and FONTSTYLE_ITALIC.
    int style;
    // Nonzero when underlined.
    int underline;
    // Compared with the TEXTALIGN_ values.
    int align;
};
// Visits text objects, and barcodes that show a readable line, in selection order; visit returns
// false to stop. The count includes the candidate at which the walk stopped.
template <class Visit>
int ForEachFontCandidate(const std::vector<CDrawObj*>& selection, Visit visit)
{
    int count = 0;
    for (const CDrawObj* object : selection) {
        if (IsText(object)) {
            const auto& text = static_cast<const CDrawText&>(*object);
            ++count;
            if (!visit(FontFields{text.m_nFontStyle, text.m_bUnderline, text.m_nAlign}))
                break;
        } else if (IsBarcode(object) && ShowsReadableLine(*object)) {
            const auto& barcode = static_cast<const CDrawBarcode&>(*object);
            ++count;
            if (!visit(FontFields{barcode.m_nFontStyle, barcode.m_bUnderline, barcode.m_nTextAlign}))
                break;
        }
    }
    return count;
}

// Enabled with a mark when every candidate passes; disabled and unmarked without one.
template <class Has>
void MarkAll(const ViewCommandContext& context, ViewCommandState& state, Has has)
{
    bool all = true;
    // The visitor always returns true, so every candidate is counted. For example, two bold texts
    // and a picture give count 2 with all true, so the item is enabled and checked; one bold and
    // one plain text give enabled but unchecked.
    const int count = ForEachFontCandidate(context.Selection(), [&](const FontFields& fields) {
        all = all && has(fields);
        return true;
    });
    state.enabled = count > 0;
    state.checked = count > 0 && all;
}

void NotLastObject(const ViewCommandContext& context, ViewCommandState& state)
{
    const std::vector<CDrawObj*> objects = context.Document()->GetObjectList();
    // The row allows exactly one selected object, so front() is that object. To front and forward
    // are disabled when it is already last in the object list.
    state.enabled = !objects.empty() && objects.back() != context.Selection().front();
}

void NotFirstObject(const ViewCommandContext& context, ViewCommandState& state)
{
    const std::vector<CDrawObj*> objects = context.Document()->GetObjectList();
    // Backward and to back are disabled when the single selected object is already first in the
    // list.
    state.enabled = !objects.empty() && objects.front() != context.Selection().front();
}

void TwoPromptedVariables(const ViewCommandContext& context, ViewCommandState& state)
{
    const std::vector<CVariable*> variables = context.Document()->GetVariableList();
    // Enabled only with two or more prompted variables.
    state.enabled = std::count_if(variables.begin(), variables.end(),
                                  [](const CVariable* variable) { return variable->IsPrompted(); }) >= 2;
}

void LockText(const ViewCommandContext& context, ViewCommandState& state)
{
    const auto& selection = context.Selection();
    // An empty selection counts as not all locked.
    const bool allLocked = !selection.empty() && std::all_of(selection.begin(), selection.end(),
                                                             [](const CDrawObj* object) { return object->IsLocked(); });
    state.enabled = !selection.empty();
    // The text switches to unlock only when every selected object is locked; a single unlocked
    // object keeps the lock text.
    state.text = LoadEditorString(allLocked ? IDS_UNLOCK_POSITION : IDS_LOCK_POSITION);
}

void BoldMark(const ViewCommandContext& context, ViewCommandState& state)
{
    MarkAll(context, state, [](const FontFields& f) { return (f.style & FONTSTYLE_BOLD) != 0; });
}

void ItalicMark(const ViewCommandContext& context, ViewCommandState& state)
{
    MarkAll(context, state, [](const FontFields& f) { return (f.style & FONTSTYLE_ITALIC) != 0; });
}

void UnderlineMark(const ViewCommandContext& context, ViewCommandState& state)
{
    MarkAll(context, state, [](const FontFields& f) { return f.underline != 0; });
}

// Unlike MarkAll, barcodes count here whether or not they show a readable line, and only faces
// that ReversibleFace accepts are candidates. The driver is asked once for the whole selection.
void InverseMark(const ViewCommandContext& context, ViewCommandState& state)
{
    const CGMDoc* doc = context.Document();
    const bool driverReverses = DriverAnswer(doc, PRNCAP_REVERSE_TEXT) != 0;
    int count = 0;
    bool all = true;
    for (const CDrawObj* object : context.Selection()) {
        const std::string* face = nullptr;
        int style = 0;
        if (IsText(object)) {
            face = &static_cast<const CDrawText&>(*object).m_strFaceName;
            style = static_cast<const CDrawText&>(*object).m_nFontStyle;
        } else if (IsBarcode(object)) {
            face = &static_cast<const CDrawBarcode&>(*object).m_strFaceName;
            style = static_cast<const CDrawBarcode&>(*object).m_nFontStyle;
        }
        // Objects that are neither text nor barcode, and faces that cannot be drawn reversed,
        // neither enable the item nor clear its mark.
        if (face == nullptr || !ReversibleFace(doc, *face, driverReverses))
            continue;
        ++count;
        all = all && (style & FONTSTYLE_REVERSE) != 0;
    }
    state.enabled = count > 0;
    state.checked = count > 0 && all;
}

void ColourRule(const ViewCommandContext& context, ViewCommandState& state)
{
    const CGMDoc* doc = context.Document();
    // Disabled unless the driver answers exactly 1 to the colour question; without a document or
    // driver, the answer is 0.
    if (DriverAnswer(doc, PRNCAP_COLOURS) != 1) {
        state.enabled = false;
        return;
    }
    const bool driverDrawsText = DriverAnswer(doc, PRNCAP_REVERSE_TEXT) != 0;
    const auto& selection = context.Selection();
    // Enabled when any selected object can take a colour. Pictures never can and other non-text
    // objects always can. Text can when its face is outside the catalogue, is a system font, or
    // the driver answers the reverse-text question.
    state.enabled = std::any_of(selection.begin(), selection.end(), [&](const CDrawObj* object) {
        if (object->m_nKind == OBJKIND_PICTURE)
            return false;
        if (!IsText(object))
            return true;
        const CGMFont* font = CatalogueFont(doc, static_cast<const CDrawText&>(*object).m_strFaceName);
        return font == nullptr || font->IsWindowsFont() || driverDrawsText;
    });
}

// Checked when every candidate has the given alignment.
void AlignMark(const ViewCommandContext& context, ViewCommandState& state, int align)
{
    MarkAll(context, state, [align](const FontFields& f) { return f.align == align; });
}
void AlignLeftMark(const ViewCommandContext& c, ViewCommandState& s) { AlignMark(c, s, TEXTALIGN_LEFT); }
void AlignRightMark(const ViewCommandContext& c, ViewCommandState& s) { AlignMark(c, s, TEXTALIGN_RIGHT); }
void AlignCenterMark(const ViewCommandContext& c, ViewCommandState& s) { AlignMark(c, s, TEXTALIGN_CENTER); }
void AlignJustifyMark(const ViewCommandContext& c, ViewCommandState& s) { AlignMark(c, s, TEXTALIGN_FILL); }

void ZoomOutRule(const ViewCommandContext& context, ViewCommandState& state)
{
    // At the zoom limit the item is disabled, and it is also unchecked even when the zoom-out tool
    // is current.
    const bool smallest = context.view.GetZoom() <= kZoomMin;
    state.enabled = !smallest;
    state.checked = !smallest && context.currentShape == SHAPE_ZOOM_OUT;
}

void ZoomInRule(const ViewCommandContext& context, ViewCommandState& state)
{
    // The same rule at the upper zoom limit.
    const bool largest = context.view.GetZoom() >= kZoomMax;
    state.enabled = !largest;
    state.checked = !largest && context.currentShape == SHAPE_ZOOM_IN;
}

// The rotation codes are the same ones RotationOfOp returns: 0 normal, 1 left, 2 half turn, 3
// right.
int DisplayRotation(const ViewCommandContext& context) { return context.Document()->GetLabelFormat().GetRotation(); }
void RotationNormalMark(const ViewCommandContext& c, ViewCommandState& s) { s.checked = DisplayRotation(c) == 0; }
void RotationLeftMark(const ViewCommandContext& c, ViewCommandState& s) { s.checked = DisplayRotation(c) == 1; }
void RotationRightMark(const ViewCommandContext& c, ViewCommandState& s) { s.checked = DisplayRotation(c) == 3; }
void Rotation180Mark(const ViewCommandContext& c, ViewCommandState& s) { s.checked = DisplayRotation(c) == 2; }

void DataSourceOpen(const ViewCommandContext& context, ViewCommandState& state)
{
    state.enabled = context.Document()->GetRecordCount() != RECORDS_CLOSED;
}

void OneBarcode(const ViewCommandContext& context, ViewCommandState& state)
{
    // The row allows exactly one selected object, so front() exists here.
    state.enabled = IsBarcode(context.Selection().front());
}

void DocumentModified(const ViewCommandContext& context, ViewCommandState& state)
{
    state.enabled = context.Document()->IsModified();
}

void UnmarkedOnTemplate(const ViewCommandContext& context, ViewCommandState& state)
{
    // UpdateViewCommand calls this rule even for rows that their mode disables; both rows that use
    // it have ModeRule::never. Outside template mode the state is left as it was.
    if (context.modes.templateMode)
        state.checked = false;
}

void ClipboardOffersObjects(const ViewCommandContext&, ViewCommandState& state)
{
    state.enabled = Clipboard().Offers(kObjectClipboardFormat);
}

void GroupSelected(const ViewCommandContext& context, ViewCommandState& state)
{
    const auto& selection = context.Selection();
    // Ungroup needs at least one group in the selection; other selected objects do not disable it.
    state.enabled = std::any_of(selection.begin(), selection.end(),
                                [](const CDrawObj* object) { return object->m_nKind == OBJKIND_GROUP; });
}

void ZoomOut(const ViewCommandContext& context)
{
    // Zoom out and fit window return the tool to selection, while zoom in leaves the current tool
    // as it is.
    context.view.ZoomTo(1, nullptr);
    CDrawTool::SetCurrentShape(SHAPE_SELECT);
}

void ZoomIn(const ViewCommandContext& context) { context.view.ZoomTo(2, nullptr); }

// The clipboard's bytes may come later: the paste command is made once they have.
void Paste(const ViewCommandContext& context)
{
    // The undo step's name comes from the paste op's entry, or 0 when there is none;
    // RunViewCommand uses the same fallback.
    const CommandOp* op = FindCommandOp(OP_PASTE);
    EditPaste(context.view, op ? op->nameId : 0, OP_PASTE);
}

void FitWindow(const ViewCommandContext& context)
{
    context.view.ZoomTo(4, nullptr);
    CDrawTool::SetCurrentShape(SHAPE_SELECT);
}

// The export dialog for the selected barcode (the row's rule allows one barcode only).
void ExportBarcode(const ViewCommandContext& context)
{
    // The cast skips the dialog if the object is not a barcode.
    if (auto* barcode = dynamic_cast<CDrawBarcode*>(context.Selection().front()))
        RunExportBarcodeDialog(*barcode);
}

// The display rotation each op shows.
int RotationOfOp(int op)
{
    // Op 95, and any op not listed, map to rotation 0.
    switch (op) {
    case 96: return 1;
    case 97: return 3;
    case 98: return 2;
    default: return 0;
    }
}

// Choosing the rotation already shown submits nothing.
std::unique_ptr<CCommand> RotateLabelView(int nameId, int op, IDocumentView& view)
{
    const CGMDoc* doc = view.GetDocument();
    // Null is also returned without a document, and RunViewCommand then reports false.
    if (doc == nullptr || doc->GetLabelFormat().GetRotation() == RotationOfOp(op))
        return nullptr;
    return std::make_unique<CRotateLabelViewCommand>(nameId, op, &view);
}

// Cut copies the selection to the clipboard, then deletes it.
std::unique_ptr<CCommand> Cut(int nameId, int op, IDocumentView& view)
{
    // The copy happens when the command is built, before it is submitted, so the selection is on
    // the clipboard even if the submission fails.
    EditCopy(view);
    return std::make_unique<CDeleteCommand>(nameId, op, &view);
}

bool ModeAllows(ModeRule rule, const ViewModes& modes)
{
    switch (rule) {
    case ModeRule::always: return true;
    case ModeRule::never: return false;
    // E0 rows run only outside both template mode and print-only mode; E1 rows are blocked by
    // print-only mode alone.
    case ModeRule::E0: return !modes.templateMode && !modes.printOnly;
    case ModeRule::E1: return !modes.printOnly;
    }
    // A value outside the enum is refused.
    return false;
}

} // namespace

CGMDoc* ViewCommandContext::Document() const { return view.GetDocument(); }

const std::vector<CDrawObj*>& ViewCommandContext::Selection() const { return view.GetSelection(); }

// Marker factory: UpdateViewCommand disables any row whose make is this function.
std::unique_ptr<CCommand> NotBuilt(int, int, IDocumentView&) { return nullptr; }

std::span<const ViewCommandRow> ViewCommandRows() { return kViewCommands; }

const ViewCommandRow* FindViewCommand(int id)
{
    // Linear search; if ids repeat, the first row with the id wins.
    const auto it = std::find_if(kViewCommands.begin(), kViewCommands.end(),
                                 [id](const ViewCommandRow& row) { return row.id == id; });
    return it != kViewCommands.end() ? &*it : nullptr;
}

ViewCommandState UpdateViewCommand(const ViewCommandRow& row, const ViewCommandContext& context)
{
    ViewCommandState state;
    // With no document, the NotBuilt factory or a mode that forbids the row, the state stays at
    // its default; only the UnmarkedOnTemplate rule still runs.
    if (context.Document() == nullptr || row.make == NotBuilt || !ModeAllows(row.mode, context.modes)) {
        if (row.test == UnmarkedOnTemplate)
            row.test(context, state);
        return state;
    }
    const int selected = static_cast<int>(context.Selection().size());
    // Selection limits are inclusive: the space rows need 3 or more objects, the z-order rows
    // exactly 1. Outside the limits the row's own rule never runs, which is what lets rules such
    // as NotLastObject use Selection().front().
    if (selected < row.minSelected || (row.maxSelected != kAny && selected > row.maxSelected))
        return state;
    // Enabled is set before the row's rule, which may clear it again or add a mark or text.
    state.enabled = true;
    if (row.test)
        row.test(context, state);
    return state;
}

bool RunViewCommand(const ViewCommandRow& row, const ViewCommandContext& context)
{
    // The state is worked out again at run time, so the same rules decide both the menu state and
    // whether the command runs.
    if (row.UpdateOnly() || !UpdateViewCommand(row, context).enabled)
        return false;
    // An action takes precedence over the factory and always reports true.
    if (row.action) {
        row.action(context);
        return true;
    }
    const CommandOp* op = FindCommandOp(row.op);
    std::unique_ptr<CCommand> command = row.make(op ? op->nameId : 0, row.op, context.view);
    // False when the factory returned null (for example, RotateLabelView for the rotation already
    // shown) or when the processor refuses the command.
    return command && CommandProcessorOf(*context.Document()).Submit(std::move(command));
}

std::span<const ViewKey> ViewKeys() { return kViewKeys; }

std::string MenuKeyText(int command)
{
    // Only the first key listed for a command is shown. For example, copy has Ctrl+C and
    // Ctrl+Insert, and its menu text gets Ctrl+C.
    const auto key = std::ranges::find(kViewKeys, command, &ViewKey::command);
    if (key == kViewKeys.end())
        return {};
    std::string text;
    // Modifiers are written in Ctrl, Alt, Shift order; for example, the fit-window key gives
    // "Ctrl+Alt+0".
    if (key->modifiers & KEYMOD_CTRL)
        text += "Ctrl+";
    if (key->modifiers & KEYMOD_ALT)
        text += "Alt+";
    if (key->modifiers & KEYMOD_SHIFT)
        text += "Shift+";
    switch (key->key) {
    case VK_BACK: return text + "Backspace";
    case VK_RETURN: return text + "Enter";
    case VK_ESCAPE: return text + "Esc";
    case VK_INSERT: return text + "Insert";
    case VK_DELETE: return text + "Delete";
    case VK_OEM_MINUS: return text + "-";
    case VK_OEM_PLUS: return text + "+";
    // The remaining keys in the table are letters or digits whose key code is their character.
    default: return text + static_cast<char>(key->key);
    }
}

std::string WithMenuKey(int command, std::string label)
{
    const std::string key = MenuKeyText(command);
    // A label that already holds a tab keeps its text, so a shortcut is never added twice.
    if (!key.empty() && label.find('\t') == std::string::npos)
        label += "\t" + key;
    return label;
}

} // namespace glyph
