// The label-setup windows under Xvfb, run as the program runs them (modal): the
// label-setup sheet typed into, with its preview and red status line, then OK and
// Cancel; the label-stock chooser's New leading to the sheet for a new document; the
// options sheet, the remark dialog and the template chooser. Screenshots go to the
// build's test-artefacts folder.
#include "dialogs/LabelSetupTestSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/OptionPages.h"
#include "dialogs/wx/ColorText.h"
#include "dialogs/wx/LabelPreviewPanel.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/OptionsWnd.h"
#include "dialogs/wx/PagePanel.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/ShellHooks.h"
#include "document/DocumentFile.h"
#include "document/LabelStock.h"
#include "platform/Settings.h"
#include "platform/TestEnvironment.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"
#include "support/ControlSizes.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace glyph {
namespace {

using test::Press;

// The modal dialog shown last.
wxDialog* ModalDialog()
{
    // Keeps the last match in the order of wxTopLevelWindows, or null when no modal dialog is
    // shown.
    wxDialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal() && dialog->IsShown())
            found = dialog;
    return found;
}

// Runs the steps, each on the next modal dialog that comes up while `run` runs;
// each step ends its dialog.
template <class Run>
auto WhileModal(std::vector<std::function<void(wxDialog&)>> steps, Run run)
{
    std::size_t done = 0;
    // A timer, not a chain of queued calls: showing a window may run the queue until
    // it is empty.
    wxTimer timer;
    // Fires every 20 ms and does nothing until a modal dialog is up. It stops before running a
    // step, so that the step's own nested loops cannot re-enter it, and it restarts only while
    // steps remain. For example, with the chooser and sheet steps: step 0 presses New, the timer
    // restarts, and a later tick finds the sheet and runs step 1.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dialog = ModalDialog();
        if (dialog == nullptr || done >= steps.size())
            return;
        timer.Stop();
        test::Settle(5);
        steps[done++](*dialog);
        if (done < steps.size())
            timer.Start(20);
    });
    timer.Start(20);
    // `run` opens the dialogs modally while the timer is armed. Its result is passed back after
    // the check that every step ran.
    auto result = run();
    EXPECT_EQ(done, steps.size()) << "fewer modal dialogs came up than expected";
    return result;
}

template <class Run>
auto WhileModal(std::function<void(wxDialog&)> drive, Run run)
{
    return WhileModal(std::vector<std::function<void(wxDialog&)>>{std::move(drive)}, run);
}

template <class T>
T* Find(wxWindow& root, int id)
{
    // Returns null for a missing or differently typed window; callers assert on the result.
    return dynamic_cast<T*>(root.FindWindow(id));
}

void Type(wxWindow& root, int id, const char* text)
{
    auto* edit = Find<wxTextCtrl>(root, id);
    // A failed assertion returns from this helper only, not from the test.
    ASSERT_NE(edit, nullptr) << id;
    // The field takes the focus as it would when a person types; the sheet test relies on OK being
    // pressed with the focus still in the field.
    edit->SetFocus();
    edit->SetValue(text); // the text event, as typing gives
    test::Settle(3);
}

void Choose(wxWindow& root, int id, int index)
{
    auto* choice = Find<wxChoice>(root, id);
    ASSERT_NE(choice, nullptr) << id;
    // SetSelection sends no event, so one is built and processed to run the dialog's handler as a
    // real choice would.
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetInt(index);
    event.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(event);
    test::Settle(3);
}

void Tick(wxWindow& root, int id, bool on)
{
    auto* box = Find<wxCheckBox>(root, id);
    ASSERT_NE(box, nullptr) << id;
    // SetValue sends no event either; the check box event is built by hand for the same reason.
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetInt(on ? 1 : 0);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
    test::Settle(3);
}

void ShowTab(wxDialog& dialog, int index)
{
    auto* sheet = dynamic_cast<wxPropertySheetDialog*>(&dialog);
    ASSERT_NE(sheet, nullptr);
    sheet->GetBookCtrl()->SetSelection(static_cast<std::size_t>(index));
    // The longer settle lets the new page lay out and paint before any grab.
    test::Settle(10);
}

