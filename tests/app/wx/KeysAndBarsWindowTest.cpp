// The document window's keys and bars as a person meets them, in the program's
// application object and in both languages: arrow presses on a selected text add up
// without a click between them (read from the document and from the screen) and one
// Ctrl+Z takes them back; every button of the four bars is enabled exactly when the
// menu item of its command is, with nothing, one object and everything selected.
#include "app/wx/AppWindowSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;

class KeysAndBarsWindowTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (GetParam() != AppOptions().m_nLanguage) {
            ASSERT_TRUE(Frame().SwitchUiLanguage(GetParam()));
        }
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        m_folder = fs::temp_directory_path() / ("glyph-keysbars-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        test::Settle();
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        fs::remove_all(m_folder);
    }
    std::string Name(const std::string& step) const
    {
        return std::string("keysbars_") + (GetParam() == LANGUAGE_ENGLISH ? "en_" : "zh_") + step;
    }

    // A 60 x 40 mm label with a text and a rectangle, opened in a window.
    wxDocument* OpenLabel()
    {
        const std::string path = (m_folder / "keys.gmd").string();
        {
            CGMDoc doc;
            doc.GetLabelFormat().m_sizeLabel = {6000, 4000};
            auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(CRect(1500, 1200, 4000, 2000))));
            text->m_strFaceName = "Arial";
            text->m_nFontSize = 1400;
            text->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view("MOVE"))));
            doc.AddObject(std::make_unique<CDrawRect>(CRect(1000, 2600, 2500, 3400)));
            EXPECT_TRUE(OnSaveDocument(doc, path));
        }
        EXPECT_TRUE(App().OpenDocumentFile(path));
        test::Settle();
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        return docs.empty() ? nullptr : docs.back();
    }

    fs::path m_folder;
};

// The leftmost column of dark pixels in the image (-1 when there is none).
int LeftmostInk(const wxImage& image)
{
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 100)
                return x;
    return -1;
}

// Five Right presses with no click between them move the selected text by ten screen
// pixels (two a press) as one undo step; one Ctrl+Z puts it back. The keys stay in
// the view: each press reaches it, not only the first.
TEST_P(KeysAndBarsWindowTest, ArrowPressesAddUpAndOneUndoTakesThemBack)
{
    wxDocument* doc = OpenLabel();
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    CDrawObj* text = view.GetDocument()->GetObjectList().front();
    const CRect start = text->GetRect();
    const CRect startClient = view.Geometry().DocToClientRect(start);

    // One click on the text selects it and gives the view the keyboard.
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(startClient.CenterPoint().x, startClient.CenterPoint().y)));
    test::Settle(3);
    mouse.MouseClick();
    test::WaitFor([&] { return view.GetSelection().size() == 1; });
    test::Settle(10);
    ASSERT_EQ(view.GetSelection().size(), 1u);
    ASSERT_EQ(view.GetSelection().front(), text);
    ASSERT_EQ(text->GetRect(), start) << "the click moved nothing";
    const int stepsBefore = CommandProcessorOf(*view.GetDocument()).GetCount();

    // The band of the screen the text moves in, wide enough for the move.
    const wxPoint bandOrigin = canvas->ClientToScreen(wxPoint(startClient.left - 30, startClient.top));
    const wxSize bandSize(startClient.Width() + 60, startClient.Height());
    const wxImage before = test::GrabScreen(bandOrigin, bandSize);
    test::SaveArtefact(before, Name("arrow_before"));

    const int step = view.ClientToDocSize(CSize{2, 2}).cx;
    for (int press = 0; press < 5; ++press) {
        wxUIActionSimulator().Char(WXK_RIGHT);
        test::Settle(5);
    }
    test::WaitFor([&] { return text->GetRect().left == start.left + 5 * step; });
    test::Settle(10);
    EXPECT_EQ(text->GetRect(), CRect(start.left + 5 * step, start.top, start.right + 5 * step, start.bottom))
        << "five presses, two screen pixels each";
    EXPECT_NEAR(view.Geometry().DocToClientRect(text->GetRect()).left - startClient.left, 10, 1);
    EXPECT_EQ(wxWindow::FindFocus(), canvas) << "the keys leave the focus in the view";
    EXPECT_EQ(CommandProcessorOf(*view.GetDocument()).GetCount(), stepsBefore + 1) << "one undo step";
    const wxImage moved = test::GrabScreen(bandOrigin, bandSize);
    test::SaveArtefact(moved, Name("arrow_moved"));
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("arrow_moved_window"));
    ASSERT_GE(LeftmostInk(before), 0);
    EXPECT_NEAR(LeftmostInk(moved) - LeftmostInk(before), 10, 1) << "the screen shows the text ten pixels on";

    wxUIActionSimulator().Char('Z', wxMOD_CONTROL);
    test::WaitFor([&] { return text->GetRect() == start; });
    test::Settle(10);
    EXPECT_EQ(text->GetRect(), start) << "one Ctrl+Z takes all five back";
    const wxImage undone = test::GrabScreen(bandOrigin, bandSize);
    test::SaveArtefact(undone, Name("arrow_undone"));
    EXPECT_EQ(LeftmostInk(undone), LeftmostInk(before));
}

