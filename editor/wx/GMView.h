// The editing view of a label document: a canvas in the document's child frame that
// draws the label.
#pragma once

#include "document/DocumentView.h"

#include <wx/docview.h>

class wxScrolledWindow;

namespace glyph {

class CGMDoc;

class CGMView : public wxView, public IDocumentView {
public:
    CGMView() = default;
    ~CGMView() override;

    CGMDoc* GetDocument() const;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    // IDocumentView
    bool IsActiveView() const override;
    bool IsSelected(const CDrawObj* object) const override;
    bool IsPrimarySelection(const CDrawObj* object) const override;
    void RemoveFromSelection(CDrawObj* object) override;
    void OnUpdate(IDocumentView* sender, int hint, CDrawObj* hintObject) override;
    CSize ClientToDocSize(CSize pixels) const override;
    CPoint DocToLogical(CPoint point) const override;
    CRect DocToLogicalRect(const CRect& rect) const override;
    void InvalObj(CDrawObj* object) override;
    bool EditObjectProperties(CDrawObj* object) override;
    int GetCurrentToolShape() const override;

private:
    wxScrolledWindow* m_canvas = nullptr;
    CGMDoc* m_registeredWith = nullptr;
};

} // namespace glyph
