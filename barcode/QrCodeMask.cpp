#include "barcode/QrCodeMask.h"

#include "barcode/QrCode.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace glyph {

namespace {

// Format information: level bits of L, M, Q, H.
constexpr int kLevelBits[4] = {1, 0, 3, 2};
constexpr int kMaxSide = 177;

// Bits set in a word. Written out because the portable build has no popcount
// instruction and the library call costs more than these few operations.
constexpr int PopCount(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

// One row or column of a symbol as W 64-bit words, bit i = module i, so that the
// penalty rules work on whole lines at once. Small symbols need one word.
template <int W>
struct Line {
    std::uint64_t w[W] = {};

    friend Line operator&(const Line& a, const Line& b)
    {
        Line r;
        for (int i = 0; i < W; ++i)
            r.w[i] = a.w[i] & b.w[i];
        return r;
    }
    friend Line operator^(const Line& a, const Line& b)
    {
        Line r;
        for (int i = 0; i < W; ++i)
            r.w[i] = a.w[i] ^ b.w[i];
        return r;
    }
    Line operator~() const
    {
        Line r;
        for (int i = 0; i < W; ++i)
            r.w[i] = ~w[i];
        return r;
    }
    // Bit i of the result is bit i + k (0 < k < 64).
    Line operator>>(int k) const
    {
        Line r;
        for (int i = 0; i < W; ++i)
            r.w[i] = (w[i] >> k) | (i + 1 < W ? w[i + 1] << (64 - k) : 0);
        return r;
    }
    // Bit i of the result is bit i - k (0 < k < 64).
    Line operator<<(int k) const
    {
        Line r;
        for (int i = 0; i < W; ++i)
            r.w[i] = (w[i] << k) | (i > 0 ? w[i - 1] >> (64 - k) : 0);
        return r;
    }
    bool Any() const
    {
        std::uint64_t any = 0;
        for (int i = 0; i < W; ++i)
            any |= w[i];
        return any != 0;
    }
    int Count() const
    {
        int n = 0;
        for (int i = 0; i < W; ++i)
            n += PopCount(w[i]);
        return n;
    }
    void Set(int i, unsigned bit) { w[i >> 6] |= static_cast<std::uint64_t>(bit) << (i & 63); }
    void Assign(int i, bool bit)
    {
        w[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
        Set(i, bit ? 1U : 0U);
    }
    // The first W words of a wider line.
    template <int V>
    static Line Prefix(const Line<V>& wide)
    {
        Line r;
        for (int i = 0; i < W; ++i)
            r.w[i] = wide.w[i];
        return r;
    }
    static Line FirstBits(int n)
    {
        Line line;
        for (int i = 0; i < W; ++i) {
            const int bits = std::clamp(n - 64 * i, 0, 64);
            line.w[i] = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
        }
        return line;
    }
};

// Rules 1 and 3 over lines of n modules: runs of five or more modules of one colour
// score their length - 2 (the number of five-module windows in the run, plus 2),
// and each finder-like pattern 1011101 with four light modules on either side 40.
template <int W>
int LinesPenalty(const Line<W>* lines, int n)
{
    const Line<W> valid = Line<W>::FirstBits(n);
    const Line<W> pairs = Line<W>::FirstBits(n - 1);
    int score = 0;
    for (int i = 0; i < n; ++i) {
        const Line<W>& r = lines[i];
        const Line<W> same = ~(r ^ (r >> 1)) & pairs;
        const Line<W> five = same & (same >> 1) & (same >> 2) & (same >> 3);
        if (five.Any())
            score += five.Count() + 2 * (five & ~(five << 1)).Count();
        const Line<W> finder = r & ~(r >> 1) & (r >> 2) & (r >> 3) & (r >> 4) & ~(r >> 5) & (r >> 6);
        if (finder.Any()) {
            const Line<W> light = ~r & valid;
            const Line<W> light4 = light & (light >> 1) & (light >> 2) & (light >> 3);
            score += 40 * ((finder & (light4 >> 7)).Count() + (finder & (light4 << 4)).Count());
        }
    }
    return score;
}

// All four rules over the rows and columns of an n x n symbol: rules 1 and 3 along
// both, rule 2 (each 2 x 2 block of one colour 3) and rule 4 (10 for every full 5 %
// that the dark share lies away from 50 %).
template <int W>
int PenaltyOfLines(const Line<W>* rows, const Line<W>* columns, int n)
{
    const Line<W> pairs = Line<W>::FirstBits(n - 1);
    int score = LinesPenalty(rows, n) + LinesPenalty(columns, n);
    int dark = 0;
    for (int y = 0; y < n; ++y) {
        dark += rows[y].Count();
        if (y + 1 < n) {
            const Line<W>& a = rows[y];
            const Line<W>& b = rows[y + 1];
            score += 3 * (~(a ^ b) & ~(a ^ (a >> 1)) & ~(b ^ (b >> 1)) & pairs).Count();
        }
    }
    const int percent = dark * 100 / (n * n);
    score += 10 * (std::abs(50 - percent) / 5);
    return score;
}

// The mask patterns as lines: every pattern repeats after 12 rows and 12 columns,
// so line k of a mask holds its modules for rows (or columns) k, k + 12, ...
struct MaskPatternLines {
    Line<3> rows[8][12];
    Line<3> columns[8][12];
};

const MaskPatternLines& MaskLines()
{
    static const MaskPatternLines lines = [] {
        MaskPatternLines l;
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < 12; ++k)
                for (int i = 0; i < 192; ++i) {
                    l.rows[m][k].Set(i, QrMaskBit(m, i, k) ? 1U : 0U);
                    l.columns[m][k].Set(i, QrMaskBit(m, k, i) ? 1U : 0U);
                }
        return l;
    }();
    return lines;
}

// Scores masks of an unmasked matrix on bit lines: each mask is one XOR per line
// instead of a pass over every module.
template <int W>
class CMaskScorer {
public:
    CMaskScorer(const std::uint8_t* cells, int size) : m_size(size)
    {
        for (int y = 0; y < size; ++y) {
            const std::uint8_t* row = cells + static_cast<std::size_t>(y) * size;
            for (int x = 0; x < size; ++x) {
                const unsigned dark = row[x] & kQrDark;
                const unsigned free = (row[x] & kQrFunction) ? 0U : 1U;
                m_rows[y].Set(x, dark);
                m_columns[x].Set(y, dark);
                m_freeRows[y].Set(x, free);
                m_freeColumns[x].Set(y, free);
            }
        }
    }

    int Score(int mask, int level) const
    {
        const MaskPatternLines& pattern = MaskLines();
        std::array<Line<W>, kMaxSide> rows;
        std::array<Line<W>, kMaxSide> columns;
        for (int i = 0; i < m_size; ++i) {
            rows[i] = m_rows[i] ^ (Line<W>::Prefix(pattern.rows[mask][i % 12]) & m_freeRows[i]);
            columns[i] = m_columns[i] ^ (Line<W>::Prefix(pattern.columns[mask][i % 12]) & m_freeColumns[i]);
        }
        QrForEachFormatModule(m_size, QrFormatBits(level, mask), [&](int x, int y, bool dark) {
            rows[y].Assign(x, dark);
            columns[x].Assign(y, dark);
        });
        return PenaltyOfLines(rows.data(), columns.data(), m_size);
    }

private:
    int m_size;
    std::array<Line<W>, kMaxSide> m_rows{};
    std::array<Line<W>, kMaxSide> m_columns{};
    std::array<Line<W>, kMaxSide> m_freeRows{};
    std::array<Line<W>, kMaxSide> m_freeColumns{};
};

template <int W>
int ChooseMask(const std::uint8_t* cells, int size, int level)
{
    const CMaskScorer<W> scorer(cells, size);
    int best = -1;
    int chosen = 0;
    for (int m = 0; m < 8; ++m) {
        const int score = scorer.Score(m, level);
        if (best < 0 || score < best) {
            best = score;
            chosen = m;
        }
    }
    return chosen;
}

template <int W>
int ScoreGrid(const ModuleGrid& modules)
{
    const int n = modules.columns;
    std::array<Line<W>, kMaxSide> rows{};
    std::array<Line<W>, kMaxSide> columns{};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const unsigned dark = modules.IsDark(x, y) ? 1U : 0U;
            rows[y].Set(x, dark);
            columns[x].Set(y, dark);
        }
    return PenaltyOfLines(rows.data(), columns.data(), n);
}

} // namespace

bool QrMaskBit(int mask, int x, int y)
{
    switch (mask) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return x * y % 2 + x * y % 3 == 0;
    case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
    default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

int QrFormatBits(int level, int mask)
{
    const int data = kLevelBits[level] << 3 | mask;
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return (data << 10 | rem) ^ 0x5412;
}

int QrChooseMask(const std::vector<std::uint8_t>& cells, int size, int level)
{
    if (size <= 64)
        return ChooseMask<1>(cells.data(), size, level);
    if (size <= 128)
        return ChooseMask<2>(cells.data(), size, level);
    return ChooseMask<3>(cells.data(), size, level);
}

int QrScorePenalty(const ModuleGrid& modules)
{
    if (modules.columns <= 64)
        return ScoreGrid<1>(modules);
    if (modules.columns <= 128)
        return ScoreGrid<2>(modules);
    return ScoreGrid<3>(modules);
}

} // namespace glyph
