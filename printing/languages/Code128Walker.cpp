#include "printing/languages/Code128Walker.h"

#include "barcode/Code128.h"

namespace glyph {

namespace {

// The language's text of an escape; nothing for an unknown one.
std::string_view EscapeText(char escape, const Code128Syntax& s)
{
    switch (escape) {
    case '1': return s.fnc1;
    case '2': return s.fnc2;
    case '3': return s.fnc3;
    case 'A': return s.codeA;
    case 'B': return s.codeB;
    case 'C': return s.codeC;
    case 'S': return s.shift;
    case '^': return s.caret;
    default: return {};
    }
}

} // namespace

std::string WalkCode128(std::string_view annotated, const Code128Syntax& syntax)
{
    static constexpr std::string_view kSets = "ABC";
    if (annotated.size() < 2 || annotated[0] != '^')
        return {};
    const std::size_t set = kSets.find(annotated[1]);
    if (set == std::string_view::npos)
        return {};
    std::string out(syntax.start[set]);
    out.reserve(annotated.size() * 2);
    for (std::size_t i = 2; i < annotated.size(); ++i) {
        const char c = annotated[i];
        if (c == '^') {
            if (i + 1 == annotated.size())
                break;
            out += EscapeText(annotated[++i], syntax);
            continue;
        }
        bool replaced = false;
        for (const auto& [from, to] : syntax.data) {
            if (from == c) {
                out += to;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += c;
    }
    return out;
}

std::string ConvertCode128(std::string_view text, int mode, const Code128Syntax& syntax)
{
    const std::string data(text);
    const std::optional<std::string> annotated = SymConvertCode128Text(data.c_str(), mode);
    if (!annotated)
        return {};
    return WalkCode128(*annotated, syntax);
}

} // namespace glyph
