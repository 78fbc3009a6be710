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
#include "services/MessageText.h"
#include "services/Resources.h"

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

    bool RefusedAQuestion() const { return m_interaction.RefusedAQuestion(); }

private:
    CConsoleInteraction m_interaction;
    CConsoleProgress m_progress;
    CDataRecords m_data;
    std::optional<CSettingsTroubleNotice> m_settingsNotice;
};

// The exit status of a print from the command line. A stop by a signal says how
// many whole labels went out before it.
int CommandLinePrintStatus(const PrintJobResult& result, std::FILE* console)
{
    if (const int signal = ConsoleStopSignal(); signal != 0 && result.outcome != PrintOutcome::done) {
        std::fprintf(console, "%s: %s\n", std::string(kProgramName).c_str(),
                     LoadMessageText(IDS_PRINT_STOPPED, {result.labels}, MessageMedium::terminal).c_str());
        std::fflush(console);
        return kStoppedExitBase + signal;
    }
    return result.outcome == PrintOutcome::done ? 0 : 1;
}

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
    // A question that took its safe answer ended the print before anything went out:
    // the answer was told with the question, and this says what it meant.
    if (result.outcome != PrintOutcome::done && result.labels == 0 && ConsoleStopSignal() == 0 &&
        session.RefusedAQuestion()) {
        std::fprintf(console, "%s: %s\n", std::string(kProgramName).c_str(),
                     LoadResourceString(IDS_NOTHING_PRINTED).c_str());
        std::fflush(console);
    }
    return CommandLinePrintStatus(result, console);
}

int PrintFromCommandLineInWindows(const CGMCommandLineInfo& info, const CommandLinePrintWindows& windows,
                                  std::FILE* console)
{
    if (info.m_strFileName.empty()) {
        UserInteraction().ShowMessage(IDS_USAGE, {}, MessageButtons::ok, MessageIcon::error);
        return 1;
    }
    // The job's status goes to the console, and Ctrl+C or SIGTERM stop it there; a
    // start that installed the console's progress before it asked for the printers
    // keeps that one.
    std::optional<CConsoleProgress> progress;
    if (!HasPrintProgress()) {
        progress.emplace(console);
        SetPrintProgress(&*progress);
    }
    const PrintJobResult result = RunCheckedPrintJob([&]() -> PrintJobResult {
        std::string missingPrinter;
        CGMDoc* doc = windows.open(info.m_strFileName, missingPrinter);
        if (doc == nullptr)
            return {PrintOutcome::failed, 0};
        if (PrintProgress().IsAborted())
            return {PrintOutcome::cancelled, 0};
        if (!TellPrintNotices(*doc, info.m_strFileName, missingPrinter, console))
            return {PrintOutcome::failed, 0};
        return windows.print(*doc, info.m_nQuantity);
    });
    if (progress)
        SetPrintProgress(nullptr);
    return CommandLinePrintStatus(result, console);
}

} // namespace glyph
