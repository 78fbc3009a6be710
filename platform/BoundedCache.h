// A cache of values under byte-string keys with a size bound kept by two
// generations: new entries go into the current one; when it is full it becomes the
// older one and the one before it is dropped. An entry found in the older
// generation moves back into the current one, so what is in use stays while a long
// run of one-off keys (a print job's serials) passes through without clearing
// everything at once. Lookups take a string_view and allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace glyph {

template <class Value>
class CBoundedCache {
public:
    // At most `limit` entries in all (at least two).
    explicit CBoundedCache(std::size_t limit) : m_half(limit < 2 ? 1 : limit / 2) { m_current.reserve(m_half); }

    // The value under the key, or nullptr.
    Value* Find(std::string_view key)
    {
        if (auto it = m_current.find(key); it != m_current.end())
            return &it->second;
        auto old = m_older.find(key);
        if (old == m_older.end())
            return nullptr;
        Value value = std::move(old->second);
        m_older.erase(old);
        return &Insert(key, std::move(value));
    }

    // Stores the value under a key not in the cache.
    Value& Insert(std::string_view key, Value value)
    {
        if (m_current.size() >= m_half) {
            m_older = std::move(m_current);
            m_current = Map();
            m_current.reserve(m_half);
        }
        return m_current.emplace(std::string(key), std::move(value)).first->second;
    }

    void Clear()
    {
        m_current.clear();
        m_older.clear();
    }

    std::size_t Size() const { return m_current.size() + m_older.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    std::size_t m_half;
    Map m_current;
    Map m_older;
};

// Appends the bytes of each number to a cache key.
inline void AppendKeyInts(std::string& key, std::initializer_list<std::int64_t> values)
{
    for (const std::int64_t value : values)
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace glyph
