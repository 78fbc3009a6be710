#include "platform/spreadsheet/CompoundFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace glyph {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::size_t kMaxNameBytes = 64; // the name field, with the closing NUL

class CompoundFile {
public:
    explicit CompoundFile(std::string_view file) : m_file(file) {}

    bool Open()
    {
        if (m_file.size() < kHeaderSize || m_file.substr(0, 8) != std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            return false;
        const unsigned shift = LittleEndian16(m_file, 0x1E);
        const unsigned miniShift = LittleEndian16(m_file, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sectorSize = std::size_t{1} << shift;
        m_miniSectorSize = std::size_t{1} << miniShift;
        // The header fills the first sector: 512 bytes, or 4,096 with larger sectors.
        if (m_file.size() < m_sectorSize)
            return false;
        m_sectorCount = m_file.size() / m_sectorSize - 1;
        m_miniCutoff = LittleEndian32(m_file, 0x38);
        return ReadFat() && ReadDirectory();
    }

    std::optional<std::string> Stream(std::string_view name) const
    {
        for (std::size_t at = 0; at + kDirectoryEntrySize <= m_directory.size(); at += kDirectoryEntrySize) {
            const std::string_view entry = std::string_view(m_directory).substr(at, kDirectoryEntrySize);
            if (entry[0x42] != 2 || !NameIs(entry, name))
                continue;
            const std::uint32_t start = LittleEndian32(entry, 0x74);
            const std::uint32_t size = LittleEndian32(entry, 0x78); // the high half is unused in version 3 files
            if (size < m_miniCutoff)
                return ReadMiniChain(start, size);
            return ReadChain(start, size);
        }
        return std::nullopt;
    }

private:
    static bool NameIs(std::string_view entry, std::string_view name)
    {
        const std::size_t length = LittleEndian16(entry, 0x40); // bytes, with the closing NUL
        if (length != (name.size() + 1) * 2)
            return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (LittleEndian16(entry, i * 2) != static_cast<unsigned char>(name[i]))
                return false;
        return true;
    }

    std::string_view Sector(std::uint32_t id) const
    {
        return m_file.substr((static_cast<std::size_t>(id) + 1) * m_sectorSize, m_sectorSize);
    }

    bool ReadFat()
    {
        const std::uint32_t fatSectors = LittleEndian32(m_file, 0x2C);
        if (fatSectors > m_sectorCount)
            return false;
        std::vector<std::uint32_t> ids;
        for (std::size_t i = 0; i < kHeaderDifatEntries && ids.size() < fatSectors; ++i)
            ids.push_back(LittleEndian32(m_file, 0x4C + i * 4));
        // Further allocation-table sectors are listed in a chain of extension sectors.
        std::uint32_t next = LittleEndian32(m_file, 0x44);
        for (std::size_t hops = 0; ids.size() < fatSectors; ++hops) {
            if (next >= m_sectorCount || hops > m_sectorCount)
                return false;
            const std::string_view sector = Sector(next);
            for (std::size_t at = 0; at + 4 < m_sectorSize && ids.size() < fatSectors; at += 4)
                ids.push_back(LittleEndian32(sector, at));
            next = LittleEndian32(sector, m_sectorSize - 4);
        }
        for (const std::uint32_t id : ids) {
            if (id >= m_sectorCount)
                return false;
            const std::string_view sector = Sector(id);
            for (std::size_t at = 0; at < m_sectorSize; at += 4)
                m_fat.push_back(LittleEndian32(sector, at));
        }
        return true;
    }

    // The sectors of a chain, checked: each in the file, none visited twice.
    std::optional<std::vector<std::uint32_t>> Chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                                    std::size_t limit) const
    {
        std::vector<std::uint32_t> chain;
        std::vector<bool> seen(table.size());
        for (std::uint32_t id = start; id != kEndOfChain;) {
            if (id > kMaxRegular || id >= table.size() || id >= limit || seen[id])
                return std::nullopt;
            seen[id] = true;
            chain.push_back(id);
            id = table[id];
        }
        return chain;
    }

    std::optional<std::string> ReadChain(std::uint32_t start, std::size_t size) const
    {
        if (size > m_file.size())
            return std::nullopt;
        const auto chain = Chain(start, m_fat, m_sectorCount);
        if (!chain || chain->size() * m_sectorSize < size)
            return std::nullopt;
        std::string bytes;
        bytes.reserve(size);
        for (std::size_t i = 0; i < chain->size() && bytes.size() < size; ++i)
            bytes += Sector((*chain)[i]).substr(0, size - bytes.size());
        return bytes;
    }

    bool ReadDirectory()
    {
        const auto chain = Chain(LittleEndian32(m_file, 0x30), m_fat, m_sectorCount);
        if (!chain || chain->empty())
            return false;
        for (const std::uint32_t id : *chain)
            m_directory += Sector(id);
        // A name longer than its field, or a root entry whose mini stream is larger than
        // the file, marks a damaged directory; the workbook library behind the reader
        // would read past the entry for the one and set aside the size for the other.
        for (std::size_t at = 0; at + kDirectoryEntrySize <= m_directory.size(); at += kDirectoryEntrySize) {
            const std::string_view entry = std::string_view(m_directory).substr(at, kDirectoryEntrySize);
            if (LittleEndian16(entry, 0x40) > kMaxNameBytes)
                return false;
            if ((entry[0x42] == 5 || NameIs(entry, "Root Entry")) && LittleEndian32(entry, 0x78) > m_file.size())
                return false;
        }
        if (m_directory[0x42] != 5) // the root entry owns the mini stream
            return false;
        const std::uint32_t miniStart = LittleEndian32(m_directory, 0x74);
        const std::uint32_t miniSize = LittleEndian32(m_directory, 0x78);
        if (miniStart == kEndOfChain || miniSize == 0)
            return true;
        if (std::optional<std::string> mini = ReadChain(miniStart, miniSize))
            m_miniStream = std::move(*mini);
        const std::uint32_t miniFatSectors = LittleEndian32(m_file, 0x40);
        if (miniFatSectors > m_sectorCount)
            return true;
        if (std::optional<std::string> table = ReadChain(LittleEndian32(m_file, 0x3C), miniFatSectors * m_sectorSize))
            for (std::size_t at = 0; at + 4 <= table->size(); at += 4)
                m_miniFat.push_back(LittleEndian32(*table, at));
        return true;
    }

    std::optional<std::string> ReadMiniChain(std::uint32_t start, std::size_t size) const
    {
        const auto chain = Chain(start, m_miniFat, m_miniStream.size() / m_miniSectorSize);
        if (!chain || chain->size() * m_miniSectorSize < size)
            return std::nullopt;
        std::string bytes;
        bytes.reserve(size);
        for (std::size_t i = 0; i < chain->size() && bytes.size() < size; ++i)
            bytes += std::string_view(m_miniStream).substr((*chain)[i] * m_miniSectorSize, std::min(m_miniSectorSize, size - bytes.size()));
        return bytes;
    }

    std::string_view m_file;
    std::size_t m_sectorSize = 512;
    std::size_t m_miniSectorSize = 64;
    std::size_t m_sectorCount = 0;
    std::uint32_t m_miniCutoff = 4096;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::string m_directory;
    std::string m_miniStream;
};

} // namespace

std::optional<std::string> ReadCompoundStream(std::string_view file, std::string_view name)
{
    CompoundFile compound(file);
    if (!compound.Open())
        return std::nullopt;
    return compound.Stream(name);
}

} // namespace glyph
