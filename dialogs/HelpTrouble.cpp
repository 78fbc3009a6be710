#include "dialogs/HelpTrouble.h"

#include "services/MessageText.h"
#include "services/Resources.h"

namespace glyph {

namespace {

constexpr int IDS_NO_HELP_BOOK = 21110;
constexpr int IDS_HELP_BOOK_NOT_SHOWN = 21111; // "%1" the book's path

std::string WithReason(const std::string& reason) { return LoadResourceString(IDS_HELP_FAILED) + "\n" + reason; }

} // namespace

std::string NoHelpBookText() { return WithReason(LoadResourceString(IDS_NO_HELP_BOOK)); }

std::string HelpBookNotShownText(const std::string& book)
{
    return WithReason(LoadMessageText(IDS_HELP_BOOK_NOT_SHOWN, {book}, MessageMedium::window));
}

} // namespace glyph
