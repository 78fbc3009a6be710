// The dialogs' window tests run with the dialogs' windows behind the hooks, as the
// application installs them when it starts, with the windows speaking the language
// of the string table they read (the built-in Chinese one), as the start applies it:
// wx's and GTK's stock texts too, and, as in the application, with the windows wx
// draws itself (a sheet's pages, the previews) without an input method, which in the
// Chinese locale would leave them showing what was on the screen before.
#include "dialogs/wx/DialogWindows.h"
#include "dialogs/wx/InputMethods.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/ShellHooks.h"
#include "dialogs/wx/WindowLanguage.h"
#include "dialogs/Language.h"

#include <gtest/gtest.h>

#include <wx/app.h>

namespace {

class DialogWindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        glyph::ApplyWindowLanguage(glyph::LANGUAGE_CHINESE_SIMPLIFIED);
        glyph::InstallDialogWindows(glyph::GetPrintWindowHooks(), glyph::GetShellHooks());
        glyph::DropInputMethodsOfOwnWindows(*wxTheApp);
    }
};

const ::testing::Environment* const g_dialogWindows =
    ::testing::AddGlobalTestEnvironment(new DialogWindowsEnvironment); // gtest owns it

} // namespace
