#include "editor/DragCommands.h"

#include "document/BindingText.h"
#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/Variable.h"
#include "editor/CommandOps.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "platform/Archive.h"

#include <map>
#include <memory>
#include <utility>

namespace glyph {

namespace {

constexpr std::string_view kNewDataValue = "12345678";

// The object an op creates at the rectangle, and the value of its constant variable
// (nullopt: the object has none).
struct NewObject {
    std::unique_ptr<CDrawObj> object;
    std::optional<std::string_view> value;
};

NewObject MakeNewObject(int op, const CRect& rect, CGMDoc* doc)
{
    switch (op) {
    case OP_NEW_BARCODE: {
        auto barcode = std::make_unique<CDrawBarcode>(rect);
        barcode->SetDefaultFont(doc);
        return {std::move(barcode), kNewDataValue};
    }
    case OP_NEW_TEXT:
        return {std::make_unique<CDrawText>(rect), kNewDataValue};
    case OP_NEW_LINE:
        return {std::make_unique<CDrawLine>(rect), std::nullopt};
    case OP_NEW_RECT:
        return {std::make_unique<CDrawRect>(rect), std::nullopt};
    case OP_NEW_PICTURE:
        return {std::make_unique<CDrawPicture>(rect), std::string_view()};
    case OP_NEW_SLANTED_LINE: {
        auto line = std::make_unique<CDrawLine>(rect);
        line->m_nDirection = LINEDIR_FIRST_DIAGONAL;
        return {std::move(line), std::nullopt};
    }
    case OP_NEW_RFID:
        return {std::make_unique<CDrawRfid>(rect), kNewDataValue};
    default:
        return {};
    }
}

bool IsLineOp(int op) { return op == OP_NEW_LINE || op == OP_NEW_SLANTED_LINE; }
// Barcodes, texts and RFID objects size themselves from their content.
bool IsContentSizedOp(int op) { return op == OP_NEW_BARCODE || op == OP_NEW_TEXT || op == OP_NEW_RFID; }

// The view passed to objects: the command's active view, which objects also read
// the current tool shape from.
IObjectView* ObjectViewOf(const CCommand& command) { return command.GetView(); }

// Writes the objects and then their variables to an in-memory archive and reads
// both back into the document's context: deep copies with the source ids.
std::pair<std::vector<std::unique_ptr<CDrawObj>>, std::vector<std::unique_ptr<CVariable>>>
CopyThroughArchive(CGMDoc& doc, const std::vector<CDrawObj*>& objects, const std::vector<CVariable*>& variables)
{
    CArchive out;
    out.m_pDocument = &doc;
    out.WriteCount(static_cast<std::uint32_t>(objects.size()));
    for (const CDrawObj* object : objects)
        out.WriteObject(object);
    out.WriteCount(static_cast<std::uint32_t>(variables.size()));
    for (const CVariable* variable : variables)
        out.WriteObject(variable);

    CArchive in(out.TakeBytes());
    in.m_pDocument = &doc;
    std::vector<std::unique_ptr<CDrawObj>> objectCopies;
    std::vector<std::unique_ptr<CVariable>> variableCopies;
    const std::uint32_t objectCount = in.ReadCount();
    for (std::uint32_t i = 0; i < objectCount; ++i)
        if (auto copy = in.ReadObjectOf<CDrawObj>())
            objectCopies.push_back(std::move(copy));
    const std::uint32_t variableCount = in.ReadCount();
    for (std::uint32_t i = 0; i < variableCount; ++i)
        if (auto copy = in.ReadObjectOf<CVariable>())
            variableCopies.push_back(std::move(copy));
    return {std::move(objectCopies), std::move(variableCopies)};
}

} // namespace

// ---- CNewCommand ----

CNewCommand::CNewCommand(int nameId, int op, IDocumentView* view, int x, int y)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId), m_x(x), m_y(y)
{
    m_bOpen = true;
}

