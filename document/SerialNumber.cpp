#include "document/SerialNumber.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <array>

namespace glyph {

namespace {

constexpr std::array<std::string_view, 4> kBuiltInAlphabets{
    "0123456789",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "0123456789ABCDEF",
};

// The characters of a UTF-8 text as views into it: stepping a serial for every
// printed label allocates nothing per character.
std::vector<std::string_view> CharacterViews(std::string_view utf8)
{
    std::vector<std::string_view> characters;
    characters.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t n = Utf8CharLength(utf8, pos);
        characters.push_back(utf8.substr(pos, n));
        pos += n;
    }
    return characters;
}

// An alphabet of characters of several bytes: a digit is found by comparing views.
class CharacterDigits {
public:
    explicit CharacterDigits(std::string_view alphabet) : m_digits(CharacterViews(alphabet)) {}
    std::size_t size() const { return m_digits.size(); }
    std::string_view operator[](std::size_t i) const { return m_digits[i]; }
    int DigitOf(std::string_view character) const
    {
        const auto it = std::find(m_digits.begin(), m_digits.end(), character);
        return it == m_digits.end() ? -1 : static_cast<int>(it - m_digits.begin());
    }

private:
    std::vector<std::string_view> m_digits;
};

// An alphabet of ASCII characters (the usual case, stepped for every printed label):
// each byte is a character, found in place, with nothing allocated.
class ByteDigits {
public:
    explicit ByteDigits(std::string_view alphabet) : m_alphabet(alphabet) {}
    std::size_t size() const { return m_alphabet.size(); }
    char operator[](std::size_t i) const { return m_alphabet[i]; }
    int DigitOf(char character) const
    {
        const std::size_t at = m_alphabet.find(character);
        return at == std::string_view::npos ? -1 : static_cast<int>(at);
    }

private:
    std::string_view m_alphabet;
};

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Adds `steps` to the tail of `result`, the value's characters (a string of bytes or
// a list of character views).
template <class Digits, class Characters>
std::string StepCharacters(std::string_view value, const Digits& digits, Characters result, std::int64_t steps)
{
    if (digits.size() < 2 || steps == 0)
        return std::string(value);
    std::size_t tailStart = result.size();
    while (tailStart > 0 && digits.DigitOf(result[tailStart - 1]) >= 0)
        --tailStart;
    if (tailStart == result.size())
        return std::string(value);

    const auto radix = static_cast<std::uint64_t>(digits.size());
    // The step count's magnitude as an unsigned number: the most negative count has
    // no positive counterpart in 64 bits.
    std::uint64_t k = steps > 0 ? static_cast<std::uint64_t>(steps) : 0 - static_cast<std::uint64_t>(steps);
    std::vector<typename Characters::value_type> grown; // digits put before the value, nearest first
    std::size_t pos = result.size();
    if (steps > 0) {
        std::uint64_t carry = 0;
        while (k > 0 || carry > 0) {
            if (pos > tailStart) {
                --pos;
                const std::uint64_t sum = static_cast<std::uint64_t>(digits.DigitOf(result[pos])) + k % radix + carry;
                result[pos] = digits[static_cast<std::size_t>(sum % radix)];
                carry = sum / radix;
            } else if (tailStart == 0) {
                // The whole value counts: it grows at the front.
                const std::uint64_t sum = k % radix + carry;
                grown.push_back(digits[static_cast<std::size_t>(sum % radix)]);
                carry = sum / radix;
            } else {
                break; // a prefix keeps the tail's width: the overflow is dropped
            }
            k /= radix;
        }
    } else {
        std::uint64_t borrow = 0;
        while (pos > tailStart && (k > 0 || borrow > 0)) {
            --pos;
            const auto current = static_cast<std::uint64_t>(digits.DigitOf(result[pos]));
            const std::uint64_t taken = k % radix + borrow;
            borrow = current < taken ? 1 : 0;
            const std::uint64_t digit = current + borrow * radix - taken;
            result[pos] = digits[static_cast<std::size_t>(digit)];
            k /= radix;
        }
    }
    std::string text;
    text.reserve(value.size() + grown.size() * 4);
    for (auto it = grown.rbegin(); it != grown.rend(); ++it)
        text += *it;
    for (const auto character : result)
        text += character;
    return text;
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
    if (IsAscii(alphabet) && IsAscii(value))
        return StepCharacters(value, ByteDigits(alphabet), std::string(value), steps);
    return StepCharacters(value, CharacterDigits(alphabet), CharacterViews(value), steps);
}

} // namespace glyph
