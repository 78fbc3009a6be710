#include "printing/languages/DriverUnits.h"

#include "platform/Geometry.h"

#include <charconv>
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

std::string DecimalText(long long value, int decimals)
{
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude / static_cast<unsigned long long>(scale));
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % static_cast<unsigned long long>(scale));
        text += '.';
        text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

void AppendCommandV(std::string& out, const char* format, std::va_list args)
{
    // A small formatter of its own: integers through std::to_chars, which never reads
    // the locale, and no buffer of a fixed size.
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        // "%0Nd": at least N characters, zeros after a minus sign, as printf pads.
        std::size_t width = 0;
        if (p[1] == '0') {
            for (++p; p[1] >= '0' && p[1] <= '9'; ++p)
                width = width * 10 + static_cast<std::size_t>(p[1] - '0');
        }
        switch (*++p) {
        case 'd': {
            char digits[16];
            const auto result = std::to_chars(digits, digits + sizeof digits, va_arg(args, int));
            const bool negative = digits[0] == '-';
            if (negative)
                out += '-';
            const auto length = static_cast<std::size_t>(result.ptr - digits);
            if (width > length)
                out.append(width - length, '0');
            out.append(digits + (negative ? 1 : 0), result.ptr);
            break;
        }
        case 's': out += va_arg(args, const char*); break;
        case 'c': out += static_cast<char>(va_arg(args, int)); break;
        case '%': out += '%'; break;
        default: return; // not a conversion this formatter knows; the format ends here
        }
    }
}

void AppendCommand(std::string& out, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    AppendCommandV(out, format, args);
    va_end(args);
}

} // namespace glyph
