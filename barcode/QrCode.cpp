#include "barcode/QrCode.h"

#include "barcode/QrCodeMask.h"
#include "barcode/ReedSolomon.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace glyph {

namespace {

// The most characters any symbol holds (numeric, version 40, level L); longer data
// cannot fit and is refused before it is segmented.
constexpr int kMaxDataLength = 7089;

// Error-correction codewords per block and number of blocks by level (L, M, Q, H)
// and version (ISO/IEC 18004, Table 9); index 0 unused.
constexpr std::int8_t kEccPerBlock[4][41] = {
    {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr std::int8_t kBlockCount[4][41] = {
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Count-indicator widths by mode (numeric, alphanumeric, byte) and version group.
constexpr int kCountBits[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
constexpr int kGroupFirst[3] = {1, 10, 27};
constexpr int kGroupLast[3] = {9, 26, 40};

// The 45 characters of the alphanumeric mode in value order.
constexpr char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

constexpr std::array<std::int8_t, 256> MakeAlnumValues()
{
    std::array<std::int8_t, 256> values{};
    for (auto& v : values)
        v = -1;
    for (int i = 0; kAlphanumeric[i] != '\0'; ++i)
        values[static_cast<unsigned char>(kAlphanumeric[i])] = static_cast<std::int8_t>(i);
    return values;
}
constexpr auto kAlnumValue = MakeAlnumValues();

int CharMode(std::uint8_t byte)
{
    if (byte >= '0' && byte <= '9')
        return kQrNumeric;
    return kAlnumValue[byte] >= 0 ? kQrAlphanumeric : kQrByte;
}

// Modules left for data and correction after the function patterns of a version.
int RawDataModules(int version)
{
    int result = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int align = version / 7 + 2;
        result -= (25 * align - 10) * align - 55;
        if (version >= 7)
            result -= 36;
    }
    return result;
}

int TotalCodewords(int version) { return RawDataModules(version) / 8; }

std::vector<int> AlignmentPositions(int version)
{
    if (version == 1)
        return {};
    const int count = version / 7 + 2;
    const int size = 4 * version + 17;
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> positions(static_cast<std::size_t>(count));
    positions[0] = 6;
    for (int i = count - 1, pos = size - 7; i >= 1; --i, pos -= step)
        positions[static_cast<std::size_t>(i)] = pos;
    return positions;
}

class CBitWriter {
public:
    explicit CBitWriter(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    void Append(unsigned value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bits % 8 == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1U)
                m_bytes.back() = static_cast<std::uint8_t>(m_bytes.back() | (0x80 >> (m_bits % 8)));
            ++m_bits;
        }
    }
    int Bits() const { return m_bits; }

private:
    std::vector<std::uint8_t>& m_bytes;
    int m_bits = 0;
};

void WriteSegment(CBitWriter& out, const QrSegment& segment, const std::uint8_t* data, int group)
{
    out.Append(1U << segment.mode, 4);
    out.Append(static_cast<unsigned>(segment.length), kCountBits[segment.mode][group]);
    const int n = segment.length;
    switch (segment.mode) {
    case kQrNumeric:
        for (int i = 0; i < n; i += 3) {
            const int take = std::min(3, n - i);
            unsigned value = 0;
            for (int k = 0; k < take; ++k)
                value = value * 10 + static_cast<unsigned>(data[i + k] - '0');
            out.Append(value, take * 3 + 1);
        }
        break;
    case kQrAlphanumeric:
        for (int i = 0; i + 1 < n; i += 2)
            out.Append(static_cast<unsigned>(kAlnumValue[data[i]] * 45 + kAlnumValue[data[i + 1]]), 11);
        if (n % 2 != 0)
            out.Append(static_cast<unsigned>(kAlnumValue[data[n - 1]]), 6);
        break;
    default:
        for (int i = 0; i < n; ++i)
            out.Append(data[i], 8);
        break;
    }
}

// ---- module matrix -------------------------------------------------------------

constexpr std::uint8_t kDark = kQrDark;
constexpr std::uint8_t kFunction = kQrFunction;

class CQrMatrix {
public:
    explicit CQrMatrix(int version)
        : m_version(version), m_size(4 * version + 17), m_cells(static_cast<std::size_t>(m_size) * m_size, 0)
    {
        PlaceFunctionPatterns();
    }

    int Size() const { return m_size; }
    bool IsDark(int x, int y) const { return (At(x, y) & kDark) != 0; }

    void PlaceCodewords(const std::vector<std::uint8_t>& codewords)
    {
        const int totalBits = static_cast<int>(codewords.size()) * 8;
        int bit = 0;
        for (int right = m_size - 1; right >= 1; right -= 2) {
            if (right == 6)
                right = 5; // the vertical timing pattern takes a whole column
            const bool upward = ((right + 1) & 2) == 0;
            for (int vert = 0; vert < m_size; ++vert) {
                const int y = upward ? m_size - 1 - vert : vert;
                for (int j = 0; j < 2; ++j) {
                    const int x = right - j;
                    if (At(x, y) & kFunction)
                        continue;
                    if (bit < totalBits && ((codewords[bit >> 3] >> (7 - (bit & 7))) & 1))
                        At(x, y) = kDark;
                    ++bit;
                }
            }
        }
    }

    // XORs the data modules with the mask pattern and writes its format information.
    void ApplyMask(int mask, int level)
    {
        std::uint8_t* cell = m_cells.data();
        for (int y = 0; y < m_size; ++y)
            for (int x = 0; x < m_size; ++x, ++cell)
                if (!(*cell & kFunction) && QrMaskBit(mask, x, y))
                    *cell ^= kDark;
        PlaceFormatInfo(level, mask);
    }

    // Cells as they stand: bit 0 dark, bit 1 function pattern.
    const std::vector<std::uint8_t>& Cells() const { return m_cells; }

    ModuleGrid ToGrid() const
    {
        ModuleGrid grid(m_size, m_size);
        for (std::size_t i = 0; i < m_cells.size(); ++i)
            grid.cells[i] = m_cells[i] & kDark;
        return grid;
    }

private:
    std::uint8_t& At(int x, int y) { return m_cells[static_cast<std::size_t>(y) * m_size + x]; }
    std::uint8_t At(int x, int y) const { return m_cells[static_cast<std::size_t>(y) * m_size + x]; }
    void SetFunction(int x, int y, bool dark) { At(x, y) = static_cast<std::uint8_t>(kFunction | (dark ? kDark : 0)); }

    void PlaceFunctionPatterns()
    {
        for (int i = 0; i < m_size; ++i) {
            SetFunction(6, i, i % 2 == 0);
            SetFunction(i, 6, i % 2 == 0);
        }
        PlaceFinder(3, 3);
        PlaceFinder(m_size - 4, 3);
        PlaceFinder(3, m_size - 4);
        const std::vector<int> align = AlignmentPositions(m_version);
        const std::size_t n = align.size();
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                // The three corners with finder patterns get no alignment pattern.
                if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0))
                    continue;
                PlaceAlignment(align[i], align[j]);
            }
        }
        // Reserve the format areas (written per mask) and the dark module.
        PlaceFormatInfo(0, 0);
        PlaceVersionInfo();
    }

    void PlaceFinder(int cx, int cy)
    {
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = cx + dx;
                const int y = cy + dy;
                if (x < 0 || y < 0 || x >= m_size || y >= m_size)
                    continue;
                const int dist = std::max(std::abs(dx), std::abs(dy));
                SetFunction(x, y, dist != 2 && dist != 4);
            }
        }
    }

    void PlaceAlignment(int cx, int cy)
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                SetFunction(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }

    void PlaceFormatInfo(int level, int mask)
    {
        QrForEachFormatModule(m_size, QrFormatBits(level, mask), [this](int x, int y, bool dark) { SetFunction(x, y, dark); });
        SetFunction(8, m_size - 8, true); // the dark module
    }

    // Versions 7 and up: 18 bits, BCH(18,6) with generator 0x1F25, twice.
    void PlaceVersionInfo()
    {
        if (m_version < 7)
            return;
        int rem = m_version;
        for (int i = 0; i < 12; ++i)
            rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
        const long bits = static_cast<long>(m_version) << 12 | rem;
        for (int i = 0; i < 18; ++i) {
            const bool dark = ((bits >> i) & 1) != 0;
            const int a = m_size - 11 + i % 3;
            const int b = i / 3;
            SetFunction(a, b, dark);
            SetFunction(b, a, dark);
        }
    }

    int m_version;
    int m_size;
    std::vector<std::uint8_t> m_cells;
};

} // namespace

