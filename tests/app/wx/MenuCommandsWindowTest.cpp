// Every command of a document window's menu bar, chosen as a person chooses it: the
// menus on the way are opened (their update handlers run), an enabled item is
// activated as a click activates it, and every dialog or window the command opens is
// photographed and closed with Esc. The document holds one object of each kind the
// tools draw and a history with a step to undo and one to redo; the walk runs with
// nothing, one barcode and everything selected, in both languages. A wx assertion, a
// crash, a dialog that Esc does not close, a blank or oversized dialog, and an
// enabled command that leaves no trace (no dialog, no window, nothing changed in the
// document, its history, its view, the bars or the clipboard) fail the test.
#include "dialogs/wx/ModalDriver.h"
#include "app/wx/AppWindowSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "dialogs/DataSourceSettings.h"
#include "dialogs/Language.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "editor/Clipboard.h"
#include "editor/ClipboardArchive.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/EditActions.h"
#include "editor/EditorView.h"
#include "editor/MenuData.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "platform/Archive.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "support/ControlSizes.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace glyph {
namespace {

// Commands the walk does not choose, each with its reason.
struct SkippedCommand {
    int id;
    const char* reason;
};
constexpr SkippedCommand kSkipped[] = {
    {ID_APP_EXIT, "ends the program the test runs in"},
    {ID_HELP_WEB, "hands an address to the desktop's web browser, a program outside the test"},
};

// The Window menu lists the open documents from this id on, and the File menu the
// recent files (here only the walked document's own file, when it was opened from
// one): choosing either activates the window that is active already.
bool IsWindowEntry(int command)
{
    return (command >= ID_WINDOW_FIRST_CHILD && command < ID_WINDOW_FIRST_CHILD + 0x100) ||
           (command >= ID_FILE_MRU_FILE1 && command < ID_FILE_MRU_FILE1 + 8);
}

const char* SkipReason(int command)
{
    for (const SkippedCommand& skipped : kSkipped)
        if (skipped.id == command)
            return skipped.reason;
    return nullptr;
}

enum class Selected { nothing, oneBarcode, everything };

struct WalkCase {
    int language;
    Selected selected;
    bool data = false;       // the document, opened from a file, reads its records from a text file
    bool asTemplate = false; // that file is a label template (.ldt)
};

// Enabled commands that may leave no trace with this document, each with its reason;
// some only with one selection.
struct QuietCommand {
    int id;
    std::optional<Selected> when;
    const char* reason;
};
const QuietCommand kQuiet[] = {
    {32812, std::nullopt, "Fit Window: a new document's label fills its window already"},
    {32927, std::nullopt,
     "the label already shows turned 180 degrees (the document's undone steps); choosing the rotation shown does "
     "nothing"},
    {57642, Selected::everything, "Select All with everything selected already"},
};

std::string CaseName(const WalkCase& c)
{
    const char* selected = c.selected == Selected::nothing      ? "NothingSelected"
                           : c.selected == Selected::oneBarcode ? "OneSelected"
                                                                : "AllSelected";
    return std::string(c.language == LANGUAGE_ENGLISH ? "English_" : "Chinese_") + selected + (c.data ? "_WithData" : "") +
           (c.asTemplate ? "_Template" : "");
}

void PrintTo(const WalkCase& c, std::ostream* out) { *out << CaseName(c); }

bool MayBeQuiet(int command, Selected selected)
{
    return IsWindowEntry(command) || std::any_of(std::begin(kQuiet), std::end(kQuiet), [&](const QuietCommand& quiet) {
               return quiet.id == command && (!quiet.when || *quiet.when == selected);
           });
}

using test::App;
using test::Frame;

// A menu item of a window's bar: its command, the texts on the way to it, its wx id.
struct MenuCommand {
    int command;
    int wxId;
    std::string path;
    int keyFlags = 0; // the shortcut shown beside the item's text, if any
    int keyCode = 0;
};

// The command of a menu item's wx id (every menu command lies at 0x8000 or above).
int CommandOfWxId(int wxId) { return wxId >= 0 && wxId < 0x8000 ? wxId + 0x8000 : wxId; }

void CollectItems(wxMenu* menu, const std::string& path, std::vector<MenuCommand>& out)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        const std::string text = path + " > " + item->GetItemLabelText().utf8_string();
        if (wxMenu* sub = item->GetSubMenu())
            CollectItems(sub, text, out);
        else {
            MenuCommand command{CommandOfWxId(item->GetId()), item->GetId(), text};
            if (const std::unique_ptr<wxAcceleratorEntry> keys(item->GetAccel()); keys) {
                command.keyFlags = keys->GetFlags();
                command.keyCode = keys->GetKeyCode();
            }
            out.push_back(command);
        }
    }
}

