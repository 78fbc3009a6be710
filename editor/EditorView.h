// The editing view without its window: the document it shows, the view geometry,
// the selection and the active state, the conversions and invalidation the objects
// use, the repaint by update hint, and painting onto a device context. The wx view
// puts it in a window; tests drive it with a fake window.
#pragma once

#include "document/DocumentView.h"
#include "editor/PrintOnlyExemption.h"
#include "editor/ViewGeometry.h"
#include "editor/ViewInput.h"
#include "editor/ViewSelection.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glyph {

class CDC;
class CGMDoc;

// What the view needs of its window to repaint.
class IViewWindow {
public:
    virtual ~IViewWindow() = default;
    // Marks a rectangle of client pixels for repainting, without erasing.
    virtual void InvalidateClient(const CRect& rect) = 0;
    // Marks the whole client area for repainting, without erasing.
    virtual void InvalidateAll() = 0;
    // The mouse capture of a drag. A window without a mouse keeps the view's own flag.
    virtual void CaptureMouse() {}
    virtual void ReleaseMouse() {}
    // Shows the cursor of a tool or handle (its resource id; 0 the arrow).
    virtual void ShowCursor(int /*cursorId*/) {}
};

// Room for an active selection's handles around its rectangle, and one more pixel
// for rounding, when an object is invalidated.
inline constexpr int kHandleMargin = 8;

class CEditorView : public IDocumentView {
public:
    explicit CEditorView(IViewWindow* window = nullptr) : m_pWindow(window) {}
    // Withdraws a paste still waiting for the clipboard.
    ~CEditorView() override;
    CEditorView(const CEditorView&) = delete;
    CEditorView& operator=(const CEditorView&) = delete;

    void SetViewWindow(IViewWindow* window) { m_pWindow = window; }
    CGMDoc* GetDocument() const override { return m_pDocument; }
    // Shows the document (not owned); the view registers itself with it.
    void AttachDocument(CGMDoc* document);
    void DetachDocument();

    CViewGeometry& Geometry() { return m_geometry; }
    const CViewGeometry& Geometry() const { return m_geometry; }
    // Takes the label size and display rotation from the document's label format.
    void SyncLabel();
    // Zooms (ZoomTo modes) and repaints the whole view.
    void ZoomTo(int mode, const CRect* rect = nullptr, int percent = 0) override;
    int GetZoom() const override { return m_geometry.GetZoom(); }
    CPoint ClientToDoc(CPoint client) const override { return m_geometry.ClientToDoc(client); }

    // The selection; the first entry is the primary one.
    const std::vector<CDrawObj*>& GetSelection() const override { return m_selection; }
    std::vector<CDrawObj*>& Selection() { return m_selection; }
    void Select(CDrawObj* object, bool add = false, bool primary = false) override;
    void SelectWithinRect(const CRect& rect, bool add) override;
    void Deselect(CDrawObj* object) override;
    // Every object of the document joins the selection (Ctrl+A).
    void SelectAll();
    // The view becomes active or inactive: the selection is repainted with its new
    // handle state when the state changes.
    void SetActive(bool active);
    // The framework activated or deactivated the view: SetActive, then the
    // application's print-only exemption follows the document in front afterwards
    // (DocumentInFront; `otherActive` is the document of another view that is the
    // active one now). True when print-only mode changed with it.
    bool OnActivation(ViewActivation change, const CGMDoc* otherActive);

    // The mouse capture, cursor and rubber band of the tools' drags.
    void SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() const override { return m_bCaptured; }
    void SetCursor(int cursorId) override;
    int GetCursor() const { return m_nCursor; }
    void SetRubberBand(std::optional<CRect> rect) override;
    const std::optional<CRect>& GetRubberBand() const { return m_rubberBand; }

    // Templates and print-only work leave only data changes and zoom.
    ViewModes Modes() const;
    // The window's mouse and keyboard, in client pixels (ViewInput): a button down
    // answers the view-rotation command a ruler-corner click runs (else 0); a move
    // answers the tool tip; a key answers false when it is swallowed.
    int OnButtonDown(unsigned flags, CPoint client);
    void OnDoubleClick(unsigned flags, CPoint client);
    void OnButtonUp(unsigned flags, CPoint client);
    std::string OnMouseMove(unsigned flags, CPoint client);
    void OnCaptureLost();
    bool OnKeyDown(int key);

    // Paints the clip box (logical pixels) on a context whose window origin is the
    // scroll position. `unit` chooses the rulers' unit, `rulerCorner` their corner cells.
    void Paint(CDC& dc, const CRect& clip, int unit, const CDC* rulerCorner);

    // IObjectView
    CSize ClientToDocSize(CSize pixels) const override { return m_geometry.ClientToDocSize(pixels); }
    CPoint DocToLogical(CPoint point) const override { return m_geometry.DocToLogical(point); }
    CRect DocToLogicalRect(const CRect& rect) const override { return m_geometry.DocToLogicalRect(rect); }
    void InvalObj(CDrawObj* object) override;

    // IDocumentView
    bool IsActiveView() const override { return m_bActive; }
    bool IsSelected(const CDrawObj* object) const override;
    bool IsPrimarySelection(const CDrawObj* object) const override;
    void RemoveFromSelection(CDrawObj* object) override;
    void OnUpdate(IDocumentView* sender, int hint, CDrawObj* hintObject) override;
    void OnUpdateObjects(IDocumentView* sender, int hint, std::span<CDrawObj* const> objects) override;

    // The client rectangle InvalObj marks for the object.
    CRect InvalObjRect(const CDrawObj& object) const;
    // The client rectangle the rubber band covers.
    CRect RubberBandRect(const CRect& band) const;

protected:
    void InvalidateAll();

private:
    IViewWindow* m_pWindow = nullptr;
    CGMDoc* m_pDocument = nullptr;
    CViewGeometry m_geometry;
    std::vector<CDrawObj*> m_selection;
    CViewSelection m_selectionRules{*this, m_selection};
    bool m_bActive = false;
    bool m_bCaptured = false;
    int m_nCursor = 0;
    std::optional<CRect> m_rubberBand;
};

} // namespace glyph
