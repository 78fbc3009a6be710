#include "services/PropertyBag.h"

#include "services/PrivateBase64.h"
#include "services/StringUtil.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"

namespace glyph {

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
        ar.WriteByteString(EncodePrivateText(IntToText(id) + '=' + text));
}

void MergeBagItems(CArchive& ar, PropertyMap& bag)
{
    // Each item is "id=text", scrambled, in code-page bytes; an empty text removes.
    const auto put = [&bag](int id, std::string&& text) {
        if (text.empty())
            bag.erase(id);
        else
            bag.insert_or_assign(id, std::move(text));
    };
    const std::uint32_t count = ar.ReadCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string item = DecodePrivateBase64(ar.ReadByteString());
        FromCodePageInPlace(item);
        const auto eq = item.find('=');
        if (eq == std::string::npos) {
            put(0, std::move(item));
            continue;
        }
        const int id = AtoI(std::string_view(item).substr(0, eq));
        item.erase(0, eq + 1);
        put(id, std::move(item));
    }
}

} // namespace glyph
