#include "editor/ClipboardRequests.h"

#include <algorithm>

namespace glyph {

int CClipboardRequests::Add(const void* asker, ClipboardReplyFn done, Clock::time_point now)
{
    const int number = m_next++;
    m_requests.emplace(number, Request{asker, std::move(done), now + kLimit});
    return number;
}

bool CClipboardRequests::Arrived(int request)
{
    const auto it = m_requests.find(request);
    if (it == m_requests.end() || it->second.ended)
        return false;
    it->second.ended = true;
    return true;
}

std::vector<int> CClipboardRequests::Expired(Clock::time_point now)
{
    std::vector<int> expired;
    for (auto& [number, request] : m_requests)
        if (!request.ended && request.limit <= now) {
            request.ended = true;
            expired.push_back(number);
        }
    return expired;
}

ClipboardReplyFn CClipboardRequests::Take(int request)
{
    const auto it = m_requests.find(request);
    if (it == m_requests.end() || !it->second.ended)
        return {};
    ClipboardReplyFn done = std::move(it->second.done);
    m_requests.erase(it);
    return done;
}

bool CClipboardRequests::Waiting(int request) const
{
    const auto it = m_requests.find(request);
    return it != m_requests.end() && !it->second.ended;
}

void CClipboardRequests::Withdraw(const void* asker)
{
    std::erase_if(m_requests, [asker](const auto& entry) { return entry.second.asker == asker; });
}

std::optional<CClipboardRequests::Clock::time_point> CClipboardRequests::NextLimit() const
{
    std::optional<Clock::time_point> next;
    for (const auto& [number, request] : m_requests)
        if (!request.ended && (!next || request.limit < *next))
            next = request.limit;
    return next;
}

} // namespace glyph