std::vector<MenuCommand> MenuCommands(wxMenuBar* bar)
{
    std::vector<MenuCommand> commands;
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
        CollectItems(bar->GetMenu(i), bar->GetMenuLabelText(i).utf8_string(), commands);
    return commands;
}

// The dialogs that GTK draws itself (the file chooser, message boxes): they end by a
// GTK response, not by wx's EndModal.
bool IsNativeDialog(wxDialog* dialog)
{
    return dynamic_cast<wxFileDialog*>(dialog) != nullptr || dynamic_cast<wxMessageDialog*>(dialog) != nullptr;
}

// What a person could see of a command's work, besides the windows it opens.
struct Trace {
    std::size_t documents = 0;
    const void* current = nullptr;
    int historyCount = 0;
    int historyIndex = 0;
    bool modified = false;
    std::vector<std::uint8_t> stored; // the document as saved
    std::size_t selected = 0;
    int zoom = 0;
    int shape = 0;
    std::vector<bool> bars;
    bool clipboardHasObjects = false;
    int records = 0; // the document's data records
    bool showObjectInfo = false; // the editor shows the objects' markers and remarks
    std::filesystem::file_time_type written; // when the label's file (with data) was last written

    bool operator==(const Trace&) const = default;
};

// The parts of two traces that differ, named.
std::string Differences(const Trace& a, const Trace& b)
{
    std::string out;
    const auto note = [&out](bool differs, const char* name) {
        if (differs)
            out += std::string(out.empty() ? "" : " ") + name;
    };
    note(a.documents != b.documents || a.current != b.current, "documents");
    note(a.historyCount != b.historyCount || a.historyIndex != b.historyIndex, "history");
    note(a.modified != b.modified, "modified");
    note(a.stored != b.stored, "content");
    note(a.selected != b.selected, "selection");
    note(a.zoom != b.zoom, "zoom");
    note(a.shape != b.shape, "tool");
    note(a.bars != b.bars, "bars");
    note(a.clipboardHasObjects != b.clipboardHasObjects, "clipboard");
    note(a.records != b.records, "records");
    note(a.showObjectInfo != b.showObjectInfo, "object information");
    note(a.written != b.written, "file");
    return out;
}

constexpr int kPaste = 57637;
constexpr int kRefreshDatabase = 32906;

constexpr int kBarCommands[] = {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_FORMATBAR, ID_VIEW_ALIGNBAR,
                                ID_VIEW_DATABASEBAR};

bool BarShown(int command)
{
    wxUpdateUIEvent update(WxCommandId(command));
    update.SetEventObject(&Frame());
    Frame().GetEventHandler()->ProcessEvent(update);
    return update.GetChecked();
}

// What one command did.
struct Outcome {
    std::vector<std::string> windows; // the dialogs and windows it opened, in order
    bool changed = false;
};

// A server with one driver-mode queue, so that the new document prints through the
// system driver and its preview is offered.
struct Printers {
    test::CupsScheduler cups;
    test::RawJobListener sheet;
};

