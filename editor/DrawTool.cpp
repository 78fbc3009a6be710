#include "editor/DrawTool.h"

#include "document/DocumentView.h"
#include "editor/DrawTools.h"
#include "objects/DrawObj.h"

#include <vector>

namespace glyph {

namespace {

// The tools in shape order, made on first use and kept for the process.
const std::vector<std::unique_ptr<CDrawTool>>& Registry()
{
    static const std::vector<std::unique_ptr<CDrawTool>> tools = [] {
        std::vector<std::unique_ptr<CDrawTool>> made;
        made.push_back(std::make_unique<CSelectTool>());
        for (const CreationToolInfo& info : CreationTools())
            made.push_back(std::make_unique<CCreationTool>(info));
        made.push_back(std::make_unique<CZoomInTool>());
        made.push_back(std::make_unique<CZoomOutTool>());
        made.push_back(std::make_unique<CDataTool>());
        return made;
    }();
    return tools;
}

} // namespace

CDrawTool* CDrawTool::FindTool(int shape)
{
    for (const auto& tool : Registry())
        if (tool->GetShape() == shape)
            return tool.get();
    return nullptr;
}

void CDrawTool::OnLButtonDown(IDocumentView& view, unsigned flags, CPoint point)
{
    view.SetCapture();
    s_drag.keyFlags = flags;
    s_drag.down = point;
    s_drag.last = point;
}

void CDrawTool::OnLButtonDblClk(IDocumentView& /*view*/, unsigned /*flags*/, CPoint /*point*/) {}

void CDrawTool::OnLButtonUp(IDocumentView& view, unsigned /*flags*/, CPoint point)
{
    view.ReleaseCapture();
    if (point == s_drag.down)
        s_nCurrentShape = SHAPE_SELECT;
}

void CDrawTool::OnMouseMove(IDocumentView& /*view*/, unsigned /*flags*/, CPoint point) { s_drag.last = point; }

void CDrawTool::OnEditProperties(IDocumentView& view)
{
    const std::vector<CDrawObj*> selection = view.GetSelection();
    if (!selection.empty())
        selection.front()->EditProperties(&view);
}

void CDrawTool::OnCancel() { s_nCurrentShape = SHAPE_SELECT; }

ToolCommandFactory& CDrawTool::LabelSetupFactory()
{
    static ToolCommandFactory factory;
    return factory;
}

ToolCommandFactory& CDrawTool::ChangeDataFactory()
{
    static ToolCommandFactory factory;
    return factory;
}

void CDrawTool::SetLabelSetupCommandFactory(ToolCommandFactory factory) { LabelSetupFactory() = std::move(factory); }
void CDrawTool::SetChangeDataCommandFactory(ToolCommandFactory factory) { ChangeDataFactory() = std::move(factory); }

} // namespace glyph
