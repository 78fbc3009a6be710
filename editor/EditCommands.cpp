#include "editor/EditCommands.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "editor/Clipboard.h"
#include "editor/ClipboardArchive.h"
#include "objects/DrawGroup.h"
#include "platform/Archive.h"

#include <algorithm>
#include <unordered_set>

namespace glyph {

namespace {

// Pasted objects land this far right of and below their source (0.01 mm).
constexpr int kPasteOffset = 100;

// Reads the clipboard archive into the document: the objects are added with their
// variables and become the view's selection, then move 1 mm right and down (locked
// objects stay). Raises CArchiveException before anything changes.
std::vector<CDrawObj*> PasteObjects(CGMDoc& doc, IDocumentView* view, const std::vector<std::uint8_t>& data)
{
    CObjectArchive archive(doc, data);
    if (view != nullptr)
        view->Select(nullptr);
    const std::vector<CDrawObj*> pasted = archive.MoveInto(
        [&doc](std::size_t, std::unique_ptr<CVariable> variable) { return doc.AddVariable(std::move(variable)); },
        [&doc](std::size_t, std::unique_ptr<CDrawObj> object) { return doc.AddObject(std::move(object)); });
    if (view != nullptr)
        for (CDrawObj* object : pasted)
            view->Select(object, true);
    for (CDrawObj* object : pasted) {
        CRect moved = object->m_rect;
        moved.OffsetRect(kPasteOffset, kPasteOffset);
        object->MoveTo(moved, view);
    }
    return pasted;
}

} // namespace

// ---- CDeleteCommand ----

CDeleteCommand::CDeleteCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    CGMDoc* doc = GetDocument();
    if (view == nullptr || doc == nullptr)
        return;
    const std::vector<CDrawObj*> selection = view->GetSelection();
    std::vector<CVariable*> collected;
    CGMDoc::CollectVariables(selection, collected);
    const std::unordered_set<const CVariable*> bound(collected.begin(), collected.end());

    std::vector<CVariable*> variables;
    const std::vector<CVariable*> docVariables = doc->GetVariableList();
    for (std::size_t i = 0; i < docVariables.size(); ++i)
        if (bound.contains(docVariables[i])) {
            variables.push_back(docVariables[i]);
            m_variableNotes.push_back({static_cast<int>(i)});
        }
    std::vector<CDrawObj*> objects;
    const std::vector<CDrawObj*> docObjects = doc->GetObjectList();
    for (std::size_t i = 0; i < docObjects.size(); ++i)
        if (view->IsSelected(docObjects[i])) {
            objects.push_back(docObjects[i]);
            m_objectNotes.push_back({static_cast<int>(i)});
        }
    m_archive = WriteObjectArchive(doc, variables, objects);
    for (CDrawObj* object : selection)
        view->RemoveFromSelection(object);
}

bool CDeleteCommand::Execute()
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr || m_objectNotes.empty())
        return false;
    for (auto note = m_objectNotes.rbegin(); note != m_objectNotes.rend(); ++note)
        if (CDrawObj* object = ObjectAt(note->position))
            CDrawObj::Remove(doc->RemoveObject(object));
    UpdateAllViews();
    return true;
}

bool CDeleteCommand::Unexecute()
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    if (IDocumentView* view = GetView())
        view->Select(nullptr);
    try {
        CObjectArchive archive(*doc, m_archive);
        archive.MoveInto(
            [this, doc](std::size_t i, std::unique_ptr<CVariable> variable) {
                const int position = i < m_variableNotes.size() ? m_variableNotes[i].position : -1;
                // The variable takes its own id again (no other has it: it left the
                // document), so that an earlier entry that saved it finds it.
                const int id = variable->m_nId;
                CVariable* placed = doc->InsertVariableBefore(std::move(variable), position);
                placed->m_nId = id;
                return placed;
            },
            [this, doc](std::size_t i, std::unique_ptr<CDrawObj> object) {
                const int position = i < m_objectNotes.size() ? m_objectNotes[i].position : -1;
                return doc->InsertObjectBefore(std::move(object), position);
            },
            // A variable that objects which stay still hold never left the document:
            // the objects come back bound to it, named or not. A copy would break
            // the sharing and move every later variable, whose positions the
            // earlier entries of the history rely on.
            [doc](std::size_t, const CVariable& saved) -> CVariable* {
                for (CVariable* variable : doc->GetVariableList())
                    if (variable->m_nId == saved.m_nId)
                        return variable;
                return nullptr;
            });
    } catch (const CArchiveException&) {
        return false; // the command's own bytes: not reached
    }
    UpdateAllViews();
    return true;
}

