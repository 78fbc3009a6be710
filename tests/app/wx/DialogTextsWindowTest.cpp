// What the program's own windows show in Chinese and in English: the Print dialog of a
// driver-mode label with a CSV data source keeps every control whole (its start-record
// row and record count shown), a new document bears one name on its tab, its window
// title, the save question and the save chooser, the Database Setup's file chooser is
// titled "Open" in the program's language, and the label setup sheet opened by a
// double click on the label has its OK, Cancel and Help in that language, without
// access keys. Texts are read from the GTK widgets as they are drawn; screenshots go
// to the build's test-artefacts folder.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"
#include "support/ControlSizes.h"
#include "support/CupsFixture.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "dialogs/DataSourceDlg.h"
#include "dialogs/DataSourceSettings.h"
#include "dialogs/Language.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "editor/EditorView.h"
#include "editor/PrintCommand.h"
#include "editor/ViewCommandTable.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/docmdi.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;

using test::App;
using test::Frame;
using test::RunCommand;
using test::ShownText;
using test::TabText;
using test::ViewOf;
using test::WindowTitle;

// The text a GTK button was given, its access key marked by "_".
std::string ButtonLabel(GtkWidget* button)
{
    const char* text = GTK_IS_BUTTON(button) ? gtk_button_get_label(GTK_BUTTON(button)) : nullptr;
    return text ? text : "";
}

