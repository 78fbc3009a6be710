// Every dialog stands centred on the window it belongs to each time it opens, in
// both languages: the dialogs of a document's menus (opened three times in one run,
// as a person who keeps working opens them), the Database Setup's file chooser
// centred on the Database Setup, the remark of a label that arrives through the
// program's socket, and the message boxes (Help Topics, a dialog's Help, the save
// question) and the desktop's colour and font choosers, those with their whole frames
// within 2 px of their window's centre. The
// position is read from the window system, where the window manager put the dialog.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/DdeChannel.h"
#include "app/DdeCommands.h"
#include "app/wx/GMDocument.h"
#include "dialogs/DataSourceSettings.h"
#include "dialogs/HelpTrouble.h"
#include "dialogs/Language.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/PrintLanguage.h"
#include "document/Variable.h"
#include "editor/EditorView.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <gtk/gtk.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;

using test::LanguageCase;

// The dialogs a document's commands open.
struct DialogCommand {
    int command;
    const char* name;
};
constexpr DialogCommand kDialogCommands[] = {
    {ID_LABEL_SETUP, "label setup"},    {ID_DOC_REMARK, "remark"},          {ID_SYSTEM_OPTIONS, "options"},
    {ID_DATABASE_SETUP, "database setup"}, {ID_EXPORT_BARCODE, "export"},   {ID_EDIT_PROPERTIES, "properties"},
    {ID_APP_ABOUT, "about"},            {ID_FILE_OPEN, "open chooser"},     {ID_FILE_SAVE_AS, "save chooser"},
};
constexpr int kOpenings = 3;

// Where a top-level window stands on the screen with the window manager's frame, as
// the window system tells it (wx knows nothing of the desktop's file chooser).
wxRect PlacedRect(wxWindow& window)
{
    GdkWindow* gdkWindow = test::gtk::GdkWindowOf(&window);
    if (gdkWindow == nullptr)
        return window.GetScreenRect();
    GdkRectangle rect{};
    gdk_window_get_frame_extents(gdkWindow, &rect);
    return wxRect(rect.x, rect.y, rect.width, rect.height);
}

// The dialog's centre lies on its owner's centre, as the window manager placed it
// (its frame around the dialog may shift it by a border's width).
void ExpectCentredOn(wxWindow& dialog, wxWindow& owner, const std::string& what)
{
    test::WaitUntilMapped(&dialog);
    test::Settle(5);
    const wxRect around = PlacedRect(owner);
    const wxRect shown = PlacedRect(dialog);
    // A dialog too wide or tall to stand centred on its window stays on the screen.
    const wxSize screen = wxGetDisplaySize();
    const auto onScreen = [](int centre, int length, int room) {
        return std::clamp(centre, length / 2, std::max(length / 2, room - length + length / 2));
    };
    const wxPoint ownerCentre(onScreen(around.x + around.width / 2, shown.width, screen.x),
                              onScreen(around.y + around.height / 2, shown.height, screen.y));
    const wxPoint centre(shown.x + shown.width / 2, shown.y + shown.height / 2);
    EXPECT_NEAR(centre.x, ownerCentre.x, 40) << what << ": at " << shown.x << "," << shown.y << " size "
                                             << shown.width << "x" << shown.height;
    EXPECT_NEAR(centre.y, ownerCentre.y, 40) << what << ": at " << shown.x << "," << shown.y << " size "
                                             << shown.width << "x" << shown.height;
}

// How far the centre of a dialog's whole frame stands from its window's.
wxPoint OffsetFrom(wxWindow& owner, wxWindow& dialog)
{
    const wxRect around = PlacedRect(owner);
    const wxRect shown = PlacedRect(dialog);
    return wxPoint(2 * shown.x + shown.width - 2 * around.x - around.width,
                   2 * shown.y + shown.height - 2 * around.y - around.height) /
           2;
}

// The dialog's whole frame comes to stand centred on its window within 2 px, once the
// window manager has framed it; the screen is saved under `shot`.
void ExpectWholeFrameCentredOn(wxWindow& dialog, wxWindow& owner, const std::string& what, const std::string& shot)
{
    const auto centred = [&] {
        const wxPoint offset = OffsetFrom(owner, dialog);
        return std::abs(offset.x) <= 2 && std::abs(offset.y) <= 2;
    };
    test::WaitUntilMapped(&dialog);
    test::WaitFor(centred);
    const wxPoint offset = OffsetFrom(owner, dialog);
    const wxRect shown = PlacedRect(dialog);
    EXPECT_TRUE(centred()) << what << ": " << offset.x << "," << offset.y << " px off the centre, at " << shown.x
                           << "," << shown.y << " size " << shown.width << "x" << shown.height;
    test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), shot);
}

