#include "barcode/Pdf417.h"

#include "barcode/Pdf417Tables.h"
#include "barcode/ReedSolomon.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace glyph {

namespace {

// Mode latches and shifts (ISO/IEC 15438, 5.4).
constexpr int kLatchText = 900;
constexpr int kLatchByte = 901;
constexpr int kLatchNumeric = 902;
constexpr int kShiftByte = 913;
constexpr int kLatchByte6 = 924;

// Text compaction sub-mode switches.
constexpr int kSwitchLower = 27;   // ll, and as (shift to alpha) inside lower
constexpr int kSwitchMixed = 28;   // ml, and al (latch alpha) inside mixed
constexpr int kSwitchPunct = 29;   // ps
constexpr int kTextSpace = 26;

enum SubMode { kAlpha, kLower, kMixed };

constexpr int kMinNumericRun = 13;
constexpr int kMinTextRun = 5;

// Character values of the mixed and punctuation sub-modes (ISO/IEC 15438, Table 2);
// -1 where the sub-mode has no such character.
constexpr std::array<std::int8_t, 128> MakeSubModeTable(const char* chars)
{
    std::array<std::int8_t, 128> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; chars[i] != '\0'; ++i)
        if (chars[i] != '\x7f')
            table[static_cast<unsigned char>(chars[i])] = static_cast<std::int8_t>(i);
    return table;
}
// '\x7f' marks a value that no byte takes (pl in mixed).
constexpr auto kMixedValues = MakeSubModeTable("0123456789&\r\t,:#-.$/+%*=^\x7f");
constexpr auto kPunctValues = MakeSubModeTable(";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'");

constexpr std::array<std::uint8_t, 256> MakeClassTable()
{
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 128; ++b) {
        const bool mixed = kMixedValues[b] >= 0;
        const bool punct = kPunctValues[b] >= 0;
        if (b >= '0' && b <= '9')
            table[b] = kPdfClassDigit;
        else if (b >= 'A' && b <= 'Z')
            table[b] = kPdfClassUpper;
        else if (b >= 'a' && b <= 'z')
            table[b] = kPdfClassLower;
        else if (b == ' ')
            table[b] = kPdfClassSpace;
        else if (mixed && punct)
            table[b] = kPdfClassMixedPunct;
        else if (mixed)
            table[b] = kPdfClassMixed;
        else if (punct)
            table[b] = kPdfClassPunct;
    }
    return table;
}
constexpr auto kClasses = MakeClassTable();

// Start and stop patterns (ISO/IEC 15438, 5.3.1); bit 1 = bar, most significant first.
constexpr std::uint32_t kStartPattern = 0x1FEA8;   // 17 modules
constexpr std::uint32_t kStopPattern = 0x3FA29;    // 18 modules

class CHighLevelEncoder {
public:
    CHighLevelEncoder(const std::uint8_t* data, int length, std::vector<int>& out)
        : m_data(data), m_length(length), m_out(out), m_digitRun(static_cast<std::size_t>(length) + 1, 0)
    {
        for (int i = length - 1; i >= 0; --i)
            m_digitRun[i] = (data[i] >= '0' && data[i] <= '9') ? m_digitRun[i + 1] + 1 : 0;
    }

    // False when the codewords pass the limit.
    bool Run()
    {
        m_out.clear();
        m_out.reserve(kPdf417MaxDataCodewords + 1);
        m_out.push_back(0);
        int pos = 0;
        while (pos < m_length) {
            if (m_digitRun[pos] >= kMinNumericRun) {
                const int run = m_digitRun[pos];
                Latch(kLatchNumeric);
                Numeric(pos, run);
                pos += run;
            } else if (const int text = TextRun(pos); text >= kMinTextRun) {
                if (m_mode != kLatchText) {
                    Latch(kLatchText);
                    m_subMode = kAlpha;
                }
                Text(pos, text);
                pos += text;
            } else {
                const int run = ByteRun(pos);
                if (run == 1 && m_mode == kLatchText) {
                    Put(kShiftByte);
                    Put(m_data[pos]);
                } else {
                    Latch(run % 6 == 0 ? kLatchByte6 : kLatchByte);
                    Bytes(pos, run);
                }
                pos += run;
            }
            if (Overflow())
                return false;
        }
        return true;
    }

private:
    bool Overflow() const { return static_cast<int>(m_out.size()) > kPdf417MaxDataCodewords; }
    void Put(int codeword) { m_out.push_back(codeword); }
    void Latch(int mode)
    {
        if (m_mode != mode)
            Put(mode);
        m_mode = mode;
    }

