// The document's own commands chosen from the menus of the program's own windows, as a
// person chooses them, in Chinese and in English: the remark typed through File >
// Remark is saved with the label and greets its next opening; Save as template writes
// a template and leaves the label its own name, and File > New's chooser makes a new
// label from it; View > Show Object Information hides and shows the objects' warning
// markers and remark boxes and carries a check mark while they show.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "dialogs/OptionPages.h"
#include "dialogs/wx/OptionsWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "editor/EditorView.h"
#include "editor/MenuData.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "platform/Paths.h"
#include "services/AppOptions.h"
#include "services/MessageText.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;

constexpr unsigned char kRemarkBox[] = {255, 255, 180}; // the remark box's fill

std::string LanguageName(int language) { return language == LANGUAGE_ENGLISH ? "English" : "Chinese"; }

// A command's menu text as the menus show it, without its mnemonic and keys.
std::string MenuText(int command)
{
    return wxMenuItem::GetLabelText(wxString::FromUTF8(SplitCommandText(LoadResourceString(command)).label))
        .utf8_string();
}

// Opens the menus of a window's bar on the way to the command's item, as a pointer
// does (their update handlers run), and gives the item.
wxMenuItem* OpenMenusTo(wxFrame* window, int command)
{
    wxMenuBar* bar = window ? window->GetMenuBar() : nullptr;
    wxMenu* menu = nullptr;
    wxMenuItem* item = bar ? bar->FindItem(WxCommandId(command), &menu) : nullptr;
    if (item == nullptr)
        return nullptr;
    std::vector<wxMenu*> chain;
    for (wxMenu* m = menu; m != nullptr; m = m->GetParent())
        chain.insert(chain.begin(), m);
    for (wxMenu* m : chain) {
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, m);
        open.SetEventObject(m);
        window->HandleWindowEvent(open);
    }
    test::Settle(2);
    return item;
}

// Chooses the enabled item as a click does; the command runs before this returns.
void Activate(wxMenuItem& item)
{
    ASSERT_TRUE(item.IsEnabled()) << item.GetItemLabelText().utf8_string();
    gtk_menu_item_activate(GTK_MENU_ITEM(item.GetMenuItem()));
    test::Settle(5);
}

// Chooses a command in the window's menus; the item's text must be the language's.
void Choose(wxFrame* window, int command)
{
    wxMenuItem* item = OpenMenusTo(window, command);
    ASSERT_NE(item, nullptr) << command << " is in the window's menus";
    EXPECT_EQ(item->GetItemLabelText().utf8_string(), MenuText(command));
    Activate(*item);
}

// What the save chooser proposed and where it wrote, when it was answered by the
// name `typed`, accepted as a click on Save does.
struct ChooserAnswer {
    explicit ChooserAnswer(std::string typed) : m_typed(std::move(typed))
    {
        test::RunningModals::Get();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxDialog* running : test::RunningModals::Get().Dialogs()) {
                auto* files = dynamic_cast<wxFileDialog*>(running);
                if (files == nullptr || !files->IsShown() || answered)
                    continue;
                answered = true;
                m_timer.Stop();
                test::WaitUntilMapped(files);
                title = files->GetMessage().utf8_string();
                proposal = files->GetPath().utf8_string();
                name = files->GetFilename().utf8_string();
                wildcard = files->GetWildcard().utf8_string();
                test::SaveArtefact(test::GrabWhole(files), shot);
                if (m_typed.empty()) {
                    test::RespondToChooser(*files, GTK_RESPONSE_CANCEL);
                    return;
                }
                test::ChoosePath(*files, m_typed);
                test::RespondToChooser(*files, GTK_RESPONSE_ACCEPT);
                return;
            }
        });
        m_timer.Start(20);
    }

    bool answered = false;
    std::string title, proposal, name, wildcard;
    std::string shot = "save_as_template_chooser";

private:
    std::string m_typed;
    wxTimer m_timer;
};

class DocumentCommandsWindowTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("glyph-doccommands-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        if (GetParam() != AppOptions().m_nLanguage) {
            ASSERT_TRUE(Frame().SwitchUiLanguage(GetParam()));
        }
        test::Settle();
    }
    void TearDown() override
    {
        AppOptions().m_bShowTemplateOnNew = false;
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        fs::remove_all(m_folder);
        fs::remove_all(GetUserTemplateFolder());
        test::Settle(3);
    }

    static wxDocVector Documents() { return App().GetDocManager()->GetDocumentsVector(); }
    static CGMDocument* OnlyDocument()
    {
        const wxDocVector docs = Documents();
        return docs.size() == 1 ? dynamic_cast<CGMDocument*>(docs[0]) : nullptr;
    }
    static wxFrame* WindowOf(wxDocument* doc) { return dynamic_cast<wxFrame*>(test::ViewOf(doc).GetFrame()); }

    std::string Shot(const std::string& what) const { return what + "_" + LanguageName(GetParam()); }

    // A label file with a rectangle and the given remark.
    std::string SaveLabel(const std::string& name, const std::string& remark)
    {
        const std::string path = (m_folder / name).string();
        CGMDoc doc;
        doc.GetLabelFormat().m_strRemark = remark;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
        EXPECT_TRUE(OnSaveDocument(doc, path));
        return path;
    }

    fs::path m_folder;
};

// File > Remark on a label without a remark: the remark typed there and its "show when
// opened" box are a change to save; saved, the file holds them, and the label opened
// again greets with its remark.
TEST_P(DocumentCommandsWindowTest, ARemarkTypedThroughTheMenuIsSavedAndGreetsTheNextOpening)
{
    const std::string path = SaveLabel("crate.gmd", "");
    ASSERT_TRUE(App().OpenDocumentFile(path));
    test::Settle();
    CGMDocument* doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->IsModified());

    const std::string typed = "Keep dry";
    bool shown = false;
    test::OnModal<CPageDialogWnd> remark([&](CPageDialogWnd& dialog) {
        auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_REMARK_TEXT));
        auto* show = dynamic_cast<wxCheckBox*>(dialog.FindWindow(IDC_REMARK_SHOW));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(show, nullptr);
        shown = true;
        EXPECT_EQ(text->GetValue(), "");
        EXPECT_FALSE(show->IsChecked());
        // Typed as a person types, then the box ticked with a click.
        test::WaitUntilMapped(&dialog);
        text->SetFocus();
        test::Settle(3);
        wxUIActionSimulator keys;
        keys.Text(typed.c_str());
        EXPECT_TRUE(test::WaitFor([&] { return text->GetValue().utf8_string() == typed; })) << text->GetValue();
        const wxRect box = show->GetScreenRect();
        keys.MouseMove(box.GetLeft() + 8, box.GetTop() + box.GetHeight() / 2);
        keys.MouseClick();
        EXPECT_TRUE(test::WaitFor([&] { return show->IsChecked(); }));
        test::SaveArtefact(test::GrabWhole(&dialog), Shot("remark_from_menu"));
        test::Press(dialog, wxID_OK);
    });
    Choose(WindowOf(doc), ID_DOC_REMARK);
    ASSERT_TRUE(shown) << "File > Remark opened the remark dialog";
    EXPECT_EQ(doc->Doc().GetLabelFormat().m_strRemark, "Y" + typed);
    EXPECT_TRUE(doc->IsModified()) << "the remark is a change to save";

    Choose(WindowOf(doc), ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified());
    CGMDoc saved;
    ASSERT_TRUE(OnOpenDocument(saved, path));
    EXPECT_EQ(saved.GetLabelFormat().m_strRemark, "Y" + typed) << "the file holds the remark, flagged to show";
    test::CloseEveryDocument();

    // Opened again, the label greets with its remark; Cancel there changes nothing.
    std::string greeting;
    test::OnModal<CPageDialogWnd> atOpen([&](CPageDialogWnd& dialog) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_REMARK_TEXT)))
            greeting = text->GetValue().utf8_string();
        test::SaveArtefact(test::GrabWhole(&dialog), Shot("remark_at_next_open"));
        test::Press(dialog, wxID_CANCEL);
    });
    ASSERT_TRUE(App().OpenDocumentFile(path));
    ASSERT_TRUE(test::WaitFor([&] { return atOpen.Done(); })) << "the label opens with its remark";
    test::Settle();
    EXPECT_EQ(greeting, typed);
    ASSERT_NE(OnlyDocument(), nullptr);
    EXPECT_FALSE(OnlyDocument()->IsModified());
}

