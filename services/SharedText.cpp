#include "services/SharedText.h"

#include "platform/Archive.h"

#include <ostream>

namespace glyph {

SharedText::SharedText(std::string_view text)
{
    if (!text.empty())
        m_rep = new Rep(text);
}

SharedText::SharedText(const SharedText& other) noexcept : m_rep(other.m_rep)
{
    if (m_rep != nullptr)
        m_rep->refs.fetch_add(1, std::memory_order_relaxed);
}

SharedText& SharedText::operator=(const SharedText& other) noexcept
{
    if (other.m_rep != m_rep) {
        if (other.m_rep != nullptr)
            other.m_rep->refs.fetch_add(1, std::memory_order_relaxed);
        Release();
        m_rep = other.m_rep;
    }
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept
{
    if (&other != this) {
        Release();
        m_rep = other.m_rep;
        other.m_rep = nullptr;
    }
    return *this;
}

SharedText& SharedText::operator=(std::string_view text)
{
    if (text == std::string_view(str()))
        return *this;
    // Made before the old one goes: the text may lie inside it.
    SharedText made(text);
    return *this = std::move(made);
}

const std::string& SharedText::Empty()
{
    static const std::string empty;
    return empty;
}

void SharedText::Release() noexcept
{
    Rep* rep = m_rep;
    m_rep = nullptr;
    if (rep != nullptr && rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete rep;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }

CArchive& operator<<(CArchive& ar, const SharedText& text) { return ar << text.str(); }

CArchive& operator>>(CArchive& ar, SharedText& text)
{
    std::string read;
    ar >> read;
    text = read;
    return ar;
}

} // namespace glyph