CDrawObj* CNewCommand::Create(const CRect& rect, bool recordedDirection)
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return nullptr;
    NewObject made = MakeNewObject(GetOp(), rect, doc);
    if (!made.object)
        return nullptr;
    if (recordedDirection && IsLineOp(GetOp()))
        static_cast<CDrawLine&>(*made.object).m_nDirection = m_nLineDirection;
    if (made.value) {
        auto variable = std::make_unique<CVariable>(*made.value);
        made.object->AddVariable(variable.get());
        doc->AddVariable(std::move(variable));
    }
    CDrawObj* object = doc->AddObject(std::move(made.object));
    if (IDocumentView* view = GetView())
        view->Select(object);
    m_nPosition = doc->GetObjectIndex(object);
    if (const auto* line = dynamic_cast<const CDrawLine*>(object))
        m_nLineDirection = line->m_nDirection;
    return object;
}

bool CNewCommand::Execute()
{
    return Create(CRect(m_x, m_y, m_x, m_y), false) != nullptr;
}

bool CNewCommand::Unexecute()
{
    CDrawObj* object = ObjectAt(m_nPosition);
    if (object == nullptr)
        return false;
    CDrawObj::Remove(GetDocument()->RemoveObject(object));
    UpdateAllViews();
    return true;
}

bool CNewCommand::Reexecute()
{
    // Without a size step the object stood at the down point. Content-sized objects
    // stood at the top-left corner of the dragged rectangle, whichever way it went.
    CRect rect(m_x, m_y, m_x, m_y);
    if (m_bSized)
        rect = IsContentSizedOp(GetOp()) ? CRect(m_rcFinal.TopLeft(), m_rcFinal.TopLeft()) : m_rcFinal;
    CDrawObj* object = Create(rect, true);
    if (object == nullptr)
        return false;
    object->Invalidate();
    UpdateAllViews();
    return true;
}

bool CNewCommand::Close(bool /*cancel*/)
{
    if (!m_bOpen)
        return true;
    if (auto* line = dynamic_cast<CDrawLine*>(ObjectAt(m_nPosition))) {
        if (GetOp() == OP_NEW_SLANTED_LINE)
            line->m_nDirection = line->IsRising() ? LINEDIR_OTHER_DIAGONAL : LINEDIR_FIRST_DIAGONAL;
        m_nLineDirection = line->m_nDirection;
    }
    m_rcFinal.NormalizeRect();
    if (CDrawObj* object = ObjectAt(m_nPosition))
        object->m_rect.NormalizeRect();
    m_bOpen = false;
    return true;
}

bool CNewCommand::IsSameSelection(const CCommand& newer) const
{
    const std::vector<int>& selection = newer.GetRecordedSelection();
    return selection.size() == 1 && selection.front() == m_nPosition;
}

bool CNewCommand::CanMerge(const CCommand& newer) const
{
    return CCommand::CanMerge(newer) && newer.GetOp() == OP_SIZE;
}

bool CNewCommand::Merge(const CCommand& newer)
{
    const auto* size = dynamic_cast<const CSizeCommand*>(&newer);
    if (size == nullptr)
        return false;
    m_rcFinal = size->GetNewRect();
    m_bSized = true;
    return true;
}

void CNewCommand::RestoreSelection(bool /*undo*/) {}

// ---- CSizeCommand ----

CSizeCommand::CSizeCommand(int nameId, int op, IDocumentView* view, int handle, int x, int y, unsigned keyFlags)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId), m_nHandle(handle), m_ptTarget{x, y}, m_nKeyFlags(keyFlags)
{
    m_bOpen = true;
    if (GetRecordedSelection().empty())
        return;
    const CDrawObj* object = ObjectAt(GetRecordedSelection().front());
    if (object == nullptr)
        return;
    m_nPosition = GetRecordedSelection().front();
    m_rcOld = object->m_rect;
    m_rcNew = m_rcOld;
    m_ptHandle = object->GetHandle(handle);
    m_old = ReadKindValues(*object);
    m_new = m_old;
}