// File > Save as template, on a label from a folder and on a new one: the template
// goes where the chooser proposed (the label's folder, or the user's template folder
// for a label that has none), the label keeps its own name, and File > New's chooser
// offers the new template and makes a label from it.
TEST_P(DocumentCommandsWindowTest, SaveAsTemplateWritesATemplateThatFileNewOffers)
{
    const std::string path = SaveLabel("shelf.gmd", "N");
    ASSERT_TRUE(App().OpenDocumentFile(path));
    test::Settle();
    CGMDocument* opened = OnlyDocument();
    ASSERT_NE(opened, nullptr);
    {
        ChooserAnswer chooser((m_folder / "shelf").string());
        chooser.shot = Shot("save_as_template_chooser");
        Choose(WindowOf(opened), ID_FILE_SAVE_AS_TEMPLATE);
        ASSERT_TRUE(chooser.answered) << "Save as template asked for a name";
        EXPECT_EQ(chooser.title, LoadResourceString(10015));
        EXPECT_EQ(chooser.proposal, (m_folder / "shelf.ldt").string()) << "the label's folder";
        EXPECT_EQ(chooser.name, "shelf.ldt");
        EXPECT_NE(chooser.wildcard.find(FormatMessageText(LoadResourceString(10014), {std::string("ldt")})),
                  std::string::npos)
            << chooser.wildcard;
    }
    EXPECT_TRUE(fs::exists(m_folder / "shelf.ldt")) << "the template's extension was added";
    EXPECT_EQ(opened->Doc().GetPathName(), path) << "the label keeps its own name";
    EXPECT_EQ(opened->GetUserReadableName(), "shelf");
    EXPECT_FALSE(opened->IsModified());
    test::CloseEveryDocument();

    // A new label, without a folder: the user's template folder.
    wxDocument* fresh = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
    test::Settle();
    ASSERT_NE(fresh, nullptr);
    auto& label = static_cast<CGMDocument*>(fresh)->Doc();
    label.AddObject(std::make_unique<CDrawRect>(CRect(1000, 1000, 4000, 2500)));
    label.AddObject(std::make_unique<CDrawRect>(CRect(600, 600, 900, 900)));
    fresh->UpdateAllViews();
    const wxString title = fresh->GetUserReadableName();
    const std::string templates = GetUserTemplateFolder();
    {
        ChooserAnswer chooser(templates + "/crate");
        chooser.shot = Shot("save_as_template_new_label");
        Choose(WindowOf(fresh), ID_FILE_SAVE_AS_TEMPLATE);
        ASSERT_TRUE(chooser.answered);
        EXPECT_EQ(chooser.proposal, templates + "/" + title.utf8_string() + ".ldt") << "the user's template folder";
    }
    EXPECT_TRUE(fs::exists(templates + "/crate.ldt"));
    EXPECT_EQ(label.GetPathName(), "");
    EXPECT_EQ(fresh->GetUserReadableName(), title);
    test::CloseEveryDocument();

    // File > New offers the blank label and the template; the template makes the label.
    AppOptions().m_bShowTemplateOnNew = true;
    std::vector<std::string> offered;
    test::OnModal<CSelTemplateDlg> choose([&](CSelTemplateDlg& dialog) {
        wxListCtrl& list = dialog.List();
        for (long i = 0; i < list.GetItemCount(); ++i)
            offered.push_back(list.GetItemText(i).utf8_string());
        const long crate = list.FindItem(-1, "crate");
        ASSERT_GE(crate, 0);
        list.SetItemState(crate, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        test::Settle(3);
        test::SaveArtefact(test::GrabWhole(&dialog), Shot("file_new_templates"));
        test::Press(dialog, wxID_OK);
    });
    Choose(&Frame(), ID_FILE_NEW);
    ASSERT_TRUE(choose.Done()) << "File > New offered the templates";
    EXPECT_EQ(offered, (std::vector<std::string>{LoadResourceString(10016), "crate"}));
    CGMDocument* made = OnlyDocument();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Doc().GetPathName(), templates + "/crate.ldt");
    EXPECT_EQ(made->Doc().GetObjectList().size(), 2u);
}

