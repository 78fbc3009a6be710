/*
 * Tests the compressed block streams: LZW as kind 1, LZSS as kind 2, Huffman as kind 3, and kinds
 * 0 and 5 as a plain copy. Compress and Decompress drive a CCompressedFile in memory through
 * Create, OpenMemory, WriteData or Read, and Close. The tests check the 16-byte header (8-byte
 * signature, uncompressed count at offset 8, compressed count at 12), round trips with split
 * writes and reads, and token layouts walked with BitReader. They also build broken streams by
 * hand with PackBits and WithHeader and check that reading them stops with an error.
 */
#include "objects/CompressedFile.h"
#include "objects/HuffmanFile.h"
#include "objects/LzssFile.h"
#include "objects/LzwFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace glyph {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FromText(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A fixed seed makes each input the same on every run; alphabet limits bytes to 0..alphabet-1, so
// a small alphabet gives a skewed, compressible source.
Bytes RandomBytes(std::size_t n, unsigned seed, int alphabet = 256)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(alphabet));
    return out;
}

// Text-like data with repeats, long enough to cross the 32000-byte transfer buffer.
Bytes Structured(std::size_t n)
{
    Bytes out;
    std::mt19937 rng(7);
    while (out.size() < n) {
        // Each word is "label" plus a number 0-499, followed by a space when rng() % 3 is nonzero
        // (two times in three) and by CRLF otherwise; repeated words give the coders matches.
        const std::string word = "label" + std::to_string(rng() % 500) + (rng() % 3 ? " " : "\r\n");
        out.insert(out.end(), word.begin(), word.end());
    }
    // Cuts the last word so the result is exactly n bytes.
    out.resize(n);
    return out;
}

