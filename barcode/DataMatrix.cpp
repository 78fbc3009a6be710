#include "barcode/DataMatrix.h"

#include "barcode/ReedSolomon.h"

#include <algorithm>
#include <mutex>

namespace glyph {

namespace {

// Square ECC 200 sizes (ISO/IEC 16022, Table 7): symbol side, data region side,
// regions per side, data codewords, error codewords, interleaved blocks.
struct DmSize {
    int symbol;
    int region;
    int regionsPerSide;
    int dataCodewords;
    int eccCodewords;
    int blocks;
};
constexpr DmSize kSizes[] = {
    {10, 8, 1, 3, 5, 1},          {12, 10, 1, 5, 7, 1},         {14, 12, 1, 8, 10, 1},
    {16, 14, 1, 12, 12, 1},       {18, 16, 1, 18, 14, 1},       {20, 18, 1, 22, 18, 1},
    {22, 20, 1, 30, 20, 1},       {24, 22, 1, 36, 24, 1},       {26, 24, 1, 44, 28, 1},
    {32, 14, 2, 62, 36, 1},       {36, 16, 2, 86, 42, 1},       {40, 18, 2, 114, 48, 1},
    {44, 20, 2, 144, 56, 1},      {48, 22, 2, 174, 68, 1},      {52, 24, 2, 204, 84, 2},
    {64, 14, 4, 280, 112, 2},     {72, 16, 4, 368, 144, 4},     {80, 18, 4, 456, 192, 4},
    {88, 20, 4, 576, 224, 4},     {96, 22, 4, 696, 272, 4},     {104, 24, 4, 816, 336, 6},
    {120, 18, 6, 1050, 408, 6},   {132, 20, 6, 1304, 496, 8},   {144, 22, 6, 1558, 620, 10},
};

constexpr int kUpperShift = 235;
constexpr int kLatchBase256 = 231;
constexpr int kPad = 129;

enum Scheme { kAscii = 0, kBase256 = 1 };

bool IsHigh(std::uint8_t b) { return b >= 128; }
bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Bytes from pos up to the first place where three bytes in a row belong to the
// other scheme (ASCII stops at three bytes >= 128, Base 256 at three below 128).
int RunLength(Scheme scheme, const std::uint8_t* data, int pos, int length)
{
    const bool stopOnHigh = scheme == kAscii;
    int j = pos;
    for (; j + 2 < length; ++j)
        if (IsHigh(data[j]) == stopOnHigh && IsHigh(data[j + 1]) == stopOnHigh && IsHigh(data[j + 2]) == stopOnHigh)
            return j - pos;
    return length - pos;
}

// The 255-state randomisation of Base 256 codewords at 1-based position p.
std::uint8_t Randomize255(int value, int p)
{
    const int r = value + (149 * p) % 255 + 1;
    return static_cast<std::uint8_t>(r <= 255 ? r : r - 256);
}

// The 253-state randomisation of pad codewords at 1-based position p.
std::uint8_t Randomize253(int value, int p)
{
    const int r = value + (149 * p) % 253 + 1;
    return static_cast<std::uint8_t>(r <= 254 ? r : r - 254);
}

// Standard ECC 200 module placement (ISO/IEC 16022, Annex F) on the mapping matrix:
// each cell receives codeword number (1-based) x 8 + bit (0 = most significant),
// or stays -1 where the fixed lower-right pattern goes.
class CPlacement {
public:
    CPlacement(int rows, int columns)
        : m_rows(rows), m_columns(columns), m_cells(static_cast<std::size_t>(rows) * columns, -1)
    {
        int chr = 1;
        int row = 4;
        int col = 0;
        do {
            if (row == m_rows && col == 0)
                CornerA(chr++);
            if (row == m_rows - 2 && col == 0 && m_columns % 4 != 0)
                CornerB(chr++);
            if (row == m_rows - 2 && col == 0 && m_columns % 8 == 4)
                CornerC(chr++);
            if (row == m_rows + 4 && col == 2 && m_columns % 8 == 0)
                CornerD(chr++);
            do {
                if (row < m_rows && col >= 0 && Cell(row, col) < 0)
                    Utah(row, col, chr++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < m_columns);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < m_columns && Cell(row, col) < 0)
                    Utah(row, col, chr++);
                row += 2;
                col -= 2;
            } while (row < m_rows && col >= 0);
            row += 3;
            col += 1;
        } while (row < m_rows || col < m_columns);
    }

    int Cell(int row, int col) const { return m_cells[static_cast<std::size_t>(row) * m_columns + col]; }

private:
    void Module(int row, int col, int chr, int bit)
    {
        if (row < 0) {
            row += m_rows;
            col += 4 - ((m_rows + 4) % 8);
        }
        if (col < 0) {
            col += m_columns;
            row += 4 - ((m_columns + 4) % 8);
        }
        m_cells[static_cast<std::size_t>(row) * m_columns + col] = chr * 8 + bit;
    }

