#include "printing/languages/ImagePrinter.h"

#include "document/Document.h"
#include "printing/GDIPrinter.h"
#include "printing/PrintProgress.h"
#include "printing/PrinterDriverRegistry.h"
#include "services/MessageText.h"
#include "services/Resources.h"

#include <algorithm>
#include <climits>

namespace glyph {

namespace {

// What the status names as the port.
constexpr std::string_view kImagePort = "Image";

} // namespace

std::int64_t CImagePrinter::GetPageCount() const
{
    const CLabelFormat& f = *m_pLabelFormat;
    const std::int64_t perPage = std::max(1, f.GetLabelsPerPage());
    const std::int64_t labels = std::int64_t{GetTotalLabels()} + std::max(0, f.m_nStartPosition);
    return labels / perPage + (labels % perPage != 0 ? 1 : 0);
}

bool CImagePrinter::Print(const std::string& /*printerName*/, bool /*toFile*/)
{
    IPrintProgress& progress = PrintProgress();
    PrintStatusTexts texts;
    texts.document = m_pDoc->GetTitle();
    texts.printer = m_pLabelFormat->m_strPrinterName;
    texts.port = LoadMessageText(IDS_PRINT_ON_PORT, {std::string(kImagePort)});
    progress.BeginJob(texts);
    struct EndJobGuard {
        IPrintProgress& progress;
        ~EndJobGuard() { progress.EndJob(); }
    } guard{progress};

    const std::string pageFormat = LoadResourceString(IDS_PRINT_PAGE);
    const std::int64_t pages = GetPageCount();
    for (std::int64_t page = 1; page <= pages; ++page) {
        progress.SetPageText(FormatMessageText(pageFormat, {static_cast<int>(std::min<std::int64_t>(page, INT_MAX))}));
        if (!progress.Pump() || progress.IsAborted()) {
            SetJobOutcome(PrintOutcome::cancelled);
            return false;
        }
    }
    SetJobOutcome(PrintOutcome::done);
    return true;
}

int CImagePrinter::GetCapability(int what, int argument) const
{
    if (what == PRNCAP_DRIVER_MODE_OUTPUT)
        return 1;
    return DrawnLabelCapability(*this, what, argument);
}

void RegisterImagePrinter()
{
    RegisterPrinterDriver(PL_IMAGE, [](CGMDoc& doc) { return std::make_unique<CImagePrinter>(doc); });
}

} // namespace glyph
