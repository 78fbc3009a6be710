// The text rules that finish every value of a variable: trimming, dropping bytes at
// either end, keeping a part or rounding to decimals, padding to a minimum length and
// cutting to a maximum. Lengths count bytes of the text in the code page of stored
// documents and printers (a Chinese character is two bytes there), so that a
// document's limits mean what they meant when it was made; no rule ever splits a
// character.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

// Limits applied when a rule runs (the stored settings keep what the file holds).
inline constexpr int kTextRuleMaxLength = 255;

// Keep modes.
inline constexpr int KEEPMODE_LEFT = 0;
inline constexpr int KEEPMODE_RIGHT = 1;
inline constexpr int KEEPMODE_DECIMALS = 2;
inline constexpr int KEEPMODE_INTEGER = 3;

struct TextRuleSettings {
    int flags = 0;          // VARFLAG_ bits
    int minLength = 1;
    int padSide = 0;        // 0 in front, 1 behind, others add nothing
    int padChar = '0';      // low byte
    int maxLength = 8;
    int cutSide = 0;        // 0 keep the start, 1 keep the end, others change nothing
    int dropLeft = 0;
    int dropRight = 0;
    int keepMode = KEEPMODE_LEFT;
    int keepCount = 1;
};

std::string ApplyTextRules(std::string_view value, const TextRuleSettings& rules);

// Rounds a text of digits and dots to `decimals` places (keep mode 2); any other
// text comes back unchanged, an empty one as "0".
std::string RoundDecimalText(std::string_view value, int decimals);
// The part before the first dot of a text of digits and dots (keep mode 3).
std::string IntegerPartText(std::string_view value);

} // namespace glyph
