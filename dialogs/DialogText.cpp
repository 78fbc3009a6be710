#include "dialogs/DialogText.h"

#include "platform/ControlCharacters.h"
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

std::string ShownName(std::string_view name)
{
    return ReplaceControlCharacters(name, TextLayout::escape);
}

std::vector<std::string> ShownNames(const std::vector<std::string>& names)
{
    std::vector<std::string> shown;
    shown.reserve(names.size());
    for (const std::string& name : names)
        shown.push_back(ShownName(name));
    return shown;
}

} // namespace glyph
