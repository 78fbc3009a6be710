// What the windows say when something they start for the user fails, in Chinese and
// in English, through the program's own windows: Database Setup's View File (offered
// only once there is a file to show) and Help > Visit the Web Site and the About
// box's link with a desktop opener that finds no program or with none installed
// (also one that runs until released, the windows going on meanwhile), Help > Help
// Topics and a dialog's Help button with no help book, File > Print Setup with no
// print system answering (and again once one answers), and the picture page's
// Browse... of a picture the program refuses, too large or cut short. Each is judged
// by the text the user is shown.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"
#include "platform/TestEnvironment.h"
#include "support/CupsFixture.h"
#include "support/PortClaim.h"

#include "app/ShellTexts.h"
#include "app/StartupServices.h"
#include "app/wx/AboutBox.h"
#include "app/wx/GMDocument.h"
#include "dialogs/DataSourceDlg.h"
#include "dialogs/Language.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/PicturePage.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PagePanel.h"
#include "dialogs/wx/PrintSetupWnd.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/PictureImage.h"
#include "platform/image/PictureBudget.h"
#include "printing/PrinterCatalog.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cups/cups.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;
using test::LanguageCase;
using test::MessageBoxAnswer;

// A desktop opener that runs until the test releases it, as xdg-open runs until the
// browser it started is closed; then it says it found no program (status 3). It
// keeps what it was asked for once it waits. Should the test never release it (the
// window froze waiting for it), a watchdog releases it after the wait limit, so
// that the test fails instead of hanging.
class HeldOpener {
public:
    explicit HeldOpener(const fs::path& folder) : m_fifo(folder / "release"), m_asked(folder / "asked")
    {
        EXPECT_EQ(::mkfifo(m_fifo.c_str(), 0600), 0);
        const fs::path opener = folder / "bin" / "xdg-open";
        // The fifo is opened for reading and writing, which never blocks, so that
        // the release finds a reader as soon as "asked" exists.
        const std::string fifo = m_fifo.string(), asked = m_asked.string();
        std::ofstream(opener) << "#!/bin/sh\nexec 3<>'" << fifo << "'\nprintf '%s\\n' \"$1\" > '" << asked
                              << ".part'\nmv '" << asked << ".part' '" << asked << "'\nread line <&3\nexit 3\n";
        fs::permissions(opener, fs::perms::owner_all);
        m_watchdog = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_released.wait_for(lock, 2 * test::kWaitLimit, [this] { return m_done; })) {
                m_byWatchdog = true;
                lock.unlock();
                Write();
            }
        });
    }
    ~HeldOpener()
    {
        Release();
        m_watchdog.join();
    }
    bool Waiting() const { return fs::exists(m_asked); }
    // True when the watchdog, not the test, let the opener go.
    bool ReleasedByWatchdog()
    {
        std::lock_guard lock(m_mutex);
        return m_byWatchdog;
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_done)
                return;
            m_done = true;
        }
        m_released.notify_all();
        Write();
    }

private:
    void Write() const
    {
        const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "go\n", 3), 3);
            ::close(fd);
        }
    }

    fs::path m_fifo;
    fs::path m_asked;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_done = false;
    bool m_byWatchdog = false;
    std::thread m_watchdog;
};

// Whether GTK takes clicks on the widget of the window (its own sensitivity).
bool GtkSensitive(wxWindow& window)
{
    return window.GetHandle() != nullptr && gtk_widget_is_sensitive(window.GetHandle());
}

// Whether the window thread runs an event posted now (and so a key or a click).
bool RunsPostedEvents()
{
    bool ran = false;
    wxTheApp->CallAfter([&ran] { ran = true; });
    return test::WaitFor([&] { return ran; });
}

class FailuresToldWindowTest : public test::LanguageWindowTest {
protected:
    FailuresToldWindowTest() : LanguageWindowTest("failures-told", "failures_told") {}
    void SetUp() override
    {
        LanguageWindowTest::SetUp();
        fs::create_directories(m_folder / "bin");
    }

    bool English() const { return GetParam().row == LANGUAGE_ENGLISH; }

