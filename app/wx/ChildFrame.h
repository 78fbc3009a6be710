// The frame of one document window inside the main frame; it always shows maximised,
// and its tab and title carry a "*" while the document is modified.
#pragma once

#include <wx/docmdi.h>

namespace glyph {

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);
};

} // namespace glyph
