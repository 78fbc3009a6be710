// The property sheet of a text in the program's own windows, in both languages: the
// font page keeps its width when a label printer's resident face is chosen, and the
// data-source page's kind box shows the Time kind whole. Screenshots go to the build's
// test-artefacts folder.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/DataSourcePage.h"
#include "dialogs/FontPage.h"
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
#include "objects/DrawText.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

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
                using GetFn = void (*)(void*, const char*, ...);
                const auto get = test::gtk::Find<GetFn>("g_object_get");
                ASSERT_NE(get, nullptr);
                const auto dropped = [&] {
                    int shown = 0;
                    get(box->GetHandle(), "popup-shown", &shown, nullptr);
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

INSTANTIATE_TEST_SUITE_P(Languages, SheetPagesWindowTest,
                         ::testing::Values(LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == LANGUAGE_ENGLISH ? std::string("English") : std::string("Chinese");
                         });

} // namespace
} // namespace glyph
