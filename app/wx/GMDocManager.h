// The program's document manager: the framework's, with the program's recent-file
// list in place of the framework's own history. Documents opened and saved under a
// name go on the list (the framework's open, and the document's saves). Opening a
// file finds a document open already as the program's other opens do
// (FindOpenDocument: the same file, no expansion of variables in names), and a
// file is never opened without a name.
#pragma once

#include "app/RecentFileList.h"

#include <wx/docview.h>

#include <string>

namespace glyph {

class CGMDocManager : public wxDocManager {
public:
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    const CRecentFileList& RecentFiles() const { return m_recentFiles; }

    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;

    // The open document that is the same file as `path`; null when none is.
    wxDocument* FindOpenDocument(const std::string& path) const;

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;
    size_t GetHistoryFilesCount() const override;
    wxString GetHistoryFile(size_t i) const override;

private:
    CRecentFileList m_recentFiles;
};

// The recent-file list of a document manager; none when it is not the program's.
CRecentFileList* RecentFilesOf(wxDocManager* manager);

} // namespace glyph