bool HasChinese(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

struct Language {
    int row;
    const char* name;
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

// A server with one queue that prints through the system driver, the default printer.
struct Printers {
    test::CupsScheduler cups;
    test::RawJobListener sheet;
};

class DialogTextsWindowTest : public ::testing::TestWithParam<Language> {
protected:
    static void SetUpTestSuite()
    {
        std::signal(SIGPIPE, SIG_IGN);
        s_printers = new Printers;
        s_printers->cups.AddQueue(test::SocketQueue("sheet", s_printers->sheet, "Office sheet printer"));
        s_printers->cups.SetDefault("sheet");
        s_started = s_printers->cups.Start();
        RefreshPrinters();
    }
    static void TearDownTestSuite()
    {
        delete s_printers;
        s_printers = nullptr;
        RefreshPrinters();
    }
    static void RefreshPrinters()
    {
        if (CPrinterEnum* printers = ApplicationPrinters()) {
            *printers = CPrinterEnum();
            CheckPrintersInstalled(*printers);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_printers->cups.ErrorText();
        AppOptions().m_bQuickPrintDialog = false;
        // The desktop speaks the other language: gettext's LANGUAGE names it, which
        // GTK's own texts would follow unless the program's language is applied over it.
        if (const char* language = std::getenv("LANGUAGE"))
            m_desktopLanguage = language;
        setenv("LANGUAGE", GetParam().row == LANGUAGE_ENGLISH ? "zh_CN" : "en_US:en", 1);
        if (GetParam().row != AppOptions().m_nLanguage) {
            ASSERT_TRUE(Frame().SwitchUiLanguage(GetParam().row)) << "the language packs lie beside the test program";
        } else {
            ApplyWindowLanguage(GetParam().row); // as the start applies it
        }
        test::RunningModals::Get();
        m_folder = fs::temp_directory_path() / ("glyph-dialogtexts-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        test::Settle();
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        fs::remove_all(m_folder);
        if (m_desktopLanguage)
            setenv("LANGUAGE", m_desktopLanguage->c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }

    std::string Name(const std::string& step) const
    {
        return "dialog_texts_" + step + "_" + GetParam().name;
    }
    void Shot(wxWindow& window, const std::string& step) const
    {
        test::WaitUntilMapped(&window);
        const wxImage image = test::GrabWhole(&window);
        test::SaveArtefact(image, Name(step));
        EXPECT_FALSE(test::OneColour(image)) << step << " is blank";
    }
    static wxDocument* NewDocument()
    {
        wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
        test::Settle();
        return doc;
    }

    static Printers* s_printers;
    static bool s_started;
    fs::path m_folder;
    std::optional<std::string> m_desktopLanguage;
};

Printers* DialogTextsWindowTest::s_printers = nullptr;
bool DialogTextsWindowTest::s_started = false;

// Every button, box and caption of the Print dialog of a driver-mode label with three
// records keeps its natural size: the start-record row and the record count take
// their room without squeezing Advanced and the buttons below.
TEST_P(DialogTextsWindowTest, PrintDialogWithACsvSourceKeepsEveryControlWhole)
{
    const fs::path data = m_folder / "addresses.csv";
    std::ofstream(data) << "name,city\nAda,London\nBo,Lund\nCy,Cork\n";
    const fs::path label = m_folder / "addresses.gmd";
    {
        CGMDoc saved;
        saved.GetLabelFormat().m_strPrinterName = "sheet";
        DATASOURCESETTINGS source;
        source.m_nKind = DATASOURCE_TEXT;
        source.m_strDataFile = data.string();
        source.m_strFieldList = "0\rname\n1\rcity\n";
        source.ApplyTo(saved.GetLabelFormat());
        saved.GetLabelFormat().m_pageNumber.m_bPrint = 1; // the start-page row too
        ASSERT_TRUE(OnSaveDocument(saved, label.string()));
    }
    ASSERT_TRUE(App().OpenDocumentFile(label.string()));
    test::Settle();
    const auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_FALSE(docs.empty());
    wxDocument* doc = docs.back();
    CGMDoc& model = static_cast<CGMDocument*>(doc)->Doc();
    ASSERT_EQ(model.GetRecordCount(), 3);
    ASSERT_TRUE(model.GetLabelFormat().IsDriverMode());

    bool checked = false;
    test::OnModal<CPrintDlgWnd> print([&](CPrintDlgWnd& dialog) {
        checked = true;
        Shot(dialog, "print_csv");
        for (const int id : {IDC_PRINT_START_RECORD, IDC_PRINT_DATA_STATUS, IDC_PRINT_START_PAGE, IDC_PRINT_ADVANCED,
                             IDC_PRINT_PREVIEW})
            EXPECT_TRUE(dialog.Control(id)->IsShownOnScreen()) << id;
        test::ExpectControlsWhole(dialog, "print dialog");
        // The buttons by the sizes GTK asks for them, each showing its text.
        for (const int id : {IDC_PRINT_SETTINGS, IDC_PRINT_ADVANCED, IDC_PRINT_PREVIEW, IDC_PRINT_OK, IDC_PRINT_CANCEL,
                             IDC_PRINT_HELP}) {
            wxWindow* button = dialog.Control(id);
            const wxSize best = button->GetBestSize();
            EXPECT_GE(button->GetSize().x, best.x) << "button " << id;
            EXPECT_GE(button->GetSize().y, best.y) << "button " << id;
            EXPECT_FALSE(ShownText(button->GetHandle()).empty()) << "button " << id << " shows its text";
        }
        dialog.EndModal(PRINTDLG_CANCEL);
    });
    RunCommand(doc, ID_FILE_PRINT);
    EXPECT_TRUE(checked) << "the Print dialog opened";
}

// A new document bears one name: its tab, its window's title, the save chooser's
// proposal and the question asked when it closes unsaved.
TEST_P(DialogTextsWindowTest, NewDocumentBearsOneNameEverywhere)
{
    wxDocument* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    auto* child = dynamic_cast<wxMDIChildFrame*>(ViewOf(doc).GetFrame());
    ASSERT_NE(child, nullptr);
    const std::string name = doc->GetUserReadableName().utf8_string();
    EXPECT_EQ(TabText(*child), name);
    EXPECT_EQ(child->GetTitle().utf8_string(), name);
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("new_document"));

    std::string proposed;
    test::OnModal<wxFileDialog> chooser([&](wxFileDialog& files) {
        proposed = files.GetFilename().utf8_string();
        test::RespondToChooser(files, GTK_RESPONSE_CANCEL);
    });
    RunCommand(doc, ID_FILE_SAVE_AS);
    ASSERT_TRUE(chooser.Done());
    EXPECT_EQ(proposed, name + ".gmd");

    // The question is GTK's own dialog, run by GTK: it is found among the running
    // modal dialogs and answered Cancel, as a click on its button answers it.
    std::string question;
    wxTimer ask;
    ask.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxDialog* running : test::RunningModals::Get().Dialogs())
            if (auto* box = dynamic_cast<wxMessageDialog*>(running); box && question.empty()) {
                ask.Stop();
                question = box->GetMessage().utf8_string();
                test::SaveArtefact(test::GrabWhole(box), Name("save_question"));
                test::RespondToChooser(*box, GTK_RESPONSE_CANCEL); // the document stays
            }
    });
    ask.Start(20);
    doc->Modify(true);
    test::Settle(3);
    EXPECT_FALSE(App().GetDocManager()->CloseDocument(doc));
    ASSERT_FALSE(question.empty()) << "the save question was asked";
    EXPECT_NE(question.find(name), std::string::npos) << question;
    EXPECT_EQ(TabText(*child), name + "*") << "modified";
}

// The Database Setup's chooser of a text file is the framework's Open, in the
// program's language.
TEST_P(DialogTextsWindowTest, DatabaseSetupFileChooserIsTitledOpen)
{
    wxDocument* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    std::string title;
    test::OnModal<CDataSourceWnd> setup([&](CDataSourceWnd& dialog) {
        auto* kind = dynamic_cast<wxChoice*>(dialog.FindWindow(IDC_DS_KIND));
        ASSERT_NE(kind, nullptr);
        kind->SetSelection(DATASOURCE_TEXT);
        wxCommandEvent chosen(wxEVT_CHOICE, IDC_DS_KIND);
        chosen.SetEventObject(kind);
        chosen.SetInt(DATASOURCE_TEXT);
        kind->GetEventHandler()->ProcessEvent(chosen);
        test::Settle(3);
        test::OnModal<wxFileDialog> files([&](wxFileDialog& chooser) {
            Shot(chooser, "database_chooser");
            title = WindowTitle(chooser);
            test::RespondToChooser(chooser, GTK_RESPONSE_CANCEL);
        });
        test::Press(dialog, IDC_DS_BROWSE);
        EXPECT_TRUE(files.Done());
        dialog.EndModal(wxID_CANCEL);
    });
    RunCommand(doc, ID_DATABASE_SETUP);
    ASSERT_TRUE(setup.Done());
    EXPECT_EQ(title, GetParam().row == LANGUAGE_ENGLISH ? "Open" : "打开");
}

// A double click on the empty label opens the label setup sheet, whose own buttons
// speak the program's language like its pages.
TEST_P(DialogTextsWindowTest, LabelSetupSheetButtonsSpeakTheProgramsLanguage)
{
    wxDocument* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    CEditorView& view = ViewOf(doc);
    const CSize size = view.GetDocument()->GetLabelFormat().m_sizeLabel;
    const CRect label = view.Geometry().DocToClientRect(CRect(0, 0, size.cx, size.cy));
    const wxPoint at = test::CanvasOf(doc)->ClientToScreen(
        wxPoint(label.left + label.Width() * 4 / 5, label.top + label.Height() * 4 / 5));

    std::map<int, std::string> shown;
    std::map<int, std::string> given;
    test::OnModal<CPageSheetWnd> sheet([&](CPageSheetWnd& window) {
        Shot(window, "label_setup");
        for (const int id : {wxID_OK, wxID_CANCEL, wxID_HELP}) {
            wxWindow* button = window.FindWindow(id);
            ASSERT_NE(button, nullptr) << id;
            shown[id] = ShownText(button->GetHandle());
            given[id] = ButtonLabel(button->GetHandle());
        }
        test::ExpectControlsWhole(window, "label setup sheet");
        window.EndModal(wxID_CANCEL);
    });
    test::WaitUntilMapped(test::CanvasOf(doc));
    wxUIActionSimulator().MouseMove(at);
    test::Settle(2);
    test::DoubleClick();
    test::WaitFor([&] { return sheet.Done(); });
    ASSERT_TRUE(sheet.Done()) << "the label setup sheet opened";
    const bool chinese = GetParam().row == LANGUAGE_CHINESE_SIMPLIFIED;
    for (const auto& [id, text] : shown) {
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(HasChinese(text), chinese) << id << ": " << text;
        // The sheet's own buttons leave every access key to the pages (Enter and
        // Escape answer OK and Cancel): each draws the text it was given, no stock
        // item's and no "_" marking a key.
        EXPECT_EQ(given[id], text) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogTextsWindowTest,
                         ::testing::Values(Language{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           Language{LANGUAGE_ENGLISH, "english"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
