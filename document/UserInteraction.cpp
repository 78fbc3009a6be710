#include "document/UserInteraction.h"

namespace glyph {

namespace {

class SilentInteraction final : public IUserInteraction {
public:
    MessageAnswer ShowMessage(int, const std::vector<MessageArg>&, MessageButtons buttons, MessageIcon) override
    {
        switch (buttons) {
        case MessageButtons::ok:
            return MessageAnswer::ok;
        case MessageButtons::yesNo:
            return MessageAnswer::no;
        case MessageButtons::okCancel:
        case MessageButtons::yesNoCancel:
        case MessageButtons::retryCancel:
            break;
        }
        return MessageAnswer::cancel;
    }
};

SilentInteraction g_silent;
IUserInteraction* g_current = nullptr;

} // namespace

IUserInteraction& UserInteraction() { return g_current ? *g_current : g_silent; }

void SetUserInteraction(IUserInteraction* interaction) { g_current = interaction; }

} // namespace glyph
