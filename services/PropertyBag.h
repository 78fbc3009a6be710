// The integer-keyed property bag that label formats, objects and variables share: a
// map from id to text that never holds an empty text, stored as a count of items
// "%d=%s", each passed through the text scrambler.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace glyph {

class CArchive;

using PropertyMap = std::map<int, std::string>;

// The text of the id, or "" when the bag lacks it.
std::string GetBagProperty(const PropertyMap& bag, int id);
// Sets the text (an empty text removes the id) and answers the previous text.
std::string SetBagProperty(PropertyMap& bag, int id, std::string_view text);
// A count, then each entry as a scrambled "%d=%s" item.
void StoreBagItems(CArchive& ar, const PropertyMap& bag);
// Reads the items and merges them into the bag without emptying it first; an item
// without '=' goes under id 0.
void MergeBagItems(CArchive& ar, PropertyMap& bag);

} // namespace glyph
