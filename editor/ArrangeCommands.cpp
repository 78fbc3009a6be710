#include "editor/ArrangeCommands.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawObj.h"
#include "objects/DrawPicture.h"

#include <algorithm>

namespace glyph {

namespace {

// Align ops.
constexpr int OP_ALIGN_TOP = 60;
constexpr int OP_ALIGN_LEFT = 61;
constexpr int OP_ALIGN_RIGHT = 62;
constexpr int OP_ALIGN_BOTTOM = 63;
constexpr int OP_ALIGN_MIDDLE = 64; // vertical middles on one horizontal line
constexpr int OP_ALIGN_CENTRE = 65; // horizontal middles on one vertical line
constexpr int OP_CENTRE_HORZ = 75;
constexpr int OP_CENTRE_VERT = 76;
constexpr int OP_LABEL_LEFT = 101;
constexpr int OP_LABEL_TOP = 102;
constexpr int OP_LABEL_RIGHT = 103;
[[maybe_unused]] constexpr int OP_LABEL_BOTTOM = 104; // the last of the label ops (AlignsToLabel)
// Spacing, same size, order and turns.
constexpr int OP_SPACE_HORZ = 67;
constexpr int OP_SAME_WIDTH = 71;
constexpr int OP_SAME_HEIGHT = 72;
constexpr int OP_TO_FRONT = 80;
constexpr int OP_TO_BACK = 81;
constexpr int OP_FORWARD = 82;
constexpr int OP_BACKWARD = 83;
constexpr int OP_ROTATE_LEFT = 90;
constexpr int OP_ROTATE_RIGHT = 91;

bool AlignsToLabel(int op) { return op == OP_CENTRE_HORZ || op == OP_CENTRE_VERT || op >= OP_LABEL_LEFT; }

// Moves the stored rectangle by the offset (a locked object stays).
void MoveBy(CDrawObj& object, int dx, int dy)
{
    CRect rect = object.m_rect;
    rect.OffsetRect(dx, dy);
    object.MoveTo(rect, nullptr);
}

// One extent of a stored rectangle set to a length measured from its normalised low
// edge; a reversed axis stays reversed.
void SetExtent(int& first, int& second, int length)
{
    const int low = std::min(first, second);
    if (first > second) {
        first = low + length;
        second = low;
    } else {
        first = low;
        second = low + length;
    }
}

// Which extents a same-size op may give an object of this kind.
struct SizeTakes {
    bool width = false;
    bool height = false;
};
SizeTakes TakesSize(const CDrawObj& object)
{
    switch (object.m_nKind) {
    case OBJKIND_RECT:
        return {true, true};
    case OBJKIND_PICTURE: {
        const auto& picture = static_cast<const CDrawPicture&>(object);
        const bool free = picture.m_nScaling != PICSCALE_NATURAL && !picture.m_bKeepAspect;
        return {free, free};
    }
    case OBJKIND_LINE: {
        const auto& line = static_cast<const CDrawLine&>(object);
        return {!line.IsVertical(), !line.IsHorizontal()};
    }
    default:
        return {};
    }
}

// The noted objects still in the document, in note order.
template <class Note, class At>
std::vector<CDrawObj*> NotedObjects(const std::vector<Note>& notes, At at)
{
    std::vector<CDrawObj*> objects;
    for (const Note& note : notes)
        if (CDrawObj* object = at(note.position))
            objects.push_back(object);
    return objects;
}

} // namespace

CRect NormalizedBounds(std::span<CDrawObj* const> objects)
{
    CRect bounds;
    bool first = true;
    for (const CDrawObj* object : objects) {
        const CRect r = object->m_rect.Normalized();
        if (first) {
            bounds = r;
            first = false;
            continue;
        }
        bounds.SetRect(std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                       std::max(bounds.bottom, r.bottom));
    }
    return bounds;
}

// ---- CAlignCommand

CAlignCommand::CAlignCommand(int nameId, int op, IDocumentView* view) : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    for (int position : GetRecordedSelection()) {
        const CDrawObj* object = ObjectAt(position);
        if (object == nullptr || (AlignsToLabel(op) && object->IsLocked()))
            continue;
        m_notes.push_back({position, object->m_rect});
    }
}

bool CAlignCommand::Execute() { return AlignsToLabel(GetOp()) ? AlignToLabel() : AlignToPrimary(); }