    // Text characters (digit runs below the numeric threshold included) from pos.
    int TextRun(int pos) const
    {
        int j = pos;
        while (j < m_length) {
            const std::uint8_t cls = kClasses[m_data[j]];
            if (cls == kPdfClassNone)
                break;
            if (cls == kPdfClassDigit) {
                if (m_digitRun[j] >= kMinNumericRun)
                    break;
                j += m_digitRun[j];
            } else {
                ++j;
            }
        }
        return j - pos;
    }

    // Bytes outside the text set plus the short text runs between them.
    int ByteRun(int pos) const
    {
        int j = pos;
        while (j < m_length) {
            if (kClasses[m_data[j]] == kPdfClassNone) {
                ++j;
                continue;
            }
            if (m_digitRun[j] >= kMinNumericRun)
                break;
            const int text = TextRun(j);
            if (text >= kMinTextRun)
                break;
            j += text;
        }
        return j - pos;
    }

    void Text(int pos, int count)
    {
        m_values.clear();
        // Past the codeword limit the rest of the run cannot matter.
        const std::size_t limit = 2 * (kPdf417MaxDataCodewords + 1);
        for (int i = pos; i < pos + count && m_values.size() <= limit; ++i)
            TextChar(m_data[i]);
        if (m_values.size() % 2 != 0)
            m_values.push_back(kSwitchPunct);
        for (std::size_t i = 0; i < m_values.size() && !Overflow(); i += 2)
            Put(m_values[i] * 30 + m_values[i + 1]);
    }

    void TextChar(std::uint8_t c)
    {
        const std::uint8_t cls = kClasses[c];
        const bool mixedChar = cls == kPdfClassDigit || cls == kPdfClassMixed || cls == kPdfClassMixedPunct;
        switch (m_subMode) {
        case kAlpha:
            if (cls == kPdfClassUpper || cls == kPdfClassSpace) {
                m_values.push_back(AlphaValue(c));
            } else if (cls == kPdfClassLower) {
                m_values.push_back(kSwitchLower);
                m_subMode = kLower;
                m_values.push_back(c - 'a');
            } else if (mixedChar) {
                m_values.push_back(kSwitchMixed);
                m_subMode = kMixed;
                m_values.push_back(kMixedValues[c]);
            } else {
                m_values.push_back(kSwitchPunct);
                m_values.push_back(kPunctValues[c]);
            }
            break;
        case kLower:
            if (cls == kPdfClassLower || cls == kPdfClassSpace) {
                m_values.push_back(cls == kPdfClassSpace ? kTextSpace : c - 'a');
            } else if (cls == kPdfClassUpper) {
                m_values.push_back(kSwitchLower);   // as: one alpha character
                m_values.push_back(c - 'A');
            } else if (mixedChar) {
                m_values.push_back(kSwitchMixed);
                m_subMode = kMixed;
                m_values.push_back(kMixedValues[c]);
            } else {
                m_values.push_back(kSwitchPunct);
                m_values.push_back(kPunctValues[c]);
            }
            break;
        case kMixed:
            if (mixedChar) {
                m_values.push_back(kMixedValues[c]);
            } else if (cls == kPdfClassUpper) {
                m_values.push_back(kSwitchMixed);   // al
                m_subMode = kAlpha;
                m_values.push_back(c - 'A');
            } else if (cls == kPdfClassLower || cls == kPdfClassSpace) {
                m_values.push_back(kSwitchLower);
                m_subMode = kLower;
                m_values.push_back(cls == kPdfClassSpace ? kTextSpace : c - 'a');
            } else {
                m_values.push_back(kSwitchPunct);
                m_values.push_back(kPunctValues[c]);
            }
            break;
        }
    }

