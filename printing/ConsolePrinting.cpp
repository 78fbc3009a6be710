#include "printing/ConsolePrinting.h"

#include "platform/ControlCharacters.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/SchedulerConnection.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace glyph {

namespace {

volatile std::sig_atomic_t g_aborted = 0;
// Read by the picture readers' stop check, which may run on any thread.
std::atomic<int> g_stopSignal = 0;
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
std::atomic<int> g_cancelHandle = -1;
// Whether the labels are being drawn and sent (BeginJob .. EndJob).
std::atomic<bool> g_inJob = false;

// The picture readers' stop check: a stop signal came while the document and its
// pictures were read. Within the job a picture is read whole: the stop is answered
// after the batch, and no label of the batch goes out without its picture.
bool StopSignalCame() { return g_stopSignal.load() != 0 && !g_inJob.load(); }

extern "C" void OnStopSignal(int signal)
{
    g_aborted = 1;
    g_stopSignal = signal;
    // Ends any wait for the scheduler as well.
    RequestSchedulerStop();
    const int handle = g_cancelHandle.load();
    if (handle >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(handle, &one, sizeof one);
    }
}

std::string ArgText(const MessageArg& arg)
{
    if (const int* number = std::get_if<int>(&arg))
        return std::to_string(*number);
    return std::get<std::string>(arg);
}

} // namespace

std::string FormatMessageText(int messageId, const std::vector<MessageArg>& args)
{
    const std::string pattern = messageId == MSG_PLAIN_TEXT || LoadResourceString(messageId).empty()
                                  ? std::string()
                                  : LoadResourceString(messageId);
    if (pattern.empty()) {
        // No text of its own: the first argument is the text, else the id.
        if (!args.empty())
            return ArgText(args.front());
        return "message " + std::to_string(messageId);
    }
    std::string text;
    std::size_t next = 0; // the next argument of a printf-style placeholder
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            text += c;
            continue;
        }
        const char kind = pattern[i + 1];
        if (kind == '%') {
            text += '%';
        } else if (kind >= '1' && kind <= '9') {
            const auto index = static_cast<std::size_t>(kind - '1');
            text += index < args.size() ? ArgText(args[index]) : std::string();
        } else if (kind == 's' || kind == 'd' || kind == 'u') {
            text += next < args.size() ? ArgText(args[next]) : std::string();
            ++next;
        } else {
            text += c;
            continue;
        }
        ++i;
    }
    return text;
}

// ---- progress

CConsoleProgress::CConsoleProgress(std::FILE* out) : m_out(out), m_pictureStop(&StopSignalCame)
{
    g_aborted = 0;
    g_stopSignal = 0;
    g_inJob = false;
    ClearSchedulerStop();
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    // Reads and writes go on after the signal: the job ends at the next batch.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
}

CConsoleProgress::~CConsoleProgress()
{
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    g_cancelHandle = -1;
}

void CConsoleProgress::BeginJob(const PrintStatusTexts& texts)
{
    // A stop that came before the job (while the printers or the data were read)
    // stops it too.
    g_aborted = g_stopSignal.load() != 0 ? 1 : 0;
    g_inJob = true;
    m_page.clear();
    // The document's, the printer's and the port's names come from outside.
    std::fprintf(m_out, "%s: %s - %s %s\n", std::string(kProgramName).c_str(),
                 EscapeControlCharacters(texts.document).c_str(), EscapeControlCharacters(texts.printer).c_str(),
                 EscapeControlCharacters(texts.port).c_str());
}

bool CConsoleProgress::IsAborted() const { return g_aborted != 0; }

int ConsoleStopSignal() { return g_stopSignal; }

void CConsoleProgress::EndJob()
{
    g_inJob = false;
    if (!m_page.empty())
        std::fprintf(m_out, "%s: %s\n", std::string(kProgramName).c_str(), EscapeControlCharacters(m_page).c_str());
    std::fflush(m_out);
}

void CConsoleProgress::BeginPort(const std::string& portName, int cancelHandle)
{
    g_cancelHandle = cancelHandle;
    std::fprintf(m_out, "%s: %s\n", std::string(kProgramName).c_str(), EscapeControlCharacters(portName).c_str());
}

void CConsoleProgress::EndPort() { g_cancelHandle = -1; }

void CConsoleProgress::TellOutput(int messageId, const std::vector<MessageTextArg>& args)
{
    std::fprintf(m_out, "%s: %s\n", std::string(kProgramName).c_str(),
                 LoadMessageText(messageId, args, MessageMedium::terminal).c_str());
    std::fflush(m_out);
}

// ---- messages

MessageAnswer CConsoleInteraction::ShowMessage(int messageId, const std::vector<MessageArg>& args,
                                               MessageButtons buttons, MessageIcon /*icon*/)
{
    const std::vector<MessageArg> shown = ShownMessageArgs(messageId, args, MessageMedium::terminal);
    const std::string program(kProgramName);
    std::fprintf(m_out, "%s: %s\n", program.c_str(), FormatMessageText(messageId, shown).c_str());
    MessageAnswer answer = MessageAnswer::cancel;
    switch (buttons) {
    case MessageButtons::ok:
        answer = MessageAnswer::ok;
        break;
    case MessageButtons::yesNo:
        answer = MessageAnswer::no;
        break;
    default:
        break;
    }
    if (answer != MessageAnswer::ok) {
        m_bRefused = true;
        std::fprintf(m_out, "%s: %s\n", program.c_str(),
                     LoadResourceString(answer == MessageAnswer::no ? IDS_CONSOLE_ANSWER_NO : IDS_CONSOLE_ANSWER_CANCEL)
                         .c_str());
    }
    std::fflush(m_out);
    return answer;
}

} // namespace glyph
