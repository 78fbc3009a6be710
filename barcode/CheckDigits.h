// Character tests and check characters shared by the linear encoders and by the
// barcode object's data preparation. Each answers 0 where it cannot give a result.
#pragma once

#include <string_view>

namespace glyph {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAllDigits(std::string_view text)
{
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// 1 when the character may appear in data of the class: a SYMBOLOGY id, a
// CODE128_MODE (101-103, 111-113) or 120 + a DataBar variant; any other class allows
// every character.
int SymIsLegalChar(int charClass, char character);
// The same rule found once for a whole text: true for a legal character; null when
// the class allows every character.
using LegalCharRule = bool (*)(char);
LegalCharRule FindLegalCharRule(int charClass);

// 1 for the Codabar start and stop letters "A"-"D" and "a"-"d".
int SymIsCodabarStartStop(char character);

// The Code 39 modulo-43 check character, or 0 when the text holds a character outside
// the Code 39 set (lower-case letters count as upper case).
char SymCode39CheckChar(const char* text);

// "0"-"9", or 0 for a missing text or one with a non-digit. The digits at even
// positions counted from the left from 0 are doubled (digit sum of the product).
char SymLuhnCheckDigit(const char* text);

// "0"-"9", or 0 for a missing text or one with a non-digit. Weights 3, 1, 3 ... from
// the rightmost digit (the EAN, UPC and ITF rule).
char SymMod10CheckDigit(const char* text);

// The value of a Code 39 character (digits 0-9, letters 10-35, "-" 36, "." 37,
// space 38, "$" 39, "/" 40, "+" 41, "%" 42), or -1.
int Code39Value(char c);

// (10 - sum mod 10) mod 10 of the digits weighted, from the left, by firstWeight and
// then alternately 3 and 1. The text must hold digits only.
int WeightedCheckDigit(std::string_view digits, int firstWeight);

// The 11-digit UPC-A number a UPC-E text (0, d1-d6, check) stands for.
void ExpandUpcE(std::string_view upce, char upca[11]);

} // namespace glyph
