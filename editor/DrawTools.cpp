#include "editor/DrawTools.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/CommandOps.h"
#include "editor/CommandProcessor.h"
#include "editor/DragCommands.h"
#include "objects/DrawObj.h"
#include "objects/DrawPicture.h"

#include <array>
#include <vector>

namespace glyph {

namespace {

// shape, op, name, dragged handle, cursor, extent of a click without movement.
constexpr std::array kCreationTools{
    CreationToolInfo{SHAPE_LINE, OP_NEW_LINE, IDS_CMD_NEW_LINE, 2, 173, {100, 10}},
    CreationToolInfo{SHAPE_RECT, OP_NEW_RECT, IDS_CMD_NEW_RECT, 5, 174, {100, 100}},
    CreationToolInfo{SHAPE_BARCODE, OP_NEW_BARCODE, IDS_CMD_NEW_BARCODE, 5, 171, {0, 0}},
    CreationToolInfo{SHAPE_PICTURE, OP_NEW_PICTURE, IDS_CMD_NEW_PICTURE, 5, 175, {100, 100}},
    CreationToolInfo{SHAPE_TEXT, OP_NEW_TEXT, IDS_CMD_NEW_TEXT, 5, 172, {0, 0}},
    CreationToolInfo{SHAPE_SLANTED_LINE, OP_NEW_SLANTED_LINE, IDS_CMD_NEW_LINE, 2, 182, {100, 10}},
    CreationToolInfo{SHAPE_RFID, OP_NEW_RFID, IDS_CMD_NEW_TEXT, 5, 250, {0, 0}},
};

CCommandProcessor* ProcessorOf(const IDocumentView& view)
{
    CGMDoc* doc = view.GetDocument();
    return doc != nullptr ? &CommandProcessorOf(*doc) : nullptr;
}

void SubmitMerging(IDocumentView& view, std::unique_ptr<CCommand> command)
{
    if (CCommandProcessor* processor = ProcessorOf(view))
        processor->SubmitMerging(std::move(command));
}

CDrawObj* OnlySelected(const IDocumentView& view)
{
    const std::vector<CDrawObj*> selection = view.GetSelection();
    return selection.size() == 1 ? selection.front() : nullptr;
}

// The handle of the only selected object under the point; 0 for none.
int HandleUnder(const IDocumentView& view, CPoint point)
{
    const CDrawObj* object = OnlySelected(view);
    return object != nullptr ? object->HitTest(point, &view, true) : 0;
}

} // namespace

std::span<const CreationToolInfo> CreationTools() { return kCreationTools; }

// ---- select tool ----

CSelectTool& CSelectTool::Instance() { return static_cast<CSelectTool&>(*FindTool(SHAPE_SELECT)); }

void CSelectTool::Duplicate(IDocumentView& view)
{
    SubmitMerging(view, std::make_unique<CDupObjectsCommand>(IDS_CMD_DUPLICATE, OP_DUPLICATE, &view));
}

void CSelectTool::OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point)
{
    s_drag.mode = DRAG_NONE;
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    s_drag.handle = HandleUnder(view, point);
    if (s_drag.handle != 0) {
        s_drag.mode = DRAG_SIZE;
    } else if (CDrawObj* object = view.GetDocument() ? view.GetDocument()->ObjectAt(point) : nullptr) {
        s_drag.mode = DRAG_MOVE;
        view.SetCursor(object->IsLocked() ? IDC_LOCKED_OBJECT : IDC_OBJECT);
        const std::vector<CDrawObj*> selection = view.GetSelection();
        const bool selected = std::find(selection.begin(), selection.end(), object) != selection.end();
        if (!selected) {
            view.Select(object, shift || ctrl, true);
            if (ctrl)
                Duplicate(view);
        } else if (shift) {
            view.Deselect(object); // the drag moves what stays selected
        } else if (ctrl) {
            Duplicate(view);
        }
    } else {
        if (!shift)
            view.Select(nullptr);
        s_drag.mode = DRAG_NET;
        view.SetRubberBand(CRect(point, point));
    }
    s_drag.previous = point;
    CDrawTool::OnLButtonDown(view, flags, point);
}