int QrVersionGroup(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }

int QrCountBits(int mode, int length, int group)
{
    const int c = kCountBits[mode][group];
    switch (mode) {
    case kQrNumeric: return 4 + c + 10 * (length / 3) + (length % 3 == 0 ? 0 : length % 3 == 1 ? 4 : 7);
    case kQrAlphanumeric: return 4 + c + 11 * (length / 2) + 6 * (length % 2);
    default: return 4 + c + 8 * length;
    }
}

std::vector<QrSegment> QrSegmentSource(const std::uint8_t* data, int length, int group)
{
    std::vector<QrSegment> segs;
    for (int i = 0; i < length; ++i) {
        const int mode = CharMode(data[i]);
        if (!segs.empty() && segs.back().mode == mode)
            ++segs.back().length;
        else
            segs.push_back({mode, 1});
    }
    auto bits = [group](const QrSegment& s) { return QrCountBits(s.mode, s.length, group); };
    auto byteBits = [group](int n) { return QrCountBits(kQrByte, n, group); };
    auto erase = [&segs](std::size_t i) { segs.erase(segs.begin() + static_cast<std::ptrdiff_t>(i)); };

    // Numeric and alphanumeric neighbours: one alphanumeric segment where that is
    // cheaper, unless handing one of them to a neighbouring byte segment is cheaper still.
    std::size_t i = 0;
    while (i + 1 < segs.size()) {
        const QrSegment a = segs[i];
        const QrSegment b = segs[i + 1];
        const bool mixedPair = (a.mode == kQrNumeric && b.mode == kQrAlphanumeric)
                               || (a.mode == kQrAlphanumeric && b.mode == kQrNumeric);
        const int merged = QrCountBits(kQrAlphanumeric, a.length + b.length, group);
        if (!mixedPair || merged >= bits(a) + bits(b)) {
            ++i;
            continue;
        }
        const bool hasBefore = i > 0 && segs[i - 1].mode == kQrByte;
        const bool hasAfter = i + 2 < segs.size() && segs[i + 2].mode == kQrByte;
        const int before = hasBefore ? byteBits(segs[i - 1].length) : 0;
        const int after = hasAfter ? byteBits(segs[i + 2].length) : 0;
        // Totals over the pair and its byte neighbours for each way of joining.
        const int forwardTotal = hasBefore ? byteBits(segs[i - 1].length + a.length) + bits(b) + after : 0;
        const int backwardTotal = hasAfter ? before + bits(a) + byteBits(b.length + segs[i + 2].length) : 0;
        const int mergedTotal = merged + before + after;
        bool forward = hasBefore && forwardTotal <= mergedTotal;
        bool backward = hasAfter && backwardTotal <= mergedTotal;
        if (forward && backward) {
            forward = forwardTotal < backwardTotal;
            backward = !forward;
        }
        if (forward) {
            segs[i - 1].length += a.length;
            erase(i);
        } else if (backward) {
            segs[i + 2].length += b.length;
            erase(i + 1);
        } else {
            segs[i] = {kQrAlphanumeric, a.length + b.length};
            erase(i + 1);
            if (i + 1 < segs.size() && segs[i + 1].mode == kQrAlphanumeric) {
                segs[i].length += segs[i + 1].length;
                erase(i + 1);
            }
            if (i > 0 && segs[i - 1].mode == kQrAlphanumeric) {
                segs[i - 1].length += segs[i].length;
                erase(i);
            }
        }
    }

    // Neighbours that cost less as one byte segment, counting the segment headers
    // saved where the new segment joins byte neighbours.
    const int header = 4 + kCountBits[kQrByte][group];
    i = 0;
    while (i + 1 < segs.size()) {
        const QrSegment a = segs[i];
        const QrSegment b = segs[i + 1];
        const bool joinBefore = i > 0 && segs[i - 1].mode == kQrByte;
        const bool joinAfter = i + 2 < segs.size() && segs[i + 2].mode == kQrByte;
        const int combined = byteBits(a.length + b.length) - (joinBefore ? header : 0) - (joinAfter ? header : 0);
        if (combined >= bits(a) + bits(b)) {
            ++i;
            continue;
        }
        int total = a.length + b.length;
        if (joinAfter) {
            total += segs[i + 2].length;
            erase(i + 2);
        }
        erase(i + 1);
        segs[i] = {kQrByte, total};
        if (joinBefore) {
            segs[i - 1].length += total;
            erase(i);
        }
        i = i > 0 ? i - 1 : 0;
    }
    return segs;
}

