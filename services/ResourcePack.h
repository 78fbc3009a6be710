// Language packs: the string table and the script texts of one user-interface
// language in one data file, stamped with the program version it was built for.
//
// The build makes each pack from resources/<language>/: strings.txt (one "id<TAB>text"
// a line, "\n", "\t" and "\\" escaped, "#" comment lines) and scripts/<id>.vbs. The
// program's own language is built in; the others are files next to the program or in
// its data folder.
//
// Pack file, little-endian: the 8 bytes "GMRPACK1", the file version as four 16-bit
// words (most significant first), a 32-bit entry count, then each entry as a kind byte
// (1 string, 2 script), a 32-bit id, a 32-bit byte length and the UTF-8 bytes. Every
// length and count is checked against the bytes that are there: a short, long or
// otherwise damaged pack is refused as a whole.
#pragma once

#include "services/Resources.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

using FileVersion = std::array<std::uint16_t, 4>;

// The version every pack must carry to be accepted.
inline constexpr FileVersion kPackVersion{2, 27, 0, 1339};

class CResourcePack : public IResourceSource {
public:
    // The pack in those bytes; nullopt when they are not one whole, well-formed pack.
    static std::optional<CResourcePack> FromBytes(std::span<const std::uint8_t> bytes);
    // The pack in that file; nullopt when it cannot be read or is refused.
    static std::optional<CResourcePack> Load(const std::string& path);
    // A pack from a language's source folder, stamped with `version`. nullopt with a
    // message ("file:line: reason") when a file is malformed.
    static std::optional<CResourcePack> FromSourceFolder(const std::string& folder, FileVersion version,
                                                         std::string& error);

    std::vector<std::uint8_t> ToBytes() const;

    FileVersion Version() const { return m_version; }
    void SetVersion(FileVersion version) { m_version = version; }
    void SetString(int id, std::string text) { m_strings[id] = std::move(text); }
    void SetScript(int id, std::string text) { m_scripts[id] = std::move(text); }
    const std::map<int, std::string>& Strings() const { return m_strings; }

    std::optional<std::string> String(int id) const override;
    std::optional<std::string> Script(int id) const override;

private:
    FileVersion m_version{};
    std::map<int, std::string> m_strings;
    std::map<int, std::string> m_scripts;
};

// The rows of a string table text; nullopt with "line: reason" on a malformed row
// (no id, an id out of range, no tab, a repeated id, an unknown escape).
std::optional<std::map<int, std::string>> ParseStringTable(std::string_view text, std::string& error);

// The version stamp of a pack file, read from its header alone (the stand-in for a
// library's version resource).
class CFileVersionInfo {
public:
    // True when the file starts like a pack; its stamp is then available.
    bool Read(const std::string& path);
    FileVersion GetFileVersion() const { return m_version; }
    std::uint32_t GetFileVersionMS() const { return (std::uint32_t{m_version[0]} << 16) | m_version[1]; }
    std::uint32_t GetFileVersionLS() const { return (std::uint32_t{m_version[2]} << 16) | m_version[3]; }

private:
    FileVersion m_version{};
};

} // namespace glyph