class MenuCommandsWindowTest : public ::testing::TestWithParam<WalkCase> {
protected:
    static void SetUpTestSuite()
    {
        std::signal(SIGPIPE, SIG_IGN);
        s_printers = new Printers;
        s_printers->cups.AddQueue(test::SocketQueue("sheet", s_printers->sheet, "Office sheet printer"));
        s_printers->cups.SetDefault("sheet");
        s_started = s_printers->cups.Start();
        RefreshPrinters();
        std::filesystem::create_directories(Folder());
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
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
        if (GetParam().language != AppOptions().m_nLanguage) {
            ASSERT_TRUE(Frame().SwitchUiLanguage(GetParam().language));
        }
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        test::RunningModals::Get();
        test::Settle();
    }
    void TearDown() override
    {
        std::filesystem::remove(DataFile());
        std::filesystem::remove(LabelFile());
        CloseWindows({});
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
    }

    // The shown top-level windows other than the main frame.
    static std::set<wxWindow*> OtherWindows()
    {
        std::set<wxWindow*> windows;
        for (wxWindow* window : wxTopLevelWindows)
            if (window != &Frame() && window->IsShown() && window->IsTopLevel())
                windows.insert(window);
        return windows;
    }
    static void CloseWindows(const std::set<wxWindow*>& keep)
    {
        for (wxWindow* window : OtherWindows())
            if (!keep.contains(window))
                window->Close(true);
        test::Settle(5);
    }

    static CGMDocument* Document()
    {
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        return docs.empty() ? nullptr : dynamic_cast<CGMDocument*>(docs.back());
    }
    static CEditorView* View() { return Frame().ActiveEditorView(); }
    static wxFrame* Window()
    {
        CGMDocument* doc = Document();
        return doc && doc->GetFirstView() ? dynamic_cast<wxFrame*>(doc->GetFirstView()->GetFrame()) : nullptr;
    }

    // A new document on the default stock with a text, a barcode, a line, a rectangle,
    // a picture and an RFID tag; the text and the barcode ask for their values at
    // print time. Its history has two steps to undo and two to redo (four display
    // rotations, two undone: the label shows turned 180 degrees), it is modified, and
    // the case's objects are selected.
    void OpenLabel()
    {
        wxDocument* made = nullptr;
        if (GetParam().data) {
            // A label saved with its data source and opened from its file: three
            // records, the second current, so every record command has somewhere to go.
            std::ofstream(DataFile(), std::ios::trunc) << "name,code\nAlpha,1\nBeta,2\nGamma,3\n";
            CGMDoc saved;
            AddObjects(saved);
            DATASOURCESETTINGS source;
            source.m_nKind = 1;
            source.m_strDataFile = DataFile();
            source.m_strFieldList = "0\rname\n1\rcode\n"; // as the setup dialog lists them
            source.ApplyTo(saved.GetLabelFormat());
            saved.GetLabelFormat().m_nStartRecord = 2;
            ASSERT_TRUE(OnSaveDocument(saved, LabelFile()));
            ASSERT_TRUE(App().OpenDocumentFile(LabelFile()));
            test::Settle();
            made = Document();
            ASSERT_NE(made, nullptr);
            ASSERT_EQ(static_cast<CGMDocument*>(made)->Doc().GetRecordCount(), 3);
        } else {
            made = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
            test::Settle();
            ASSERT_NE(made, nullptr);
            AddObjects(static_cast<CGMDocument*>(made)->Doc());
            made->UpdateAllViews();
            test::Settle();
        }
        ASSERT_NE(Window(), nullptr);
        for (const int step : {32925, 32927, 32926, 32924, static_cast<int>(ID_EDIT_UNDO), static_cast<int>(ID_EDIT_UNDO)}) {
            wxCommandEvent command(wxEVT_MENU, WxCommandId(step));
            Window()->GetEventHandler()->ProcessEvent(command);
        }
        made->Modify(true);
        ASSERT_NE(View(), nullptr);
        ASSERT_EQ(View()->GetDocument()->GetObjectList()[1]->m_nKind, OBJKIND_BARCODE);
        SelectCase();
    }

