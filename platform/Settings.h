// The user's settings: named sections of named values in an INI file,
// $XDG_CONFIG_HOME/Glyphmill/Glyphmill.ini. Section and value names compare without
// regard to ASCII case, as registry keys do ("Settings" and "settings" are one
// section). The program and the model share one store (CSettingsStore::Global).
#pragma once

#include "platform/FileUtil.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// <config folder>/Glyphmill/Glyphmill.ini
std::string GetSettingsFilePath();

// Why the settings file could not be used: it could not be read (it is then not
// overwritten either), a change could not be saved, a symbolic link at its path
// leads to a file that the program's (effective) user does not own, which the store
// neither reads nor replaces, or the way to it is refused (path: the folder refused):
// a folder from the configuration folder on (that folder included) is such a link, a
// folder above it is a link that neither that user nor root owns, or the
// configuration folder's path holds ".." (path: that path).
struct SettingsTrouble {
    enum Kind { unreadable, notSaved, linkRefused, folderLinkRefused };
    Kind kind = unreadable;
    std::string path;
    std::string reason; // the system's reason ("Is a directory")
    friend bool operator==(const SettingsTrouble&, const SettingsTrouble&) = default;
};

class CSettingsStore {
public:
    using TroubleReporter = std::function<void(const SettingsTrouble&)>;

    // The section of the program's options.
    static constexpr std::string_view kSettingsSection = "Settings";
    // A larger file is not read (and not overwritten).
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // A store over GetSettingsFilePath(), or over the given file.
    CSettingsStore();
    explicit CSettingsStore(std::string path);
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // The store the program and the model share.
    static CSettingsStore& Global();

    // Points the store at another file and reads it.
    void SetPath(std::string path);
    std::string GetPath() const;
    // Reads the file again (another instance of the program may have written it).
    void Reload();

    // The value, or the default when it is absent. An int value that is not a decimal
    // number in the range of int reads as the default.
    int GetInt(std::string_view section, std::string_view name, int defaultValue = 0) const;
    std::string GetString(std::string_view section, std::string_view name,
                          std::string_view defaultValue = {}) const;
    bool HasValue(std::string_view section, std::string_view name) const;

    // Each change is written to the file at once, merged into what the file holds by
    // then, through a replacing write: the file is never left half-written. False when
    // the change could not be saved (the store is then unchanged), when a name is not
    // fit for the file, or when the existing file could not be read (so it is not
    // overwritten). A string is kept up to its first NUL, as the registry keeps it.
    bool WriteInt(std::string_view section, std::string_view name, int value);
    bool WriteString(std::string_view section, std::string_view name, std::string_view value);
    bool DeleteValue(std::string_view section, std::string_view name);
    bool DeleteSection(std::string_view section);

    // Who is told of trouble with the file. The first trouble of a file is told once:
    // to the reporter set when it happens, or else to the next one set. The reporter
    // is called outside the store's lock (it may show a window). nullptr: no one.
    void SetTroubleReporter(TroubleReporter reporter);
    // The first trouble with the current file; nothing when there was none.
    std::optional<SettingsTrouble> GetFirstTrouble() const;

    struct Entry {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

private:
    // Reads the file; false when it exists but cannot be read (the trouble noted).
    bool Load(std::vector<Section>& sections);
    // Keeps the first trouble of the file (under the lock).
    void NoteTrouble(SettingsTrouble trouble);
    // Tells a noted trouble not yet told, when a reporter is set (outside the lock).
    void TellTrouble();
    template <class Change>
    bool Modify(Change change);
    const Entry* Find(std::string_view section, std::string_view name) const;
    // The file below the folder its walk starts from.
    OwnPath File() const;

    mutable std::mutex m_mutex;
    std::string m_path;
    // The configuration folder for the program's own file, else the file's folder.
    std::string m_base;
    std::vector<Section> m_sections;
    std::optional<SettingsTrouble> m_trouble;
    bool m_troubleTold = false;
    TroubleReporter m_reporter;
};

} // namespace glyph