// The bars' buttons and the document window's menu items of their commands agree, as
// the idle update leaves them, with nothing, one object and everything selected. The
// buttons whose commands have no menu item (the drawing tools, the text styles) are
// left to the tools' and the format bar's tests.
TEST_P(KeysAndBarsWindowTest, EveryBarButtonIsEnabledExactlyWhenItsMenuItemIs)
{
    wxDocument* doc = OpenLabel();
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    auto* child = dynamic_cast<wxFrame*>(view.GetFrame());
    ASSERT_NE(child, nullptr);
    wxMenuBar* menus = child->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    struct Bar {
        int window;
        std::span<const int> commands;
    };
    const Bar bars[] = {{ID_STANDARD_BAR, StandardBarCommands()},
                        {ID_FORMAT_BAR, FormatBarCommands()},
                        {ID_ALIGN_BAR, AlignBarCommands()},
                        {ID_DATABASE_BAR, DatabaseBarCommands()}};
    const std::vector<CDrawObj*> objects = view.GetDocument()->GetObjectList();
    const struct {
        const char* name;
        std::vector<CDrawObj*> selected;
    } cases[] = {{"nothing", {}}, {"one", {objects.front()}}, {"all", objects}};
    int compared = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.Select(nullptr); // nothing selected
        for (CDrawObj* object : c.selected)
            view.Select(object, true);
        test::Settle(10);
        // The menus as a person opens them: their updates run.
        for (std::size_t i = 0; i < menus->GetMenuCount(); ++i)
            menus->GetMenu(i)->UpdateUI(child->GetEventHandler());
        for (const Bar& bar : bars) {
            auto* window = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(bar.window)));
            ASSERT_NE(window, nullptr) << bar.window;
            for (const int command : bar.commands) {
                wxMenuItem* item = command ? menus->FindItem(WxCommandId(command)) : nullptr;
                if (!item)
                    continue;
                ++compared;
                EXPECT_EQ(window->GetToolEnabled(WxCommandId(command)), item->IsEnabled())
                    << "bar " << bar.window << ", command " << command;
            }
        }
        test::SaveArtefact(test::GrabWhole(&Frame()), Name(std::string("bars_") + c.name));
    }
    EXPECT_GT(compared, 30);
    // Print is enabled whenever a document window is active.
    auto* standard = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(ID_STANDARD_BAR)));
    EXPECT_TRUE(standard->GetToolEnabled(WxCommandId(ID_FILE_PRINT)));
}

