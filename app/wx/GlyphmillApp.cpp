// The program's entry point and its wx application object. The command line is read
// before any window toolkit starts, so that --version, --help, registration and
// printing without a display work anywhere.
#include "app/CommandLine.h"
#include "app/DesktopRegistration.h"
#include "app/Display.h"
#include "app/LabelStock.h"
#include "app/Language.h"
#include "app/StartupServices.h"
#include "app/wx/GMDocTemplate.h"
#include "app/wx/MainFrame.h"
#include "document/Document.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "services/MessageText.h"
#include "services/Resources.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace glyph {

namespace {

constexpr int IDS_USAGE = 19120;
constexpr int IDS_NO_DISPLAY = 19121;
constexpr std::string_view kSettingsSection = "Settings";

CGMCommandLineInfo g_commandLine;

std::string ProgramPath()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Where language packs are looked for: beside the program, then in its data folder.
std::vector<std::string> PackFolders() { return {GetExecutableFolder(), GetDataFolder()}; }

// The pack of the language in use; null for the built-in language.
std::unique_ptr<CResourcePack> g_languagePack;

// The language of the program: LanguageID, else the system's. The C library's locale
// follows it; GTK sets it again from the environment when it starts, so the
// application object applies it once more.
void SelectLanguage()
{
    const int languageId = CSettingsStore::Global().GetInt(kSettingsSection, OPT_LANGUAGE_ID, -1);
    AppOptions().m_nSystemLanguage = LanguageRowOfLocale(SystemLocaleName());
    LanguageChoice choice = SelectUiLanguage(languageId, AppOptions().m_nSystemLanguage, PackFolders());
    g_languagePack = std::move(choice.m_pack);
    SetResourceSource(g_languagePack.get());
    AppOptions().m_nLanguage = choice.m_nLanguage;
    ApplyLanguageLocale(choice.m_nLanguage);
}

} // namespace

class CGMApp : public wxApp {
public:
    // The command line is ours (ParseCommandLine), so the base class's parser, which
    // would refuse our switches, never runs.
    bool OnInit() override
    {
        SetAppName(wxString::FromUTF8(std::string(kProgramName)));
        ApplyLanguageLocale(AppOptions().m_nLanguage);

        m_docManager = std::make_unique<wxDocManager>();
        m_docManager->SetMaxDocsOpen(1000);
        new CGMDocTemplate(m_docManager.get()); // the document manager owns its templates

        auto* frame = new CMainFrame(m_docManager.get()); // wx owns top-level windows
        SetTopWindow(frame);

        RegisterDesktopTypes(UserRegistrationFolders(), ProgramPath());

        SetApplicationPrinters(&m_printers);
        CheckPrintersInstalled(m_printers);
        ReloadApplicationLabelGroups();
        EnsureOcrBFont(OcrBFontFiles());
        AppOptions().Load(CSettingsStore::Global());

        frame->Maximize(true);
        frame->Show(true);
        if (g_commandLine.m_nShellCommand == ShellCommand::dde) {
            for (const std::string& file : g_commandLine.m_files)
                m_docManager->CreateDocument(wxString::FromUTF8(file), wxDOC_SILENT);
        }
        return true;
    }

    int OnExit() override
    {
        m_docManager.reset();
        SetApplicationPrinters(nullptr);
        return wxApp::OnExit();
    }

private:
    CPrinterEnum m_printers;
    std::unique_ptr<wxDocManager> m_docManager;
};

} // namespace glyph

wxIMPLEMENT_APP_NO_MAIN(glyph::CGMApp);

int main(int argc, char** argv)
{
    using namespace glyph;
    const std::vector<std::string> args(argv + 1, argv + argc);
    g_commandLine = ParseCommandLine(args);
    SelectLanguage();
    if (g_commandLine.m_bVersion) {
        std::printf("%s %s\n", std::string(kProgramName).c_str(), GLYPH_VERSION);
        return 0;
    }
    if (g_commandLine.m_bHelp) {
        std::printf("%s\n", LoadResourceString(IDS_USAGE).c_str());
        return 0;
    }
    if (g_commandLine.m_nShellCommand == ShellCommand::registerTypes)
        return RegisterDesktopTypes(UserRegistrationFolders(), ProgramPath()) ? 0 : 1;
    if (g_commandLine.m_nShellCommand == ShellCommand::unregisterTypes)
        return UnregisterDesktopTypes(UserRegistrationFolders()) ? 0 : 1;
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", LoadResourceString(IDS_NO_DISPLAY).c_str());
        return 1;
    }
    return wxEntry(argc, argv);
}