void CSelectTool::OnMouseMove(IDocumentView& view, unsigned flags, CPoint point)
{
    const bool selectShape = s_nCurrentShape == SHAPE_SELECT;
    if (!view.HasCapture()) {
        if (!selectShape)
            return;
        if (const int handle = HandleUnder(view, point); handle != 0)
            view.SetCursor(OnlySelected(view)->GetHandleCursor(handle));
        else
            CDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    if (s_drag.mode == DRAG_NET) {
        view.SetRubberBand(CRect(s_drag.down, point));
        CDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    if (s_drag.mode == DRAG_MOVE) {
        SubmitMerging(view, std::make_unique<CMoveCommand>(IDS_CMD_MOVE, OP_MOVE, &view, point.x - s_drag.previous.x,
                                                           point.y - s_drag.previous.y));
    } else if (s_drag.mode == DRAG_SIZE && s_drag.handle != 0) {
        const std::vector<CDrawObj*> selection = view.GetSelection();
        const bool barcode = !selection.empty() && selection.front()->m_nKind == OBJKIND_BARCODE;
        SubmitMerging(view, std::make_unique<CSizeCommand>(barcode ? IDS_CMD_SIZE_BARCODE : IDS_CMD_SIZE, OP_SIZE,
                                                           &view, s_drag.handle, point.x, point.y, flags));
    } else {
        CDrawTool::OnMouseMove(view, flags, point);
        return;
    }
    s_drag.previous = point;
    s_drag.last = point;
    if (!selectShape)
        return; // a creation keeps its own cursor
    const std::vector<CDrawObj*> selection = view.GetSelection();
    if (s_drag.mode == DRAG_SIZE && !selection.empty())
        view.SetCursor(selection.front()->GetHandleCursor(s_drag.handle));
    else
        CDrawTool::OnMouseMove(view, flags, point);
}

void CSelectTool::OnLButtonUp(IDocumentView& view, unsigned flags, CPoint point)
{
    if (!view.HasCapture())
        return;
    if (s_drag.mode == DRAG_NET) {
        view.SelectWithinRect(CRect(s_drag.down, s_drag.last).Normalized(), true);
        view.SetRubberBand(std::nullopt);
    } else if (s_drag.mode == DRAG_MOVE || s_drag.mode == DRAG_SIZE) {
        SubmitMerging(view, std::make_unique<CCloseUniteCommand>(IDS_CMD_CLOSE_UNITE, OP_CLOSE_UNITE, &view,
                                                                 point == s_drag.down));
        if (CGMDoc* doc = view.GetDocument())
            doc->UpdateAllViews(nullptr, VIEWHINT_ALL);
    }
    CDrawTool::OnLButtonUp(view, flags, point);
}

void CSelectTool::OnLButtonDblClk(IDocumentView& view, unsigned flags, CPoint point)
{
    CGMDoc* doc = view.GetDocument();
    if ((flags & MK_SHIFT) != 0) {
        if (CDrawObj* object = doc != nullptr ? doc->ObjectAt(point) : nullptr)
            view.Deselect(object);
        return;
    }
    const std::vector<CDrawObj*> selection = view.GetSelection();
    if (!selection.empty()) {
        selection.front()->EditProperties(&view);
        return;
    }
    if (LabelSetupFactory() && doc != nullptr)
        if (auto command = LabelSetupFactory()(view))
            CommandProcessorOf(*doc).Submit(std::move(command));
}

// ---- creation tools ----

CDrawObj* CCreationTool::NewObject(const IDocumentView& view) { return OnlySelected(view); }

void CCreationTool::OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point)
{
    CDrawTool::OnLButtonDown(view, flags, point);
    if (CCommandProcessor* processor = ProcessorOf(view))
        processor->Submit(std::make_unique<CNewCommand>(m_info.nameId, m_info.op, &view, point.x, point.y));
    s_drag.mode = DRAG_SIZE;
    s_drag.handle = m_info.handle;
    s_drag.previous = point;
}

void CCreationTool::OnMouseMove(IDocumentView& view, unsigned flags, CPoint point)
{
    view.SetCursor(m_info.cursor);
    CSelectTool::Instance().OnMouseMove(view, flags, point);
}

void CCreationTool::OnLButtonUp(IDocumentView& view, unsigned flags, CPoint point)
{
    if (CDrawObj* object = NewObject(view); object != nullptr && view.HasCapture()) {
        if (m_info.clickExtent == CSize{0, 0}) {
            object->Invalidate();
        } else if (point == s_drag.down) {
            const CSize extent = view.ClientToDocSize(m_info.clickExtent);
            SubmitMerging(view, std::make_unique<CSizeCommand>(IDS_CMD_SIZE, OP_SIZE, &view, m_info.handle,
                                                               s_drag.down.x + extent.cx, s_drag.down.y + extent.cy, 0));
        }
    }
    CSelectTool::Instance().OnLButtonUp(view, flags, point);
    s_nCurrentShape = SHAPE_SELECT;
}

// ---- zoom tools ----

void CZoomInTool::OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point)
{
    s_drag.mode = DRAG_NET;
    view.SetRubberBand(CRect(point, point));
    CDrawTool::OnLButtonDown(view, flags, point);
}

