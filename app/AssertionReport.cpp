#include "app/AssertionReport.h"

#include "services/MessageText.h"
#include "services/Resources.h"

namespace glyph {

std::optional<std::string> CAssertionReport::Report(const AssertionRecord& record)
{
    std::string key = record.file;
    key += '\n';
    key += std::to_string(record.line);
    key += '\n';
    key += record.condition;
    key += '\n';
    key += record.message;
    {
        const std::lock_guard lock(m_mutex);
        if (m_reported.size() >= kMaxReported || !m_reported.insert(std::move(key)).second)
            return std::nullopt;
    }
    const std::vector<MessageTextArg> args{record.function, record.file, record.line, record.condition, record.message};
    return LoadMessageText(IDS_TOOLKIT_ASSERTION, ShownMessageArgs(IDS_TOOLKIT_ASSERTION, args, MessageMedium::terminal)) +
           "\n";
}

} // namespace glyph
