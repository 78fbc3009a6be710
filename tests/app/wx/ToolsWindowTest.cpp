// The document window as a person uses it, in the program's application object and in
// both languages: the View menu and its bar toggles, the drawing tools on the standard
// bar, the tool keys right after New, the label's context menu and double click, and
// the bars' buttons without a document. Any wx assertion fails the test (the test
// main's handler).
#include "app/wx/AppWindowSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "dialogs/Language.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "editor/MenuData.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"
#include "objects/DrawLine.h"
#include "objects/DrawObj.h"
#include "objects/DrawRect.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;

using test::App;
using test::Frame;

// The drawing tools' commands and the shapes they make current.
struct ToolCase {
    int command;
    int shape;
};
constexpr ToolCase kTools[] = {
    {32800, SHAPE_SELECT},  {32802, SHAPE_TEXT},  {32801, SHAPE_BARCODE}, {32803, SHAPE_LINE},
    {32804, SHAPE_RECT},    {32805, SHAPE_PICTURE}, {32806, SHAPE_DATA},  {32810, SHAPE_ZOOM_IN},
    {32807, SHAPE_SLANTED_LINE},
};
constexpr int ID_TOOL_RFID = 32947;

wxString Text(int id) { return wxString::FromUTF8(LoadResourceString(id)); }

// Runs `onShown` once a window `find` answers is on the screen, from a timer, so that
// it also runs inside a modal dialog's or a pop-up menu's own loop.
class WhenShown : public wxTimer {
public:
    WhenShown(std::function<bool()> find, std::function<void()> onShown)
        : m_find(std::move(find)), m_onShown(std::move(onShown))
    {
        Start(150);
    }
    bool Fired() const { return m_fired; }
    void Notify() override
    {
        if (m_fired || !m_find())
            return;
        m_fired = true;
        Stop();
        test::Settle(); // the window is painted
        m_onShown();
    }

private:
    std::function<bool()> m_find;
    std::function<void()> m_onShown;
    bool m_fired = false;
};

wxDialog* ShownModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShown())
            return dialog;
    return nullptr;
}

// The objects of a saved document: their kinds, and for lines whether they are slanted.
std::multiset<std::string> SavedObjects(const std::string& path)
{
    CGMDoc reopened;
    std::multiset<std::string> kinds;
    if (!OnOpenDocument(reopened, path))
        return kinds;
    for (const CDrawObj* object : reopened.GetObjectList()) {
        std::string kind = std::to_string(object->m_nKind);
        if (const auto* line = dynamic_cast<const CDrawLine*>(object))
            kind += line->IsSlanted() ? " slanted" : " straight";
        kinds.insert(kind);
    }
    return kinds;
}

class ToolsWindowTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (GetParam() != AppOptions().m_nLanguage) {
            ASSERT_TRUE(Frame().SwitchUiLanguage(GetParam()));
        }
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        m_folder = fs::temp_directory_path() / ("glyph-tools-" + std::to_string(::getpid()));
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
        return std::string("tools_") + (GetParam() == LANGUAGE_ENGLISH ? "en_" : "zh_") + step;
    }
    void Shot(wxWindow* window, const std::string& step)
    {
        const wxImage image = test::GrabWhole(window);
        test::SaveArtefact(image, Name(step));
        EXPECT_FALSE(test::OneColour(image)) << step << " is blank";
    }
    void ShotScreen(const wxRect& area, const std::string& step)
    {
        test::SaveArtefact(test::GrabScreen(area.GetPosition(), area.GetSize()), Name(step));
    }

    static wxAuiToolBar* Bar(int id) { return dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(id))); }
    static CViewCanvas* Canvas()
    {
        wxView* view = App().GetDocManager()->GetCurrentView();
        if (!view || !view->GetFrame())
            return nullptr;
        for (wxWindow* child : view->GetFrame()->GetChildren())
            if (auto* canvas = dynamic_cast<CViewCanvas*>(child))
                return canvas;
        return nullptr;
    }
    static CEditorView* View() { return Frame().ActiveEditorView(); }
    static CGMDoc* Doc() { return View() ? View()->GetDocument() : nullptr; }

    // The screen point of a place on the label, as fractions of its width and height.
    static wxPoint OnLabel(double fx, double fy)
    {
        const CSize size = Doc()->GetLabelFormat().m_sizeLabel;
        const CRect label = View()->Geometry().DocToClientRect(CRect(0, 0, size.cx, size.cy));
        const wxPoint client(label.left + static_cast<int>(fx * label.Width()),
                             label.top + static_cast<int>(fy * label.Height()));
        return Canvas()->ClientToScreen(client);
    }
    // Presses the standard bar's button of a command with the mouse.
    static void ClickTool(int command)
    {
        wxAuiToolBar* bar = Bar(ID_STANDARD_BAR);
        const wxRect rect = bar->GetToolRect(WxCommandId(command));
        wxUIActionSimulator mouse;
        mouse.MouseMove(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        test::Settle(3);
        mouse.MouseClick();
        // A drawing tool's button is pressed once its tool is current: on a busy
        // machine the click may still be on its way after the settle.
        for (const ToolCase& tool : kTools)
            if (tool.command == command)
                test::WaitFor([&] { return CDrawTool::GetCurrentShape() == tool.shape; });
        test::Settle(5);
    }
    // A click on the label, or a drag when `to` differs.
    static void DragOnLabel(wxPoint from, wxPoint to)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(from);
        test::Settle(2);
        mouse.MouseDown();
        test::Settle(2);
        if (to != from) {
            mouse.MouseMove((from + to) / 2);
            test::Settle(2);
            mouse.MouseMove(to);
            test::Settle(2);
        }
        mouse.MouseUp();
        test::Settle(5);
    }
    // Runs `action`; the modal dialog it opens is photographed and cancelled. False
    // when no dialog opened.
    bool CancelDialogOf(const std::function<void()>& action, const std::string& step)
    {
        WhenShown cancel([] { return ShownModalDialog() != nullptr; },
                         [&] {
                             wxDialog* dialog = ShownModalDialog();
                             Shot(dialog, step);
                             dialog->EndModal(wxID_CANCEL);
                         });
        action();
        test::WaitFor([&] { return cancel.Fired(); });
        test::Settle(3);
        return cancel.Fired();
    }
    // The New button of the standard bar; the new document's window is active.
    static void NewWithButton()
    {
        ClickTool(ID_FILE_NEW);
        test::Settle(10);
    }

    fs::path m_folder;
};