CSizeCommand::KindValues CSizeCommand::ReadKindValues(const CDrawObj& object)
{
    KindValues values;
    if (const auto* barcode = dynamic_cast<const CDrawBarcode*>(&object)) {
        values.barcodeHeight = barcode->m_nHeight;
        values.moduleWidth = barcode->m_nModuleWidth;
        values.ratio = barcode->m_nRatio;
    } else if (const auto* text = dynamic_cast<const CDrawText*>(&object)) {
        values.fontSize = text->m_nFontSize;
        values.widthScale = text->m_nWidthScale;
        values.arcRadius = text->GetProperty(OBJPROP_ARC_RADIUS);
    } else if (const auto* line = dynamic_cast<const CDrawLine*>(&object)) {
        values.lineDirection = line->m_nDirection;
    }
    return values;
}

bool CSizeCommand::Execute()
{
    CDrawObj* object = ObjectAt(m_nPosition);
    if (object == nullptr)
        return false;
    // The step's own handle when it still lies at the recorded point: a new object's
    // handles all share one point, and a search would take handle 1.
    int handle = 0;
    if (object->GetHandle(m_nHandle) == m_ptHandle) {
        handle = m_nHandle;
    } else {
        for (int n = 1; n <= object->GetHandleCount() && handle == 0; ++n)
            if (object->GetHandle(n) == m_ptHandle)
                handle = n;
    }
    if (handle == 0)
        return false;
    object->MoveHandleTo(handle, m_ptTarget, m_nKeyFlags, ObjectViewOf(*this));
    m_new = ReadKindValues(*object);
    m_rcNew = object->m_rect;
    const bool moduleChanged = object->m_nKind == OBJKIND_BARCODE && m_new.moduleWidth != m_old.moduleWidth;
    if (m_rcNew != m_rcOld || moduleChanged)
        return true;
    // A step that changed nothing is dropped: it leaves no value behind either (a
    // text's width scale 0 becomes 100 % as soon as a handle touches it).
    WriteKindValues(*object, m_old);
    return false;
}

void CSizeCommand::WriteKindValues(CDrawObj& object, const KindValues& values)
{
    if (auto* barcode = dynamic_cast<CDrawBarcode*>(&object)) {
        barcode->m_nHeight = values.barcodeHeight;
        barcode->m_nModuleWidth = values.moduleWidth;
        barcode->m_nRatio = values.ratio;
    } else if (auto* text = dynamic_cast<CDrawText*>(&object)) {
        text->m_nFontSize = values.fontSize;
        text->m_nWidthScale = values.widthScale;
        text->SetProperty(OBJPROP_ARC_RADIUS, values.arcRadius);
    } else if (auto* line = dynamic_cast<CDrawLine*>(&object)) {
        line->m_nDirection = values.lineDirection;
    }
}

void CSizeCommand::Apply(const KindValues& values, const CRect& rect)
{
    CDrawObj* object = ObjectAt(m_nPosition);
    if (object == nullptr)
        return;
    IObjectView* view = ObjectViewOf(*this);
    WriteKindValues(*object, values);
    if (object->m_nKind == OBJKIND_BARCODE) {
        object->UpdateViews();
        object->RecalcRect();
    }
    object->MoveTo(rect, view);
    if (auto* text = dynamic_cast<CDrawText*>(object); text != nullptr && text->m_nTextMode == TEXTMODE_MULTILINE) {
        // The line breaks belong to the width: lay the lines out again, and keep the
        // rectangle that was recorded.
        text->RecalcRect();
        text->MoveTo(rect, view);
    }
}

bool CSizeCommand::Unexecute()
{
    Apply(m_old, m_rcOld);
    return true;
}

bool CSizeCommand::Reexecute()
{
    Apply(m_new, m_rcNew);
    return true;
}

bool CSizeCommand::CanMerge(const CCommand& newer) const
{
    return CCommand::CanMerge(newer) && newer.GetOp() == OP_SIZE;
}

