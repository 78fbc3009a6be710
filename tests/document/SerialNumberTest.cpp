#include "document/SerialNumber.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(SerialNumber, StepsInEachAlphabet)
{
    const std::string_view decimal = BuiltInSerialAlphabet(0);
    const std::string_view letters = BuiltInSerialAlphabet(1);
    const std::string_view base36 = BuiltInSerialAlphabet(2);
    const std::string_view hex = BuiltInSerialAlphabet(3);
    const struct {
        const char* value;
        std::string_view alphabet;
        std::int64_t steps;
        const char* expected;
    } cases[] = {
        {"0001", decimal, 2, "0003"},
        {"A-09", decimal, 1, "A-10"},   // carry stays inside the tail
        {"A-99", decimal, 1, "A-00"},   // a prefix keeps the tail's width
        {"99", decimal, 1, "100"},      // a value that is all tail grows
        {"10", decimal, -1, "09"},
        {"00", decimal, -1, "99"},      // counting down wraps at the same width
        {"A-00", decimal, -101, "A-99"},
        {"ABC", decimal, 5, "ABC"},     // no counting tail
        {"0Z", base36, 1, "10"},
        {"AZ", letters, 1, "BA"},
        {"Z", letters, 1, "BA"},        // A is zero, so the new front digit is B
        {"x-A", letters, -1, "x-Z"},
        {"0F", hex, 1, "10"},
        {"FF", hex, 0x101, "200"},
        {"12", decimal, 1000, "1012"},  // more steps than the tail is wide
        {"N12", decimal, 1000, "N12"},  // ...are dropped behind a prefix
        {"1", "", 1, "1"},              // an alphabet of fewer than two characters
        {"1", "1", 1, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepSerial(c.value, c.alphabet, c.steps), c.expected)
            << c.value << " + " << c.steps << " in " << c.alphabet;
}

TEST(SerialNumber, OwnAlphabetOfSeveralByteCharacters)
{
    // Digit values: 甲 0, 乙 1, 丙 2.
    EXPECT_EQ(StepSerial("号乙丙", "甲乙丙", 1), "号丙甲");
    EXPECT_EQ(StepSerial("丙", "甲乙丙", 1), "乙甲");
    EXPECT_EQ(StepSerial("甲甲", "甲乙丙", -1), "丙丙");
}

// One-byte alphabets are stepped by a byte table; the same counting in an alphabet
// of several-byte characters must give the same digits.
TEST(SerialNumber, OneByteAndSeveralByteAlphabetsCountAlike)
{
    const std::string_view ascii = "0120"; // a repeated character counts as its first place
    const std::string_view wide[] = {"甲", "乙", "丙"};
    const auto widen = [&](std::string_view text) {
        std::string out;
        for (const char c : text) {
            const std::size_t at = ascii.find(c);
            out += at == std::string_view::npos ? std::string(1, c) : std::string(wide[at]);
        }
        return out;
    };
    for (const char* value : {"2", "12", "x-21", "000", "x"})
        for (std::int64_t steps = -40; steps <= 40; steps += 3)
            EXPECT_EQ(widen(StepSerial(value, ascii, steps)), StepSerial(widen(value), widen(ascii), steps))
                << value << " + " << steps;
    EXPECT_EQ(StepSerial("号09", BuiltInSerialAlphabet(0), 1), "号10"); // a wide prefix, one-byte digits
}

} // namespace
} // namespace glyph
