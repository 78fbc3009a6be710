// What a running print job shows and asks while it writes, without any window: the
// status of the label loop (document, printer, port, page) with its Cancel, the
// progress of a port transfer with its own Cancel, and the output file when the
// user picks it for each job. The GUI shows dialogs for it, the command line writes
// to stderr, tests record it.
//
// The loop disables the main window for its length (BeginJob .. EndJob) and polls
// IsAborted between batches; Pump lets waiting events run. The abort flag stays set
// after a cancelled job until the next BeginJob.
#pragma once

#include "services/MessageText.h"

#include <string>
#include <vector>

namespace glyph {

// The four texts of the status of a label loop.
struct PrintStatusTexts {
    std::string document; // the document's title
    std::string printer;  // the printer's name
    std::string port;     // "on <port>"
    std::string page;     // the page counter text, updated after each batch
};

class IPrintProgress {
public:
    virtual ~IPrintProgress() = default;

    // A label loop starts: disables the main window, shows the texts, clears the
    // abort flag.
    virtual void BeginJob(const PrintStatusTexts& texts) = 0;
    virtual void SetPageText(const std::string& text) = 0;
    // Lets waiting events run; false when the application is quitting.
    virtual bool Pump() = 0;
    // The user asked to stop.
    virtual bool IsAborted() const = 0;
    // The loop ended (normally or not): enables the main window, closes the status.
    virtual void EndJob() = 0;

    // A transfer to a port starts. `cancelHandle` is a file descriptor that a cancel
    // makes readable (the port writer polls it); the progress keeps it until EndPort.
    virtual void BeginPort(const std::string& portName, int cancelHandle) = 0;
    virtual void SetPortPercent(int percent) = 0;
    virtual void EndPort() = 0;

    // The output file of a job to a file, when the user chooses it for each job:
    // `path` comes with the name chosen last and goes back with the new one; false
    // when the user declined.
    virtual bool ChooseOutputFile(std::string& path) = 0;

    // Where a job's output went, when its driver can say (the picture printer's
    // folder and how many files): a message of the string table and its arguments.
    // The command line writes it to stderr, the windows show it on the main window's
    // status bar.
    virtual void TellOutput(int /*messageId*/, const std::vector<MessageTextArg>& /*args*/) {}
};

// The progress in use. Without one installed a job shows nothing, is never aborted,
// and an output file is never chosen (the job to a file ends as cancelled).
IPrintProgress& PrintProgress();
// Installs a progress (not owned); nullptr goes back to the silent one.
void SetPrintProgress(IPrintProgress* progress);
// True while a progress is installed.
bool HasPrintProgress();

// The status of a job, shown while the outermost of these scopes lives: BeginJob at
// its start, EndJob at its end. A job that waits for the print system before and
// after its label loop (the creation of the job, the end of its document) opens one
// around all of it, and the loop's own scope inside shows in the same window, so
// that the window and its Cancel are there for every wait. An inner scope leaves the
// texts and the abort flag as they are.
class PrintStatusScope {
public:
    explicit PrintStatusScope(const PrintStatusTexts& texts);
    ~PrintStatusScope();
    PrintStatusScope(const PrintStatusScope&) = delete;
    PrintStatusScope& operator=(const PrintStatusScope&) = delete;

private:
    IPrintProgress& m_progress;
};

// String ids of the status texts.
inline constexpr int IDS_PRINT_ON_PORT = 61504;   // "%1": the port
inline constexpr int IDS_PRINT_PAGE = 61507;      // "%u": the page counter

} // namespace glyph
