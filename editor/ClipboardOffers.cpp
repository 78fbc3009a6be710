#include "editor/ClipboardOffers.h"

namespace glyph {

bool CClipboardOffers::Offers(std::string_view format, Clock::time_point now, const std::function<bool()>& ask)
{
    const auto kept = m_answers.find(format);
    if (kept != m_answers.end() && now >= kept->second.asked && now - kept->second.asked < kKeep)
        return kept->second.offered;
    const bool offered = ask();
    m_answers.insert_or_assign(std::string(format), Answer{offered, now});
    return offered;
}

} // namespace glyph
