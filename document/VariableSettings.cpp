#include "document/VariableSettings.h"

#include "services/StringUtil.h"
#include "document/Variable.h"

#include <algorithm>
#include <array>

namespace glyph {

std::string MakeDatabaseField(std::string_view name, int column)
{
    std::string field(name);
    field += '\n';
    field += IntToText(column);
    return field;
}

DatabaseField ParseDatabaseField(std::string_view field)
{
    const auto lf = field.find('\n');
    if (lf == std::string_view::npos)
        return {field, 0};
    // The column as written by MakeDatabaseField: a few plain digits.
    const std::string_view digits = field.substr(lf + 1);
    if (!digits.empty() && digits.size() <= 9 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int column = 0;
        for (const char c : digits)
            column = column * 10 + (c - '0');
        return {field.substr(0, lf), column};
    }
    return {field.substr(0, lf), AtoI(digits)};
}

OffsetSetting DateOffsetFromDays(int days)
{
    if (days < -kMaxDateOffsetDays || days > kMaxDateOffsetDays)
        return {0, MSG_DATE_OFFSET_RANGE};
    return {days * 86400, 0};
}

OffsetSetting TimeOffsetFrom(int hours, int minutes)
{
    if (hours < -kMaxTimeOffsetHours || hours > kMaxTimeOffsetHours || minutes < -kMaxTimeOffsetMinutes ||
        minutes > kMaxTimeOffsetMinutes)
        return {0, MSG_TIME_OFFSET_RANGE};
    return {hours * 3600 + minutes * 60, 0};
}

int DateOffsetDays(int seconds) { return seconds / 86400; }

void TimeOffsetParts(int seconds, int& hours, int& minutes)
{
    hours = seconds / 3600;
    minutes = seconds % 3600 / 60;
}

bool IsValidSerialAlphabet(std::string_view alphabet)
{
    if (alphabet.empty())
        return false;
    std::array<bool, 128> seen{};
    for (const char c : alphabet) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 126 || seen[code])
            return false;
        seen[code] = true;
    }
    return true;
}

int ApplySerialSettings(CVariable& variable, const SerialSettings& settings)
{
    variable.m_nSerialMode = settings.mode;
    variable.m_nSerialBase = settings.base;
    variable.m_nRepeat = settings.repeat == 0 ? 1 : settings.repeat;
    variable.m_nStep = settings.decrement ? -settings.step : settings.step;
    if (settings.mode == SERIALMODE_PRINTED)
        variable.SetProperty(VARPROP_SERIALRESET, settings.resetPerLabel ? "1" : "");
    if (!IsValidSerialAlphabet(settings.alphabet))
        return MSG_BAD_ALPHABET;
    variable.m_strAlphabet = settings.alphabet;
    if (settings.promptStart) {
        variable.m_nTextFlags |= VARFLAG_PROMPTSTART;
        variable.m_strPrompt = settings.prompt;
    } else {
        variable.m_nTextFlags &= ~VARFLAG_PROMPTSTART;
    }
    return 0;
}

int CheckLengthLimits(int textFlags, int minLength, int maxLength)
{
    const bool both = (textFlags & VARFLAG_MINLENGTH) && (textFlags & VARFLAG_MAXLENGTH);
    return both && maxLength < minLength ? MSG_LENGTH_LIMITS : 0;
}

} // namespace glyph
