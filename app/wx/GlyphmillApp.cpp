// The program's entry point and its wx application object. The command line is read
// before any window toolkit starts, so that --version, --help and printing without a
// display work anywhere.
#include "app/CommandLine.h"
#include "app/wx/GMDocTemplate.h"
#include "app/wx/MainFrame.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace glyph {

namespace {

constexpr int IDS_USAGE = 19120;

CGMCommandLineInfo g_commandLine;

} // namespace

class CGMApp : public wxApp {
public:
    // The command line is ours (ParseCommandLine), so the base class's parser, which
    // would refuse our switches, never runs.
    bool OnInit() override
    {
        SetAppName(wxString::FromUTF8(std::string(kProgramName)));
        AppOptions().Load(CSettingsStore::Global());

        m_docManager = std::make_unique<wxDocManager>();
        new CGMDocTemplate(m_docManager.get()); // the document manager owns its templates

        auto* frame = new CMainFrame(m_docManager.get()); // wx owns top-level windows
        SetTopWindow(frame);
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
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<wxDocManager> m_docManager;
};

} // namespace glyph

wxIMPLEMENT_APP_NO_MAIN(glyph::CGMApp);

int main(int argc, char** argv)
{
    using namespace glyph;
    const std::vector<std::string> args(argv + 1, argv + argc);
    g_commandLine = ParseCommandLine(args);
    if (g_commandLine.m_bVersion) {
        std::printf("%s %s\n", std::string(kProgramName).c_str(), GLYPH_VERSION);
        return 0;
    }
    if (g_commandLine.m_bHelp) {
        std::printf("%s\n", LoadResourceString(IDS_USAGE).c_str());
        return 0;
    }
    return wxEntry(argc, argv);
}