    // The eight modules of one codeword in the standard "utah" shape.
    void Utah(int row, int col, int chr)
    {
        Module(row - 2, col - 2, chr, 0);
        Module(row - 2, col - 1, chr, 1);
        Module(row - 1, col - 2, chr, 2);
        Module(row - 1, col - 1, chr, 3);
        Module(row - 1, col, chr, 4);
        Module(row, col - 2, chr, 5);
        Module(row, col - 1, chr, 6);
        Module(row, col, chr, 7);
    }

    void CornerA(int chr)
    {
        Module(m_rows - 1, 0, chr, 0);
        Module(m_rows - 1, 1, chr, 1);
        Module(m_rows - 1, 2, chr, 2);
        Module(0, m_columns - 2, chr, 3);
        Module(0, m_columns - 1, chr, 4);
        Module(1, m_columns - 1, chr, 5);
        Module(2, m_columns - 1, chr, 6);
        Module(3, m_columns - 1, chr, 7);
    }

    void CornerB(int chr)
    {
        Module(m_rows - 3, 0, chr, 0);
        Module(m_rows - 2, 0, chr, 1);
        Module(m_rows - 1, 0, chr, 2);
        Module(0, m_columns - 4, chr, 3);
        Module(0, m_columns - 3, chr, 4);
        Module(0, m_columns - 2, chr, 5);
        Module(0, m_columns - 1, chr, 6);
        Module(1, m_columns - 1, chr, 7);
    }

    void CornerC(int chr)
    {
        Module(m_rows - 3, 0, chr, 0);
        Module(m_rows - 2, 0, chr, 1);
        Module(m_rows - 1, 0, chr, 2);
        Module(0, m_columns - 2, chr, 3);
        Module(0, m_columns - 1, chr, 4);
        Module(1, m_columns - 1, chr, 5);
        Module(2, m_columns - 1, chr, 6);
        Module(3, m_columns - 1, chr, 7);
    }

    void CornerD(int chr)
    {
        Module(m_rows - 1, 0, chr, 0);
        Module(m_rows - 1, m_columns - 1, chr, 1);
        Module(0, m_columns - 3, chr, 2);
        Module(0, m_columns - 2, chr, 3);
        Module(0, m_columns - 1, chr, 4);
        Module(1, m_columns - 3, chr, 5);
        Module(1, m_columns - 2, chr, 6);
        Module(1, m_columns - 1, chr, 7);
    }

    int m_rows;
    int m_columns;
    std::vector<int> m_cells;
};

constexpr int kFixedLight = -1;
constexpr int kFixedDark = -2;

// What each module of a symbol size shows, row-major: codeword bit number (0-based
// codeword x 8 + bit, bit 0 the most significant) or kFixedDark / kFixedLight for the
// finder edges, clock tracks and the fixed corner pattern.
std::vector<int> BuildSymbolLayout(const DmSize& size)
{
    const int mapSide = size.regionsPerSide * size.region;
    const CPlacement placement(mapSide, mapSide);
    const int side = size.symbol;
    const int frame = size.region + 2;
    std::vector<int> layout(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
        const int localRow = y % frame;
        for (int x = 0; x < side; ++x) {
            const int localCol = x % frame;
            bool dark = false;
            if (localCol == 0 || localRow == frame - 1) {
                dark = true;                        // solid finder edges: left, bottom
            } else if (localRow == 0) {
                dark = localCol % 2 == 0;           // clock track along the top
            } else if (localCol == frame - 1) {
                dark = localRow % 2 == 1;           // clock track along the right
            } else {
                const int row = (y / frame) * size.region + localRow - 1;
                const int col = (x / frame) * size.region + localCol - 1;
                const int cell = placement.Cell(row, col);
                if (cell >= 0) {
                    layout[static_cast<std::size_t>(y) * side + x] = cell - 8; // codewords count from 1
                    continue;
                }
                // Corner left unfilled: its fixed pattern, dark on the diagonal.
                dark = (row == mapSide - 1 && col == mapSide - 1) || (row == mapSide - 2 && col == mapSide - 2);
            }
            layout[static_cast<std::size_t>(y) * side + x] = dark ? kFixedDark : kFixedLight;
        }
    }
    return layout;
}

// Layouts depend on the size alone; each is built once, when first needed.
const std::vector<int>& SymbolLayout(const DmSize& size)
{
    static std::mutex lock;
    static std::vector<int> layouts[std::size(kSizes)];
    const std::size_t index = static_cast<std::size_t>(&size - kSizes);
    const std::lock_guard<std::mutex> guard(lock);
    if (layouts[index].empty())
        layouts[index] = BuildSymbolLayout(size);
    return layouts[index];
}

class CDataEncoder {
public:
    CDataEncoder(std::vector<std::uint8_t>& out, const std::uint8_t* data, int length)
        : m_out(out), m_data(data), m_length(length)
    {
    }