// Runs `open`, which opens a chooser of that type over `owner`: the chooser comes to
// stand with its whole frame centred on `owner`, and is cancelled.
template <class Chooser>
void ExpectChooserCentredOn(wxWindow& owner, const std::string& what, const std::string& shot,
                            const std::function<void()>& open)
{
    test::OnModal<Chooser> chooser([&](Chooser& shown) {
        ExpectWholeFrameCentredOn(shown, owner, what, shot);
        test::RespondToChooser(shown, GTK_RESPONSE_CANCEL);
    });
    open();
    test::WaitFor([&] { return chooser.Done(); });
    EXPECT_TRUE(chooser.Done()) << what << " opened";
}

void EndDialog(wxDialog& dialog)
{
    if (dynamic_cast<wxFileDialog*>(&dialog) != nullptr)
        test::RespondToChooser(dialog, GTK_RESPONSE_CANCEL);
    else if (dialog.IsModal())
        dialog.EndModal(wxID_CANCEL);
}

class DialogPlacementWindowTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("glyph-placement-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        Frame().SwitchUiLanguage(GetParam().row);
        test::RunningModals::Get();
        // The main window off the screen's centre, so that a dialog placed by the
        // screen's centre (or at its corner) is told from one centred on its window.
        Frame().Maximize(false);
        test::Settle(5);
        Frame().SetSize(wxRect(420, 260, 820, 640));
        test::WaitFor([] { return PlacedRect(Frame()).x > 300; });
        test::Settle();
    }
    void TearDown() override
    {
        Frame().Maximize(true);
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        fs::remove_all(m_folder);
    }

    std::string Name(const std::string& step) const { return "dialog_placement_" + step + "_" + GetParam().name; }

    // A label with a barcode, saved and opened in a window, the barcode selected.
    CGMDocument* OpenLabel(const std::string& name, const std::string& remark = {})
    {
        const std::string path = (m_folder / (name + ".gmd")).string();
        {
            CGMDoc doc;
            doc.GetLabelFormat().m_strRemark = remark;
            auto* barcode = static_cast<CDrawBarcode*>(
                doc.AddObject(std::make_unique<CDrawBarcode>(CRect(500, 500, 4000, 2500))));
            barcode->m_nSymbology = SYM_CODE128;
            EXPECT_TRUE(OnSaveDocument(doc, path));
        }
        EXPECT_TRUE(App().OpenDocumentFile(path));
        test::Settle();
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        return docs.empty() ? nullptr : dynamic_cast<CGMDocument*>(docs.back());
    }

    fs::path m_folder;
};

TEST_P(DialogPlacementWindowTest, EveryDialogOpensCentredOnItsWindowEachTime)
{
    CGMDocument* doc = OpenLabel("placed");
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    for (int opening = 1; opening <= kOpenings; ++opening) {
        for (const DialogCommand& item : kDialogCommands) {
            const std::string what = std::string(item.name) + ", opening " + std::to_string(opening);
            view.Select(doc->Doc().GetObjectList().front(), false, true);
            test::Settle(2);
            test::OnModal<wxDialog> dialog([&](wxDialog& shown) {
                ExpectCentredOn(shown, Frame(), what);
                if (opening == kOpenings)
                    test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()),
                                       Name(std::to_string(item.command)));
                EndDialog(shown);
            });
            test::RunCommand(doc, item.command);
            test::WaitFor([&] { return dialog.Done(); });
            EXPECT_TRUE(dialog.Done()) << what << " opened";
            test::Settle(3);
        }
    }
}