bool CAlignCommand::AlignToPrimary()
{
    if (m_notes.empty())
        return false;
    const CRect ref = m_notes.front().rect.Normalized();
    ForEachNotedObjectReversed(m_notes, [&](const auto&, CDrawObj& object) {
        const CRect r = object.m_rect.Normalized();
        int dx = 0;
        int dy = 0;
        switch (GetOp()) {
        case OP_ALIGN_TOP: dy = ref.top - r.top; break;
        case OP_ALIGN_LEFT: dx = ref.left - r.left; break;
        case OP_ALIGN_RIGHT: dx = ref.right - r.right; break;
        case OP_ALIGN_BOTTOM: dy = ref.bottom - r.bottom; break;
        case OP_ALIGN_MIDDLE: dy = (ref.top + ref.bottom) / 2 - (r.top + r.bottom) / 2; break;
        case OP_ALIGN_CENTRE: dx = (ref.left + ref.right) / 2 - (r.left + r.right) / 2; break;
        default: break;
        }
        MoveBy(object, dx, dy);
    });
    return true;
}

bool CAlignCommand::AlignToLabel()
{
    const std::vector<CDrawObj*> objects = NotedObjects(m_notes, [this](int p) { return ObjectAt(p); });
    if (objects.empty())
        return false;
    const CRect block = NormalizedBounds(objects);
    const CLabelFormat& format = GetDocument()->GetLabelFormat();
    CSize size = format.GetLabelSize();
    if (format.GetRotation() % 2 == 1)
        std::swap(size.cx, size.cy);
    const CRect label(0, 0, size.cx, size.cy);
    int dx = 0;
    int dy = 0;
    switch (GetOp()) {
    case OP_CENTRE_HORZ:
    case OP_CENTRE_VERT:
        dx = (label.left + label.right) / 2 - (block.left + block.right) / 2;
        dy = (label.top + label.bottom) / 2 - (block.top + block.bottom) / 2;
        break;
    case OP_LABEL_LEFT:
    case OP_LABEL_TOP:
        dx = label.left - block.left;
        dy = label.top - block.top;
        break;
    default:
        dx = label.right - block.right;
        dy = label.bottom - block.bottom;
        break;
    }
    if (dx == 0 && dy == 0)
        return false;
    const bool horizontal = GetOp() == OP_CENTRE_HORZ || GetOp() == OP_LABEL_LEFT || GetOp() == OP_LABEL_RIGHT;
    for (auto object = objects.rbegin(); object != objects.rend(); ++object)
        MoveBy(**object, horizontal ? dx : 0, horizontal ? 0 : dy);
    return true;
}

bool CAlignCommand::Unexecute()
{
    ForEachNotedObjectReversed(m_notes,
                               [](const auto& note, CDrawObj& object) { object.MoveTo(note.rect, nullptr); });
    return true;
}

// ---- CSpaceCommand

CSpaceCommand::CSpaceCommand(int nameId, int op, IDocumentView* view) : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    const std::vector<int>& selection = GetRecordedSelection();
    if (selection.empty())
        return;
    const bool horizontal = Horizontal();
    if (const CDrawObj* primary = ObjectAt(selection.front())) {
        const CRect r = primary->m_rect.Normalized();
        m_nSpanStart = horizontal ? r.left : r.top;
        m_nSpanEnd = horizontal ? r.right : r.bottom;
    }
    for (int position : selection) {
        const CDrawObj* object = ObjectAt(position);
        if (object == nullptr || object->IsLocked())
            continue;
        const CRect r = object->m_rect.Normalized();
        const int low = horizontal ? r.left : r.top;
        const auto before = std::find_if(m_notes.begin(), m_notes.end(), [&](const SpaceCommandNote& note) {
            return (horizontal ? note.rect.left : note.rect.top) > low;
        });
        m_notes.insert(before, {position, r, object->m_rect});
        m_nSpanStart = std::min(m_nSpanStart, low);
        m_nSpanEnd = std::max(m_nSpanEnd, horizontal ? r.right : r.bottom);
        m_nSizeSum += horizontal ? r.Width() : r.Height();
    }
}

bool CSpaceCommand::Horizontal() const { return GetOp() == OP_SPACE_HORZ; }

bool CSpaceCommand::Execute()
{
    const int n = static_cast<int>(m_notes.size());
    if (n < 3)
        return false;
    const bool horizontal = Horizontal();
    const auto extent = [horizontal](const CRect& r) { return horizontal ? r.Width() : r.Height(); };
    const int gap = m_nSpanEnd - m_nSpanStart - m_nSizeSum;
    const CDrawObj* first = ObjectAt(m_notes.front().position);
    int running = first ? extent(first->m_rect.Normalized()) : 0;
    int sizes = running;
    for (int k = 1; k < n; ++k) {
        CDrawObj* object = ObjectAt(m_notes[static_cast<std::size_t>(k)].position);
        if (object == nullptr)
            continue;
        const CRect r = object->m_rect.Normalized();
        const int low = m_nSpanStart + running + MulDiv(gap, k, n - 1);
        MoveBy(*object, horizontal ? low - r.left : 0, horizontal ? 0 : low - r.top);
        running += extent(r);
        sizes += extent(r);
    }
    m_nSizeSum = sizes;
    return true;
}