// Reads the header fields in host byte order, the same way PutInt32 writes them; memcpy avoids an
// unaligned load.
std::int32_t Int32At(const Bytes& b, std::size_t at)
{
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void PutInt32(Bytes& b, std::size_t at, std::int32_t v) { std::memcpy(b.data() + at, &v, 4); }

struct Written {
    Bytes block;                   // header and coded bytes, as Close left them
    std::int64_t beforeClose = 0;  // compressed count before Close
};

Written Compress(int kind, const Bytes& input, std::size_t chunk = 0)
{
    // Twice the input plus 1024 leaves room for incompressible data plus the header, so a
    // successful write never runs out of space.
    Bytes work(input.size() * 2 + 1024, 0);
    auto f = CCompressedFile::Create("", kind);
    EXPECT_TRUE(f->OpenMemory(work.data(), work.size(), CCompressedFile::modeWrite));
    // A chunk of 0 means the whole input goes in one WriteData call.
    if (chunk == 0)
        chunk = input.size();
    for (std::size_t at = 0; at < input.size(); at += chunk)
        EXPECT_TRUE(f->WriteData(input.data() + at, std::min(chunk, input.size() - at)));
    Written w;
    // Taken before Close so the picture-store test can rebuild a block cut at this count.
    w.beforeClose = f->GetCompressedSize();
    f->Close();
    EXPECT_FALSE(f->IsDamaged());
    // Only kinds 1 to 3 write a header, so the block is trimmed to header plus compressed count;
    // other kinds keep just the copied bytes.
    const bool header = kind >= 1 && kind <= 3;
    work.resize((header ? CCompressedFile::kHeaderSize : 0) + static_cast<std::size_t>(f->GetCompressedSize()));
    w.block = std::move(work);
    return w;
}

struct ReadResult {
    Bytes data;
    bool damaged = false;
    bool opened = false;
};

ReadResult Decompress(int kind, Bytes block, std::size_t chunk = 0)
{
    ReadResult r;
    auto f = CCompressedFile::Create("", kind);
    r.opened = f->OpenMemory(block.data(), block.size(), CCompressedFile::modeRead);
    if (!r.opened)
        return r;
    // The output is sized from the uncompressed count that OpenMemory took from the header.
    Bytes out(static_cast<std::size_t>(f->GetUncompressedSize()));
    // With chunk 0, each Read asks for min(size + 1, remaining), which is the whole remainder, so
    // one call reads everything.
    if (chunk == 0)
        chunk = out.size() + 1;
    std::size_t n = 0;
    for (;;) {
        const std::size_t got = f->Read(out.data() + n, std::min(chunk, out.size() - n));
        n += got;
        // A zero-byte read means end or damage; the buffer is then trimmed to what arrived, so a
        // broken stream yields a shorter prefix.
        if (got == 0 || n == out.size())
            break;
    }
    out.resize(n);
    r.data = std::move(out);
    r.damaged = f->IsDamaged();
    return r;
}

// Reads the coded bits the way the format lays them out, most significant bit first.
class BitReader {
public:
    // m_bit counts bits from the start of the byte array; from is a byte offset, typically 16 to
    // skip the header.
    BitReader(const Bytes& b, std::size_t from) : m_bytes(b), m_bit(from * 8) {}
    int Get(int count)
    {
        int v = 0;
        for (int i = 0; i < count; ++i, ++m_bit)
            v = (v << 1) | ((m_bytes.at(m_bit / 8) >> (7 - m_bit % 8)) & 1);
        return v;
    }

private:
    const Bytes& m_bytes;
    std::size_t m_bit;
};

// Bits written from a list of (value, width) pairs, then padded.
Bytes PackBits(std::initializer_list<std::pair<int, int>> fields)
{
    Bytes out;
    // Starting at 8 forces a new byte before the first bit; unused low bits of the last byte stay
    // zero as padding. For example, {{1, 1}, {5, 3}} gives 1101 0000, that is 0xD0.
    int filled = 8;
    for (auto [value, width] : fields) {
        for (int bit = width - 1; bit >= 0; --bit) {
            if (filled == 8) {
                out.push_back(0);
                filled = 0;
            }
            if ((value >> bit) & 1)
                out.back() |= static_cast<std::uint8_t>(0x80 >> filled);
            ++filled;
        }
    }
    return out;
}

Bytes WithHeader(const char* signature, std::int32_t uncompressed, const Bytes& bits)
{
    // Lays out the 16-byte header: the first 8 signature bytes, the claimed uncompressed count at
    // 8, and the number of coded bytes at 12, followed by the bits.
    Bytes b(16 + bits.size(), 0);
    std::memcpy(b.data(), signature, 8);
    PutInt32(b, 8, uncompressed);
    PutInt32(b, 12, static_cast<std::int32_t>(bits.size()));
    std::copy(bits.begin(), bits.end(), b.begin() + 16);
    return b;
}

// Indexed by kind; entry 0 is unused because the plain copy has no header.
constexpr const char* kSignature[] = {"", "**++LZW ", "**++LZSS", "**++HUFF"};

TEST(CompressedFile, RoundTripsEveryKindWithItsHeader)
{
    const std::vector<Bytes> inputs = {
        {},
        {0x42},
        FromText("sixteen bytes!!!"),       // shorter than the LZSS look-ahead
        Bytes(40, 'x'),
        Structured(70000),                  // crosses the transfer buffer twice
        RandomBytes(100000, 1),             // incompressible
    };
    // Empty, single-byte, short, run, long structured and random inputs each go through every
    // coding kind.
    for (int kind = 1; kind <= 3; ++kind) {
        for (const Bytes& input : inputs) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", " + std::to_string(input.size()) + " bytes");
            const Written w = Compress(kind, input);
            ASSERT_GE(w.block.size(), 16u);
            EXPECT_EQ(0, std::memcmp(w.block.data(), kSignature[kind], 8));
            EXPECT_EQ(static_cast<std::int32_t>(input.size()), Int32At(w.block, 8));
            // Compress trims the block to the header plus the count at offset 12, so the two must
            // agree.
            EXPECT_EQ(static_cast<std::int32_t>(w.block.size() - 16), Int32At(w.block, 12));
            const ReadResult r = Decompress(kind, w.block);
            EXPECT_FALSE(r.damaged);
            EXPECT_EQ(input, r.data);
        }
    }
}