TEST_P(DialogPlacementWindowTest, DatabaseSetupAndItsFileChooserOpenCentredEachTime)
{
    CGMDocument* doc = OpenLabel("records");
    ASSERT_NE(doc, nullptr);
    for (int opening = 1; opening <= kOpenings; ++opening) {
        const std::string what = "opening " + std::to_string(opening);
        bool chooserShown = false;
        test::OnModal<CDataSourceWnd> setup([&](CDataSourceWnd& dialog) {
            ExpectCentredOn(dialog, Frame(), "Database Setup, " + what);
            auto* kind = dynamic_cast<wxChoice*>(dialog.FindWindow(IDC_DS_KIND));
            ASSERT_NE(kind, nullptr);
            if (kind->GetSelection() != DATASOURCE_TEXT)
                test::Choose(dialog, IDC_DS_KIND, DATASOURCE_TEXT);
            test::OnModal<wxFileDialog> files([&](wxFileDialog& chooser) {
                ExpectCentredOn(chooser, dialog, "the file chooser on Database Setup, " + what);
                if (opening == kOpenings)
                    test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), Name("database_chooser"));
                test::RespondToChooser(chooser, GTK_RESPONSE_CANCEL);
            });
            test::Press(dialog, IDC_DS_BROWSE);
            chooserShown = files.Done();
            dialog.EndModal(wxID_CANCEL);
        });
        test::RunCommand(doc, ID_DATABASE_SETUP);
        test::WaitFor([&] { return setup.Done(); });
        EXPECT_TRUE(setup.Done()) << what;
        EXPECT_TRUE(chooserShown) << what;
    }
}

// On a laptop's screen every dialog, the desktop's file choosers too (GTK opens them
// some forty lines of files tall), stands whole within the screen's work area, its
// title bar included.
TEST_P(DialogPlacementWindowTest, EveryDialogStandsWholeOnTheScreenAt1280x720)
{
    ASSERT_EQ(wxGetDisplaySize(), wxSize(1280, 720));
    // The main window as a person at a laptop has it: filling the screen.
    Frame().Maximize(true);
    test::WaitFor([] { return PlacedRect(Frame()).y <= 0; });
    test::Settle();
    CGMDocument* doc = OpenLabel("small-screen");
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    for (const DialogCommand& item : kDialogCommands) {
        view.Select(doc->Doc().GetObjectList().front(), false, true);
        test::Settle(2);
        test::OnModal<wxDialog> dialog([&](wxDialog& shown) {
            test::WaitUntilMapped(&shown);
            test::WaitFor([&] { return screen.Contains(PlacedRect(shown)); });
            const wxRect placed = PlacedRect(shown);
            EXPECT_TRUE(screen.Contains(placed)) << item.name << ": at " << placed.x << "," << placed.y << " size "
                                                 << placed.width << "x" << placed.height;
            test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()),
                               Name("at_720_" + std::to_string(item.command)));
            EndDialog(shown);
        });
        test::RunCommand(doc, item.command);
        test::WaitFor([&] { return dialog.Done(); });
        EXPECT_TRUE(dialog.Done()) << item.name << " opened";
        test::Settle(3);
    }
}

// A label opened through the program's socket (as the desktop's "open" hands it over)
// whose remark is flagged to show: the remark stands over the main window.
TEST_P(DialogPlacementWindowTest, RemarkOfALabelOpenedThroughTheSocketStandsCentred)
{
    for (int opening = 1; opening <= kOpenings; ++opening) {
        const std::string name = "remarked" + std::to_string(opening);
        const std::string path = (m_folder / (name + ".gmd")).string();
        {
            CGMDoc doc;
            doc.GetLabelFormat().m_strRemark = "YHandle with care";
            doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
            ASSERT_TRUE(OnSaveDocument(doc, path));
        }
        test::OnModal<wxDialog> remark([&](wxDialog& dialog) {
            ExpectCentredOn(dialog, Frame(), "remark, opening " + std::to_string(opening));
            if (opening == kOpenings)
                test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), Name("socket_remark"));
            dialog.EndModal(wxID_CANCEL);
        });
        // The request as the socket hands it over; its answer comes on the other end.
        int ends[2] = {-1, -1};
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        App().ExecuteDdeCommands({DdeCommand{DdeVerb::open, {path}}}, std::make_shared<CDdeReply>(ends[0]));
        char answer = 0;
        test::WaitFor([&] { return remark.Done() && ::recv(ends[1], &answer, 1, MSG_DONTWAIT) == 1; });
        ::close(ends[1]);
        EXPECT_TRUE(remark.Done()) << "the flagged remark came up";
        EXPECT_EQ(answer, kDdeAnswerDone) << "the document opened";
        test::Settle(3);
    }
}

