// The compound-document stream reader over small files built here: a stream in the
// mini stream, one in regular sectors, both sector sizes, and damaged chains.
#include "platform/spreadsheet/CompoundFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace glyph::test {
namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;

void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::string Pattern(std::size_t size, int seed)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return text;
}

// Sectors: 0 the allocation table, 1 the directory, 2 the mini allocation table, 3 the
// mini stream (root entry), 4.. the 4,096-byte stream "Workbook". "Small" (100 bytes)
// lives in the mini stream.
struct Builder {
    explicit Builder(unsigned shift) : size(std::size_t{1} << shift), bytes(size * (5 + 4096 / size), '\0')
    {
        bytes.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        bytes[0x18] = 0x3E;
        bytes[0x1A] = shift == 12 ? 4 : 3;
        bytes[0x1C] = '\xFE';
        bytes[0x1D] = '\xFF';
        bytes[0x1E] = static_cast<char>(shift);
        bytes[0x20] = 6;
        Put32(bytes, 0x2C, 1);     // one allocation-table sector
        Put32(bytes, 0x30, 1);     // the directory
        Put32(bytes, 0x38, 4096);  // the mini-stream cutoff
        Put32(bytes, 0x3C, 2);     // the mini allocation table
        Put32(bytes, 0x40, 1);
        Put32(bytes, 0x44, kEnd);  // no further table sectors
        Put32(bytes, 0x4C, 0);
        for (std::size_t i = 1; i < 109; ++i)
            Put32(bytes, 0x4C + i * 4, kFree);
        const std::size_t regular = 4096 / size;
        for (std::size_t i = 0; i < size / 4; ++i)
            SetFat(i, kFree);
        SetFat(0, kFatSector);
        SetFat(1, kEnd);
        SetFat(2, kEnd);
        SetFat(3, kEnd);
        for (std::size_t i = 0; i < regular; ++i)
            SetFat(4 + i, i + 1 < regular ? static_cast<std::uint32_t>(5 + i) : kEnd);
        Entry(0, "Root Entry", 5, 3, static_cast<std::uint32_t>(size));
        Entry(1, "Small", 2, 0, 100);
        Entry(2, "Workbook", 2, 4, 4096);
        for (std::size_t i = 0; i < size / 4; ++i)
            Put32(bytes, Sector(2) + i * 4, kFree);
        Put32(bytes, Sector(2), 1);
        Put32(bytes, Sector(2) + 4, kEnd);
        bytes.replace(Sector(3), 100, Pattern(100, 1));
        bytes.replace(Sector(4), 4096, Pattern(4096, 2));
    }
    std::size_t Sector(std::size_t id) const { return (id + 1) * size; }
    void SetFat(std::size_t id, std::uint32_t next) { Put32(bytes, Sector(0) + id * 4, next); }
    void Entry(int index, const std::string& name, char type, std::uint32_t start, std::uint32_t length)
    {
        const std::size_t at = Sector(1) + index * 128;
        for (std::size_t i = 0; i < name.size(); ++i)
            bytes[at + i * 2] = name[i];
        bytes[at + 0x40] = static_cast<char>((name.size() + 1) * 2);
        bytes[at + 0x42] = type;
        Put32(bytes, at + 0x74, start);
        Put32(bytes, at + 0x78, length);
    }

    std::size_t size;
    std::string bytes;
};

TEST(CompoundFile, StreamsFromTheMiniStreamAndFromSectors)
{
    for (unsigned shift : {9u, 12u}) {
        const Builder file(shift);
        EXPECT_EQ(ReadCompoundStream(file.bytes, "Small"), Pattern(100, 1)) << shift;
        EXPECT_EQ(ReadCompoundStream(file.bytes, "Workbook"), Pattern(4096, 2)) << shift;
        EXPECT_EQ(ReadCompoundStream(file.bytes, "Book"), std::nullopt) << shift;
    }
}

TEST(CompoundFile, DamagedFilesGiveNoStream)
{
    const struct {
        const char* what;
        void (*damage)(Builder&);
    } cases[] = {
        {"a chain that loops", [](Builder& b) { b.SetFat(5, 4); }},
        {"a chain past the file", [](Builder& b) { b.SetFat(5, 4000); }},
        {"a chain shorter than the stream", [](Builder& b) { b.SetFat(5, kEnd); }},
        {"the file cut short", [](Builder& b) { b.bytes.resize(b.bytes.size() - 700); }},
        {"a sector size of 1 KiB", [](Builder& b) { b.bytes[0x1E] = 10; }},
        {"more table sectors than the file has", [](Builder& b) { Put32(b.bytes, 0x2C, 1000); }},
        {"no signature", [](Builder& b) { b.bytes[0] = 'x'; }},
        {"a name longer than its 64-byte field", [](Builder& b) { b.bytes[b.Sector(1) + 128 + 0x41] = 0x16; }},
        {"a mini stream larger than the file", [](Builder& b) { Put32(b.bytes, b.Sector(1) + 0x78, 0xFF00FF00); }},
    };
    for (const auto& c : cases) {
        Builder file(9);
        c.damage(file);
        EXPECT_EQ(ReadCompoundStream(file.bytes, "Workbook"), std::nullopt) << c.what;
    }
}

} // namespace
} // namespace glyph::test
