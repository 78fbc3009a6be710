#include "barcode/DataBar.h"

#include <algorithm>

namespace glyph {
namespace {

// One group of character values with its element budget (ISO/IEC 24724 tables 1-3):
// the first value of the group, the number of combinations of the elements that are
// counted second, the modules and widest element of the odd and of the even elements.
struct CharGroup {
    int firstValue;
    int combinations;
    int oddModules;
    int evenModules;
    int oddWidest;
    int evenWidest;
};

// Outside characters (value split as odd / even): 16 modules, five groups.
static constexpr CharGroup kOuterGroups[] = {
    {0, 1, 12, 4, 8, 1},
    {161, 10, 10, 6, 6, 3},
    {961, 34, 8, 8, 4, 5},
    {2015, 70, 6, 10, 3, 6},
    {2715, 126, 4, 12, 1, 8},
};

// Inside characters (value split as even / odd): 15 modules, four groups.
static constexpr CharGroup kInnerGroups[] = {
    {0, 4, 5, 10, 2, 7},
    {336, 20, 7, 8, 4, 5},
    {1036, 48, 9, 6, 6, 3},
    {1516, 81, 11, 4, 8, 1},
};

// DataBar Limited characters: 26 modules, seven groups.
static constexpr CharGroup kLimitedGroups[] = {
    {0, 28, 17, 9, 6, 3},
    {183064, 728, 13, 13, 5, 4},
    {820064, 6454, 9, 17, 3, 6},
    {1000776, 203, 15, 11, 5, 4},
    {1491021, 2408, 11, 15, 4, 5},
    {1979845, 1, 19, 7, 8, 1},
    {1996939, 16632, 7, 19, 1, 8},
};

// Finder patterns of the 96-module symbols (five elements, 15 modules each).
static constexpr int kFinderPatterns[9][5] = {
    {3, 8, 2, 1, 1}, {3, 5, 5, 1, 1}, {3, 3, 7, 1, 1}, {3, 1, 9, 1, 1}, {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1}, {2, 3, 8, 1, 1}, {1, 5, 7, 1, 1}, {1, 3, 9, 1, 1},
};

// Checksum weights of the 96-module symbols, eight per character (table 5).
static constexpr int kChecksumWeights[32] = {
    1,  3,  9,  27, 2,  6,  18, 54, 4,  12, 36, 29, 8,  24, 72, 58,
    16, 48, 65, 37, 32, 17, 51, 74, 64, 34, 23, 69, 49, 68, 46, 59,
};

// Checksum weights of DataBar Limited, fourteen per character (table 7): 3^i mod 89.
static constexpr int kLimitedWeights[28] = {
    1,  3, 9, 27, 81, 65, 17, 51, 64, 14, 42, 37, 22, 66,
    20, 60, 2, 6, 18, 54, 73, 41, 34, 13, 39, 28, 84, 74,
};

// DataBar Limited check character patterns, one per checksum value 0..88 (14
// elements, 18 modules each).
static constexpr int kLimitedCheckPatterns[89][14] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 2, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1},
    {1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 3, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 2, 1, 2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 3, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1},
    {1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1},
    {1, 1, 1, 2, 1, 2, 2, 1, 1, 1, 2, 1, 1, 1},
    {1, 1, 1, 3, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1},
    {1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1, 1},
    {1, 2, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1},
    {1, 1, 1, 1, 2, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1, 1},
    {1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 1},
    {1, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1},
    {1, 2, 1, 2, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1},
    {1, 3, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {1, 1, 2, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1},
    {1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 1, 1},
    {1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1},
    {1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 2, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1},
    {2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1},
};

constexpr std::int64_t kPairDivisor = 4537077;   // left / right pair of the 96-module symbols
constexpr int kCharDivisor = 1597;               // outside / inside character of a pair
constexpr std::int64_t kLimitedDivisor = 2013571; // left / right Limited character
constexpr std::int64_t kLimitedLimit = 2000000000000; // Limited holds values below 2 x 10^12

template <std::size_t N>
const CharGroup& GroupOf(const CharGroup (&groups)[N], int value)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (value >= groups[i].firstValue)
            found = i;
    return groups[found];
}

// Interleaves the odd and even element widths of a character: odd first.
template <std::size_t N>
std::array<int, 2 * N> Interleave(const std::array<int, 8>& odd, const std::array<int, 8>& even)
{
    std::array<int, 2 * N> widths{};
    for (std::size_t i = 0; i < N; ++i) {
        widths[2 * i] = odd[i];
        widths[2 * i + 1] = even[i];
    }
    return widths;
}

// Lays elements out as modules, alternating space and bar from `bar`.
void AppendElements(std::string& row, const int* widths, std::size_t count, bool bar)
{
    for (std::size_t i = 0; i < count; ++i, bar = !bar)
        row.append(static_cast<std::size_t>(widths[i]), bar ? '1' : '0');
}

// The 46 element widths of the 96-module row (guards, the four characters and the two
// finder patterns chosen by the checksum) and the value of the right finder pattern.
struct OmniLayout {
    std::array<int, 46> elements{};
    int rightFinder = 0;
};

