// The binding text of the document file: which variables each object is bound to,
// by id, in list order. An object writes ":" and its id, then "," and the id of each
// bound variable; a group writes ":;" and its id, its members' text, then ";" and its
// id again. Example: :3,1,4:;9:7,1:8;9
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyph {

class CDrawObj;
class CVariable;

// The binding text of the objects (groups with their members).
std::string BuildBindingText(std::span<CDrawObj* const> objects);

// Variables by id for ParseBindingText, kept as one sorted flat list (a document
// may hold hundreds of thousands). Of entries sharing an id, the first given is found.
class VariableIndex {
public:
    VariableIndex() = default;
    VariableIndex(const std::map<int, CVariable*>& byId);
    explicit VariableIndex(std::vector<std::pair<int, CVariable*>> entries);
    CVariable* Find(int id) const;

private:
    std::vector<std::pair<int, CVariable*>> m_byId;
};

// Binds the variables that the text names to the objects of the list. An empty text,
// or one that does not begin with ':', binds nothing; ids of objects and variables
// that are not there are skipped, and so are the members of an id that is not a
// group. A text that cannot be read (an id that is not a number, a group without
// its closing marker, groups nested deeper than any archive holds) raises
// CArchiveException; what it bound so far stays bound.
void ParseBindingText(std::string_view text, std::span<CDrawObj* const> objects,
                      const VariableIndex& variables);

} // namespace glyph
