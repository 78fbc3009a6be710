#include "printing/PrintDocumentFile.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "printing/DriverModeJob.h"
#include "printing/ImageOutputSettings.h"
#include "printing/PageDrawer.h"
#include "printing/PrintProgress.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrinterDriverRegistry.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/SchedulerConnection.h"

#include <optional>

namespace glyph {

namespace {

// The application's catalogue, or one made for this job while none is installed.
class CatalogueForJob {
public:
    CatalogueForJob()
    {
        if (ApplicationPrinters() != nullptr)
            return;
        m_own.emplace();
        m_own->Refresh();
        SetApplicationPrinters(&*m_own);
    }
    ~CatalogueForJob()
    {
        if (m_own)
            SetApplicationPrinters(nullptr);
    }
    CatalogueForJob(const CatalogueForJob&) = delete;
    CatalogueForJob& operator=(const CatalogueForJob&) = delete;

private:
    std::optional<CPrinterEnum> m_own;
};

void TellSchedulerSilent(const std::string& server)
{
    UserInteraction().ShowMessage(IDS_SCHEDULER_SILENT, {server}, MessageButtons::ok, MessageIcon::error);
}

PrintJobResult RunJob(const std::string& path, int quantity, std::FILE* notices)
{
    InstallPrinterDrivers();
    CGMDoc doc;
    std::string missingPrinter;
    if (!OnOpenDocument(doc, path, &missingPrinter))
        return {PrintOutcome::failed, 0};
    if (PrintProgress().IsAborted())
        return {PrintOutcome::cancelled, 0};
    if (notices != nullptr && !TellPrintNotices(doc, path, missingPrinter, notices))
        return {PrintOutcome::failed, 0};
    CLabelFormat& format = doc.GetLabelFormat();
    if (quantity != -1)
        format.m_nQuantity = quantity;
    if (format.m_nQuantity < 1)
        format.m_nQuantity = 1;

    CPrnProcessor* driver = doc.GetPrinterDriver();
    if (driver == nullptr) {
        UserInteraction().ShowMessage(MSG_PRINTER_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
        return {PrintOutcome::failed, 0};
    }
    const bool commandMode = !format.IsDriverMode() && format.m_nPrinterLanguage != PL_WINDOWS;
    const bool driverMode = !commandMode && driver->GetCapability(PRNCAP_DRIVER_MODE_OUTPUT, 0) != 1;
    if (!driver->BeginPrint(true))
        return {PrintOutcome::failed, 0};
    if (driverMode) {
        // The pages are drawn without any window and go to the queue as a PDF.
        PrepareDriverDevMode(format, doc.FindPrinterRecord(), *driver);
        if (format.m_nCopies < 1)
            format.m_nCopies = 1;
        const PrintJobResult result = PrintDriverModeJob(doc, *driver);
        driver->EndPrint();
        return result;
    }
    driver->Print(format.m_strPrinterName, false);
    driver->EndPrint();
    return driver->GetJobResult();
}

} // namespace

bool TellPrintNotices(const CGMDoc& doc, const std::string& path, const std::string& missingPrinter,
                      std::FILE* notices)
{
    if (doc.GetRecordCount() == RECORDS_FAILED) {
        // Labels without their data are waste: nothing is sent.
        const DataSourceFailure& failure = doc.GetLoadFailure();
        std::fprintf(notices, "%s: %s\n", std::string(kProgramName).c_str(),
                     LoadMessageText(IDS_DATA_SOURCE_NOT_OPENED, {MarkedName(path), failure.source, failure.reason},
                                     MessageMedium::terminal)
                         .c_str());
        std::fflush(notices);
        return false;
    }
    if (const CGMPrn* printer = doc.FindPrinterRecord();
        !missingPrinter.empty() && printer != nullptr && printer->IsPictureOutput()) {
        const std::string folder = IMAGEOUTPUTSETTINGS::FromLabelFormat(doc.GetLabelFormat()).m_strFolder;
        std::fprintf(notices, "%s: %s\n", std::string(kProgramName).c_str(),
                     LoadMessageText(IDS_PICTURE_FALLBACK, {missingPrinter, MarkedName(folder)},
                                     MessageMedium::terminal)
                         .c_str());
        std::fflush(notices);
    }
    return true;
}

PrintJobResult RunCheckedPrintJob(const std::function<PrintJobResult()>& job)
{
    CatalogueForJob catalogue;
    if (const CPrinterEnum* printers = ApplicationPrinters()) {
        const SchedulerTrouble& trouble = printers->GetSchedulerTrouble();
        if (trouble.fault == SchedulerFault::stopped || PrintProgress().IsAborted())
            return {PrintOutcome::cancelled, 0};
        if (trouble.fault == SchedulerFault::silent) {
            TellSchedulerSilent(trouble.server);
            return {PrintOutcome::failed, 0};
        }
    }
    // From here on, a scheduler that stops answering fails the job it is sent.
    ClearSchedulerTrouble();
    const PrintJobResult result = job();
    if (const SchedulerTrouble trouble = LastSchedulerTrouble();
        result.outcome == PrintOutcome::failed && trouble.fault == SchedulerFault::silent)
        TellSchedulerSilent(trouble.server);
    return result;
}

PrintJobResult PrintDocumentFile(const std::string& path, int quantity, std::FILE* notices)
{
    return RunCheckedPrintJob([&] { return RunJob(path, quantity, notices); });
}

} // namespace glyph
