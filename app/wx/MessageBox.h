// The model's messages and questions as modal message boxes, captioned with the
// program's name.
#pragma once

#include "document/UserInteraction.h"

class wxWindow;

namespace glyph {

MessageAnswer ShowMessageBox(wxWindow* parent, int messageId, const std::vector<MessageArg>& args,
                             MessageButtons buttons, MessageIcon icon);

// The interaction of a start that shows no main window (printing from the command
// line with a display): message boxes without a parent.
class CMessageBoxInteraction : public IUserInteraction {
public:
    MessageAnswer ShowMessage(int messageId, const std::vector<MessageArg>& args, MessageButtons buttons,
                              MessageIcon icon) override
    {
        return ShowMessageBox(nullptr, messageId, args, buttons, icon);
    }
};

} // namespace glyph
