#include "barcode/CheckDigits.h"

#include "barcode/Symbology.h"

#include <cstring>

namespace glyph {
namespace {

// Code 39 characters in value order.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

bool IsCodabarData(char c)
{
    return IsDigit(c) || std::strchr("$-:/.+", c) != nullptr;
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 128; }
bool IsSetA(char c) { return static_cast<unsigned char>(c) <= 95; }
bool IsSetB(char c) { return static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 127; }
bool IsCode39Char(char c) { return Code39Value(c) >= 0; }
bool IsDigitChar(char c) { return IsDigit(c); }
bool IsCodabarChar(char c) { return c != '\0' && IsCodabarData(c); }
bool IsDigitOrCaret(char c) { return IsDigit(c) || c == '^'; }

// Which characters each class allows; classes not listed allow every character.
struct LegalClass {
    int charClass;
    bool (*rule)(char);
};
constexpr LegalClass kLegalClasses[] = {
    {SYM_CODE39, IsCode39Char},
    {SYM_CODE128, IsAscii}, {SYM_CODE93, IsAscii}, {SYM_CODE39_FULL, IsAscii},
    {SYM_EAN128, IsAscii}, {SYM_CODE128_ANNOTATED, IsAscii},
    {SYM_EAN13, IsDigitChar}, {SYM_ITF25, IsDigitChar}, {SYM_UPCA, IsDigitChar},
    {SYM_EAN8, IsDigitChar}, {SYM_UPCE, IsDigitChar}, {SYM_CODE25, IsDigitChar},
    {SYM_MATRIX25, IsDigitChar}, {SYM_CHINAPOST, IsDigitChar},
    {SYM_CODABAR, IsCodabarChar},
    {C128_SET_A, IsSetA}, {GS1_128_SET_A, IsSetA},
    {C128_SET_B, IsSetB}, {GS1_128_SET_B, IsSetB},
    {C128_SET_C, IsDigitChar}, {GS1_128_SET_C, IsDigitOrCaret},
    {120, IsDigitChar}, {121, IsDigitChar}, {122, IsDigitChar}, {123, IsDigitChar},
    {124, IsDigitChar},
};

} // namespace

int Code39Value(char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    if (c == '\0')
        return -1;
    const char* found = std::strchr(kCode39Chars, c);
    return found ? static_cast<int>(found - kCode39Chars) : -1;
}

LegalCharRule FindLegalCharRule(int charClass)
{
    for (const LegalClass& row : kLegalClasses)
        if (row.charClass == charClass)
            return row.rule;
    return nullptr;
}

int SymIsLegalChar(int charClass, char character)
{
    const LegalCharRule rule = FindLegalCharRule(charClass);
    return rule == nullptr || rule(character) ? 1 : 0;
}

int SymIsCodabarStartStop(char character)
{
    return (character >= 'A' && character <= 'D') || (character >= 'a' && character <= 'd') ? 1 : 0;
}

char SymCode39CheckChar(const char* text)
{
    if (text == nullptr)
        return 0;
    int sum = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const int value = Code39Value(*p);
        if (value < 0)
            return 0;
        sum += value;
    }
    return kCode39Chars[sum % 43];
}

char SymLuhnCheckDigit(const char* text)
{
    if (text == nullptr || !IsAllDigits(text))
        return 0;
    int sum = 0;
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        const int d = text[i] - '0';
        sum += i % 2 == 0 ? (d < 5 ? 2 * d : 2 * d - 9) : d;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

char SymMod10CheckDigit(const char* text)
{
    if (text == nullptr || !IsAllDigits(text))
        return 0;
    const std::string_view digits(text);
    // Weight 3 falls on the rightmost digit: from the left that is weight 3 for an odd
    // count of digits and 1 for an even one.
    return static_cast<char>('0' + WeightedCheckDigit(digits, digits.size() % 2 == 1 ? 3 : 1));
}

int WeightedCheckDigit(std::string_view digits, int firstWeight)
{
    int sum = 0;
    int weight = firstWeight;
    for (char c : digits) {
        sum += (c - '0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return (10 - sum % 10) % 10;
}

void ExpandUpcE(std::string_view upce, char upca[11])
{
    // By the last data digit d6: which UPC-E digits (1-6) fill the 11 UPC-A places;
    // 0 is a literal zero (the first place is the number system 0).
    static constexpr char kLayouts[4][12] = {
        "01260000345", // d6 0-2
        "01230000045", // d6 3
        "01234000005", // d6 4
        "01234500006", // d6 5-9
    };
    const int d6 = upce[6] - '0';
    const char* layout = kLayouts[d6 <= 2 ? 0 : d6 <= 4 ? d6 - 2 : 3];
    for (int i = 0; i < 11; ++i)
        upca[i] = layout[i] == '0' ? '0' : upce[static_cast<std::size_t>(layout[i] - '0')];
}

} // namespace glyph
