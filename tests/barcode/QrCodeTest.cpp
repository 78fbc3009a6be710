/*
 * Checks the QR encoder against ZXing, zint and a plain re-count of the mask penalty. Rendered
 * symbols must decode back to the same bytes. QrEncode's modules must equal zint's with the same
 * mask, in every version and level. The chosen mask must have the lowest penalty, and segments
 * must follow bit cost. The render and measure calls must give matching sizes and refuse bad
 * arguments. QrEncode takes the data, its length, a level, a mask (-1 lets it choose) and the
 * QrSymbol whose version, mask and module grid the tests read.
 */
#include "barcode/QrCode.h"
#include "barcode/SymbolRender.h"
#include "platform/CodePage.h"
#include "support/ZXingDecode.h"
#include "ZintReference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace glyph {
namespace {

// QrEncode and QrSegmentSource take a pointer and a length, so NULs and high bytes pass through
// unchanged.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

SymbolBitmap Render(const std::string& data, int level, int module = 2, int rotation = 0, int mirror = 0)
{
    return SymRenderQrCode(data.data(), static_cast<int>(data.size()), level, module, rotation, mirror, 0);
}

// All 256 values in order, NUL included. The read compares bytes, so each value must come back
// exactly.
std::string AllBytes()
{
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

TEST(QrCode, ZXingReadsTheBytesBack)
{
    const std::string chinese = "汉字条码打印 标签 2024";
    struct Case {
        const char* name;
        std::string data;
        int level;
    };
    // Levels vary across the cases. The Shift JIS lookalike pairs go into byte mode (see
    // SegmentsFollowBitCost), so the four bytes must come back unchanged.
    const Case cases[] = {
        {"numeric", "12345678", kQrLevelM},
        {"alphanumeric", "HELLO WORLD $%*+-./:", kQrLevelQ},
        {"mixed classes", "Lot A-17: 0123456789012 pcs, best before 2025-03-01", kQrLevelL},
        {"every byte value", AllBytes(), kQrLevelM},
        {"Shift JIS lookalike pair stays bytes", "\x88\x9f\xe0\x40", kQrLevelH},
        {"Chinese in GBK", ToCodePage(chinese), kQrLevelM},
        {"Chinese in UTF-8", chinese, kQrLevelH},
        {"long text", std::string(1200, 'x') + "1234567890", kQrLevelL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SymbolBitmap bitmap = Render(c.data, c.level);
        ASSERT_TRUE(bitmap);
        const test::ZXingResult read = test::DecodeWithZXing(*bitmap, {.formats = ZXing::BarcodeFormat::QRCode});
        ASSERT_TRUE(read.valid);
        EXPECT_EQ(read.bytes, c.data);
    }
}

// Random mixes of digits, alphanumerics and other bytes exercise every way of
// joining segments; each symbol must read back unchanged.
TEST(QrCode, RandomMixesReadBack)
{
    // Pieces cover single and longer digit runs, upper case with every alphanumeric symbol, lower
    // case, the lookalike pair and 0xFF. This lets segments of each mode meet each of the others.
    const std::string pieces[] = {"0", "12", "345678", "A", "BC", "HELLO ", "$%*+-./:", "a", "xyz", "\x88\x9f", "\xff"};
    // A fixed seed gives the same 60 strings every run, so the index i names a reproducible
    // failure.
    std::mt19937 random(18004);
    for (int i = 0; i < 60; ++i) {
        std::string data;
        const int count = 1 + static_cast<int>(random() % 14);
        for (int k = 0; k < count; ++k)
            data += pieces[random() % std::size(pieces)];
        // random() % 4 gives levels 0 to 3, the range the refusal test accepts; -1 and 4 are
        // refused.
        const SymbolBitmap bitmap = Render(data, static_cast<int>(random() % 4));
        ASSERT_TRUE(bitmap) << i;
        const test::ZXingResult read = test::DecodeWithZXing(*bitmap, {.formats = ZXing::BarcodeFormat::QRCode});
        ASSERT_TRUE(read.valid) << i;
        EXPECT_EQ(read.bytes, data) << i;
    }
}

// zint's QR encoder with its mask forced to ours must give the same modules for
// data of one character class, in every version and level: this checks block
// tables, interleaving, placement, format and version information.
TEST(QrCode, MatchesZintInEveryVersionAndLevel)
{
    for (int level = kQrLevelL; level <= kQrLevelH; ++level) {
        for (int version = 1; version <= 40; ++version) {
            const int group = QrVersionGroup(version);
            // As many bytes as the version holds: the smallest version that fits.
            const int bytes = (QrDataCodewords(version, level) * 8 - QrCountBits(kQrByte, 0, group)) / 8;
            const std::string data(static_cast<std::size_t>(bytes), 'q');
            QrSymbol ours;
            ASSERT_TRUE(QrEncode(Bytes(data), bytes, level, -1, ours));
            ASSERT_EQ(ours.version, version) << "level " << level;
            // zint counts levels from 1, hence level + 1. It takes a forced mask as mask + 1
            // shifted into bits 8 and up, so both symbols use the mask ours chose.
            const auto zint = test::ZintModules({BARCODE_QRCODE, level + 1, 0, (ours.mask + 1) << 8}, data);
            ASSERT_TRUE(zint);
            // ASSERT stops at the first of the 160 symbols that differs, printing both grids as
            // text with its version and level.
            ASSERT_EQ(test::GridText(ours.modules), test::GridText(*zint)) << "version " << version << " level " << level;
        }
    }
}

TEST(QrCode, MatchesZintForNumericAndAlphanumericData)
{
    const std::string cases[] = {"12345678", "0123456789012345678901234567890123456789", "AB12",
                                 "HTTP://EXAMPLE.COM/LABEL-42", std::string(300, '7')};
    for (const std::string& data : cases) {
        QrSymbol ours;
        ASSERT_TRUE(QrEncode(Bytes(data), static_cast<int>(data.size()), kQrLevelL, -1, ours));
        // Level L in our numbering, passed as 1 in zint's.
        const auto zint = test::ZintModules({BARCODE_QRCODE, 1, 0, (ours.mask + 1) << 8}, data);
        ASSERT_TRUE(zint);
        EXPECT_EQ(test::GridText(ours.modules), test::GridText(*zint)) << data;
    }
}

// The four penalty rules written plainly, module by module, as the judge of the
// line-at-a-time scoring that picks the mask.
int PlainPenalty(const ModuleGrid& g)
{
    // The grid is square, so its column count serves as both sides.
    const int n = g.columns;
    int score = 0;
    // Pass 0 walks each row (x = i, y = line) and pass 1 each column, so the run rule and the
    // pattern rule both count in both directions.
    for (int pass = 0; pass < 2; ++pass) {
        for (int line = 0; line < n; ++line) {
            auto at = [&](int i) { return pass == 0 ? g.IsDark(i, line) : g.IsDark(line, i); };
            int run = 1;
            // i runs up to n so the last run of the line is also closed and scored. A run of 5
            // scores 3, and each further module adds one more (run - 2).
            for (int i = 1; i <= n; ++i) {
                if (i < n && at(i) == at(i - 1)) {
                    ++run;
                    continue;
                }
                if (run >= 5)
                    score += run - 2;
                run = 1;
            }
            // Every 11-module window, overlapping ones included, is compared with the pattern and
            // its mirror image; each match adds 40.
            for (int i = 0; i + 11 <= n; ++i) {
                std::string window;
                for (int k = 0; k < 11; ++k)
                    window += at(i + k) ? '1' : '0';
                if (window == "10111010000" || window == "00001011101")
                    score += 40;
            }
        }
    }
    int dark = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            dark += g.IsDark(x, y) ? 1 : 0;
            // Each 2x2 block of one colour adds 3, overlapping blocks included. The same sweep
            // counts the dark modules.
            if (x + 1 < n && y + 1 < n && g.IsDark(x, y) == g.IsDark(x + 1, y) && g.IsDark(x, y) == g.IsDark(x, y + 1)
                && g.IsDark(x, y) == g.IsDark(x + 1, y + 1))
                score += 3;
        }
    }
    // The dark share is taken in whole percent, truncated, then scores 10 points per full 5 points
    // away from 50. Example: 200 dark of 21 x 21 = 441 give 200 x 100 / 441 = 45, and |50 - 45| /
    // 5 = 1, so 10 points.
    return score + 10 * (std::abs(50 - dark * 100 / (n * n)) / 5);
}

// For each size, every forced mask is scored both ways. QrScorePenalty must equal the plain count,
// and the freely chosen mask must be the one with the least plain penalty.
TEST(QrCode, ChoosesTheMaskOfLowestPenalty)
{
    // Sides of up to 64, 128 and 177 modules: one, two and three 64-bit words per line.
    struct Case {
        std::string data;
        int minSide, maxSide;
    };
    // At level M the longer inputs push the side into the 65 to 128 and 129 to 177 bands. The
    // asserts confirm the bands before any scoring.
    const Case cases[] = {{"MASK", 21, 21}, {std::string(276, 'm') + "0123", 65, 128}, {std::string(1500, 'z'), 129, 177}};
    for (const auto& [data, minSide, maxSide] : cases) {
        QrSymbol chosen;
        ASSERT_TRUE(QrEncode(Bytes(data), static_cast<int>(data.size()), kQrLevelM, -1, chosen));
        ASSERT_GE(chosen.modules.columns, minSide);
        ASSERT_LE(chosen.modules.columns, maxSide);
        int best = -1;
        int bestMask = -1;
        for (int mask = 0; mask < 8; ++mask) {
            QrSymbol forced;
            ASSERT_TRUE(QrEncode(Bytes(data), static_cast<int>(data.size()), kQrLevelM, mask, forced));
            const int plain = PlainPenalty(forced.modules);
            EXPECT_EQ(QrScorePenalty(forced.modules), plain) << "version " << forced.version << " mask " << mask;
            // Strict < keeps the lowest mask number on a tie, so the encoder must break ties the
            // same way.
            if (best < 0 || plain < best) {
                best = plain;
                bestMask = mask;
            }
        }
        EXPECT_EQ(chosen.mask, bestMask) << "version " << chosen.version;
    }
}

TEST(QrCode, SegmentsFollowBitCost)
{
    struct Case {
        const char* data;
        std::vector<QrSegment> expected;
        const char* why;
    };
    // The cases turn on bit cost, not on character class alone. A lone digit stays inside the
    // bytes, a short digit run joins the letters, and only the twelve-digit run earns its own
    // numeric segment.
    const Case cases[] = {
        {"12345678", {{kQrNumeric, 8}}, "one numeric segment"},
        {"AB12", {{kQrAlphanumeric, 4}}, "a short digit run joins the letters"},
        {"AB123456789012CD", {{kQrAlphanumeric, 2}, {kQrNumeric, 12}, {kQrAlphanumeric, 2}},
         "a long digit run saves bits on its own"},
        {"\x88\x9f", {{kQrByte, 2}}, "no Kanji mode: the pair stays two bytes"},
        {"ab1", {{kQrByte, 3}}, "a lone digit between bytes costs less inside them"},
    };
    for (const Case& c : cases) {
        const std::string data = c.data;
        const std::vector<QrSegment> segs = QrSegmentSource(Bytes(data), static_cast<int>(data.size()), 0);
        // The segment count is asserted first, so the loop that follows never reads past either
        // vector.
        ASSERT_EQ(segs.size(), c.expected.size()) << c.why;
        for (std::size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(segs[i].mode, c.expected[i].mode) << c.why;
            EXPECT_EQ(segs[i].length, c.expected[i].length) << c.why;
        }
    }
}

TEST(QrCode, VersionAndSize)
{
    QrSymbol symbol;
    // Eight digits at level M fit version 1, whose side is 21 modules.
    ASSERT_TRUE(QrEncode(Bytes("12345678"), 8, kQrLevelM, -1, symbol));
    EXPECT_EQ(symbol.version, 1);
    EXPECT_EQ(symbol.modules.columns, 21);

    // A higher level never needs a smaller version.
    const std::string text = "The same data at level H needs at least the version of level L";
    QrSymbol low;
    QrSymbol high;
    ASSERT_TRUE(QrEncode(Bytes(text), static_cast<int>(text.size()), kQrLevelL, -1, low));
    ASSERT_TRUE(QrEncode(Bytes(text), static_cast<int>(text.size()), kQrLevelH, -1, high));
    // The check is strict: for this text, level H must need a larger version than level L.
    EXPECT_LT(low.version, high.version);

    // Version 2 (25 modules) at module 3: 75 x 75 dots, also turned.
    const std::string v2(30, 'a');
    // Thirty lower-case bytes at level L must land in version 2, whose 25 modules at module 3 make
    // 75 dots.
    ASSERT_TRUE(QrEncode(Bytes(v2), 30, kQrLevelL, -1, symbol));
    ASSERT_EQ(symbol.version, 2);
    // A square turned by 90 keeps its size, so render and measure must both give 75 x 75 for each
    // rotation.
    for (int rotation : {0, 90}) {
        const SymbolBitmap bitmap = Render(v2, kQrLevelL, 3, rotation);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Width(), 75);
        EXPECT_EQ(bitmap->Height(), 75);
        CSize size;
        EXPECT_EQ(SymMeasureQrCode(&size, v2.data(), 30, kQrLevelL, 3, rotation), 1);
        EXPECT_EQ(size.cx, 75);
        EXPECT_EQ(size.cy, 75);
    }
}

