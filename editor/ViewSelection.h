// The rules of an editing view's selection: the selected objects of its document,
// each once, the primary object at the head. The view keeps the list and applies
// these rules to it; the selection repaints through the view.
#pragma once

#include "platform/Geometry.h"

#include <vector>

namespace glyph {

class CDrawObj;
class IDocumentView;

class CViewSelection {
public:
    CViewSelection(IDocumentView& view, std::vector<CDrawObj*>& objects) : m_view(view), m_objects(objects) {}

    const std::vector<CDrawObj*>& Objects() const { return m_objects; }
    bool Contains(const CDrawObj* object) const;
    bool IsPrimary(const CDrawObj* object) const;

    // Without `add` the selection is cleared first (nullptr only clears). An object
    // already selected keeps its place; `primary` puts a new one at the head. Objects
    // not printed are refused while the option says not to select them.
    void Select(CDrawObj* object, bool add, bool primary);
    // The document's objects lying wholly inside the rectangle join, in list order.
    void SelectWithinRect(const CRect& rect, bool add);
    // Every object of the document joins, in list order.
    void SelectAll();
    // Takes a selected object out and repaints it.
    void Deselect(CDrawObj* object);
    // Takes the object out without repainting (it leaves the document).
    void Remove(const CDrawObj* object);

private:
    IDocumentView& m_view;
    std::vector<CDrawObj*>& m_objects;
};

} // namespace glyph
