#include "dialogs/DialogText.h"

#include "services/Resources.h"

namespace glyph {

std::string FillPattern(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string text;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'd' || pattern[i + 1] == 's') &&
            next != arguments.end()) {
            text += *next++;
            ++i;
            continue;
        }
        text += pattern[i];
    }
    return text;
}

std::string FormatResource(int id, std::initializer_list<std::string_view> arguments)
{
    return FillPattern(LoadResourceString(id), arguments);
}

} // namespace glyph
