// Field names of data sources go into "%d\r%s\n" lists and "%s\n%d" field texts,
// which a line break would cut: every CR and LF in a name becomes a blank.
#pragma once

#include <algorithm>
#include <string>

namespace glyph {

inline std::string MakeFieldName(std::string name)
{
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return name;
}

} // namespace glyph
