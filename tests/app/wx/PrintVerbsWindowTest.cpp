// The desktop's print verbs and print-only mode in the program's own windows, judged
// by what a private scheduler's ZPL queue received: a [print] request on the socket
// (sent by a second process, as the desktop sends it) asks for a value typed at
// print time and prints it, prints a document open in a window as it stands there,
// and keeps to the document's own quantity whatever the running program was started
// with; a print from the command line with a display asks the same question in its
// window. Print-only mode follows the active document as windows come, go and
// change places.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/ShellTexts.h"
#include "app/StartupServices.h"
#include "app/wx/AboutBox.h"
#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/PromptInputWnd.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "document/Variable.h"
#include "editor/MenuData.h"
#include "objects/DrawBarcode.h"
#include "printing/PrinterCatalog.h"
#include "printing/ZplRenderJudge.h"
#include "printing/languages/BWPICPrinter.h"
#include "printing/OutputFailure.h"
#include "services/MessageText.h"
#include "services/AppOptions.h"
#include "support/CupsFixture.h"
#include "support/FolderNames.h"
#include "support/RunProgram.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace glyph {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::App;
using test::Frame;
using test::RunAndWait;

// The labels a ZPL stream orders: the sum of its ^PQ quantities.
int OrderedLabels(const std::string& stream)
{
    int labels = 0;
    for (auto at = stream.find("^PQ"); at != std::string::npos; at = stream.find("^PQ", at + 3))
        labels += std::atoi(stream.c_str() + at + 3);
    return labels;
}

// The Code 128 symbol of the job's first label, as zxing-cpp reads it.
std::string BarcodeOfJob(const std::string& job)
{
    const test::ZplRendering drawn = test::RenderZpl(job, 60, 40, 203);
    if (!drawn.ok || drawn.labels.empty())
        return "(no label: " + drawn.error + ")";
    return test::DecodeWithZXing(drawn.labels.front(), {.formats = ZXing::BarcodeFormat::Code128}).text;
}

// The x of the job's first field origin (^FOx,y), in dots.
int FirstFieldX(const std::string& job)
{
    const auto at = job.find("^FO");
    return at == std::string::npos ? -1 : std::atoi(job.c_str() + at + 3);
}

// Keeps the errors and warnings logged through wx while it is the log's target.
class RecordedLog : public wxLog {
public:
    std::string text;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override
    {
        if (level <= wxLOG_Warning)
            text += message.utf8_string() + "\n";
    }
};

using test::Key;
using test::PointAt;

void Type(const char* text)
{
    wxUIActionSimulator().Text(text);
    test::Settle(5);
}

void Shot(wxWindow* window, const std::string& name)
{
    const wxImage image = test::GrabWhole(window);
    test::SaveArtefact(image, name);
    EXPECT_FALSE(test::OneColour(image)) << name << " is blank";
}

// The desktop's print verb for a file, as the running program's socket takes it.
// The request is carried out by this program's loop while the sender waits for the
// answer: its status is 0 once the print was sent.
int SendPrintRequest(const std::string& path)
{
    return RunAndWait({GLYPH_DDE_SEND, App().GetDdeSocketPath(), "[print(\"" + path + "\")]"});
}

// The next job of the queue, while this program's loop runs (it prints it).
std::optional<std::string> NextJob(test::RawJobListener& queue)
{
    std::optional<std::string> job;
    test::WaitFor([&] {
        job = queue.WaitForJob(20ms);
        return job.has_value();
    });
    return job;
}

using test::LanguageCase;

class PrintVerbsWindowTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    static void SetUpTestSuite()
    {
        std::signal(SIGPIPE, SIG_IGN);
        s_cups = new test::CupsScheduler;
        s_zpl = new test::RawJobListener;
        s_cups->AddQueue(test::SocketQueue("zpl", *s_zpl, "Zebra ZM400 (203 dpi)"));
        s_started = s_cups->Start();
        RefreshPrinters();
        s_folder = fs::temp_directory_path() / ("glyph-printverbs-" + std::to_string(::getpid()));
        fs::create_directories(s_folder);
    }
    static void TearDownTestSuite()
    {
        delete s_cups;
        delete s_zpl;
        s_cups = nullptr;
        s_zpl = nullptr;
        RefreshPrinters();
        fs::remove_all(s_folder);
    }
    // The application reads the scheduler's queues again, as at a start.
    static void RefreshPrinters()
    {
        if (CPrinterEnum* printers = ApplicationPrinters()) {
            *printers = CPrinterEnum();
            CheckPrintersInstalled(*printers);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_cups->ErrorText();
        m_startedWith = CGMApp::GetCommandLine();
        Frame().SwitchUiLanguage(GetParam().row);
        test::Settle();
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        CGMApp::SetCommandLine(m_startedWith);
        AppOptions().m_bPrintOnly = false;
        AppOptions().m_bQuickPrintDialog = false;
        AppOptions().m_bPrintOnlyLifted = false;
        Frame().UpdateTitle();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        while (s_zpl->WaitForJob(50ms)) {
        }
    }

    std::string Name(const std::string& step) const { return "print_verbs_" + step + "_" + GetParam().name; }

    // A 60 x 40 mm ZPL label for the test queue with a Code 128 symbol of `value`,
    // which is asked for at print time when `prompted`; saved as `name`.
    std::string SaveLabel(const std::string& name, const std::string& value, bool prompted, int quantity,
                          bool exempt = false)
    {
        return SaveLabelAt((s_folder / (name + "-" + GetParam().name + ".gmd")).string(), value, prompted, quantity,
                           exempt);
    }
    std::string SaveLabelAt(const std::string& path, const std::string& value, bool prompted, int quantity,
                            bool exempt = false)
    {
        CGMDoc doc;
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_strPrinterName = "zpl";
        f.m_nPrinterLanguage = PL_ZPL;
        f.m_nDpiX = f.m_nDpiY = 203;
        f.m_nPaperId = 256;
        f.m_sizePage = {6000, 4000};
        f.m_sizeLabel = {6000, 4000};
        f.m_rectMargins = CRect(0, 0, 0, 0);
        f.m_nRows = f.m_nColumns = 1;
        f.m_nQuantity = quantity;
        if (exempt) {
            COutputOptionInfo options;
            options.m_bEditInPrintOnlyMode = 1;
            f.SetProperty(LFPROP_OUTPUTOPTIONS, options.ToText());
        }
        auto variable = std::make_unique<CVariable>(std::string_view(value));
        if (prompted) {
            variable->m_nKind = VARKIND_KEYBOARD;
            variable->m_strPrompt = "Lot:";
        }
        auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(600, 800, 5400, 3200))));
        barcode->m_nSymbology = SYM_CODE128;
        barcode->m_nTextPosition = 0;
        barcode->AddVariable(doc.AddVariable(std::move(variable)));
        EXPECT_TRUE(OnSaveDocument(doc, path));
        return path;
    }

    static CGMDocument* OpenDocument(const std::string& path)
    {
        for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector())
            if (doc->GetFilename().utf8_string() == path)
                return dynamic_cast<CGMDocument*>(doc);
        return nullptr;
    }

    // The prompt's first field typed over as a person does, then Return twice: the
    // last field hands on to OK, which prints.
    static void AnswerPrompt(CPromptInputWnd& prompt, const char* value, const std::string& shot)
    {
        wxTextCtrl* field = prompt.Field(0);
        PointAt(&prompt);
        field->SetFocus();
        field->SelectAll();
        test::Settle(3);
        Type(value);
        EXPECT_EQ(field->GetValue().utf8_string(), value);
        Shot(&prompt, shot);
        Key(WXK_RETURN);
        Key(WXK_RETURN);
    }

    CGMCommandLineInfo m_startedWith;
    static test::CupsScheduler* s_cups;
    static test::RawJobListener* s_zpl;
    static bool s_started;
    static fs::path s_folder;
};

test::CupsScheduler* PrintVerbsWindowTest::s_cups = nullptr;
test::RawJobListener* PrintVerbsWindowTest::s_zpl = nullptr;
bool PrintVerbsWindowTest::s_started = false;
fs::path PrintVerbsWindowTest::s_folder;

