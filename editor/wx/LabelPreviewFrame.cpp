#include "editor/wx/LabelPreviewFrame.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PageDrawer.h"
#include "printing/PrnProcessor.h"

#include <wx/app.h>
#include <wx/dc.h>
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

// The preview whose Print button closes the frame and prints through the view.
class CLabelPrintPreview : public wxPrintPreview {
public:
    CLabelPrintPreview(wxPrintout* printout, wxPrintData* data, std::function<void()> print)
        : wxPrintPreview(printout, nullptr, data), m_print(std::move(print))
    {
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

private:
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
    const CLabelFormat& format = doc.GetLabelFormat();
    wxPrintData data;
    data.SetPaperId(wxPAPER_NONE);
    data.SetPaperSize(wxSize(format.m_sizePage.cx / 100, format.m_sizePage.cy / 100));
    data.SetOrientation(wxPORTRAIT);
    auto* preview = new CLabelPrintPreview(new CDriverPagesPrintout(doc, *driver, pages, end), &data, std::move(print));
    if (!preview->IsOk()) {
        delete preview; // deletes the printout, which ends the job
        return nullptr;
    }
    auto* frame = new wxPreviewFrame(preview, parent, wxString::FromUTF8(doc.GetTitle()), wxDefaultPosition,
                                     wxSize(900, 700));
    frame->InitializeWithModality(wxPreviewFrame_AppModal);
    frame->Centre();
    frame->Show();
    return frame;
}

} // namespace glyph
