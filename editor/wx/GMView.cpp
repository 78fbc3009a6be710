#include "editor/wx/GMView.h"

#include "app/wx/GMDocTemplate.h"
#include "app/wx/GMDocument.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "platform/Geometry.h"
#include "platform/gdi/DeviceContext.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/scrolwin.h>

namespace glyph {

namespace {

// Hundredths of a millimetre to the inch, as the label editor counts them (x 100).
constexpr int kDocUnitsPerInchTimes100 = 254020;
constexpr int kZoomPercent = 100;
// Pixels of free canvas around the label.
constexpr int kMargin = 20;

class CViewCanvas : public wxScrolledWindow {
public:
    CViewCanvas(wxWindow* parent, CGMView* view) : wxScrolledWindow(parent), m_view(view)
    {
        SetBackgroundColour(*wxWHITE);
        SetScrollRate(10, 10);
        Bind(wxEVT_PAINT, &CViewCanvas::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        m_view->OnDraw(&dc);
    }

    CGMView* m_view;
};

} // namespace

CGMView::~CGMView()
{
    if (m_registeredWith)
        m_registeredWith->RemoveView(this);
}

CGMDoc* CGMView::GetDocument() const
{
    auto* doc = static_cast<CGMDocument*>(wxView::GetDocument());
    return doc ? &doc->Doc() : nullptr;
}

bool CGMView::OnCreate(wxDocument* doc, long)
{
    wxFrame* frame = CreateChildFrame(doc, this);
    SetFrame(frame);
    m_canvas = new CViewCanvas(frame, this); // owned by its frame
    m_registeredWith = GetDocument();
    m_registeredWith->AddView(this);
    frame->Show(true);
    return true;
}

void CGMView::OnDraw(wxDC* dc)
{
    CGMDoc* doc = GetDocument();
    auto* paintDc = wxDynamicCast(dc, wxPaintDC);
    if (!doc || !paintDc)
        return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetCairoRenderer()->CreateContext(*paintDc));
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr)
        return;
    const wxPoint scrolled = m_canvas->CalcUnscrolledPosition(wxPoint(0, 0));
    const wxSize ppi = dc->GetPPI();
    CDC cdc = CDC::AttachCairo(cr, ppi.x, ppi.y);
    cdc.SetWindowOrg({scrolled.x - kMargin, scrolled.y - kMargin});
    const CRect label = DocToLogicalRect(doc->GetLabelFormat().GetLabelRect());
    m_canvas->SetVirtualSize(label.Width() + 2 * kMargin, label.Height() + 2 * kMargin);
    cdc.Rectangle(label);
    doc->Draw(cdc, this);
}

void CGMView::OnUpdate(wxView*, wxObject*)
{
    if (m_canvas)
        m_canvas->Refresh();
}

bool CGMView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (m_registeredWith) {
        m_registeredWith->RemoveView(this);
        m_registeredWith = nullptr;
    }
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

bool CGMView::IsActiveView() const
{
    return GetDocumentManager() && GetDocumentManager()->GetCurrentView() == this;
}

bool CGMView::IsSelected(const CDrawObj*) const { return false; }
bool CGMView::IsPrimarySelection(const CDrawObj*) const { return false; }
void CGMView::RemoveFromSelection(CDrawObj*) {}

void CGMView::OnUpdate(IDocumentView*, int, CDrawObj*)
{
    if (m_canvas)
        m_canvas->Refresh();
}

CSize CGMView::ClientToDocSize(CSize pixels) const
{
    const int dpi = m_canvas ? m_canvas->FromDIP(96) : 96;
    return {MulDiv(pixels.cx, kDocUnitsPerInchTimes100, dpi * kZoomPercent),
            MulDiv(pixels.cy, kDocUnitsPerInchTimes100, dpi * kZoomPercent)};
}

CPoint CGMView::DocToLogical(CPoint point) const
{
    const int dpi = m_canvas ? m_canvas->FromDIP(96) : 96;
    return {MulDiv(point.x, dpi * kZoomPercent, kDocUnitsPerInchTimes100),
            MulDiv(point.y, dpi * kZoomPercent, kDocUnitsPerInchTimes100)};
}

CRect CGMView::DocToLogicalRect(const CRect& rect) const
{
    const CPoint a = DocToLogical({rect.left, rect.top});
    const CPoint b = DocToLogical({rect.right, rect.bottom});
    CRect r(a.x, a.y, b.x, b.y);
    r.NormalizeRect();
    return r;
}

void CGMView::InvalObj(CDrawObj*)
{
    if (m_canvas)
        m_canvas->Refresh();
}

bool CGMView::EditObjectProperties(CDrawObj*) { return false; }

int CGMView::GetCurrentToolShape() const { return 0; }

} // namespace glyph