// A real menu-open event for the View menu of the window's bar runs the update
// handlers of its items, the bar toggles among them, which mark them; each toggle then
// hides its bar and shows it again.
TEST_P(ToolsWindowTest, ViewMenuMarksAndTogglesEachBar)
{
    NewWithButton();
    ASSERT_NE(View(), nullptr);
    auto* child = dynamic_cast<wxFrame*>(App().GetDocManager()->GetCurrentView()->GetFrame());
    ASSERT_NE(child, nullptr);
    wxMenuBar* menuBar = child->GetMenuBar();
    ASSERT_NE(menuBar, nullptr);
    const int viewIndex = menuBar->FindMenu(Text(19102));
    ASSERT_NE(viewIndex, wxNOT_FOUND);
    wxMenu* viewMenu = menuBar->GetMenu(static_cast<std::size_t>(viewIndex));
    const auto openViewMenu = [&] {
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, viewMenu);
        open.SetEventObject(viewMenu);
        child->HandleWindowEvent(open);
        test::Settle(2);
    };
    // Alt and the View menu's mnemonic (V in both languages) open it on the screen.
    bool opened = false;
    const auto seeOpen = [&](wxMenuEvent& event) {
        event.Skip();
        opened = opened || event.GetMenu() == viewMenu;
    };
    child->Bind(wxEVT_MENU_OPEN, seeOpen);
    Frame().Bind(wxEVT_MENU_OPEN, seeOpen);
    WhenShown closeMenu([&] { return opened; },
                        [&] {
                            ShotScreen(wxRect(Frame().GetScreenPosition(), wxSize(500, 400)), "view_menu_on_screen");
                            wxUIActionSimulator().Char(WXK_ESCAPE);
                        });
    wxUIActionSimulator().Char('v', wxMOD_ALT);
    test::WaitFor([&] { return closeMenu.Fired(); });
    test::Settle(3);
    EXPECT_TRUE(closeMenu.Fired()) << "the View menu opened";
    child->Unbind(wxEVT_MENU_OPEN, seeOpen);
    Frame().Unbind(wxEVT_MENU_OPEN, seeOpen);

    openViewMenu();
    const int toggles[] = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_FORMATBAR, ID_VIEW_ALIGNBAR,
                           ID_VIEW_DATABASEBAR};
    for (const int toggle : toggles) {
        wxMenuItem* item = viewMenu->FindItem(WxCommandId(toggle));
        ASSERT_NE(item, nullptr) << toggle;
        EXPECT_TRUE(item->IsCheckable()) << toggle;
        EXPECT_TRUE(item->IsChecked()) << toggle << ": every bar shows at start";
    }
    // Zoom and the label's display rotation carry their marks too.
    EXPECT_TRUE(viewMenu->FindItem(WxCommandId(32924))->IsChecked()) << "normal display";
    EXPECT_FALSE(viewMenu->FindItem(WxCommandId(32925))->IsChecked());
    Shot(&Frame(), "view_menu_opened");

    for (const int toggle : toggles) {
        wxWindow* bar = Frame().FindWindow(WxCommandId(toggle == ID_VIEW_ALIGNBAR     ? ID_ALIGN_BAR
                                                       : toggle == ID_VIEW_FORMATBAR  ? ID_FORMAT_BAR
                                                       : toggle == ID_VIEW_DATABASEBAR ? ID_DATABASE_BAR
                                                                                       : toggle));
        ASSERT_NE(bar, nullptr) << toggle;
        wxCommandEvent command(wxEVT_MENU, WxCommandId(toggle));
        child->HandleWindowEvent(command);
        test::Settle(3);
        EXPECT_FALSE(bar->IsShown()) << toggle;
        openViewMenu();
        EXPECT_FALSE(viewMenu->FindItem(WxCommandId(toggle))->IsChecked()) << toggle;
        Shot(&Frame(), "view_bar_hidden_" + std::to_string(toggle));
        child->HandleWindowEvent(command);
        test::Settle(3);
        EXPECT_TRUE(bar->IsShown()) << toggle;
        openViewMenu();
        EXPECT_TRUE(viewMenu->FindItem(WxCommandId(toggle))->IsChecked()) << toggle;
    }
}