OmniLayout OmniElements(std::int64_t value)
{
    const auto left = static_cast<int>(value / kPairDivisor);
    const auto right = static_cast<int>(value % kPairDivisor);
    const std::array<DataBarCharWidths, 4> chars = {
        DataBarOuterWidths(left / kCharDivisor),
        DataBarInnerWidths(left % kCharDivisor),
        DataBarOuterWidths(right / kCharDivisor),
        DataBarInnerWidths(right % kCharDivisor),
    };
    int checksum = 0;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 8; ++i)
            checksum += kChecksumWeights[8 * c + i] * chars[c][i];
    checksum %= 79;
    // The pairs (0, 8) and (8, 0) of finder patterns are not used.
    if (checksum >= 8)
        ++checksum;
    if (checksum >= 72)
        ++checksum;
    OmniLayout layout;
    layout.rightFinder = checksum % 9;
    const int* leftFinder = kFinderPatterns[checksum / 9];
    const int* rightFinder = kFinderPatterns[layout.rightFinder];

    // Left half reads forwards, right half (character 3, right finder, character 2)
    // mirrors it.
    std::array<int, 46>& e = layout.elements;
    e[0] = e[1] = e[44] = e[45] = 1;
    for (int i = 0; i < 8; ++i) {
        e[2 + i] = chars[0][i];
        e[15 + i] = chars[1][7 - i];
        e[23 + i] = chars[3][i];
        e[36 + i] = chars[2][7 - i];
    }
    for (int i = 0; i < 5; ++i) {
        e[10 + i] = leftFinder[i];
        e[31 + i] = rightFinder[4 - i];
    }
    return layout;
}

// The separator row of a stacked symbol: dark where the rows above and below are
// both light, light where both are dark, and where they differ the opposite of the
// module to its left. The alternation starts from module 3 (light in both rows, so
// dark), and the four modules at each end are then left light.
std::string StackedSeparator(const std::string& upper, const std::string& lower)
{
    std::string separator(upper.size(), '0');
    for (std::size_t i = 3; i + 4 < separator.size(); ++i) {
        if (upper[i] == lower[i])
            separator[i] = upper[i] == '1' ? '0' : '1';
        else
            separator[i] = separator[i - 1] == '1' ? '0' : '1';
    }
    separator[3] = '0';
    return separator;
}

// Modules over a finder pattern whose separator alternates: the 13 modules of its
// three wide elements.
constexpr std::size_t kFinderSpan = 13;

// The separator next to one row of a stacked omnidirectional symbol: the complement
// of the row with four light modules at each end; over the finder pattern (from
// finderStart) runs of light modules alternate dark and light from the left, so that
// the finder's elements stay distinct.
std::string OmniSeparator(const std::string& row, std::size_t finderStart)
{
    std::string separator(row.size(), '0');
    for (std::size_t i = 4; i + 4 < row.size(); ++i)
        separator[i] = row[i] == '1' ? '0' : '1';
    bool dark = true;
    for (std::size_t i = finderStart; i < finderStart + kFinderSpan; ++i) {
        if (row[i] == '1') {
            separator[i] = '0';
            dark = true;
        } else {
            separator[i] = dark ? '1' : '0';
            dark = !dark;
        }
    }
    return separator;
}

// Under finder value 3 of the lower row (a nine-module bar, then one light and a
// three-module bar) the single dark separator module moves one to the right, over the
// start of the three-module bar.
void ShiftOverFinderValue3(std::string& separator, std::size_t finderStart)
{
    for (std::size_t i = finderStart; i < finderStart + kFinderSpan; ++i)
        separator[i] = '0';
    separator[finderStart + 10] = '1';
}

// The middle separator row of a stacked omnidirectional symbol: alternating modules
// between four light modules at each end.
std::string AlternatingSeparator(std::size_t width)
{
    std::string separator(width, '0');
    for (std::size_t i = 5; i + 4 < width; i += 2)
        separator[i] = '1';
    return separator;
}

} // namespace

