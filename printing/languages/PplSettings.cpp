// What PPL reads from the system driver's settings (speed, darkness and media, in
// the layouts of the maker's drivers) and the printer-clock date and time texts it
// offers to date and time variables.
#include "printing/languages/PPLPrinter.h"

#include "document/LabelFormat.h"
#include "platform/Geometry.h"
#include "services/DevMode.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace glyph {

namespace {

enum class Layout { one, two, three };

// The settings layouts of the maker's drivers. The layout of older systems is not
// read: this program stands in for a current system, which the drivers treat as
// layout 1 unless one of the newer layouts matches.
Layout LayoutOf(const CDevMode& dm)
{
    if (dm.SpecVersion() == 0x0401 && dm.DriverVersion() == 0x0701 && dm.DriverExtra() == 1320)
        return Layout::two;
    if (dm.SpecVersion() == 0x0401 && dm.DriverVersion() == 0x0400 && dm.DriverExtra() == 1453)
        return Layout::three;
    return Layout::one;
}

// Media answers: 0 continuous, 1 gap, 3 other.
int MediaOfSource(int source) { return source == 280 ? 1 : source == 281 ? 0 : 3; }

constexpr const char* kDateFormats[12] = {
    "%Y-%m-%d\n(y4-mn-dd)", "%m-%d-%Y\n(mn-dd-y4)", "%d-%m-%Y\n(dd-mn-y4)", "%y-%m-%d\n(y2-mn-dd)",
    "%m-%d-%y\n(mn-dd-y2)", "%d-%m-%y\n(dd-mn-y2)", "%Y/%m/%d\n(y4/mn/dd)", "%m/%d/%Y\n(mn/dd/y4)",
    "%d/%m/%Y\n(dd/mn/y4)", "%y/%m/%d\n(y2/mn/dd)", "%m/%d/%y\n(mn/dd/y2)", "%d/%m/%y\n(dd/mn/y2)",
};
// "%-H" and "%-I": the hour without a leading zero.
constexpr const char* kTimeFormats[4] = {"%H:%M:%S", "%-H:%M", "%-I:%M:%S", "%-I:%M"};

std::string Format(const char* pattern, std::time_t time, std::tm* parts = nullptr)
{
    std::tm local{};
    localtime_r(&time, &local);
    if (parts != nullptr)
        *parts = local;
    char buffer[64];
    const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &local);
    return std::string(buffer, n);
}

} // namespace

int CPPLPrinter::SpeedFromIndex(int index, int dpiY)
{
    static constexpr int kHigh[] = {20, 25, 30, 35, 40, 50};     // above 249 dpi; others 60
    static constexpr int kLow[] = {20, 30, 35, 40, 50, 60, 70}; // others 80
    if (dpiY > 249)
        return index >= 0 && index < 6 ? kHigh[index] : 60;
    return index >= 0 && index < 7 ? kLow[index] : 80;
}

int CPPLPrinter::GetDriverSetting(int setting) const
{
    return ReadDriverSetting(m_pJobDevMode, setting, m_pLabelFormat->m_nDpiY);
}

int CPPLPrinter::ReadDriverSetting(const CDevMode* dm, int setting, int dpiY)
{
    if (setting > 3)
        return 0;
    if (dm == nullptr)
        return -1;
    const auto i32 = [&](std::size_t offset) { return dm->Read<std::int32_t>(offset); };
    const auto i16 = [&](std::size_t offset) { return dm->Read<std::int16_t>(offset); };
    switch (LayoutOf(*dm)) {
    case Layout::one:
        switch (setting) {
        case 0: return i32(216) ? SpeedFromIndex(*i32(216), dpiY) : -1;
        case 1: return i16(214).value_or(-1);
        case 2: return i32(204) ? MediaOfSource(*i32(204)) : -1;
        default: return -1;
        }
    case Layout::two: {
        const std::optional<std::uint8_t> flags = dm->Read<std::uint8_t>(1380);
        switch (setting) {
        case 0:
            if (!flags || !i32(1440))
                return -1;
            return (*flags & 0x10) != 0 ? static_cast<int>(std::clamp<long long>(*i32(1440) * 10LL, INT_MIN, INT_MAX))
                                        : -1;
        case 1:
            if (!flags || !i32(1444))
                return -1;
            return (*flags & 0x20) != 0 ? *i32(1444) : -1;
        case 2: {
            const std::optional<std::int16_t> media = i16(1390);
            if (!media)
                return -1;
            return *media == 0 ? 0 : *media >= 1 && *media <= 3 ? 1 : 3;
        }
        default: return 0;
        }
    }
    case Layout::three:
        switch (setting) {
        case 0: return i32(1192) ? MulDiv(*i32(1192), 10000, 25402) : -1;
        case 1: return i32(1188).value_or(-1);
        case 2: {
            const std::optional<std::int32_t> media = i32(1196);
            if (!media)
                return -1;
            return *media == 0 ? 0 : *media == 1 || *media == 2 ? 1 : 3;
        }
        default: return 0;
        }
    }
    return -1;
}

std::string CPPLPrinter::GetClockDateText(int format, std::time_t time) const
{
    return Format(kDateFormats[format >= 1 && format <= 11 ? format : 0], time);
}

std::string CPPLPrinter::GetClockTimeText(int format, std::time_t time) const
{
    const int n = format >= 1 && format <= 3 ? format : 0;
    std::tm parts{};
    std::string text = Format(kTimeFormats[n], time, &parts);
    if (n == 2 || n == 3)
        text += parts.tm_hour > 11 ? "PM" : "AM";
    return text;
}

int CPPLPrinter::ListClockFormats(std::vector<std::string>& formats, int kind) const
{
    formats.clear();
    const std::time_t now = std::time(nullptr);
    if (kind == 0)
        for (int n = 0; n < 12; ++n)
            formats.push_back(GetClockDateText(n, now));
    else if (kind == 1)
        for (int n = 0; n < 4; ++n)
            formats.push_back(GetClockTimeText(n, now));
    return static_cast<int>(formats.size());
}

} // namespace glyph
