#include "services/Resources.h"

#include <array>
#include <utility>

namespace glyph {

namespace {

// The program's own texts that the model needs before any language pack is loaded.
constexpr std::array<std::pair<int, std::string_view>, 6> kBuiltInStrings{{
    {IDS_UNTITLED_LABEL, "未命名"},
    {IDS_CHARSET_WESTERN, "西方语言"},
    {IDS_CHARSET_SYMBOL, "符号"},
    {IDS_USER_PAPER, "自定义大小"},
    {IDS_UNIT_MM, "毫米"},
    {IDS_UNIT_INCH, "英寸"},
}};

const IResourceSource* g_source = nullptr;

} // namespace

void SetResourceSource(const IResourceSource* source) { g_source = source; }

std::string LoadResourceString(int id)
{
    if (g_source) {
        if (auto text = g_source->String(id))
            return *text;
    }
    for (const auto& [builtInId, text] : kBuiltInStrings)
        if (builtInId == id)
            return std::string(text);
    return {};
}

std::string LoadScriptResource(int id)
{
    if (!g_source)
        return {};
    auto text = g_source->Script(id);
    if (!text)
        return {};
    const auto nul = text->find('\0');
    if (nul != std::string::npos)
        text->resize(nul);
    return *text;
}

} // namespace glyph
