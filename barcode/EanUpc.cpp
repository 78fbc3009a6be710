// EAN-13, UPC-A, EAN-8, UPC-E and their two- and five-digit add-ons: encoders with
// check-digit correction, codecs for the linear renderer, and the composition of a
// main symbol with its add-on.
#include "barcode/CheckDigits.h"
#include "barcode/LinearCodec.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"
#include "barcode/SymbologyTable.h"

#include <array>
#include <string_view>

namespace glyph {
namespace {

// Element tables of ISO/IEC 15420 as 7 modules, 1 bar: set A (odd parity, left),
// set B (even parity, left), set C (right).
constexpr const char* kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr const char* kSetB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                   "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr const char* kSetC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                   "1001110", "1010000", "1000100", "1001000", "1110100"};

// EAN-13: sets of digits 2-7 by the first digit.
constexpr const char* kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                          "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E number system 0: sets of digits 2-7 by the check digit.
constexpr const char* kUpcEParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                         "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
// Two-digit add-on by value mod 4; five-digit add-on by its parity index.
constexpr const char* kAddOn2Parity[4] = {"AA", "AB", "BA", "BB"};
constexpr const char* kAddOn5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                           "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

constexpr const char* kGuard = "101";
constexpr const char* kCentreGuard = "01010";
constexpr const char* kUpcEEndGuard = "010101";
constexpr const char* kAddOnGuard = "1011";
constexpr const char* kAddOnSeparator = "01";

int Digit(char c) { return c - '0'; }

// Builds the modules of both rows ('1' bar, '0' space): `Put` adds modules to the
// bar row and, when they are drawn long, to the guard row as well; elsewhere the
// guard row gets spaces. The widest symbol has 113 modules.
class EanModules {
public:
    void Put(std::string_view modules, bool longBars = false)
    {
        for (char m : modules) {
            m_bars[m_count] = m;
            m_guards[m_count] = longBars ? m : '0';
            ++m_count;
        }
    }
    void Margin(int modules) { Put(std::string_view(kSpaces, static_cast<std::size_t>(modules))); }
    void Digit(char digit, char set, bool longBars = false)
    {
        const int d = digit - '0';
        Put(set == 'A' ? kSetA[d] : set == 'B' ? kSetB[d] : kSetC[d], longBars);
    }
    BarRows Rows(int n) const
    {
        BarRows rows{BarsOnly(n), BarRow()};
        rows.guards->Modules(std::string_view(m_guards.data(), m_count), n);
        return rows;
    }
    BarRow BarsOnly(int n) const
    {
        BarRow row;
        row.Modules(std::string_view(m_bars.data(), m_count), n);
        return row;
    }

private:
    static constexpr char kSpaces[] = "000000000";
    std::array<char, 128> m_bars{};
    std::array<char, 128> m_guards{};
    std::size_t m_count = 0;
};

// The modules of an add-on: guard, then the digits in the sets of `parity`,
// separated.
BarRow AddOnRow(std::string_view digits, const char* parity, int n)
{
    EanModules m;
    m.Put(kAddOnGuard);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0)
            m.Put(kAddOnSeparator);
        m.Digit(digits[i], parity[i]);
    }
    return m.BarsOnly(n);
}

bool ValidDigits(std::string_view text) { return IsAllDigits(text); }

std::optional<BarRows> Ean13Rows(std::string& t, int n, int) { return EncodeEan13(t, n); }
std::optional<BarRows> UpcARows(std::string& t, int n, int) { return EncodeUpcA(t, n); }
std::optional<BarRows> Ean8Rows(std::string& t, int n, int) { return EncodeEan8(t, n); }
std::optional<BarRows> UpcERows(std::string& t, int n, int) { return EncodeUpcE(t, n); }
std::optional<BarRows> AddOn2Rows(std::string& t, int n, int) { return BarRows{EncodeAddon2(t, n), {}}; }
std::optional<BarRows> AddOn5Rows(std::string& t, int n, int) { return BarRows{EncodeAddon5(t, n), {}}; }

// Human-readable digit groups: characters, x in modules.
constexpr DigitLayout kEan13Digits{false, 3, {{0, 1, 0}, {1, 6, 12}, {7, 6, 58}}};
constexpr DigitLayout kUpcADigits{false, 4, {{0, 1, 0}, {1, 5, 19}, {6, 5, 58}, {11, 1, 105}}};
constexpr DigitLayout kEan8Digits{false, 2, {{0, 4, 10}, {4, 4, 43}}};
constexpr DigitLayout kUpcEDigits{false, 3, {{0, 1, 0}, {1, 6, 12}, {7, 1, 60}}};
constexpr DigitLayout kAddOnDigits{true, 0, {}};

