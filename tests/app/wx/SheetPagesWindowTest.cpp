// The property sheets of a text and a barcode in the program's own windows, in both
// languages: the font page keeps its width when a label printer's resident face is
// chosen, the data-source page's kind box shows the Time kind whole, and the barcode's
// font tab goes and comes back with its readable line. Screenshots go to the build's
// test-artefacts folder.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/BarcodePage.h"
#include "dialogs/DataSourcePage.h"
#include "dialogs/FontPage.h"
#include "dialogs/GeneralPage.h"
#include "dialogs/Language.h"
#include "dialogs/wx/DataSourceControls.h"
#include "dialogs/wx/FontNameBox.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PagePanel.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "document/Variable.h"
#include "editor/DocumentCommands.h"
#include "editor/wx/CommandIds.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <set>
#include <string>

namespace glyph {
namespace {

using test::App;
using test::Frame;
using test::ViewOf;

class SheetPagesWindowTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (GetParam() != AppOptions().m_nLanguage) {
            ASSERT_TRUE(Frame().SwitchUiLanguage(GetParam()));
        }
        test::Settle();
        m_doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
        test::Settle();
        ASSERT_NE(m_doc, nullptr);
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
    }
    std::string Name(const std::string& step) const
    {
        return std::string("sheetpages_") + (GetParam() == LANGUAGE_ENGLISH ? "en_" : "zh_") + step;
    }
    // A selected text on the document, its sheet driven by `drive` while it is open.
    template <class Drive> void OnTextSheet(Drive drive, const std::string& face = "Arial")
    {
        CGMDoc& doc = *ViewOf(m_doc).GetDocument();
        auto text = std::make_unique<CDrawText>(CRect(1000, 1000, 4000, 1800));
        text->m_strFaceName = face;
        text->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view("LOT 42"))));
        CDrawObj* object = doc.AddObject(std::move(text));
        ViewOf(m_doc).Select(object);
        test::Settle();
        test::OnModal<CObjectSheetWnd> properties([&](CObjectSheetWnd& sheet) {
            drive(sheet);
            sheet.EndModal(wxID_CANCEL);
        });
        test::RunCommand(m_doc, ID_OBJECT_PROPERTIES);
        ASSERT_TRUE(properties.Done());
    }
    static void ShowTab(CObjectSheetWnd& sheet, CObjectPage& page)
    {
        sheet.GetBookCtrl()->SetSelection(static_cast<std::size_t>(sheet.Sheet().IndexOf(page)));
        test::Settle(10);
    }
    // Chooses an entry of a combo box as a click in its list does.
    static void Choose(wxItemContainer& box, wxWindow& window, int index)
    {
        box.SetSelection(index);
        wxCommandEvent chosen(wxEVT_COMBOBOX, window.GetId());
        chosen.SetInt(index);
        chosen.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(chosen);
        test::Settle(10);
    }

    wxDocument* m_doc = nullptr;
};

// On a ZPL label the face list holds the printer's resident faces: choosing one, then
// a system face again, leaves the page and its face list as wide as they opened.
TEST_P(SheetPagesWindowTest, TheFontPageKeepsItsWidthWithAResidentFace)
{
    CGMDoc& doc = *ViewOf(m_doc).GetDocument();
    doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    doc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
    std::string residentFace;
    for (const CGMFont& font : dynamic_cast<const CFontsEnum&>(*doc.GetFontCatalog()).GetFonts())
        if (font.IsPrinterFont())
            residentFace = font.GetFaceName();
    ASSERT_FALSE(residentFace.empty()) << "the ZPL printer's resident faces";

    OnTextSheet([&](CObjectSheetWnd& sheet) {
        CFontPage& page = sheet.Sheet().FontPage();
        ShowTab(sheet, page);
        CPagePanel* panel = sheet.PanelOf(page);
        auto* names = dynamic_cast<CFontNameBox*>(panel->FindWindow(IDC_FONT_NAME));
        ASSERT_NE(names, nullptr);
        const int resident = names->FindString(wxString::FromUTF8(residentFace), true);
        ASSERT_NE(resident, wxNOT_FOUND) << residentFace;
        const int system = names->GetSelection();
        ASSERT_NE(system, wxNOT_FOUND);
        const wxSize pageAtOpen = panel->GetSize();
        const int namesAtOpen = names->GetSize().x;
        test::SaveArtefact(test::GrabWhole(&sheet), Name("font_system_face"));
        for (const auto& [index, step] : {std::pair{resident, "font_resident_face"}, std::pair{system, "font_system_face_again"}}) {
            SCOPED_TRACE(step);
            Choose(*names, *names, index);
            EXPECT_EQ(names->GetSelection(), index);
            test::SaveArtefact(test::GrabWhole(&sheet), Name(step));
            EXPECT_EQ(panel->GetSize(), pageAtOpen);
            EXPECT_EQ(names->GetSize().x, namesAtOpen);
            EXPECT_GE(names->GetSize().x, pageAtOpen.x / 2) << "the face list spans the page";
        }
    });
}

