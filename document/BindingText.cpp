#include "document/BindingText.h"

#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "objects/DrawObj.h"
#include "platform/Archive.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <vector>

namespace glyph {
namespace {

[[noreturn]] void Unreadable(const std::string& why)
{
    throw CArchiveException(CArchiveException::generic, "binding text: " + why);
}

int ParseId(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        Unreadable("'" + std::string(text) + "' is not an id");
    return value;
}

// Of a sorted list of (id, item) pairs, the first item with the id, or nullptr.
template <class T>
T* FindFirst(const std::vector<std::pair<int, T*>>& byId, int id)
{
    const auto it = std::lower_bound(byId.begin(), byId.end(), id,
                                     [](const std::pair<int, T*>& entry, int key) { return entry.first < key; });
    return it != byId.end() && it->first == id ? it->second : nullptr;
}

// Sorts by id; of pairs sharing an id, the first given stays first. A list in id
// order already (as files store it) is left as it is, without the sort's buffer.
template <class T>
void SortById(std::vector<std::pair<int, T*>>& byId)
{
    const auto byFirst = [](const std::pair<int, T*>& a, const std::pair<int, T*>& b) { return a.first < b.first; };
    if (!std::is_sorted(byId.begin(), byId.end(), byFirst))
        std::stable_sort(byId.begin(), byId.end(), byFirst);
}

// The objects of one list by id: the list's pointers in id order, so that a
// document of many objects binds in n log n time and little memory; of objects
// sharing an id (a damaged file), the first in the list is found.
class ObjectIndex {
public:
    explicit ObjectIndex(std::span<CDrawObj* const> objects) : m_sorted(objects.begin(), objects.end())
    {
        const auto byId = [](const CDrawObj* a, const CDrawObj* b) { return a->m_nId < b->m_nId; };
        if (!std::is_sorted(m_sorted.begin(), m_sorted.end(), byId))
            std::stable_sort(m_sorted.begin(), m_sorted.end(), byId);
    }
    CDrawObj* Find(int id) const
    {
        const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), id,
                                         [](const CDrawObj* object, int key) { return object->m_nId < key; });
        return it != m_sorted.end() && (*it)->m_nId == id ? *it : nullptr;
    }

private:
    std::vector<CDrawObj*> m_sorted;
};

std::vector<CDrawObj*> MemberList(const CDrawGroup& group)
{
    std::vector<CDrawObj*> members;
    for (const auto& member : group.GetMembers())
        members.push_back(member.get());
    return members;
}

void Build(std::span<CDrawObj* const> objects, std::string& out)
{
    for (const CDrawObj* object : objects) {
        const std::string id = std::to_string(object->m_nId);
        // By class: a stored kind number does not make an object a group.
        if (const auto* group = dynamic_cast<const CDrawGroup*>(object)) {
            out += ":;" + id;
            Build(MemberList(*group), out);
            out += ";" + id;
            continue;
        }
        out += ":" + id;
        for (const CVariable* variable : object->GetVariables())
            out += "," + std::to_string(variable->m_nId);
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The closing marker ';' + id at or after `from`, not followed by a digit. A group of
// the same id opened inside (":;" + id) takes the next marker of its own, so that the
// text of nested groups with one id (a damaged file can give two groups one id) still
// reads back.
std::size_t FindClosingMarker(std::string_view text, std::string_view id, std::size_t from)
{
    const std::string marker = ";" + std::string(id);
    int open = 0;
    for (std::size_t at = text.find(marker, from); at != std::string_view::npos; at = text.find(marker, at + 1)) {
        const std::size_t after = at + marker.size();
        if (after < text.size() && IsDigit(text[after]))
            continue;
        if (at > 0 && text[at - 1] == ':')
            ++open;
        else if (open-- == 0)
            return at;
    }
    return std::string_view::npos;
}

// Reads the text against the lists; the index of a group's members is made once,
// however often a damaged text names the group.
class Binder {
public:
    explicit Binder(const VariableIndex& variables) : m_variables(variables) {}

    void Parse(std::string_view text, const ObjectIndex& objects, int depth)
    {
        if (depth > CArchive::kMaxObjectDepth)
            Unreadable("groups nested too deep");
        std::size_t pos = 0;
        while (pos < text.size()) {
            if (text[pos] != ':')
                Unreadable("an entry does not begin with ':'");
            if (text.compare(pos, 2, ":;") == 0) {
                const std::size_t idStart = pos + 2;
                const std::size_t idEnd = std::min(text.find(':', idStart), text.find(';', idStart));
                const std::string_view id =
                    text.substr(idStart, idEnd == std::string_view::npos ? text.npos : idEnd - idStart);
                const int groupId = ParseId(id);
                const std::size_t close = FindClosingMarker(text, id, idStart + id.size());
                if (close == std::string_view::npos)
                    Unreadable("group " + std::string(id) + " is not closed");
                const std::string_view members = text.substr(idStart + id.size(), close - idStart - id.size());
                if (auto* group = dynamic_cast<CDrawGroup*>(objects.Find(groupId)))
                    Parse(members, MemberIndex(*group), depth + 1);
                pos = close + 1 + id.size();
                continue;
            }
            const std::size_t next = text.find(':', pos + 1);
            const std::string_view entry =
                text.substr(pos + 1, next == std::string_view::npos ? text.npos : next - pos - 1);
            BindEntry(entry, objects);
            pos = next == std::string_view::npos ? text.size() : next;
        }
    }

private:
    void BindEntry(std::string_view entry, const ObjectIndex& objects)
    {
        std::vector<std::string_view>& pieces = m_pieces; // reused: one entry per object
        pieces.clear();
        for (std::size_t start = 0;;) {
            const std::size_t comma = entry.find(',', start);
            pieces.push_back(
                entry.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        CDrawObj* object = objects.Find(ParseId(pieces.front()));
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            const int id = ParseId(pieces[i]);
            // A group has no bound data of its own.
            if (object == nullptr || dynamic_cast<CDrawGroup*>(object) != nullptr)
                continue;
            if (CVariable* variable = m_variables.Find(id))
                object->AddVariable(variable);
        }
    }

    const ObjectIndex& MemberIndex(const CDrawGroup& group)
    {
        auto it = m_memberIndexes.find(&group);
        if (it == m_memberIndexes.end())
            it = m_memberIndexes.try_emplace(&group, MemberList(group)).first;
        return it->second;
    }

    const VariableIndex& m_variables;
    std::unordered_map<const CDrawGroup*, ObjectIndex> m_memberIndexes;
    std::vector<std::string_view> m_pieces;
};

} // namespace

VariableIndex::VariableIndex(const std::map<int, CVariable*>& byId) : m_byId(byId.begin(), byId.end()) {}

VariableIndex::VariableIndex(std::vector<std::pair<int, CVariable*>> entries) : m_byId(std::move(entries))
{
    SortById(m_byId);
}

CVariable* VariableIndex::Find(int id) const { return FindFirst(m_byId, id); }

std::string BuildBindingText(std::span<CDrawObj* const> objects)
{
    std::string out;
    Build(objects, out);
    return out;
}

void ParseBindingText(std::string_view text, std::span<CDrawObj* const> objects,
                      const VariableIndex& variables)
{
    if (text.empty() || text.front() != ':')
        return;
    Binder(variables).Parse(text, ObjectIndex(objects), 0);
}

} // namespace glyph