void CDeleteCommand::RestoreSelection(bool undo)
{
    if (undo) {
        CCommand::RestoreSelection(true);
        return;
    }
    // The recorded positions now hold the objects that followed the deleted ones.
    if (IDocumentView* view = GetView())
        view->Select(nullptr);
}

// ---- CPasteCommand ----

CPasteCommand::CPasteCommand(int nameId, int op, IDocumentView* view, std::optional<std::vector<std::uint8_t>> data)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId), m_data(std::move(data))
{
}

bool CPasteCommand::Paste(bool first)
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    IDocumentView* view = GetView();
    if (!m_data) {
        m_notes.clear();
        if (view != nullptr)
            view->Select(nullptr);
        UpdateAllViews();
        return true;
    }
    std::vector<CDrawObj*> pasted;
    try {
        pasted = PasteObjects(*doc, view, *m_data);
    } catch (const CArchiveException&) {
        if (first)
            UserInteraction().ShowMessage(MSG_CLIPBOARD_UNREADABLE, {}, MessageButtons::ok, MessageIcon::warning);
        return false;
    }
    // The pasted objects, not the selection: an object the view does not select
    // (a no-print object under that option) must still go with an undo.
    m_notes.clear();
    for (CDrawObj* object : pasted)
        m_notes.push_back({doc->GetObjectIndex(object)});
    if (first)
        Clipboard().Put(kObjectClipboardFormat, WriteClipboardArchive(doc, pasted));
    UpdateAllViews();
    return true;
}

bool CPasteCommand::Execute() { return Paste(true); }

bool CPasteCommand::Reexecute() { return Paste(false); }

bool CPasteCommand::Unexecute()
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    for (auto note = m_notes.rbegin(); note != m_notes.rend(); ++note)
        if (CDrawObj* object = ObjectAt(note->position))
            CDrawObj::Remove(doc->RemoveObject(object));
    UpdateAllViews();
    return true;
}

void CPasteCommand::RestoreSelection(bool undo)
{
    if (undo) {
        CCommand::RestoreSelection(true);
        return;
    }
    std::vector<int> positions;
    for (const PasteCommandNote& note : m_notes)
        positions.push_back(note.position);
    SelectPositions(positions);
}

// ---- CGroupCommand ----

CGroupCommand::CGroupCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    CGMDoc* doc = GetDocument();
    if (view == nullptr || doc == nullptr)
        return;
    const std::vector<CDrawObj*> objects = doc->GetObjectList();
    for (std::size_t i = objects.size(); i-- > 0;) {
        CDrawObj* object = objects[i];
        if (!view->IsSelected(object))
            continue;
        GroupCommandNote note{static_cast<int>(i), 0, object->m_dwFlags, nullptr};
        if (const auto* group = dynamic_cast<const CDrawGroup*>(object)) {
            note.memberCount = static_cast<int>(group->GetMembers().size());
            auto fields = std::make_unique<CDrawGroup>();
            fields->CDrawObj::CopyFrom(*group);
            note.groupFields = std::move(fields);
        }
        m_notes.push_back(std::move(note));
    }
}

CGroupCommand::~CGroupCommand() = default;

bool CGroupCommand::Execute() { return GetOp() == OP_UNGROUP ? Ungroup() : Group(); }

bool CGroupCommand::Unexecute()
{
    if (GetDocument() == nullptr)
        return false;
    GetOp() == OP_UNGROUP ? UndoUngroup() : UndoGroup();
    UpdateAllViews();
    return true;
}