// The font page's script list names each script the face covers in the language the
// windows speak, from the string table: Arial's Western, Greek, Cyrillic..., SimSun's
// Chinese GB2312 first; never the font catalogue's constant.
TEST_P(SheetPagesWindowTest, TheScriptListSpeaksTheWindowsLanguage)
{
    std::set<std::string> tableNames;
    for (const int id : {14005, 14006})
        tableNames.insert(LoadResourceString(id));
    for (int id = 20940; id <= 20952; ++id)
        tableNames.insert(LoadResourceString(id));
    for (const auto& [face, first] : {std::pair{"Arial", 14005}, std::pair{"宋体", 20940}}) {
        SCOPED_TRACE(face);
        OnTextSheet(
            [&](CObjectSheetWnd& sheet) {
                CFontPage& page = sheet.Sheet().FontPage();
                ShowTab(sheet, page);
                wxWindow* box = sheet.PanelOf(page)->FindWindow(IDC_FONT_SCRIPT);
                auto* scripts = dynamic_cast<wxItemContainer*>(box);
                ASSERT_NE(scripts, nullptr);
                ASSERT_GT(scripts->GetCount(), 0u);
                EXPECT_EQ(scripts->GetStringSelection().utf8_string(), LoadResourceString(first));
                for (unsigned i = 0; i < scripts->GetCount(); ++i) {
                    const std::string shown = scripts->GetString(i).utf8_string();
                    EXPECT_EQ(tableNames.count(shown), 1u) << shown;
                }
                // The list dropped down by a click on the box, on the screen; Escape
                // closes it.
                const auto dropped = [&] {
                    gboolean shown = FALSE;
                    g_object_get(box->GetHandle(), "popup-shown", &shown, nullptr);
                    return shown != 0;
                };
                wxUIActionSimulator mouse;
                const wxRect onScreen = box->GetScreenRect();
                mouse.MouseMove(onScreen.GetPosition() + wxPoint(onScreen.width / 2, onScreen.height / 2));
                test::Settle(2);
                mouse.MouseClick();
                EXPECT_TRUE(test::WaitFor(dropped)) << "the list dropped down";
                test::Settle(10);
                test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()),
                                   Name(std::string("font_scripts_") + (first == 14005 ? "arial" : "simsun")));
                wxUIActionSimulator().Char(WXK_ESCAPE);
                EXPECT_TRUE(test::WaitFor([&] { return !dropped(); })) << "Escape closed the list";
                test::Settle(3);
            },
            face);
    }
}

// The Time kind chosen in the data-source page's kind box shows whole in the box.
TEST_P(SheetPagesWindowTest, TheTimeKindShowsWholeInTheKindBox)
{
    OnTextSheet([&](CObjectSheetWnd& sheet) {
        CObjectPage& page = sheet.Sheet().DataSource();
        ShowTab(sheet, page);
        auto* kinds = dynamic_cast<CDataTypeBox*>(sheet.PanelOf(page)->FindWindow(IDC_DATA_KIND));
        ASSERT_NE(kinds, nullptr);
        const CtlState& state = page.Control(IDC_DATA_KIND);
        const auto time = std::find(state.itemData.begin(), state.itemData.end(), VARKIND_TIME);
        ASSERT_NE(time, state.itemData.end()) << "the kind box offers Time";
        const int index = static_cast<int>(time - state.itemData.begin());
        Choose(*kinds, *kinds, index);
        ASSERT_EQ(kinds->GetSelection(), index);
        const wxString shown = kinds->GetString(static_cast<unsigned>(index));
        test::SaveArtefact(test::GrabWhole(&sheet), Name("data_kind_time"));
        // The entry draws its kind's image, then its text, inside the box's text area.
        const int needed = 19 + kinds->GetTextExtent(shown).x;
        EXPECT_LE(needed, kinds->GetTextRect().width) << shown.utf8_string();
    });
}