// The running program was started with -q7; a [print] carries no quantity, so the
// document's own two labels print, with the value typed into the prompt.
TEST_P(PrintVerbsWindowTest, SocketPrintAsksThePromptedValueAndKeepsTheDocumentsQuantity)
{
    CGMCommandLineInfo started;
    started.m_nQuantity = 7;
    CGMApp::SetCommandLine(started);
    const std::string path = SaveLabel("prompted", "GLM-0000", true, 2);

    bool asked = false;
    test::OnModal<CPromptInputWnd> prompt([&](CPromptInputWnd& window) {
        asked = true;
        EXPECT_EQ(window.Field(0)->GetValue().utf8_string(), "GLM-0000") << "the stored value is offered";
        AnswerPrompt(window, "TYPED-7", Name("socket_prompt"));
        EXPECT_FALSE(window.IsModal()) << "Return in the last field, then on OK, ends the prompt";
    });
    EXPECT_EQ(SendPrintRequest(path), 0) << "the request is carried out";
    const auto job = NextJob(*s_zpl);
    EXPECT_TRUE(asked) << "the print asks for the value typed at print time";
    ASSERT_TRUE(job.has_value()) << "the print reached the queue";
    EXPECT_EQ(BarcodeOfJob(*job), "TYPED-7") << "the job holds what was typed";
    EXPECT_EQ(OrderedLabels(*job), 2) << "the document's quantity, not the start's -q7";

    CGMDocument* document = OpenDocument(path);
    ASSERT_NE(document, nullptr) << "the printed document is open in a window";
    EXPECT_EQ(document->Doc().GetLabelFormat().GetProperty(LFPROP_PRINTTOTAL), "2");
    Shot(&Frame(), Name("socket_printed"));
}

// A [print] of a received label for the picture printer that names the user's photo
// folder and a photo's name: the request is not carried out, a message box names the
// photo and says why it stays, and the photo stays byte for byte; the same label
// saved for a folder of its own prints there, and the status bar says where and how
// many.
TEST_P(PrintVerbsWindowTest, SocketPrintToThePicturePrinterNeverReplacesAPhoto)
{
    const auto [photos, labels, photo] = test::MakePhotoFolders(s_folder, GetParam().name);
    ASSERT_TRUE(test::TakePhoto(photo.string())) << "GraphicsMagick's gm takes the user's photo";
    const std::string taken = test::FileBytes(photo.string());
    const auto save = [&](const fs::path& folder) {
        const std::string path = (s_folder / ("received-" + folder.filename().string() + ".gmd")).string();
        CGMDoc doc;
        test::SetPicturePrinterToPhotoNames(doc.GetLabelFormat(), folder.string(), 3);
        auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(600, 800, 5400, 3200))));
        barcode->m_nSymbology = SYM_CODE128;
        barcode->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view("GLM-0001"))));
        EXPECT_TRUE(OnSaveDocument(doc, path));
        return path;
    };
    const auto statusText = [] {
        return Frame().GetStatusBar()->GetStatusText(Frame().GetStatusBarPane()).utf8_string();
    };

    test::MessageBoxAnswer box;
    box.shot = Name("socket_picture_refused");
    EXPECT_NE(SendPrintRequest(save(photos)), 0) << "the request is not carried out";
    EXPECT_TRUE(box.answered) << "a message box tells the refusal";
    EXPECT_NE(box.text.find(LoadMessageText(
                  IDS_OUTPUT_FILE_FAILED, {photo.string(), LoadMessageText(IDS_PICTURE_NOT_REPLACED, {})})),
              std::string::npos)
        << box.text;
    EXPECT_EQ(test::FileBytes(photo.string()), taken) << "the photo stays as it was";
    EXPECT_EQ(test::FolderNames(photos.string()), std::vector<std::string>{"IMG_1234.jpg"});

    EXPECT_EQ(SendPrintRequest(save(labels)), 0) << "the request is carried out";
    EXPECT_EQ(statusText(), LoadMessageText(IDS_PICTURES_WRITTEN, {3, labels.string() + "/"}));
    EXPECT_EQ(test::FolderNames(labels.string()),
              (std::vector<std::string>{"IMG_1234.jpg", "IMG_1235.jpg", "IMG_1236.jpg"}));
    Shot(&Frame(), Name("socket_pictures_written"));
}