// Each drawing tool's button makes its tool current (its button pressed, the others
// not) and a click or a drag on the label draws its object; the saved document holds
// each kind once.
TEST_P(ToolsWindowTest, StandardBarToolsDrawEachObjectKind)
{
    NewWithButton();
    ASSERT_NE(Canvas(), nullptr);
    wxAuiToolBar* bar = Bar(ID_STANDARD_BAR);
    ASSERT_NE(bar, nullptr);
    for (const ToolCase& tool : kTools) {
        const wxAuiToolBarItem* item = bar->FindTool(WxCommandId(tool.command));
        ASSERT_NE(item, nullptr) << tool.command;
        EXPECT_TRUE(item->GetBitmapBundle().IsOk()) << tool.command << " has an icon";
        const CommandText text = SplitCommandText(LoadResourceString(tool.command));
        EXPECT_FALSE(text.prompt.empty()) << tool.command;
        EXPECT_EQ(bar->GetToolShortHelp(WxCommandId(tool.command)), wxString::FromUTF8(text.label));
        EXPECT_EQ(bar->GetToolLongHelp(WxCommandId(tool.command)), wxString::FromUTF8(text.prompt));
        ClickTool(tool.command);
        EXPECT_EQ(CDrawTool::GetCurrentShape(), tool.shape) << tool.command;
        for (const ToolCase& other : kTools)
            EXPECT_EQ(bar->GetToolToggled(WxCommandId(other.command)), other.command == tool.command)
                << "pressed " << tool.command << ", button " << other.command;
    }
    EXPECT_FALSE(bar->GetToolEnabled(WxCommandId(ID_TOOL_RFID))) << "the RFID tool is never offered";
    // The pointer over a tool shows its prompt on the status bar's message line.
    const wxStatusBar* status = Frame().GetStatusBar();
    ClickTool(32800);
    EXPECT_EQ(status->GetStatusText(status->GetFieldsCount() - 1),
              wxString::FromUTF8(SplitCommandText(LoadResourceString(32800)).prompt));
    Shot(&Frame(), "standard_bar_select_tool");

    struct Drawing {
        int command;
        double fromX, fromY, toX, toY;
    };
    const Drawing drawings[] = {
        {32802, 0.10, 0.10, 0.10, 0.10}, // text: a click sizes it by its content
        {32801, 0.55, 0.10, 0.55, 0.10}, // barcode: likewise
        {32803, 0.10, 0.45, 0.10, 0.45}, // line: the default extent
        {32804, 0.55, 0.45, 0.85, 0.65}, // rectangle: dragged
        {32805, 0.10, 0.70, 0.30, 0.90}, // picture: dragged
        {32807, 0.55, 0.75, 0.85, 0.92}, // slanted line: dragged
    };
    for (const Drawing& drawing : drawings) {
        ClickTool(drawing.command);
        const std::size_t before = Doc()->GetObjectList().size();
        DragOnLabel(OnLabel(drawing.fromX, drawing.fromY), OnLabel(drawing.toX, drawing.toY));
        test::WaitFor([&] {
            return Doc()->GetObjectList().size() > before && CDrawTool::GetCurrentShape() == SHAPE_SELECT;
        });
        EXPECT_EQ(CDrawTool::GetCurrentShape(), SHAPE_SELECT) << drawing.command << ": back to select";
    }
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetObjectList().size(), std::size(drawings));
    Shot(&Frame(), "standard_bar_objects_drawn");
    Canvas()->Refresh();
    test::Settle();
    test::SaveArtefact(test::Grab(Canvas()), Name("standard_bar_objects_drawn_label"));

    const std::string path = (m_folder / "drawn.gmd").string();
    ASSERT_TRUE(OnSaveDocument(*Doc(), path));
    const std::multiset<std::string> expected{
        std::to_string(OBJKIND_TEXT),          std::to_string(OBJKIND_BARCODE),
        std::to_string(OBJKIND_LINE) + " straight", std::to_string(OBJKIND_RECT),
        std::to_string(OBJKIND_PICTURE),       std::to_string(OBJKIND_LINE) + " slanted"};
    EXPECT_EQ(SavedObjects(path), expected);
}

// Right after New the label has the keyboard: each tool key makes its tool current
// without a click on the label first.
TEST_P(ToolsWindowTest, ToolKeysWorkRightAfterNew)
{
    NewWithButton();
    ASSERT_NE(Canvas(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), Canvas());
    const std::map<char, int> keys{{'t', SHAPE_TEXT}, {'l', SHAPE_LINE},    {'r', SHAPE_RECT},
                                   {'b', SHAPE_BARCODE}, {'p', SHAPE_PICTURE}, {'z', SHAPE_ZOOM_IN},
                                   {'d', SHAPE_DATA},    {'a', SHAPE_SELECT}};
    wxUIActionSimulator keyboard;
    for (const auto& [key, shape] : keys) {
        keyboard.Char(key);
        test::Settle(5);
        EXPECT_EQ(CDrawTool::GetCurrentShape(), shape) << key;
    }
    Shot(&Frame(), "tool_keys_after_new");
}

