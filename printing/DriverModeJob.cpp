#include "printing/DriverModeJob.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "platform/FileUtil.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PrinterPort.h"
#include "services/MessageText.h"
#include "services/PrinterServices.h"
#include "services/Resources.h"
#include "services/StringUtil.h"
#include "printing/CatalogPrinter.h"
#include "printing/OutputFailure.h"
#include "printing/PageDrawer.h"
#include "printing/PrintProgress.h"
#include "printing/PrintableArea.h"
#include "printing/PrinterCatalog.h"
#include "printing/SpoolPrinter.h"

#include <cups/cups.h>
#include <cups/pwg.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace glyph {

namespace {

constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
constexpr const char* kPdfFormat = "application/pdf";
// orientation-requested values.
constexpr const char* kPortrait = "3";
constexpr const char* kLandscape = "4";

// A length of 0.01 mm in millimetres with at most two decimals, no trailing zeros.
std::string Millimetres(int hundredths)
{
    std::string text = std::to_string(hundredths / 100);
    const int rest = std::abs(hundredths % 100);
    if (rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0)
            text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

// The text with its first "%1" or "%u" replaced.
std::string Fill(std::string text, std::string_view placeholder, std::string_view value)
{
    const auto at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

// Called with the temporary PDF's name once the file is made (tests).
std::function<void(const std::string&)> g_temporaryPdfMade;

// The job's PDF: a new file, made so that no other file is reused, and held open.
// Its name goes at once: the job writes, reads back and sends the file through the
// descriptor alone, so that nothing put under the name later (a link another user
// swaps in where the temporary folder is open to others) reaches the printer.
struct TemporaryPdf {
    FileDescriptor fd;
    std::string path; // the name it was made under, for messages
};

// The PDF's file; not open when none can be made (the failure names the file asked
// for and the reason).
TemporaryPdf MakeTemporaryPdf(OutputFailure& failure)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    TemporaryPdf pdf;
    pdf.path = (folder / "glyphmill-job-XXXXXX").string();
    const std::string asked = pdf.path;
    pdf.fd = FileDescriptor(mkostemp(pdf.path.data(), O_CLOEXEC));
    if (!pdf.fd.IsOpen()) {
        failure = OutputFailure::OfFile(asked, errno);
        return pdf;
    }
    ::unlink(pdf.path.c_str());
    if (g_temporaryPdfMade)
        g_temporaryPdfMade(pdf.path);
    return pdf;
}

// The whole file from its start, read through the descriptor.
std::optional<std::vector<char>> ReadBack(const TemporaryPdf& pdf, OutputFailure& failure)
{
    std::vector<char> bytes;
    try {
        if (::lseek(pdf.fd.Get(), 0, SEEK_SET) != 0)
            throw CFileException(CFileException::CauseFromErrno(errno), errno, pdf.path);
        char block[64 * 1024];
        while (const std::size_t got = ReadSome(pdf.fd, block, sizeof block, pdf.path))
            bytes.insert(bytes.end(), block, block + got);
    } catch (const CFileException& e) {
        failure = OutputFailure::OfFile(pdf.path, e.GetOsError());
        return std::nullopt;
    }
    return bytes;
}

// The status of a driver-mode job: the document, the printer and its port.
PrintStatusTexts DriverStatusTexts(CGMDoc& doc)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    PrintStatusTexts texts;
    texts.document = doc.GetTitle();
    texts.printer = format.m_strPrinterName;
    texts.port = Fill(LoadResourceString(IDS_PRINT_ON_PORT), "%1", GetPrinterPort(format.m_strPrinterName, format));
    return texts;
}

// Draws the pages of the started job on the PDF context.
bool DrawPdfPages(CGMDoc& doc, CPrnProcessor& driver, CDC& dc, const std::string& path, bool& cancelled,
                  OutputFailure* failure)
{
    cancelled = false;
    const auto closed = [&](bool ok) {
        if (!ok && failure != nullptr && dc.GetWriteError() != 0)
            *failure = OutputFailure::OfFile(path, dc.GetWriteError());
        return ok;
    };
    if (!dc.IsValid())
        return closed(false);

    IPrintProgress& progress = PrintProgress();
    const std::string pageFormat = LoadResourceString(IDS_PRINT_PAGE);
    const PrintStatusScope status(DriverStatusTexts(doc));

    CPageDrawer drawer(doc, driver);
    const int pages = drawer.GetPageCount();
    for (int page = 1; page <= pages; ++page) {
        drawer.DrawPage(dc, page, false);
        dc.EndPage();
        progress.SetPageText(Fill(pageFormat, "%u", IntToText(page)));
        if (progress.IsAborted() || !progress.Pump() || progress.IsAborted()) {
            cancelled = true;
            dc.Close();
            return false;
        }
    }
    return closed(dc.Close());
}

std::string SizeText(int width, int length) { return Millimetres(width) + " x " + Millimetres(length) + " mm"; }

// Whether the name's first two numbers are the sheet's width and length in
// millimetres: the name the scheduler gives a size without a name of its own
// ("54 x 25 mm", in the user's language).
bool NamedByItsSize(const QueueSheet& sheet)
{
    std::vector<double> numbers;
    const std::string& name = sheet.name;
    for (std::size_t at = 0; at < name.size() && numbers.size() < 2;) {
        if (!std::isdigit(static_cast<unsigned char>(name[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < name.size() && (std::isdigit(static_cast<unsigned char>(name[end])) || name[end] == '.'))
            ++end;
        numbers.push_back(std::atof(name.substr(at, end - at).c_str()));
        at = end;
    }
    const auto same = [](double millimetres, int hundredths) { return std::abs(millimetres * 100 - hundredths) <= 1; };
    return numbers.size() == 2 && same(numbers[0], sheet.width) && same(numbers[1], sheet.length);
}

// The paper as the user knows it: the queue's name for it and its size, which a name
// that already tells the size in millimetres does not repeat.
std::string SheetText(const QueueSheet& sheet)
{
    if (sheet.name.empty())
        return SizeText(sheet.width, sheet.length);
    if (NamedByItsSize(sheet))
        return sheet.name;
    return sheet.name + " (" + SizeText(sheet.width, sheet.length) + ")";
}

// The papers of the queue, each once, and its range of custom sizes.
std::string PapersText(const QueueSheets& sheets)
{
    std::vector<std::string> texts;
    for (const QueueSheet& paper : sheets.papers)
        if (std::string text = SheetText(paper); std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    if (sheets.customMin && sheets.customMax)
        texts.push_back(LoadMessageText(IDS_CUSTOM_SIZE_RANGE,
                                        {SizeText(sheets.customMin->cx, sheets.customMin->cy),
                                         SizeText(sheets.customMax->cx, sheets.customMax->cy)}));
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

// False, after telling the user, when no paper of a queue that hands the size to its
// printer holds the page, or when part of what the job prints would land in the
// margins the queue's paper cannot print. A queue that does not tell its papers, and
// a job that takes the printer's own settings, are not judged.
bool LabelsFitThePaper(CGMDoc& doc, CPrnProcessor& driver)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    if (DriverJobOptions(format).empty())
        return true;
    const std::optional<QueueSheets> sheets = ReadQueueSheets(format.m_strPrinterName);
    if (!sheets)
        return true;
    const CSize paper = UprightPaperSize(format);
    const std::optional<QueueSheet> sheet = ChooseJobSheet(*sheets, paper.cx, paper.cy);
    if (!sheet && sheets->printerGetsSize && TellsPapers(*sheets)) {
        // The printer would be handed a size it has no paper for and refuse the job.
        UserInteraction().ShowMessage(MSG_NO_PAPER_HOLDS_PAGE,
                                      {MarkedName(format.m_strPrinterName), SizeText(paper.cx, paper.cy), PapersText(*sheets)},
                                      MessageButtons::ok, MessageIcon::warning);
        return false;
    }
    if (!sheet)
        return true;
    const std::vector<CRect> placed =
        PlaceOnSheet(InkOnPage(doc, driver), format.m_sizePage, format.m_nOrientation != 1, *sheet);
    if (AllInside(placed, PrintableArea(*sheet)))
        return true;
    UserInteraction().ShowMessage(MSG_OUTSIDE_PRINTABLE_AREA, {MarkedName(format.m_strPrinterName), SheetText(*sheet)},
                                  MessageButtons::ok, MessageIcon::warning);
    return false;
}

} // namespace

CSize UprightPaperSize(const CLabelFormat& format)
{
    // The paper stands upright: a landscape page lies across it.
    if (format.m_nOrientation != 1)
        return {format.m_sizePage.cy, format.m_sizePage.cx};
    return format.m_sizePage;
}

std::string DriverMediaName(const CLabelFormat& format)
{
    const CSize paper = UprightPaperSize(format);
    const int width = paper.cx;
    const int length = paper.cy;
    if (format.m_nPaperId == DMPAPER_USER)
        return "Custom." + Millimetres(width) + "x" + Millimetres(length) + "mm";
    if (const pwg_media_t* media = pwgMediaForSize(width, length); media && media->pwg)
        return media->pwg;
    return "Custom." + Millimetres(width) + "x" + Millimetres(length) + "mm";
}

JobOptions DriverJobOptions(const CLabelFormat& format)
{
    COutputOptionInfo output;
    output.FromText(format.GetProperty(LFPROP_OUTPUTOPTIONS));
    if (output.m_bUseDriverDefaults == 1)
        return {};
    return {
        {"media", DriverMediaName(format)},
        {"orientation-requested", format.m_nOrientation == 1 ? kPortrait : kLandscape},
        {"copies", std::to_string(std::max(1, format.m_nSets))},
        {"print-scaling", "none"},
        {"position", "top-left"},
    };
}

bool WriteDriverModePdf(CGMDoc& doc, CPrnProcessor& driver, const std::string& path, bool& cancelled,
                        OutputFailure* failure)
{
    const CLabelFormat& format = doc.GetLabelFormat();
    const CSize dpi = DriverPageDpi(doc);
    CDC dc = CDC::CreatePdf(path, format.m_sizePage.cx * kPointsPerHundredthMm,
                            format.m_sizePage.cy * kPointsPerHundredthMm, dpi.cx, dpi.cy);
    return DrawPdfPages(doc, driver, dc, path, cancelled, failure);
}

void SetTemporaryPdfHook(std::function<void(const std::string&)> hook) { g_temporaryPdfMade = std::move(hook); }

PrintJobResult PrintDriverModeJob(CGMDoc& doc, CPrnProcessor& driver, int* jobId)
{
    if (jobId)
        *jobId = 0;
    CLabelFormat& format = doc.GetLabelFormat();
    PrintJobResult result;
    if (!LabelsFitThePaper(doc, driver)) {
        result.outcome = PrintOutcome::failed;
        return result;
    }
    // The status stays up from the first page until the queue took the job's end:
    // its window and Cancel are there while the print system is awaited.
    std::optional<PrintStatusScope> status(std::in_place, DriverStatusTexts(doc));
    OutputFailure failure;
    const TemporaryPdf pdf = MakeTemporaryPdf(failure);
    bool cancelled = false;
    bool written = false;
    if (pdf.fd.IsOpen()) {
        const CSize dpi = DriverPageDpi(doc);
        CDC dc = CDC::CreatePdfOnDescriptor(pdf.fd.Get(), format.m_sizePage.cx * kPointsPerHundredthMm,
                                            format.m_sizePage.cy * kPointsPerHundredthMm, dpi.cx, dpi.cy);
        written = DrawPdfPages(doc, driver, dc, pdf.path, cancelled, &failure);
    }
    std::optional<std::vector<char>> bytes;
    if (written)
        bytes = ReadBack(pdf, failure);
    if (!bytes) {
        status.reset();
        result.outcome = cancelled ? PrintOutcome::cancelled : PrintOutcome::failed;
        if (!cancelled)
            ReportPrinterFailure(failure);
        return result;
    }

    CSpoolPrinter queue(format.m_strPrinterName, doc.GetTitle());
    queue.SetDocumentFormat(kPdfFormat);
    queue.SetJobOptions(DriverJobOptions(format));
    const bool opened = !bytes->empty() && queue.Open() == SINKOPEN_DONE;
    // A Cancel while the job was asked for: nothing goes, and nothing is told.
    if (PrintProgress().IsAborted()) {
        queue.Cancel();
        result.outcome = PrintOutcome::cancelled;
        return result;
    }
    if (!opened || !queue.Write(bytes->data(), bytes->size()) || !queue.Close()) {
        queue.Cancel();
        status.reset();
        ReportPrinterFailure(queue.GetFailure());
        return result;
    }
    if (jobId)
        *jobId = queue.GetLastJobId();
    result.labels = driver.GetTotalLabels();
    // As a printer language's job: the labels went out without a text that was left
    // off (the user was told why), and the job failed.
    result.outcome = driver.HasLeftOutFields() ? PrintOutcome::failed : PrintOutcome::done;
    return result;
}

} // namespace glyph