// A [print] of a received picture label whose picture name would add a line of the
// program's own to the message box (refused for its slash): the box shows the name's
// line breaks as replacement characters and has no line more than the message has.
// Printed into a folder whose name holds a line break, the status bar says where
// the pictures went on one line. A label whose printer name holds line and paragraph
// separators and a right-to-left override opens with the box that says its printer
// is gone, those characters replaced: no forged line, no name's end turned around.
TEST_P(PrintVerbsWindowTest, SocketPrintNamesAddNoLineToTheBoxOrTheStatusBar)
{
    const std::string bad = "\xEF\xBF\xBD";
    const std::string forged = LoadMessageText(IDS_PICTURES_WRITTEN, {12, std::string("/home/you/Pictures/")});
    const fs::path folder = s_folder / ("names-" + std::string(GetParam().name));
    const fs::path broken = s_folder / ("pictures\n" + forged + "-" + GetParam().name);
    fs::create_directories(folder);
    fs::create_directories(broken);
    // Each label is a document of its own: a [print] of a document already open prints
    // the open one.
    const auto save = [&](const fs::path& into, const std::string& name) {
        const std::string path = (s_folder / ("names-" + name.substr(0, 3) + "-" + GetParam().name + ".gmd")).string();
        CGMDoc doc;
        test::SetPicturePrinterToPhotoNames(doc.GetLabelFormat(), into.string(), 1);
        doc.GetLabelFormat().SetProperty(LFPROP_PICTURESETTINGS, into.string() + "/\t" + name + "\t3\t0");
        auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(600, 800, 5400, 3200))));
        barcode->m_nSymbology = SYM_CODE128;
        barcode->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view("GLM-0001"))));
        EXPECT_TRUE(OnSaveDocument(doc, path));
        return path;
    };
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n') + 1; };

    test::MessageBoxAnswer box;
    box.shot = Name("names_refused");
    EXPECT_NE(SendPrintRequest(save(folder, "IMG\n" + forged + "\n/_0001")), 0) << "the request is not carried out";
    ASSERT_TRUE(box.answered) << "a message box tells the refusal";
    const std::string shownName = folder.string() + "/IMG" + bad + forged + bad + "/_0001.jpg";
    EXPECT_NE(box.text.find(shownName), std::string::npos) << box.text;
    const std::string message = LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n" +
                                LoadMessageText(IDS_OUTPUT_FILE_FAILED, {shownName, std::string()});
    EXPECT_EQ(lines(box.text), lines(message)) << box.text;
    EXPECT_EQ(box.text.find("\n" + forged), std::string::npos) << box.text;
    EXPECT_EQ(test::FolderNames(folder.string()), std::vector<std::string>{});

    EXPECT_EQ(SendPrintRequest(save(broken, "label0001")), 0) << "the request is carried out";
    const std::string status = Frame().GetStatusBar()->GetStatusText(Frame().GetStatusBarPane()).utf8_string();
    EXPECT_EQ(status, LoadMessageText(IDS_PICTURES_WRITTEN,
                                      {1, (s_folder / ("pictures" + bad + forged + "-" + GetParam().name)).string() + "/"}));
    EXPECT_EQ(test::FolderNames(broken.string()), std::vector<std::string>{"label0001.jpg"});
    Shot(&Frame(), Name("names_written"));

    const std::string rearranged = (s_folder / ("names-printer-" + std::string(GetParam().name) + ".gmd")).string();
    {
        CGMDoc doc;
        doc.GetLabelFormat().m_strPrinterName = "PRN\xE2\x80\xA8" "Glyphmill: FORGED LINE ONE\xE2\x80\xA9"
                                                "FORGED LINE TWO \xE2\x80\xAEgpj.exe";
        doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
        ASSERT_TRUE(OnSaveDocument(doc, rearranged));
    }
    test::MessageBoxAnswer gone;
    gone.shot = Name("names_printer_gone");
    EXPECT_TRUE(App().OpenDocumentFile(rearranged));
    ASSERT_TRUE(gone.answered) << "a message box tells the printer is gone";
    const std::string printerMessage = LoadMessageText(
        MSG_PRINTER_NOT_FOUND, {"PRN" + bad + "Glyphmill: FORGED LINE ONE" + bad + "FORGED LINE TWO " + bad + "gpj.exe"});
    EXPECT_EQ(gone.text, printerMessage);
    EXPECT_EQ(lines(gone.text), 2) << gone.text;
}