// A screenshot of the dialog kept as an artefact; it fits the screen and is not blank.
void Shot(wxDialog& dialog, const std::string& name)
{
    test::Settle(5);
    const wxImage image = test::GrabWhole(&dialog);
    test::SaveArtefact(image, "labelsetup_" + name);
    test::ExpectControlsWhole(dialog, name);
    const wxRect frame = dialog.GetScreenRect();
    // The dialog must end within a 1280 × 1024 screen.
    EXPECT_LE(frame.GetRight(), 1280) << name;
    EXPECT_LE(frame.GetBottom(), 1024) << name;
    long differing = 0;
    const unsigned char* p = image.GetData();
    // Counts pixels whose colour differs from pixel 0, so the loop starts at 1. A dialog drawn in
    // a single colour gives 0 and fails the check against 1000.
    for (long i = 1; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i)
        differing += p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2];
    EXPECT_GT(differing, 1000) << name << " looks blank";
}

// Red pixels inside a window (the status line's warning colour).
long RedPixels(wxWindow& window)
{
    const wxImage image = test::Grab(&window);
    long red = 0;
    const unsigned char* p = image.GetData();
    for (long i = 0; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i)
        red += p[3 * i] > 180 && p[3 * i + 1] < 80 && p[3 * i + 2] < 80;
    return red;
}

// Pixels that differ between two grabs of the same window.
long ChangedPixels(const wxImage& a, const wxImage& b)
{
    // Grabs of different sizes return -1, so a resized preview fails the callers' greater-than
    // checks. The loop compares bytes, so one pixel that differs in all three channels counts as
    // 3.
    if (a.GetSize() != b.GetSize())
        return -1;
    long changed = 0;
    for (long i = 0; i < static_cast<long>(a.GetWidth()) * a.GetHeight() * 3; ++i)
        changed += a.GetData()[i] != b.GetData()[i];
    return changed;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LabelSetupWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppOptions().m_nUnit = 0;
        // The application's label groups are swapped for the test catalogue's and restored in
        // TearDown, so that the dialogs list only the catalogue's printers and stocks.
        groupsBefore = ApplicationLabelGroups();
        ApplicationLabelGroups() = catalogue.groups;
    }
    void TearDown() override
    {
        ApplicationLabelGroups() = groupsBefore;
        // Lets pending events of the closed dialogs run before the next test starts.
        test::Settle(2);
    }
    // A label on the office printer: two 100 x 70 mm columns on A4.
    void OfficeLabel(CLabelFormat& format)
    {
        format.m_strPrinterName = "office";
        format.m_nPrinterLanguage = PL_WINDOWS;
        format.m_strName = "Parcel";
    }

    test::SetupCatalogue catalogue;
    std::vector<LABELGROUP> groupsBefore;
};