// With no document window, at start and after Close All, the format bar's buttons
// are disabled and unmarked like the other bars' view commands: after a bold,
// centred text was shown and its document closed, the buttons look as at start.
TEST_P(KeysAndBarsWindowTest, TheFormatBarButtonsRestWithoutADocumentWindow)
{
    auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(ID_FORMAT_BAR)));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(App().GetDocManager()->GetDocumentsVector().empty());
    std::vector<int> buttons;
    for (const int command : FormatBarCommands())
        if (command != 0)
            buttons.push_back(WxCommandId(command));
    ASSERT_FALSE(buttons.empty());
    // The buttons' strip, from the first button's left edge to the last one's right.
    const auto grabButtons = [&] {
        test::Settle(10);
        const wxRect first = bar->GetToolRect(buttons.front());
        const wxRect last = bar->GetToolRect(buttons.back());
        return test::Grab(bar).GetSubImage(wxRect(first.GetTopLeft(), last.GetBottomRight()));
    };
    const auto expectResting = [&](const char* when) {
        for (const int id : buttons) {
            EXPECT_FALSE(bar->GetToolEnabled(id)) << when << ": button " << id << " enabled";
            EXPECT_FALSE(bar->GetToolToggled(id)) << when << ": button " << id << " marked";
        }
    };
    const wxImage atStart = grabButtons();
    test::SaveArtefact(test::Grab(bar), Name("format_bar_at_start"));
    expectResting("at start");

    wxDocument* doc = OpenLabel();
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    view.Select(view.GetDocument()->GetObjectList().front());
    test::RunCommand(doc, ID_FORMAT_BOLD);
    test::RunCommand(doc, ID_TEXT_ALIGN_CENTER);
    const wxImage withText = grabButtons();
    test::SaveArtefact(test::Grab(bar), Name("format_bar_bold_text"));
    EXPECT_TRUE(bar->GetToolEnabled(WxCommandId(ID_FORMAT_BOLD)));
    EXPECT_TRUE(bar->GetToolToggled(WxCommandId(ID_FORMAT_BOLD))) << "the bold text marks B";
    EXPECT_TRUE(bar->GetToolToggled(WxCommandId(ID_TEXT_ALIGN_CENTER)));
    EXPECT_GT(test::DifferentPixels(atStart, withText), 0) << "a document window shows on the buttons";

    wxCommandEvent closeAll(wxEVT_MENU, WxCommandId(ID_FILE_CLOSE_ALL));
    Frame().GetEventHandler()->ProcessEvent(closeAll);
    ASSERT_TRUE(App().GetDocManager()->GetDocumentsVector().empty());
    const wxImage afterClose = grabButtons();
    test::SaveArtefact(test::Grab(bar), Name("format_bar_after_close_all"));
    expectResting("after Close All");
    EXPECT_EQ(test::DifferentPixels(atStart, afterClose), 0) << "the buttons look as at start";
}

// The pointer over each button of the four bars, with a label's panes filled in, shows
// the button's prompt whole on the message line: the text's width fits the pane's.
TEST_P(KeysAndBarsWindowTest, EveryBarPromptShowsWholeOnTheMessageLine)
{
    wxDocument* doc = OpenLabel();
    ASSERT_NE(doc, nullptr);
    test::Settle(10);
    wxStatusBar* status = Frame().GetStatusBar();
    ASSERT_NE(status, nullptr);
    const int messagePane = status->GetFieldsCount() - 1;
    const int bars[] = {ID_STANDARD_BAR, ID_FORMAT_BAR, ID_ALIGN_BAR, ID_DATABASE_BAR};
    wxString widest;
    wxPoint widestAt;
    for (const int id : bars) {
        auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(id)));
        ASSERT_NE(bar, nullptr) << id;
        for (std::size_t i = 0; i < bar->GetToolCount(); ++i) {
            wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            const wxString prompt = tool->GetLongHelp();
            if (tool->GetWindow() != nullptr || prompt.empty())
                continue;
            SCOPED_TRACE(prompt.utf8_string());
            const wxRect place = bar->GetToolRect(tool->GetId());
            const wxPoint at = bar->ClientToScreen(place.GetPosition() + wxPoint(place.width / 2, place.height / 2));
            wxUIActionSimulator().MouseMove(at);
            ASSERT_TRUE(test::WaitFor([&] { return status->GetStatusText(messagePane) == prompt; }))
                << "shown: " << status->GetStatusText(messagePane).utf8_string();
            test::Settle(3);
            wxRect pane;
            ASSERT_TRUE(status->GetFieldRect(messagePane, pane));
            const int textWidth = status->GetTextExtent(prompt).x;
            // The pane draws its text inside a border and a margin on either side.
            EXPECT_LE(textWidth + 2 * status->GetBorderX() + 8, pane.width) << "pane " << pane.width << " px";
            if (textWidth > status->GetTextExtent(widest).x) {
                widest = prompt;
                widestAt = at;
            }
        }
    }
    // The longest prompt, as a person sees it.
    ASSERT_FALSE(widest.empty());
    wxUIActionSimulator().MouseMove(widestAt);
    ASSERT_TRUE(test::WaitFor([&] { return status->GetStatusText(messagePane) == widest; }));
    test::Settle(5);
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("widest_prompt"));
}

INSTANTIATE_TEST_SUITE_P(Languages, KeysAndBarsWindowTest,
                         ::testing::Values(LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == LANGUAGE_ENGLISH ? std::string("English") : std::string("Chinese");
                         });

} // namespace
} // namespace glyph
