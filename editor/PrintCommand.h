// The view's print and preview commands without any window: the choice between the
// Print dialog, the quick-print dialog and printing without a dialog, the prompts
// asked at print time, the job on the document's driver (a printer language, or
// pages drawn through our device context and sent as a PDF in driver mode), and the
// bookkeeping of the print run afterwards. The bookkeeping follows what the job
// really delivered: nothing delivered changes no counter, and a job stopped
// part-way counts the labels it began.
#pragma once

#include "editor/MenuData.h"
#include "printing/PrnProcessor.h"

namespace glyph {

class CGMDoc;

// Results of the Print dialog.
inline constexpr int PRINTDLG_OK = 1;
inline constexpr int PRINTDLG_CANCEL = 2;
inline constexpr int PRINTDLG_PREVIEW = 1729;

class CPrintCommand;

// Preview is offered in driver mode, with a printer installed, unless the driver
// prints by itself.
bool CanPreviewDocument(const CGMDoc& doc);

// What the print command asks of the windows and of the data commands.
class IPrintCommandHost {
public:
    virtual ~IPrintCommandHost() = default;
    // Runs the Print dialog on the document; answers PRINTDLG_; `printToFile` gets
    // the dialog's print-to-file choice on OK.
    virtual int RunPrintDialog(CGMDoc& doc, bool& printToFile) = 0;
    // Runs the quick-print dialog, which calls PrintQuick once per confirmation.
    virtual void RunQuickPrintDialog(CPrintCommand& command) = 0;
    // Runs the preview of the document's pages (BeginPreview .. EndPreview).
    virtual void RunPreview(CPrintCommand& command) = 0;
    // Submits the command that asks the prompted variables' values (one undo step).
    virtual void AskPromptedValues(CGMDoc& doc) = 0;
    // Submits the command that advances serials and records after a job that
    // printed `printed` (one undo step).
    virtual void ChangeDataAfterPrint(CGMDoc& doc, const PrintedCounts& printed) = 0;
};

class CPrintCommand {
public:
    CPrintCommand(CGMDoc& doc, IPrintCommandHost& host);
    CGMDoc& GetDocument() const { return m_doc; }

    // Print (ID_FILE_PRINT) or print without dialog (ID_FILE_PRINT_DIRECT) with the
    // command line's quantity (-1 when it gave none).
    void OnFilePrint(int command, int commandLineQuantity = -1);
    // Preview: a quantity below 1 becomes one page of labels.
    void OnFilePrintPreview();
    bool CanPreview() const { return CanPreviewDocument(m_doc); }
    // One print with the current settings, for the quick-print dialog.
    void PrintQuick();

    // The preview's job: BeginPreview starts it (false: nothing to show) and gives
    // the page count; EndPreview ends it.
    bool BeginPreview(int& pages);
    void EndPreview();

    // What the last job printed.
    const PrintedCounts& GetLastPrinted() const { return m_lastPrinted; }
    // How the last print command's job ended and the labels it wrote; failed when
    // no job ran (a cancelled dialog, a driver that could not start it).
    const PrintJobResult& GetLastResult() const { return m_lastResult; }
    // The scheduler's id of the last driver-mode job; 0 when none went out.
    int GetLastJobId() const { return m_nLastJobId; }

private:
    // Runs the job on its road; false when the driver could not start it (the
    // command then ends without bookkeeping).
    bool RunJob(bool toFile);
    // After a printed job: the page-number start advances by the pages printed.
    void AdvancePageNumber(int pages);
    void Bookkeeping(bool printCommand);

    CGMDoc& m_doc;
    IPrintCommandHost& m_host;
    PrintedCounts m_lastPrinted;
    PrintJobResult m_lastResult;
    int m_nLastJobId = 0;
};

} // namespace glyph
