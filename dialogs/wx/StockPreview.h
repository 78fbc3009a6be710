// A small picture of a label format's page with its label grid, shown above the
// label-setup sheet's pages and in the label-stock chooser. Redraw after each change.
#pragma once

#include <wx/window.h>

namespace glyph {

class CLabelFormat;

class CStockPreview : public wxWindow {
public:
    CStockPreview(wxWindow* parent, wxWindowID id, const CLabelFormat& format, const wxPoint& position,
                  const wxSize& size);

private:
    void OnPaint(wxPaintEvent& event);

    const CLabelFormat& m_format;
};

} // namespace glyph