TEST_F(LabelSetupWindows, SheetShowsTheConflictWhileTypingAndOkTakesTheCopy)
{
    CLabelFormat format;
    OfficeLabel(format);
    long redBefore = 0;
    long redAfter = 0;
    long previewChanged = 0;
    std::string status;
    const bool ok = WhileModal(
        [&](wxDialog& dialog) {
            Shot(dialog, "sheet_printer");
            // The status line is found by its id. Before any edit it shows the format's summary
            // and has no red in it.
            auto* line = Find<CColorText>(dialog, 1051);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->GetLabel().utf8_string(), LabelSetupSummary(format));
            redBefore = RedPixels(*line);
            ShowTab(dialog, 1);
            Shot(dialog, "sheet_page");
            auto* preview = Find<CLabelPreviewPanel>(dialog, 1050);
            ASSERT_NE(preview, nullptr);
            // The two-column preview is kept, so it can be compared with the preview after the
            // third column is typed in.
            const wxImage twoColumns = test::Grab(preview);
            ShowTab(dialog, 2);
            Type(dialog, IDC_COLUMNS, "3"); // 3 x 102 mm no longer fit on 210 mm
            // Read straight after typing, before OK, so it shows that the conflict appears while
            // the user types.
            status = line->GetLabel().utf8_string();
            redAfter = RedPixels(*line);
            previewChanged = ChangedPixels(twoColumns, test::Grab(preview));
            Shot(dialog, "sheet_label_red_status");
            ShowTab(dialog, 3);
            Shot(dialog, "sheet_blocks");
            ShowTab(dialog, 4);
            Type(dialog, IDC_OFFSET_LEFT, "1.5"); // confirmed by OK with the focus still there
            Shot(dialog, "sheet_other");
            Press(dialog, wxID_OK);
        },
        [&] { return RunLabelSetupSheet(nullptr, format); });
    EXPECT_TRUE(ok);
    // Both the status text and its red colour were captured while the dialog was open.
    EXPECT_EQ(status, LoadResourceString(11015));
    EXPECT_EQ(redBefore, 0);
    EXPECT_GT(redAfter, 20) << "the warning is red";
    EXPECT_GT(previewChanged, 100) << "the preview draws the third column";
    // OK copies the working copy back even though the status line warned.
    EXPECT_EQ(format.m_nColumns, 3);
    // A left offset of 1.5 typed in unit 0 is stored as 150, a factor of 100.
    EXPECT_EQ(format.m_ptOffset.x, 150);

    // The sheet returns false on Cancel; the negation makes `cancelled` true.
    const bool cancelled = !WhileModal(
        [&](wxDialog& dialog) {
            ShowTab(dialog, 2);
            Type(dialog, IDC_COLUMNS, "1");
            Press(dialog, wxID_CANCEL);
        },
        [&] { return RunLabelSetupSheet(nullptr, format); });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(format.m_nColumns, 3) << "Cancel drops the working copy";
}

TEST_F(LabelSetupWindows, SettingsButtonOpensThePrinterSettingsTheProgramHas)
{
    PrintWindowHooks& hooks = GetPrintWindowHooks();
    // The hook the environment registered is saved and restored afterwards, because the test
    // replaces it twice.
    const auto registered = hooks.openPrinterSettings;
    // With no hook registered, the sheet disables its settings button.
    hooks.openPrinterSettings = {};
    CLabelFormat format;
    OfficeLabel(format);
    WhileModal(
        [](wxDialog& dialog) {
            EXPECT_FALSE(dialog.FindWindow(IDC_PRINTER_SETTINGS)->IsEnabled()) << "nothing to open";
            Press(dialog, wxID_CANCEL);
        },
        [&] { return RunLabelSetupSheet(nullptr, format); });

    std::string opened;
    wxWindow* parent = nullptr;
    hooks.openPrinterSettings = [&](wxWindow* owner, CLabelFormat& working, CGMPrn& printer) {
        opened = printer.GetName();
        parent = owner;
        CDevMode edited = *working.GetDevMode();
        edited.SetShort(CDevMode::offCopies, 4);
        working.SetDevMode(&edited);
    };
    wxWindow* sheet = nullptr;
    const bool ok = WhileModal(
        [&](wxDialog& dialog) {
            sheet = &dialog;
            EXPECT_TRUE(dialog.FindWindow(IDC_PRINTER_SETTINGS)->IsEnabled());
            Press(dialog, IDC_PRINTER_SETTINGS);
            test::Settle(3);
            Press(dialog, wxID_OK);
        },
        [&] { return RunLabelSetupSheet(nullptr, format); });
    hooks.openPrinterSettings = registered;
    EXPECT_TRUE(ok);
    EXPECT_EQ(opened, "office");
    // The settings open with the sheet as their owner.
    EXPECT_EQ(parent, sheet) << "the settings open over the sheet";
    ASSERT_NE(format.GetDevMode(), nullptr);
    EXPECT_EQ(format.GetDevMode()->GetShort(CDevMode::offCopies), 4) << "the edited settings come back with OK";
}

