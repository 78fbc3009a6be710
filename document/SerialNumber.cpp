#include "document/SerialNumber.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <deque>

namespace glyph {

namespace {

constexpr std::array<std::string_view, 4> kBuiltInAlphabets{
    "0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "0123456789ABCDEF",
};

int DigitOf(const std::vector<std::string>& digits, const std::string& character)
{
    const auto it = std::find(digits.begin(), digits.end(), character);
    return it == digits.end() ? -1 : static_cast<int>(it - digits.begin());
}

} // namespace

std::string_view BuiltInSerialAlphabet(int base)
{
    if (base < 0 || base >= static_cast<int>(kBuiltInAlphabets.size()))
        return {};
    return kBuiltInAlphabets[static_cast<std::size_t>(base)];
}

std::vector<std::string> SplitCharacters(std::string_view utf8)
{
    std::vector<std::string> characters;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t n = Utf8CharLength(utf8, pos);
        characters.emplace_back(utf8.substr(pos, n));
        pos += n;
    }
    return characters;
}

std::string StepSerial(std::string_view value, std::string_view alphabet, std::int64_t steps)
{
    const std::vector<std::string> digits = SplitCharacters(alphabet);
    if (digits.size() < 2 || steps == 0)
        return std::string(value);
    const std::vector<std::string> characters = SplitCharacters(value);
    std::size_t tailStart = characters.size();
    while (tailStart > 0 && DigitOf(digits, characters[tailStart - 1]) >= 0)
        --tailStart;
    if (tailStart == characters.size())
        return std::string(value);

    const auto radix = static_cast<std::int64_t>(digits.size());
    std::deque<std::string> result(characters.begin(), characters.end());
    std::size_t pos = characters.size();
    if (steps > 0) {
        std::int64_t k = steps;
        std::int64_t carry = 0;
        while (k > 0 || carry > 0) {
            if (pos > tailStart) {
                --pos;
                const std::int64_t sum = DigitOf(digits, result[pos]) + k % radix + carry;
                result[pos] = digits[static_cast<std::size_t>(sum % radix)];
                carry = sum / radix;
            } else if (tailStart == 0) {
                // The whole value counts: it grows at the front.
                const std::int64_t sum = k % radix + carry;
                result.push_front(digits[static_cast<std::size_t>(sum % radix)]);
                carry = sum / radix;
            } else {
                break; // a prefix keeps the tail's width: the overflow is dropped
            }
            k /= radix;
        }
    } else {
        // -steps cannot overflow: callers' step counts stay far inside int64.
        std::int64_t k = -steps;
        std::int64_t borrow = 0;
        while (pos > tailStart && (k > 0 || borrow > 0)) {
            --pos;
            std::int64_t digit = DigitOf(digits, result[pos]) - k % radix - borrow;
            borrow = digit < 0 ? 1 : 0;
            if (digit < 0)
                digit += radix;
            result[pos] = digits[static_cast<std::size_t>(digit)];
            k /= radix;
        }
    }
    std::string text;
    for (const std::string& character : result)
        text += character;
    return text;
}

} // namespace glyph
