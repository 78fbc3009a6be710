// What the editing view does with the user's mouse and keyboard, without a window:
// which tool takes a mouse event (templates and print-only work leave only the data
// and zoom tools), the rulers and their corner, the arrow-key moves, the status-bar
// read-outs, the context menu's trimming and the tool commands' update rules.
// Points are client pixels; the view converts them for the tools.
#pragma once

#include "editor/MenuData.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDrawObj;
class CDrawTool;
class IDocumentView;

// Virtual keys of the arrow-key moves.
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;

// The rulers' width in client pixels: clicks at x or y below it fall on a ruler.
inline constexpr int kRulerSize = 14;
// The tool tip over the ruler corner, in the interface's language.
inline constexpr int IDS_RULER_CORNER_TIP = 19480; // "标签显示整体右旋90度"

// Status-bar strings.
inline constexpr int IDS_PANE_CURSOR = 13001;    // "%s，%s %s"
inline constexpr int IDS_PANE_SELECTION = 13032; // "X：%s  Y：%s  宽：%s  高：%s  %s"

// Template mode (an ldt document) and print-only mode allow only data changes and zoom.
struct ViewModes {
    bool templateMode = false;
    bool printOnly = false;
    bool Restricted() const { return templateMode || printOnly; }
};

// The tool for the current shape, the data tool in its place under restricted
// modes (the zoom tools stay); nullptr when the shape has no tool.
CDrawTool* ChooseTool(int shape, const ViewModes& modes);
// The view-rotation command a click on the ruler corner runs: one quarter turn
// clockwise from the display rotation.
int RulerCornerCommand(int displayRotation);

// The mouse events of an active view. ViewButtonDown answers the rotation command
// the view must run for a ruler-corner click, else 0. A lost capture ends a drag as
// a button up at the last point would.
int ViewButtonDown(IDocumentView& view, const ViewModes& modes, unsigned flags, CPoint client, int displayRotation);
void ViewDoubleClick(IDocumentView& view, const ViewModes& modes, unsigned flags, CPoint client);
void ViewButtonUp(IDocumentView& view, const ViewModes& modes, unsigned flags, CPoint client);
void ViewCaptureLost(IDocumentView& view, const ViewModes& modes);
// The tool's mouse move; answers the tool tip: the ruler corner's over the corner,
// else empty.
std::string ViewMouseMove(IDocumentView& view, const ViewModes& modes, unsigned flags, CPoint client);

// An arrow key moves the selection by two screen pixels as one merging move step.
// False when the key is swallowed (restricted modes); true when the default
// handling follows.
bool ViewKeyDown(IDocumentView& view, const ViewModes& modes, int key);

// Status pane 4: the pointer in label coordinates; pane 5: the selection's bounds
// (empty without a selection). Lengths in the user's unit with two decimals.
std::string CursorPaneText(CPoint point, int unit);
std::string SelectionPaneText(const std::vector<CDrawObj*>& selection, int unit);
// The bounds of the selection's rectangles; none without a selection.
std::optional<CRect> SelectionBounds(const std::vector<CDrawObj*>& selection);
// Pane 5 for the selection's bounds.
std::string BoundsPaneText(const CRect& bounds, int unit);
// A pane's width for its text: the text's code-page bytes and two, times the
// average character width, plus 18 pixels.
int PaneWidth(std::string_view text, int averageCharWidth);

// The positions (0-21) of the context menu's first pop-up that stay for the mode and
// the selection. The menu ends with the label-rotation pop-up: no embedded-item verb
// is offered.
std::vector<int> ContextMenuPositions(bool templateMode, const std::vector<CDrawObj*>& selection);
inline constexpr int kContextMenuPositions = 22;
// The context menu's entries at those positions, with their pop-ups.
std::vector<MenuEntry> ContextMenuEntries(bool templateMode, const std::vector<CDrawObj*>& selection);

// The pointer shapes the cursor resources of the tools and handles stand for.
enum class ViewCursor { arrow, move, locked, sizeNWSE, sizeNESW, sizeWE, sizeNS, zoomIn, zoomOut, data, cross };
ViewCursor CursorOfId(int cursorId);

// The tool commands: the shape each sets (-1: none) and their update state.
struct ToolCommandState {
    bool enabled = true;
    bool checked = false;
    friend bool operator==(const ToolCommandState&, const ToolCommandState&) = default;
};
std::vector<int> ToolCommandIds();
int ToolCommandShape(int commandId);
ToolCommandState UpdateToolCommand(int commandId, int currentShape, const ViewModes& modes, int zoom);

} // namespace glyph