std::optional<std::int64_t> DataBarItemNumber(std::string_view text)
{
    if (text.empty() || text.size() == 15 || text.size() > 16)
        return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (text.size() == 16) {
        if (text.substr(0, 2) != "01")
            return std::nullopt;
        text = text.substr(2, 13);
    } else {
        text = text.substr(0, 13);
    }
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

std::int64_t CountCombinations(int n, int r)
{
    if (r < 0 || n < 0 || r > n)
        return 0;
    r = std::min(r, n - r);
    std::int64_t result = 1;
    for (int i = 1; i <= r; ++i)
        result = result * (n - r + i) / i; // exact: a product of i consecutive numbers
    return result;
}

std::array<int, 8> ComputeDataBarWidths(int value, int modules, int elements, int widest, bool noNarrow)
{
    std::array<int, 8> widths{};
    elements = std::clamp(elements, 1, 8);
    std::int64_t rest = value;
    int n = modules;
    unsigned narrowMask = 0; // elements so far that are one module wide
    int bar = 0;
    for (; bar < elements - 1; ++bar) {
        const int after = elements - bar - 1; // elements still to place after this one
        int width = 1;
        std::int64_t count = 0;
        narrowMask |= 1u << bar;
        for (;; ++width, narrowMask &= ~(1u << bar)) {
            // Combinations of the elements after this one, with this one `width` wide.
            count = CountCombinations(n - width - 1, after - 1);
            // Without a narrow element so far, those in which none follows are out.
            if (!noNarrow && narrowMask == 0 && n - width - after >= after)
                count -= CountCombinations(n - width - after - 1, after - 1);
            // So are those with an element wider than the widest allowed.
            if (after > 1) {
                std::int64_t tooWide = 0;
                for (int w = n - width - (after - 1); w > widest; --w)
                    tooWide += CountCombinations(n - width - w - 1, after - 2);
                count -= tooWide * after;
            } else if (n - width > widest) {
                --count;
            }
            rest -= count;
            if (rest < 0 || width >= n - after)
                break;
        }
        rest += count;
        n -= width;
        widths[static_cast<std::size_t>(bar)] = width;
    }
    widths[static_cast<std::size_t>(bar)] = n;
    return widths;
}

DataBarCharWidths DataBarOuterWidths(int value)
{
    const CharGroup& g = GroupOf(kOuterGroups, value);
    const int odd = (value - g.firstValue) / g.combinations;
    const int even = (value - g.firstValue) % g.combinations;
    return Interleave<4>(ComputeDataBarWidths(odd, g.oddModules, 4, g.oddWidest, true),
                         ComputeDataBarWidths(even, g.evenModules, 4, g.evenWidest, false));
}

DataBarCharWidths DataBarInnerWidths(int value)
{
    const CharGroup& g = GroupOf(kInnerGroups, value);
    const int even = (value - g.firstValue) / g.combinations;
    const int odd = (value - g.firstValue) % g.combinations;
    return Interleave<4>(ComputeDataBarWidths(odd, g.oddModules, 4, g.oddWidest, false),
                         ComputeDataBarWidths(even, g.evenModules, 4, g.evenWidest, true));
}

DataBarLimitedCharWidths DataBarLimitedWidths(int value)
{
    const CharGroup& g = GroupOf(kLimitedGroups, value);
    const int odd = (value - g.firstValue) / g.combinations;
    const int even = (value - g.firstValue) % g.combinations;
    return Interleave<7>(ComputeDataBarWidths(odd, g.oddModules, 7, g.oddWidest, true),
                         ComputeDataBarWidths(even, g.evenModules, 7, g.evenWidest, false));
}

DataBarModuleRows EncodeDataBarOmni(std::int64_t value)
{
    const OmniLayout layout = OmniElements(value);
    std::string row;
    AppendElements(row, layout.elements.data(), layout.elements.size(), false);
    return {row};
}

DataBarModuleRows EncodeDataBarStacked(std::int64_t value, int rowCount)
{
    const OmniLayout layout = OmniElements(value);
    // Upper row: the left half and a bar-space guard; lower row: a bar-space guard and
    // the right half.
    std::string upper;
    AppendElements(upper, layout.elements.data(), 23, false);
    upper += "10";
    std::string lower = "10";
    AppendElements(lower, layout.elements.data() + 23, 23, true);
    if (rowCount != 5)
        return {upper, StackedSeparator(upper, lower), lower};

    // The upper finder starts after the guard and the outside character (module 18);
    // the lower one is reversed, so its wide elements start after its two narrow ones
    // (module 19).
    constexpr std::size_t kUpperFinder = 18;
    constexpr std::size_t kLowerFinder = 19;
    std::string lowerSeparator = OmniSeparator(lower, kLowerFinder);
    if (layout.rightFinder == 3)
        ShiftOverFinderValue3(lowerSeparator, kLowerFinder);
    return {upper, OmniSeparator(upper, kUpperFinder), AlternatingSeparator(upper.size()), lowerSeparator, lower};
}

std::optional<DataBarModuleRows> EncodeDataBarLimited(std::int64_t value)
{
    if (value < 0 || value >= kLimitedLimit)
        return std::nullopt;
    const DataBarLimitedCharWidths left = DataBarLimitedWidths(static_cast<int>(value / kLimitedDivisor));
    const DataBarLimitedCharWidths right = DataBarLimitedWidths(static_cast<int>(value % kLimitedDivisor));
    int checksum = 0;
    for (int i = 0; i < 14; ++i)
        checksum += kLimitedWeights[i] * left[i] + kLimitedWeights[14 + i] * right[i];
    checksum %= 89;

    static constexpr int kGuard[2] = {1, 1};
    std::string row;
    AppendElements(row, kGuard, 2, false);
    AppendElements(row, left.data(), left.size(), false);
    AppendElements(row, kLimitedCheckPatterns[checksum], 14, false);
    AppendElements(row, right.data(), right.size(), false);
    AppendElements(row, kGuard, 2, false);
    return DataBarModuleRows{row};
}

} // namespace glyph