// View > Show Object Information: checked while the markers and remark boxes show;
// choosing it hides them (the label's picture loses the barcode's marker and the
// selected box's remark) and choosing it again brings the same picture back.
TEST_P(DocumentCommandsWindowTest, ShowObjectInformationHidesTheMarkersAndIsCheckedByTheFlag)
{
    const std::string path = (m_folder / "marked.gmd").string();
    {
        CGMDoc doc;
        // Code 39 cannot hold "#": the barcode shows its warning marker.
        auto* barcode =
            static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(800, 800, 4800, 2200))));
        barcode->m_nSymbology = SYM_CODE39;
        barcode->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view("12#4"))));
        CDrawObj* box = doc.AddObject(std::make_unique<CDrawRect>(CRect(800, 3000, 4800, 4500)));
        box->m_strRemark = "Fragile";
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    ASSERT_TRUE(App().OpenDocumentFile(path));
    test::Settle();
    CGMDocument* doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    CGMDoc& label = doc->Doc();
    ASSERT_EQ(label.GetObjectList().size(), 2u);
    ASSERT_GE(label.GetObjectList()[0]->GetWarningIcon(), 0);
    CEditorView& view = test::ViewOf(doc);
    view.Select(label.GetObjectList()[1], false, true);
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    test::Settle();

    const auto remarkPixels = [](const wxImage& image) {
        long count = 0;
        const unsigned char* p = image.GetData();
        for (long i = 0; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i)
            count += p[3 * i] == kRemarkBox[0] && p[3 * i + 1] == kRemarkBox[1] && p[3 * i + 2] == kRemarkBox[2];
        return count;
    };
    // The marker sits at the barcode's top-left corner.
    const CRect barcode = view.Geometry().DocToClientRect(label.GetObjectList()[0]->GetRect());
    const wxRect marker(barcode.left, barcode.top, 16, 15);

    wxMenuItem* item = OpenMenusTo(WindowOf(doc), ID_VIEW_OBJECT_INFO);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText().utf8_string(), MenuText(ID_VIEW_OBJECT_INFO));
    ASSERT_TRUE(item->IsCheckable());
    EXPECT_TRUE(item->IsChecked()) << "the markers show on a label as it opens";
    const wxImage shown = test::Grab(canvas);
    test::SaveArtefact(shown, Shot("object_information_shown"));
    EXPECT_GT(remarkPixels(shown), 50) << "the selected box's remark shows";

    Activate(*item);
    test::Settle();
    EXPECT_FALSE(label.GetShowObjectInfo());
    const wxImage hidden = test::Grab(canvas);
    test::SaveArtefact(hidden, Shot("object_information_hidden"));
    EXPECT_EQ(remarkPixels(hidden), 0) << "no remark box";
    EXPECT_GT(test::DifferentPixels(shown.GetSubImage(marker), hidden.GetSubImage(marker)), 10) << "no marker";
    EXPECT_FALSE(label.IsModified()) << "showing is not a change to the label";

    item = OpenMenusTo(WindowOf(doc), ID_VIEW_OBJECT_INFO);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->IsChecked());
    Activate(*item);
    test::Settle();
    EXPECT_TRUE(label.GetShowObjectInfo());
    EXPECT_EQ(test::DifferentPixels(shown, test::Grab(canvas)), 0) << "the same picture as before";
    item = OpenMenusTo(WindowOf(doc), ID_VIEW_OBJECT_INFO);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsChecked());
}

// A selected object's remark box shows the remark's first line alone: a remark of
// two lines, split by a line feed (as the General page stores it) or by a carriage
// return and a line feed, draws the very box of its first line.
TEST_P(DocumentCommandsWindowTest, TheRemarkBoxShowsTheFirstLineOnly)
{
    const std::string path = (m_folder / "remark.gmd").string();
    {
        CGMDoc doc;
        CDrawObj* box = doc.AddObject(std::make_unique<CDrawRect>(CRect(800, 1000, 4800, 2500)));
        box->m_strRemark = "Fragile";
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    ASSERT_TRUE(App().OpenDocumentFile(path));
    test::Settle();
    CGMDocument* doc = OnlyDocument();
    ASSERT_NE(doc, nullptr);
    CDrawObj* box = doc->Doc().GetObjectList().front();
    test::ViewOf(doc).Select(box, false, true);
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    const auto shot = [&](const std::string& remark, const std::string& name) {
        box->m_strRemark = remark;
        canvas->Refresh();
        test::Settle();
        const wxImage image = test::Grab(canvas);
        test::SaveArtefact(image, Shot(name));
        return image;
    };
    const wxImage oneLine = shot("Fragile", "remark_one_line");
    const wxImage none = shot("", "remark_none");
    EXPECT_GT(test::DifferentPixels(oneLine, none), 50) << "the one-line remark shows";
    EXPECT_EQ(test::DifferentPixels(oneLine, shot("Fragile\nKeep dry", "remark_two_lines_lf")), 0);
    EXPECT_EQ(test::DifferentPixels(oneLine, shot("Fragile\r\nKeep dry", "remark_two_lines_crlf")), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, DocumentCommandsWindowTest,
                         ::testing::Values(LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH),
                         [](const ::testing::TestParamInfo<int>& info) { return LanguageName(info.param); });

} // namespace
} // namespace glyph