bool CSpaceCommand::Unexecute()
{
    ForEachNotedObjectReversed(m_notes,
                               [](const auto& note, CDrawObj& object) { object.MoveTo(note.storedRect, nullptr); });
    return true;
}

// ---- CSameSizeCommand

CSameSizeCommand::CSameSizeCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    for (int position : GetRecordedSelection())
        if (const CDrawObj* object = ObjectAt(position))
            m_notes.push_back({position, object->m_rect});
}

bool CSameSizeCommand::Execute()
{
    if (m_notes.empty())
        return false;
    const CRect ref = m_notes.front().rect.Normalized();
    bool widths = GetOp() != OP_SAME_HEIGHT;
    bool heights = GetOp() != OP_SAME_WIDTH;
    if (const CDrawObj* primary = ObjectAt(m_notes.front().position); primary && primary->m_nKind == OBJKIND_LINE) {
        const auto& line = static_cast<const CDrawLine&>(*primary);
        if ((GetOp() == OP_SAME_WIDTH && !line.IsHorizontal()) || (GetOp() == OP_SAME_HEIGHT && !line.IsVertical()))
            return false;
        if (line.IsHorizontal())
            heights = false;
        if (line.IsVertical())
            widths = false;
    }
    for (std::size_t i = m_notes.size() - 1; i >= 1; --i) {
        CDrawObj* object = ObjectAt(m_notes[i].position);
        if (object == nullptr)
            continue;
        const SizeTakes takes = TakesSize(*object);
        CRect rect = object->m_rect;
        if (widths && takes.width)
            SetExtent(rect.left, rect.right, ref.Width());
        if (heights && takes.height)
            SetExtent(rect.top, rect.bottom, ref.Height());
        object->MoveTo(rect, nullptr);
    }
    return true;
}

bool CSameSizeCommand::Unexecute()
{
    ForEachNotedObjectReversed(m_notes,
                               [](const auto& note, CDrawObj& object) { object.MoveTo(note.rect, nullptr); });
    return true;
}

// ---- CZOrderCommand

CZOrderCommand::CZOrderCommand(int nameId, int op, IDocumentView* view) : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    if (!GetRecordedSelection().empty())
        m_nPosition = GetRecordedSelection().front();
}

int CZOrderCommand::MovedPosition() const
{
    const CGMDoc* doc = GetDocument();
    const int last = doc ? static_cast<int>(doc->GetObjectList().size()) - 1 : 0;
    switch (GetOp()) {
    case OP_TO_FRONT: return last;
    case OP_TO_BACK: return 0;
    case OP_FORWARD: return std::min(m_nPosition + 1, last);
    case OP_BACKWARD: return std::max(m_nPosition - 1, 0);
    default: return m_nPosition;
    }
}

bool CZOrderCommand::Execute()
{
    CGMDoc* doc = GetDocument();
    CDrawObj* object = ObjectAt(m_nPosition);
    if (doc == nullptr || object == nullptr)
        return false;
    doc->MoveObject(m_nPosition, MovedPosition());
    object->UpdateViews();
    return true;
}

bool CZOrderCommand::Unexecute()
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    doc->MoveObject(MovedPosition(), m_nPosition);
    if (CDrawObj* object = ObjectAt(m_nPosition))
        object->UpdateViews();
    return true;
}

void CZOrderCommand::RestoreSelection(bool undo)
{
    IDocumentView* view = GetView();
    if (undo || view == nullptr) {
        CCommand::RestoreSelection(undo);
        return;
    }
    view->Select(nullptr);
    if (CDrawObj* object = ObjectAt(MovedPosition()))
        view->Select(object, true);
}

// ---- CRotateCommand

CRotateCommand::CRotateCommand(int nameId, int op, IDocumentView* view) : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    for (int position : GetRecordedSelection())
        m_notes.push_back({position});
}

void CRotateCommand::Turn(int turns)
{
    ForEachNotedObjectReversed(
        m_notes, [&](const auto&, CDrawObj& object) { object.Rotate(turns, m_centre.x, m_centre.y, nullptr); });
    UpdateAllViews();
}

