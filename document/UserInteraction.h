// How the model speaks to the user. The model never opens a window: it reports a
// message by its string-table id and arguments through this interface, which the
// GUI shows as a message box, the command line prints, and tests fake.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace glyph {

// Message ids of the string table that the model reports. Id 0 has no string: its
// first argument is the whole text (errors that come from a library or the system).
inline constexpr int MSG_PLAIN_TEXT = 0;
inline constexpr int MSG_NEWER_FILE_VERSION = 11009; // "%s" program, "%s" program, "%d" major version

// An argument for the message's printf-style placeholders, in order.
using MessageArg = std::variant<int, std::string>;

enum class MessageButtons { ok, okCancel, yesNo, yesNoCancel, retryCancel };
enum class MessageIcon { none, information, warning, error, question };
enum class MessageAnswer { ok, cancel, yes, no, retry };

class IUserInteraction {
public:
    virtual ~IUserInteraction() = default;
    // Shows the message and answers the button chosen.
    virtual MessageAnswer ShowMessage(int messageId, const std::vector<MessageArg>& args,
                                      MessageButtons buttons, MessageIcon icon) = 0;
    // Asks for one line of text (a script's input box): the text entered, nothing
    // when cancelled. Where no one can be asked, the default text is the answer.
    virtual std::optional<std::string> AskText(const std::string& /*prompt*/, const std::string& /*title*/,
                                               const std::string& defaultText)
    {
        return defaultText;
    }
    // Long work starts (true) or ends (false) on the user-interface thread: the
    // windows show the wait cursor in between, except over a message or question
    // asked meanwhile. Calls nest.
    virtual void ShowWaitCursor(bool /*on*/) {}
};

// The interaction in use. Without one installed, messages go nowhere and every
// question is answered with its safe choice (OK for a notice, else Cancel or No).
IUserInteraction& UserInteraction();
// Installs an interaction (not owned); nullptr goes back to the silent one.
void SetUserInteraction(IUserInteraction* interaction);

// The wait cursor for the life of the object, through the interaction in use when it
// was made.
class CWaitCursor {
public:
    CWaitCursor() : m_interaction(UserInteraction()) { m_interaction.ShowWaitCursor(true); }
    ~CWaitCursor() { m_interaction.ShowWaitCursor(false); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    IUserInteraction& m_interaction;
};

// Input refused with a message of the string table that tells why. It is not shown
// where it is raised: whoever knows the input's name shows it with that name (the
// document's open names its file).
class CRefusedInput : public std::exception {
public:
    CRefusedInput(int messageId, std::vector<MessageArg> args) : m_messageId(messageId), m_args(std::move(args)) {}
    const char* what() const noexcept override { return "input refused"; }
    int GetMessageId() const { return m_messageId; }
    const std::vector<MessageArg>& GetArgs() const { return m_args; }

private:
    int m_messageId;
    std::vector<MessageArg> m_args;
};

// A failure that has already been reported to the user: whoever catches it shows
// nothing more.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "failure already reported to the user"; }
};

} // namespace glyph
