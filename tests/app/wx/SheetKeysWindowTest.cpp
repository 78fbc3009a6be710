// Ctrl+PageDown and Ctrl+PageUp pressed through the X server, as a person presses
// them, walk every page of the program's sheets both ways, in Chinese and in
// English: Label Setup on the picture printer's label in command mode, whose Blocks
// page has no control enabled, and the property sheet of each kind of object, whose
// data-source page starts with a list that would keep the keys. Each press is judged
// by the page the notebook shows once it has taken the key.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/LabelSetupSheet.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PagePanel.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "editor/DocumentCommands.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/propdlg.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::Frame;
using test::LanguageCase;

// Label Setup's pages: printer, page, label, blocks, other.
constexpr int kBlocksPage = 3;

// The page GTK's notebook shows, asked of GTK itself.
int ShownPage(wxBookCtrlBase& book)
{
    return gtk_notebook_get_current_page(GTK_NOTEBOOK(book.GetHandle()));
}

class SheetKeysWindowTest : public test::LanguageWindowTest {
protected:
    SheetKeysWindowTest() : LanguageWindowTest("sheetkeys", "sheet_keys") {}

    // Presses Ctrl+PageDown once for each page, then Ctrl+PageUp as often, each press
    // waited for until the notebook shows the page it leads to: the next one (past
    // the last, the first), then the previous one (before the first, the last).
    // `active` answers the page the sheet itself holds active, which follows the tabs.
    template <class Active> void WalkEveryPage(wxPropertySheetDialog& sheet, Active active, const std::string& what)
    {
        SCOPED_TRACE(what);
        test::WaitUntilMapped(&sheet);
        ASSERT_TRUE(test::WaitFor([&] { return sheet.IsActive(); })) << "the sheet has the keyboard";
        wxBookCtrlBase& book = *sheet.GetBookCtrl();
        const int count = static_cast<int>(book.GetPageCount());
        ASSERT_GT(count, 1);
        const int start = ShownPage(book);
        ASSERT_GE(start, 0);
        std::vector<int> shown{start};
        wxUIActionSimulator keys;
        for (const auto& [key, step, name] : {std::tuple{WXK_PAGEDOWN, 1, "Ctrl+PageDown"},
                                             std::tuple{WXK_PAGEUP, -1, "Ctrl+PageUp"}}) {
            for (int press = 0; press < count; ++press) {
                const int from = shown.back();
                const int to = (from + step + count) % count;
                keys.Char(key, wxMOD_CONTROL);
                const bool reached = test::WaitFor([&] { return ShownPage(book) == to; });
                ASSERT_TRUE(reached) << name << " from page " << from << " (\""
                                     << book.GetPageText(static_cast<std::size_t>(from)).utf8_string()
                                     << "\") shows page " << ShownPage(book) << ", not " << to;
                shown.push_back(to);
                test::Settle(2);
                EXPECT_EQ(ShownPage(book), to) << name << " from page " << from << " moved once";
                EXPECT_EQ(book.GetSelection(), to);
                EXPECT_EQ(active(), to) << "the sheet follows its tabs";
            }
            EXPECT_EQ(shown.back(), start) << name << " came round to the first page shown";
        }
        test::SaveArtefact(test::GrabWhole(&sheet), Name(what));
    }
};

// The picture printer's label in command mode: the Blocks page has every control
// disabled.
TEST_P(SheetKeysWindowTest, CtrlPageKeysWalkEveryPageOfLabelSetup)
{
    CGMDoc label;
    CLabelFormat& format = label.GetLabelFormat();
    format.m_strPrinterName = "Glyphmill BW Picture Printer";
    format.m_nPrinterLanguage = PL_PICTURE_FILES;
    format.SetProperty(LFPROP_USEDRIVER, "");
    CGMDocument* doc = Open(label, "setup");
    ASSERT_NE(doc, nullptr);
    test::OnModal<CPageSheetWnd> setup([&](CPageSheetWnd& sheet) {
        WalkEveryPage(sheet, [&] { return sheet.GetActiveIndex(); }, "label_setup");
        // The walk went through a page where the keyboard has no control to take.
        const wxWindowList& blocks = sheet.Panel(kBlocksPage)->GetChildren();
        EXPECT_TRUE(std::none_of(blocks.begin(), blocks.end(), [](wxWindow* control) {
            return control->IsShown() && control->IsEnabled() && control->AcceptsFocus();
        })) << "every control of the Blocks page is disabled";
        sheet.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_LABEL_SETUP);
    test::WaitFor([&] { return setup.Done(); });
    EXPECT_TRUE(setup.Done());
}

TEST_P(SheetKeysWindowTest, CtrlPageKeysWalkEveryPageOfEachObjectSheet)
{
    auto barcode = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    barcode->m_nSymbology = SYM_CODE128;
    struct Row {
        const char* name;
        std::unique_ptr<CDrawObj> object;
    };
    Row rows[] = {
        {"barcode", std::move(barcode)},
        {"text", std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500))},
        {"picture", std::make_unique<CDrawPicture>(CRect(1000, 1000, 3000, 2000))},
        {"line", std::make_unique<CDrawLine>(CRect(1000, 1000, 3000, 1030))},
        {"rectangle", std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000))},
        {"rfid", std::make_unique<CDrawRfid>(CRect(1000, 1000, 3000, 1500))},
    };
    CGMDoc label;
    for (Row& row : rows)
        label.AddObject(std::move(row.object));
    CGMDocument* doc = Open(label, "objects");
    ASSERT_NE(doc, nullptr);
    const std::vector<CDrawObj*> objects = doc->Doc().GetObjectList();
    ASSERT_EQ(objects.size(), std::size(rows));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        test::ViewOf(doc).Select(objects[i], false, true);
        test::Settle(2);
        test::OnModal<CObjectSheetWnd> properties([&](CObjectSheetWnd& sheet) {
            WalkEveryPage(sheet, [&] { return sheet.Sheet().GetActiveIndex(); }, std::string("object_") + rows[i].name);
            sheet.EndModal(wxID_CANCEL);
        });
        test::RunCommand(doc, ID_OBJECT_PROPERTIES);
        test::WaitFor([&] { return properties.Done(); });
        EXPECT_TRUE(properties.Done()) << rows[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SheetKeysWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
