#include "app/wx/GMDocument.h"

#include "app/ShellTexts.h"
#include "app/wx/GMDocTemplate.h"
#include "document/DocumentFile.h"

#include <wx/filename.h>

namespace glyph {

CGMDocument::CGMDocument() : m_doc(std::make_unique<CGMDoc>()) {}

void CGMDocument::SyncNames()
{
    // The title first: naming the file tells the views, whose frames then show the
    // document's name. A document with a file is named by it without its extension,
    // as when it was opened, so that a save leaves its window's name as it was; a
    // new one by its own title ("Label1").
    const std::string& path = m_doc->GetPathName();
    if (!path.empty()) {
        SetTitle(wxFileName(wxString::FromUTF8(path)).GetName());
        SetFilename(wxString::FromUTF8(path), true);
        return;
    }
    if (!m_doc->GetTitle().empty())
        SetTitle(wxString::FromUTF8(m_doc->GetTitle()));
    OnChangeFilename(true); // a new document's windows drop the framework's "unnamed1"
}

void CGMDocument::NameNewDocument()
{
    // A new document is named after its type and numbered ("Label1"): the name its
    // window, the Window menu, the save question and the proposed file name show.
    if (auto* type = dynamic_cast<CGMDocTemplate*>(GetDocumentTemplate()); type && m_doc->GetTitle().empty())
        m_doc->SetTitle(NewDocumentTitle(type->NextUntitledNumber()));
    SetTitle(wxString::FromUTF8(m_doc->GetTitle()));
}

bool CGMDocument::OnCreate(const wxString& path, long flags)
{
    // Named before its window is made, which shows the name from the start.
    if (flags & wxDOC_NEW)
        NameNewDocument();
    return wxDocument::OnCreate(path, flags);
}

bool CGMDocument::OnNewDocument()
{
    // Named before the label stock is chosen: the framework's own start of a new
    // document would show "unnamed1" while the chooser is up.
    NameNewDocument();
    auto* type = dynamic_cast<CGMDocTemplate*>(GetDocumentTemplate());
    if (!DeleteContents())
        return false;
    SetDocumentSaved(false);
    SyncNames();
    if (!glyph::OnNewDocument(*m_doc))
        return false;
    if (type != nullptr)
        type->TakeUntitledNumber();
    // The views were made before the label stock was chosen.
    UpdateAllViews();
    return true;
}

bool CGMDocument::OnOpenDocument(const wxString& path)
{
    // The framework opens into a document made for the purpose, so it is fresh.
    if (!glyph::OnOpenDocument(*m_doc, path.utf8_string(), &m_missingPrinter))
        return false;
    // Named by its file, as a save names it again.
    SyncNames();
    Modify(false);
    NoteOnRecentFiles();
    UpdateAllViews();
    // A remark flagged to show greets the open once its window is up. A document
    // closed before then asks nothing: its pending call goes with it.
    if (IsRemarkToShow(*m_doc))
        CallAfter([this] { m_doc->OnDocRemark(); });
    return true;
}

void CGMDocument::NoteOnRecentFiles()
{
    // Naming the document (opened, or saved under a name) puts it on the recent-file list.
    if (wxDocManager* manager = GetDocumentManager(); manager && !m_doc->GetPathName().empty())
        manager->AddFileToHistory(wxString::FromUTF8(m_doc->GetPathName()));
}

bool CGMDocument::OnSaveDocument(const wxString& path)
{
    if (!glyph::OnSaveDocument(*m_doc, path.utf8_string()))
        return false;
    Modify(false);
    return true;
}

bool CGMDocument::Save()
{
    // The document's own Save: a template or a read-only file is never overwritten
    // without a name being chosen.
    if (!glyph::OnFileSave(*m_doc))
        return false;
    SyncNames();
    Modify(false);
    NoteOnRecentFiles();
    return true;
}

bool CGMDocument::SaveAs()
{
    if (!glyph::OnFileSaveAs(*m_doc))
        return false;
    SyncNames();
    Modify(false);
    NoteOnRecentFiles();
    return true;
}

bool CGMDocument::IsModified() const { return m_doc->IsModified(); }

void CGMDocument::Modify(bool modified)
{
    m_doc->SetModifiedFlag(modified);
    wxDocument::Modify(modified);
}

void CGMDocument::SyncModified()
{
    // Tells the views only when the flag changed.
    wxDocument::Modify(m_doc->IsModified());
}

bool CGMDocument::DeleteContents()
{
    m_doc->DeleteContents();
    return true;
}

wxString WindowNameOf(const wxDocument& doc)
{
    return wxString::FromUTF8(DocumentWindowName(doc.GetUserReadableName().utf8_string(), doc.IsModified()));
}

} // namespace glyph
