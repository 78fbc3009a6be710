// The recent-file list of the File menu: the documents last opened or saved under a
// name, newest first, at most eight. It is read from its own section of the settings
// at start and written back at exit; choosing an entry opens its file, and an entry
// whose file is gone leaves the list.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CSettingsStore;

class CRecentFileList {
public:
    static constexpr std::size_t kDefaultSize = 8;
    // The section of the settings and its values "File1", "File2", ...
    static constexpr std::string_view kSection = "Recent File List";

    explicit CRecentFileList(std::size_t size = kDefaultSize);

    // Puts the path first; an entry of the same path moves up, and past the size the
    // oldest entry falls off. An empty path changes nothing.
    void Add(const std::string& path);
    void Remove(std::size_t index);
    const std::vector<std::string>& Entries() const { return m_entries; }
    std::size_t Size() const { return m_size; }

    // Replaces the entries by those of the settings (empty and repeated values skipped).
    void Load(const CSettingsStore& store);
    // Writes the entries as the whole section.
    void Save(CSettingsStore& store) const;

    // The menu text of an entry: "&1 " and the path as ShownFileName shows it, its
    // ampersands doubled.
    std::string MenuText(std::size_t index) const;

    // Choosing an entry: its path when its file is there; when it is gone the entry is
    // removed and `gone` names the path for the message. None for an index past the end.
    struct Choice {
        std::string path;
        bool gone = false;
    };
    std::optional<Choice> Choose(std::size_t index, const std::function<bool(const std::string&)>& fileExists);

private:
    std::size_t m_size;
    std::vector<std::string> m_entries;
};

} // namespace glyph