    static int AlphaValue(std::uint8_t c) { return c == ' ' ? kTextSpace : c - 'A'; }

    // Each group of six bytes as five base-900 codewords, the rest one codeword each.
    void Bytes(int pos, int count)
    {
        int i = pos;
        const int end = pos + count;
        for (; end - i >= 6 && !Overflow(); i += 6) {
            std::uint64_t value = 0;
            for (int k = 0; k < 6; ++k)
                value = (value << 8) | m_data[i + k];
            int group[5];
            for (int k = 4; k >= 0; --k) {
                group[k] = static_cast<int>(value % 900);
                value /= 900;
            }
            m_out.insert(m_out.end(), group, group + 5);
        }
        for (; i < end && !Overflow(); ++i)
            Put(m_data[i]);
    }

    // Groups of up to 44 digits, each with a leading 1, as base-900 numbers.
    void Numeric(int pos, int count)
    {
        for (int start = pos; start < pos + count && !Overflow(); start += 44) {
            const int n = std::min(44, pos + count - start);
            std::array<std::uint8_t, 45> digits{};
            digits[0] = 1;
            for (int k = 0; k < n; ++k)
                digits[k + 1] = static_cast<std::uint8_t>(m_data[start + k] - '0');
            int size = n + 1;
            std::array<int, 16> groups{};
            int groupCount = 0;
            int first = 0;
            while (first < size) {
                // Divide the decimal number digits[first..size) by 900 in place.
                int remainder = 0;
                for (int k = first; k < size; ++k) {
                    const int acc = remainder * 10 + digits[k];
                    digits[k] = static_cast<std::uint8_t>(acc / 900);
                    remainder = acc % 900;
                }
                groups[groupCount++] = remainder;
                while (first < size && digits[first] == 0)
                    ++first;
            }
            for (int k = groupCount - 1; k >= 0; --k)
                Put(groups[k]);
        }
    }

    const std::uint8_t* m_data;
    int m_length;
    std::vector<int>& m_out;
    std::vector<int> m_digitRun;   // digits in a row from each position
    std::vector<int> m_values;     // text sub-mode values waiting to be paired
    int m_mode = kLatchText;
    SubMode m_subMode = kAlpha;
};

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

int RowModules(int columns, bool compact) { return 17 * columns + (compact ? 35 : 69); }

void PutCodeword(CModuleRowWriter& row, int cluster, int codeword)
{
    // Every pattern begins with a bar; the table holds the 16 modules after it.
    row.Put(0x10000U | kPdf417Patterns[cluster][codeword], 17);
}

} // namespace

Pdf417Class Pdf417CharClass(std::uint8_t byte) { return static_cast<Pdf417Class>(kClasses[byte]); }

int Pdf417EncodeCodewords(const std::uint8_t* data, int length, std::vector<int>& codewords)
{
    // No codeword carries more than three bytes (numeric compaction packs 44 digits
    // into 15), so longer data cannot fit and is refused before any work.
    if (length > 3 * kPdf417MaxDataCodewords) {
        codewords.assign(1, 0);
        return kPdf417MaxDataCodewords + 1;
    }
    CHighLevelEncoder encoder(data, length, codewords);
    if (!encoder.Run())
        return kPdf417MaxDataCodewords + 1;
    return static_cast<int>(codewords.size());
}

int Pdf417AutoLevel(int n)
{
    const int m = (n / 10) & 0x1FF;
    int p = 0;
    for (int bit = 256; bit >= 1; bit >>= 1) {
        if (m & bit) {
            p = bit;
            break;
        }
    }
    int k = 2;
    if (p > 1)
        k = (m & (p / 2)) ? 2 * p : p;
    int level = -1;
    while (k > 1) {
        k >>= 1;
        ++level;
    }
    return level;
}

