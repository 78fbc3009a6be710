#include "app/Startup.h"

#include "app/SettingsTroubleNotice.h"

#include "dialogs/Language.h"

#include "document/DataRecords.h"
#include "document/UserInteraction.h"
#include "printing/ConsolePrinting.h"
#include "printing/PrintDocumentFile.h"
#include "printing/PrintProgress.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"

#include <optional>

namespace glyph {

namespace {

// Installs an interaction, a progress and the data-record layer (the printed
// document reads its records) for its lifetime. A data source that does not open
// asks nothing: the print reports it and ends.
class ConsoleSession {
public:
    explicit ConsoleSession(std::FILE* console) : m_interaction(console), m_progress(console), m_data(false)
    {
        SetUserInteraction(&m_interaction);
        SetPrintProgress(&m_progress);
        SetDocumentData(&m_data);
        m_settingsNotice.emplace(CSettingsStore::Global());
    }
    ~ConsoleSession()
    {
        m_settingsNotice.reset();
        SetDocumentData(nullptr);
        SetPrintProgress(nullptr);
        SetUserInteraction(nullptr);
    }
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

private:
    CConsoleInteraction m_interaction;
    CConsoleProgress m_progress;
    CDataRecords m_data;
    std::optional<CSettingsTroubleNotice> m_settingsNotice;
};

} // namespace

void LoadStartSettings(const CSettingsStore& store)
{
    SelectStartLanguage(store);
    AppOptions().Load(store);
}

StartAction ChooseStartAction(const CGMCommandLineInfo& info, bool displayAvailable)
{
    if (info.m_bVersion)
        return StartAction::showVersion;
    if (info.m_bHelp)
        return StartAction::showHelp;
    if (info.m_nShellCommand == ShellCommand::registerTypes)
        return StartAction::registerTypes;
    if (info.m_nShellCommand == ShellCommand::unregisterTypes)
        return StartAction::unregisterTypes;
    if (displayAvailable)
        return StartAction::runWindows;
    return info.IsPrint() ? StartAction::printHeadless : StartAction::noDisplay;
}

int PrintFromCommandLine(const CGMCommandLineInfo& info, std::FILE* console)
{
    ConsoleSession session(console);
    if (info.m_strFileName.empty()) {
        UserInteraction().ShowMessage(IDS_USAGE, {}, MessageButtons::ok, MessageIcon::error);
        return 1;
    }
    const PrintJobResult result = PrintDocumentFile(info.m_strFileName, info.m_nQuantity, console);
    if (const int signal = ConsoleStopSignal(); signal != 0 && result.outcome != PrintOutcome::done) {
        // The labels written before the stop went to the printer: say how many.
        UserInteraction().ShowMessage(IDS_PRINT_STOPPED, {result.labels}, MessageButtons::ok, MessageIcon::warning);
        return kStoppedExitBase + signal;
    }
    return result.outcome == PrintOutcome::done ? 0 : 1;
}

} // namespace glyph
