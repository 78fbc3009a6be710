// The program's wx application object: the start with windows (the command line was
// read before the toolkit started), the requests of the shell from a second start,
// the splash window's first look at every key and click, and the end.
#pragma once

#include "app/CommandLine.h"
#include "dialogs/PrintSetupDlg.h"
#include "dialogs/wx/DocumentDialogsWnd.h"
#include "dialogs/wx/WindowLanguage.h"
#include "document/DataRecords.h"
#include "editor/DataCommandShell.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrnProcessor.h"

#include <wx/app.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class wxDocManager;
class wxDocument;
class wxView;

namespace glyph {

class CDdeServer;
class CMainFrame;
struct DdeCommand;
class CDdeReply;

class CGMApp : public wxApp {
public:
    CGMApp();
    ~CGMApp() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    // The splash window sees every key and button press first and may eat it.
    int FilterEvent(wxEvent& event) override;

    // The command line of this start (set before the toolkit starts).
    static void SetCommandLine(CGMCommandLineInfo info);
    static const CGMCommandLineInfo& GetCommandLine();

    // Carries out the shell's requests once the socket's event is done with: open
    // shows each file, print and print-to print it (PrintDocumentInWindow). The
    // reply is '1' only when every file was opened or printed.
    void ExecuteDdeCommands(const std::vector<DdeCommand>& commands, std::shared_ptr<CDdeReply> reply);
    // The main window with its documents' manager, and what the start looks up for
    // it (desktop registration, printers, label stock, the OCR-B font), shown
    // maximised. The options were read before, with the start's settings.
    CMainFrame* CreateMainWindow();
    // Opens a document in a window (or brings up the window that shows it).
    bool OpenDocumentFile(const std::string& path);
    // The same, answering the document; null when it cannot be opened.
    wxDocument* ShowDocumentFile(const std::string& path);
    // Prints a document file as the desktop's print verbs ask: opened in a window, or
    // in the window that shows it already, as it stands there, by the view's Print
    // without dialog with that quantity (-1: the document's own).
    PrintJobResult PrintDocumentInWindow(const std::string& path, int quantity);
    // A print from the command line with a display (/p, /pt): the file printed in a
    // window as PrintDocumentInWindow prints it, with the command line's quantity;
    // the job's status and notices go to `console`. The exit status.
    int PrintCommandLineFile(const CGMCommandLineInfo& info, std::FILE* console);

    CMainFrame* GetMainFrame() const { return m_frame; }
    wxDocManager* GetDocManager() const { return m_docManager.get(); }
    const std::string& GetDdeSocketPath() const { return m_ddeSocketPath; }
    // For the window tests only: the request socket's server, null when none listens.
    CDdeServer* GetDdeServerForTests() const { return m_ddeServer.get(); }
    // File > Print Setup: the printer and paper chosen there, kept for the session.
    void OnFilePrintSetup();
    const PRINTSETUP& GetPrintSetup() const { return m_printSetup; }

private:
    // The shell command of the command line: print and end, or open the files here.
    bool ProcessShellCommand();
    // The main window (not shown) with its documents' manager, and the services its
    // documents use: printers, label stock, the OCR-B font, data sources, dialogs.
    void CreateFrame();
    wxDocument* DocumentOf(const CGMDoc& doc) const;
    // The document's view, made the active one.
    static wxView* ViewInFront(wxDocument* doc);

    CPrinterEnum m_printers;
    CDataRecords m_dataRecords;
    CDataCommandShell m_dataShell;       // Retry of a failed load, record search, status bar
    CDocumentDialogsWnd m_documentDialogs; // the editor commands' dialogs
    std::unique_ptr<wxDocManager> m_docManager;
    std::unique_ptr<CDdeServer> m_ddeServer;
    std::string m_ddeSocketPath;
    PRINTSETUP m_printSetup;
    CMainFrame* m_frame = nullptr; // owned by wx
    int m_exitCode = 0;
    bool m_runLoop = true;
};

} // namespace glyph
