#include "app/wx/PrintHandlers.h"

#include "app/wx/MainFrame.h"
#include "dialogs/wx/PrintHooks.h"
#include "document/Document.h"
#include "document/UserInteraction.h"
#include "editor/EditorView.h"
#include "editor/PrintCommand.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/LabelPreviewFrame.h"
#include "printing/PrintProgress.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/window.h>

#include <memory>

namespace glyph {

namespace {

// The print command's windows: the registered dialogs and the preview frame.
class CWindowPrintHost : public IPrintCommandHost {
public:
    CWindowPrintHost(wxEvtHandler& handler, wxWindow* parent) : m_handler(handler), m_parent(parent) {}

    int RunPrintDialog(CGMDoc& doc, bool& printToFile) override
    {
        const auto& run = GetPrintWindowHooks().runPrintDialog;
        return run ? run(m_parent, doc, printToFile) : PRINTDLG_CANCEL;
    }
    void RunQuickPrintDialog(CPrintCommand& command) override
    {
        if (const auto& run = GetPrintWindowHooks().runQuickPrintDialog)
            run(m_parent, command.GetDocument(), [&command] { command.PrintQuick(); });
    }
    void RunPreview(CPrintCommand& command) override
    {
        int pages = 0;
        if (!command.BeginPreview(pages))
            return;
        CGMDoc& doc = *m_doc;
        wxEvtHandler* handler = &m_handler;
        const wxFrame* frame = OpenLabelPreview(m_parent, doc, pages, [handler] {
            wxCommandEvent print(wxEVT_MENU, WxCommandId(ID_FILE_PRINT));
            handler->ProcessEvent(print);
        });
        // The preview window could not be made (its job has ended): say so.
        if (frame == nullptr)
            UserInteraction().ShowMessage(MSG_PRINTER_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
    }
    void AskPromptedValues(CGMDoc& doc) override
    {
        if (const auto& ask = GetPrintWindowHooks().askPromptedValues)
            ask(doc);
    }
    void ChangeDataAfterPrint(CGMDoc& doc, const PrintedCounts& printed) override
    {
        if (const auto& change = GetPrintWindowHooks().changeDataAfterPrint)
            change(doc, printed);
    }

    CGMDoc* m_doc = nullptr;

private:
    wxEvtHandler& m_handler;
    wxWindow* m_parent;
};

// What Print without dialog carries: the command line's quantity in, the job's
// result out.
struct DirectPrintRequest {
    int quantity = -1;
    PrintJobResult result;
};

// Installs the job's progress windows for the length of one command, unless a
// progress was installed before it.
class ScopedProgress {
public:
    explicit ScopedProgress(wxWindow* mainWindow)
    {
        if (HasPrintProgress())
            return;
        if (const auto& make = GetPrintWindowHooks().makeProgress)
            m_progress = make(mainWindow);
        if (m_progress)
            SetPrintProgress(m_progress.get());
    }
    ~ScopedProgress()
    {
        if (m_progress)
            SetPrintProgress(nullptr);
    }

private:
    std::unique_ptr<IPrintProgress> m_progress;
};

} // namespace

void BindPrintCommands(wxEvtHandler& handler, CEditorView& view, std::function<wxWindow*()> window)
{
    const auto run = [&handler, &view, window](int command, DirectPrintRequest* request) {
        CGMDoc* doc = view.GetDocument();
        if (!doc)
            return;
        wxWindow* parent = window ? window() : nullptr;
        CWindowPrintHost host(handler, parent);
        host.m_doc = doc;
        {
            ScopedProgress progress(parent);
            CPrintCommand print(*doc, host);
            if (command == ID_FILE_PRINT_PREVIEW)
                print.OnFilePrintPreview();
            else
                print.OnFilePrint(command, request ? request->quantity : -1);
            if (request)
                request->result = print.GetLastResult();
        }
        // Print-only mode follows the printed document: the title carries its tag.
        if (auto* main = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
            main->UpdateTitle();
    };
    // Their updates are the window's (BindViewCommands): Print is enabled whenever a
    // document window is active. Print without dialog takes its request from the
    // event; one without a request prints the document's own quantity.
    for (const int command : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        handler.Bind(wxEVT_MENU,
                     [run, command](wxCommandEvent& event) {
                         run(command, command == ID_FILE_PRINT_DIRECT
                                          ? static_cast<DirectPrintRequest*>(event.GetClientData())
                                          : nullptr);
                     },
                     WxCommandId(command));
}

PrintJobResult PrintWithoutDialog(wxEvtHandler& handler, int quantity)
{
    DirectPrintRequest request;
    request.quantity = quantity;
    wxCommandEvent event(wxEVT_MENU, WxCommandId(ID_FILE_PRINT_DIRECT));
    event.SetClientData(&request);
    handler.ProcessEvent(event);
    return request.result;
}

} // namespace glyph
