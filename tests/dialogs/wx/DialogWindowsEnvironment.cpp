// The dialogs' window tests run with the dialogs' windows behind the hooks, as the
// application installs them when it starts, and with the windows speaking the
// language of the string table they read (the built-in Chinese one), as the start
// applies it: wx's and GTK's stock texts too.
#include "dialogs/wx/DialogWindows.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/ShellHooks.h"
#include "dialogs/wx/WindowLanguage.h"
#include "dialogs/Language.h"

#include <gtest/gtest.h>

namespace {

class DialogWindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        glyph::ApplyWindowLanguage(glyph::LANGUAGE_CHINESE_SIMPLIFIED);
        glyph::InstallDialogWindows(glyph::GetPrintWindowHooks(), glyph::GetShellHooks());
    }
};

const ::testing::Environment* const g_dialogWindows =
    ::testing::AddGlobalTestEnvironment(new DialogWindowsEnvironment); // gtest owns it

} // namespace
