// The window of the label preview: a 200 x 200 pixel panel that shows what the
// GUI-free preview paints and hands it the clicks (which pick the start label only
// where the preview's pick mode is on). The Print dialog, the label-setup sheet's
// band and the label-stock chooser embed it; their logic recomputes the preview's
// layout after each change of the label format and the window refreshes the panel.
#pragma once

#include "dialogs/LabelPreview.h"

#include <wx/panel.h>

namespace glyph {

class CLabelPreviewPanel : public wxPanel {
public:
    CLabelPreviewPanel(wxWindow* parent, wxWindowID id, CLabelPreviewWnd& preview);

    CLabelPreviewWnd& Preview() const { return m_preview; }

private:
    CLabelPreviewWnd& m_preview;
};

} // namespace glyph