int QrDataCodewords(int version, int level)
{
    return TotalCodewords(version) - kEccPerBlock[level][version] * kBlockCount[level][version];
}

bool QrEncode(const std::uint8_t* data, int length, int level, int mask, QrSymbol& out)
{
    if (data == nullptr || length < 1 || length > kMaxDataLength || level < 0 || level > 3 || mask < -1
        || mask > 7)
        return false;

    // The smallest version, trying each group of count-indicator widths in turn.
    int version = 0;
    int group = 0;
    std::vector<QrSegment> segs;
    for (group = 0; group < 3 && version == 0; ++group) {
        segs = QrSegmentSource(data, length, group);
        long bits = 0;
        for (const QrSegment& s : segs)
            bits += QrCountBits(s.mode, s.length, group);
        const long needed = (bits + 7) / 8;
        for (int v = kGroupFirst[group]; v <= kGroupLast[group]; ++v) {
            if (QrDataCodewords(v, level) >= needed) {
                version = v;
                break;
            }
        }
    }
    if (version == 0)
        return false;
    --group;

    // Data codewords: segments, terminator, byte boundary, alternating pad bytes.
    const int capacity = QrDataCodewords(version, level);
    std::vector<std::uint8_t> dataCodewords;
    dataCodewords.reserve(static_cast<std::size_t>(TotalCodewords(version)));
    CBitWriter writer(dataCodewords);
    const std::uint8_t* p = data;
    for (const QrSegment& s : segs) {
        WriteSegment(writer, s, p, group);
        p += s.length;
    }
    writer.Append(0, std::min(4, capacity * 8 - writer.Bits()));
    if (writer.Bits() % 8 != 0)
        writer.Append(0, 8 - writer.Bits() % 8);
    for (std::uint8_t pad = 0xEC; static_cast<int>(dataCodewords.size()) < capacity; pad ^= 0xEC ^ 0x11)
        dataCodewords.push_back(pad);

    // Blocks: the short ones first, each long block one data codeword longer.
    const int blocks = kBlockCount[level][version];
    const int ecc = kEccPerBlock[level][version];
    const int total = TotalCodewords(version);
    const int shortBlocks = blocks - total % blocks;
    const int shortData = total / blocks - ecc;
    const CReedSolomon& rs = CachedReedSolomon(QrField(), ecc, 0);
    std::vector<std::uint8_t> eccCodewords(static_cast<std::size_t>(blocks) * ecc);
    std::vector<int> blockStart(static_cast<std::size_t>(blocks) + 1, 0);
    for (int b = 0; b < blocks; ++b) {
        const int len = shortData + (b < shortBlocks ? 0 : 1);
        blockStart[b + 1] = blockStart[b] + len;
        rs.Encode(dataCodewords.data() + blockStart[b], len, eccCodewords.data() + static_cast<std::size_t>(b) * ecc);
    }
    std::vector<std::uint8_t> codewords;
    codewords.reserve(static_cast<std::size_t>(total));
    for (int i = 0; i <= shortData; ++i)
        for (int b = 0; b < blocks; ++b)
            if (i < blockStart[b + 1] - blockStart[b])
                codewords.push_back(dataCodewords[blockStart[b] + i]);
    for (int i = 0; i < ecc; ++i)
        for (int b = 0; b < blocks; ++b)
            codewords.push_back(eccCodewords[static_cast<std::size_t>(b) * ecc + i]);

    CQrMatrix matrix(version);
    matrix.PlaceCodewords(codewords);
    if (mask < 0)
        mask = QrChooseMask(matrix.Cells(), matrix.Size(), level);
    matrix.ApplyMask(mask, level);
    out.version = version;
    out.mask = mask;
    out.modules = matrix.ToGrid();
    return true;
}

} // namespace glyph