// A right click on the label shows the view's context menu, trimmed for the
// selection, with the view's enable states; a double click on the empty label opens
// the label setup, a double click on an object its properties.
TEST_P(ToolsWindowTest, ContextMenuAndDoubleClickOnTheLabel)
{
    NewWithButton();
    ASSERT_NE(Canvas(), nullptr);
    // A filled rectangle: a click inside an empty frame would pass through it.
    auto rectangle = std::make_unique<CDrawRect>(CRect(500, 500, 2500, 1500));
    rectangle->m_bFill = 1;
    Doc()->AddObject(std::move(rectangle));
    test::Settle();

    // Nothing selected: the edit block and the view block.
    std::vector<int> shownIds;
    std::map<int, bool> enabled;
    wxMenu* shownMenu = nullptr;
    bool menuClosed = false;
    Canvas()->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        if (!shownMenu)
            shownMenu = event.GetMenu();
    });
    Canvas()->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        event.Skip();
        menuClosed = true;
    });
    // GTK may open the menu before its grab takes the keyboard, and a key pressed in
    // between goes to the window below: the key is pressed again while the menu stays.
    wxTimer pressAgain;
    int pendingKey = 0;
    pressAgain.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (menuClosed)
            pressAgain.Stop();
        else
            wxUIActionSimulator().Char(pendingKey);
    });
    // Shows the menu at a point and leaves it with a key: Escape, or an item's mnemonic.
    const auto rightClick = [&](wxPoint at, const std::string& step, int key) {
        shownMenu = nullptr;
        menuClosed = false;
        shownIds.clear();
        enabled.clear();
        WhenShown closeMenu([&] { return shownMenu != nullptr; },
                            [&] {
                                for (const wxMenuItem* item : shownMenu->GetMenuItems()) {
                                    shownIds.push_back(item->GetId());
                                    enabled[item->GetId()] = item->IsEnabled();
                                }
                                ShotScreen(wxRect(at - wxPoint(20, 20), wxSize(420, 560)), step);
                                pendingKey = key;
                                wxUIActionSimulator().Char(key);
                                pressAgain.Start(1000);
                            });
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        test::Settle(2);
        mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        test::WaitFor([&] { return closeMenu.Fired() && menuClosed; });
        pressAgain.Stop();
        test::Settle(3);
        EXPECT_TRUE(closeMenu.Fired()) << step << ": the context menu was shown";
    };
    const auto has = [&](int command) {
        return std::find(shownIds.begin(), shownIds.end(), WxCommandId(command)) != shownIds.end();
    };
    // Its Select All (mnemonic A in both languages) reaches the view.
    rightClick(OnLabel(0.5, 0.3), "context_menu_empty", 'a');
    EXPECT_FALSE(has(32769)) << "no properties without a selection";
    EXPECT_TRUE(has(57642)) << "select all";
    EXPECT_TRUE(has(32770)) << "label setup";
    EXPECT_TRUE(has(32810)) << "the zoom tool";
    EXPECT_TRUE(enabled[WxCommandId(57642)]) << "the document has an object";
    EXPECT_EQ(View()->GetSelection().size(), 1u) << "select all chosen from the menu";

    // One rectangle selected: the object block, group disabled (it needs two).
    rightClick(OnLabel(0.5, 0.3), "context_menu_selection", WXK_ESCAPE);
    EXPECT_TRUE(has(32769)) << "properties";
    EXPECT_TRUE(enabled[WxCommandId(32769)]);
    EXPECT_TRUE(has(32830));
    EXPECT_FALSE(enabled[WxCommandId(32830)]) << "group needs two objects";
    EXPECT_TRUE(enabled[WxCommandId(57632)]) << "delete";
    EXPECT_FALSE(has(32910)) << "export is for one barcode";

    // A double click on the empty label with nothing selected: the label setup sheet.
    View()->Select(nullptr, false, false);
    test::Settle();
    const int steps = CommandProcessorOf(*Doc()).GetCount();
    const bool shown = CancelDialogOf(
        [] {
            wxUIActionSimulator mouse;
            mouse.MouseMove(OnLabel(0.8, 0.8));
            test::Settle(2);
            test::DoubleClick();
        },
        "double_click_label_setup");
    EXPECT_TRUE(shown) << "the label setup sheet opened";
    EXPECT_EQ(CommandProcessorOf(*Doc()).GetCount(), steps) << "cancelled: no history entry";

    // A double click on the rectangle selects it and opens its properties.
    const CRect onScreen = View()->Geometry().DocToClientRect(Doc()->GetObjectList().front()->GetRect());
    const wxPoint onRectangle = Canvas()->ClientToScreen(wxPoint(onScreen.CenterPoint().x, onScreen.CenterPoint().y));
    EXPECT_TRUE(CancelDialogOf(
        [onRectangle] {
            wxUIActionSimulator mouse;
            mouse.MouseMove(onRectangle);
            test::Settle(2);
            test::DoubleClick();
        },
        "double_click_properties"))
        << "the object's property sheet opened";
    EXPECT_EQ(View()->GetSelection().size(), 1u);
    EXPECT_EQ(CommandProcessorOf(*Doc()).GetCount(), steps);
}