bool CGroupCommand::Group()
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr || m_notes.empty() || ObjectAt(m_notes.front().position) == nullptr)
        return false;
    // The group takes the place of the topmost selected object.
    CDrawObj* insertionPoint = ObjectAt(m_notes.front().position + 1);
    std::vector<std::unique_ptr<CDrawObj>> members; // from the topmost down
    for (const GroupCommandNote& note : m_notes) {
        if (CDrawObj* object = ObjectAt(note.position)) {
            members.push_back(doc->RemoveObject(object));
            members.back()->m_dwFlags &= ~OBJFLAG_LOCKED;
        }
    }
    auto group = std::make_unique<CDrawGroup>();
    for (auto member = members.rbegin(); member != members.rend(); ++member)
        group->AddMember(std::move(*member));
    group->OnContentChanged(); // the union of the members' rectangles
    const int before = insertionPoint != nullptr ? doc->GetObjectIndex(insertionPoint) : -1;
    m_nGroupPosition = doc->GetObjectIndex(doc->InsertObjectBefore(std::move(group), before));
    RestoreSelection(false);
    UpdateAllViews();
    return true;
}

void CGroupCommand::UndoGroup()
{
    CGMDoc* doc = GetDocument();
    auto* group = dynamic_cast<CDrawGroup*>(ObjectAt(m_nGroupPosition));
    if (group == nullptr)
        return;
    std::unique_ptr<CDrawObj> owned = doc->RemoveObject(group);
    std::vector<std::unique_ptr<CDrawObj>> members = group->ReleaseMembers();
    // The first member was the lowest selected object: the last note.
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i >= m_notes.size()) {
            CDrawObj::Remove(std::move(members[i]));
            continue;
        }
        const GroupCommandNote& note = m_notes[m_notes.size() - 1 - i];
        members[i]->m_dwFlags = note.flags;
        doc->InsertObjectBefore(std::move(members[i]), note.position);
    }
    CDrawObj::Remove(std::move(owned));
}

bool CGroupCommand::Ungroup()
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    IDocumentView* view = GetView();
    bool ungrouped = false;
    for (const GroupCommandNote& note : m_notes) {
        auto* group = dynamic_cast<CDrawGroup*>(ObjectAt(note.position));
        if (group == nullptr)
            continue;
        for (auto& member : group->ReleaseMembers()) {
            CDrawObj* placed = doc->InsertObjectBefore(std::move(member), doc->GetObjectIndex(group));
            if (view != nullptr)
                view->Select(placed, true);
        }
        CDrawObj::Remove(doc->RemoveObject(group));
        ungrouped = true;
    }
    if (ungrouped)
        UpdateAllViews();
    return ungrouped;
}

void CGroupCommand::UndoUngroup()
{
    CGMDoc* doc = GetDocument();
    // From the lowest position up, so that each note's position holds its first
    // member again.
    for (auto note = m_notes.rbegin(); note != m_notes.rend(); ++note) {
        if (note->memberCount <= 0 || note->groupFields == nullptr)
            continue;
        if (ObjectAt(note->position) == nullptr)
            continue;
        // The group's own fields as they were, its rectangle included: the members
        // are back where they stood in it.
        auto made = std::make_unique<CDrawGroup>();
        made->CDrawObj::CopyFrom(*note->groupFields);
        auto* group = static_cast<CDrawGroup*>(doc->InsertObjectBefore(std::move(made), note->position));
        for (int k = 0; k < note->memberCount; ++k) {
            CDrawObj* member = ObjectAt(note->position + 1);
            if (member == nullptr)
                break;
            group->AddMember(doc->RemoveObject(member));
        }
    }
}

void CGroupCommand::RestoreSelection(bool undo)
{
    if (undo) {
        CCommand::RestoreSelection(true);
        return;
    }
    if (GetOp() == OP_GROUP)
        SelectPositions(std::span<const int>(&m_nGroupPosition, 1));
}

} // namespace glyph
