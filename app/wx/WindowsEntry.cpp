// The entry of the program's window library (app/WindowsLibrary.h): the program
// opens the library for a start with windows and calls this with its command line.
#include "app/SettingsTroubleNotice.h"
#include "app/WindowsLibrary.h"
#include "app/wx/AssertionHandler.h"
#include "app/wx/GlyphmillApp.h"
#include "platform/SessionBus.h"

#include <wx/strconv.h>

#include <type_traits>
#include <vector>

namespace {

// The arguments wx gets: the command line is read by the program itself (the
// command-line info above), which tells a file name it cannot open in its own words.
// wx converts each argument to its strings and writes a warning of its own for one it
// cannot convert (a Latin-1 file name under a UTF-8 locale), so it gets only those
// that convert, in the conversion it uses itself.
std::vector<char*> ToolkitArguments(int argc, char** argv)
{
    static char programName[] = "glyphmill";
    std::vector<char*> kept;
    for (int i = 0; i < argc; ++i) {
        const bool converts = static_cast<bool>(wxConvLocal.cMB2WC(argv[i]));
        if (converts)
            kept.push_back(argv[i]);
        else if (i == 0)
            kept.push_back(programName);
    }
    if (kept.empty())
        kept.push_back(programName);
    kept.push_back(nullptr);
    return kept;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(glyph::CGMApp);

extern "C" __attribute__((visibility("default"))) int GlyphmillRunWindows(const glyph::CGMCommandLineInfo* info,
                                                                           int argc, char** argv)
{
    glyph::CGMApp::SetCommandLine(*info);
    // A toolkit assertion is written to the standard error, never shown to the user.
    glyph::InstallAssertionHandler();
    // The toolkit's own settings (the file chooser's) go to a file where no session
    // bus is there to keep them: chosen before the toolkit reads its settings. Where
    // another user could change the way to that file they stay in memory, and the
    // folder is told.
    if (const glyph::ToolkitSettingsChoice choice = glyph::ChooseToolkitSettingsBackend();
        !choice.refusedFolder.empty())
        glyph::TellToolkitSettingsRefused(choice.refusedFolder, stderr);
    std::vector<char*> arguments = ToolkitArguments(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    return wxEntry(count, arguments.data());
}

static_assert(std::is_same_v<decltype(&GlyphmillRunWindows), glyph::RunWindowsFunction>);
