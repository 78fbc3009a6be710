#include "services/DefaultValues.h"

#include "services/StringUtil.h"

#include <string_view>

namespace glyph {

namespace {

constexpr int kFallbackRow = 2;

struct DefaultValue {
    int id;
    int row;
    std::string_view text;
};

constexpr DefaultValue kDefaultValues[] = {
    {DEFVAL_FONT_FACE, 0, "宋体"},
    {DEFVAL_FONT_FACE, 2, "Arial"},
    {DEFVAL_FONT_SIZE, 0, "1050"},
    {DEFVAL_FONT_SIZE, 1, "1000"},
    {DEFVAL_FONT_SIZE, 2, "900"},
};

std::string_view Find(int id, int row)
{
    for (const auto& entry : kDefaultValues)
        if (entry.id == id && entry.row == row)
            return entry.text;
    return {};
}

} // namespace

std::string GetDefaultStringForRow(int id, int languageRow)
{
    std::string_view text = Find(id, languageRow);
    if (text.empty())
        text = Find(id, kFallbackRow);
    return std::string(text);
}

int GetDefaultIntForRow(int id, int languageRow)
{
    return AtoI(GetDefaultStringForRow(id, languageRow));
}

} // namespace glyph
