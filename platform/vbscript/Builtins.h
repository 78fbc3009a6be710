// The built-in functions and constants of the script language.
#pragma once

#include "platform/vbscript/Variant.h"

#include <string_view>
#include <utility>
#include <vector>

namespace glyph::vbs {

class Interpreter;

// The value an argument left out ("f(1, , 3)") reads as: Empty.
extern const Variant kMissingArgument;

// The evaluated arguments of a call, seen in place; an argument left out is absent.
struct Args {
    const Variant* const* values = nullptr; // &kMissingArgument for one left out
    std::size_t count = 0;
    std::size_t Size() const { return count; }
    bool Has(std::size_t i) const { return i < count && values[i] != &kMissingArgument; }
    const Variant& operator[](std::size_t i) const { return *values[i]; }
};

using BuiltinFunction = Variant (*)(Interpreter&, const Args&);

struct Builtin {
    int minArgs;
    int maxArgs;
    BuiltinFunction call;
};

// The built-in function of that (lower-case) name, or nullptr.
const Builtin* FindBuiltin(std::string_view lowerName);
// The built-in constant of that (lower-case) name, or nullptr.
const Variant* FindConstant(std::string_view lowerName);
// Functions, constants and the statement words that are no keywords (Err, Randomize).
bool IsBuiltinName(std::string_view lowerName);

// The date, time and format functions, added to the table by their own file.
void AddDateBuiltins(std::vector<std::pair<std::string_view, Builtin>>& table);

// Text functions shared by the date functions.
std::u16string MonthNameText(int month, bool abbreviated);
std::u16string FormatDateTimeText(double date, int format);

} // namespace glyph::vbs