// Copies the black pixels of `part` into `target` with its top-left at (x, y).
void Paste(CMonoBitmap& target, const CMonoBitmap& part, int x, int y)
{
    for (int row = 0; row < part.Height(); ++row)
        for (int col = 0; col < part.Width(); ++col)
            if (part.IsBlack(col, row))
                target.SetBlack(x + col, y + row);
}

// Add-on kind 1 two digits, 2 five digits.
int AddOnLength(int addOn) { return addOn == 1 ? 2 : addOn == 2 ? 5 : 0; }

} // namespace

BarRows EncodeEan13(std::string& text, int n)
{
    text[12] = static_cast<char>('0' + WeightedCheckDigit(std::string_view(text).substr(0, 12), 1));
    const char* parity = kEan13Parity[Digit(text[0])];
    EanModules m;
    m.Margin(9);
    m.Put(kGuard, true);
    for (int i = 1; i <= 6; ++i)
        m.Digit(text[static_cast<std::size_t>(i)], parity[i - 1]);
    m.Put(kCentreGuard, true);
    for (int i = 7; i <= 12; ++i)
        m.Digit(text[static_cast<std::size_t>(i)], 'C');
    m.Put(kGuard, true);
    m.Margin(9);
    return m.Rows(n);
}

BarRows EncodeUpcA(std::string& text, int n)
{
    text[11] = static_cast<char>('0' + WeightedCheckDigit(std::string_view(text).substr(0, 11), 3));
    EanModules m;
    m.Margin(9);
    m.Put(kGuard, true);
    for (int i = 0; i < 6; ++i)
        m.Digit(text[static_cast<std::size_t>(i)], 'A', i == 0);
    m.Put(kCentreGuard, true);
    for (int i = 6; i < 12; ++i)
        m.Digit(text[static_cast<std::size_t>(i)], 'C', i == 11);
    m.Put(kGuard, true);
    m.Margin(9);
    return m.Rows(n);
}

BarRows EncodeEan8(std::string& text, int n)
{
    text[7] = static_cast<char>('0' + WeightedCheckDigit(std::string_view(text).substr(0, 7), 3));
    EanModules m;
    m.Margin(7);
    m.Put(kGuard, true);
    for (int i = 0; i < 4; ++i)
        m.Digit(text[static_cast<std::size_t>(i)], 'A');
    m.Put(kCentreGuard, true);
    for (int i = 4; i < 8; ++i)
        m.Digit(text[static_cast<std::size_t>(i)], 'C');
    m.Put(kGuard, true);
    m.Margin(7);
    return m.Rows(n);
}

BarRows EncodeUpcE(std::string& text, int n)
{
    // Only number system 0 is drawn: its parity patterns are the ones encoded here.
    text[0] = '0';
    char upca[11];
    ExpandUpcE(text, upca);
    text[7] = static_cast<char>('0' + WeightedCheckDigit(std::string_view(upca, 11), 3));
    const char* parity = kUpcEParity[Digit(text[7])];
    EanModules m;
    m.Margin(9);
    m.Put(kGuard, true);
    for (int i = 1; i <= 6; ++i)
        m.Digit(text[static_cast<std::size_t>(i)], parity[i - 1]);
    m.Put(kUpcEEndGuard, true);
    m.Margin(7);
    return m.Rows(n);
}

BarRow EncodeAddon2(std::string_view text, int n)
{
    const int value = 10 * Digit(text[0]) + Digit(text[1]);
    return AddOnRow(text, kAddOn2Parity[value % 4], n);
}

BarRow EncodeAddon5(std::string_view text, int n)
{
    const int d1 = Digit(text[0]), d2 = Digit(text[1]), d3 = Digit(text[2]), d4 = Digit(text[3]),
              d5 = Digit(text[4]);
    return AddOnRow(text, kAddOn5Parity[(3 * (d1 + d3 + d5) + 9 * (d2 + d4)) % 10], n);
}

const LinearCodec kEan13Codec{13, 13, false, ValidDigits, Ean13Rows, &kEan13Digits, nullptr};
const LinearCodec kUpcACodec{12, 12, false, ValidDigits, UpcARows, &kUpcADigits, nullptr};
const LinearCodec kEan8Codec{8, 8, false, ValidDigits, Ean8Rows, &kEan8Digits, nullptr};
const LinearCodec kUpcECodec{8, 8, false, ValidDigits, UpcERows, &kUpcEDigits, nullptr};
const LinearCodec kAddOn2Codec{2, 2, false, ValidDigits, AddOn2Rows, &kAddOnDigits, nullptr};
const LinearCodec kAddOn5Codec{5, 5, false, ValidDigits, AddOn5Rows, &kAddOnDigits, nullptr};

