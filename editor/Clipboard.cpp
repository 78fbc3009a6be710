#include "editor/Clipboard.h"

namespace glyph {

namespace {

IClipboard* g_installed = nullptr;

CMemoryClipboard& ProcessClipboard()
{
    static CMemoryClipboard clipboard;
    return clipboard;
}

} // namespace

bool CMemoryClipboard::Put(std::string_view format, const std::vector<std::uint8_t>& bytes)
{
    m_data.clear();
    m_data.emplace(std::string(format), bytes);
    return true;
}

std::optional<std::vector<std::uint8_t>> CMemoryClipboard::Get(std::string_view format) const
{
    const auto it = m_data.find(format);
    if (it == m_data.end())
        return std::nullopt;
    return it->second;
}

void CMemoryClipboard::Request(std::string_view format, const void*, ClipboardReplyFn done)
{
    std::optional<std::vector<std::uint8_t>> bytes = Get(format);
    if (!bytes)
        done({ClipboardReply::Outcome::absent, {}});
    else
        done({ClipboardReply::Outcome::received, std::move(*bytes)});
}

bool CMemoryClipboard::Offers(std::string_view format) { return m_data.find(format) != m_data.end(); }

IClipboard& Clipboard() { return g_installed != nullptr ? *g_installed : ProcessClipboard(); }

void SetClipboard(IClipboard* clipboard) { g_installed = clipboard; }

} // namespace glyph