    bool Run()
    {
        m_out.clear();
        int pos = 0;
        Scheme scheme = kAscii;
        while (pos < m_length) {
            const int run = RunLength(scheme, m_data, pos, m_length);
            if (scheme == kAscii)
                Ascii(pos, run);
            else
                Base256(pos, run);
            if (Overflow())
                return false;
            pos += run;
            scheme = scheme == kAscii ? kBase256 : kAscii;
        }
        return true;
    }

private:
    bool Overflow() const { return static_cast<int>(m_out.size()) > kDmMaxDataCodewords; }
    void Put(int codeword) { m_out.push_back(static_cast<std::uint8_t>(codeword)); }

    void Ascii(int pos, int count)
    {
        const int end = pos + count;
        for (int i = pos; i < end && !Overflow(); ++i) {
            const std::uint8_t b = m_data[i];
            if (IsDigit(b) && i + 1 < end && IsDigit(m_data[i + 1])) {
                Put(130 + (b - '0') * 10 + (m_data[i + 1] - '0'));
                ++i;
            } else if (IsHigh(b)) {
                Put(kUpperShift);
                Put(b - 127);
            } else {
                Put(b + 1);
            }
        }
    }

    void Base256(int pos, int count)
    {
        if (count > kDmMaxDataCodewords) {
            // Cannot fit; record the overflow without building the run.
            m_out.resize(static_cast<std::size_t>(kDmMaxDataCodewords) + 1);
            return;
        }
        Put(kLatchBase256);
        auto putRandomized = [this](int value) {
            Put(Randomize255(value, static_cast<int>(m_out.size()) + 1));
        };
        if (count <= 249) {
            putRandomized(count);
        } else {
            putRandomized(count / 250 + 249);
            putRandomized(count % 250);
        }
        for (int i = pos; i < pos + count && !Overflow(); ++i)
            putRandomized(m_data[i]);
    }

    std::vector<std::uint8_t>& m_out;
    const std::uint8_t* m_data;
    int m_length;
};

} // namespace

int DmEncodeData(std::vector<std::uint8_t>& codewords, const std::uint8_t* data, int length)
{
    // No codeword carries more than two bytes (a digit pair), so longer data cannot
    // fit and is refused before any work.
    if (length > 2 * kDmMaxDataCodewords) {
        codewords.clear();
        return kDmMaxDataCodewords + 1;
    }
    CDataEncoder encoder(codewords, data, length);
    if (!encoder.Run())
        return kDmMaxDataCodewords + 1;
    return static_cast<int>(codewords.size());
}

bool DataMatrixEncode(const std::uint8_t* data, int length, DataMatrixSymbol& out)
{
    if (data == nullptr || length < 1)
        return false;
    std::vector<std::uint8_t> codewords;
    const int count = DmEncodeData(codewords, data, length);
    if (count > kDmMaxDataCodewords)
        return false;
    const DmSize* size = std::find_if(std::begin(kSizes), std::end(kSizes),
                                      [count](const DmSize& s) { return s.dataCodewords >= count; });

    // Padding: 129, then 129 randomised by position.
    codewords.reserve(static_cast<std::size_t>(size->dataCodewords + size->eccCodewords));
    if (count < size->dataCodewords)
        codewords.push_back(kPad);
    while (static_cast<int>(codewords.size()) < size->dataCodewords)
        codewords.push_back(Randomize253(kPad, static_cast<int>(codewords.size()) + 1));

    // Error correction per block; data codeword i belongs to block i mod blocks and
    // the correction codewords are interleaved likewise. In 144 x 144 the correction
    // codewords of the eight longer blocks come after those of the two shorter ones
    // in every round, where readers look for them.
    const int blocks = size->blocks;
    const int eccPerBlock = size->eccCodewords / blocks;
    const CReedSolomon& rs = CachedReedSolomon(DataMatrixField(), eccPerBlock, 1);
    codewords.resize(static_cast<std::size_t>(size->dataCodewords + size->eccCodewords));
    std::vector<std::uint8_t> block;
    std::vector<std::uint8_t> ecc(static_cast<std::size_t>(eccPerBlock));
    for (int b = 0; b < blocks; ++b) {
        block.clear();
        for (int i = b; i < size->dataCodewords; i += blocks)
            block.push_back(codewords[static_cast<std::size_t>(i)]);
        rs.Encode(block.data(), static_cast<int>(block.size()), ecc.data());
        const int slot = size->symbol == 144 ? (b + 2) % blocks : b;
        for (int j = 0; j < eccPerBlock; ++j)
            codewords[static_cast<std::size_t>(size->dataCodewords + j * blocks + slot)] =
                ecc[static_cast<std::size_t>(j)];
    }

    // Modules: each cell of the size's layout is a codeword bit or fixed.
    const std::vector<int>& layout = SymbolLayout(*size);
    const int side = size->symbol;
    out.size = side;
    out.modules = ModuleGrid(side, side);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const int cell = layout[i];
        out.modules.cells[i] = cell >= 0 ? static_cast<std::uint8_t>((codewords[static_cast<std::size_t>(cell >> 3)] >> (7 - (cell & 7))) & 1)
                                         : static_cast<std::uint8_t>(cell == kFixedDark ? 1 : 0);
    }
    return true;
}

} // namespace glyph
