#include "printing/PrintProgress.h"

#include <atomic>

namespace glyph {

namespace {

// Shows nothing, never aborts, chooses no file.
class CSilentProgress : public IPrintProgress {
public:
    void BeginJob(const PrintStatusTexts& /*texts*/) override {}
    void SetPageText(const std::string& /*text*/) override {}
    bool Pump() override { return true; }
    bool IsAborted() const override { return false; }
    void EndJob() override {}
    void BeginPort(const std::string& /*portName*/, int /*cancelHandle*/) override {}
    void SetPortPercent(int /*percent*/) override {}
    void EndPort() override {}
    bool ChooseOutputFile(std::string& /*path*/) override { return false; }
};

CSilentProgress g_silent;
std::atomic<IPrintProgress*> g_progress = nullptr;
// Status scopes open on the user-interface thread.
int g_statusScopes = 0;

} // namespace

IPrintProgress& PrintProgress()
{
    IPrintProgress* progress = g_progress.load();
    return progress ? *progress : g_silent;
}

void SetPrintProgress(IPrintProgress* progress) { g_progress.store(progress); }

bool HasPrintProgress() { return g_progress.load() != nullptr; }

PrintStatusScope::PrintStatusScope(const PrintStatusTexts& texts) : m_progress(PrintProgress())
{
    if (g_statusScopes++ == 0)
        m_progress.BeginJob(texts);
}

PrintStatusScope::~PrintStatusScope()
{
    if (--g_statusScopes == 0)
        m_progress.EndJob();
}

} // namespace glyph
