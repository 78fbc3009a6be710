/*
 * Carries a print or preview request from the menu command to the document's printer driver, then
 * updates the document's counters from what the driver reports. OnFilePrint picks the path
 * (direct, quick-print dialog or Print dialog), asks the prompted values, raises the quantity and
 * calls RunJob. PrintQuick is the quick-print dialog's way into the same RunJob. RunJob either
 * sends a driver-mode job built from pages that CPageDrawer lays out, or lets the driver print by
 * itself, and stores the counts in m_lastPrinted and m_lastResult for Bookkeeping to read. Preview
 * goes through the host, which brackets its pages with BeginPreview and EndPreview.
 */
#include "editor/PrintCommand.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/UserInteraction.h"
#include "editor/CommandProcessor.h"
#include "editor/PrintOnlyExemption.h"
#include "objects/DrawObj.h"
#include "services/AppOptions.h"
#include "services/StringUtil.h"
#include "printing/DriverModeJob.h"
#include "printing/PageDrawer.h"
#include "printing/PrinterCatalog.h"

#include <algorithm>
#include <cstdint>

namespace glyph {

namespace {

// Value of the LFPROP_AUTOSTART property that makes Bookkeeping carry the start position over to
// the next run; it is compared as text.
constexpr std::string_view kAutoStartOn = "Y";

// False both when there is no printer catalogue and when the catalogue reports that no printer is
// installed.
bool PrinterInstalled()
{
    const CPrinterEnum* printers = ApplicationPrinters();
    return printers != nullptr && !printers->m_bNoPrinterInstalled;
}

// Driver mode whose driver does not print by itself.
bool PrintsThroughPages(const CGMDoc& doc)
{
    // A null driver counts as one that does not print by itself, so a driver-mode format without a
    // driver takes the page path. Only a capability answer of exactly 1 leaves the job to the
    // driver's own output.
    const CPrnProcessor* driver = doc.GetPrinterDriver();
    return doc.GetLabelFormat().IsDriverMode()
        && (driver == nullptr || driver->GetCapability(PRNCAP_DRIVER_MODE_OUTPUT, 0) != 1);
}

} // namespace

// Both conditions are needed: the page path is what the preview can draw, and drawing it needs an
// installed printer.
bool CanPreviewDocument(const CGMDoc& doc) { return PrintsThroughPages(doc) && PrinterInstalled(); }

CPrintCommand::CPrintCommand(CGMDoc& doc, IPrintCommandHost& host) : m_doc(doc), m_host(host) {}

void CPrintCommand::OnFilePrint(int command, int commandLineQuantity)
{
    CLabelFormat& format = m_doc.GetLabelFormat();
    CAppOptions& options = AppOptions();
    bool toFile = false;
    // Cleared first so that a cancelled dialog or an early return leaves a default result rather
    // than the previous run's.
    m_lastResult = {};
    if (command == ID_FILE_PRINT_DIRECT) {
        // -1 means the command line gave no quantity, so the document's own quantity stays. Any
        // other value, even 0 or a negative one, is taken here and raised to 1 further down.
        if (commandLineQuantity != -1)
            format.m_nQuantity = commandLineQuantity;
        // Print-only mode is that of the document printed (the shell's verbs print
        // documents that were not in front).
        FollowPrintOnlyExemption(&m_doc);
    } else if (options.m_bQuickPrintDialog) {
        // The quick-print dialog runs its jobs through PrintQuick, so this path skips the prompts,
        // the job and the bookkeeping below. Afterwards the undo history is cleared and the
        // document is marked modified.
        m_host.RunQuickPrintDialog(*this);
        CommandProcessorOf(m_doc).ClearAll();
        m_doc.SetModifiedFlag();
        return;
    } else {
        const int result = m_host.RunPrintDialog(m_doc, toFile);
        // The dialog's options may have changed the document's exemption.
        FollowPrintOnlyExemption(&m_doc);
        // Preview chosen in the dialog goes to OnFilePrintPreview and prints nothing. Any result
        // other than OK or preview, such as cancel, ends the command.
        if (result == PRINTDLG_PREVIEW) {
            OnFilePrintPreview();
            return;
        }
        if (result != PRINTDLG_OK)
            return;
    }
    // Prompts are skipped only when print-only mode and the quick-print option are both on, which
    // here can only be a direct print.
    if (!(options.IsPrintOnlyMode() && options.m_bQuickPrintDialog))
        m_host.AskPromptedValues(m_doc);
    // A quantity of 0 or below prints one label; for example, a command-line quantity of 0 becomes
    // 1.
    if (format.m_nQuantity < 1)
        format.m_nQuantity = 1;
    // When the job could not start, Bookkeeping does not run, so the print total and script
    // variables stay unchanged.
    if (!RunJob(toFile))
        return;
    Bookkeeping(true);
}

void CPrintCommand::PrintQuick()
{
    // Unlike OnFilePrint, a quantity below 1 is not raised: the quick print then does nothing.
    // Bookkeeping(false) skips the print total and the script variables.
    if (m_doc.GetLabelFormat().m_nQuantity < 1)
        return;
    if (!RunJob(false))
        return;
    Bookkeeping(false);
}

void CPrintCommand::OnFilePrintPreview()
{
    CLabelFormat& format = m_doc.GetLabelFormat();
    // With no quantity set, the preview shows one full page. For example, quantity 0 on a format
    // with 12 labels per page becomes 12, and the quantity stays 12 after the preview.
    if (format.m_nQuantity < 1)
        format.m_nQuantity = format.GetLabelsPerPage();
    m_host.RunPreview(*this);
}

bool CPrintCommand::RunJob(bool toFile)
{
    // All three results are reset before any check, so a missing driver or a failed BeginPrint
    // reports nothing printed and job id 0.
    m_lastPrinted = {};
    m_lastResult = {};
    m_nLastJobId = 0;
    CPrnProcessor* driver = m_doc.GetPrinterDriver();
    CLabelFormat& format = m_doc.GetLabelFormat();
    if (driver == nullptr) {
        // A document without a driver cannot print: say so instead of ending quietly.
        UserInteraction().ShowMessage(MSG_PRINTER_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
        return false;
    }
    // Page path: the driver is begun, its device mode prepared and the pages counted, then
    // PrintDriverModeJob sends the job and writes its scheduler id into m_nLastJobId.
    if (PrintsThroughPages(m_doc)) {
        // The document changes with a driver-mode print whatever the job did.
        m_doc.SetModifiedFlag();
        if (!driver->BeginPrint(true))
            return false;
        PrepareDriverDevMode(format, m_doc.FindPrinterRecord(), *driver);
        if (format.m_nCopies < 1)
            format.m_nCopies = 1;
        // The page count comes from a page drawer on the same driver; it is used only to advance
        // the page number.
        const int pages = CPageDrawer(m_doc, *driver).GetPageCount();
        const PrintJobResult result = PrintDriverModeJob(m_doc, *driver, &m_nLastJobId);
        m_lastResult = result;
        m_lastPrinted = driver->CountPrinted(result.labels);
        // The page number advances only when at least one label was counted as printed.
        if (m_lastPrinted.labels > 0)
            AdvancePageNumber(pages);
        // EndPrint comes after the counts have been read from the driver.
        driver->EndPrint();
        return true;
    }
    if (!driver->BeginPrint(true))
        return false;
    // The driver's own path prints to the format's printer name, or to a file when the Print
    // dialog asked for it. Here the modified flag is set only after the job ends.
    driver->Print(format.m_strPrinterName, toFile);
    m_lastResult = driver->GetJobResult();
    m_lastPrinted = driver->CountPrinted(m_lastResult.labels);
    driver->EndPrint();
    m_doc.SetModifiedFlag();
    return true;
}

bool CPrintCommand::BeginPreview(int& pages)
{
    // pages is 0 on every failure, so the host has nothing to show.
    pages = 0;
    CPrnProcessor* driver = m_doc.GetPrinterDriver();
    if (driver == nullptr) {
        UserInteraction().ShowMessage(MSG_PRINTER_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
        return false;
    }
    // BeginPrint(false) here against true for a real job. After a true return, the host calls
    // EndPreview to end what was begun.
    if (!driver->BeginPrint(false))
        return false;
    CLabelFormat& format = m_doc.GetLabelFormat();
    PrepareDriverDevMode(format, m_doc.FindPrinterRecord(), *driver);
    if (format.m_nCopies < 1)
        format.m_nCopies = 1;
    pages = CPageDrawer(m_doc, *driver).GetPageCount();
    return true;
}

void CPrintCommand::EndPreview()
{
    if (CPrnProcessor* driver = m_doc.GetPrinterDriver())
        driver->EndPrint();
}

void CPrintCommand::AdvancePageNumber(int pages)
{
    CLabelFormat& format = m_doc.GetLabelFormat();
    CPageNumberInfo& number = format.m_pageNumber;
    if (!number.m_bPrint || !number.m_bAutoAdvance)
        return;
    // The sum is done in 64 bits and capped at INT32_MAX, so a large start page cannot overflow.
    // For example, start 2147483640 plus 20 pages stays at 2147483647. The new start is then
    // written back as the LFPROP_PAGENUMBER text.
    const std::int64_t start = std::int64_t{number.m_nStartPage} + pages;
    number.m_nStartPage = static_cast<int>(std::min<std::int64_t>(start, INT32_MAX));
    format.SetProperty(LFPROP_PAGENUMBER, number.ToText());
}

void CPrintCommand::Bookkeeping(bool printCommand)
{
    // Nothing reached the printer: the run's counters stay as they were. A label
    // stopped part-way through its copies is no label printed, but its copies used
    // the media.
    if (m_lastPrinted.labels <= 0)
        return;
    CLabelFormat& format = m_doc.GetLabelFormat();
    if (printCommand) {
        // The stored total is text: it is parsed, increased by the quantity printed and clamped to
        // the int range before being written back.
        const std::int64_t total = std::int64_t{AtoI(format.GetProperty(LFPROP_PRINTTOTAL))} + m_lastPrinted.quantity;
        format.SetProperty(LFPROP_PRINTTOTAL,
                           std::to_string(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX)));

        // Script variables are evaluated again, and each object they changed is told so before all
        // views redraw.
        std::vector<CDrawObj*> changed;
        m_doc.EvaluateScriptVariables(&changed);
        for (CDrawObj* object : changed)
            object->OnContentChanged();
        m_doc.UpdateAllViews(nullptr, 0);
    }
    // Bit 1 of the print flags asks the host to advance serials and records by what was printed.
    if ((format.m_dwPrintFlags & 1) != 0)
        m_host.ChangeDataAfterPrint(m_doc, m_lastPrinted);
    if (format.IsDriverMode() && format.GetProperty(LFPROP_AUTOSTART) == kAutoStartOn) {
        const std::int64_t perPage = format.GetLabelsPerPage();
        // The next start position wraps on labels per page. For example, 7 labels printed from
        // position 3 with 4 per page gives (7+3)%4 = 2. A negative remainder is moved into
        // 0..perPage-1.
        const std::int64_t next = (std::int64_t{m_lastPrinted.labels} + format.m_nStartPosition) % perPage;
        format.m_nStartPosition = static_cast<int>(next < 0 ? next + perPage : next);
    }
}

} // namespace glyph
