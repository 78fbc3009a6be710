#include "app/wx/GlyphmillApp.h"

#include "app/DdeStart.h"
#include "app/DesktopRegistration.h"
#include "app/DocumentFileNames.h"
#include "app/SettingsTroubleNotice.h"
#include "app/Startup.h"
#include "app/StartupServices.h"
#include "app/wx/AboutBox.h"
#include "app/wx/DdeServer.h"
#include "app/wx/GMDocManager.h"
#include "app/wx/GMDocTemplate.h"
#include "app/wx/GMDocument.h"
#include "app/wx/MainFrame.h"
#include "app/wx/MessageBox.h"
#include "app/wx/PrintHandlers.h"
#include "app/wx/WindowHooks.h"
#include "dialogs/Language.h"
#include "dialogs/wx/InputMethods.h"
#include "dialogs/wx/PrintSetupWnd.h"
#include "dialogs/wx/RecordSearchWnd.h"
#include "document/Document.h"
#include "document/UserInteraction.h"
#include "editor/DocumentCommands.h"
#include "editor/MenuData.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/WxClipboard.h"
#include "printing/ConsolePrinting.h"
#include "printing/PrintProgress.h"
#include "printing/PrinterDriverRegistry.h"
#include "platform/Settings.h"
#include "printing/PrnProcessor.h"
#include "services/AppOptions.h"
#include "document/LabelStock.h"
#include "services/Resources.h"

#include <wx/display.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/wupdlock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace glyph {

namespace {

CGMCommandLineInfo& CommandLine()
{
    static CGMCommandLineInfo info;
    return info;
}

std::string ProgramPath()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Paths of a second start are made whole, since the running program has another
// working folder.
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& files)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const std::string& file : files)
        out.push_back(std::filesystem::absolute(file, ec).lexically_normal().string());
    return out;
}

} // namespace

CGMApp::CGMApp() = default;
CGMApp::~CGMApp()
{
    SetDocumentData(nullptr);
    SetDataSourceShell(nullptr);
    SetDocumentDialogs(nullptr);
}

void CGMApp::SetCommandLine(CGMCommandLineInfo info) { CommandLine() = std::move(info); }

const CGMCommandLineInfo& CGMApp::GetCommandLine() { return CommandLine(); }

bool CGMApp::OnInit()
{
    SetAppName(wxString::FromUTF8(std::string(kProgramName)));
    // GTK set every locale category from the environment when it started.
    ApplyWindowLanguage(AppOptions().m_nLanguage);
    const CGMCommandLineInfo& info = GetCommandLine();
    CSplashWnd::EnableSplashScreen(info.m_bShowSplash);
    SetDocumentData(&m_dataRecords); // documents load their data records as they open
    InstallWindowHooks();

    DropInputMethodsOfOwnWindows(*this);
    if (info.IsPrint())
        return ProcessShellCommand();

    // A second start hands its files to the program already running, and ends. Names
    // the windows cannot hold are told here, not handed over.
    std::vector<std::string> handOver;
    std::vector<std::string> refusedNames;
    if (info.m_nShellCommand == ShellCommand::dde)
        for (const std::string& file : AbsolutePaths(info.m_files))
            (IsOpenableFileName(file) ? handOver : refusedNames).push_back(file);
    m_ddeSocketPath = DdeSocketPath();
    DdeStartSocket socket;
    socket.deliver = [this](const std::string& request) { return DeliverDdeRequest(m_ddeSocketPath, request); };
    socket.answers = [this] { return DdeServerAnswers(m_ddeSocketPath); };
    socket.listen = [this] {
        m_ddeServer = std::make_unique<CDdeServer>(
            [this](const std::vector<DdeCommand>& commands, std::shared_ptr<CDdeReply> reply) {
                ExecuteDdeCommands(commands, std::move(reply));
            });
        const CDdeChannel::ListenResult result = m_ddeServer->Listen(m_ddeSocketPath);
        if (result != CDdeChannel::ListenResult::listening)
            m_ddeServer.reset();
        return result;
    };
    const DdeStartOutcome socketOutcome = StartDdeSocket(m_ddeSocketPath, DdeFallbackFolder(), handOver, socket);
    // Files handed over, or only refused names while another program serves: this
    // start tells the names it refused and ends.
    if (socketOutcome.handedOver || (handOver.empty() && !refusedNames.empty() && socketOutcome.otherServes)) {
        CMessageBoxInteraction interaction;
        SetUserInteraction(&interaction);
        for (const std::string& name : refusedNames)
            interaction.ShowMessage(IDS_FILE_NAME_NOT_UTF8, {ShownFileName(name)}, MessageButtons::ok,
                                    MessageIcon::warning);
        SetUserInteraction(nullptr);
        m_runLoop = false;
        return true;
    }
    CreateMainWindow();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrintSetup(); }, WxCommandId(ID_FILE_PRINT_SETUP));
    CSplashWnd::ShowSplashScreen(m_frame);
    const bool ok = ProcessShellCommand();
    // The main window shows once the command line's documents are open: their views
    // are laid out inside it before it is on the screen, and first painted there.
    m_frame->Show(true);
    // A start without the socket says so once, over its window.
    if (socketOutcome.noticeId != 0)
        CallAfter([id = socketOutcome.noticeId, arg = socketOutcome.noticeArg] {
            UserInteraction().ShowMessage(id, {ShownFileName(arg)}, MessageButtons::ok, MessageIcon::warning);
        });
    return ok;
}

