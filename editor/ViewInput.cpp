#include "editor/ViewInput.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/CommandOps.h"
#include "editor/CommandProcessor.h"
#include "editor/DragCommands.h"
#include "editor/DrawTool.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawObj.h"
#include "services/Resources.h"
#include "platform/CodePage.h"
#include "services/LengthUnits.h"

#include <algorithm>
#include <array>

namespace glyph {

namespace {

// Tool command, the shape it sets (-1 none), and its update kind.
enum class ToolUpdate { drawing, data, zoomIn, never };
struct ToolCommand {
    int id;
    int shape;
    ToolUpdate update;
};
constexpr std::array kToolCommands{
    ToolCommand{32800, SHAPE_SELECT, ToolUpdate::drawing},
    ToolCommand{32803, SHAPE_LINE, ToolUpdate::drawing},
    ToolCommand{32804, SHAPE_RECT, ToolUpdate::drawing},
    ToolCommand{32801, SHAPE_BARCODE, ToolUpdate::drawing},
    ToolCommand{32805, SHAPE_PICTURE, ToolUpdate::drawing},
    ToolCommand{32802, SHAPE_TEXT, ToolUpdate::drawing},
    ToolCommand{32810, SHAPE_ZOOM_IN, ToolUpdate::zoomIn},
    ToolCommand{32806, SHAPE_DATA, ToolUpdate::data},
    ToolCommand{32807, SHAPE_SLANTED_LINE, ToolUpdate::drawing},
    ToolCommand{32947, -1, ToolUpdate::never},
};
constexpr int kLargestZoom = 1600;

// Context-menu positions: the object block (0-8), the separator after it (9), the
// edit block (10-14), export (15), the view block (16-21).
constexpr int kOrderPopup = 8;
constexpr int kExport = 15;

const ToolCommand* FindToolCommand(int id)
{
    const auto it = std::find_if(kToolCommands.begin(), kToolCommands.end(), [id](const auto& c) { return c.id == id; });
    return it != kToolCommands.end() ? &*it : nullptr;
}

// Each "%s" of the text replaced by the next argument.
std::string FormatArgs(std::string text, const std::vector<std::string>& args)
{
    std::size_t from = 0;
    for (const std::string& arg : args) {
        const std::size_t pos = text.find("%s", from);
        if (pos == std::string::npos)
            break;
        text.replace(pos, 2, arg);
        from = pos + arg.size();
    }
    return text;
}

CDrawTool* ToolFor(const ViewModes& modes) { return ChooseTool(CDrawTool::GetCurrentShape(), modes); }

} // namespace

CDrawTool* ChooseTool(int shape, const ViewModes& modes)
{
    if (modes.Restricted() && shape != SHAPE_ZOOM_IN && shape != SHAPE_ZOOM_OUT)
        shape = SHAPE_DATA;
    return CDrawTool::FindTool(shape);
}

int RulerCornerCommand(int displayRotation)
{
    switch (displayRotation & 3) {
    case 0: return ID_VIEW_ROTATE_RIGHT;
    case 3: return ID_VIEW_ROTATE_180;
    case 2: return ID_VIEW_ROTATE_LEFT;
    default: return ID_VIEW_ROTATE_NORMAL;
    }
}

int ViewButtonDown(IDocumentView& view, const ViewModes& modes, unsigned flags, CPoint client, int displayRotation)
{
    if (!view.IsActiveView())
        return 0;
    if (client.x < kRulerSize && client.y < kRulerSize)
        return RulerCornerCommand(displayRotation);
    if (client.x < kRulerSize || client.y < kRulerSize)
        return 0;
    if (CDrawTool* tool = ToolFor(modes))
        tool->OnLButtonDown(view, flags, view.ClientToDoc(client));
    return 0;
}

void ViewDoubleClick(IDocumentView& view, const ViewModes& modes, unsigned flags, CPoint client)
{
    if (!view.IsActiveView() || client.x < kRulerSize || client.y < kRulerSize)
        return;
    if (CDrawTool* tool = ToolFor(modes))
        tool->OnLButtonDblClk(view, flags, view.ClientToDoc(client));
}

void ViewButtonUp(IDocumentView& view, const ViewModes& modes, unsigned flags, CPoint client)
{
    if (!view.IsActiveView())
        return;
    if (CDrawTool* tool = ToolFor(modes))
        tool->OnLButtonUp(view, flags, view.ClientToDoc(client));
}

void ViewCaptureLost(IDocumentView& view, const ViewModes& modes)
{
    if (!view.HasCapture())
        return;
    if (CDrawTool* tool = ToolFor(modes))
        tool->OnLButtonUp(view, CDrawTool::GetDragState().keyFlags, CDrawTool::GetDragState().last);
    view.ReleaseCapture();
}

std::string ViewMouseMove(IDocumentView& view, const ViewModes& modes, unsigned flags, CPoint client)
{
    if (!view.IsActiveView())
        return {};
    if (CDrawTool* tool = ToolFor(modes))
        tool->OnMouseMove(view, flags, view.ClientToDoc(client));
    const bool corner = client.x < kRulerSize && client.y < kRulerSize;
    return corner ? LoadResourceString(IDS_RULER_CORNER_TIP) : std::string();
}

bool ViewKeyDown(IDocumentView& view, const ViewModes& modes, int key)
{
    if (modes.Restricted())
        return false;
    const CSize step = view.ClientToDocSize({2, 2});
    CSize move;
    switch (key) {
    case VK_LEFT: move = {-step.cx, 0}; break;
    case VK_UP: move = {0, -step.cy}; break;
    case VK_RIGHT: move = {step.cx, 0}; break;
    case VK_DOWN: move = {0, step.cy}; break;
    default: return true;
    }
    if (CGMDoc* doc = view.GetDocument())
        CommandProcessorOf(*doc).SubmitMerging(
            std::make_unique<CMoveCommand>(IDS_CMD_MOVE, OP_MOVE, &view, move.cx, move.cy));
    return true;
}

std::string CursorPaneText(CPoint point, int unit)
{
    return FormatArgs(LoadEditorString(IDS_PANE_CURSOR),
                      {FormatLength(point.x, 2, unit), FormatLength(point.y, 2, unit), GetUnitName(unit)});
}

std::optional<CRect> SelectionBounds(const std::vector<CDrawObj*>& selection)
{
    if (selection.empty())
        return std::nullopt;
    CRect bounds = selection.front()->GetRect().Normalized();
    for (const CDrawObj* object : selection) {
        const CRect r = object->GetRect().Normalized();
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
    }
    return bounds;
}

std::string SelectionPaneText(const std::vector<CDrawObj*>& selection, int unit)
{
    const std::optional<CRect> bounds = SelectionBounds(selection);
    return bounds ? BoundsPaneText(*bounds, unit) : std::string();
}

std::string BoundsPaneText(const CRect& bounds, int unit)
{
    return FormatArgs(LoadEditorString(IDS_PANE_SELECTION),
                      {FormatLength(bounds.left, 2, unit), FormatLength(bounds.top, 2, unit),
                       FormatLength(bounds.Width(), 2, unit), FormatLength(bounds.Height(), 2, unit),
                       GetUnitName(unit)});
}

int PaneWidth(std::string_view text, int averageCharWidth)
{
    return (static_cast<int>(CodePageLength(text)) + 2) * averageCharWidth + 18;
}

std::vector<int> ContextMenuPositions(bool templateMode, const std::vector<CDrawObj*>& selection)
{
    const bool oneBarcode = selection.size() == 1 && selection.front()->m_nKind == OBJKIND_BARCODE;
    std::vector<int> kept;
    for (int position = 0; position < kContextMenuPositions; ++position) {
        bool removed = false;
        if (templateMode)
            removed = (position <= 7) || (position >= 9 && position <= 13) || position == kExport;
        else if (selection.empty())
            removed = position <= 9 || position == kExport;
        else
            removed = position == kOrderPopup || (position == kExport && !oneBarcode);
        if (!removed)
            kept.push_back(position);
    }
    return kept;
}

ViewCursor CursorOfId(int cursorId)
{
    switch (cursorId) {
    case IDC_OBJECT: return ViewCursor::move;
    case IDC_LOCKED_OBJECT: return ViewCursor::locked;
    case IDC_SIZENWSE: return ViewCursor::sizeNWSE;
    case IDC_SIZENESW: return ViewCursor::sizeNESW;
    case IDC_SIZEWE: return ViewCursor::sizeWE;
    case IDC_SIZENS: return ViewCursor::sizeNS;
    case IDC_ZOOM_IN: return ViewCursor::zoomIn;
    case IDC_ZOOM_OUT: return ViewCursor::zoomOut;
    case IDC_DATA: return ViewCursor::data;
    case 0: return ViewCursor::arrow;
    default:
        // The creation tools' own cursors (171-175, 182, 250) are cross hairs.
        return ViewCursor::cross;
    }
}

std::vector<MenuEntry> ContextMenuEntries(bool templateMode, const std::vector<CDrawObj*>& selection)
{
    const auto commands = [](std::initializer_list<int> ids) {
        std::vector<MenuEntry> items;
        for (const int id : ids)
            items.push_back(id == 0 ? MenuEntry{} : MenuEntry{id, id, {}});
        return items;
    };
    const auto command = [](int id) { return MenuEntry{id, id, {}}; };
    const auto popup = [](int titleId, std::vector<MenuEntry> items) { return MenuEntry{0, titleId, std::move(items)}; };
    const std::vector<MenuEntry> order = commands({32834, 32833, 32832, 32835});
    std::vector<MenuEntry> rotation = commands({32847, 32848, 32849, 0});
    rotation.insert(rotation.end(), order.begin(), order.end());
    const std::array<MenuEntry, kContextMenuPositions> all{
        command(32769), command(32830), command(32831), command(32850), MenuEntry{},
        popup(IDS_MENU_ALIGN, commands({32836, 32837, 32838, 32839, 32846, 32845, 0, 32852, 32853, 32930, 32931, 32932,
                                        32933})),
        popup(IDS_MENU_SIZE, commands({32842, 32843, 32844, 0, 32840, 32841})),
        popup(IDS_MENU_ROTATE, std::move(rotation)),
        popup(IDS_MENU_ORDER, order),
        MenuEntry{}, command(57635), command(57634), command(57637), command(57632), command(57642), command(32910),
        MenuEntry{}, command(32770), command(32810), command(32811), command(32812),
        popup(IDS_MENU_LABEL_ROTATION, commands({32924, 32925, 32926, 32927})),
    };
    std::vector<MenuEntry> entries;
    for (const int position : ContextMenuPositions(templateMode, selection))
        entries.push_back(all[static_cast<std::size_t>(position)]);
    return entries;
}

std::vector<int> ToolCommandIds()
{
    std::vector<int> ids;
    for (const ToolCommand& command : kToolCommands)
        ids.push_back(command.id);
    return ids;
}

int ToolCommandShape(int commandId)
{
    const ToolCommand* command = FindToolCommand(commandId);
    return command != nullptr ? command->shape : -1;
}

ToolCommandState UpdateToolCommand(int commandId, int currentShape, const ViewModes& modes, int zoom)
{
    const ToolCommand* command = FindToolCommand(commandId);
    if (command == nullptr)
        return {};
    const bool current = currentShape == command->shape;
    switch (command->update) {
    case ToolUpdate::drawing:
        if (modes.templateMode)
            return {false, false};
        return {!modes.printOnly, current};
    case ToolUpdate::data:
        return {true, current};
    case ToolUpdate::zoomIn:
        if (zoom >= kLargestZoom)
            return {false, false};
        return {true, current};
    case ToolUpdate::never:
        break;
    }
    return {false, false};
}

} // namespace glyph
