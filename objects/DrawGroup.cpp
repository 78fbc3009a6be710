#include "objects/DrawGroup.h"

#include "objects/ObjectView.h"
#include "platform/gdi/DeviceContext.h"

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CDrawGroup, &CDrawObj::classRecord, 0)

namespace {

constexpr COLORREF kGroupFrame = RGB(255, 0, 0);
constexpr COLORREF kNoPrintGroupFrame = RGB(160, 160, 160);

} // namespace

CDrawGroup::~CDrawGroup()
{
    RemoveAllMembers();
}

void CDrawGroup::RemoveAllMembers()
{
    std::vector<std::unique_ptr<CDrawObj>> members = std::move(m_members);
    m_members.clear();
    for (auto& member : members)
        CDrawObj::Remove(std::move(member));
}

CDrawObj* CDrawGroup::AddMember(std::unique_ptr<CDrawObj> member)
{
    member->m_pGroup = this;
    m_members.push_back(std::move(member));
    return m_members.back().get();
}

std::vector<std::unique_ptr<CDrawObj>> CDrawGroup::ReleaseMembers()
{
    std::vector<std::unique_ptr<CDrawObj>> members = std::move(m_members);
    m_members.clear();
    for (auto& member : members)
        member->m_pGroup = nullptr;
    return members;
}

void CDrawGroup::AttachToDocument(CGMDoc& doc)
{
    // Members copied from another group still carry that group's ids (and maybe
    // another document): ids must stay unique for the binding text.
    CDrawObj::AttachToDocument(doc);
    for (auto& member : m_members)
        member->AttachToDocument(doc);
}

void CDrawGroup::Serialize(CArchive& ar)
{
    CDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(m_members.size()));
        for (const auto& member : m_members)
            ar.WriteObject(member.get());
        return;
    }
    RemoveAllMembers();
    const std::uint32_t count = ar.ReadCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Only label objects, each read afresh: a back-reference could make a group
        // its own member.
        std::unique_ptr<CObject> object = ar.ReadObject(&CDrawObj::classRecord);
        if (!object)
            continue;
        if (object->GetRuntimeClass() == &CDrawObj::classRecord)
            throw CArchiveException(CArchiveException::badClass, "a bare CDrawObj in a group");
        AddMember(std::unique_ptr<CDrawObj>(static_cast<CDrawObj*>(object.release())));
    }
}

void CDrawGroup::UnionOfMembers()
{
    if (m_members.empty())
        return;
    // Members' corners may come in reverse order (a line keeps its direction in
    // them): such a rectangle counts as empty for the union and would drop out, or
    // leave the group with no area at all when every member is stored so.
    auto normalized = [](CRect r) {
        r.NormalizeRect();
        return r;
    };
    CRect united = normalized(m_members.front()->m_rect);
    for (const auto& member : m_members)
        united.UnionRect(united, normalized(member->m_rect));
    m_rect = united;
}

void CDrawGroup::Rotate(int turns, int cx, int cy, const CRect* label)
{
    for (auto& member : m_members)
        member->Rotate(turns, cx, cy, label);
    CDrawObj::Rotate(turns, cx, cy, label);
}

void CDrawGroup::OnContentChanged()
{
    UnionOfMembers();
    if (m_pGroup != nullptr)
        m_pGroup->OnContentChanged();
}

void CDrawGroup::OnPrinterChanged(CGMDoc* doc)
{
    for (auto& member : m_members)
        member->OnPrinterChanged(doc);
    UnionOfMembers();
}

void CDrawGroup::RecalcRect()
{
    for (auto& member : m_members)
        member->RecalcRect();
    UnionOfMembers();
}

void CDrawGroup::DrawTracker(IObjectView* view, CDC& dc, int state)
{
    if (view != nullptr && (state == TRACKER_SELECTED || state == TRACKER_PRIMARY || state == TRACKER_SELECTED_ALT)) {
        const COLORREF color = (m_dwFlags & OBJFLAG_NOPRINT) != 0 ? kNoPrintGroupFrame : kGroupFrame;
        const CPen oldPen = dc.SelectObject(CPen{PS_DOT, 1, color});
        const CBrush oldBrush = dc.SelectObject(CBrush::Hollow());
        dc.Rectangle(view->DocToLogicalRect(m_rect));
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
    CDrawObj::DrawTracker(view, dc, state);
}

void CDrawGroup::Draw(CDC& dc, IObjectView* view)
{
    for (auto& member : m_members)
        member->Draw(dc, view);
}

void CDrawGroup::DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool strokeThinLines, int clockMode)
{
    for (auto& member : m_members)
        member->DrawForPrint(dc, label, origin, strokeThinLines, clockMode);
}

void CDrawGroup::MoveTo(const CRect& rect, IObjectView* view)
{
    if (rect == m_rect || IsLocked())
        return;
    InvalidateArea(view);
    const CSize offset{rect.left - m_rect.left, rect.top - m_rect.top};
    m_rect.OffsetRect(offset);
    for (auto& member : m_members) {
        CRect moved = member->m_rect;
        moved.OffsetRect(offset);
        member->MoveTo(moved, view); // a locked member stays
    }
    InvalidateArea(view);
}

std::unique_ptr<CDrawObj> CDrawGroup::Clone() const
{
    auto clone = std::make_unique<CDrawGroup>();
    clone->CopyFrom(*this);
    return clone;
}

void CDrawGroup::CopyFrom(const CDrawObj& source)
{
    CDrawObj::CopyFrom(source);
    const auto* group = dynamic_cast<const CDrawGroup*>(&source);
    if (group == nullptr || group == this)
        return;
    // Member by member only when both hold the same classes in the same places;
    // otherwise the members are built again from the source.
    bool sameShape = m_members.size() == group->m_members.size();
    for (std::size_t i = 0; sameShape && i < m_members.size(); ++i)
        sameShape = m_members[i]->GetRuntimeClass() == group->m_members[i]->GetRuntimeClass();
    if (sameShape) {
        for (std::size_t i = 0; i < m_members.size(); ++i)
            m_members[i]->CopyFrom(*group->m_members[i]);
        return;
    }
    RemoveAllMembers();
    for (const auto& member : group->m_members)
        AddMember(member->Clone());
}

bool CDrawGroup::IsEqual(const CDrawObj& other) const
{
    if (&other == this)
        return true;
    const auto* group = dynamic_cast<const CDrawGroup*>(&other);
    if (group == nullptr || !CDrawObj::IsEqual(other) || m_members.size() != group->m_members.size())
        return false;
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i].get() != group->m_members[i].get())
            return false;
    }
    return true;
}

} // namespace glyph