// The centre of a message box's whole frame stands on its window's, within 2 px, once
// the window manager has framed it: Help Topics' and a dialog's Help answer, and
// the question when a changed new label is closed.
TEST_P(DialogPlacementWindowTest, MessageBoxesStandCentredOnTheirWindowsWholeFrame)
{
    const auto centredOn = [](wxWindow& owner, const std::string& what, const std::string& shot) {
        return [&owner, what, shot](wxMessageDialog& box) { ExpectWholeFrameCentredOn(box, owner, what, shot); };
    };

    // Help > Help Topics.
    {
        test::MessageBoxAnswer answer;
        answer.inspect = centredOn(Frame(), "Help Topics", Name("help_topics_box"));
        wxCommandEvent topics(wxEVT_MENU, WxCommandId(ID_HELP_FINDER));
        Frame().GetEventHandler()->ProcessEvent(topics);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(answer.answered) << "Help Topics answered";
        EXPECT_EQ(answer.text, NoHelpBookText());
    }

    // The Help button of Label Setup: the answer stands on the dialog.
    CGMDocument* doc = OpenLabel("helped");
    ASSERT_NE(doc, nullptr);
    test::OnModal<CPageSheetWnd> setup([&](CPageSheetWnd& sheet) {
        test::WaitUntilMapped(&sheet);
        test::Settle(5);
        test::MessageBoxAnswer answer;
        answer.inspect = centredOn(sheet, "Label Setup's Help", Name("dialog_help_box"));
        test::Press(sheet, wxID_HELP);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(answer.answered) << "Label Setup's Help answered";
        EXPECT_EQ(answer.text, NoHelpBookText());
        sheet.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_LABEL_SETUP);
    test::WaitFor([&] { return setup.Done(); });
    EXPECT_TRUE(setup.Done());
    test::CloseEveryDocument();

    // File > Close of a changed new label: the save question, cancelled.
    wxCommandEvent fileNew(wxEVT_MENU, WxCommandId(ID_FILE_NEW));
    Frame().GetEventHandler()->ProcessEvent(fileNew);
    test::Settle();
    const auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    docs.front()->Modify(true);
    const std::string name = docs.front()->GetUserReadableName().utf8_string();
    {
        test::MessageBoxAnswer answer(-6);
        answer.inspect = centredOn(Frame(), "the save question", Name("save_question_box"));
        test::RunCommand(docs.front(), ID_FILE_CLOSE);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(answer.answered) << "closing asked to save";
        EXPECT_NE(answer.text.find(name), std::string::npos) << answer.text;
    }
    EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 1u) << "Cancel kept the label";
}

// The desktop's colour chooser, which GTK runs itself as it runs the font chooser and
// message boxes, stands with its whole frame centred on the window that opened it,
// within 2 px, at the first opening and the next: Format > Colour over the main
// window.
TEST_P(DialogPlacementWindowTest, ColourAndFontChoosersStandCentredOnTheirWindowsWholeFrame)
{
    const std::string path = (m_folder / "choosers.gmd").string();
    {
        CGMDoc label;
        // Printed through the system's driver, which prints colours and page numbers.
        label.GetLabelFormat().m_nPrinterLanguage = PL_WINDOWS;
        label.GetLabelFormat().SetProperty(LFPROP_USEDRIVER, "Y");
        auto text = std::make_unique<CDrawText>(CRect(500, 500, 4000, 1300));
        text->AddVariable(label.AddVariable(std::make_unique<CVariable>(std::string_view("LOT 42"))));
        label.AddObject(std::move(text));
        label.AddObject(std::make_unique<CDrawRect>(CRect(500, 1500, 3000, 2500)));
        ASSERT_TRUE(OnSaveDocument(label, path));
    }
    ASSERT_TRUE(App().OpenDocumentFile(path));
    test::Settle();
    auto* doc = dynamic_cast<CGMDocument*>(App().GetDocManager()->GetDocumentsVector().back());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->Doc().GetLabelFormat().IsDriverMode());
    CGMView& view = test::ViewOf(doc);
    view.Select(doc->Doc().GetObjectList().back(), false, true);
    test::Settle(2);
    for (int opening = 1; opening <= 2; ++opening) {
        const std::string shot = std::to_string(opening);
        ExpectChooserCentredOn<wxColourDialog>(Frame(), "Format > Colour, opening " + shot, Name("format_colour_" + shot),
                                               [&] { test::RunCommand(doc, ID_FORMAT_COLOR); });
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogPlacementWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