void CGMApp::OnFilePrintSetup()
{
    // Through the application's catalogue, which fills it at its first use.
    CPrinterEnum* printers = ApplicationPrinters();
    if (printers == nullptr)
        return;
    if (auto chosen = RunPrintSetupDialog(m_frame, *printers, m_printSetup))
        m_printSetup = std::move(*chosen);
}

CMainFrame* CGMApp::CreateMainWindow()
{
    CreateFrame();
    // The desktop's MIME database is refreshed alongside: nothing here needs it. It
    // waits for the event loop, so that starting its process (tens of milliseconds)
    // falls in the time the window waits for the window manager, not before the
    // window is first shown.
    CallAfter([] { RegisterDesktopTypes(UserRegistrationFolders(), ProgramPath(), MimeRefresh::detached); });
    SetClipboard(&WxClipboard());
    // While another program was the active one it may have taken the clipboard over.
    Bind(wxEVT_ACTIVATE_APP, [](wxActivateEvent& event) {
        event.Skip();
        WxClipboard().ForgetOffers();
    });
    m_frame->UpdateTitle();

    // The window manager maximises the window some time after it is shown; laid out
    // at the screen's work area from the start, the window keeps its size then.
    m_frame->SetSize(wxDisplay().GetClientArea());
    m_frame->Maximize(true);
    return m_frame;
}

void CGMApp::CreateFrame()
{
    auto manager = std::make_unique<CGMDocManager>();
    // The recent-file list as the last run left it.
    manager->RecentFiles().Load(CSettingsStore::Global());
    m_docManager = std::move(manager);
    m_docManager->SetMaxDocsOpen(1000);
    new CGMDocTemplate(m_docManager.get()); // the document manager owns its templates
    m_frame = new CMainFrame(m_docManager.get()); // wx owns top-level windows
    SetTopWindow(m_frame);

    // Documents opened in the windows get the driver of their printer, as a print
    // from the command line does: the pages ask it what the printer offers.
    InstallPrinterDrivers();
    m_printers = CPrinterEnum();
    InstallApplicationPrinters(m_printers, PrinterListFillAtStart(GetCommandLine()));
    ReloadApplicationLabelGroups();
    EnsureOcrBFont(OcrBFontFiles());
    m_dataShell.m_runRecordSearch = [this](CGMDoc& doc) { return RunRecordSearch(m_frame, doc); };
    m_dataShell.m_refreshStatusBar = [this] {
        if (m_frame)
            m_frame->RefreshStatusBar();
    };
    SetDataSourceShell(&m_dataShell);
    SetDocumentDialogs(&m_documentDialogs);
}

bool CGMApp::ProcessShellCommand()
{
    const CGMCommandLineInfo& info = GetCommandLine();
    if (info.IsPrint()) {
        // The document prints in a window of a main window that never shows, as the
        // desktop's print verbs print, and the program ends: messages show as
        // message boxes, the job's status goes to stderr.
        // Ctrl+C and SIGTERM end the wait for the scheduler while the printers are
        // listed, and stop the job.
        CConsoleProgress progress(stderr);
        SetPrintProgress(&progress);
        CreateFrame();
        CMessageBoxInteraction interaction;
        SetUserInteraction(&interaction);
        std::optional<CSettingsTroubleNotice> settingsNotice(std::in_place, CSettingsStore::Global());
        m_exitCode = PrintCommandLineFile(info, stderr);
        settingsNotice.reset();
        SetUserInteraction(nullptr);
        SetPrintProgress(nullptr);
        // The printed document changed (its print counter): it goes unsaved, with the
        // windows, and nothing of this run is kept.
        for (wxDocument* doc : m_docManager->GetDocumentsVector()) {
            doc->Modify(false);
            m_docManager->CloseDocument(doc, true);
        }
        m_frame->Destroy();
        m_frame = nullptr;
        m_runLoop = false;
        return true;
    }
    if (info.m_nShellCommand == ShellCommand::dde)
        for (const std::string& file : info.m_files)
            OpenDocumentFile(file);
    return true;
}

