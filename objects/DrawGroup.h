// Several label objects bound together (kind 6) so that the editor moves, turns,
// copies, stores and deletes them as one. The group owns its members; its rectangle
// is the union of theirs. Most operations go to every member in list order.
#pragma once

#include "objects/DrawObj.h"

namespace glyph {

class CDrawGroup : public CDrawObj {
    GLYPH_DECLARE_SERIAL(CDrawGroup)

public:
    CDrawGroup() { m_nKind = OBJKIND_GROUP; }
    // Removes every member through Remove.
    ~CDrawGroup() override;

    const std::vector<std::unique_ptr<CDrawObj>>& GetMembers() const { return m_members; }
    // Appends a member and points it at the group.
    CDrawObj* AddMember(std::unique_ptr<CDrawObj> member);
    // Hands the members over (ungrouping); they no longer point at the group.
    std::vector<std::unique_ptr<CDrawObj>> ReleaseMembers();

    // The group and, recursively, every member enter the document with new ids.
    void AttachToDocument(CGMDoc& doc) override;

    void Serialize(CArchive& ar) override;
    void Rotate(int turns, int cx, int cy, const CRect* label) override;
    void OnContentChanged() override;
    int GetDataVariability() override { return VARIABILITY_FIXED; }
    void OnPrinterChanged(CGMDoc* doc) override;
    void DrawTracker(IObjectView* view, CDC& dc, int state) override;
    void Draw(CDC& dc, IObjectView* view) override;
    void DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool strokeThinLines,
                      int clockMode = 0) override;
    // A group is found by its area (Intersects), never by a point.
    int HitTest(CPoint, const IObjectView*, bool) const override { return 0; }
    // Moves the group and its unlocked members by the change of the top-left corner;
    // the size of the new rectangle is not used.
    void MoveTo(const CRect& rect, IObjectView* view) override;
    void RecalcRect() override;
    using CDrawObj::Clone;
    // A deep copy whose members keep their ids and have no document list of their own.
    std::unique_ptr<CDrawObj> Clone() const override;
    void CopyFrom(const CDrawObj& source) override;
    // The same group, or equal base fields and the very same member objects in order.
    bool IsEqual(const CDrawObj& other) const override;

private:
    void UnionOfMembers();
    void RemoveAllMembers();

    std::vector<std::unique_ptr<CDrawObj>> m_members;
};

} // namespace glyph
