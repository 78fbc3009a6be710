#include "app/wx/MessageBox.h"

#include "services/MessageText.h"
#include "services/Resources.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace glyph {

namespace {
// The Retry button's text: wx has no stock Retry button, and its catalogue has no
// Chinese for one.
constexpr int IDS_RETRY_BUTTON = 19165;
} // namespace

MessageAnswer ShowMessageBox(wxWindow* parent, int messageId, const std::vector<MessageArg>& args,
                             MessageButtons buttons, MessageIcon icon)
{
    long style = 0;
    switch (buttons) {
    case MessageButtons::ok: style = wxOK; break;
    case MessageButtons::okCancel: style = wxOK | wxCANCEL; break;
    case MessageButtons::yesNo: style = wxYES_NO; break;
    case MessageButtons::yesNoCancel: style = wxYES_NO | wxCANCEL; break;
    case MessageButtons::retryCancel: style = wxOK | wxCANCEL; break;
    }
    switch (icon) {
    case MessageIcon::none: break;
    case MessageIcon::information: style |= wxICON_INFORMATION; break;
    case MessageIcon::warning: style |= wxICON_WARNING; break;
    case MessageIcon::error: style |= wxICON_ERROR; break;
    case MessageIcon::question: style |= wxICON_QUESTION; break;
    }
    // A message is answered with the ordinary pointer, also during long work.
    const wxBusyCursorSuspender pointer;
    wxMessageDialog dialog(parent, wxString::FromUTF8(LoadMessageText(messageId, args, MessageMedium::window)),
                           wxString::FromUTF8(std::string(kProgramName)), style);
    if (buttons == MessageButtons::retryCancel)
        dialog.SetOKCancelLabels(wxString::FromUTF8(LoadResourceString(IDS_RETRY_BUTTON)), wxID_CANCEL);
    switch (dialog.ShowModal()) {
    case wxID_OK: return buttons == MessageButtons::retryCancel ? MessageAnswer::retry : MessageAnswer::ok;
    case wxID_YES: return MessageAnswer::yes;
    case wxID_NO: return MessageAnswer::no;
    default: return MessageAnswer::cancel;
    }
}

} // namespace glyph
