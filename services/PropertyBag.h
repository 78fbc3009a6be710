// The integer-keyed property bag that label formats, objects and variables share: a
// map from id to text that never holds an empty text, stored as a count of items
// "%d=%s", each passed through the text scrambler.
#pragma once

#include "services/SharedText.h"

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The same bag for records held in great numbers (variables): its entries, in id
// order, are shared between copies until one of them changes (the changed copy then
// takes entries of its own), and a text set to what the entry holds already keeps
// the shared one. A bag equal to a common one, such as the sample script every new
// variable holds, costs a pointer. Stored and read exactly as PropertyMap.
class SharedPropertyBag {
public:
    std::string Get(int id) const;
    // Sets the text (an empty text removes the id) and answers the previous text.
    std::string Set(int id, std::string_view text);
    // The same without answering: a document's load sets hundreds of thousands of
    // texts, mostly to what they hold already.
    void Put(int id, std::string_view text);
    // The entry's shared text, or nullptr.
    const SharedText* Find(int id) const;
    std::size_t size() const { return m_entries ? m_entries->size() : 0; }
    bool empty() const { return size() == 0; }
    void clear() { m_entries.reset(); }
    PropertyMap ToMap() const;

    void Store(CArchive& ar) const;
    // As MergeBagItems.
    void Merge(CArchive& ar);
    // As Merge, but the entries of the ids `divertIds` end in `diverted` (one text per
    // id, in the same order; "" for none) instead of the bag: a record that keeps
    // those ids in fields of its own reads them without a bag entry made and dropped
    // for each. The bag's own entries of those ids are moved there first.
    void Merge(CArchive& ar, std::span<const int> divertIds, std::span<std::string> diverted);

    // The same ids with the same texts.
    friend bool operator==(const SharedPropertyBag& a, const SharedPropertyBag& b);

private:
    struct Entry {
        int id;
        SharedText text;
    };
    // The entries to change: this bag's own, copied first while they are shared.
    std::vector<Entry>& Own();

    std::shared_ptr<std::vector<Entry>> m_entries;  // null for an empty bag
};

} // namespace glyph
