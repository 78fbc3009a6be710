#include "services/PropertyBag.h"

#include "services/PrivateBase64.h"
#include "services/StringUtil.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace glyph {

namespace {

void StoreItem(CArchive& ar, int id, std::string_view text)
{
    std::string item = IntToText(id);
    item += '=';
    item += text;
    ar.WriteByteString(EncodePrivateText(item));
}

// Stored items repeat from record to record (every variable stores the sample
// script, every barcode the same newer fields): the items read last keep what their
// stored bytes decoded to, so that a repeated item is not decoded again.
class ItemMemo {
public:
    struct Item {
        std::string stored;
        int id = 0;
        std::string text;
    };
    // The slot for the stored bytes: it holds their decoding when its `stored` equals them.
    Item& Slot(std::string_view stored)
    {
        return m_slots[std::hash<std::string_view>{}(stored) % m_slots.size()];
    }

private:
    std::array<Item, 64> m_slots;
};

// Each item is "id=text", scrambled, in code-page bytes; an item without '=' goes
// under id 0. `put` takes each id and text in stored order.
template <class Put>
void ReadItems(CArchive& ar, Put&& put)
{
    thread_local ItemMemo memo;
    thread_local std::string stored;
    const std::uint32_t count = ar.ReadCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        ar.ReadByteString(stored);
        ItemMemo::Item& slot = memo.Slot(stored);
        if (slot.stored != stored) {
            std::string item = DecodePrivateBase64(stored);
            FromCodePageInPlace(item);
            const auto eq = item.find('=');
            slot.stored = stored;
            slot.id = eq == std::string::npos ? 0 : AtoI(std::string_view(item).substr(0, eq));
            slot.text = eq == std::string::npos ? std::move(item) : item.substr(eq + 1);
        }
        put(slot.id, std::string_view(slot.text));
    }
}

} // namespace

std::string GetBagProperty(const PropertyMap& bag, int id)
{
    const auto it = bag.find(id);
    return it == bag.end() ? std::string() : it->second;
}

std::string SetBagProperty(PropertyMap& bag, int id, std::string_view text)
{
    std::string previous = GetBagProperty(bag, id);
    if (text.empty())
        bag.erase(id);
    else
        bag[id] = std::string(text);
    return previous;
}

void StoreBagItems(CArchive& ar, const PropertyMap& bag)
{
    ar.WriteCount(static_cast<std::uint32_t>(bag.size()));
    for (const auto& [id, text] : bag)
        StoreItem(ar, id, text);
}

void MergeBagItems(CArchive& ar, PropertyMap& bag)
{
    // An empty text removes.
    ReadItems(ar, [&bag](int id, std::string_view text) {
        if (text.empty())
            bag.erase(id);
        else
            bag.insert_or_assign(id, std::string(text));
    });
}

// ---- SharedPropertyBag ----

const SharedText* SharedPropertyBag::Find(int id) const
{
    if (!m_entries)
        return nullptr;
    const auto it = std::lower_bound(m_entries->begin(), m_entries->end(), id,
                                     [](const Entry& e, int key) { return e.id < key; });
    return it != m_entries->end() && it->id == id ? &it->text : nullptr;
}

std::string SharedPropertyBag::Get(int id) const
{
    const SharedText* text = Find(id);
    return text != nullptr ? text->str() : std::string();
}

std::vector<SharedPropertyBag::Entry>& SharedPropertyBag::Own()
{
    if (!m_entries)
        m_entries = std::make_shared<std::vector<Entry>>();
    else if (m_entries.use_count() > 1)
        m_entries = std::make_shared<std::vector<Entry>>(*m_entries);
    return *m_entries;
}

std::string SharedPropertyBag::Set(int id, std::string_view text)
{
    const SharedText* current = Find(id);
    std::string previous = current != nullptr ? current->str() : std::string();
    Put(id, text);
    return previous;
}

void SharedPropertyBag::Put(int id, std::string_view text)
{
    const SharedText* current = Find(id);
    // Nothing changes: the entries stay shared.
    if ((current != nullptr ? std::string_view(*current) : std::string_view()) == text)
        return;
    std::vector<Entry>& entries = Own();
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const Entry& e, int key) { return e.id < key; });
    if (text.empty()) {
        entries.erase(it);
        if (entries.empty())
            m_entries.reset();
    } else if (it != entries.end() && it->id == id) {
        it->text = text;
    } else {
        entries.insert(it, Entry{id, SharedText(text)});
    }
}

PropertyMap SharedPropertyBag::ToMap() const
{
    PropertyMap map;
    if (m_entries)
        for (const Entry& entry : *m_entries)
            map.emplace_hint(map.end(), entry.id, entry.text.str());
    return map;
}

void SharedPropertyBag::Store(CArchive& ar) const
{
    ar.WriteCount(static_cast<std::uint32_t>(size()));
    if (m_entries)
        for (const Entry& entry : *m_entries)
            StoreItem(ar, entry.id, entry.text.str());
}

void SharedPropertyBag::Merge(CArchive& ar)
{
    ReadItems(ar, [this](int id, std::string_view text) { Put(id, text); });
}

void SharedPropertyBag::Merge(CArchive& ar, std::span<const int> divertIds, std::span<std::string> diverted)
{
    const std::size_t count = std::min(divertIds.size(), diverted.size());
    for (std::size_t k = 0; k < count; ++k)
        diverted[k] = Set(divertIds[k], {});
    ReadItems(ar, [&](int id, std::string_view text) {
        const auto it = std::find(divertIds.begin(), divertIds.begin() + count, id);
        if (it != divertIds.begin() + count)
            diverted[static_cast<std::size_t>(it - divertIds.begin())] = text;
        else
            Put(id, text);
    });
}

bool operator==(const SharedPropertyBag& a, const SharedPropertyBag& b)
{
    if (a.m_entries == b.m_entries)
        return true;
    if (a.size() != b.size())
        return false;
    if (a.size() == 0)
        return true;
    return std::equal(a.m_entries->begin(), a.m_entries->end(), b.m_entries->begin(),
                      [](const SharedPropertyBag::Entry& x, const SharedPropertyBag::Entry& y) {
                          return x.id == y.id && x.text == y.text;
                      });
}

} // namespace glyph
