// The eleven tools behind the shape ids: selecting, moving, sizing and duplicating
// (shape 0), creating objects (1-5, 9, 10), zooming (6, 7) and data editing (8).
#pragma once

#include "editor/DrawTool.h"

#include <span>

namespace glyph {

class CDrawObj;

class CSelectTool : public CDrawTool {
public:
    CSelectTool() : CDrawTool(0) {}
    void OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnLButtonDblClk(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnLButtonUp(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnMouseMove(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnEditProperties(IDocumentView& view) override { CDrawTool::OnEditProperties(view); }

    // The one select tool, whose button up and mouse move the other tools run.
    static CSelectTool& Instance();

private:
    // Ctrl on an object: the selection is duplicated and the drag moves the copies.
    static void Duplicate(IDocumentView& view);
};

// What a creation tool makes and how its click without movement ends.
struct CreationToolInfo {
    int shape;
    int op;
    int nameId;
    int handle;       // the handle the drag sizes
    int cursor;
    CSize clickExtent; // client pixels after a click without movement; (0, 0): the
                       // object sizes itself from its content
};

class CCreationTool : public CDrawTool {
public:
    explicit CCreationTool(const CreationToolInfo& info) : CDrawTool(info.shape), m_info(info) {}
    void OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnLButtonUp(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnMouseMove(IDocumentView& view, unsigned flags, CPoint point) override;

private:
    // The new object: the only selected one (none after an undo in the drag).
    static CDrawObj* NewObject(const IDocumentView& view);

    CreationToolInfo m_info;
};

class CZoomInTool : public CDrawTool {
public:
    CZoomInTool() : CDrawTool(6) {}
    void OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnLButtonUp(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnMouseMove(IDocumentView& view, unsigned flags, CPoint point) override;
};

class CZoomOutTool : public CDrawTool {
public:
    CZoomOutTool() : CDrawTool(7) {}
    void OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnMouseMove(IDocumentView& view, unsigned flags, CPoint point) override;
};

class CDataTool : public CDrawTool {
public:
    CDataTool() : CDrawTool(8) {}
    void OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point) override;
    // The button down already handled the object: a double click does not open the
    // data dialog a second time.
    void OnLButtonDblClk(IDocumentView& view, unsigned flags, CPoint point) override;
    void OnLButtonUp(IDocumentView&, unsigned, CPoint) override {}
    void OnMouseMove(IDocumentView& view, unsigned flags, CPoint point) override;

private:
    // Selects the object under the point alone (or clears the selection); the object.
    static CDrawObj* SelectAt(IDocumentView& view, CPoint point);
};

// The creation tools' table.
std::span<const CreationToolInfo> CreationTools();

} // namespace glyph
