#include "editor/wx/LabelPreviewFrame.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "platform/Geometry.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PageDrawer.h"
#include "printing/PrnProcessor.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/printdlg.h>

#include <cairo.h>

namespace glyph {

namespace {

// A colour memory context as a wx image.
wxImage ToImage(const CDC& image)
{
    cairo_surface_t* surface = image.GetSurface();
    wxImage out(image.Width(), image.Height(), false);
    if (!surface)
        return out;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* rgb = out.GetData();
    for (int y = 0; y < image.Height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint32_t pixel = row[x];
            *rgb++ = static_cast<unsigned char>(pixel >> 16);
            *rgb++ = static_cast<unsigned char>(pixel >> 8);
            *rgb++ = static_cast<unsigned char>(pixel);
        }
    }
    return out;
}

// The preview of the label format's own page (the system's paper does not apply),
// whose Print button closes the frame and prints through the view.
// The preview window, shown at once at its size: wx would otherwise hold its first
// show back until the window manager reports its frame, realizing it at a few pixels
// meanwhile, and lay the preview bar's buttons out in them.
class CLabelPreviewFrame : public wxPreviewFrame {
public:
    CLabelPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title)
        : wxPreviewFrame(preview, parent, title, wxDefaultPosition, wxSize(900, 700))
    {
        m_deferShow = false;
    }
};

class CLabelPrintPreview : public wxPrintPreviewBase {
public:
    CLabelPrintPreview(wxPrintout* printout, wxPrintout* forPrinting, const CLabelFormat& format,
                       std::function<void()> print)
        : wxPrintPreviewBase(printout, forPrinting, static_cast<wxPrintDialogData*>(nullptr)), m_format(format),
          m_print(std::move(print))
    {
        DetermineScaling();
    }
    bool Print(bool) override
    {
        if (wxFrame* frame = dynamic_cast<wxFrame*>(GetFrame())) {
            auto print = m_print;
            frame->Close(true);
            // After the frame and its job are gone.
            if (print)
                wxTheApp->CallAfter(print);
        }
        return true;
    }
    // The page is the label format's, at its resolution, shown at the screen's.
    void DetermineScaling() override
    {
        const wxSize screen = wxScreenDC().GetPPI();
        const int dpi = m_format.m_nDpiX > 0 ? m_format.m_nDpiX : kPreviewDpi;
        const int width = std::max(1, MulDiv(m_format.m_sizePage.cx, dpi, 2540));
        const int height = std::max(1, MulDiv(m_format.m_sizePage.cy, dpi, 2540));
        m_previewPrintout->SetPPIScreen(screen.x, screen.y);
        m_previewPrintout->SetPPIPrinter(dpi, dpi);
        m_previewPrintout->SetPageSizeMM(m_format.m_sizePage.cx / 100, m_format.m_sizePage.cy / 100);
        m_previewPrintout->SetPageSizePixels(width, height);
        m_previewPrintout->SetPaperRectPixels(wxRect(0, 0, width, height));
        m_pageWidth = width;
        m_pageHeight = height;
        m_previewScaleX = static_cast<float>(screen.x) / dpi;
        m_previewScaleY = static_cast<float>(screen.y) / dpi;
    }
    // The largest of the control bar's steps at which the whole page fits `area`.
    int FittingZoom(const wxSize& area) const
    {
        int best = kZoomSteps[0];
        for (const int zoom : kZoomSteps)
            if (m_pageWidth * m_previewScaleX * zoom / 100 <= area.x && m_pageHeight * m_previewScaleY * zoom / 100 <= area.y)
                best = zoom;
        return best;
    }

private:
    static constexpr int kPreviewDpi = 300;
    static constexpr int kZoomSteps[] = {10, 25, 50, 70, 100, 150, 200};
    const CLabelFormat& m_format;
    std::function<void()> m_print;
};

} // namespace

CDriverPagesPrintout::CDriverPagesPrintout(CGMDoc& doc, CPrnProcessor& driver, int pages, std::function<void()> onEnd)
    : wxPrintout(wxString::FromUTF8(doc.GetTitle())), m_doc(doc), m_driver(driver), m_nPages(pages),
      m_onEnd(std::move(onEnd))
{
}

CDriverPagesPrintout::~CDriverPagesPrintout()
{
    if (m_onEnd)
        m_onEnd();
}

void CDriverPagesPrintout::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo)
{
    *minPage = *selFrom = 1;
    *maxPage = *selTo = m_nPages;
}

bool CDriverPagesPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    // The page drawn on the printer's dots, exactly as it prints, scaled into the preview.
    int width = 0;
    int height = 0;
    dc->GetSize(&width, &height);
    const CDC image = DrawPreviewPage(m_doc, m_driver, page, CSize{width, height});
    if (!image.GetSurface())
        return false;
    dc->SetUserScale(1, 1);
    dc->SetDeviceOrigin(0, 0);
    dc->DrawBitmap(wxBitmap(ToImage(image)), 0, 0);
    return true;
}

wxFrame* OpenLabelPreview(wxWindow* parent, CGMDoc& doc, int pages, std::function<void()> print)
{
    CPrnProcessor* driver = doc.GetPrinterDriver();
    if (!driver)
        return nullptr;
    const auto end = [&doc] {
        if (CPrnProcessor* job = doc.GetPrinterDriver())
            job->EndPrint();
    };
    // The second printout only gives the preview its Print button: printing goes
    // through the view's Print command, not through this printout.
    auto* preview = new CLabelPrintPreview(new CDriverPagesPrintout(doc, *driver, pages, end),
                                           new CDriverPagesPrintout(doc, *driver, pages, {}), doc.GetLabelFormat(),
                                           std::move(print));
    if (!preview->IsOk()) {
        delete preview; // deletes the printout, which ends the job
        return nullptr;
    }
    auto* frame = new CLabelPreviewFrame(preview, parent, wxString::FromUTF8(doc.GetTitle()));
    frame->InitializeWithModality(wxPreviewFrame_AppModal);
    // The preview bar's buttons keep their own states: their ids (Close is 1) are also
    // the program's command ids, whose update handlers must not reach them.
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {});
    // The label opens as large as the window shows it whole.
    frame->Layout();
    if (wxPreviewCanvas* canvas = preview->GetCanvas()) {
        const int zoom = preview->FittingZoom(canvas->GetClientSize() - wxSize(40, 40));
        preview->SetZoom(zoom);
        if (wxPreviewControlBar* bar = frame->GetControlBar())
            bar->SetZoomControl(zoom);
    }
    frame->Centre();
    frame->Show();
    // The preview takes the keyboard as it opens, as every window the program opens
    // does: a key pressed at once (Escape, which closes it) is the preview's, not the
    // label view's that had it.
    frame->Raise();
    if (wxPreviewCanvas* canvas = preview->GetCanvas())
        canvas->SetFocus();
    return frame;
}

} // namespace glyph
