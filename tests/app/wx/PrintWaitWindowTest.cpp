// The Printing window while the program waits for the print system, as a person
// meets it. A one-batch ZPL job, printed with Ctrl+P and Return, goes through a relay
// in front of a private scheduler that holds the job's creation, or the rest of its
// data and so its end, until the person has acted. Meanwhile a thread of the test,
// the person's eyes and hand (its own X connections, no toolkit call), finds the
// window on the screen, waits until it shows its texts (its pixels against the same
// window drawn before the job) and clicks its Cancel, which must answer while the
// print system is still held. What the program says afterwards is judged against
// what reached the printer: a Cancel before the job was created prints nothing and
// says nothing; a Cancel while the end of a job whose data went is awaited lets the
// labels print whole, and nothing is said either.
#include "app/wx/AppWindowSupport.h"
#include "app/wx/ScreenHand.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "app/wx/MainFrame.h"
#include "dialogs/wx/PrintProgressDlg.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "editor/wx/ViewCanvas.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/PrintProgress.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrinterPort.h"
#include "printing/PrintingTestSupport.h"
#include "services/AppOptions.h"
#include "services/Resources.h"
#include "services/SchedulerConnection.h"
#include "support/CupsFixture.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/uiaction.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The job's name at the print system, which the relay waits for on a connection: the
// job's own connection is the one that carries it.
constexpr const char* kJobName = "HeldJob7Q";
constexpr int kQuantity = 3;

std::string Replaced(std::string text, const std::string& placeholder, const std::string& value)
{
    if (const auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

int OrderedLabels(const std::string& stream)
{
    int labels = 0;
    for (auto at = stream.find("^PQ"); at != std::string::npos; at = stream.find("^PQ", at + 3))
        labels += std::atoi(stream.c_str() + at + 3);
    return labels;
}

wxImage ImageOf(const test::ScreenPixels& pixels)
{
    wxImage image(pixels.width, pixels.height);
    if (!pixels.rgb.empty())
        std::copy(pixels.rgb.begin(), pixels.rgb.end(), image.GetData());
    return image;
}

test::ScreenPixels PixelsOf(const wxImage& image)
{
    const unsigned char* data = image.GetData();
    return {image.GetWidth(), image.GetHeight(),
            std::vector<std::uint8_t>(data, data + 3L * image.GetWidth() * image.GetHeight())};
}

// The window shows the texts the reference shows: the same size, and the rows above
// its Cancel (which the pointer may light up, or a focus ring mark) alike but for a
// stray pixel of the text's smoothing.
bool ShowsTheSameTexts(const test::ScreenPixels& shown, const test::ScreenPixels& reference, int textRows)
{
    if (shown.width != reference.width || shown.height != reference.height || shown.rgb.empty())
        return false;
    const std::size_t end = 3 * static_cast<std::size_t>(shown.width) * std::min(textRows, shown.height);
    int differing = 0;
    for (std::size_t i = 0; i < end; i += 3)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int{shown.rgb[i + c]} - int{reference.rgb[i + c]}) > 32) {
                ++differing;
                break;
            }
    return differing <= 4;
}

// The status window drawn in the program before the job, with the texts it must show
// while the print system is held: its pixels, its title, the middle of its Cancel and
// the rows of its texts above that.
struct DrawnStatus {
    test::ScreenPixels pixels;
    std::string title;
    wxPoint cancel;
    int textRows = 0;
};

DrawnStatus DrawStatus(const PrintStatusTexts& texts)
{
    DrawnStatus drawn;
    CPrintProgressWindows windows(&test::Frame());
    windows.BeginJob(texts);
    wxDialog* dialog = windows.StatusDialog();
    test::WaitUntilMapped(dialog);
    drawn.pixels = PixelsOf(test::GrabTopLevel(dialog));
    drawn.title = dialog->GetTitle().utf8_string();
    if (auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL))) {
        const wxRect rect = cancel->GetRect();
        drawn.cancel = rect.GetPosition() + rect.GetSize() / 2;
        drawn.textRows = rect.GetTop() - 2;
    }
    windows.EndJob();
    test::Settle(3);
    return drawn;
}

// What the person saw and did while the print system was held.
struct PersonsView {
    bool held = false;     // the relay held the job
    bool found = false;    // the window was on the screen
    bool drawn = false;    // it showed its texts
    bool answered = false; // it left the screen after its Cancel was clicked, the job still held
    test::ScreenPixels first; // the window as first seen
    test::ScreenPixels last;  // as last seen before the click
};