    // A desktop opener that finds no program for anything, as xdg-open says so: it
    // keeps what it was asked for, names it on stderr and ends with status 3. It is
    // the first on the PATH.
    test::ScopedEnv OpenerFindingNoProgram()
    {
        const fs::path opener = m_folder / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << (m_folder / "asked").string()
                              << "'\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
        fs::permissions(opener, fs::perms::owner_all);
        return test::ScopedEnv("PATH", (m_folder / "bin").string() + ":/usr/bin:/bin");
    }
    // No desktop opener at all: the PATH holds only the test's own empty folder.
    test::ScopedEnv NoOpenerInstalled()
    {
        fs::create_directories(m_folder / "empty");
        return test::ScopedEnv("PATH", (m_folder / "empty").string());
    }
    // "Unable to open hyperlink:" and why, in the window's language.
    std::string HyperlinkText(const std::string& chinese, const std::string& english) const
    {
        return "Unable to open hyperlink:\n\n" + (English() ? english : chinese);
    }
    std::string NoBrowserText() const
    {
        return HyperlinkText("找不到能打开网址的程序。", "No program that opens web addresses was found.");
    }
    std::string AskedOfTheOpener() const
    {
        std::ifstream asked(m_folder / "asked");
        std::string line;
        std::getline(asked, line);
        return line;
    }
};

// View File is greyed while no text file is chosen (it would have nothing to show);
// once Browse... chose one, a click on it hands the file to the opener, and the
// opener finding no program is told with the file and why.
TEST_P(FailuresToldWindowTest, ViewFileIsOfferedOnceAFileIsChosenAndSaysWhyNothingShowed)
{
    const std::string data = (m_folder / "stock list.txt").string();
    std::ofstream(data) << "code,name\n1,bolt\n";
    CGMDoc label;
    label.GetLabelFormat().m_nDataSourceKind = DATASOURCE_TEXT;
    label.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
    CGMDocument* doc = Open(label, "records");
    ASSERT_NE(doc, nullptr);
    const test::ScopedEnv path = OpenerFindingNoProgram();

    MessageBoxAnswer answer;
    answer.shot = Name("view_file");
    bool greyedWithoutFile = false;
    bool offeredWithFile = false;
    test::OnModal<CDataSourceWnd> setup([&](CDataSourceWnd& dialog) {
        test::WaitUntilMapped(&dialog);
        wxWindow* view = dialog.FindWindow(IDC_DS_VIEWFILE);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsShown());
        greyedWithoutFile = !GtkSensitive(*view);
        test::SaveArtefact(test::GrabWhole(&dialog), Name("view_file_without_file"));

        test::OnModal<wxFileDialog> choose([&](wxFileDialog& files) {
            test::ChoosePath(files, data);
            test::RespondToChooser(files, GTK_RESPONSE_ACCEPT);
        });
        test::ClickOn(*dialog.FindWindow(IDC_DS_BROWSE));
        test::WaitFor([&] { return choose.Done() && GtkSensitive(*view); });
        offeredWithFile = GtkSensitive(*view);
        test::ClickOn(*view);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(dialog.IsModal()) << "the dialog stays";
        dialog.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_DATABASE_SETUP);
    test::WaitFor([&] { return setup.Done(); });
    ASSERT_TRUE(setup.Done());
    EXPECT_TRUE(greyedWithoutFile) << "View File is greyed with no file to show";
    EXPECT_TRUE(offeredWithFile) << "View File is offered once a file is chosen";
    EXPECT_EQ(AskedOfTheOpener(), data) << "the opener was asked for the data file";
    ASSERT_TRUE(answer.answered) << "View File says why nothing showed";
    EXPECT_EQ(answer.caption, "Glyphmill");
    EXPECT_EQ(answer.text, English() ? "The file " + data + " cannot be shown: no program that shows it was found."
                                     : "无法显示文件 " + data + "：找不到能显示它的程序。");
}

