// How the variable pages write their settings into a variable: the stored forms of
// the database field and the offsets, and the checks that refuse a setting with a
// message. The pages work on a copy of the variable and copy it back with Assign.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

class CVariable;

// Messages of the refused settings.
inline constexpr int MSG_DATE_OFFSET_RANGE = 11004;  // days outside -9999..9999
inline constexpr int MSG_TIME_OFFSET_RANGE = 11005;  // hours outside -23..23, minutes outside -59..59
inline constexpr int MSG_LENGTH_LIMITS = 11014;      // maximum below minimum
inline constexpr int MSG_BAD_ALPHABET = 11025;       // own counting alphabet not usable

inline constexpr int kMaxDateOffsetDays = 9999;
inline constexpr int kMaxTimeOffsetHours = 23;
inline constexpr int kMaxTimeOffsetMinutes = 59;

// The database field as stored: field name, line feed, column index.
std::string MakeDatabaseField(std::string_view name, int column);
// The name before the line feed and the column after it (0 when missing). The name
// points into the parsed text, which must outlive it.
struct DatabaseField {
    std::string_view name;
    int column = 0;
};
DatabaseField ParseDatabaseField(std::string_view field);

// An offset in seconds, or the message that refuses it (offset 0 then).
struct OffsetSetting {
    int seconds = 0;
    int message = 0;
};
OffsetSetting DateOffsetFromDays(int days);
OffsetSetting TimeOffsetFrom(int hours, int minutes);
// The offsets as the pages show them again.
int DateOffsetDays(int seconds);
void TimeOffsetParts(int seconds, int& hours, int& minutes);

// An own counting alphabet: not empty, printable ASCII only, no character twice.
bool IsValidSerialAlphabet(std::string_view alphabet);

// What the serial page sets.
struct SerialSettings {
    int mode = 0;            // counting unit
    int base = 0;            // alphabet
    int repeat = 1;          // 0 is stored as 1
    int step = 1;
    bool decrement = false;  // the step is stored negative
    bool resetPerLabel = false;
    std::string alphabet;    // the alphabet of the chosen base, or the own one
    bool promptStart = false;
    std::string prompt;
};
// Writes the counting settings; 0 when accepted, else MSG_BAD_ALPHABET (the counting
// fields are written all the same, the alphabet and prompt are not).
int ApplySerialSettings(CVariable& variable, const SerialSettings& settings);

// MSG_LENGTH_LIMITS when both limits are on and the maximum is below the minimum.
int CheckLengthLimits(int textFlags, int minLength, int maxLength);

} // namespace glyph