// A [print] of "$LANG.gmd" beside the open "C.UTF-8.gmd", with LANG=C.UTF-8, prints
// the file it names (seven labels), not the open document (one); while a document
// whose name holds "$(" is open, further opens go on without any error.
TEST_P(PrintVerbsWindowTest, APrintRequestFindsTheDocumentByItsFileNotAnExpandedName)
{
    const fs::path folder = s_folder / ("names-" + std::string(GetParam().name));
    fs::create_directories(folder);
    const std::string open = SaveLabelAt((folder / "C.UTF-8.gmd").string(), "OPEN-1", false, 1);
    const std::string named = SaveLabelAt((folder / "$LANG.gmd").string(), "NAMED-7", false, 7);
    const std::string odd = SaveLabelAt((folder / "$(HOME.gmd").string(), "ODD-3", false, 3);
    const char* lang = std::getenv("LANG");
    const std::string previousLang = lang ? lang : "";
    ::setenv("LANG", "C.UTF-8", 1);
    auto* errors = new RecordedLog; // owned by wx's log while it is the target
    wxLog* previousLog = wxLog::SetActiveTarget(errors);

    EXPECT_TRUE(App().OpenDocumentFile(odd));
    EXPECT_TRUE(App().OpenDocumentFile(open));
    EXPECT_EQ(SendPrintRequest(named), 0) << "the request is carried out";
    const auto job = NextJob(*s_zpl);
    ASSERT_TRUE(job.has_value()) << "the print reached the queue";
    EXPECT_EQ(OrderedLabels(*job), 7) << "the file named, not the open document";
    EXPECT_EQ(BarcodeOfJob(*job), "NAMED-7");
    EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 3u);
    EXPECT_NE(OpenDocument(named), nullptr);
    EXPECT_TRUE(App().OpenDocumentFile(open)) << "an open document is found again";
    EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 3u);
    EXPECT_EQ(errors->text, "") << "no error or warning on the way";

    delete wxLog::SetActiveTarget(previousLog);
    if (lang)
        ::setenv("LANG", previousLang.c_str(), 1);
    else
        ::unsetenv("LANG");
}

// A print from the command line with a display (/p with -q3) goes the same way: the
// prompt in the document's window, then the job with the command line's quantity;
// the job's status is on the console.
TEST_P(PrintVerbsWindowTest, CommandLinePrintWithADisplayAsksThePromptedValue)
{
    const std::string path = SaveLabel("command-line", "GLM-0000", true, 1);
    bool asked = false;
    test::OnModal<CPromptInputWnd> prompt([&](CPromptInputWnd& window) {
        asked = true;
        AnswerPrompt(window, "TYPED-9", Name("command_line_prompt"));
    });
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* console = open_memstream(&text, &size);
    const std::vector<std::string> args = {"/p", path, "-q3"};
    const int status = App().PrintCommandLineFile(ParseCommandLine(args), console);
    std::fclose(console);
    const std::string lines(text, size);
    std::free(text);
    EXPECT_EQ(status, 0) << lines;
    EXPECT_TRUE(asked);
    const auto job = s_zpl->WaitForJob();
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(BarcodeOfJob(*job), "TYPED-9");
    EXPECT_EQ(OrderedLabels(*job), 3);
    EXPECT_TRUE(lines.starts_with("Glyphmill: ")) << "the job's status: " << lines;
}

// A [print] of a document open in a window prints it as it stands there: moved by
// the arrow keys and not saved, it prints moved, from the same window.
TEST_P(PrintVerbsWindowTest, SocketPrintPrintsAnOpenDocumentAsItStands)
{
    const std::string path = SaveLabel("open", "GLM-7A3B", false, 1);
    ASSERT_EQ(SendPrintRequest(path), 0) << "a document not open yet opens and prints";
    const auto saved = NextJob(*s_zpl);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(BarcodeOfJob(*saved), "GLM-7A3B");
    CGMDocument* document = OpenDocument(path);
    ASSERT_NE(document, nullptr);

    // The label moved to the right with the keys, as a person nudges it.
    CViewCanvas* canvas = test::CanvasOf(document);
    ASSERT_NE(canvas, nullptr);
    PointAt(canvas);
    canvas->SetFocus();
    test::Settle(3);
    Key('A', wxMOD_CONTROL);
    ASSERT_FALSE(test::ViewOf(document).GetSelection().empty()) << "Ctrl+A selects the label's objects";
    for (int i = 0; i < 20; ++i)
        Key(WXK_RIGHT);
    ASSERT_TRUE(document->Doc().IsModified()) << "the keys moved the label";
    Shot(&Frame(), Name("moved_before_print"));

    ASSERT_EQ(SendPrintRequest(path), 0);
    const auto moved = NextJob(*s_zpl);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(BarcodeOfJob(*moved), "GLM-7A3B");
    EXPECT_GT(FirstFieldX(*moved), FirstFieldX(*saved)) << "the job has the label as the window shows it";
    EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 1u) << "the open window printed it";
    EXPECT_EQ(OpenDocument(path), document);
}