    // A text, a barcode, a line, a rectangle, a picture and an RFID tag on the label;
    // the text and the barcode ask for their values at print time.
    static void AddObjects(CGMDoc& doc)
    {
        const CSize size = doc.GetLabelFormat().m_sizeLabel;
        const auto at = [size](double l, double t, double r, double b) {
            return CRect(static_cast<int>(l * size.cx), static_cast<int>(t * size.cy), static_cast<int>(r * size.cx),
                         static_cast<int>(b * size.cy));
        };
        const auto prompted = [&doc](const char* value) {
            auto variable = std::make_unique<CVariable>(std::string_view(value));
            variable->m_nKind = VARKIND_KEYBOARD;
            variable->m_strPrompt = value;
            return doc.AddVariable(std::move(variable));
        };
        auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(at(0.05, 0.05, 0.45, 0.25))));
        text->AddVariable(prompted("GLYPH"));
        auto* barcode =
            static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(at(0.55, 0.05, 0.90, 0.40))));
        barcode->m_nSymbology = SYM_CODE128;
        barcode->AddVariable(prompted("GLM-7A3B"));
        doc.AddObject(std::make_unique<CDrawLine>(at(0.05, 0.45, 0.40, 0.46)));
        doc.AddObject(std::make_unique<CDrawRect>(at(0.50, 0.50, 0.80, 0.70)));
        doc.AddObject(std::make_unique<CDrawPicture>(at(0.10, 0.60, 0.30, 0.90)));
        doc.AddObject(std::make_unique<CDrawRfid>(at(0.60, 0.80, 0.85, 0.95)));
    }

    // Selects the case's objects: none, the barcode (the second object), or all.
    void SelectCase()
    {
        View()->Select(nullptr);
        switch (GetParam().selected) {
        case Selected::nothing: break;
        case Selected::oneBarcode: View()->Select(View()->GetDocument()->GetObjectList()[1], false, true); break;
        case Selected::everything: View()->SelectAll(); break;
        }
        test::Settle(5);
    }

    // The walk's files lie in a folder of its own: the choosers it opens list that
    // folder, which no other test's files then come to and go from.
    static std::filesystem::path Folder()
    {
        return std::filesystem::temp_directory_path() / ("glyph-menuwalk-" + std::to_string(::getpid()));
    }
    static std::string DataFile() { return (Folder() / "glyph-menus.txt").string(); }
    static std::string LabelFile()
    {
        return (Folder() / (GetParam().asTemplate ? "glyph-menus.ldt" : "glyph-menus.gmd")).string();
    }

    Trace Now() const
    {
        Trace trace;
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        trace.documents = docs.size();
        trace.current = App().GetDocManager()->GetCurrentDocument();
        if (CGMDocument* document = Document()) {
            CGMDoc& doc = document->Doc();
            trace.historyCount = CommandProcessorOf(doc).GetCount();
            trace.historyIndex = CommandProcessorOf(doc).GetCurrentIndex();
            trace.modified = doc.IsModified();
            CArchive ar;
            ar.m_pDocument = &doc;
            SerializeDocument(doc, ar);
            trace.stored = ar.TakeBytes();
            trace.records = doc.GetRecordCount();
            trace.showObjectInfo = doc.GetShowObjectInfo();
        }
        if (CEditorView* view = View()) {
            trace.selected = view->GetSelection().size();
            trace.zoom = view->GetZoom();
        }
        if (GetParam().data) {
            std::error_code error;
            trace.written = std::filesystem::last_write_time(LabelFile(), error);
        }
        trace.shape = CDrawTool::GetCurrentShape();
        for (const int bar : kBarCommands)
            trace.bars.push_back(BarShown(bar));
        trace.clipboardHasObjects = Clipboard().Offers(kObjectClipboardFormat);
        return trace;
    }

    std::string ShotName(int command, std::size_t index) const
    {
        return "menu_" + m_walk + "_" + CaseName(GetParam()) + "_" + std::to_string(command) + "_" +
               std::to_string(index);
    }

    // Photographs a window a command opened and judges its picture and size.
    void Photograph(wxWindow* window, const std::string& name, Outcome& outcome, const MenuCommand& item)
    {
        test::WaitUntilMapped(window);
        const wxImage image = test::GrabWhole(window);
        test::SaveArtefact(image, name);
        const std::string title = window->GetLabel().utf8_string();
        outcome.windows.push_back(title.empty() ? name : title);
        EXPECT_FALSE(test::OneColour(image)) << item.path << ": " << name << " is blank";
        // A caption made from a menu text shows none of the menu's marks.
        EXPECT_FALSE(std::regex_search(title, std::regex(R"(&|\.\.\.$|\([A-Z]\))")))
            << item.path << ": the caption \"" << title << "\" of " << name;
        const wxSize screen = wxGetDisplaySize();
        EXPECT_LE(window->GetSize().x, screen.x) << item.path << ": " << name;
        EXPECT_LE(window->GetSize().y, screen.y) << item.path << ": " << name;
        test::ExpectControlsWhole(*window, item.path + ": " + name);
    }

    // Runs a command's activation with a watcher that photographs every modal dialog
    // it opens and closes it with Esc, from a timer that runs inside their own loops.
    void RunWatched(const MenuCommand& item, Outcome& outcome, const std::function<void()>& activate)
    {
        std::size_t shots = 0;
        wxDialog* acting = nullptr;
        std::chrono::steady_clock::time_point escPressed;
        bool busy = false;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (busy)
                return;
            const auto& running = test::RunningModals::Get().Dialogs();
            if (running.empty())
                return;
            wxDialog* dialog = running.back();
            busy = true;
            if (dialog != acting) {
                // A new dialog: its picture, then Esc as a person presses it.
                acting = dialog;
                Photograph(dialog, ShotName(item.command, shots++), outcome, item);
                // A save chooser proposes the document's name, as its window shows it,
                // with the extension of a label or, for Save as template, a template.
                if (auto* files = dynamic_cast<wxFileDialog*>(dialog);
                    files && files->HasFlag(wxFD_SAVE) && Document() != nullptr) {
                    const char* extension = item.command == ID_FILE_SAVE_AS_TEMPLATE ? ".ldt" : ".gmd";
                    EXPECT_EQ(files->GetFilename(), Document()->GetUserReadableName() + extension) << item.path;
                }
                dialog->Raise();
                const wxRect rect = dialog->GetScreenRect();
                wxUIActionSimulator pointer;
                pointer.MouseMove(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + 8);
                test::Settle(3);
                pointer.Char(WXK_ESCAPE);
                escPressed = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - escPressed > test::kWaitLimit) {
                ADD_FAILURE() << item.path << ": Esc does not close \"" << dialog->GetLabel().utf8_string() << "\"";
                if (IsNativeDialog(dialog))
                    test::RespondToChooser(*dialog, GTK_RESPONSE_CANCEL);
                else
                    dialog->EndModal(wxID_CANCEL);
            }
            busy = false;
        });
        watch.Start(50);
        activate();
        test::Settle(10);
        watch.Stop();
    }

    // Opens the menus of a window's bar on the way to the item as a person's pointer
    // does (their update handlers run) and, when the item is enabled, activates it as
    // a click does. False when it is disabled.
    bool ChooseInBar(wxFrame* window, const MenuCommand& item, Outcome& outcome)
    {
        wxMenuBar* bar = window ? window->GetMenuBar() : nullptr;
        if (bar == nullptr) {
            ADD_FAILURE() << item.path << ": no menu bar";
            return false;
        }
        wxMenu* menu = nullptr;
        wxMenuItem* entry = bar->FindItem(item.wxId, &menu);
        if (entry == nullptr) {
            ADD_FAILURE() << item.path << ": not in the window's menu bar";
            return false;
        }
        std::vector<wxMenu*> chain;
        for (wxMenu* m = menu; m != nullptr; m = m->GetParent())
            chain.insert(chain.begin(), m);
        for (wxMenu* m : chain) {
            wxMenuEvent open(wxEVT_MENU_OPEN, 0, m);
            open.SetEventObject(m);
            window->HandleWindowEvent(open);
        }
        test::Settle(2);
        if (!entry->IsEnabled())
            return false;
        RunWatched(item, outcome, [&] { gtk_menu_item_activate(GTK_MENU_ITEM(entry->GetMenuItem())); });
        return true;
    }

    // The label's window, with the pointer over it and the keyboard focus in it.
    CViewCanvas* FocusedCanvas()
    {
        CViewCanvas* canvas = nullptr;
        for (wxWindow* child : Window()->GetChildren())
            if (auto* found = dynamic_cast<CViewCanvas*>(child))
                canvas = found;
        if (canvas == nullptr)
            return nullptr;
        test::WaitUntilMapped(wxGetTopLevelParent(canvas));
        wxGetTopLevelParent(canvas)->Raise();
        const wxRect rect = canvas->GetScreenRect();
        wxUIActionSimulator().MouseMove(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + rect.GetHeight() / 2);
        canvas->SetFocus();
        test::Settle(5);
        return canvas;
    }

    // Presses the keys the menu item shows beside its text (as built), with the
    // label's window focused, once the menu's update handlers enable the item.
    bool PressShortcut(const MenuCommand& item, Outcome& outcome)
    {
        wxMenuBar* bar = Window()->GetMenuBar();
        wxMenu* menu = nullptr;
        wxMenuItem* entry = bar->FindItem(item.wxId, &menu);
        if (entry == nullptr) {
            ADD_FAILURE() << item.path << ": not in the window's menu bar";
            return false;
        }
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        open.SetEventObject(menu);
        Window()->HandleWindowEvent(open);
        test::Settle(2);
        if (!entry->IsEnabled())
            return false;
        if (FocusedCanvas() == nullptr) {
            ADD_FAILURE() << item.path << ": no label window";
            return false;
        }
        const int flags = item.keyFlags;
        const int modifiers = ((flags & wxACCEL_CTRL) ? wxMOD_CONTROL : 0) | ((flags & wxACCEL_ALT) ? wxMOD_ALT : 0) |
                              ((flags & wxACCEL_SHIFT) ? wxMOD_SHIFT : 0);
        RunWatched(item, outcome, [&] { wxUIActionSimulator().Char(item.keyCode, modifiers); });
        return true;
    }

    // Shows the label's context menu as the Menu key does (the selection stays) and
    // hands the shown menu to `act` from inside the menu's own loop.
    void WithContextMenu(const std::function<void(wxMenu&)>& act)
    {
        CViewCanvas* canvas = nullptr;
        for (wxWindow* child : Window()->GetChildren())
            if (auto* found = dynamic_cast<CViewCanvas*>(child))
                canvas = found;
        ASSERT_NE(canvas, nullptr);
        wxMenu* shown = nullptr;
        const auto seeOpen = [&](wxMenuEvent& event) {
            event.Skip();
            if (shown == nullptr)
                shown = event.GetMenu();
        };
        canvas->Bind(wxEVT_MENU_OPEN, seeOpen);
        bool acted = false;
        wxTimer wait;
        wait.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (shown == nullptr || acted)
                return;
            acted = true;
            wait.Stop();
            test::Settle(3);
            act(*shown);
        });
        wait.Start(50);
        const wxPoint at = canvas->ClientToScreen(wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2));
        wxContextMenuEvent key(wxEVT_CONTEXT_MENU, canvas->GetId(), at);
        key.SetEventObject(canvas);
        canvas->HandleWindowEvent(key);
        test::Settle(5);
        canvas->Unbind(wxEVT_MENU_OPEN, seeOpen);
        EXPECT_TRUE(acted) << "the context menu was shown";
    }

    // Chooses the item in the label's context menu: a click on an enabled item (the
    // menu closes, then the item acts, as GTK does it), Esc on a disabled one.
    bool ChooseInContextMenu(const MenuCommand& item, Outcome& outcome)
    {
        bool enabled = false;
        WithContextMenu([&](wxMenu& shown) {
            wxMenu* parent = nullptr;
            wxMenuItem* entry = shown.FindItem(item.wxId, &parent);
            const auto deactivate = [](wxMenu& menu) { gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu.m_menu)); };
            enabled = entry != nullptr && entry->IsEnabled();
            if (!enabled) {
                EXPECT_NE(entry, nullptr) << item.path << ": not in the context menu";
                deactivate(shown);
                return;
            }
            RunWatched(item, outcome, [&] {
                gtk_menu_shell_activate_item(GTK_MENU_SHELL(parent->m_menu), entry->GetMenuItem(), TRUE);
            });
            // The click has closed the menu; when GTK has not hidden it yet, it goes.
            if (shown.m_popupShown)
                deactivate(shown);
        });
        return enabled;
    }

    // Chooses each command with `choose` on a fresh document (none for the main
    // window's own bar) and judges what it did.
    void Walk(const std::vector<MenuCommand>& commands, bool withDocument,
              const std::function<bool(const MenuCommand&, Outcome&)>& choose, const std::string& title)
    {
        std::string summary;
        for (const MenuCommand& item : commands) {
            SCOPED_TRACE(item.path);
            if (const char* reason = SkipReason(item.command)) {
                summary += "  " + std::to_string(item.command) + " " + item.path + ": skipped (" + reason + ")\n";
                continue;
            }
            if (withDocument)
                OpenLabel();
            // The clipboard holds the document's objects for Paste, and no objects for
            // the others, so that Copy and Cut show.
            if (item.command == kPaste && View() != nullptr) {
                View()->SelectAll();
                EditCopy(*View());
                SelectCase();
            } else {
                Clipboard().Put("Glyphmill test marker", {1});
            }
            // Someone adds a record to the data file before a refresh.
            if (item.command == kRefreshDatabase && GetParam().data)
                std::ofstream(DataFile(), std::ios::app) << "Delta,4\n";
            const std::set<wxWindow*> before = OtherWindows();
            const Trace was = Now();
            Outcome outcome;
            const bool ran = choose(item, outcome);
            // Windows that stay open after the command (a preview): photographed, closed.
            for (wxWindow* window : OtherWindows())
                if (!before.contains(window))
                    Photograph(window, ShotName(item.command, outcome.windows.size()), outcome, item);
            CloseWindows(before);
            const Trace is = Now();
            outcome.changed = !(is == was);
            std::string what = ran ? "ran" : "disabled";
            for (const std::string& window : outcome.windows)
                what += ", opened \"" + window + "\"";
            if (ran && outcome.changed)
                what += ", changed: " + Differences(was, is);
            summary += "  " + std::to_string(item.command) + " " + item.path + ": " + what + "\n";
            // A template is never overwritten without a name being chosen (every
            // chooser here is cancelled).
            if (GetParam().asTemplate) {
                EXPECT_TRUE(is.written == was.written) << item.path << ": the template file was written";
            }
            // Undo and Redo take one step, however they are chosen.
            if (ran && (item.command == ID_EDIT_UNDO || item.command == ID_EDIT_REDO)) {
                EXPECT_EQ(is.historyIndex - was.historyIndex, item.command == ID_EDIT_UNDO ? -1 : 1) << item.path;
            }
            if (ran && outcome.windows.empty() && !outcome.changed) {
                EXPECT_TRUE(MayBeQuiet(item.command, GetParam().selected))
                    << item.path << " (" << item.command << ") is enabled and does nothing";
            }
            // The bars a toggle hid show again for the next command.
            for (std::size_t i = 0; i < std::size(kBarCommands); ++i)
                if (is.bars.size() == was.bars.size() && is.bars[i] != was.bars[i]) {
                    wxCommandEvent toggle(wxEVT_MENU, WxCommandId(kBarCommands[i]));
                    Frame().GetEventHandler()->ProcessEvent(toggle);
                }
            CDrawTool::SetCurrentShape(SHAPE_SELECT);
            test::CloseEveryDocument();
        }
        std::printf("%s, %s:\n%s", title.c_str(), CaseName(GetParam()).c_str(), summary.c_str());
    }

    std::string m_walk = "bar"; // which menu the walk takes, in the screenshots' names

    static Printers* s_printers;
    static bool s_started;
};

