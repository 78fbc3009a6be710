#include "editor/ViewSelection.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "objects/DrawObj.h"
#include "services/AppOptions.h"

#include <algorithm>

namespace glyph {

bool CViewSelection::Contains(const CDrawObj* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

bool CViewSelection::IsPrimary(const CDrawObj* object) const
{
    return object != nullptr && !m_objects.empty() && m_objects.front() == object;
}

void CViewSelection::Select(CDrawObj* object, bool add, bool primary)
{
    if (object != nullptr && (object->m_dwFlags & OBJFLAG_NOPRINT) != 0 && AppOptions().m_bDontSelectNoPrintObjects)
        return;
    if (!add) {
        for (CDrawObj* selected : m_objects)
            m_view.InvalObj(selected);
        m_objects.clear();
    }
    if (object == nullptr || Contains(object))
        return;
    if (primary) {
        CDrawObj* former = m_objects.empty() ? nullptr : m_objects.front();
        m_objects.insert(m_objects.begin(), object);
        if (former != nullptr)
            former->UpdateViews(); // its handles turn secondary
    } else {
        m_objects.push_back(object);
    }
    m_view.InvalObj(object);
}

void CViewSelection::SelectWithinRect(const CRect& rect, bool add)
{
    if (!add)
        Select(nullptr, false, false);
    if (const CGMDoc* doc = m_view.GetDocument())
        for (CDrawObj* object : doc->GetObjectList())
            if (object->IsInsideRect(rect))
                Select(object, true, false);
}

void CViewSelection::SelectAll()
{
    if (const CGMDoc* doc = m_view.GetDocument())
        for (CDrawObj* object : doc->GetObjectList())
            Select(object, true, false);
}

void CViewSelection::Deselect(CDrawObj* object)
{
    if (!Contains(object))
        return;
    m_view.InvalObj(object);
    std::erase(m_objects, object);
}

void CViewSelection::Remove(const CDrawObj* object) { std::erase(m_objects, object); }

} // namespace glyph
