#include "printing/languages/DriverUnits.h"

#include "platform/Geometry.h"

#include <cstdio>
#include <cstdlib>

namespace glyph {

int ModuleToDots(int module, int dpi) { return MulDiv(module, dpi, 100000); }

int MmToInchHundredths(int length) { return MulDiv(length, 1000, 25402); }

std::string RatioText(int ratio)
{
    const int tenths = MulDiv(ratio, 1, 10);
    std::string text = tenths < 0 ? "-" : "";
    const int magnitude = std::abs(tenths);
    text += std::to_string(magnitude / 10);
    text += '.';
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

void AppendCommandV(std::string& out, const char* format, std::va_list args)
{
    std::va_list copy;
    va_copy(copy, args);
    char buffer[256];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    if (static_cast<std::size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, args);
    out.resize(at + static_cast<std::size_t>(n));
}

void AppendCommand(std::string& out, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    AppendCommandV(out, format, args);
    va_end(args);
}

} // namespace glyph
