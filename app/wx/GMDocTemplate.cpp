#include "app/wx/GMDocTemplate.h"

#include "app/ShellTexts.h"
#include "app/wx/ChildFrame.h"
#include "app/wx/GMDocument.h"
#include "app/wx/GMView.h"
#include "document/DocumentFile.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/filename.h>

namespace glyph {

namespace {

// The fields of the document string that the template keeps: filter name, filter
// extension, type id and type name (the first three fields name windows).
struct DocStrings {
    std::string filterName = "*.gmd";
    std::string extension = ".gmd";
    std::string typeId = "Glyphmill.Document";
    std::string typeName = "Glyphmill Label";
};

DocStrings LoadDocStrings()
{
    DocStrings strings;
    if (!DocumentStringField(6).empty()) {
        strings.filterName = DocumentStringField(3);
        strings.extension = DocumentStringField(4);
        strings.typeId = DocumentStringField(5);
        strings.typeName = DocumentStringField(6);
    }
    return strings;
}

} // namespace

CGMDocTemplate::CGMDocTemplate(wxDocManager* manager)
    : wxDocTemplate(manager, "", "*.gmd", "", "gmd", "Glyphmill.Document", "CGMView", nullptr, nullptr)
{
    ReloadDocStrings();
}

void CGMDocTemplate::ReloadDocStrings()
{
    const DocStrings strings = LoadDocStrings();
    m_description = wxString::FromUTF8(strings.filterName);
    m_docTypeName = wxString::FromUTF8(strings.typeId);
    m_defaultExt = wxString::FromUTF8(strings.extension).AfterFirst('.');
    m_fileFilter = "*." + m_defaultExt;
}

bool CGMDocTemplate::FileMatchesTemplate(const wxString& path)
{
    return wxDocTemplate::FileMatchesTemplate(path) ||
           wxFileName(path).GetExt().IsSameAs(wxString::FromUTF8(std::string(kTemplateExtension)), false);
}

wxDocument* CGMDocTemplate::DoCreateDocument() { return new CGMDocument(); }

wxView* CGMDocTemplate::DoCreateView() { return new CGMView(); }

wxFrame* CreateChildFrame(wxDocument* doc, wxView* view)
{
    auto* parent = dynamic_cast<wxDocMDIParentFrame*>(wxTheApp->GetTopWindow());
    return new CChildFrame(doc, view, parent); // the framework owns its windows
}

} // namespace glyph