TEST(CompressedFile, ReadsResumeInsideStringsAndMatches)
{
    const Bytes input = Structured(40000);
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        // Reading 7 bytes at a time stops in the middle of decoded strings and matches, so the
        // decoder must carry its partial output across calls.
        const ReadResult r = Decompress(kind, Compress(kind, input).block, 7);
        EXPECT_FALSE(r.damaged);
        EXPECT_EQ(input, r.data);
    }
}

TEST(CompressedFile, CodesEveryByteWhenWrittenInSeveralCalls)
{
    const Bytes input = Structured(50000);
    for (int kind = 1; kind <= 3; ++kind) {
        // Chunks of 5 and 17 split the input at arbitrary points; 33000 hands more than the
        // transfer buffer over in a single call.
        for (std::size_t chunk : {std::size_t{5}, std::size_t{17}, std::size_t{33000}}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", chunks of " + std::to_string(chunk));
            const Written w = Compress(kind, input, chunk);
            EXPECT_EQ(static_cast<std::int32_t>(input.size()), Int32At(w.block, 8));
            EXPECT_EQ(input, Decompress(kind, w.block).data);
        }
    }
}

// Worked out by hand from the token layout of each kind.
TEST(CompressedFile, SmallGoldenVectors)
{
    struct Case {
        int kind;
        const char* input;
        Bytes coded;
    } cases[] = {
        // literal 'a'; match at window position 1, length 3; end
        {2, "aaaa", {0xB0, 0x80, 0x04, 0x40, 0x00}},
        // codes 97, 98, 259 ("ab"), end 256, all 9 bits wide
        {1, "abab", {0x30, 0x98, 0xA0, 0x70, 0x00}},
        // escape (1) + 'a'; 'a' at depth 2 (01); end code at depth 2 (01)
        {3, "aa", {0xB0, 0xA8}},
    };
    // Compares only the coded bytes after the 16-byte header, then checks that they decode back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Written w = Compress(c.kind, FromText(c.input));
        EXPECT_EQ(c.coded, Bytes(w.block.begin() + 16, w.block.end()));
        EXPECT_EQ(FromText(c.input), Decompress(c.kind, w.block).data);
    }
}

TEST(CompressedFile, LzssRunOfFortyReachesBackIntoItsOwnOutput)
{
    const Written w = Compress(2, Bytes(40, 'x'));
    // (position, length); position -1 is a literal.
    std::vector<std::pair<int, int>> tokens;
    BitReader bits(w.block, 16);
    for (;;) {
        // Flag 1 is a literal with an 8-bit byte; flag 0 is a 12-bit window position and a 4-bit
        // length stored as length - 2; position 0 ends the stream.
        if (bits.Get(1) == 1) {
            EXPECT_EQ('x', bits.Get(8));
            tokens.emplace_back(-1, 1);
            continue;
        }
        const int position = bits.Get(12);
        if (position == 0)
            break;
        tokens.emplace_back(position, bits.Get(4) + 2);
    }
    // 1 + 17 + 17 + 5 = 40. Each match is capped at 15 + 2 = 17 and starts right after the
    // previous one, copying bytes it is writing itself.
    const std::vector<std::pair<int, int>> expected = {{-1, 1}, {1, 17}, {18, 17}, {35, 5}};
    EXPECT_EQ(expected, tokens);
}

