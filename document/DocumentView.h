// How the document reaches the windows that show it without knowing them: each
// editing view registers itself with its document through IDocumentView, and the
// shell installs one IDocumentShell for what the document asks of the main window.
#pragma once

#include "objects/ObjectView.h"

#include <optional>
#include <span>
#include <string>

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
