// What a person meets in the program's windows around the bars, the data dialogs and a
// job to a file, in Chinese and in English: the format bar's tips and message-line
// prompts come from the command strings and follow a language switch made in the
// Options sheet, its size list too; a print whose output file is asked for each time
// asks with the output chooser (its title and filter, ".txt" added, a replace
// question) and the job lands in the chosen file; the Help buttons of the data-source
// and record-search dialogs and the RFID page's refusals answer in message boxes
// captioned with the program's name; Choose... of Picture Output Settings opens the
// folder chooser, titled in the windows' language, on the field's folder, and its
// Folder field shows an ordinary home's folder whole and a longer one whole in its
// tip. Texts are read from the GTK widgets.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"
#include "platform/TestEnvironment.h"
#include "support/CupsFixture.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "dialogs/HelpTrouble.h"
#include "dialogs/Language.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/OptionPages.h"
#include "dialogs/OutputFileName.h"
#include "dialogs/PictureOutputDlg.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/RfidPage.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/RecordSearchWnd.h"
#include "document/DataRecords.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "editor/wx/FormatBar.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "printing/CatalogPrinter.h"
#include "printing/Printer.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;
using test::RunCommand;
using test::Choose;
using test::Tick;
using test::ViewOf;
using test::WindowTitle;

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

wxString Tip(int command) { return wxStripMenuCodes(wxString::FromUTF8(SplitCommandText(LoadResourceString(command)).label)); }
wxString Prompt(int command) { return wxString::FromUTF8(SplitCommandText(LoadResourceString(command)).prompt); }

wxString MessageLine()
{
    const wxStatusBar* status = Frame().GetStatusBar();
    return status->GetStatusText(status->GetFieldsCount() - 1);
}

// Answers the next message box with a GTK response, keeping what it showed: its
// caption as GTK draws it and its text.
class MessageAnswer {
public:
    explicit MessageAnswer(int response) : m_response(response)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxDialog* running : test::RunningModals::Get().Dialogs())
                if (auto* box = dynamic_cast<wxMessageDialog*>(running); box && box->GetHandle() && !answered) {
                    m_timer.Stop();
                    test::Settle(3);
                    answered = true;
                    caption = WindowTitle(*box);
                    text = box->GetMessage().utf8_string();
                    test::SaveArtefact(test::GrabWhole(box), "prompts_message_" + std::to_string(++s_shots));
                    test::RespondToChooser(*box, m_response);
                    return;
                }
        });
        m_timer.Start(20);
    }
    bool answered = false;
    std::string caption;
    std::string text;

private:
    int m_response;
    wxTimer m_timer;
    static inline int s_shots = 0;
};

// The name typed into the save chooser, then its Save; the chooser checks the name
// before it answers.
void Accept(wxFileDialog& files, const std::string& path)
{
    test::ChoosePath(files, path);
    test::RespondToChooser(files, GTK_RESPONSE_ACCEPT);
    test::WaitFor([&] { return !files.IsModal(); });
}

class PromptsAndChoosersWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        m_folder = fs::temp_directory_path() / ("glyph-prompts-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        test::Settle();
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        AppOptions().m_bSetOutFileOnPrint = false;
        test::Settle(3);
        fs::remove_all(m_folder);
    }

    wxDocument* Open(CGMDoc& doc, const std::string& name)
    {
        const std::string path = (m_folder / name).string();
        EXPECT_TRUE(OnSaveDocument(doc, path));
        EXPECT_TRUE(App().OpenDocumentFile(path));
        test::Settle();
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        return docs.empty() ? nullptr : docs.back();
    }

    // The Options sheet from the Options menu, driven by `drive`, which ends it.
    void RunOptions(const std::function<void(CPageSheetWnd&)>& drive)
    {
        test::OnModal<CPageSheetWnd> sheet([&](CPageSheetWnd& window) { drive(window); });
        wxCommandEvent menu(wxEVT_MENU, WxCommandId(ID_SYSTEM_OPTIONS));
        Frame().GetEventHandler()->ProcessEvent(menu);
        test::Settle(10);
        ASSERT_TRUE(sheet.Done()) << "the Options sheet opened";
    }

    // The interface language chosen in the Options sheet, then OK.
    void SwitchInOptions(int row)
    {
        RunOptions([row](CPageSheetWnd& sheet) {
            auto* list = dynamic_cast<wxChoice*>(sheet.FindWindow(IDC_OPT_LANGUAGE));
            ASSERT_NE(list, nullptr);
            const int index = list->FindString(wxString::FromUTF8(LoadResourceString(GetLanguageEntry(row).m_nNameId)));
            ASSERT_NE(index, wxNOT_FOUND) << row;
            Choose(sheet, IDC_OPT_LANGUAGE, index);
            test::Press(sheet, wxID_OK);
        });
        test::Settle(10);
        ASSERT_EQ(AppOptions().m_nLanguage, row);
    }

    fs::path m_folder;
};

