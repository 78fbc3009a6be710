#include "services/ResourcePack.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace glyph {

namespace {

constexpr std::string_view kMagic = "GMRPACK1";
constexpr std::uint8_t kKindString = 1;
constexpr std::uint8_t kKindScript = 2;
constexpr std::size_t kHeaderBytes = kMagic.size() + 4 * 2 + 4;
constexpr std::size_t kEntryHeaderBytes = 1 + 4 + 4;

// Reads little-endian numbers from a byte span, refusing to read past its end.
class CByteReader {
public:
    explicit CByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Remaining() const { return m_bytes.size() - m_pos; }

    bool Read(std::size_t count, std::span<const std::uint8_t>& out)
    {
        if (count > Remaining())
            return false;
        out = m_bytes.subspan(m_pos, count);
        m_pos += count;
        return true;
    }

    template <typename T>
    bool ReadInt(T& value)
    {
        std::span<const std::uint8_t> raw;
        if (!Read(sizeof(T), raw))
            return false;
        std::uint64_t v = 0;
        for (std::size_t i = sizeof(T); i-- > 0;)
            v = (v << 8) | raw[i];
        value = static_cast<T>(v);
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

template <typename T>
void WriteInt(std::vector<std::uint8_t>& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

void WriteEntries(std::vector<std::uint8_t>& out, std::uint8_t kind, const std::map<int, std::string>& entries)
{
    for (const auto& [id, text] : entries) {
        out.push_back(kind);
        WriteInt(out, static_cast<std::uint32_t>(id));
        WriteInt(out, static_cast<std::uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case '\\': out.push_back('\\'); break;
        default: return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::map<int, std::string>> ParseStringTable(std::string_view text, std::string& error)
{
    std::map<int, std::string> rows;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto fail = [&](const char* reason) {
            error = std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        };
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos)
            return fail("no tab after the id");
        int id = 0;
        const auto idText = line.substr(0, tab);
        const auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        if (ec != std::errc{} || ptr != idText.data() + idText.size() || id < 0)
            return fail("the id is not a number from 0 up");
        std::string value;
        if (!Unescape(line.substr(tab + 1), value))
            return fail("unknown escape (only \\n, \\t and \\\\)");
        if (!rows.emplace(id, std::move(value)).second)
            return fail("the id is given twice");
    }
    return rows;
}

std::optional<CResourcePack> CResourcePack::FromBytes(std::span<const std::uint8_t> bytes)
{
    CByteReader reader(bytes);
    std::span<const std::uint8_t> magic;
    if (!reader.Read(kMagic.size(), magic) || !std::equal(magic.begin(), magic.end(), kMagic.begin()))
        return std::nullopt;
    CResourcePack pack;
    for (auto& word : pack.m_version)
        if (!reader.ReadInt(word))
            return std::nullopt;
    std::uint32_t count = 0;
    if (!reader.ReadInt(count) || count > reader.Remaining() / kEntryHeaderBytes)
        return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::uint32_t id = 0;
        std::uint32_t length = 0;
        std::span<const std::uint8_t> body;
        if (!reader.ReadInt(kind) || !reader.ReadInt(id) || !reader.ReadInt(length) || !reader.Read(length, body))
            return std::nullopt;
        if (id > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        auto* table = kind == kKindString ? &pack.m_strings : kind == kKindScript ? &pack.m_scripts : nullptr;
        if (!table || !table->emplace(static_cast<int>(id), std::string(body.begin(), body.end())).second)
            return std::nullopt;
    }
    if (reader.Remaining() != 0)
        return std::nullopt;
    return pack;
}

std::optional<CResourcePack> CResourcePack::Load(const std::string& path)
{
    const auto text = ReadWholeFile(path);
    if (!text)
        return std::nullopt;
    return FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
}

std::optional<CResourcePack> CResourcePack::FromSourceFolder(const std::string& folder, FileVersion version,
                                                             std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path root(folder);
    const fs::path stringsPath = root / "strings.txt";
    const auto strings = ReadWholeFile(stringsPath);
    if (!strings) {
        error = stringsPath.string() + ": cannot be read";
        return std::nullopt;
    }
    std::string lineError;
    auto rows = ParseStringTable(*strings, lineError);
    if (!rows) {
        error = stringsPath.string() + ":" + lineError;
        return std::nullopt;
    }
    CResourcePack pack;
    pack.m_version = version;
    pack.m_strings = std::move(*rows);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / "scripts", ec)) {
        const auto stem = entry.path().stem().string();
        int id = 0;
        const auto [ptr, parseError] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
        if (entry.path().extension() != ".vbs" || parseError != std::errc{} || ptr != stem.data() + stem.size()) {
            error = entry.path().string() + ": a script is named <id>.vbs";
            return std::nullopt;
        }
        auto text = ReadWholeFile(entry.path());
        if (!text) {
            error = entry.path().string() + ": cannot be read";
            return std::nullopt;
        }
        pack.m_scripts[id] = std::move(*text);
    }
    return pack;
}

std::vector<std::uint8_t> CResourcePack::ToBytes() const
{
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    for (const auto word : m_version)
        WriteInt(out, word);
    WriteInt(out, static_cast<std::uint32_t>(m_strings.size() + m_scripts.size()));
    WriteEntries(out, kKindString, m_strings);
    WriteEntries(out, kKindScript, m_scripts);
    return out;
}

std::optional<std::string> CResourcePack::String(int id) const
{
    const auto it = m_strings.find(id);
    return it == m_strings.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> CResourcePack::Script(int id) const
{
    const auto it = m_scripts.find(id);
    return it == m_scripts.end() ? std::nullopt : std::optional(it->second);
}

bool CFileVersionInfo::Read(const std::string& path)
{
    m_version = {};
    std::ifstream in(path, std::ios::binary);
    char header[kHeaderBytes - 4];
    if (!in.read(header, sizeof header))
        return false;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(header), sizeof header);
    if (!std::equal(kMagic.begin(), kMagic.end(), header))
        return false;
    for (std::size_t i = 0; i < m_version.size(); ++i)
        m_version[i] = static_cast<std::uint16_t>(bytes[kMagic.size() + 2 * i] | (bytes[kMagic.size() + 2 * i + 1] << 8));
    return true;
}

} // namespace glyph
