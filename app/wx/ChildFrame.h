// The frame of one document window inside the main frame; it always shows maximised.
#pragma once

#include <wx/docmdi.h>

namespace glyph {

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);
};

} // namespace glyph
