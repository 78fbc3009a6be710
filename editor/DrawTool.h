// The drawing tools: one object per shape id turns the view's mouse events (points
// in 0.01 mm, the mouse message's key flags) into selections, zoom steps and
// undoable commands. Only one drag can hold the mouse, so the drag state and the
// current shape are shared by all tools and views.
#pragma once

#include "platform/Geometry.h"

#include <functional>
#include <memory>

namespace glyph {

class CCommand;
class IDocumentView;

// Mouse key flags of the tools (MK_SHIFT is the objects' own, DrawObj.h).
inline constexpr unsigned MK_CONTROL = 0x0008;

// Drag modes.
inline constexpr int DRAG_NONE = 0;
inline constexpr int DRAG_NET = 1; // rubber band: net selection or zoom rectangle
inline constexpr int DRAG_MOVE = 2;
inline constexpr int DRAG_SIZE = 3;

// Cursor resources of the tools.
inline constexpr int IDC_OBJECT = 170;
inline constexpr int IDC_LOCKED_OBJECT = 180;
inline constexpr int IDC_ZOOM_IN = 178;
inline constexpr int IDC_ZOOM_OUT = 176;
inline constexpr int IDC_DATA = 181;

struct DragState {
    unsigned keyFlags = 0; // of the last button down
    CPoint down;           // where the last button down happened
    CPoint last;           // the last point a mouse move brought
    CPoint previous;       // the point the next move step is measured from
    int mode = DRAG_NONE;
    int handle = 0;        // the handle dragged in size mode
};

// Makes a command of another part of the editor for a view; may answer nullptr.
using ToolCommandFactory = std::function<std::unique_ptr<CCommand>(IDocumentView&)>;

class CDrawTool {
public:
    explicit CDrawTool(int shape) : m_nShape(shape) {}
    virtual ~CDrawTool() = default;
    CDrawTool(const CDrawTool&) = delete;
    CDrawTool& operator=(const CDrawTool&) = delete;

    // Base: captures the mouse and records the flags and the down point.
    virtual void OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point);
    virtual void OnLButtonDblClk(IDocumentView& view, unsigned flags, CPoint point);
    // Base: releases the mouse; a click without movement returns to the select tool.
    virtual void OnLButtonUp(IDocumentView& view, unsigned flags, CPoint point);
    // Base: records the point.
    virtual void OnMouseMove(IDocumentView& view, unsigned flags, CPoint point);
    // The property sheet of the first selected object.
    virtual void OnEditProperties(IDocumentView& view);
    // Back to the select tool.
    virtual void OnCancel();

    int GetShape() const { return m_nShape; }

    // The tool of a shape id (the eleven tools are made on first use); nullptr for
    // an id no tool has.
    static CDrawTool* FindTool(int shape);
    static int GetCurrentShape() { return s_nCurrentShape; }
    static void SetCurrentShape(int shape) { s_nCurrentShape = shape; }
    static const DragState& GetDragState() { return s_drag; }
    // Forgets a drag (a view that goes away while one is running).
    static void ResetDragState() { s_drag = {}; }

    // The commands of a double click on an empty label (label setup) and of the data
    // tool (data change), which other parts of the editor install.
    static void SetLabelSetupCommandFactory(ToolCommandFactory factory);
    static void SetChangeDataCommandFactory(ToolCommandFactory factory);

protected:
    static ToolCommandFactory& LabelSetupFactory();
    static ToolCommandFactory& ChangeDataFactory();

    static inline DragState s_drag;
    static inline int s_nCurrentShape = 0;

private:
    int m_nShape;
};

} // namespace glyph
