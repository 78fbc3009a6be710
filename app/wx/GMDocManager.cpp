#include "app/wx/GMDocManager.h"

namespace glyph {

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
