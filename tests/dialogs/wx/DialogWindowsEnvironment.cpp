// The dialogs' window tests run with the dialogs' windows behind the hooks, as the
// application installs them when it starts.
#include "dialogs/wx/DialogWindows.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/ShellHooks.h"

#include <gtest/gtest.h>

namespace {

class DialogWindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { glyph::InstallDialogWindows(glyph::GetPrintWindowHooks(), glyph::GetShellHooks()); }
};

const ::testing::Environment* const g_dialogWindows =
    ::testing::AddGlobalTestEnvironment(new DialogWindowsEnvironment); // gtest owns it

} // namespace
