// The driver settings of a built-in port printer: the positions in DRIVERSETTINGS
// that its settings page and a new document's defaults use, the option texts of its
// table row, and the speeds a speed option text offers.
#pragma once

#include <string>
#include <vector>

namespace glyph {

// Positions in DRIVERSETTINGS. A "default" switch of 1 keeps the printer's own value.
inline constexpr int BUILTIN_SPEED_DEFAULT = 0;
inline constexpr int BUILTIN_SPEED = 1; // 0.1 inch per second
inline constexpr int BUILTIN_DARKNESS = 5;
inline constexpr int BUILTIN_METHOD_DEFAULT = 8;
inline constexpr int BUILTIN_METHOD = 9;
inline constexpr int BUILTIN_LABEL_TYPE_DEFAULT = 10;
inline constexpr int BUILTIN_LABEL_TYPE = 11;
inline constexpr int BUILTIN_AFTER_PRINT_DEFAULT = 12;
inline constexpr int BUILTIN_AFTER_PRINT = 13;
inline constexpr int BUILTIN_BACKFEED = 17;

// Option texts of the table row, by index.
inline constexpr int BUILTIN_SPEED_OPTIONS = 0;
inline constexpr int BUILTIN_METHOD_OPTIONS = 1;
inline constexpr int BUILTIN_LABEL_TYPE_OPTIONS = 2;
inline constexpr int BUILTIN_AFTER_PRINT_OPTIONS = 3;
inline constexpr int BUILTIN_BACKFEED_OPTIONS = 4;

// The items of an option text: a comma list, each item trimmed.
std::vector<std::string> BuiltInOptionItems(const char* optionText);

// In 0.1 inch per second: "low-high" and a step, or single values; a leading
// printer-default item "-1" aside.
std::vector<int> BuiltInSpeeds(const char* optionText);

} // namespace glyph