// A person's way through a barcode's sheet: a double click on the barcode opens it; on
// the barcode tab, keys choose EAN-13 in the symbology list (its digits are its own:
// the font tab goes), then Code 128 and "below" for the readable line: the font tab is
// back after the general tab, a click on it shows the font page drawn, and OK keeps
// Code 128 with its line below.
TEST_P(SheetPagesWindowTest, TheFontTabComesBackWhenTheLineStandsBelowAgain)
{
    CGMDoc& doc = *ViewOf(m_doc).GetDocument();
    auto code128 = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 4000, 2500));
    code128->m_nSymbology = SYM_CODE128;
    code128->m_nTextPosition = BCTEXT_ABOVE;
    code128->SetDefaultFont(&doc); // as the barcode tool gives a new barcode its font
    code128->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view("12345678"))));
    auto& barcode = static_cast<CDrawBarcode&>(*doc.AddObject(std::move(code128)));
    test::Settle();

    // Alt and a caption's access key, then keys in the list it labels.
    const auto keys = [](const std::string& caption, const std::vector<int>& then) {
        const std::size_t amp = caption.find('&');
        ASSERT_LT(amp + 1, caption.size()) << caption;
        wxUIActionSimulator typing;
        typing.Char(static_cast<int>(wxToupper(caption[amp + 1])), wxMOD_ALT);
        test::Settle(2);
        for (const int key : then) {
            typing.Char(key);
            test::Settle(2);
        }
    };
    const auto click = [](const wxPoint& at) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        test::Settle(2);
        mouse.MouseClick();
        test::Settle(10);
    };
    test::OnModal<CObjectSheetWnd> properties([&](CObjectSheetWnd& sheet) {
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        CBarcodePage& page = sheet.Sheet().BarcodePage();
        CObjectPage& font = sheet.Sheet().FontPage();
        const auto tab = [&](CObjectPage& of) { return test::TabOnScreen(*book, *sheet.PanelOf(of)); };
        const auto chooseSymbology = [&](int symbology) {
            const std::vector<int>& offered = page.Control(IDC_BC_SYMBOLOGY).itemData;
            const auto at = std::find(offered.begin(), offered.end(), symbology);
            ASSERT_NE(at, offered.end()) << symbology;
            std::vector<int> moves{WXK_HOME};
            moves.insert(moves.end(), static_cast<std::size_t>(at - offered.begin()), WXK_DOWN);
            keys(LoadResourceString(CaptionTextId(IDD_BARCODE_PAGE, IDC_BC_SYMBOLOGY)), moves);
            EXPECT_EQ(page.Record().symbology, symbology);
        };

        const auto barcodeTab = tab(page);
        ASSERT_TRUE(barcodeTab);
        click(barcodeTab->GetPosition() + barcodeTab->GetSize() / 2);
        ASSERT_EQ(book->GetCurrentPage(), sheet.PanelOf(page));
        ASSERT_TRUE(tab(font)) << "the line stands above: the font tab is there";

        chooseSymbology(SYM_EAN13);
        EXPECT_EQ(book->GetPageCount(), 3u);
        EXPECT_FALSE(tab(font)) << "EAN-13 draws its own digits";
        test::SaveArtefact(test::GrabWhole(&sheet), Name("barcode_ean13"));

        chooseSymbology(SYM_CODE128);
        keys(page.Control(IDC_BC_POSITION_LABEL).text, {WXK_END});
        EXPECT_EQ(page.Control(IDC_BC_POSITION).selection, BCTEXT_BELOW);
        EXPECT_TRUE(page.Control(IDC_BC_ALIGN).enabled);
        ASSERT_EQ(book->GetPageCount(), 4u);
        EXPECT_EQ(book->GetPage(3), sheet.PanelOf(font)) << "after the general tab";
        const auto fontTab = tab(font);
        ASSERT_TRUE(fontTab) << "GTK draws the font tab";
        EXPECT_EQ(test::TabText(*book, *sheet.PanelOf(font)), font.GetTitle());
        const auto generalTab = tab(sheet.Sheet().GeneralPage());
        ASSERT_TRUE(generalTab);
        EXPECT_GT(fontTab->x, generalTab->x) << "the font tab stands right of the general tab";

        click(fontTab->GetPosition() + fontTab->GetSize() / 2);
        CPagePanel* panel = sheet.PanelOf(font);
        ASSERT_EQ(book->GetCurrentPage(), panel);
        for (const auto& [id, state] : font.Controls()) {
            if (wxWindow* control = panel->FindWindow(id); control != nullptr && state.visible) {
                EXPECT_TRUE(control->IsShownOnScreen()) << id;
            }
        }
        const wxImage shot = test::GrabWhole(&sheet);
        test::SaveArtefact(shot, Name("barcode_font_back"));
        EXPECT_FALSE(test::OneColour(test::Grab(panel))) << "the font page is drawn";

        wxWindow* ok = sheet.FindWindow(wxID_OK);
        ASSERT_NE(ok, nullptr);
        click(ok->GetScreenRect().GetPosition() + ok->GetSize() / 2);
    });
    // On a busy machine the two clicks may arrive too far apart to be a double click:
    // a person would double-click again.
    CEditorView& view = ViewOf(m_doc);
    const CRect shown = view.Geometry().DocToClientRect(barcode.m_rect);
    const wxPoint at = test::CanvasOf(m_doc)->ClientToScreen(wxPoint(shown.CenterPoint().x, shown.CenterPoint().y));
    test::WaitUntilMapped(test::CanvasOf(m_doc));
    for (int attempt = 0; attempt < 3 && !properties.Done(); ++attempt) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        test::Settle(2);
        mouse.MouseDblClick();
        for (int i = 0; i < 300 && !properties.Done(); ++i)
            test::Settle(1);
    }
    ASSERT_TRUE(properties.Done()) << "the barcode's sheet opened";
    test::Settle(3);
    EXPECT_EQ(barcode.m_nSymbology, SYM_CODE128);
    EXPECT_EQ(barcode.m_nTextPosition, BCTEXT_BELOW) << "stored with OK";
}

INSTANTIATE_TEST_SUITE_P(Languages, SheetPagesWindowTest,
                         ::testing::Values(LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == LANGUAGE_ENGLISH ? std::string("English") : std::string("Chinese");
                         });

} // namespace
} // namespace glyph
