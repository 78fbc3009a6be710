#include "dialogs/wx/DocumentDialogsWnd.h"

#include "dialogs/wx/LabelSetupWnd.h"

#include "dialogs/wx/DataChangeWnd.h"
#include "dialogs/wx/DataNameVarWnd.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PromptInputWnd.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <atomic>

namespace glyph {

namespace {

std::atomic<CDocumentDialogsWnd::LabelSetupRunner> g_labelSetup{nullptr};

wxWindow* MainWindow() { return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr; }

} // namespace

void CDocumentDialogsWnd::SetLabelSetupRunner(LabelSetupRunner runner) { g_labelSetup.store(runner); }

int CDocumentDialogsWnd::RunObjectSheet(CDrawObj& object) { return glyph::RunObjectSheet(MainWindow(), object); }

bool CDocumentDialogsWnd::RunLabelSetup(CLabelFormat& working)
{
    // A runner installed by a test answers in place of the label setup sheet.
    if (const LabelSetupRunner runner = g_labelSetup.load())
        return runner(working);
    return RunLabelSetupSheet(MainWindow(), working);
}

bool CDocumentDialogsWnd::RunDataSource(DATASOURCESETTINGS& settings)
{
    return RunDataSourceSetup(MainWindow(), settings);
}

bool CDocumentDialogsWnd::RunPromptInput(CPromptInputDlg& dialog)
{
    CPromptInputWnd window(MainWindow(), dialog);
    return window.ShowModal() == wxID_OK;
}

bool CDocumentDialogsWnd::RunDataChange(CDataChangeDlg& dialog)
{
    CDataChangeWnd window(MainWindow(), dialog);
    return window.ShowModal() == wxID_OK;
}

bool CDocumentDialogsWnd::RunPromptOrder(CDataNameVarDlg& dialog)
{
    CDataNameVarWnd window(MainWindow(), dialog);
    return window.ShowModal() == wxID_OK;
}

void CDocumentDialogsWnd::ShowWaitCursor(bool show)
{
    if (show)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

} // namespace glyph
