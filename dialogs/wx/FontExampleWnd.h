// The font sample of the font page: a short text in the chosen font, centred.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <wx/window.h>

namespace glyph {

class CFontExampleWnd : public wxWindow {
public:
    CFontExampleWnd(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize);

    // Shows the sample in this font with that extra spacing between characters
    // (device units); a font that cannot be made leaves the sample as it was.
    void SetSampleFont(const LOGFONT& font, int spacing);
    bool HasSampleFont() const { return !m_font.IsNull(); }

private:
    void OnPaint(wxPaintEvent& event);

    CFont m_font;
    int m_nSpacing = 0;
};

} // namespace glyph
