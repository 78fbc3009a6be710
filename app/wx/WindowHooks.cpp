#include "app/wx/WindowHooks.h"

#include "app/wx/GMView.h"
#include "dialogs/wx/DialogWindows.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/ShellHooks.h"
#include "document/Document.h"
#include "editor/CommandOps.h"
#include "editor/DocumentCommands.h"
#include "editor/DrawTool.h"
#include "editor/FormatCommands.h"
#include "editor/wx/FormatBar.h"
#include "printing/PrnProcessor.h"
#include "services/AppOptions.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/docview.h>

#include <memory>
#include <optional>

namespace glyph {

namespace {

// The frame's routing of the format bar's notifications: to the active editing view.
class CActiveViewSink : public IFormatBarSink {
public:
    bool FormatBarNotify(int code, FORMATBARNOTIFY* record) override
    {
        wxDocManager* manager = wxDocManager::GetDocumentManager();
        auto* view = manager ? dynamic_cast<CGMView*>(manager->GetCurrentView()) : nullptr;
        return view && view->OnFormatBarNotify(code, record);
    }
};

} // namespace

void InstallWindowHooks()
{
    PrintWindowHooks& print = GetPrintWindowHooks();
    ShellHooks& shell = GetShellHooks();
    InstallDialogWindows(print, shell);

    // A print job asks the prompted values first and advances serials and records by
    // what it printed afterwards, each as one undo step of the document.
    print.askPromptedValues = [](CGMDoc& doc) { SubmitPromptInput(doc); };
    print.changeDataAfterPrint = [](CGMDoc& doc, const PrintedCounts& printed) {
        SubmitDataAfterPrint(doc, printed.quantity, printed.labels);
    };

    // The shell makes the format bar and binds it to the active document.
    static CActiveViewSink sink;
    shell.makeFormatBar = [](wxWindow* parent, int) -> wxWindow* {
        auto* bar = new CFormatBar(parent, AppOptions().m_nLanguage); // owned by the frame
        bar->SetSink(&sink);
        return bar;
    };
    shell.bindFormatBar = [](wxWindow* formatBar, CGMDoc* document) {
        if (auto* bar = dynamic_cast<CFormatBar*>(formatBar))
            bar->SetDocument(document);
    };
    shell.setFormatBarLanguage = [](wxWindow* formatBar, int language) {
        if (auto* bar = dynamic_cast<CFormatBar*>(formatBar))
            bar->SetLanguage(language);
    };

    // The colour command asks with the platform's colour dialog over the active window.
    SetColourChooser([](COLORREF initial) -> std::optional<COLORREF> {
        wxColourData data;
        data.SetColour(wxColour(GetRValue(initial), GetGValue(initial), GetBValue(initial)));
        wxColourDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &data);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        const wxColour chosen = dialog.GetColourData().GetColour();
        return RGB(chosen.Red(), chosen.Green(), chosen.Blue());
    });

    // The select tool's double click on an empty label opens the label setup, and the
    // data tool's click on an object with data opens its data; both as undoable commands.
    CDrawTool::SetLabelSetupCommandFactory([](IDocumentView& view) -> std::unique_ptr<CCommand> {
        return std::make_unique<CLabelSetupCommand>(IDS_CMD_LABEL_SETUP, OP_LABEL_SETUP, &view);
    });
    CDrawTool::SetChangeDataCommandFactory([](IDocumentView& view) -> std::unique_ptr<CCommand> {
        return std::make_unique<CChangeDataCommand>(IDS_CMD_CHANGE_DATA, OP_CHANGE_DATA, &view);
    });
}

} // namespace glyph
