// The program's document manager: the framework's, with the program's recent-file
// list in place of the framework's own history. Documents opened and saved under a
// name go on the list (the framework's open, and the document's saves).
#pragma once

#include "app/RecentFileList.h"

#include <wx/docview.h>

namespace glyph {

class CGMDocManager : public wxDocManager {
public:
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    const CRecentFileList& RecentFiles() const { return m_recentFiles; }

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