// The person's side, run in a thread while the program prints; the relay is released
// at its end whatever happened.
PersonsView WatchAndCancel(const DrawnStatus& status, test::SchedulerRelay& relay)
{
    PersonsView view;
    struct ReleaseAtEnd {
        test::SchedulerRelay& relay;
        ~ReleaseAtEnd() { relay.Release(); }
    } release{relay};
    test::ScreenHand hand;
    if (!hand.Connected())
        return view;
    view.held = relay.WaitTriggered(test::kWaitLimit);
    if (!view.held)
        return view;
    std::uint32_t window = 0;
    const auto seen = std::chrono::steady_clock::now() + test::kWaitLimit;
    while (!view.drawn && std::chrono::steady_clock::now() < seen) {
        if (const std::uint32_t found = hand.FindWindow(status.title))
            window = found;
        if (const std::optional<test::ScreenPixels> pixels = window ? hand.Grab(window) : std::nullopt) {
            if (view.first.rgb.empty())
                view.first = *pixels;
            view.last = *pixels;
            view.drawn = ShowsTheSameTexts(*pixels, status.pixels, status.textRows);
        }
        if (!view.drawn)
            std::this_thread::sleep_for(20ms);
    }
    view.found = window != 0;
    if (!view.found || !hand.Click(window, status.cancel.x, status.cancel.y))
        return view;
    const auto gone = std::chrono::steady_clock::now() + test::kWaitLimit;
    while (!view.answered && std::chrono::steady_clock::now() < gone) {
        view.answered = !hand.Viewable(window);
        if (!view.answered)
            std::this_thread::sleep_for(20ms);
    }
    return view;
}

// Bounds of the program's waits that a busy machine never runs out: only the
// person's Cancel and the relay end them here.
struct WideBounds {
    WideBounds() { SetSchedulerBounds({.connect = 30s, .answer = 120s, .tick = 200ms}); }
    ~WideBounds() { SetSchedulerBounds(saved); }
    SchedulerBounds saved = GetSchedulerBounds();
};

// Nothing of a job is to print: a second job, sent straight to the scheduler, is the
// first the printer receives.
void ExpectNothingPrinted(test::CupsScheduler& cups, test::RawJobListener& printer)
{
    http_t* http = httpConnect2("127.0.0.1", cups.Port(), nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000,
                                nullptr);
    ASSERT_NE(http, nullptr);
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/printers/label");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
    EXPECT_EQ(cupsSendRequest(http, request, "/printers/label", CUPS_LENGTH_VARIABLE), HTTP_STATUS_CONTINUE);
    ippDelete(request);
    EXPECT_EQ(cupsWriteRequestData(http, "SECOND", 6), HTTP_STATUS_CONTINUE);
    ippDelete(cupsGetResponse(http, "/printers/label"));
    httpClose(http);
    EXPECT_EQ(printer.WaitForJob().value_or("none"), "SECOND") << cups.ErrorLog();
}

class PrintWaitWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_IGN);
        m_folder = fs::temp_directory_path() / ("glyph-printwait-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        AppOptions().m_bQuickPrintDialog = false;
        test::Settle();
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        fs::remove_all(m_folder);
    }

    // The application reads the scheduler's queues again, as at a start.
    static void RefreshPrinters()
    {
        if (CPrinterEnum* printers = ApplicationPrinters()) {
            *printers = CPrinterEnum();
            CheckPrintersInstalled(*printers);
        }
    }

    // A ZPL label of the queue "label" whose job is one batch of kQuantity labels: a
    // barcode of the printer's and lines of text drawn as pictures, some kilobytes
    // of data. Saved under the job's name and opened in a window.
    CGMDocument* OpenLabel()
    {
        const std::string path = (m_folder / (std::string(kJobName) + ".gmd")).string();
        {
            CGMDoc doc;
            CLabelFormat& f = doc.GetLabelFormat();
            f.m_strPrinterName = "label";
            f.m_nPrinterLanguage = PL_ZPL;
            f.m_nDpiX = f.m_nDpiY = 203;
            f.m_nPaperId = 256;
            f.m_sizePage = {6000, 4000};
            f.m_sizeLabel = {6000, 4000};
            f.m_rectMargins = CRect(0, 0, 0, 0);
            f.m_nRows = f.m_nColumns = 1;
            f.m_nQuantity = kQuantity;
            for (int line = 0; line < 4; ++line) {
                auto* text = static_cast<CDrawText*>(
                    doc.AddObject(std::make_unique<CDrawText>(CRect(300, 200 + line * 700, 5700, 800 + line * 700))));
                text->m_strFaceName = "Arial";
                text->m_nFontSize = 1200;
                text->AddVariable(doc.AddVariable(
                    std::make_unique<CVariable>(std::string_view("Lot " + std::to_string(4711 + line) + " QWERTY"))));
            }
            auto* barcode = static_cast<CDrawBarcode*>(
                doc.AddObject(std::make_unique<CDrawBarcode>(CRect(600, 3000, 5400, 3900))));
            barcode->m_nSymbology = SYM_CODE128;
            barcode->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view("GLM-7A3B"))));
            EXPECT_TRUE(OnSaveDocument(doc, path));
        }
        return test::OpenInWindow(path);
    }

    fs::path m_folder;
};