TEST(CompressedFile, LzwClearsItsDictionaryAtTheCodeLimitAndDecodesAcrossIt)
{
    const Bytes input = RandomBytes(200000, 3);
    const Written w = Compress(1, input);
    // Walk the codes: widths grow on 257 and fall back to 9 bits on 258.
    BitReader bits(w.block, 16);
    // Codes start 9 bits wide; 256 ends the stream, 257 widens by one bit, 258 clears the
    // dictionary and returns to 9 bits; any other code is data.
    int width = 9;
    int clears = 0;
    int codesSinceClear = 0;
    int mostCodesBeforeClear = 0;
    for (;;) {
        const int code = bits.Get(width);
        if (code == 256)
            break;
        if (code == 257) {
            ++width;
            continue;
        }
        if (code == 258) {
            ++clears;
            mostCodesBeforeClear = std::max(mostCodesBeforeClear, codesSinceClear);
            codesSinceClear = 0;
            width = 9;
            continue;
        }
        ++codesSinceClear;
    }
    EXPECT_GE(clears, 1);
    // Each code sent defines one entry; all of 259-32767 are defined before the clear.
    EXPECT_EQ(32767 - 259 + 1, mostCodesBeforeClear);
    const ReadResult r = Decompress(1, w.block);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(input, r.data);
}

TEST(CompressedFile, HuffmanRebuildsAtTheSameSymbolOnBothSides)
{
    // A skewed source whose favourite bytes change halfway.
    Bytes input = RandomBytes(60000, 5, 4);
    const Bytes tail = RandomBytes(40000, 6, 40);
    input.insert(input.end(), tail.begin(), tail.end());

    // CHuffmanFile is used directly because GetRebuildCount is needed.
    Bytes work(input.size() * 2, 0);
    CHuffmanFile writer;
    ASSERT_TRUE(writer.OpenMemory(work.data(), work.size(), CCompressedFile::modeWrite));
    // 32768 - 2 updates take the root from weight 2 to 0x8000; the next one rebuilds.
    ASSERT_TRUE(writer.WriteData(input.data(), 32766));
    EXPECT_EQ(0, writer.GetRebuildCount());
    ASSERT_TRUE(writer.WriteData(input.data() + 32766, 1));
    EXPECT_EQ(1, writer.GetRebuildCount());
    ASSERT_TRUE(writer.WriteData(input.data() + 32767, input.size() - 32767));
    const int rebuilds = writer.GetRebuildCount();
    // The second half's 40-symbol alphabet forces further rebuilds after the first.
    EXPECT_GE(rebuilds, 3);
    writer.Close();
    work.resize(16 + static_cast<std::size_t>(writer.GetCompressedSize()));

    CHuffmanFile reader;
    ASSERT_TRUE(reader.OpenMemory(work.data(), work.size(), CCompressedFile::modeRead));
    Bytes out(input.size());
    // The reader is split at the same 32766/1 boundary as the writer, so the first rebuild must
    // happen on the same symbol.
    ASSERT_EQ(32766u, reader.Read(out.data(), 32766));
    EXPECT_EQ(0, reader.GetRebuildCount());
    ASSERT_EQ(1u, reader.Read(out.data() + 32766, 1));
    EXPECT_EQ(1, reader.GetRebuildCount());
    // The request is larger than what remains, yet Read returns only the bytes left before the
    // uncompressed count.
    ASSERT_EQ(input.size() - 32767, reader.Read(out.data() + 32767, input.size()));
    EXPECT_EQ(rebuilds, reader.GetRebuildCount());
    EXPECT_EQ(input, out);
}

// The picture store keeps the header, the bytes counted before Close and the next 16
// bytes of its zero-filled work buffer.
TEST(CompressedFile, ReadsTheBlockAsThePictureStoreKeepsIt)
{
    const Bytes input = Structured(45000);
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        const Written w = Compress(kind, input);
        Bytes stored(w.block);
        // Either trims or zero-pads the block to header + beforeClose + 16; the reader must still
        // produce the full input from it.
        stored.resize(16 + static_cast<std::size_t>(w.beforeClose) + 16, 0);
        const ReadResult r = Decompress(kind, stored);
        EXPECT_FALSE(r.damaged);
        EXPECT_EQ(input, r.data);
    }
}