SymbolBitmap SymRenderEanUpc(int symbology, const char* text, int addOn, int narrow, int reduction,
                             int height, int rotation, int mirror, int flags, int* status)
{
    const SymbologyEntry* entry = FindSymbology(symbology);
    const LinearCodec* codec = entry ? entry->linear : nullptr;
    if (codec == nullptr || codec->digits == nullptr || codec->digits->addOn)
        return std::nullopt;
    if (addOn == 0)
        return SymRenderLinear(symbology, text, narrow, reduction, 0, height, rotation, mirror, flags, status);
    const int addOnLength = AddOnLength(addOn);
    if (addOnLength == 0 || text == nullptr)
        return std::nullopt;

    // The main part is the full number or the number without its check digit.
    const std::string_view all(text);
    if (all.size() < static_cast<std::size_t>(addOnLength))
        return std::nullopt;
    const std::size_t mainLength = all.size() - static_cast<std::size_t>(addOnLength);
    const auto fullLength = static_cast<std::size_t>(codec->maxLength);
    if (mainLength != fullLength && mainLength + 1 != fullLength)
        return std::nullopt;
    const std::string main(all.substr(0, mainLength));
    const std::string digits(all.substr(mainLength));

    SymbolBitmap mainPart = SymRenderLinear(symbology, main.c_str(), narrow, reduction, 0, height,
                                            rotation, mirror, flags, status);
    SymbolBitmap addOnPart = SymRenderLinear(addOn == 1 ? SYM_ADDON2 : SYM_ADDON5, digits.c_str(), narrow,
                                             reduction, 0, height, rotation, mirror, flags, status);
    if (!mainPart || !addOnPart)
        return std::nullopt;

    // Lay the parts along the symbol's axis. Unturned, the main part is on the left; a
    // left-right mirror swaps the two, which places them as half a turn more would.
    const bool across = rotation == 90 || rotation == 270;
    const int placement = mirror == 1 ? (rotation + 180) % 360 : rotation;
    const int mainLen = across ? mainPart->Height() : mainPart->Width();
    const int addOnLen = across ? addOnPart->Height() : addOnPart->Width();
    const int total = mainLen + addOnLen;
    if (!FitsSymbolBitmap(total, across ? mainPart->Width() : mainPart->Height()))
        return std::nullopt;
    CMonoBitmap target = across ? CMonoBitmap(mainPart->Width(), total) : CMonoBitmap(total, mainPart->Height());
    // Which part comes first (left or top) for each placement.
    const bool addOnFirst = placement == 180 || placement == 90;
    const int mainAt = addOnFirst ? addOnLen : 0;
    const int addOnAt = addOnFirst ? 0 : mainLen;
    Paste(target, *mainPart, across ? 0 : mainAt, across ? mainAt : 0);
    Paste(target, *addOnPart, across ? 0 : addOnAt, across ? addOnAt : 0);
    return target;
}

int SymMeasureEanUpc(CSize* size, int symbology, const char* text, int addOn, int narrow,
                     int reduction, int height, int rotation, int flags, int* status)
{
    // As SymRenderEanUpc lays its parts out, from the parts' sizes alone.
    const auto fail = [size] {
        if (size != nullptr)
            *size = CSize{};
        return 0;
    };
    const SymbologyEntry* entry = FindSymbology(symbology);
    const LinearCodec* codec = entry ? entry->linear : nullptr;
    if (codec == nullptr || codec->digits == nullptr || codec->digits->addOn)
        return fail();
    if (addOn == 0)
        return SymMeasureLinear(size, symbology, text, narrow, reduction, 0, height, rotation, flags, status);
    const int addOnLength = AddOnLength(addOn);
    if (addOnLength == 0 || text == nullptr)
        return fail();
    const std::string_view all(text);
    if (all.size() < static_cast<std::size_t>(addOnLength))
        return fail();
    const std::size_t mainLength = all.size() - static_cast<std::size_t>(addOnLength);
    const auto fullLength = static_cast<std::size_t>(codec->maxLength);
    if (mainLength != fullLength && mainLength + 1 != fullLength)
        return fail();
    const std::string main(all.substr(0, mainLength));
    const std::string digits(all.substr(mainLength));
    CSize mainPart, addOnPart;
    if (SymMeasureLinear(&mainPart, symbology, main.c_str(), narrow, reduction, 0, height, rotation, flags,
                         status) == 0 ||
        SymMeasureLinear(&addOnPart, addOn == 1 ? SYM_ADDON2 : SYM_ADDON5, digits.c_str(), narrow, reduction, 0,
                         height, rotation, flags, status) == 0)
        return fail();
    const bool across = rotation == 90 || rotation == 270;
    const int total = across ? mainPart.cy + addOnPart.cy : mainPart.cx + addOnPart.cx;
    if (!FitsSymbolBitmap(total, across ? mainPart.cx : mainPart.cy))
        return fail();
    if (size != nullptr)
        *size = across ? CSize{mainPart.cx, total} : CSize{total, mainPart.cy};
    return 1;
}

} // namespace glyph