// Visit the Web Site tells the opener's true cause: no program found for the
// address, or no opener installed at all.
TEST_P(FailuresToldWindowTest, VisitTheWebSiteSaysWhyNoPageShowed)
{
    // Help > Visit the Web Site; the text of the box it answers with.
    const auto visit = [&](const std::string& step) {
        MessageBoxAnswer answer;
        answer.shot = Name(step);
        wxCommandEvent menu(wxEVT_MENU, WxCommandId(ID_HELP_WEB));
        Frame().GetEventHandler()->ProcessEvent(menu);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(answer.answered) << step << ": Visit the Web Site says why no page showed";
        EXPECT_EQ(answer.caption, "Glyphmill") << step;
        return answer.text;
    };
    {
        const test::ScopedEnv path = OpenerFindingNoProgram();
        EXPECT_EQ(visit("web_site"), NoBrowserText());
        EXPECT_EQ(AskedOfTheOpener(), HelpWebPageAddress());
    }
    const test::ScopedEnv path = NoOpenerInstalled();
    EXPECT_EQ(visit("web_site_no_opener"),
              HyperlinkText("未安装桌面的打开程序 (xdg-open)。", "The desktop's opener (xdg-open) is not installed."));
}

// The opener runs until the browser closes: the main window goes on meanwhile, and
// when the opener then fails, the box says so over the main window.
TEST_P(FailuresToldWindowTest, VisitTheWebSiteLeavesTheWindowWorkingWhileTheOpenerRuns)
{
    const test::ScopedEnv path("PATH", (m_folder / "bin").string() + ":/usr/bin:/bin");
    HeldOpener opener(m_folder);
    MessageBoxAnswer answer;
    answer.shot = Name("web_site_after_wait");
    wxCommandEvent menu(wxEVT_MENU, WxCommandId(ID_HELP_WEB));
    Frame().GetEventHandler()->ProcessEvent(menu);
    ASSERT_TRUE(test::WaitFor([&] { return opener.Waiting(); })) << "the opener was started";
    EXPECT_TRUE(RunsPostedEvents());
    EXPECT_FALSE(opener.ReleasedByWatchdog()) << "the window ran while the opener ran";
    EXPECT_FALSE(answer.answered) << "nothing is told while the opener runs";
    EXPECT_EQ(AskedOfTheOpener(), HelpWebPageAddress());

    opener.Release();
    test::WaitFor([&] { return answer.answered; });
    ASSERT_TRUE(answer.answered) << "the opener's failure is told once it ends";
    EXPECT_EQ(answer.parent, &Frame());
    EXPECT_EQ(answer.caption, "Glyphmill");
    EXPECT_EQ(answer.text, NoBrowserText());
}

// The About box's link, clicked: the box goes on while the opener runs, and the
// opener's failure is told over the box.
TEST_P(FailuresToldWindowTest, AboutLinkLeavesTheBoxWorkingWhileTheOpenerRuns)
{
    const test::ScopedEnv path("PATH", (m_folder / "bin").string() + ":/usr/bin:/bin");
    HeldOpener opener(m_folder);
    MessageBoxAnswer answer;
    answer.shot = Name("about_link_after_wait");
    bool waited = false;
    bool ranMeanwhile = false;
    bool toldMeanwhile = true;
    test::OnModal<CAboutDlg> about([&](CAboutDlg& box) {
        test::WaitUntilMapped(&box);
        box.Raise();
        const wxRect link = box.GetLink()->GetScreenRect();
        wxUIActionSimulator mouse;
        mouse.MouseMove(link.GetLeft() + link.GetWidth() / 2, link.GetTop() + link.GetHeight() / 2);
        test::Settle(3);
        mouse.MouseClick();
        waited = test::WaitFor([&] { return opener.Waiting(); });
        if (!waited)
            return;
        ranMeanwhile = RunsPostedEvents() && !opener.ReleasedByWatchdog() && box.IsModal();
        toldMeanwhile = answer.answered;
        opener.Release();
        test::WaitFor([&] { return answer.answered; });
        EXPECT_EQ(answer.parent, &box) << "told over the box";
        test::SaveArtefact(test::GrabWhole(&box), Name("about_after_failure"));
    });
    wxCommandEvent menu(wxEVT_MENU, WxCommandId(ID_APP_ABOUT));
    Frame().GetEventHandler()->ProcessEvent(menu);
    test::WaitFor([&] { return about.Done(); });
    ASSERT_TRUE(about.Done());
    ASSERT_TRUE(waited) << "the click started the opener";
    EXPECT_TRUE(ranMeanwhile) << "the box ran while the opener ran";
    EXPECT_FALSE(toldMeanwhile) << "nothing is told while the opener runs";
    EXPECT_EQ(AskedOfTheOpener(), MakerWebAddress());
    ASSERT_TRUE(answer.answered) << "the opener's failure is told once it ends";
    EXPECT_EQ(answer.text, NoBrowserText());
}

