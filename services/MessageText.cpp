#include "services/MessageText.h"

#include "platform/ControlCharacters.h"
#include "services/Resources.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace glyph {

namespace {

int AsInt(const MessageTextArg& arg)
{
    if (const int* value = std::get_if<int>(&arg))
        return *value;
    return std::atoi(std::get<std::string>(arg).c_str());
}

std::string AsText(const MessageTextArg& arg)
{
    if (const std::string* text = std::get_if<std::string>(&arg))
        return *text;
    return std::to_string(std::get<int>(arg));
}

// One printf conversion of an argument. The spec holds only flags, width and
// precision, so it cannot ask for more than the arguments give.
std::string Convert(std::string spec, char conversion, const MessageTextArg& arg)
{
    char buffer[128];
    int written = 0;
    switch (conversion) {
    case 's': {
        const std::string text = AsText(arg);
        spec += 's';
        std::string out(static_cast<std::size_t>(std::snprintf(nullptr, 0, spec.c_str(), text.c_str())), '\0');
        std::snprintf(out.data(), out.size() + 1, spec.c_str(), text.c_str());
        return out;
    }
    case 'f': {
        // Printed as the C locale writes it, whatever the process locale.
        const double value = AsInt(arg);
        const auto dot = spec.find('.');
        const int precision = dot == std::string::npos ? 6 : std::atoi(spec.c_str() + dot + 1);
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
        return ec == std::errc{} ? std::string(buffer, end) : std::string{};
    }
    case 'c':
        return std::string(1, static_cast<char>(AsInt(arg)));
    default:
        spec += conversion;
        written = std::snprintf(buffer, sizeof buffer, spec.c_str(), AsInt(arg));
        return written < 0 ? std::string{} : std::string(buffer, std::min<std::size_t>(written, sizeof buffer - 1));
    }
}

} // namespace

std::string FormatMessageText(std::string_view text, const std::vector<MessageTextArg>& args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char c = text[i + 1];
        if (c == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        if (c >= '1' && c <= '9') {
            const auto index = static_cast<std::size_t>(c - '1');
            if (index < args.size())
                out += AsText(args[index]);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && std::string_view("-+ #0").find(text[j]) != std::string_view::npos)
            ++j;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.'))
            ++j;
        if (j == text.size() || std::string_view("sdiuxcf").find(text[j]) == std::string_view::npos) {
            out.push_back(text[i]);
            continue;
        }
        if (next < args.size())
            out += Convert(std::string(text.substr(i, j - i)), text[j], args[next]);
        ++next;
        i = j;
    }
    return out;
}

std::string LoadMessageText(int id, const std::vector<MessageTextArg>& args)
{
    if (id == 0)
        return args.empty() ? std::string{} : AsText(args.front());
    return FormatMessageText(LoadResourceString(id), args);
}

std::vector<MessageTextArg> ShownMessageArgs(int id, const std::vector<MessageTextArg>& args, MessageMedium medium)
{
    const TextLayout layout = id == 0 || medium == MessageMedium::window ? TextLayout::keep : TextLayout::escape;
    std::vector<MessageTextArg> shown;
    shown.reserve(args.size());
    for (const MessageTextArg& arg : args) {
        if (const std::string* text = std::get_if<std::string>(&arg))
            shown.emplace_back(medium == MessageMedium::terminal ? EscapeControlCharacters(*text, layout)
                                                                 : ReplaceControlCharacters(*text, layout));
        else
            shown.push_back(arg);
    }
    return shown;
}

std::string LoadMessageText(int id, const std::vector<MessageTextArg>& args, MessageMedium medium)
{
    return LoadMessageText(id, ShownMessageArgs(id, args, medium));
}

} // namespace glyph