TEST_F(PrintWaitWindowTest, ThePrintingWindowShowsItsTextsAndItsCancelAnswersWhileThePrintSystemIsHeld)
{
    using Rest = test::SchedulerRelay::Rest;
    struct Case {
        const char* name;
        std::size_t heldAfter; // bytes of the job's connection passed after its name, before the hold
        bool endHeld;          // the job's data went: its end is awaited
    } cases[] = {
        {"creation", 0, false},
        {"end", 2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersonsView view;
        DrawnStatus status;
        test::RecordingInteraction messages;
        bool dialogCame = false;
        std::optional<std::string> received;
        {
            test::CupsScheduler cups;
            test::RawJobListener printer;
            cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
            ASSERT_TRUE(cups.Start()) << cups.ErrorText();
            test::SchedulerRelay relay(cups.Port(), {.passBytes = c.heldAfter,
                                                     .rest = Rest::hold,
                                                     .othersPass = true,
                                                     .countFrom = kJobName});
            cupsSetServer(relay.Server().c_str());
            RefreshPrinters();
            const WideBounds bounds;
            CGMDocument* document = OpenLabel();
            ASSERT_NE(document, nullptr);
            CGMDoc* doc = &document->Doc();

            const CLabelFormat& format = doc->GetLabelFormat();
            PrintStatusTexts texts;
            texts.document = doc->GetTitle();
            texts.printer = format.m_strPrinterName;
            texts.port = Replaced(LoadResourceString(IDS_PRINT_ON_PORT), "%1",
                                  GetPrinterPort(format.m_strPrinterName, format));
            // Before the job was created no page is written; its end follows the one batch.
            texts.page = c.endHeld ? Replaced(LoadResourceString(IDS_PRINT_PAGE), "%u", "1") : std::string();
            status = DrawStatus(texts);
            ASSERT_FALSE(status.pixels.rgb.empty());
            ASSERT_GT(status.textRows, 0) << "the status window has no Cancel";

            std::thread person([&] { view = WatchAndCancel(status, relay); });
            SetUserInteraction(&messages);
            dialogCame = test::PrintWithCtrlP(*document);
            SetUserInteraction(&test::Frame());
            person.join();
            test::Settle(5);

            if (c.endHeld)
                received = printer.WaitForJob();
            else
                ExpectNothingPrinted(cups, printer);
            test::CloseEveryDocument();
        }
        RefreshPrinters();

        test::SaveArtefact(ImageOf(status.pixels), std::string("printwait_") + c.name + "_drawn_before");
        if (!view.first.rgb.empty())
            test::SaveArtefact(ImageOf(view.first), std::string("printwait_") + c.name + "_first_seen");
        if (!view.last.rgb.empty())
            test::SaveArtefact(ImageOf(view.last), std::string("printwait_") + c.name + "_before_cancel");
        EXPECT_TRUE(dialogCame) << "Ctrl+P opens the Print dialog";
        ASSERT_TRUE(view.held) << "the relay never held the job";
        EXPECT_TRUE(view.found) << "no Printing window while the print system was held";
        EXPECT_TRUE(view.drawn) << "the Printing window did not show its texts while the print system was held";
        EXPECT_TRUE(view.answered) << "the Printing window's Cancel did not answer while the print system was held";
        EXPECT_TRUE(messages.messages.empty()) << "message " << messages.messages.front();
        if (c.endHeld) {
            ASSERT_TRUE(received.has_value()) << "the job whose data went did not print";
            EXPECT_GT(received->size(), c.heldAfter) << "the hold did not lie in the job's data";
            EXPECT_EQ(OrderedLabels(*received), kQuantity) << *received;
            EXPECT_NE(received->find("^XZ"), std::string::npos);
        }
        EXPECT_TRUE(test::Frame().IsEnabled()) << "the main window stays disabled";
        for (wxWindow* window : wxTopLevelWindows)
            EXPECT_TRUE(window == &test::Frame() || !window->IsShown())
                << window->GetLabel() << " stays open after the job";
    }
}

} // namespace
} // namespace glyph