void Pdf417ChooseRowsColumns(int total, int module, int rowHeight, bool compact, int& rows, int& columns)
{
    if (rows > 0 && columns > 0 && rows * columns >= total) {
        // the given pair holds the codewords
    } else if (rows > 0 && columns == 0) {
        columns = CeilDiv(total, rows);
    } else if (columns > 0 && rows == 0) {
        rows = CeilDiv(total, columns);
    } else {
        // Look for the narrowest symbol at least twice as wide as high; a narrower one
        // just short of that ratio wins when it is closer to it.
        int chosen = 30;
        int previous = 0;
        bool havePrevious = false;
        for (int c = 1; c <= 29; ++c) {
            const long long width = static_cast<long long>(module) * RowModules(c, compact);
            const long long height = static_cast<long long>(rowHeight) * CeilDiv(total, c);
            const int a = static_cast<int>(1000 * width / height - 2000);
            if (a >= 0) {
                chosen = (havePrevious && -previous < a && -previous < 500) ? c - 1 : c;
                break;
            }
            previous = a;
            havePrevious = true;
        }
        columns = chosen;
        rows = CeilDiv(total, chosen == 30 ? 29 : chosen);
    }
    // Keep the symbol within 3..90 rows and 1..30 columns.
    if (columns > 30) {
        columns = 30;
        rows = CeilDiv(total, columns);
    }
    if (rows > 90) {
        columns = CeilDiv(total, 90);
        rows = CeilDiv(total, columns);
    }
    rows = std::max(rows, 3);
    if (rows * columns > kPdf417MaxCodewords) {
        rows = 58;
        columns = 16;
    }
}

bool Pdf417SymbolCodewords(const std::uint8_t* data, int length, Pdf417Layout& layout, int module, int rowHeight,
                           bool compact, std::vector<int>& codewords)
{
    if (module < 1 || rowHeight < 1)
        return false;
    if (layout.rows != 0 && (layout.rows < 3 || layout.rows > 90))
        return false;
    if (layout.columns != 0 && (layout.columns < 1 || layout.columns > 30))
        return false;
    if (layout.level < -1 || layout.level > 8)
        return false;
    if (data == nullptr || length < 1)
        return false;

    const int n = Pdf417EncodeCodewords(data, length, codewords);
    if (n > kPdf417MaxDataCodewords)
        return false;
    if (layout.level == -1)
        layout.level = Pdf417AutoLevel(n);
    const int k = 2 << layout.level;
    if (n + k > kPdf417MaxCodewords)
        return false;
    Pdf417ChooseRowsColumns(n + k, module, rowHeight, compact, layout.rows, layout.columns);

    const int dataCount = layout.rows * layout.columns - k;
    codewords.resize(static_cast<std::size_t>(dataCount), kLatchText);
    codewords[0] = dataCount;
    codewords.resize(static_cast<std::size_t>(dataCount) + k);
    Pdf417ReedSolomon(codewords.data(), dataCount, k, codewords.data() + dataCount);
    return true;
}

bool Pdf417EncodeSymbol(const std::uint8_t* data, int length, Pdf417Layout& layout, int module, int rowHeight,
                        bool compact, PackedModules& out)
{
    std::vector<int> codewords;
    if (!Pdf417SymbolCodewords(data, length, layout, module, rowHeight, compact, codewords))
        return false;

    const int r = layout.rows;
    const int c = layout.columns;
    const int levelPart = 3 * layout.level + (r - 1) % 3;
    out = PackedModules(RowModules(c, compact), r);
    for (int i = 0; i < r; ++i) {
        const int cluster = i % 3;
        const int base = 30 * (i / 3);
        int left = 0;
        int right = 0;
        switch (cluster) {
        case 0: left = (r - 1) / 3; right = c - 1; break;
        case 1: left = levelPart; right = (r - 1) / 3; break;
        default: left = c - 1; right = levelPart; break;
        }
        CModuleRowWriter row(out.Row(i));
        row.Put(kStartPattern, 17);
        PutCodeword(row, cluster, base + left);
        for (int j = 0; j < c; ++j)
            PutCodeword(row, cluster, codewords[static_cast<std::size_t>(i) * c + j]);
        if (compact) {
            row.Put(1, 1);
        } else {
            PutCodeword(row, cluster, base + right);
            row.Put(kStopPattern, 18);
        }
    }
    return true;
}

} // namespace glyph