bool CSizeCommand::Merge(const CCommand& newer)
{
    const auto* size = dynamic_cast<const CSizeCommand*>(&newer);
    if (size == nullptr)
        return false;
    m_rcNew = size->m_rcNew;
    m_new = size->m_new;
    return true;
}

bool CSizeCommand::Close(bool /*cancel*/)
{
    // Closed once: the next submission closes the newest entry again, after its own
    // step has already changed the object.
    if (!m_bOpen)
        return true;
    m_bOpen = false;
    if (m_rcNew == m_rcOld)
        return false;
    CDrawObj* object = ObjectAt(m_nPosition);
    if (object == nullptr)
        return true;
    if (auto* barcode = dynamic_cast<CDrawBarcode*>(object)) {
        barcode->UpdateViews();
        barcode->RecalcRect();
    }
    if (auto* line = dynamic_cast<CDrawLine*>(object)) {
        if (line->IsSlanted() && line->IsRising())
            line->m_nDirection = line->m_nDirection == LINEDIR_FIRST_DIAGONAL ? LINEDIR_OTHER_DIAGONAL
                                                                              : LINEDIR_FIRST_DIAGONAL;
        m_new.lineDirection = line->m_nDirection;
    }
    object->m_rect.NormalizeRect();
    m_rcNew = object->m_rect;
    return true;
}

// ---- CMoveCommand ----

CMoveCommand::CMoveCommand(int nameId, int op, IDocumentView* view, int dx, int dy)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId), m_dx(dx), m_dy(dy)
{
    m_bOpen = true;
    if (GetDocument() == nullptr)
        return;
    const std::vector<CDrawObj*> objects = GetDocument()->GetObjectList();
    for (int position : GetRecordedSelection()) {
        if (position < 0 || static_cast<std::size_t>(position) >= objects.size())
            continue;
        m_notes.push_back({position, objects[static_cast<std::size_t>(position)]->m_rect, CRect()});
    }
}

bool CMoveCommand::Execute()
{
    if (m_dx == 0 && m_dy == 0)
        return false;
    const std::vector<CDrawObj*> objects = GetDocument()->GetObjectList();
    bool moved = false;
    for (auto note = m_notes.rbegin(); note != m_notes.rend(); ++note) {
        CDrawObj* object = objects[static_cast<std::size_t>(note->position)];
        CRect rect = object->m_rect;
        rect.OffsetRect(m_dx, m_dy);
        object->MoveTo(rect, nullptr); // a locked object stays
        note->newRect = object->m_rect;
        moved = moved || note->newRect != note->oldRect;
    }
    // Nothing selected, or only locked objects: no entry, and the redo tail stays.
    return moved;
}

void CMoveCommand::MoveAll(bool toNew)
{
    for (auto note = m_notes.rbegin(); note != m_notes.rend(); ++note)
        if (CDrawObj* object = ObjectAt(note->position))
            object->MoveTo(toNew ? note->newRect : note->oldRect, nullptr);
}

bool CMoveCommand::Unexecute()
{
    MoveAll(false);
    return true;
}

bool CMoveCommand::Reexecute()
{
    MoveAll(true);
    return true;
}

bool CMoveCommand::CanMerge(const CCommand& newer) const
{
    return CCommand::CanMerge(newer) && newer.GetOp() == OP_MOVE;
}

bool CMoveCommand::Merge(const CCommand& newer)
{
    if (const auto* move = dynamic_cast<const CMoveCommand*>(&newer))
        for (std::size_t i = 0; i < m_notes.size() && i < move->m_notes.size(); ++i)
            m_notes[i].newRect = move->m_notes[i].newRect;
    return true;
}

// ---- CDupObjectsCommand ----

CDupObjectsCommand::CDupObjectsCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    m_bOpen = true;
}