Printers* MenuCommandsWindowTest::s_printers = nullptr;
bool MenuCommandsWindowTest::s_started = false;

TEST_P(MenuCommandsWindowTest, EveryCommandOfTheDocumentMenuBar)
{
    OpenLabel();
    ASSERT_NE(Window(), nullptr);
    const std::vector<MenuCommand> commands = MenuCommands(Window()->GetMenuBar());
    ASSERT_GT(commands.size(), 50u);
    test::CloseEveryDocument();
    Walk(commands, true, [this](const MenuCommand& item, Outcome& outcome) { return ChooseInBar(Window(), item, outcome); },
         "the document's menu bar");
}

// The label's context menu holds the commands that the selection allows.
TEST_P(MenuCommandsWindowTest, EveryCommandOfTheContextMenu)
{
    OpenLabel();
    ASSERT_NE(Window(), nullptr);
    std::vector<MenuCommand> commands;
    WithContextMenu([&](wxMenu& shown) {
        CollectItems(&shown, "context", commands);
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(shown.m_menu));
    });
    ASSERT_GT(commands.size(), 5u);
    test::CloseEveryDocument();
    m_walk = "context";
    Walk(commands, true, [this](const MenuCommand& item, Outcome& outcome) { return ChooseInContextMenu(item, outcome); },
         "the context menu");
}