void CZoomInTool::OnMouseMove(IDocumentView& view, unsigned flags, CPoint point)
{
    view.SetCursor(IDC_ZOOM_IN);
    if (view.HasCapture() && s_drag.mode == DRAG_NET)
        view.SetRubberBand(CRect(s_drag.down, point));
    CDrawTool::OnMouseMove(view, flags, point);
}

void CZoomInTool::OnLButtonUp(IDocumentView& view, unsigned /*flags*/, CPoint point)
{
    view.SetRubberBand(std::nullopt);
    if (point == s_drag.down) {
        view.ZoomTo(2, nullptr); // one step in; the tool stays
    } else if (s_drag.mode == DRAG_NET) {
        const CRect rect = CRect(s_drag.down, s_drag.last).Normalized();
        view.ZoomTo(3, &rect);
        s_nCurrentShape = SHAPE_SELECT;
    }
    s_drag.mode = DRAG_NONE;
    view.ReleaseCapture();
}

void CZoomOutTool::OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point)
{
    view.SetCursor(IDC_ZOOM_OUT);
    view.ZoomTo(1, nullptr);
    CDrawTool::OnLButtonDown(view, flags, point);
}

void CZoomOutTool::OnMouseMove(IDocumentView& view, unsigned /*flags*/, CPoint /*point*/)
{
    view.SetCursor(IDC_ZOOM_OUT);
}

// ---- data tool ----

CDrawObj* CDataTool::SelectAt(IDocumentView& view, CPoint point)
{
    CGMDoc* doc = view.GetDocument();
    CDrawObj* object = doc != nullptr ? doc->ObjectAt(point) : nullptr;
    view.Select(object);
    return object;
}

void CDataTool::OnLButtonDown(IDocumentView& view, unsigned /*flags*/, CPoint point)
{
    CDrawObj* object = SelectAt(view, point);
    if (object == nullptr)
        return;
    const auto* picture = dynamic_cast<const CDrawPicture*>(object);
    const bool hasData = object->m_nKind == OBJKIND_BARCODE || object->m_nKind == OBJKIND_TEXT ||
                         (picture != nullptr && picture->m_nSource == PICSOURCE_DATA);
    if (hasData && ChangeDataFactory())
        if (auto command = ChangeDataFactory()(view))
            CommandProcessorOf(*view.GetDocument()).Submit(std::move(command));
}

void CDataTool::OnLButtonDblClk(IDocumentView& view, unsigned /*flags*/, CPoint point) { SelectAt(view, point); }

void CDataTool::OnMouseMove(IDocumentView& view, unsigned /*flags*/, CPoint /*point*/) { view.SetCursor(IDC_DATA); }

} // namespace glyph
