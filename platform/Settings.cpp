/*
 * Keeps the user's settings as an in-memory copy of an INI file and writes every change straight
 * back. Reads go to m_sections under m_mutex. Each write reloads the file, applies the change to
 * that fresh copy, writes it whole with WriteFileAtomically and only then adopts it, so values
 * that another instance wrote survive. Parse and Format convert between text and sections, with
 * EscapeValue and UnescapeValue keeping each value on one line. A file's first trouble is kept in
 * m_trouble and passed to the reporter once the lock is released.
 */
#include "platform/Settings.h"

#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <algorithm>
#include <charconv>
#include <sys/stat.h>

namespace glyph {
namespace {

using Section = CSettingsStore::Section;
using Entry = CSettingsStore::Entry;

constexpr const char* kProgramFolder = "Glyphmill";
constexpr const char* kFileName = "Glyphmill.ini";

bool SameName(std::string_view a, std::string_view b)
{
    // This folds ASCII case only: 'A' to 'Z' map down, and every other byte, UTF-8 included, must
    // match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // A trailing '\r' is dropped as well, so a CRLF line trims like an LF line.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Names that read back as written: no line breaks, no characters that the file
// syntax gives a meaning there, no spaces at the ends (they are trimmed on reading).
bool IsValidSectionName(std::string_view name)
{
    return !name.empty() && Trim(name).size() == name.size() && !HasLineBreak(name) &&
           name.find_first_of("[]") == std::string_view::npos;
}

bool IsValidValueName(std::string_view name)
{
    // A name starting with '[', ';' or '#' would read back as a section line or a comment, and an
    // '=' would split it, so both are refused.
    return !name.empty() && Trim(name).size() == name.size() && !HasLineBreak(name) &&
           name.find('=') == std::string_view::npos && name.find_first_of("[;#") != 0;
}

// Values are stored on one line: backslash, CR and LF are escaped.
std::string EscapeValue(std::string_view value)
{
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string UnescapeValue(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end stays as written, and a backslash before anything but n, r
        // or another backslash keeps both characters, so "C:\temp" reads back unchanged.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 'r')
            out += '\r';
        else if (next == '\\')
            out += '\\';
        else
            out.append({'\\', next});
    }
    return out;
}

Section* FindSection(std::vector<Section>& sections, std::string_view name)
{
    for (Section& section : sections)
        if (SameName(section.name, name))
            return &section;
    return nullptr;
}

Entry* FindEntry(Section& section, std::string_view name)
{
    for (Entry& entry : section.entries)
        if (SameName(entry.name, name))
            return &entry;
    return nullptr;
}

// Lines "[section]", "name=value"; comments (';' or '#') and anything else are
// skipped. A repeated section continues the first; a repeated name keeps the last value.
std::vector<Section> Parse(std::string_view text)
{
    std::vector<Section> sections;
    Section* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line need not end in '\n'; npos consumes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
            continue;
        if (trimmed.front() == '[') {
            // Any bracket line, even a broken one, ends the current section, so entries under
            // "[abc" or "[ ]" are dropped rather than joining the section above.
            current = nullptr;
            if (trimmed.back() != ']')
                continue;
            const std::string_view name = Trim(trimmed.substr(1, trimmed.size() - 2));
            if (name.empty())
                continue;
            // A repeated header, matched without regard to case, continues the earlier section.
            current = FindSection(sections, name);
            if (current == nullptr)
                current = &sections.emplace_back(Section{std::string(name), {}});
            continue;
        }
        // The split is at the first '=', so a value may itself hold '='; the name is trimmed,
        // while the value keeps its leading spaces.
        const std::size_t equals = line.find('=');
        // Entries before any valid section header are skipped.
        if (current == nullptr || equals == std::string_view::npos)
            continue;
        const std::string_view name = Trim(line.substr(0, equals));
        if (name.empty())
            continue;
        std::string value = UnescapeValue(line.substr(equals + 1));
        if (Entry* entry = FindEntry(*current, name))
            entry->value = std::move(value);
        else
            current->entries.push_back({std::string(name), std::move(value)});
    }
    return sections;
}

std::string Format(const std::vector<Section>& sections)
{
    std::string text;
    for (const Section& section : sections) {
        // Sections left without entries are not written, so deleting a section's last value drops
        // its header at the next save.
        if (section.entries.empty())
            continue;
        // A blank line separates sections, and none comes before the first.
        if (!text.empty())
            text += '\n';
        text += '[' + section.name + "]\n";
        for (const Entry& entry : section.entries)
            text += entry.name + '=' + EscapeValue(entry.value) + '\n';
    }
    return text;
}

// The folder of a file's path, where a store over that file starts its walk.
std::string FolderOf(const std::string& path)
{
    // Examples: "/a/b/c.ini" gives "/a/b", "/c.ini" gives "/", and "c.ini" gives ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string GetSettingsFilePath()
{
    return GetConfigFolder() + "/" + kProgramFolder + "/" + kFileName;
}

// Here m_base is the configuration folder, so the program's own folder below it becomes part of
// the relative path that File gives.
CSettingsStore::CSettingsStore() : m_path(GetSettingsFilePath()), m_base(GetConfigFolder())
{
    // Load runs without the lock because no other thread can reach the object yet; a missing file
    // leaves the store empty.
    Load(m_sections);
}

CSettingsStore::CSettingsStore(std::string path) : m_path(std::move(path)), m_base(FolderOf(m_path))
{
    Load(m_sections);
}

OwnPath CSettingsStore::File() const
{
    // m_path is taken to begin with m_base and a '/': with base "/home/u/.config" and path
    // "/home/u/.config/Glyphmill/Glyphmill.ini" the relative part is "Glyphmill/Glyphmill.ini",
    // and a base of "/" skips only the slash.
    const std::size_t skip = m_base == "/" ? 1 : m_base.size() + 1;
    return {m_base, m_path.size() > skip ? m_path.substr(skip) : std::string()};
}

namespace {

// A refused link at the file names the file; one at a folder on the way names that
// folder, and a path with ".." in it names the path.
SettingsTrouble TroubleOf(const CFileException& e, SettingsTrouble::Kind kind, const std::string& path)
{
    if (e.GetCause() == CFileException::linkRefused)
        return e.GetFileName() == path ? SettingsTrouble{SettingsTrouble::linkRefused, path, {}}
                                       : SettingsTrouble{SettingsTrouble::folderLinkRefused, e.GetFileName(), {}};
    if (e.GetCause() == CFileException::climbingPath)
        return {SettingsTrouble::folderLinkRefused, e.GetFileName(), {}};
    // Any other failure keeps the caller's kind and path, with the system's reason.
    return {kind, path, e.GetReason()};
}

} // namespace

CSettingsStore& CSettingsStore::Global()
{
    // The store is built, and its file read, on the first call; the language makes that first
    // construction thread-safe, and the store lives until exit.
    static CSettingsStore store;
    return store;
}

void CSettingsStore::SetPath(std::string path)
{
    {
        std::lock_guard lock(m_mutex);
        m_path = std::move(path);
        m_base = FolderOf(m_path);
        m_sections.clear();
        // A new file starts with no trouble and nothing told, so its own first trouble reaches the
        // reporter.
        m_trouble.reset();
        m_troubleTold = false;
        Load(m_sections);
    }
    // This is told after the lock is released, because TellTrouble takes m_mutex itself.
    TellTrouble();
}

std::string CSettingsStore::GetPath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void CSettingsStore::Reload()
{
    {
        std::lock_guard lock(m_mutex);
        std::vector<Section> sections;
        // If the file is missing or unreadable, Load leaves this empty, and the store then answers
        // every read with the default.
        Load(sections);
        m_sections = std::move(sections);
    }
    TellTrouble();
}

void CSettingsStore::NoteTrouble(SettingsTrouble trouble)
{
    // Only the first trouble of a file is kept, and later ones are dropped until SetPath clears
    // it; callers hold m_mutex or are still constructing.
    if (!m_trouble)
        m_trouble = std::move(trouble);
}

void CSettingsStore::TellTrouble()
{
    TroubleReporter reporter;
    SettingsTrouble trouble;
    {
        std::lock_guard lock(m_mutex);
        // If there is nothing to tell, it was already told, or there is no reporter yet, the
        // trouble waits for a later SetTroubleReporter.
        if (!m_trouble || m_troubleTold || !m_reporter)
            return;
        // It is marked as told before the call, so two threads racing here report it only once.
        m_troubleTold = true;
        reporter = m_reporter;
        trouble = *m_trouble;
    }
    // The reporter is called on copies outside the lock, so one that shows a window or reads the
    // store again does not deadlock.
    reporter(trouble);
}

void CSettingsStore::SetTroubleReporter(TroubleReporter reporter)
{
    {
        std::lock_guard lock(m_mutex);
        m_reporter = std::move(reporter);
    }
    TellTrouble();
}

std::optional<SettingsTrouble> CSettingsStore::GetFirstTrouble() const
{
    std::lock_guard lock(m_mutex);
    return m_trouble;
}

bool CSettingsStore::Load(std::vector<Section>& sections)
{
    std::vector<std::uint8_t> bytes;
    try {
        // A link, at the file or at a folder on its way, is followed only to a file
        // or folder of this user (above the configuration folder: a link of this
        // user or root), and a path through ".." is not taken: a process of more
        // rights (root with the user's HOME) takes nothing from another's file.
        bytes = ReadWholeFile(File(), kMaxFileBytes);
    } catch (const CFileException& e) {
        sections.clear();
        // A missing file is a normal first run: empty sections and success, with no trouble noted.
        if (e.GetCause() == CFileException::fileNotFound)
            return true;
        // Any other failure leaves the sections empty and returns false, which stops Modify from
        // overwriting a file it could not read.
        NoteTrouble(TroubleOf(e, SettingsTrouble::unreadable, m_path));
        return false;
    }
    sections = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

const CSettingsStore::Entry* CSettingsStore::Find(std::string_view section, std::string_view name) const
{
    // Parse and Modify merge repeated names, so the first match is the only one.
    for (const Section& s : m_sections)
        if (SameName(s.name, section))
            for (const Entry& entry : s.entries)
                if (SameName(entry.name, name))
                    return &entry;
    return nullptr;
}

int CSettingsStore::GetInt(std::string_view section, std::string_view name, int defaultValue) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = Find(section, name);
    if (entry == nullptr)
        return defaultValue;
    const std::string_view text = Trim(entry->value);
    int value = 0;
    // from_chars takes an optional '-' but no '+', so after trimming " 42 " reads 42, while "42x",
    // "+5" or "99999999999" (out of range) give the default.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return defaultValue;
    return value;
}

std::string CSettingsStore::GetString(std::string_view section, std::string_view name,
                                      std::string_view defaultValue) const
{
    std::lock_guard lock(m_mutex);
    const Entry* entry = Find(section, name);
    return entry != nullptr ? entry->value : std::string(defaultValue);
}

bool CSettingsStore::HasValue(std::string_view section, std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    return Find(section, name) != nullptr;
}

template <class Change>
bool CSettingsStore::Modify(Change change)
{
    bool saved = false;
    {
        std::lock_guard lock(m_mutex);
        // Start from the file as it is now, so that values another instance wrote survive.
        std::vector<Section> sections;
        // A read failure skips both the change and the write and returns false, leaving m_sections
        // as it was.
        if (Load(sections)) {
            change(sections);
            try {
                // The file is replaced in its folder, the missing folders made on the
                // way (0700); a link stays, and leads the write only to a file or
                // folder of this user.
                WriteFileAtomically(File(), Format(sections));
                // The new sections are adopted only after the write succeeded, so a failed save
                // leaves the store unchanged.
                m_sections = std::move(sections);
                saved = true;
            } catch (const CFileException& e) {
                NoteTrouble(TroubleOf(e, SettingsTrouble::notSaved, m_path));
            }
        }
    }
    // Trouble from either the load or the write is reported after the lock is released.
    TellTrouble();
    return saved;
}

bool CSettingsStore::WriteString(std::string_view section, std::string_view name, std::string_view value)
{
    // Names are checked before anything is read or written, so a bad name returns false with no
    // trouble noted.
    if (!IsValidSectionName(section) || !IsValidValueName(name))
        return false;
    // Everything from the first NUL on is dropped; with no NUL, find gives npos and the whole
    // value stays.
    value = value.substr(0, value.find('\0'));
    return Modify([&](std::vector<Section>& sections) {
        Section* s = FindSection(sections, section);
        if (s == nullptr)
            s = &sections.emplace_back(Section{std::string(section), {}});
        if (Entry* entry = FindEntry(*s, name))
            entry->value = std::string(value);
        else
            s->entries.push_back({std::string(name), std::string(value)});
    });
}

bool CSettingsStore::WriteInt(std::string_view section, std::string_view name, int value)
{
    // std::to_string writes plain decimal, the form GetInt reads back, INT_MIN included.
    return WriteString(section, name, std::to_string(value));
}

bool CSettingsStore::DeleteValue(std::string_view section, std::string_view name)
{
    return Modify([&](std::vector<Section>& sections) {
        // A missing section changes nothing, yet the file is still written back from its reloaded
        // contents.
        if (Section* s = FindSection(sections, section))
            std::erase_if(s->entries, [&](const Entry& entry) { return SameName(entry.name, name); });
    });
}

bool CSettingsStore::DeleteSection(std::string_view section)
{
    return Modify([&](std::vector<Section>& sections) {
        // Every section of that name, in any case, is removed along with all its values.
        std::erase_if(sections, [&](const Section& s) { return SameName(s.name, section); });
    });
}

} // namespace glyph
