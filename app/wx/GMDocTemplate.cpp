#include "app/wx/GMDocTemplate.h"

#include "app/wx/ChildFrame.h"
#include "app/wx/GMDocument.h"
#include "app/wx/GMView.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <wx/app.h>
#include <wx/docmdi.h>

namespace glyph {

namespace {

constexpr int IDR_GMDTYPE = 129;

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
    const std::vector<std::string> fields = SplitString(LoadResourceString(IDR_GMDTYPE), '\n');
    if (fields.size() >= 7) {
        strings.filterName = fields[3];
        strings.extension = fields[4];
        strings.typeId = fields[5];
        strings.typeName = fields[6];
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

wxDocument* CGMDocTemplate::DoCreateDocument() { return new CGMDocument(); }

wxView* CGMDocTemplate::DoCreateView() { return new CGMView(); }

wxFrame* CreateChildFrame(wxDocument* doc, wxView* view)
{
    auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxDocMDIParentFrame);
    return new CChildFrame(doc, view, parent); // the framework owns its windows
}

} // namespace glyph
