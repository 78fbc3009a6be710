// Small text services used across the model: C-style number reading, field
// splitting and the identifier and hex tests. Text is UTF-8; every separator and
// character class tested here is ASCII, so scanning bytes never splits a character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The leading integer of a text as the C library's atoi reads it: blanks, an
// optional sign, digits; anything else ends it; no number gives 0. Values beyond
// the int range saturate instead of overflowing.
int AtoI(std::string_view text);
// The leading number of a text as atof reads it in the "C" locale; no number gives 0.
double AtoF(std::string_view text);

// Every field between separators, the empty ones too: n separators give n + 1
// fields, and an empty text gives one empty field.
std::vector<std::string> SplitString(std::string_view text, char separator);

// A menu command's text as a window caption: without its accelerator ("\tCtrl+P"),
// its mnemonic ("&A", or "(&R)" after a Chinese text; "&&" stays one "&"), a
// closing ellipsis and the blanks then left at its end.
std::string MenuTextAsCaption(std::string_view text);

// The text without blanks (space, tab, CR, LF, VT, FF) at both ends.
std::string TrimBlanks(std::string_view text);

// Not empty, an ASCII letter first, then only ASCII letters, digits and '_'.
bool IsValidIdentifier(std::string_view text);

// Every character a hex digit (either case), and the length equal to wantedLength
// unless wantedLength is below 1.
bool IsHexString(std::string_view text, int wantedLength);

// "%d" without the locale.
std::string IntToText(int value);
// "%.2f" without the locale.
std::string FormatFixed2(double value);
// A number text without trailing '0's after its decimal point and then without a
// trailing '.'; a text without '.' is left alone.
std::string TrimDecimalZeros(std::string_view number);

} // namespace glyph