// Print-only mode with a document that lifts it and one that does not: New and the
// title's tag follow whichever is in front, as windows open, change places, print
// and close.
TEST_P(PrintVerbsWindowTest, PrintOnlyModeFollowsTheActiveDocument)
{
    AppOptions().m_bPrintOnly = true;
    Frame().UpdateTitle();
    const wxString tag = wxString::FromUTF8(MainFrameTitle(true));
    const wxString untagged = wxString::FromUTF8(MainFrameTitle(false));
    ASSERT_NE(tag, untagged);
    auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(ID_STANDARD_BAR)));
    ASSERT_NE(bar, nullptr);
    // What a person sees: the title, and the standard bar's New button once the bar
    // has followed.
    const auto expectPrintOnly = [&](bool on, const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(test::WaitFor([&] { return bar->GetToolEnabled(WxCommandId(ID_FILE_NEW)) == !on; }))
            << "New " << (on ? "disabled" : "enabled");
        EXPECT_EQ(Frame().GetTitle(), on ? tag : untagged);
    };
    expectPrintOnly(true, "no document");

    ASSERT_TRUE(App().OpenDocumentFile(SaveLabel("plain", "GLM-1", false, 1)));
    test::Settle();
    expectPrintOnly(true, "a document that keeps print-only mode");
    ASSERT_TRUE(App().OpenDocumentFile(SaveLabel("exempt", "GLM-2", false, 1, true)));
    test::Settle();
    expectPrintOnly(false, "a document that lifts it came to the front");
    Shot(&Frame(), Name("exempt_in_front"));
    {
        auto* about = new CAboutDlg(&Frame()); // wx owns top-level windows
        about->Show();
        test::Settle();
        Shot(about, Name("about_exempt_in_front"));
        about->Destroy();
        test::Settle(2);
    }

    // The Window menu puts the other document in front, and back.
    const auto chooseWindow = [&](int index) {
        wxCommandEvent choose(wxEVT_MENU, WxCommandId(ID_WINDOW_FIRST_CHILD) + index);
        Frame().GetEventHandler()->ProcessEvent(choose);
        test::Settle();
    };
    chooseWindow(0);
    expectPrintOnly(true, "the plain document in front");
    Shot(&Frame(), Name("plain_in_front"));
    chooseWindow(1);
    expectPrintOnly(false, "the exempt document in front again");

    // A Print from the exempt document (its dialog cancelled) leaves print-only mode
    // to whichever document comes to the front next.
    test::OnModal<CPrintDlgWnd> dialog([](CPrintDlgWnd& window) { test::Press(window, IDC_PRINT_CANCEL); });
    test::RunCommand(App().GetDocManager()->GetDocumentsVector()[1], ID_FILE_PRINT);
    EXPECT_TRUE(dialog.Done());
    expectPrintOnly(false, "after the Print dialog of the exempt document");
    chooseWindow(0);
    expectPrintOnly(true, "the plain document in front after a print from the exempt one");

    // Closing: the exempt one in front closes and the plain one takes its place;
    // the last window closed leaves no exemption behind.
    chooseWindow(1);
    expectPrintOnly(false, "the exempt document in front before it closes");
    App().GetDocManager()->CloseDocument(App().GetDocManager()->GetDocumentsVector()[1], true);
    test::Settle();
    expectPrintOnly(true, "the exempt document closed");
    test::CloseEveryDocument();
    ASSERT_TRUE(App().OpenDocumentFile(SaveLabel("exempt-alone", "GLM-3", false, 1, true)));
    test::Settle();
    expectPrintOnly(false, "an exempt document alone");
    test::CloseEveryDocument();
    expectPrintOnly(true, "its window closed");
    Shot(&Frame(), Name("closed"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintVerbsWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