// Alt+S, typed on the sheet, opens the printer settings in each language: no other
// control of the printer page (nor the sheet's own buttons) takes its letter.
TEST_F(LabelSetupWindows, AltSOpensThePrinterSettingsInEachLanguage)
{
    PrintWindowHooks& hooks = GetPrintWindowHooks();
    const auto registered = hooks.openPrinterSettings;
    int opened = 0;
    hooks.openPrinterSettings = [&](wxWindow*, CLabelFormat&, CGMPrn&) { ++opened; };
    std::string error;
    // The English pack is loaded from the source resources, relative to the fixtures folder.
    const std::optional<CResourcePack> english = CResourcePack::FromSourceFolder(
        (std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources" / "en").string(), kPackVersion, error);
    ASSERT_TRUE(english) << error;
    // Null selects the built-in string table, traced as "chinese"; the loaded pack gives English.
    for (const IResourceSource* source : {static_cast<const IResourceSource*>(nullptr),
                                          static_cast<const IResourceSource*>(&*english)}) {
        SCOPED_TRACE(source == nullptr ? "chinese" : "english");
        SetResourceSource(source);
        opened = 0;
        CLabelFormat format;
        OfficeLabel(format);
        WhileModal(
            [&](wxDialog& dialog) {
                // The sheet must be mapped, raised and focused, so that the simulated Alt+S goes
                // to it.
                test::WaitUntilMapped(&dialog);
                dialog.Raise();
                dialog.SetFocus();
                test::Settle(3);
                wxUIActionSimulator keys;
                keys.Char('s', wxMOD_ALT);
                // Waits until the hook has run before cancelling, so the count shows whether the
                // key pressed the button.
                test::WaitFor([&] { return opened != 0; });
                Press(dialog, wxID_CANCEL);
            },
            [&] { return RunLabelSetupSheet(nullptr, format); });
        EXPECT_EQ(opened, 1) << "Alt+S pressed the settings button";
    }
    // Restores the built-in strings and the registered hook for later tests.
    SetResourceSource(nullptr);
    hooks.openPrinterSettings = registered;
}

// The new-document path with the program's own chooser and sheet.
class HookShell : public IDocumentFileShell {
public:
    // Sends the document code's shell calls to the registered shell hooks, with no parent window,
    // so the program's own chooser and sheet come up.
    StockChoice ChooseLabelStock(CGMDoc& doc, CLabelFormat& stock) override
    {
        return GetShellHooks().chooseLabelStock(nullptr, doc, stock);
    }
    bool EditLabelSetup(CGMDoc& doc, CLabelFormat& format) override
    {
        return GetShellHooks().editLabelSetup(nullptr, doc, format);
    }
    // No save name is ever asked for in these tests; the answer is always none.
    std::optional<SaveFileAnswer> AskSaveFileName(const SaveFileRequest&) override { return std::nullopt; }
};

TEST_F(LabelSetupWindows, ChooserNewLeadsToTheSheetForTheNewDocument)
{
    HookShell shell;
    SetDocumentFileShell(&shell);
    CGMDoc doc;
    std::vector<std::function<void(wxDialog&)>> steps{
        [](wxDialog& chooser) {
            // Choosing the entry at index 1 fires the event, so the chooser lists that printer's
            // stock with its preview.
            Choose(chooser, IDC_CHOOSER_PRINTERS, 1); // the label printer: its rolls
            EXPECT_NE(Find<CLabelPreviewPanel>(chooser, 4096), nullptr);
            Shot(chooser, "chooser");
            Press(chooser, CHOOSER_NEW);
        },
        [](wxDialog& sheet) {
            EXPECT_NE(dynamic_cast<wxPropertySheetDialog*>(&sheet), nullptr) << "the sheet follows New";
            Shot(sheet, "sheet_after_new");
            Press(sheet, wxID_OK);
        }};
    // OnNewDocument first opens the chooser, then the sheet; the two steps drive them in that
    // order.
    const bool made = WhileModal(steps, [&] { return OnNewDocument(doc); });
    SetDocumentFileShell(nullptr);
    EXPECT_TRUE(made);
    EXPECT_EQ(doc.GetLabelFormat().m_strPrinterName, "zpl");
    EXPECT_EQ(doc.GetLabelFormat().m_strName, LoadResourceString(14000));
    EXPECT_EQ(doc.GetLabelFormat().m_sizeLabel, (CSize{6000, 4000}));
    // The document counts as modified because the sheet was closed with OK.
    EXPECT_TRUE(doc.IsModified()) << "OK in the sheet";

    SetDocumentFileShell(&shell);
    CGMDoc cancelled;
    // Only one step: Cancel in the chooser ends the path before any sheet opens.
    const bool none = WhileModal([](wxDialog& dialog) { Press(dialog, wxID_CANCEL); },
                                 [&] { return OnNewDocument(cancelled); });
    SetDocumentFileShell(nullptr);
    EXPECT_FALSE(none) << "Cancel in the chooser makes no document";
}

TEST_F(LabelSetupWindows, OptionsSheetCancelWritesNothing)
{
    test::TempFolder folder;
    const std::string oldPath = CSettingsStore::Global().GetPath();
    // The global store is pointed at a temporary file, and a value is written so the file exists.
    // Its bytes are then kept for comparison.
    CSettingsStore::Global().SetPath(folder.Path() + "/Glyphmill.ini");
    CSettingsStore::Global().WriteString("Settings", "OutFileName", "/tmp/out.txt");
    const std::string before = FileBytes(folder.Path() + "/Glyphmill.ini");
    SystemOptions options;
    const bool cancelled = !WhileModal(
        [](wxDialog& dialog) {
            Shot(dialog, "options_general");
            ShowTab(dialog, 1);
            Choose(dialog, IDC_OPT_2D_CODE, 1);
            Type(dialog, IDC_OPT_OUTFILE, "/tmp/other.txt");
            Shot(dialog, "options_print");
            Press(dialog, wxID_CANCEL);
        },
        [&] { return RunOptionsSheet(nullptr, options); });
    EXPECT_TRUE(cancelled);
    // The file's bytes are unchanged, so Cancel wrote neither the new 2D code nor the new output
    // file name.
    EXPECT_EQ(FileBytes(folder.Path() + "/Glyphmill.ini"), before);

    // On OK the ticked boxes reach `options`. The output file name stays as it was, because this
    // run does not edit it.
    const bool ok = WhileModal(
        [](wxDialog& dialog) {
            Tick(dialog, IDC_OPT_TEMPLATES, true);
            ShowTab(dialog, 1);
            Tick(dialog, IDC_OPT_FILE_AT_PRINT, true);
            Press(dialog, wxID_OK);
        },
        [&] { return RunOptionsSheet(nullptr, options); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(options.showTemplateOnNew);
    EXPECT_TRUE(options.setOutFileOnPrint);
    EXPECT_EQ(CSettingsStore::Global().GetString("Settings", "OutFileName"), "/tmp/out.txt");
    // Restores the store's path and resets the global 2D code option, so later tests start from
    // the same state.
    CSettingsStore::Global().SetPath(oldPath);
    AppOptions().m_n2DBarcodeCode = 0;
}

TEST_F(LabelSetupWindows, RemarkAndTemplateDialogs)
{
    const auto remark = WhileModal(
        [](wxDialog& dialog) {
            Shot(dialog, "remark");
            Press(dialog, wxID_OK);
        },
        [] { return RunRemarkDialog(nullptr, ""); });
    // The first character is the shown flag and the rest is the text: an empty remark gives "N",
    // and "Yold" opens with the box ticked. After "Fragile" is typed, OK gives "YFragile".
    EXPECT_EQ(remark, std::optional<std::string>("N")) << "an empty remark stored as not shown";
    const auto shown = WhileModal(
        [](wxDialog& dialog) {
            EXPECT_TRUE(Find<wxCheckBox>(dialog, IDC_REMARK_SHOW)->GetValue());
            Type(dialog, IDC_REMARK_TEXT, "Fragile");
            Press(dialog, wxID_OK);
        },
        [] { return RunRemarkDialog(nullptr, "Yold"); });
    EXPECT_EQ(shown, std::optional<std::string>("YFragile"));

    std::string chosen = "unset";
    WhileModal(
        [](wxDialog& dialog) {
            auto* list = Find<wxListCtrl>(dialog, 2600);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetItemCount(), 3);
            list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            Shot(dialog, "templates");
            Press(dialog, wxID_OK);
        },
        [&] {
            // Row 2 of the three listed rows is selected, and OK yields "price".
            CSelTemplateDlg dialog(nullptr, "address\nprice\n");
            const int result = dialog.ShowModal();
            chosen = dialog.m_strTemplate;
            return result;
        });
    EXPECT_EQ(chosen, "price");
}

} // namespace
} // namespace glyph
