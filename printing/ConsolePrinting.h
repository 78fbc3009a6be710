// Printing without a display: the progress of a job and the messages of the model
// go to stderr. Ctrl+C (SIGINT) and SIGTERM stop the job after the batch it is in,
// end any wait for the scheduler and cancel a port transfer; every question takes its safe answer (No, Cancel),
// and an output file, when one is to be chosen, keeps the name chosen last.
// While a console progress is installed, a picture being read or drawn as the
// document opens is given up at such a signal (PictureStop.h): the run ends without
// waiting for it. A picture read during the job (a label's data-source picture) is
// read whole, so that no label of the batch goes out without it.
#pragma once

#include "document/UserInteraction.h"
#include "platform/image/PictureStop.h"
#include "printing/PrintProgress.h"

#include <csignal>
#include <cstdio>

namespace glyph {

class CConsoleProgress : public IPrintProgress {
public:
    // Installs the signal handlers and the picture readers' stop check for its
    // lifetime; `out` is where it writes.
    explicit CConsoleProgress(std::FILE* out = stderr);
    ~CConsoleProgress() override;
    CConsoleProgress(const CConsoleProgress&) = delete;
    CConsoleProgress& operator=(const CConsoleProgress&) = delete;

    void BeginJob(const PrintStatusTexts& texts) override;
    void SetPageText(const std::string& text) override { m_page = text; }
    bool Pump() override { return true; }
    bool IsAborted() const override;
    void EndJob() override;
    void BeginPort(const std::string& portName, int cancelHandle) override;
    void SetPortPercent(int /*percent*/) override {}
    void EndPort() override;
    bool ChooseOutputFile(std::string& path) override { return !path.empty(); }
    // One line on `out`, the arguments' control characters escaped.
    void TellOutput(int messageId, const std::vector<MessageTextArg>& args) override;

private:
    std::FILE* m_out;
    std::string m_page;
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
    CPictureStopScope m_pictureStop;
};

// A question is written with a second line that says which answer was taken, since
// no one can give one here.
inline constexpr int IDS_CONSOLE_ANSWER_NO = 20700;
inline constexpr int IDS_CONSOLE_ANSWER_CANCEL = 20701;

class CConsoleInteraction : public IUserInteraction {
public:
    explicit CConsoleInteraction(std::FILE* out = stderr) : m_out(out) {}
    MessageAnswer ShowMessage(int messageId, const std::vector<MessageArg>& args, MessageButtons buttons,
                              MessageIcon icon) override;
    // A question was answered No or Cancel since this interaction was made.
    bool RefusedAQuestion() const { return m_bRefused; }

private:
    std::FILE* m_out;
    bool m_bRefused = false;
};

// The signal (SIGINT, SIGTERM) that stopped the print since the last console
// progress was made; 0 when none came.
int ConsoleStopSignal();

// The text of a message: the string of the id with "%1".."%9" and the printf-style
// "%s", "%d" and "%u" filled from the arguments in order ("%%" is a percent sign).
std::string FormatMessageText(int messageId, const std::vector<MessageArg>& args);

} // namespace glyph