// The format bar in both languages: each button's tip is its command's short text and
// the pointer over it puts the command's prompt on the message line; a menu item of a
// format-bar command shows the same prompt when highlighted. The size list follows a
// switch of the language in the Options sheet: the named Chinese sizes only in Chinese.
TEST_F(PromptsAndChoosersWindowTest, FormatBarSpeaksTheLanguageChosenInOptions)
{
    CGMDoc label;
    label.GetLabelFormat().m_sizeLabel = {6000, 4000};
    auto* text = static_cast<CDrawText*>(label.AddObject(std::make_unique<CDrawText>(CRect(1000, 1000, 4500, 2000))));
    text->m_strFaceName = "Liberation Sans";
    text->m_nFontSize = 1050;
    text->AddVariable(label.AddVariable(std::make_unique<CVariable>(std::string_view("SIZE"))));
    wxDocument* doc = Open(label, "format.gmd");
    ASSERT_NE(doc, nullptr);
    CGMView& view = ViewOf(doc);
    view.Select(view.GetDocument()->GetObjectList().front());
    wxWindow* child = view.GetFrame();
    auto* bar = dynamic_cast<CFormatBar*>(Frame().FindWindow(WxCommandId(ID_FORMAT_BAR)));
    ASSERT_NE(bar, nullptr);

    const auto judge = [&](bool chinese) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        EXPECT_EQ(bar->GetToolShortHelp(WxCommandId(32870)), chinese ? wxString::FromUTF8("粗体") : wxString("Bold"));
        EXPECT_EQ(bar->GetToolShortHelp(WxCommandId(32877)), chinese ? wxString::FromUTF8("撑满") : wxString("Justify"));
        for (const int command : FormatBarCommands()) {
            if (command == 0)
                continue;
            EXPECT_EQ(bar->GetToolShortHelp(WxCommandId(command)), Tip(command)) << command;
            EXPECT_FALSE(Prompt(command).empty()) << command;
            EXPECT_EQ(bar->GetToolLongHelp(WxCommandId(command)), Prompt(command)) << command;
        }
        // The pointer over the bold button, as a person moves it there.
        const wxRect bold = bar->GetToolRect(WxCommandId(32870));
        wxUIActionSimulator mouse;
        mouse.MouseMove(bar->ClientToScreen(bold.GetPosition() + bold.GetSize() / 2));
        EXPECT_TRUE(test::WaitFor([&] { return MessageLine() == Prompt(32870); })) << MessageLine();
        test::SaveArtefact(test::GrabWhole(&Frame()), std::string("prompts_format_bar_") + (chinese ? "zh" : "en"));
        mouse.MouseMove(Frame().GetStatusBar()->GetScreenRect().GetPosition() + wxPoint(5, 5));
        test::Settle(5);
        // A highlighted item of the document window's menu for a format-bar command
        // shows the same prompt, as GTK reports the highlight to that window.
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, WxCommandId(32830));
        highlight.SetEventObject(child);
        child->GetEventHandler()->ProcessEvent(highlight);
        EXPECT_EQ(MessageLine(), Prompt(32830));
        wxMenuEvent closed(wxEVT_MENU_CLOSE, wxID_ANY);
        child->GetEventHandler()->ProcessEvent(closed);
        // The size of the selected text, named in Chinese only.
        EXPECT_TRUE(test::WaitFor([&] { return bar->SizeBox()->GetValue() == (chinese ? wxString::FromUTF8("五号") : "10.5"); }))
            << bar->SizeBox()->GetValue();
        ASSERT_GT(bar->SizeBox()->GetCount(), 0u);
        EXPECT_EQ(bar->SizeBox()->GetString(bar->SizeBox()->GetCount() - 1),
                  chinese ? wxString::FromUTF8("七号") : wxString("72"));
    };
    judge(true);
    SwitchInOptions(LANGUAGE_ENGLISH);
    judge(false);
    SwitchInOptions(LANGUAGE_CHINESE_SIMPLIFIED);
    judge(true);
}