int CGMApp::PrintCommandLineFile(const CGMCommandLineInfo& info, std::FILE* console)
{
    CommandLinePrintWindows windows;
    windows.open = [this](const std::string& path, std::string& missingPrinter) -> CGMDoc* {
        auto* document = dynamic_cast<CGMDocument*>(ShowDocumentFile(path));
        if (document == nullptr)
            return nullptr;
        missingPrinter = document->MissingPrinter();
        return &document->Doc();
    };
    windows.print = [this](CGMDoc& doc, int quantity) {
        wxView* view = ViewInFront(DocumentOf(doc));
        return view ? PrintWithoutDialog(*view, quantity) : PrintJobResult{};
    };
    return PrintFromCommandLineInWindows(info, windows, console);
}

int CGMApp::OnRun()
{
    if (!m_runLoop)
        return m_exitCode;
    return wxApp::OnRun();
}

int CGMApp::OnExit()
{
    m_ddeServer.reset();
    // The recent-file list is kept for the next run (a run that only printed or
    // handed its files over keeps none).
    if (const CRecentFileList* recent = RecentFilesOf(m_docManager.get()); recent && m_runLoop)
        recent->Save(CSettingsStore::Global());
    m_docManager.reset();
    SetDocumentData(nullptr);
    SetDataSourceShell(nullptr);
    SetDocumentDialogs(nullptr);
    SetApplicationPrinters(nullptr);
    SetClipboard(nullptr);
    return wxApp::OnExit();
}

int CGMApp::FilterEvent(wxEvent& event)
{
    return CSplashWnd::PreTranslateAppMessage(event) ? Event_Processed : Event_Skip;
}

bool CGMApp::OpenDocumentFile(const std::string& path) { return ShowDocumentFile(path) != nullptr; }

wxDocument* CGMApp::ShowDocumentFile(const std::string& path)
{
    if (!m_docManager)
        return nullptr;
    // A name the windows cannot hold is refused before any document is made for it.
    if (!IsOpenableFileName(path)) {
        UserInteraction().ShowMessage(IDS_FILE_NAME_NOT_UTF8, {ShownFileName(path)}, MessageButtons::ok,
                                      MessageIcon::warning);
        return nullptr;
    }
    auto* manager = dynamic_cast<CGMDocManager*>(m_docManager.get());
    if (wxDocument* doc = manager ? manager->FindOpenDocument(path) : nullptr) {
        if (wxView* view = doc->GetFirstView(); view && view->GetFrame())
            if (auto* child = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
                child->Activate();
        return doc;
    }
    const wxString name = wxString::FromUTF8(path);
    wxDocument* opened = nullptr;
    {
        // The new view lays out the frame (bars, menus, the child window) while the
        // document is made; frozen, the frame paints once afterwards instead of at
        // every layout step along the way.
        std::optional<wxWindowUpdateLocker> frozen;
        if (m_frame)
            frozen.emplace(m_frame);
        opened = m_docManager->CreateDocument(name, wxDOC_SILENT);
    }
    if (m_frame) {
        m_frame->RefreshWindowMenu();
        // Raising a window shows it: at start the main window shows after the open.
        if (m_frame->IsShown())
            m_frame->Raise();
    }
    return opened;
}

wxDocument* CGMApp::DocumentOf(const CGMDoc& doc) const
{
    if (m_docManager)
        for (wxDocument* open : m_docManager->GetDocumentsVector())
            if (auto* document = dynamic_cast<CGMDocument*>(open); document && &document->Doc() == &doc)
                return open;
    return nullptr;
}

wxView* CGMApp::ViewInFront(wxDocument* doc)
{
    wxView* view = doc ? doc->GetFirstView() : nullptr;
    // Its activation makes print-only mode the document's, before the window system
    // reports the window's.
    if (view)
        view->Activate(true);
    return view;
}

PrintJobResult CGMApp::PrintDocumentInWindow(const std::string& path, int quantity)
{
    wxView* view = ViewInFront(ShowDocumentFile(path));
    return view ? PrintWithoutDialog(*view, quantity) : PrintJobResult{};
}

void CGMApp::ExecuteDdeCommands(const std::vector<DdeCommand>& commands, std::shared_ptr<CDdeReply> reply)
{
    // A print asks questions in windows of its own, so the request runs once the
    // socket's event is done with, in the order the requests came; its sender waits
    // for the answer, which tells whether every file was opened or printed. Print
    // and print-to print in the document's window, to its own printer; a request
    // carries no quantity, so the document's own holds.
    CallAfter([this, commands, reply = std::move(reply)] {
        const DdeActions actions{
            [this](const std::string& file) { return OpenDocumentFile(file); },
            [this](const std::string& file) {
                return PrintDocumentInWindow(file, -1).outcome == PrintOutcome::done;
            },
        };
        reply->Send(CarryOutDdeCommands(commands, actions));
    });
}

} // namespace glyph