TEST(CompressedFile, PlainCopyWritesTheBytesThemselves)
{
    const Bytes input = Structured(33000);
    // Kinds 0 and 5 both give the plain copy.
    for (int kind : {0, 5}) {
        SCOPED_TRACE(kind);
        const Written w = Compress(kind, input);
        EXPECT_EQ(input, w.block); // no header, and nothing written over the data on Close
        const ReadResult r = Decompress(kind, w.block);
        EXPECT_EQ(input, r.data);
    }
}

TEST(CompressedFile, BlocksWithoutAHeaderReadAsPlainBytes)
{
    const Bytes unco = FromText("**++UNCO then the data");
    const Bytes bare = FromText("no signature at all");
    // A block without this kind's signature, including one starting with "**++UNCO", reads back
    // unchanged for every kind; an empty block reads as empty.
    for (int kind = 0; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(unco, Decompress(kind, unco).data);
        EXPECT_EQ(bare, Decompress(kind, bare).data);
        EXPECT_EQ(Bytes{}, Decompress(kind, {}).data);
    }
}

TEST(CompressedFile, AHeaderOfAnotherKindLeavesTheStreamClosed)
{
    const Bytes lzss = Compress(2, FromText("some picture bytes")).block;
    // An LZSS header makes OpenMemory fail for every other kind, including the plain copy and kind
    // 9.
    for (int kind : {0, 1, 3, 9}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(Decompress(kind, lzss).opened);
    }
    // A signature without room for the sizes.
    Bytes shortHeader = FromText("**++LZSS1234");
    // 12 bytes cannot hold the 16-byte header.
    EXPECT_FALSE(Decompress(2, shortHeader).opened);
}

TEST(CompressedFile, DamagedOrTruncatedInputEndsWithAnError)
{
    const Bytes text = Structured(3000);
    // Halving the block drops the end code and part of the coded data.
    auto cut = [&](int kind) {
        Bytes b = Compress(kind, text).block;
        b.resize(b.size() / 2);
        return b;
    };
    struct Case {
        const char* name;
        int kind;
        Bytes block;
        Bytes intended; // what comes out is a shorter prefix of it
    };
    // The LZW widening case sends 257 seven times, taking 9 bits to 16, past the 15-bit limit.
    const Case cases[] = {
        {"lzss cut in half", 2, cut(2), text},
        {"lzw cut in half", 1, cut(1), text},
        {"huffman cut in half", 3, cut(3), text},
        // 'a', then 260 while the next free code is 259
        {"lzw code beyond the next free code", 1,
         WithHeader("**++LZW ", 3, PackBits({{97, 9}, {260, 9}, {256, 9}})), FromText("aaa")},
        {"lzw first code not a byte", 1, WithHeader("**++LZW ", 3, PackBits({{300, 9}, {256, 9}})),
         FromText("aaa")},
        {"lzw widening past 15 bits", 1,
         WithHeader("**++LZW ", 3,
                    PackBits({{97, 9}, {257, 9}, {257, 10}, {257, 11}, {257, 12}, {257, 13}, {257, 14},
                              {257, 15}, {256, 15}})),
         FromText("aaa")},
        // escape + 'a', then the escape (now at depth 2: 00) + 'a' again
        {"huffman escape of a known byte", 3,
         WithHeader("**++HUFF", 2, PackBits({{1, 1}, {'a', 8}, {0, 2}, {'a', 8}})), FromText("aa")},
        {"end code before the promised size", 2,
         WithHeader("**++LZSS", 10, PackBits({{1, 1}, {'a', 8}, {0, 13}})), Bytes(10, 'a')},
    };
    // Each case must open, report damage, and give a strict prefix of the intended bytes: decoding
    // stops at the fault rather than emitting wrong data.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = Decompress(c.kind, c.block);
        ASSERT_TRUE(r.opened);
        EXPECT_TRUE(r.damaged);
        EXPECT_LT(r.data.size(), c.intended.size());
        EXPECT_TRUE(std::equal(r.data.begin(), r.data.end(), c.intended.begin()));
    }
}