// Output to a file asked at each print (ticked in the Options sheet): the Print
// dialog's "print to file" opens the output chooser, titled and filtered by the
// string table; a name typed without an extension gets ".txt" and the job lands in
// that file. The next print starts from that name, and the same name typed again
// asks before the file is replaced.
TEST_F(PromptsAndChoosersWindowTest, PrintToFileAsksWithTheOutputChooserInBothLanguages)
{
    std::signal(SIGPIPE, SIG_IGN);
    test::CupsScheduler cups;
    test::RawJobListener listener;
    cups.AddQueue(test::SocketQueue("zpl", listener, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    const auto refresh = [] {
        if (CPrinterEnum* printers = ApplicationPrinters()) {
            *printers = CPrinterEnum();
            CheckPrintersInstalled(*printers);
        }
    };
    refresh();

    RunOptions([](CPageSheetWnd& sheet) {
        sheet.GetBookCtrl()->SetSelection(1);
        test::Settle(5);
        Tick(sheet, IDC_OPT_FILE_AT_PRINT, true);
        test::Press(sheet, wxID_OK);
    });
    ASSERT_TRUE(AppOptions().m_bSetOutFileOnPrint);

    for (const int row : {LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH}) {
        SCOPED_TRACE(row);
        Frame().SwitchUiLanguage(row);
        test::Settle(5);
        CGMDoc label;
        CLabelFormat& f = label.GetLabelFormat();
        f.m_strPrinterName = "zpl";
        f.m_nPrinterLanguage = PL_ZPL;
        f.m_nDpiX = f.m_nDpiY = 203;
        f.m_sizePage = f.m_sizeLabel = {6000, 4000};
        f.m_nRows = f.m_nColumns = 1;
        f.m_nQuantity = 1;
        auto* text = static_cast<CDrawText*>(label.AddObject(std::make_unique<CDrawText>(CRect(400, 300, 5600, 1200))));
        text->m_strFaceName = "Arial";
        text->m_nFontSize = 1400;
        text->AddVariable(label.AddVariable(std::make_unique<CVariable>(std::string_view("FILE-JOB"))));
        wxDocument* doc = Open(label, "tofile-" + std::to_string(row) + ".gmd");
        ASSERT_NE(doc, nullptr);
        const fs::path written = m_folder / ("job-" + std::to_string(row) + ".txt");

        const auto print = [&](const std::function<void(wxFileDialog&)>& choose) {
            test::OnModal<CPrintDlgWnd> dialog([](CPrintDlgWnd& window) {
                Tick(window, IDC_PRINT_TO_FILE, true);
                test::Press(window, IDC_PRINT_OK);
            });
            test::OnModal<wxFileDialog> chooser(choose);
            RunCommand(doc, ID_FILE_PRINT);
            EXPECT_TRUE(dialog.Done());
            test::WaitFor([&] { return chooser.Done(); });
            EXPECT_TRUE(chooser.Done()) << "the output chooser opened";
            test::Settle(10);
        };

        std::string title, firstProposal;
        wxString wildcard;
        print([&](wxFileDialog& files) {
            title = WindowTitle(files);
            firstProposal = (fs::path(files.GetDirectory().utf8_string()) / files.GetFilename().utf8_string()).string();
            wildcard = files.GetWildcard();
            test::SaveArtefact(test::GrabWhole(&files), "prompts_output_chooser_" + std::to_string(row));
            Accept(files, (m_folder / ("job-" + std::to_string(row))).string());
        });
        if (row == LANGUAGE_CHINESE_SIMPLIFIED) {
            EXPECT_EQ(firstProposal, DefaultOutputFilePath()) << "before any choice: the fixed default";
        }
        EXPECT_EQ(title, OutputFileTitle());
        EXPECT_EQ(title, row == LANGUAGE_ENGLISH ? "Output to File..." : "输出到文件...");
        EXPECT_EQ(wildcard.utf8_string(), OutputFileWildcard());
        ASSERT_TRUE(fs::exists(written)) << "\".txt\" was added; written to " << AppOptions().m_strOutFileName;
        EXPECT_NE(FileText(written).find("^XA"), std::string::npos);
        EXPECT_NE(FileText(written).find("^XZ"), std::string::npos) << "the whole label";
        EXPECT_EQ(AppOptions().m_strOutFileName, written.string());
        EXPECT_FALSE(listener.WaitForJob(std::chrono::milliseconds(200)).has_value()) << "nothing went to the queue";

        // Again: the chooser starts from the last name; the name typed once more asks
        // before the file of that name is replaced.
        std::ofstream(written, std::ios::binary) << "old content";
        std::string proposed;
        MessageAnswer replace(GTK_RESPONSE_YES);
        print([&](wxFileDialog& files) {
            proposed = (fs::path(files.GetDirectory().utf8_string()) / files.GetFilename().utf8_string()).string();
            Accept(files, (m_folder / ("job-" + std::to_string(row))).string());
        });
        EXPECT_EQ(proposed, written.string());
        test::WaitFor([&] { return replace.answered; });
        EXPECT_TRUE(replace.answered) << "the replace question was asked";
        EXPECT_NE(replace.text.find(written.string()), std::string::npos) << replace.text;
        EXPECT_EQ(replace.caption, "Glyphmill");
        EXPECT_NE(FileText(written).find("^XA"), std::string::npos) << "replaced by the job";
        test::CloseEveryDocument();
    }
    AppOptions().m_strOutFileName.clear();
}

// The Help buttons of Database Setup and of the record search answer like every
// other Help button, and the RFID page's refusal is a message captioned with the
// program's name, in both languages.
TEST_F(PromptsAndChoosersWindowTest, DataDialogsHelpAndRfidRefusalAnswerUnderTheProgramsName)
{
    std::ofstream(m_folder / "records.csv") << "code\nA1\nB2\n";
    CGMDoc label;
    CLabelFormat& f = label.GetLabelFormat();
    f.m_sizeLabel = {6000, 4000};
    f.m_nDataSourceKind = 1;
    f.m_strDataFile = (m_folder / "records.csv").string();
    f.m_strTextFormat = "0\n0\n0\n,\n";
    label.AddObject(std::make_unique<CDrawRfid>(CRect(1000, 1000, 4000, 2000)));

    for (const int row : {LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH}) {
        SCOPED_TRACE(row);
        Frame().SwitchUiLanguage(row);
        test::Settle(5);
        wxDocument* doc = Open(label, "help-" + std::to_string(row) + ".gmd");
        ASSERT_NE(doc, nullptr);
        ASSERT_GT(ViewOf(doc).GetDocument()->GetRecordCount(), 0);
        const std::string noHelp = NoHelpBookText();

        const auto pressHelp = [&](wxDialog& dialog, const std::string& name) {
            test::SaveArtefact(test::GrabWhole(&dialog), "prompts_" + name + "_" + std::to_string(row));
            MessageAnswer answer(GTK_RESPONSE_OK);
            test::Press(dialog, wxID_HELP);
            EXPECT_TRUE(answer.answered) << name << ": Help answers";
            EXPECT_EQ(answer.text, noHelp) << name;
            EXPECT_EQ(answer.caption, "Glyphmill") << name;
            dialog.EndModal(wxID_CANCEL);
        };
        test::OnModal<CDataSourceWnd> setup([&](CDataSourceWnd& dialog) { pressHelp(dialog, "data_source"); });
        RunCommand(doc, ID_DATABASE_SETUP);
        EXPECT_TRUE(setup.Done());
        test::OnModal<CRecordSearchWnd> search([&](CRecordSearchWnd& dialog) { pressHelp(dialog, "record_search"); });
        RunCommand(doc, ID_RECORD_SEARCH);
        EXPECT_TRUE(search.Done());

        CGMView& view = ViewOf(doc);
        view.Select(view.GetDocument()->GetObjectList().front());
        test::OnModal<CObjectSheetWnd> sheet([&](CObjectSheetWnd& window) {
            CRfidPage& page = window.Sheet().RfidPage();
            window.GetBookCtrl()->SetSelection(static_cast<std::size_t>(window.Sheet().IndexOf(page)));
            test::Settle(5);
            Choose(window, IDC_RFID_EPC_LOCK, RFIDLOCK_LOCK);
            auto* password = dynamic_cast<wxTextCtrl*>(window.FindWindow(IDC_RFID_NEW_ACCESS));
            ASSERT_NE(password, nullptr);
            password->SetValue("1234");
            test::Settle(3);
            MessageAnswer refusal(GTK_RESPONSE_OK);
            test::Press(window, wxID_OK);
            EXPECT_TRUE(refusal.answered) << "a short password is refused";
            EXPECT_EQ(refusal.caption, "Glyphmill");
            EXPECT_EQ(refusal.text, LoadResourceString(PageMessageTextId(IDD_RFID_PAGE, 1)));
            EXPECT_TRUE(window.IsShown()) << "the sheet stays open";
            window.EndModal(wxID_CANCEL);
        });
        RunCommand(doc, ID_EDIT_PROPERTIES);
        EXPECT_TRUE(sheet.Done());
        test::CloseEveryDocument();
    }
}

// Choose... of Picture Output Settings (File > Print > Settings... of a label on the
// picture printer) opens the desktop's folder chooser titled with the toolkit's own
// prompt for a folder in the language the windows speak, on the folder the field
// names; once the field names a folder that is gone, on the documents folder.
TEST_F(PromptsAndChoosersWindowTest, ThePictureFolderChooserOpensOnTheFieldsFolder)
{
    const fs::path home = m_folder / "home";
    const fs::path documents = home / "Documents";
    const fs::path pictures = m_folder / "pictures out";
    const std::string gone = (m_folder / "gone").string() + "/";
    fs::create_directories(documents);
    fs::create_directories(pictures);
    test::ScopedEnv homeEnv("HOME", home.string());

    // The folder the GTK chooser shows, once it shows one.
    const auto shownFolder = [](wxDirDialog& chooser) {
        gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser.GetHandle()));
        const std::string shown = folder ? folder : "";
        g_free(folder);
        return shown;
    };

    const struct {
        int row;
        const char* title; // wx's prompt for a folder, as its catalogue holds it
    } languages[] = {{LANGUAGE_CHINESE_SIMPLIFIED, "选择目录"}, {LANGUAGE_ENGLISH, "Choose a directory"}};
    for (const auto& language : languages) {
        const int row = language.row;
        const std::string title = language.title;
        SCOPED_TRACE(row);
        Frame().SwitchUiLanguage(row);
        test::Settle(5);
        CGMDoc label;
        CLabelFormat& f = label.GetLabelFormat();
        f.m_strPrinterName = BuiltInPrinters().front().name;
        f.SetProperty(LFPROP_PICTURESETTINGS, pictures.string() + "/\t00001\t5\t0");
        wxDocument* doc = Open(label, "pictures-" + std::to_string(row) + ".gmd");
        ASSERT_NE(doc, nullptr);

        std::vector<std::pair<std::string, std::string>> seen; // title, folder
        const auto choose = [&](wxDialog& settings, const std::string& shot) {
            test::OnModal<wxDirDialog> chooser([&](wxDirDialog& folders) {
                test::WaitUntilMapped(&folders);
                test::WaitFor([&] { return !shownFolder(folders).empty(); });
                test::Settle(5);
                test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), shot);
                seen.emplace_back(WindowTitle(folders), shownFolder(folders));
                test::RespondToChooser(folders, GTK_RESPONSE_CANCEL);
            });
            test::Press(settings, IDC_PIC_FOLDER_BROWSE);
            test::WaitFor([&] { return chooser.Done(); });
            EXPECT_TRUE(chooser.Done()) << "Choose... opened the folder chooser";
        };
        std::string typed;
        test::OnModal<CPrintDlgWnd> print([&](CPrintDlgWnd& dialog) {
            test::OnModal<CPageDialogWnd> settings([&](CPageDialogWnd& page) {
                auto* field = dynamic_cast<wxTextCtrl*>(page.FindWindow(IDC_PIC_FOLDER));
                ASSERT_NE(field, nullptr);
                choose(page, "prompts_picture_folder_chooser_" + std::to_string(row));
                // A folder that is not there, typed into the field.
                field->SetFocus();
                test::Settle(3);
                wxUIActionSimulator keys;
                keys.Char('a', wxMOD_CONTROL);
                keys.Text(gone.c_str());
                test::WaitFor([&] { return field->GetValue().utf8_string() == gone; });
                typed = field->GetValue().utf8_string();
                choose(page, "prompts_picture_folder_chooser_gone_" + std::to_string(row));
                page.EndModal(wxID_CANCEL);
            });
            test::Press(dialog, IDC_PRINT_SETTINGS);
            test::WaitFor([&] { return settings.Done(); });
            EXPECT_TRUE(settings.Done()) << "Settings... opened Picture Output Settings";
            dialog.EndModal(wxID_CANCEL);
        });
        RunCommand(doc, ID_FILE_PRINT);
        test::WaitFor([&] { return print.Done(); });
        ASSERT_TRUE(print.Done());
        EXPECT_EQ(typed, gone);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].first, title);
        EXPECT_EQ(seen[0].second, pictures.string());
        EXPECT_EQ(seen[1].first, title);
        EXPECT_EQ(seen[1].second, documents.string()) << "the field's folder is gone";
        test::CloseEveryDocument();
    }
}