// The data tool's click on a text opens the data-change dialog for it; cancelled, it
// leaves no history entry.
TEST_P(ToolsWindowTest, DataToolOpensTheDataOfAText)
{
    NewWithButton();
    ClickTool(32802);
    const wxPoint at = OnLabel(0.3, 0.3);
    DragOnLabel(at, at);
    test::WaitFor([&] { return Doc()->GetObjectList().size() == 1; });
    ASSERT_EQ(Doc()->GetObjectList().size(), 1u);
    const int steps = CommandProcessorOf(*Doc()).GetCount();
    ClickTool(32806);
    const wxPoint inside = at + wxPoint(4, 4);
    EXPECT_TRUE(CancelDialogOf([inside] { DragOnLabel(inside, inside); }, "data_tool_dialog"));
    EXPECT_EQ(CommandProcessorOf(*Doc()).GetCount(), steps);
    EXPECT_EQ(View()->GetSelection().size(), 1u) << "the text is selected";
}

// Without a document the buttons of the view's commands are disabled on every bar; a
// document with two selected objects enables the alignment.
TEST_P(ToolsWindowTest, BarsWithoutADocumentAreDisabled)
{
    test::Settle(10);
    ASSERT_EQ(View(), nullptr);
    for (const int id : {ID_ALIGN_BAR, ID_STANDARD_BAR, ID_DATABASE_BAR}) {
        wxAuiToolBar* bar = Bar(id);
        ASSERT_NE(bar, nullptr) << id;
        for (std::size_t i = 0; i < bar->GetToolCount(); ++i) {
            const wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            const int command = static_cast<int>(tool->GetUserData());
            if (command == 0)
                continue;
            const bool frameCommand = command == ID_FILE_NEW || command == ID_FILE_OPEN || command == ID_APP_ABOUT;
            EXPECT_EQ(bar->GetToolEnabled(tool->GetId()), frameCommand) << "bar " << id << ", command " << command;
        }
    }
    // The frame's own View menu marks its bar toggles too.
    wxMenuBar* menuBar = Frame().GetMenuBar();
    wxMenu* viewMenu = menuBar->GetMenu(static_cast<std::size_t>(menuBar->FindMenu(Text(19102))));
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, viewMenu);
    open.SetEventObject(viewMenu);
    Frame().HandleWindowEvent(open);
    for (const int toggle : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
        EXPECT_TRUE(viewMenu->FindItem(WxCommandId(toggle))->IsChecked()) << toggle;
    Shot(&Frame(), "bars_without_document");

    NewWithButton();
    ASSERT_NE(Doc(), nullptr);
    Doc()->AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 1500, 1500)));
    Doc()->AddObject(std::make_unique<CDrawRect>(CRect(2000, 700, 3000, 1700)));
    View()->SelectAll();
    test::Settle(10);
    EXPECT_TRUE(Bar(ID_ALIGN_BAR)->GetToolEnabled(WxCommandId(32836))) << "align left with two selected";
    EXPECT_FALSE(Bar(ID_ALIGN_BAR)->GetToolEnabled(WxCommandId(32840))) << "equal spacing needs three";
    EXPECT_TRUE(Bar(ID_STANDARD_BAR)->GetToolEnabled(WxCommandId(32802))) << "the text tool";
    Shot(&Frame(), "bars_with_document");
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolsWindowTest,
                         ::testing::Values(LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == LANGUAGE_ENGLISH ? std::string("English") : std::string("Chinese");
                         });

} // namespace
} // namespace glyph