std::vector<CDrawObj*> CDupObjectsCommand::MakeCopies()
{
    CGMDoc& doc = *GetDocument();
    std::vector<CDrawObj*> sources;
    for (int position : GetRecordedSelection())
        if (CDrawObj* object = ObjectAt(position))
            sources.push_back(object);
    std::vector<CVariable*> variables;
    CGMDoc::CollectVariables(sources, variables);
    const std::string binding = BuildBindingText(sources);

    auto [objectCopies, variableCopies] = CopyThroughArchive(doc, sources, variables);

    // Copies of a named variable the document has bind to that one; the others join
    // the document.
    std::map<int, CVariable*> bindTo;
    for (auto& variable : variableCopies) {
        const int copiedId = variable->m_nId;
        if (CVariable* existing = doc.FindVariable(variable->m_strName))
            bindTo[copiedId] = existing;
        else
            bindTo[copiedId] = doc.AddVariable(std::move(variable));
    }
    std::vector<CDrawObj*> copies;
    for (const auto& copy : objectCopies)
        copies.push_back(copy.get());
    ParseBindingText(binding, copies, bindTo);

    for (auto& copy : objectCopies)
        doc.AddObject(std::move(copy));
    for (CDrawObj* copy : copies)
        copy->RecalcRect();
    return copies;
}

bool CDupObjectsCommand::Execute()
{
    if (GetDocument() == nullptr)
        return false;
    const std::vector<CDrawObj*> copies = MakeCopies();
    m_notes.clear();
    for (CDrawObj* copy : copies)
        m_notes.push_back({GetDocument()->GetObjectIndex(copy), copy->m_rect, CRect()});
    RestoreSelection(false);
    UpdateAllViews();
    return true;
}

bool CDupObjectsCommand::Unexecute()
{
    for (auto note = m_notes.rbegin(); note != m_notes.rend(); ++note)
        if (CDrawObj* copy = ObjectAt(note->position))
            CDrawObj::Remove(GetDocument()->RemoveObject(copy));
    UpdateAllViews();
    return true;
}

bool CDupObjectsCommand::Reexecute()
{
    MakeCopies();
    if (m_bMoved)
        for (auto note = m_notes.rbegin(); note != m_notes.rend(); ++note)
            if (CDrawObj* copy = ObjectAt(note->position))
                copy->MoveTo(note->finalRect, nullptr);
    UpdateAllViews();
    return true;
}

bool CDupObjectsCommand::IsSameSelection(const CCommand& newer) const
{
    const std::vector<int>& selection = newer.GetRecordedSelection();
    if (selection.size() != m_notes.size())
        return false;
    for (std::size_t i = 0; i < m_notes.size(); ++i)
        if (selection[i] != m_notes[i].position)
            return false;
    return true;
}

bool CDupObjectsCommand::CanMerge(const CCommand& newer) const
{
    return CCommand::CanMerge(newer) && newer.GetOp() == OP_MOVE;
}

bool CDupObjectsCommand::Merge(const CCommand& newer)
{
    const auto* move = dynamic_cast<const CMoveCommand*>(&newer);
    if (move == nullptr)
        return false;
    const auto& moveNotes = move->GetNotes();
    for (std::size_t i = 0; i < m_notes.size() && i < moveNotes.size(); ++i)
        m_notes[i].finalRect = moveNotes[i].newRect;
    m_bMoved = true;
    return true;
}

bool CDupObjectsCommand::Close(bool cancel)
{
    if (!m_bOpen)
        return true;
    m_bOpen = false;
    return !cancel; // a Ctrl-click that never moved takes the copies back
}

void CDupObjectsCommand::RestoreSelection(bool undo)
{
    if (undo) {
        CCommand::RestoreSelection(true);
        return;
    }
    IDocumentView* view = GetView();
    if (view == nullptr)
        return;
    view->Select(nullptr);
    for (const auto& note : m_notes)
        if (CDrawObj* copy = ObjectAt(note.position))
            view->Select(copy, true);
}

// ---- CCloseUniteCommand ----

CCloseUniteCommand::CCloseUniteCommand(int nameId, int op, IDocumentView* view, bool cancel)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId), m_bCancel(cancel)
{
}

} // namespace glyph