bool CRotateCommand::Execute()
{
    const std::vector<CDrawObj*> objects = NotedObjects(m_notes, [this](int p) { return ObjectAt(p); });
    if (objects.empty())
        return false;
    m_centre = NormalizedBounds(objects).CenterPoint();
    Turn(GetOp() == OP_ROTATE_LEFT ? 1 : GetOp() == OP_ROTATE_RIGHT ? 3 : 2);
    return true;
}

bool CRotateCommand::Unexecute()
{
    Turn(GetOp() == OP_ROTATE_LEFT ? 3 : GetOp() == OP_ROTATE_RIGHT ? 1 : 2);
    return true;
}

// ---- CRotateLabelViewCommand

CRotateLabelViewCommand::CRotateLabelViewCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    if (const CGMDoc* doc = GetDocument()) {
        m_nOldRotation = doc->GetLabelFormat().GetRotation();
        m_strOldRotation = doc->GetLabelFormat().GetProperty(LFPROP_ROTATION);
    }
    switch (op) {
    case 96: m_nNewRotation = 1; break;
    case 97: m_nNewRotation = 3; break;
    case 98: m_nNewRotation = 2; break;
    default: m_nNewRotation = 0; break;
    }
}

namespace {

// Every object of the list, each group followed by its members (depth first): the
// turn puts the members' corners in order as well.
void CollectWithMembers(const std::vector<CDrawObj*>& objects, std::vector<CDrawObj*>& out)
{
    for (CDrawObj* object : objects) {
        out.push_back(object);
        if (const auto* group = dynamic_cast<const CDrawGroup*>(object)) {
            std::vector<CDrawObj*> members;
            for (const auto& member : group->GetMembers())
                members.push_back(member.get());
            CollectWithMembers(members, out);
        }
    }
}

std::vector<CDrawObj*> ObjectsWithMembers(const CGMDoc& doc)
{
    std::vector<CDrawObj*> all;
    CollectWithMembers(doc.GetObjectList(), all);
    return all;
}

} // namespace

void CRotateLabelViewCommand::Show(int from, int to)
{
    CGMDoc* doc = GetDocument();
    doc->RotateObjects(doc->GetObjectList(), to, from);
    doc->GetLabelFormat().SetRotation(to);
    doc->UpdateAllViews(nullptr, VIEWHINT_ALL);
    for (IDocumentView* view : doc->GetViews())
        view->ZoomTo(4, nullptr);
}

bool CRotateLabelViewCommand::Execute()
{
    if (GetDocument() == nullptr)
        return false;
    m_before.clear();
    for (const CDrawObj* object : ObjectsWithMembers(*GetDocument())) {
        const auto* line = dynamic_cast<const CDrawLine*>(object);
        m_before.push_back({object->m_rect, line ? line->m_nDirection : 0});
    }
    Show(m_nOldRotation, m_nNewRotation);
    return true;
}

bool CRotateLabelViewCommand::Unexecute()
{
    if (GetDocument() == nullptr)
        return false;
    Show(m_nNewRotation, m_nOldRotation);
    GetDocument()->GetLabelFormat().SetProperty(LFPROP_ROTATION, m_strOldRotation);
    const std::vector<CDrawObj*> objects = ObjectsWithMembers(*GetDocument());
    for (std::size_t i = 0; i < objects.size() && i < m_before.size(); ++i) {
        CDrawObj& object = *objects[i];
        if (object.m_rect.Normalized() != m_before[i].rect.Normalized())
            continue;
        object.m_rect = m_before[i].rect;
        if (auto* line = dynamic_cast<CDrawLine*>(&object))
            line->m_nDirection = m_before[i].lineDirection;
    }
    return true;
}

// ---- CLockCommand

CLockCommand::CLockCommand(int nameId, int op, IDocumentView* view) : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    for (int position : GetRecordedSelection())
        if (const CDrawObj* object = ObjectAt(position))
            m_notes.push_back({position, object->m_dwFlags});
}

bool CLockCommand::Execute()
{
    const std::vector<CDrawObj*> objects = NotedObjects(m_notes, [this](int p) { return ObjectAt(p); });
    const bool allLocked =
        std::all_of(objects.begin(), objects.end(), [](const CDrawObj* object) { return object->IsLocked(); });
    for (CDrawObj* object : objects)
        object->m_dwFlags = allLocked ? (object->m_dwFlags & ~OBJFLAG_LOCKED) : (object->m_dwFlags | OBJFLAG_LOCKED);
    return true;
}

bool CLockCommand::Unexecute()
{
    ForEachNotedObjectReversed(m_notes, [](const auto& note, CDrawObj& object) { object.m_dwFlags = note.flags; });
    return true;
}

} // namespace glyph
