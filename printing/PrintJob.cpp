// CPrnProcessor::Print: the sink of the job, the driver's settings, header, label
// run and end, and the transfer of a buffered job to its port. A failure of the
// sink, of the port or inside the run ends the job as failed: the output is thrown
// away (a CUPS job is cancelled), the user sees message 11006 and Print answers false.
// A field that a language cannot carry is left off its label: the labels still go
// out, and Print answers false with the job failed. A port transfer that fails after
// the job keeps the labels written: the job counts as done for the bookkeeping.
// The job result's label count is what reached the printer: 0 when the output was
// thrown away, but the labels of the spooler documents that a restart already
// finished when a later document of the job failed. A print system that went away
// while it took the job is named in the message, with what reached the printer.
// A job of the print system shows its status while the print system is awaited too:
// a Cancel before the job was created ends it with nothing sent and nothing told;
// once its data go, the labels written go out, as after a Cancel between batches.
#include "printing/PrnProcessor.h"

#include "document/Document.h"
#include "document/LabelSubRecords.h"
#include "document/UserInteraction.h"
#include "services/PrinterServices.h"
#include "services/SchedulerConnection.h"
#include "printing/OutputFailure.h"
#include "printing/PortSettings.h"
#include "printing/PortTransfer.h"
#include "printing/PrintProgress.h"
#include "printing/Printer.h"
#include "printing/PrinterCatalog.h"
#include "printing/SpoolPrinter.h"

#include <optional>

namespace glyph {

bool CPrnProcessor::Print(const std::string& printerName, bool toFile)
{
    m_jobResult = {PrintOutcome::failed, 0};
    CLabelFormat& format = *m_pLabelFormat;
    CPrinterEnum* printers = ApplicationPrinters();
    const CGMPrn* entry = printers ? printers->FindPrinter(printerName) : nullptr;
    if (entry == nullptr) {
        ReportPrinterFailure();
        return false;
    }
    const bool builtIn = entry->IsBuiltInPrinter();

    std::vector<std::uint8_t> buffer;
    PORTSETTINGS port;
    bool toPort = false;
    std::unique_ptr<CPrinter> sink;
    if (toFile) {
        sink = std::make_unique<CFilePrinter>();
    } else if (builtIn) {
        port.Parse(format.GetProperty(LFPROP_PORTSETTINGS));
        if (port.GetPortKind() == PORTKIND_SPOOLER) {
            sink = std::make_unique<CSpoolPrinter>(format.GetProperty(LFPROP_SPOOLERPRINTER), m_pDoc->GetTitle());
        } else {
            sink = std::make_unique<CMemoryPrinter>(buffer);
            toPort = true;
        }
    } else {
        sink = std::make_unique<CSpoolPrinter>(printerName, m_pDoc->GetTitle());
    }

    // A job of the print system shows its status from before the job is asked for
    // until its end was taken: the window and its Cancel are there while the print
    // system is awaited. A job to a file or a port shows it for its label loop.
    std::optional<PrintStatusScope> status;
    if (dynamic_cast<CSpoolPrinter*>(sink.get()) != nullptr)
        status.emplace(JobStatusTexts());

    switch (sink->Open()) {
    case SINKOPEN_DONE:
        break;
    case SINKOPEN_CANCELLED:
        m_jobResult.outcome = PrintOutcome::cancelled;
        return false;
    default:
        // A stop (Ctrl+C) or the user's Cancel while the scheduler was asked for the
        // job is no printer fault.
        if (SchedulerStopRequested() || PrintProgress().IsAborted()) {
            m_jobResult.outcome = PrintOutcome::cancelled;
            return false;
        }
        status.reset();
        ReportPrinterFailure(sink->GetFailure());
        return false;
    }
    // A Cancel that came while the job was being opened: the job goes unwritten.
    if (status && PrintProgress().IsAborted()) {
        sink->Cancel();
        m_jobResult.outcome = PrintOutcome::cancelled;
        return false;
    }

    // The labels in the documents already handed over when the job fails later.
    int deliveredLabels = 0;
    sink->SetOnDocumentDelivered([&] { deliveredLabels = m_jobResult.labels; });

    COutputOptionInfo options;
    options.FromText(format.GetProperty(LFPROP_OUTPUTOPTIONS));
    std::optional<CDevMode> driverDefaults;
    if (options.m_bUseDriverDefaults == 1) {
        driverDefaults = GetPrinterDevMode(format.m_strPrinterName);
        m_pJobDevMode = driverDefaults ? &*driverDefaults : nullptr;
    } else {
        m_pJobDevMode = format.GetDevMode();
    }

    bool completed = false;
    bool broken = false;
    try {
        LoadSettings(builtIn);
        WriteJobHeader(*sink);
        completed = PrintLabelRun(*sink);
        // A job whose output broke off ends without the end commands: they would
        // follow a half-written label format.
        if (!sink->HasFailed())
            EndJob(*sink);
    } catch (...) {
        broken = true;
    }
    m_pJobDevMode = nullptr;

    if (broken || sink->HasFailed() || !sink->Close()) {
        // The output is thrown away: only the labels of finished documents reached
        // the printer.
        sink->Cancel();
        status.reset();
        m_jobResult.labels = deliveredLabels;
        // The user's Cancel ended the creation of a later document of the job (a
        // restarted one): the documents finished before print, as after a Cancel
        // between batches, and no printer fault is told.
        if (!broken && PrintProgress().IsAborted() && LastSchedulerTrouble().fault == SchedulerFault::stopped
            && !SchedulerStopRequested()) {
            m_jobResult.outcome = PrintOutcome::cancelled;
            return false;
        }
        ReportPrinterFailure(sink->GetFailure(), deliveredLabels);
        return false;
    }
    sink.reset();
    status.reset();
    // A stopped job to a port sends nothing: the buffer is thrown away.
    if (toPort && !completed)
        m_jobResult.labels = 0;

    if (toPort && completed) {
        const int result = SendToPort(port, buffer);
        if (result == PORTERR_CANCELLED) {
            m_jobResult.outcome = PrintOutcome::cancelled;
            return true;
        }
        if (result != PORTERR_OK) {
            ReportPrinterFailure();
            return false;
        }
    }
    m_jobResult.outcome = completed ? PrintOutcome::done : PrintOutcome::cancelled;
    if (m_bFieldLeftOut) {
        // The labels went out without a field whose data the language cannot carry.
        m_jobResult.outcome = PrintOutcome::failed;
        return false;
    }
    return true;
}

} // namespace glyph
