#include "dialogs/wx/DialogWindows.h"

#include "dialogs/ExportBarcodeDlg.h"
#include "dialogs/wx/DialogCentring.h"
#include "dialogs/wx/ExportBarcodeWnd.h"
#include "dialogs/wx/ListKeys.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/OptionsWnd.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/PrintProgressDlg.h"
#include "dialogs/wx/PrinterSettingsWnd.h"
#include "dialogs/wx/PrnAdvancedWnd.h"
#include "dialogs/wx/SPrintDlgWnd.h"
#include "dialogs/wx/ShellHooks.h"

#include <wx/app.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace glyph {

void InstallDialogWindows(PrintWindowHooks& print, ShellHooks& shell)
{
    InstallDialogCentring();
    InstallListKeys();
    print.runPrintDialog = [](wxWindow* parent, CGMDoc& doc, bool& printToFile) {
        CHookedPrintServices<> services(parent);
        return RunPrintDialog(parent, doc, services, printToFile);
    };
    print.runQuickPrintDialog = [](wxWindow* parent, CGMDoc& doc, std::function<void()> printQuick) {
        RunQuickPrintDialog(parent, doc, std::move(printQuick));
    };
    print.openPrinterSettings = [](wxWindow* parent, CLabelFormat& format, CGMPrn& printer) {
        OpenPrinterSettings(parent, format, printer);
    };
    print.runAdvancedOptions = [](wxWindow* parent, CGMDoc& doc) { return RunPrnAdvancedSheet(parent, doc); };
    print.makeProgress = [](wxWindow* mainWindow) -> std::unique_ptr<IPrintProgress> {
        return std::make_unique<CPrintProgressWindows>(mainWindow);
    };

    // The chooser runs for each new document, the sheet after "New".
    shell.chooseLabelStock = [](wxWindow* parent, CGMDoc&, CLabelFormat& stock) {
        return ChooseNewLabelStock(parent, stock);
    };
    shell.editLabelSetup = [](wxWindow* parent, CGMDoc&, CLabelFormat& format) {
        return RunLabelSetupSheet(parent, format);
    };
    shell.editSystemOptions = [](wxWindow* parent, SystemOptions& options) { return RunOptionsSheet(parent, options); };
    shell.editRemark = [](wxWindow* parent, const std::string& remark) { return RunRemarkDialog(parent, remark); };
    shell.chooseTemplate = [](wxWindow* parent, const std::string& names) -> std::optional<std::string> {
        CSelTemplateDlg dialog(parent, names);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.m_strTemplate;
    };

    // The view's Export command opens the window over the main window.
    SetExportBarcodeRunner([](CExportBarcodeDlg& dialog) {
        RunExportBarcodeWindow(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, dialog);
    });
}

} // namespace glyph
