// The program's one document template: label documents (.gmd; templates .ldt open
// through it too), each shown by an editing view in a child frame.
#pragma once

#include <wx/docview.h>

namespace glyph {

class CGMDocTemplate : public wxDocTemplate {
public:
    explicit CGMDocTemplate(wxDocManager* manager);

    // Rereads the document strings (string 129) after a language switch.
    void ReloadDocStrings();
    // Label documents (.gmd, or the type's extension) and label templates (.ldt) open
    // through this template.
    bool FileMatchesTemplate(const wxString& path) override;
    // The number of the next new document's title (1 for the first); a new document
    // takes it once it is made, so a cancelled one leaves it to the next.
    int NextUntitledNumber() const { return m_untitledCount + 1; }
    void TakeUntitledNumber() { ++m_untitledCount; }

protected:
    wxDocument* DoCreateDocument() override;
    wxView* DoCreateView() override;

private:
    int m_untitledCount = 0;
};

// The child frame for a view of a document (the editing view creates its frame
// through this).
wxFrame* CreateChildFrame(wxDocument* doc, wxView* view);

} // namespace glyph
