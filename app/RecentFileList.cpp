#include "app/RecentFileList.h"

#include "app/DocumentFileNames.h"
#include "platform/Settings.h"

#include <algorithm>

namespace glyph {

namespace {

std::string ValueName(std::size_t index) { return "File" + std::to_string(index + 1); }

} // namespace

CRecentFileList::CRecentFileList(std::size_t size) : m_size(size) {}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty() || m_size == 0)
        return;
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_size)
        m_entries.resize(m_size);
}

void CRecentFileList::Remove(std::size_t index)
{
    if (index < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void CRecentFileList::Load(const CSettingsStore& store)
{
    m_entries.clear();
    for (std::size_t i = 0; i < m_size; ++i) {
        const std::string path = store.GetString(kSection, ValueName(i));
        if (!path.empty() && std::ranges::find(m_entries, path) == m_entries.end())
            m_entries.push_back(path);
    }
}

void CRecentFileList::Save(CSettingsStore& store) const
{
    store.DeleteSection(kSection);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        store.WriteString(kSection, ValueName(i), m_entries[i]);
}

std::string CRecentFileList::MenuText(std::size_t index) const
{
    if (index >= m_entries.size())
        return {};
    std::string text = "&" + std::to_string(index + 1) + " ";
    // A name that is not UTF-8 shows its stray bytes as \xNN, as its refusal does.
    for (const char c : ShownFileName(m_entries[index])) {
        if (c == '&')
            text += '&';
        text += c;
    }
    return text;
}

std::optional<CRecentFileList::Choice> CRecentFileList::Choose(std::size_t index,
                                                               const std::function<bool(const std::string&)>& fileExists)
{
    if (index >= m_entries.size())
        return std::nullopt;
    Choice choice{m_entries[index], false};
    if (!fileExists(choice.path)) {
        choice.gone = true;
        Remove(index);
    }
    return choice;
}

} // namespace glyph
