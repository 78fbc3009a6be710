#include "app/wx/GMDocManager.h"

#include "app/DocumentFileNames.h"
#include "app/wx/GMView.h"
#include "platform/ControlCharacters.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <gtk/gtk.h>

#include <vector>

namespace glyph {

namespace {
constexpr const char* kUnknownFormat = "The format of file '%s' couldn't be determined.";

// GTK lays the main window out now, as it would at its next frame: the tab of a
// document window just added gets its size before anything can draw it (a print
// request's job runs before the next frame, and the window it uncovers is drawn at
// once).
void LayOutMainWindowNow()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (top && top->GetHandle())
        gtk_container_check_resize(GTK_CONTAINER(top->GetHandle()));
}

// The tool keys work at once in a window just made, without a click on the label
// first: its view gets the keyboard once the document is whole (a new one's stock
// chosen, a file read), with no dialog of the making left on the screen.
wxDocument* FocusedView(wxDocument* doc)
{
    if (auto* view = doc ? dynamic_cast<CGMView*>(doc->GetFirstView()) : nullptr) {
        LayOutMainWindowNow();
        view->FocusCanvas();
    }
    return doc;
}
} // namespace

wxDocument* CGMDocManager::FindOpenDocument(const std::string& path) const
{
    const wxDocVector docs = GetDocumentsVector();
    std::vector<std::string> names;
    names.reserve(docs.size());
    for (const wxDocument* doc : docs)
        names.push_back(doc->GetFilename().utf8_string());
    const std::size_t found = glyph::FindOpenDocument(names, path);
    return found < docs.size() ? docs[found] : nullptr;
}

wxDocument* CGMDocManager::CreateDocument(const wxString& pathGiven, long flags)
{
    // A new document has no name to look for.
    if (flags & wxDOC_NEW)
        return FocusedView(wxDocManager::CreateDocument(wxString(), flags));

    std::vector<wxDocTemplate*> templates;
    for (wxList::compatibility_iterator node = m_templates.GetFirst(); node; node = node->GetNext())
        if (auto* candidate = static_cast<wxDocTemplate*>(node->GetData()); candidate->IsVisible())
            templates.push_back(candidate);
    if (templates.empty())
        return nullptr;

    wxString path = pathGiven;
    wxDocTemplate* chosen = nullptr;
    if (path.empty()) {
        // Without a name only the user can name the file; a silent open has nothing
        // to open.
        if (flags & wxDOC_SILENT)
            return nullptr;
        chosen = SelectDocumentPath(templates.data(), static_cast<int>(templates.size()), path, flags);
        if (!chosen || path.empty())
            return nullptr;
    } else {
        chosen = FindTemplateForPath(path);
        if (!chosen) {
            // The framework's message, from its catalogue in the program's language; the
            // name shows its control characters replaced, as every message's names do.
            wxLogWarning(wxGetTranslation(kUnknownFormat),
                         wxString::FromUTF8(ReplaceControlCharacters(path.utf8_string(), TextLayout::escape)));
            return nullptr;
        }
    }

    if (wxDocument* open = FindOpenDocument(path.utf8_string())) {
        open->Activate();
        return open;
    }
    if (static_cast<int>(GetDocuments().GetCount()) >= m_maxDocsOpen &&
        !CloseDocument(static_cast<wxDocument*>(GetDocuments().GetFirst()->GetData())))
        return nullptr;

    wxDocument* made = chosen->CreateDocument(path, flags);
    if (!made)
        return nullptr;
    made->SetDocumentName(chosen->GetDocumentName());
    made->SetDocumentTemplate(chosen);
    try {
        if (!made->OnOpenDocument(path)) {
            made->DeleteAllViews();
            return nullptr;
        }
    } catch (...) {
        made->DeleteAllViews();
        throw;
    }
    if (chosen->FileMatchesTemplate(path))
        AddFileToHistory(path);
    made->Activate();
    return FocusedView(made);
}

void CGMDocManager::AddFileToHistory(const wxString& file) { m_recentFiles.Add(file.utf8_string()); }

void CGMDocManager::RemoveFileFromHistory(size_t i) { m_recentFiles.Remove(i); }

size_t CGMDocManager::GetHistoryFilesCount() const { return m_recentFiles.Entries().size(); }

wxString CGMDocManager::GetHistoryFile(size_t i) const
{
    const auto& entries = m_recentFiles.Entries();
    return i < entries.size() ? wxString::FromUTF8(entries[i]) : wxString();
}

CRecentFileList* RecentFilesOf(wxDocManager* manager)
{
    auto* ours = dynamic_cast<CGMDocManager*>(manager);
    return ours ? &ours->RecentFiles() : nullptr;
}

} // namespace glyph
