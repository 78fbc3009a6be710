// The entry of the program's window library (app/WindowsLibrary.h): the program
// opens the library for a start with windows and calls this with its command line.
#include "app/WindowsLibrary.h"
#include "app/wx/AssertionHandler.h"
#include "app/wx/GlyphmillApp.h"

#include <type_traits>

wxIMPLEMENT_APP_NO_MAIN(glyph::CGMApp);

extern "C" __attribute__((visibility("default"))) int GlyphmillRunWindows(const glyph::CGMCommandLineInfo* info,
                                                                           int argc, char** argv)
{
    glyph::CGMApp::SetCommandLine(*info);
    // A toolkit assertion is written to the standard error, never shown to the user.
    glyph::InstallAssertionHandler();
    return wxEntry(argc, argv);
}

static_assert(std::is_same_v<decltype(&GlyphmillRunWindows), glyph::RunWindowsFunction>);
