// The program's entry point. The command line is read and the start-up settings
// loaded before anything else, so that --version, --help, registration and printing
// without a display work anywhere; only a start with windows opens the window
// library (app/WindowsLibrary.h) and with it the window toolkit.
#include "app/DesktopRegistration.h"
#include "app/Display.h"
#include "app/Startup.h"
#include "app/WindowsLibrary.h"
#include "document/ScriptEngine.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "services/Resources.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace glyph;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CGMCommandLineInfo info = ParseCommandLine(args);
    LoadStartSettings(CSettingsStore::Global());
    InstallScriptEngine();
    const std::string program = GetExecutablePath(); // empty when it cannot be known
    switch (ChooseStartAction(info, DisplayAvailable())) {
    case StartAction::showVersion:
        std::printf("%s %s\n", std::string(kProgramName).c_str(), GLYPH_VERSION);
        return 0;
    case StartAction::showHelp:
        std::printf("%s\n", LoadResourceString(IDS_USAGE).c_str());
        return 0;
    case StartAction::registerTypes:
        return RegisterDesktopTypes(UserRegistrationFolders(), program) ? 0 : 1;
    case StartAction::unregisterTypes:
        return UnregisterDesktopTypes(UserRegistrationFolders()) ? 0 : 1;
    case StartAction::printHeadless:
        return PrintFromCommandLine(info, stderr);
    case StartAction::noDisplay:
        std::fprintf(stderr, "%s\n", LoadResourceString(IDS_NO_DISPLAY).c_str());
        return 1;
    case StartAction::runWindows:
        break;
    }
    return RunWindows(info, argc, argv, program, stderr);
}
