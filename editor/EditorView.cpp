/*
 * Holds one view's state over a document it does not own: geometry, selection, active flag,
 * capture, cursor and rubber band. Repaints go to an optional IViewWindow. Selection changes go
 * through m_selectionRules, which works on m_selection, and mouse and keyboard go to the ViewInput
 * functions with the current Modes. Document hints arrive through OnUpdate and OnUpdateObjects and
 * become client-rectangle invalidations sized by InvalObjRect.
 */
#include "editor/EditorView.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "editor/Clipboard.h"
#include "editor/ViewPainter.h"
#include "objects/DrawObj.h"
#include "services/AppOptions.h"

#include <algorithm>

namespace glyph {

// Withdrawing here keeps a clipboard reply from reaching a paste callback that holds a reference
// to this destroyed view.
CEditorView::~CEditorView() { Clipboard().Withdraw(static_cast<const IDocumentView*>(this)); }

void CEditorView::AttachDocument(CGMDoc* document)
{
    // Detaching first keeps the view registered with at most one document and drops a pending
    // paste and the old selection.
    DetachDocument();
    m_pDocument = document;
    if (m_pDocument) {
        m_pDocument->AddView(this);
        SyncLabel();
    }
}

void CEditorView::DetachDocument()
{
    // A paste still waiting for the clipboard goes nowhere now.
    Clipboard().Withdraw(static_cast<const IDocumentView*>(this));
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    m_pDocument = nullptr;
    // The selection holds the document's object pointers, so it is not kept past the detach.
    m_selection.clear();
}

void CEditorView::SyncLabel()
{
    if (m_pDocument) {
        const CLabelFormat& format = m_pDocument->GetLabelFormat();
        m_geometry.SetLabel(format.GetLabelSize(), format.GetRotation());
    }
}

void CEditorView::ZoomTo(int mode, const CRect* rect, int percent)
{
    // The label size and rotation are refreshed first so the zoom works on the document's current
    // label.
    SyncLabel();
    m_geometry.ZoomTo(mode, rect, percent);
    InvalidateAll();
}

void CEditorView::SetActive(bool active)
{
    if (m_bActive == active)
        return;
    // Activating shows the handles, so the state is set before the repaint; the
    // repaint on deactivation still covers the handles.
    if (active)
        m_bActive = true;
    if (!m_selection.empty())
        OnUpdate(nullptr, VIEWHINT_OBJECTS, nullptr);
    m_bActive = active;
}

bool CEditorView::OnActivation(ViewActivation change, const CGMDoc* otherActive)
{
    SetActive(change == ViewActivation::activated);
    return FollowPrintOnlyExemption(DocumentInFront(change, m_pDocument, otherActive));
}

void CEditorView::Select(CDrawObj* object, bool add, bool primary) { m_selectionRules.Select(object, add, primary); }

void CEditorView::SelectWithinRect(const CRect& rect, bool add) { m_selectionRules.SelectWithinRect(rect, add); }

void CEditorView::Deselect(CDrawObj* object) { m_selectionRules.Deselect(object); }

void CEditorView::SelectAll() { m_selectionRules.SelectAll(); }

void CEditorView::SetCapture()
{
    m_bCaptured = true;
    if (m_pWindow)
        m_pWindow->CaptureMouse();
}

void CEditorView::ReleaseCapture()
{
    // Releasing only when captured keeps a second release from reaching the window.
    if (!m_bCaptured)
        return;
    m_bCaptured = false;
    if (m_pWindow)
        m_pWindow->ReleaseMouse();
}

void CEditorView::SetCursor(int cursorId)
{
    m_nCursor = cursorId;
    if (m_pWindow)
        m_pWindow->ShowCursor(cursorId);
}

CRect CEditorView::RubberBandRect(const CRect& band) const
{
    CRect r = m_geometry.DocToClientRect(band);
    // One pixel more on each side covers rounding in the conversion to client pixels.
    r.InflateRect(1, 1);
    return r;
}

void CEditorView::SetRubberBand(std::optional<CRect> rect)
{
    // An unchanged band, including none to none, repaints nothing.
    if (rect == m_rubberBand)
        return;
    // The band is part of the picture: the old one is painted over, the new one painted.
    if (m_pWindow && m_rubberBand)
        m_pWindow->InvalidateClient(RubberBandRect(*m_rubberBand));
    m_rubberBand = rect;
    if (m_pWindow && m_rubberBand)
        m_pWindow->InvalidateClient(RubberBandRect(*m_rubberBand));
}

ViewModes CEditorView::Modes() const
{
    ViewModes modes;
    if (m_pDocument) {
        modes.templateMode = IsTemplatePath(*m_pDocument);
        // Print-only applies only when the option is on and the document is not exempt; without a
        // document both modes stay at their defaults.
        modes.printOnly = AppOptions().m_bPrintOnly && !m_pDocument->IsEditableInPrintOnlyMode();
    }
    return modes;
}

int CEditorView::OnButtonDown(unsigned flags, CPoint client)
{
    const int rotation = m_pDocument ? m_pDocument->GetLabelFormat().GetRotation() : 0;
    return ViewButtonDown(*this, Modes(), flags, client, rotation);
}

void CEditorView::OnDoubleClick(unsigned flags, CPoint client) { ViewDoubleClick(*this, Modes(), flags, client); }

void CEditorView::OnButtonUp(unsigned flags, CPoint client) { ViewButtonUp(*this, Modes(), flags, client); }

std::string CEditorView::OnMouseMove(unsigned flags, CPoint client)
{
    return ViewMouseMove(*this, Modes(), flags, client);
}

void CEditorView::OnCaptureLost() { ViewCaptureLost(*this, Modes()); }

bool CEditorView::OnKeyDown(int key) { return ViewKeyDown(*this, Modes(), key); }

void CEditorView::Paint(CDC& dc, const CRect& clip, int unit, const CDC* rulerCorner)
{
    if (!m_pDocument)
        return;
    // Synced on every paint so a changed label format shows without a zoom.
    SyncLabel();
    ViewPaintContext context{m_pDocument, this, &m_geometry, unit, rulerCorner};
    context.rubberBand = m_rubberBand;
    PaintView(dc, clip, context);
}

bool CEditorView::IsSelected(const CDrawObj* object) const
{
    return std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

bool CEditorView::IsPrimarySelection(const CDrawObj* object) const
{
    // The primary object is the first entry; an empty selection has none.
    return !m_selection.empty() && m_selection.front() == object;
}

void CEditorView::RemoveFromSelection(CDrawObj* object) { m_selectionRules.Remove(object); }

CRect CEditorView::InvalObjRect(const CDrawObj& object) const
{
    CRect r = m_geometry.DocToClientRect(object.GetRect());
    // Example: a selected object at client (10,10,50,30) in an active view becomes (1,1,59,39)
    // after the handle margin and the rounding pixel; unselected or inactive it becomes
    // (9,9,51,31).
    if (m_bActive && IsSelected(&object))
        r.InflateRect(kHandleMargin, kHandleMargin);
    r.InflateRect(1, 1);
    return r;
}

void CEditorView::InvalObj(CDrawObj* object)
{
    if (object && m_pWindow)
        m_pWindow->InvalidateClient(InvalObjRect(*object));
}

void CEditorView::InvalidateAll()
{
    if (m_pWindow)
        m_pWindow->InvalidateAll();
}

void CEditorView::OnUpdate(IDocumentView* sender, int hint, CDrawObj* hintObject)
{
    switch (hint) {
    case VIEWHINT_ALL:
        InvalidateAll();
        break;
    case VIEWHINT_OBJECT:
        InvalObj(hintObject);
        break;
    case VIEWHINT_OBJECTS:
        // Without a list the hint names the selection.
        if (hintObject)
            InvalObj(hintObject);
        else
            OnUpdateObjects(sender, hint, m_selection);
        break;
    default:
        // Hint 3 needs a list; other hints repaint nothing.
        break;
    }
}

void CEditorView::OnUpdateObjects(IDocumentView*, int hint, std::span<CDrawObj* const> objects)
{
    if (hint == VIEWHINT_OBJECTS) {
        for (CDrawObj* object : objects)
            InvalObj(object);
    } else if (hint == VIEWHINT_DESELECT) {
        // The view's own selection is left alone: it would be emptied while it is walked.
        if (objects.data() == m_selection.data() && objects.size() == m_selection.size())
            return;
        for (CDrawObj* object : objects) {
            InvalObj(object);
            // Each object is invalidated before its removal so the rectangle still includes its
            // handles.
            RemoveFromSelection(object);
        }
    }
}

} // namespace glyph