TEST(QrCode, MirrorAndRotationTurnTheSymbol)
{
    const std::string data = "mirror";
    const SymbolBitmap plain = Render(data, kQrLevelM, 1);
    // Rotation 90 with mirror 1 must give the transpose. At module 1 each dot is one module, and
    // dot (x, y) of the plain symbol must equal dot (y, x) of the turned one.
    const SymbolBitmap transposed = Render(data, kQrLevelM, 1, 90, 1);
    ASSERT_TRUE(plain && transposed);
    for (int y = 0; y < plain->Height(); ++y)
        for (int x = 0; x < plain->Width(); ++x)
            ASSERT_EQ(plain->IsBlack(x, y), transposed->IsBlack(y, x));
}

TEST(QrCode, RefusesWhatCannotBeMade)
{
    const std::string ok = "data";
    struct Case {
        const char* why;
        const char* data;
        int length;
        int level;
        int module;
        int rotation;
    };
    const std::string tooLong(2954, 'x'); // version 40 at level L holds 2953 bytes
    const std::string tooManyDigits(7090, '1');
    // Each case breaks one rule: a level outside 0 to 3, rotation 45, a module or length of 0 or
    // below, null data, or bytes or digits beyond version 40 at level L.
    const Case cases[] = {
        {"level 4", ok.data(), 4, 4, 2, 0},
        {"level -1", ok.data(), 4, -1, 2, 0},
        {"rotation 45", ok.data(), 4, 0, 2, 45},
        {"module 0", ok.data(), 4, 0, 0, 0},
        {"negative module", ok.data(), 4, 0, -3, 0},
        {"no data", nullptr, 4, 0, 2, 0},
        {"length 0", ok.data(), 0, 0, 2, 0},
        {"negative length", ok.data(), -4, 0, 2, 0},
        {"more bytes than version 40 holds", tooLong.data(), 2954, 0, 1, 0},
        {"more digits than version 40 holds", tooManyDigits.data(), 7090, 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SymRenderQrCode(c.data, c.length, c.level, c.module, c.rotation, 0, 0)) << c.why;
        // Size starts at 1 x 1 so the checks prove that a failed measure writes both sides to 0.
        CSize size{1, 1};
        EXPECT_EQ(SymMeasureQrCode(&size, c.data, c.length, c.level, c.module, c.rotation), 0) << c.why;
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
    }
    // The largest data still fits.
    EXPECT_TRUE(SymRenderQrCode(tooLong.data(), 2953, 0, 1, 0, 0, 0));
}

} // namespace
} // namespace glyph