// What GTK shows of a one-line field: the width its text takes in the field's layout,
// the width of the field's text area, how far the text is scrolled, and its tip.
struct ShownField {
    int textWidth = -1;
    int areaWidth = -1;
    int scrolled = -1;
    std::string tip;
};

ShownField ShowingOf(wxTextCtrl& field)
{
    ShownField shown;
    if (!GTK_IS_ENTRY(field.GetHandle()))
        return shown;
    GtkEntry* entry = GTK_ENTRY(field.GetHandle());
    int height = 0;
    pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &shown.textWidth, &height);
    GdkRectangle area{};
    gtk_entry_get_text_area(entry, &area);
    shown.areaWidth = area.width;
    g_object_get(entry, "scroll-offset", &shown.scrolled, nullptr);
    if (gchar* tip = gtk_widget_get_tooltip_text(field.GetHandle())) {
        shown.tip = tip;
        g_free(tip);
    }
    return shown;
}

// Picture Output Settings (File > Print > Settings... of a label on the picture
// printer) on a 1280 x 720 screen: the default folder of an ordinary home, and of
// root's, shows whole in the Folder field, its tip the same; a long folder typed in
// reads whole in the tip, the field grown as far as the screen leaves room for, the
// dialog still on the screen.
TEST_F(PromptsAndChoosersWindowTest, ThePictureFolderReadsWholeAt1280x720)
{
    const std::string longFolder = "/srv/label-printing/pictures-of-the-crates-and-pallets-of-the-northern-warehouse/"
                                   "printed-by-the-evening-shift-for-the-customers-in-the-south/";
    for (const int row : {LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH}) {
        SCOPED_TRACE(row);
        Frame().SwitchUiLanguage(row);
        test::Settle(5);
        CGMDoc label;
        label.GetLabelFormat().m_strPrinterName = BuiltInPrinters().front().name;
        wxDocument* doc = Open(label, "folder-" + std::to_string(row) + ".gmd");
        ASSERT_NE(doc, nullptr);

        int opened = 0;
        test::OnModal<CPrintDlgWnd> print([&](CPrintDlgWnd& dialog) {
            for (const std::string home : {"/home/someone", "/root"}) {
                test::ScopedEnv homeEnv("HOME", home);
                const std::string folder = home + "/Documents/Glyphmill/";
                test::OnModal<CPageDialogWnd> settings([&](CPageDialogWnd& page) {
                    ++opened;
                    test::WaitUntilMapped(&page);
                    test::Settle(5);
                    auto* field = dynamic_cast<wxTextCtrl*>(page.FindWindow(IDC_PIC_FOLDER));
                    ASSERT_NE(field, nullptr);
                    const std::string shot = "prompts_picture_folder_" + home.substr(1, 4) + "_" + std::to_string(row);
                    test::SaveArtefact(test::GrabWhole(&page), shot);
                    EXPECT_EQ(field->GetValue().utf8_string(), folder);
                    ShownField shown = ShowingOf(*field);
                    EXPECT_GT(shown.textWidth, 0);
                    EXPECT_LE(shown.textWidth, shown.areaWidth) << folder << " fits the field";
                    EXPECT_EQ(shown.scrolled, 0) << folder << " shows from its beginning";
                    EXPECT_LE(field->GetTextExtent(field->GetValue()).x, field->GetClientSize().x) << folder;
                    EXPECT_EQ(shown.tip, folder);
                    if (home != "/root") {
                        page.EndModal(wxID_CANCEL);
                        return;
                    }

                    // A long folder typed in: the tip reads it whole, the dialog stays
                    // on the screen.
                    field->SetFocus();
                    test::Settle(3);
                    wxUIActionSimulator keys;
                    keys.Char('a', wxMOD_CONTROL);
                    keys.Text(longFolder.c_str());
                    test::WaitFor([&] { return field->GetValue().utf8_string() == longFolder; });
                    test::WaitFor([&] { return ShowingOf(*field).tip == longFolder; });
                    test::WaitFor([&] { return ShowingOf(*field).areaWidth > 400; });
                    test::Settle(5);
                    shown = ShowingOf(*field);
                    EXPECT_EQ(shown.tip, longFolder);
                    EXPECT_GT(shown.areaWidth, 400) << "the field grew with its text; it holds at least "
                                                    << field->GetMinSize().x << ", the dialog "
                                                    << page.GetMinSize().x << " of " << page.GetSize().x;
                    const wxRect screen = wxDisplay(&page).GetClientArea();
                    EXPECT_TRUE(screen.Contains(page.GetScreenRect()))
                        << "the dialog at " << page.GetScreenRect().x << "," << page.GetScreenRect().y << " "
                        << page.GetSize().x << "x" << page.GetSize().y;
                    test::SaveArtefact(test::GrabWhole(&page), shot + "_long");
                    page.EndModal(wxID_CANCEL);
                });
                test::Press(dialog, IDC_PRINT_SETTINGS);
                test::WaitFor([&] { return settings.Done(); });
            }
            dialog.EndModal(wxID_CANCEL);
        });
        RunCommand(doc, ID_FILE_PRINT);
        test::WaitFor([&] { return print.Done(); });
        ASSERT_TRUE(print.Done());
        EXPECT_EQ(opened, 2) << "Settings... opened Picture Output Settings each time";
        test::CloseEveryDocument();
    }
}

} // namespace
} // namespace glyph
