#include "services/PrivateBase64.h"

#include "platform/CodePage.h"

#include <array>
#include <cstdint>

namespace glyph {

namespace {

constexpr std::uint8_t kNotInTable = 64;

constexpr std::array<std::uint8_t, 256> MakeReverseTable()
{
    std::array<std::uint8_t, 256> reverse{};
    for (auto& entry : reverse)
        entry = kNotInTable;
    for (std::size_t i = 0; i < kPrivateBase64Table.size(); ++i)
        reverse[static_cast<unsigned char>(kPrivateBase64Table[i])] = static_cast<std::uint8_t>(i);
    return reverse;
}

constexpr auto kReverse = MakeReverseTable();

constexpr bool TableIsSound()
{
    if (kPrivateBase64Table.size() != 64)
        return false;
    for (std::size_t i = 0; i < 64; ++i)
        if (kReverse[static_cast<unsigned char>(kPrivateBase64Table[i])] != i)
            return false; // a repeated character
    return kReverse[static_cast<unsigned char>(kPrivateBase64FillA)] == kNotInTable
        && kReverse[static_cast<unsigned char>(kPrivateBase64FillB)] == kNotInTable
        && kPrivateBase64FillA != kPrivateBase64FillB;
}
static_assert(TableIsSound(), "the scrambler needs 64 distinct characters and two fills outside them");

char At(unsigned index) { return kPrivateBase64Table[index & 63]; }

} // namespace

std::string EncodePrivateBase64(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned b2 = static_cast<unsigned char>(bytes[i + 2]);
        out += At(b0 >> 2);
        out += At((b0 & 3) * 16 + (b1 >> 4));
        out += At((b1 & 15) * 4 + (b2 >> 6));
        out += At(b2 & 63);
    }
    const std::size_t left = bytes.size() - i;
    if (left == 1) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        out += At(b0 >> 2);
        out += At((b0 & 3) * 16);
        out += kPrivateBase64FillA;
        out += kPrivateBase64FillB;
    } else if (left == 2) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = static_cast<unsigned char>(bytes[i + 1]);
        out += At(b0 >> 2);
        out += At((b0 & 3) * 16 + (b1 >> 4));
        out += At((b1 & 15) * 4);
        out += kPrivateBase64FillB;
    }
    return out;
}

std::string DecodePrivateBase64(std::string_view encoded)
{
    std::size_t n = 0;
    while (n < encoded.size() && kReverse[static_cast<unsigned char>(encoded[n])] != kNotInTable)
        ++n;

    auto index = [&](std::size_t k) { return static_cast<unsigned>(kReverse[static_cast<unsigned char>(encoded[k])]); };
    std::string out;
    out.reserve(n / 4 * 3 + 2);
    std::size_t k = 0;
    for (; n - k > 4; k += 4) {
        const unsigned i0 = index(k), i1 = index(k + 1), i2 = index(k + 2), i3 = index(k + 3);
        out += static_cast<char>(((i0 << 2) & 0xFF) | (i1 >> 4));
        out += static_cast<char>(((i1 << 4) & 0xFF) | (i2 >> 2));
        out += static_cast<char>(((i2 << 6) & 0xFF) | i3);
    }
    const std::size_t last = n - k; // 0 to 4 characters
    if (last >= 2)
        out += static_cast<char>(((index(k) << 2) & 0xFF) | (index(k + 1) >> 4));
    if (last >= 3)
        out += static_cast<char>(((index(k + 1) << 4) & 0xFF) | (index(k + 2) >> 2));
    if (last >= 4)
        out += static_cast<char>(((index(k + 2) << 6) & 0xFF) | index(k + 3));
    return out;
}

std::string EncodePrivateText(std::string_view utf8)
{
    return EncodePrivateBase64(ToCodePage(utf8));
}

std::string DecodePrivateText(std::string_view encoded)
{
    return FromCodePage(DecodePrivateBase64(encoded));
}

} // namespace glyph