// The keys the document's menus show beside their commands do what the commands do.
TEST_P(MenuCommandsWindowTest, EveryShortcutTheMenusShow)
{
    OpenLabel();
    ASSERT_NE(Window(), nullptr);
    std::vector<MenuCommand> commands;
    for (const MenuCommand& item : MenuCommands(Window()->GetMenuBar()))
        if (item.keyCode != 0)
            commands.push_back(item);
    ASSERT_GT(commands.size(), 5u);
    test::CloseEveryDocument();
    m_walk = "keys";
    Walk(commands, true, [this](const MenuCommand& item, Outcome& outcome) { return PressShortcut(item, outcome); },
         "the menus' shortcuts");
}

// The main window's own bar, shown while no document is open: once a language, as
// the selection and the data do not apply.
class MainMenuBarWindowTest : public MenuCommandsWindowTest {};

TEST_P(MainMenuBarWindowTest, EveryCommandWithoutADocument)
{
    ASSERT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 0u);
    const std::vector<MenuCommand> commands = MenuCommands(Frame().GetMenuBar());
    ASSERT_GT(commands.size(), 5u);
    m_walk = "main";
    Walk(commands, false,
         [this](const MenuCommand& item, Outcome& outcome) { return ChooseInBar(&Frame(), item, outcome); },
         "the main menu bar");
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuCommandsWindowTest,
                         ::testing::Values(WalkCase{LANGUAGE_CHINESE_SIMPLIFIED, Selected::nothing},
                                           WalkCase{LANGUAGE_CHINESE_SIMPLIFIED, Selected::oneBarcode},
                                           WalkCase{LANGUAGE_CHINESE_SIMPLIFIED, Selected::everything},
                                           WalkCase{LANGUAGE_ENGLISH, Selected::nothing},
                                           WalkCase{LANGUAGE_ENGLISH, Selected::oneBarcode},
                                           WalkCase{LANGUAGE_ENGLISH, Selected::everything},
                                           WalkCase{LANGUAGE_CHINESE_SIMPLIFIED, Selected::oneBarcode, true},
                                           WalkCase{LANGUAGE_ENGLISH, Selected::oneBarcode, true},
                                           WalkCase{LANGUAGE_CHINESE_SIMPLIFIED, Selected::oneBarcode, true, true},
                                           WalkCase{LANGUAGE_ENGLISH, Selected::oneBarcode, true, true}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return CaseName(info.param); });

INSTANTIATE_TEST_SUITE_P(Languages, MainMenuBarWindowTest,
                         ::testing::Values(WalkCase{LANGUAGE_CHINESE_SIMPLIFIED, Selected::nothing},
                                           WalkCase{LANGUAGE_ENGLISH, Selected::nothing}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return info.param.language == LANGUAGE_ENGLISH ? std::string("English")
                                                                            : std::string("Chinese");
                         });

} // namespace
} // namespace glyph
