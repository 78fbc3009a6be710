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

} // namespace

IPrintProgress& PrintProgress()
{
    IPrintProgress* progress = g_progress.load();
    return progress ? *progress : g_silent;
}

void SetPrintProgress(IPrintProgress* progress) { g_progress.store(progress); }

bool HasPrintProgress() { return g_progress.load() != nullptr; }

} // namespace glyph
