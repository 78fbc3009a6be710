// A text for records held by the hundred thousand: it costs one pointer, holds
// nothing while empty, and its copies share one immutable string. Assigning a new
// text gives this record a string of its own and never changes what its copies see;
// assigning the text it already holds keeps the shared one, so that records read
// from a file with a common text (a default alphabet, the sample script) keep a
// single string between them.
#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace glyph {

class CArchive;

class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::string_view text);
    SharedText(const char* text) : SharedText(std::string_view(text)) {}
    SharedText(const SharedText& other) noexcept;
    SharedText(SharedText&& other) noexcept : m_rep(other.m_rep) { other.m_rep = nullptr; }
    ~SharedText() { Release(); }

    SharedText& operator=(const SharedText& other) noexcept;
    SharedText& operator=(SharedText&& other) noexcept;
    // Keeps the string it holds when the text is the same.
    SharedText& operator=(std::string_view text);
    SharedText& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const { return m_rep != nullptr ? m_rep->text : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }

    bool empty() const { return m_rep == nullptr; }
    std::size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }
    const char* c_str() const { return str().c_str(); }
    void clear() noexcept { Release(); }
    // The same string as the other's (not merely an equal text).
    bool SharesWith(const SharedText& other) const { return m_rep != nullptr && m_rep == other.m_rep; }

    friend bool operator==(const SharedText& a, const SharedText& b)
    {
        return a.m_rep == b.m_rep || a.str() == b.str();
    }
    friend bool operator==(const SharedText& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend bool operator==(const SharedText& a, const char* b) { return std::string_view(a.str()) == b; }

private:
    struct Rep {
        explicit Rep(std::string_view t) : text(t) {}
        std::atomic<std::size_t> refs{1};
        const std::string text;
    };
    static const std::string& Empty();
    void Release() noexcept;

    Rep* m_rep = nullptr;  // null for the empty text
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);
// Stored as the archive's strings; a text read that equals the one held keeps it shared.
CArchive& operator<<(CArchive& ar, const SharedText& text);
CArchive& operator>>(CArchive& ar, SharedText& text);

} // namespace glyph