// No help book is installed: Help > Help Topics, opened from the keyboard, and a
// dialog's Help button, clicked, each say that help cannot start and why.
TEST_P(FailuresToldWindowTest, HelpSaysWhyItCannotStart)
{
    const std::string text = English() ? "Unable to start Help.\nNo help book is installed with the program."
                                       : "启动帮助失败。\n本程序没有安装帮助手册。";
    CGMDoc label;
    label.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
    CGMDocument* doc = Open(label, "helped");
    ASSERT_NE(doc, nullptr);

    // Help > Help Topics: the menu's mnemonic with Alt, then the item's.
    auto* window = dynamic_cast<wxFrame*>(test::ViewOf(doc).GetFrame());
    wxMenuBar* bar = window && window->GetMenuBar() ? window->GetMenuBar() : Frame().GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenu* help = nullptr;
    wxMenuItem* topics = bar->FindItem(WxCommandId(ID_HELP_FINDER), &help);
    ASSERT_NE(topics, nullptr);
    int index = 0;
    while (index < static_cast<int>(bar->GetMenuCount()) && bar->GetMenu(static_cast<std::size_t>(index)) != help)
        ++index;
    const auto mnemonic = [](const wxString& label) {
        const int at = label.Find('&');
        return at == wxNOT_FOUND ? 0 : static_cast<int>(wxToupper(label[static_cast<std::size_t>(at) + 1]));
    };
    const int menuKey = mnemonic(bar->GetMenuLabel(static_cast<std::size_t>(index)));
    const int itemKey = mnemonic(topics->GetItemLabel());
    ASSERT_NE(menuKey, 0);
    ASSERT_NE(itemKey, 0);
    for (const wxMenuItem* item : help->GetMenuItems())
        EXPECT_TRUE(item == topics || item->IsSeparator() || mnemonic(item->GetItemLabel()) != itemKey)
            << "another item of the Help menu answers the same key: " << item->GetItemLabel();
    {
        MessageBoxAnswer answer;
        answer.shot = Name("help_topics");
        Frame().Raise();
        test::CanvasOf(doc)->SetFocus();
        test::Settle(3);
        wxUIActionSimulator keys;
        keys.Char(menuKey, wxMOD_ALT);
        test::Settle(5);
        keys.Char(wxTolower(itemKey));
        test::WaitFor([&] { return answer.answered; });
        ASSERT_TRUE(answer.answered) << "Help Topics answers";
        EXPECT_EQ(answer.caption, "Glyphmill");
        EXPECT_EQ(answer.text, text);
    }

    // Database Setup's Help button, clicked.
    MessageBoxAnswer answer;
    answer.shot = Name("help_button");
    test::OnModal<CDataSourceWnd> setup([&](CDataSourceWnd& dialog) {
        test::WaitUntilMapped(&dialog);
        wxWindow* button = dialog.FindWindow(wxID_HELP);
        ASSERT_NE(button, nullptr);
        test::ClickOn(*button);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(dialog.IsModal()) << "the dialog stays";
        dialog.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_DATABASE_SETUP);
    test::WaitFor([&] { return setup.Done(); });
    ASSERT_TRUE(setup.Done());
    ASSERT_TRUE(answer.answered) << "the Help button answers";
    EXPECT_EQ(answer.caption, "Glyphmill");
    EXPECT_EQ(answer.text, text);
}

// Print Setup opened while nothing listens at the print system's address says so;
// opened again once a print system answers there, it lists that system's printers.
TEST_P(FailuresToldWindowTest, PrintSetupWithoutAPrintSystemSaysNoneAnswersUntilOneDoes)
{
    test::PortClaim port = test::PortClaim::Take();
    ASSERT_NE(port.Port(), 0);
    const std::string server = "127.0.0.1:" + std::to_string(port.Port());
    const auto readQueues = [] {
        if (CPrinterEnum* printers = ApplicationPrinters()) {
            *printers = CPrinterEnum();
            CheckPrintersInstalled(*printers);
        }
    };
    struct Shown {
        bool hasNotice = false;
        std::string notice;
        std::vector<std::string> printers;
        bool okEnabled = false;
    };
    // File > Print Setup, what it shows, and OK pressed when it is enabled.
    const auto openPrintSetup = [&](const std::string& step) {
        Shown shown;
        test::OnModal<CPrintSetupWnd> setup([&](CPrintSetupWnd& dialog) {
            test::WaitUntilMapped(&dialog);
            if (auto* notice = dynamic_cast<wxStaticText*>(dialog.FindWindow(IDC_PRINTSETUP_NOTICE))) {
                shown.hasNotice = true;
                shown.notice = notice->GetLabel().utf8_string();
            }
            auto* printer = dynamic_cast<wxChoice*>(dialog.FindWindow(IDC_PRINTSETUP_PRINTER));
            for (unsigned i = 0; printer != nullptr && i < printer->GetCount(); ++i)
                shown.printers.push_back(printer->GetString(i).utf8_string());
            shown.okEnabled = dialog.FindWindow(wxID_OK)->IsEnabled();
            test::SaveArtefact(test::GrabWhole(&dialog), Name(step));
            if (shown.okEnabled)
                test::Press(dialog, wxID_OK);
            else
                dialog.EndModal(wxID_CANCEL);
        });
        wxCommandEvent menu(wxEVT_MENU, WxCommandId(ID_FILE_PRINT_SETUP));
        Frame().GetEventHandler()->ProcessEvent(menu);
        test::WaitFor([&] { return setup.Done(); });
        EXPECT_TRUE(setup.Done());
        return shown;
    };
    {
        const test::ScopedEnv cups("CUPS_SERVER", server);
        cupsSetServer(server.c_str());
        readQueues();
        Shown silent = openPrintSetup("print_setup");
        ASSERT_TRUE(silent.hasNotice) << "the dialog says why it offers no printer";
        EXPECT_FALSE(silent.okEnabled);
        EXPECT_TRUE(silent.printers.empty());
        // The label wraps long lines: the text is judged without its line breaks.
        std::erase(silent.notice, '\n');
        EXPECT_EQ(silent.notice, English() ? "The print system at " + server + " does not answer."
                                           : server + " 处的打印系统没有应答。");

        // The print system comes up at that address: the next Print Setup asks it.
        test::CupsScheduler scheduler;
        scheduler.AddQueue({.name = "shelf", .info = "Shelf labels"});
        scheduler.SetDefault("shelf");
        ASSERT_TRUE(scheduler.StartOn(std::move(port))) << scheduler.ErrorText();
        ASSERT_EQ(scheduler.Server(), server);
        const Shown answered = openPrintSetup("print_setup_answered");
        EXPECT_FALSE(answered.hasNotice) << answered.notice;
        EXPECT_EQ(answered.printers, std::vector<std::string>{"shelf"});
        EXPECT_TRUE(answered.okEnabled);
        EXPECT_EQ(App().GetPrintSetup().printer, "shelf") << "OK kept the listed printer";
        scheduler.Stop();
        cupsSetServer(nullptr);
    }
    readQueues();
}

TEST_P(FailuresToldWindowTest, BrowseOfARefusedPictureKeepsThePictureAndSaysWhy)
{
    const fs::path pictures = fs::path(GLYPH_TEST_FIXTURES) / "pictures";
    const std::string kept = (m_folder / "pattern.png").string();
    fs::copy_file(pictures / "pattern.png", kept);
    CGMDoc label;
    auto picture = std::make_unique<CDrawPicture>(CRect(500, 500, 3000, 2500));
    picture->m_nSource = PICSOURCE_LINKED;
    picture->m_strFileName = kept;
    label.AddObject(std::move(picture));
    CGMDocument* doc = Open(label, "picture");
    ASSERT_NE(doc, nullptr);

    // Past the pixel limit, and cut short inside its pixels (a PNG, and a JPEG, which
    // the picture library reads as far as its bytes go and only warns of): each told
    // with the reason a print from the command line gives, the cut ones in words
    // before the picture library's own.
    const std::string cut = (m_folder / "cut short.png").string();
    const std::string cutJpeg = (m_folder / "cut short.jpg").string();
    const auto bytesOf = [&](const char* name) {
        std::ifstream in(pictures / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string png = bytesOf("pattern.png"), jpeg = bytesOf("pattern.jpg");
    std::ofstream(cut, std::ios::binary) << png.substr(0, png.size() * 2 / 3);
    std::ofstream(cutJpeg, std::ios::binary) << jpeg.substr(0, jpeg.size() - 8);
    const struct {
        std::string file;
        std::string reason;
        const char* step;
    } refused[] = {
        {(pictures / "limits/over-pixels.png").string(), picture_budget::PictureTooLarge(8192, 4097), "too_large"},
        {cut,
         English() ? "the file is cut short or damaged (the picture library says: Read Exception)"
                   : "文件不完整或已损坏（图片库的说明：Read Exception）",
         "damaged"},
        {cutJpeg,
         English() ? "the file is cut short or damaged (the picture library says: Premature end of JPEG file)"
                   : "文件不完整或已损坏（图片库的说明：Premature end of JPEG file）",
         "damaged_jpeg"},
    };
    int told = 0;
    test::OnModal<CObjectSheetWnd> sheet([&](CObjectSheetWnd& window) {
        test::WaitUntilMapped(&window);
        CPicturePage& page = window.Sheet().PicturePage();
        window.GetBookCtrl()->SetSelection(static_cast<std::size_t>(window.Sheet().IndexOf(page)));
        test::Settle(10);
        CPagePanel* panel = window.PanelOf(page);
        ASSERT_NE(panel, nullptr);
        const auto shownTexts = [&] {
            std::vector<std::string> texts;
            for (const int id : {IDC_PIC_FILE, IDC_PIC_WIDTH, IDC_PIC_HEIGHT, IDC_PIC_WIDTH_PERCENT})
                if (wxWindow* control = panel->FindWindow(id))
                    texts.push_back(control->GetLabel().utf8_string() + "|" +
                                    (dynamic_cast<wxTextCtrl*>(control)
                                         ? static_cast<wxTextCtrl*>(control)->GetValue().utf8_string()
                                         : std::string()));
            return texts;
        };
        const std::vector<std::string> before = shownTexts();
        ASSERT_EQ(before.size(), 4u);
        EXPECT_EQ(before.front(), kept + "|");
        for (const auto& file : refused) {
            SCOPED_TRACE(file.step);
            test::OnModal<wxFileDialog> choose([&](wxFileDialog& files) {
                test::ChoosePath(files, file.file);
                test::RespondToChooser(files, GTK_RESPONSE_ACCEPT);
            });
            MessageBoxAnswer answer;
            answer.shot = Name(std::string("picture_") + file.step);
            test::Press(*panel, IDC_PIC_BROWSE);
            test::WaitFor([&] { return answer.answered; });
            EXPECT_TRUE(choose.Done());
            ASSERT_TRUE(answer.answered) << "Browse... says why the picture stays";
            ++told;
            EXPECT_EQ(answer.caption, "Glyphmill");
            EXPECT_EQ(answer.text, English() ? "The picture " + file.file + " cannot be read: " + file.reason
                                             : "无法读取图片 " + file.file + "：" + file.reason);
            EXPECT_EQ(shownTexts(), before) << "the page is unchanged";
        }
        test::SaveArtefact(test::GrabWhole(&window), Name("picture_page_after"));
        test::Press(window, wxID_OK);
    });
    test::RunCommand(doc, ID_EDIT_PROPERTIES);
    test::WaitFor([&] { return sheet.Done(); });
    ASSERT_TRUE(sheet.Done());
    EXPECT_EQ(told, 3);
    auto* object = dynamic_cast<CDrawPicture*>(doc->Doc().GetObjectList().front());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_strFileName, kept) << "OK keeps the picture it had";
    EXPECT_TRUE(object->GetImage().IsValid());
}

INSTANTIATE_TEST_SUITE_P(Languages, FailuresToldWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
