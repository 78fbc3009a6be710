// How the document reaches the windows that show it without knowing them: each
// editing view registers itself with its document through IDocumentView, and the
// shell installs one IDocumentShell for what the document asks of the main window.
#pragma once

#include "objects/ObjectView.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glyph {

class CDrawObj;
class CGMDoc;

// View hints.
inline constexpr int VIEWHINT_ALL = 0;          // redraw everything
inline constexpr int VIEWHINT_OBJECT = 1;       // redraw the hint object
inline constexpr int VIEWHINT_OBJECTS = 2;      // redraw the listed objects or the selection
inline constexpr int VIEWHINT_DESELECT = 3;     // redraw the listed objects and deselect them

// A view that shows a document; objects draw through its IObjectView side.
class IDocumentView : public IObjectView {
public:
    virtual ~IDocumentView() = default;
    virtual bool IsActiveView() const = 0;
    virtual bool IsSelected(const CDrawObj* object) const = 0;
    // True for the first selected object.
    virtual bool IsPrimarySelection(const CDrawObj* object) const = 0;
    // Takes the object out of the selection without redrawing.
    virtual void RemoveFromSelection(CDrawObj* object) = 0;
    virtual void OnUpdate(IDocumentView* sender, int hint, CDrawObj* hintObject) = 0;
    // Hints 2 and 3 for a list of objects. This default redraws each object (hint 1)
    // and, for hint 3, takes it out of the selection.
    virtual void OnUpdateObjects(IDocumentView* sender, int hint, std::span<CDrawObj* const> objects);

    // ---- editing: the editor's tools and commands drive a view only through these.
    // A view that only shows a document (a preview, a test fake) keeps the defaults:
    // no document, no selection, nothing captured, zoom 100.
    virtual CGMDoc* GetDocument() const { return nullptr; }
    // The selected objects, the primary one first.
    virtual const std::vector<CDrawObj*>& GetSelection() const;
    // Selects the object (nullptr clears the selection unless `add`); with `add` the
    // selection is kept, with `primary` the object goes to the head.
    virtual void Select(CDrawObj* /*object*/, bool /*add*/ = false, bool /*primary*/ = false) {}
    // Selects the objects lying wholly inside the rectangle (0.01 mm).
    virtual void SelectWithinRect(const CRect& /*rect*/, bool /*add*/) {}
    // Takes a selected object out of the selection and repaints it.
    virtual void Deselect(CDrawObj* /*object*/) {}
    // A point in client pixels as label coordinates (0.01 mm).
    virtual CPoint ClientToDoc(CPoint client) const { return client; }
    // Zoom in percent, 10-1600.
    virtual int GetZoom() const { return 100; }
    // Zoom modes: 0 the given percent, 1 one step out, 2 one step in, 3 the
    // rectangle (0.01 mm), 4 fit the label to the window.
    virtual void ZoomTo(int /*mode*/, const CRect* /*rect*/, int /*percent*/ = 0) {}
    // The mouse capture of a drag: every mouse event goes to the view until released.
    virtual void SetCapture() {}
    virtual void ReleaseCapture() {}
    virtual bool HasCapture() const { return false; }
    // The pointer's cursor by resource id (or a handle's stock cursor id).
    virtual void SetCursor(int /*cursorId*/) {}
    // The rubber band of a net selection or zoom rectangle (0.01 mm, not normalised),
    // which the view paints over the label; nullopt removes it.
    virtual void SetRubberBand(std::optional<CRect> /*rect*/) {}
};

class IDocumentShell {
public:
    virtual ~IDocumentShell() = default;
    // Binds the format bar to the document and refills its font list.
    virtual void SetFormatBarDocument(CGMDoc* document) = 0;
    // Runs the remark dialog on the stored remark ('Y' or 'N', then the text); the
    // edited remark on OK, nothing on Cancel.
    virtual std::optional<std::string> EditRemark(const std::string& remark) = 0;
};

// The shell in use (not owned); without one the calls do nothing.
IDocumentShell* DocumentShell();
void SetDocumentShell(IDocumentShell* shell);

} // namespace glyph
