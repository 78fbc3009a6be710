#include "dialogs/wx/DesktopOpen.h"

#include <wx/process.h>
#include <wx/utils.h>

#include <cerrno>

namespace glyph {

namespace {

// The opener's process: wx tells it the exit status when the opener ends, and it
// goes with that.
class OpenerProcess : public wxProcess {
public:
    explicit OpenerProcess(std::function<void(const OpenerResult&)> done) : m_done(std::move(done)) {}

    void OnTerminate(int, int status) override
    {
        const auto done = std::move(m_done);
        delete this; // wx leaves an object without a handler to its owner
        done(OpenerResultOf(status));
    }
    std::function<void(const OpenerResult&)> TakeDone() { return std::move(m_done); }

private:
    std::function<void(const OpenerResult&)> m_done;
};

} // namespace

void OpenWithDesktop(const std::string& target, std::function<void(const OpenerResult&)> done)
{
    // Found here, so that a missing opener is told as such and wx's child never
    // writes its own line about a program it cannot run.
    const std::string opener = FindDesktopOpener();
    if (opener.empty()) {
        done({OpenerOutcome::missing, 0});
        return;
    }
    const char* argv[] = {opener.c_str(), target.c_str(), nullptr};
    auto* process = new OpenerProcess(std::move(done));
    errno = 0;
    if (wxExecute(argv, wxEXEC_ASYNC, process) != 0)
        return;
    const int error = errno != 0 ? errno : EAGAIN;
    const auto failed = process->TakeDone();
    delete process;
    failed({OpenerOutcome::notStarted, error});
}

} // namespace glyph
