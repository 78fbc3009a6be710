#include "services/PrivateBase64.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace glyph {
namespace {

constexpr std::string_view kStandardTable = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard base64 (GLib) with every character swapped for ours and the two '='
// pads for our fills: the scrambler packs bits exactly like base64 over its own table.
std::string Oracle(const std::string& bytes)
{
    gchar* standard = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string out;
    for (std::size_t i = 0; standard[i]; ++i) {
        const char c = standard[i];
        if (c == '=')
            out += (i % 4 == 2) ? kPrivateBase64FillA : kPrivateBase64FillB;
        else
            out += kPrivateBase64Table[kStandardTable.find(c)];
    }
    g_free(standard);
    return out;
}

TEST(PrivateBase64, EveryByteValueRoundTripsAndMatchesBase64BitPacking)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Every prefix length covers final groups of one, two and three bytes.
    for (std::size_t n = 0; n <= all.size(); ++n) {
        const std::string bytes = all.substr(0, n);
        const std::string encoded = EncodePrivateBase64(bytes);
        EXPECT_EQ(encoded, Oracle(bytes)) << n;
        EXPECT_EQ(DecodePrivateBase64(encoded), bytes) << n;
    }
    std::mt19937 rng(1);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(rng() % 40, '\0');
        for (auto& c : bytes)
            c = static_cast<char>(rng());
        EXPECT_EQ(DecodePrivateBase64(EncodePrivateBase64(bytes)), bytes);
    }
}

TEST(PrivateBase64, FillCharactersMarkShortFinalGroups)
{
    const std::string one = EncodePrivateBase64("a");
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one[2], kPrivateBase64FillA);
    EXPECT_EQ(one[3], kPrivateBase64FillB);

    const std::string two = EncodePrivateBase64("ab");
    ASSERT_EQ(two.size(), 4u);
    EXPECT_NE(kPrivateBase64Table.find(two[2]), std::string_view::npos);
    EXPECT_EQ(two[3], kPrivateBase64FillB);

    const std::string three = EncodePrivateBase64("abc");
    EXPECT_EQ(three.find_first_not_of(kPrivateBase64Table), std::string::npos);
    EXPECT_EQ(EncodePrivateBase64(""), "");
}

TEST(PrivateBase64, StoredTextsStayReadable)
{
    // Documents on disk hold this exact form; a change of table or fills would make
    // every stored property unreadable.
    EXPECT_EQ(EncodePrivateBase64("260=Sub OnGetData"), "NXHC2eoBH042lR/9/v1p/dv~");
    EXPECT_EQ(DecodePrivateBase64("NXHC2eoBH042lR/9/v1p/dv~"), "260=Sub OnGetData");
}

TEST(PrivateBase64, DecodingStopsAtTheFirstCharacterOutsideTheTable)
{
    const std::string two = EncodePrivateBase64("ab");
    EXPECT_EQ(DecodePrivateBase64(two + EncodePrivateBase64("zzz")), "ab") << "text after a fill is ignored";

    const std::string six = EncodePrivateBase64("abcdef");
    EXPECT_EQ(DecodePrivateBase64(six.substr(0, 4) + '#' + six.substr(4)), "abc") << "a foreign byte ends the text";
    EXPECT_EQ(DecodePrivateBase64(six.substr(0, 4) + std::string(1, '\0') + six.substr(4)), "abc");
    EXPECT_EQ(DecodePrivateBase64(six.substr(0, 5)), "abc") << "a single leftover character gives nothing";
    EXPECT_EQ(DecodePrivateBase64("!~"), "");
}

TEST(PrivateBase64, TextFormScramblesTheCodePageBytes)
{
    const std::string encoded = EncodePrivateText("中文");
    EXPECT_EQ(DecodePrivateBase64(encoded), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(DecodePrivateText(encoded), "中文");
}

} // namespace
} // namespace glyph