TEST(CompressedFile, TheNextFreeLzwCodeIsValid)
{
    // 'a', then 259 before it is defined: "a" + "aa"
    const ReadResult r = Decompress(1, WithHeader("**++LZW ", 3, PackBits({{97, 9}, {259, 9}, {256, 9}})));
    // The code equal to the next free code is the previous string plus its own first byte, so the
    // stream is sound.
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(FromText("aaa"), r.data);
}

TEST(CompressedFile, HeaderSizesAreBoundedByTheBlock)
{
    // A literal (1 + 8 bits) and a 13-bit end code make 22 bits, which pads to 3 bytes.
    const Bytes coded = PackBits({{1, 1}, {'a', 8}, {0, 13}});
    struct Case {
        std::int32_t claimed;
        std::int32_t compressed;
        std::int64_t uncompressed;
        bool damaged;
    } cases[] = {
        {1, 3, 1, false},
        {0x7FFFFFFF, 3, 8 * 3, true},   // no 3-byte LZSS stream holds more than 24 bytes
        {-5, 3, 0, true},
        {1, 0x7FFFFFFF, 1, false},      // a count past the block is cut to the block
    };
    // A claimed count above 8 bytes per coded byte is clamped to that bound and flagged; a
    // negative one becomes 0 and is flagged; a compressed count past the block is cut to the block
    // without damage.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed);
        Bytes block = WithHeader("**++LZSS", c.claimed, coded);
        PutInt32(block, 12, c.compressed);
        CLzssFile f;
        ASSERT_TRUE(f.OpenMemory(block.data(), block.size(), CCompressedFile::modeRead));
        EXPECT_EQ(c.uncompressed, f.GetUncompressedSize());
        // Always 3 here: the coded bytes actually present after the header.
        EXPECT_EQ(3, f.GetCompressedSize());
        EXPECT_EQ(c.damaged, f.IsDamaged());
    }
    // LZW can expand far more, but never beyond the fixed cap.
    Bytes big(16 + 1000000, 0);
    std::memcpy(big.data(), "**++LZW ", 8);
    PutInt32(big, 8, 0x7FFFFFFF);
    CLzwFile lzw;
    ASSERT_TRUE(lzw.OpenMemory(big.data(), big.size(), CCompressedFile::modeRead));
    // LZW's claimed count is clamped to kMaxUncompressedSize, not to a multiple of the block.
    EXPECT_EQ(CCompressedFile::kMaxUncompressedSize, lzw.GetUncompressedSize());
}

TEST(CompressedFile, WritersNeverPassTheEndOfTheirBlock)
{
    const Bytes input = RandomBytes(5000, 9);
    for (int kind = 0; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        // Only 1000 bytes are offered; the 64 bytes of 0xEE beyond them act as a guard that any
        // write past the limit would overwrite.
        Bytes work(1000 + 64, 0xEE);
        auto f = CCompressedFile::Create("", kind);
        ASSERT_TRUE(f->OpenMemory(work.data(), 1000, CCompressedFile::modeWrite));
        // 5000 random bytes cannot fit, so WriteData fails and Close leaves the stream marked
        // damaged.
        EXPECT_FALSE(f->WriteData(input.data(), input.size()));
        f->Close();
        EXPECT_TRUE(f->IsDamaged());
        EXPECT_EQ(Bytes(64, 0xEE), Bytes(work.begin() + 1000, work.end()));
    }
    Bytes tiny(15);
    // 15 bytes are too few for the 16-byte header, and mode 7 is refused.
    EXPECT_FALSE(CCompressedFile::Create("", 2)->OpenMemory(tiny.data(), tiny.size(), CCompressedFile::modeWrite));
    EXPECT_FALSE(CCompressedFile::Create("", 2)->OpenMemory(tiny.data(), tiny.size(), 7));
}

} // namespace
} // namespace glyph
