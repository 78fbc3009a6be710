// The English pass through the program's own windows: the Database Setup dialog and
// the barcode's property sheet show English texts in English form (no Chinese, no
// "(&X)" mnemonics), the X-dimension list shows its choices, and the sheet keeps one
// size across its tabs. Screenshots go to the build's test-artefacts folder.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMView.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "dialogs/BarcodePage.h"
#include "dialogs/Language.h"
#include "dialogs/wx/DataSourceWnd.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PagePanel.h"
#include "document/Document.h"
#include "editor/DocumentCommands.h"
#include "editor/ViewCommandTable.h"
#include "editor/wx/CommandIds.h"
#include "objects/DrawBarcode.h"

#include <gtest/gtest.h>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <regex>
#include <string>

namespace glyph {
namespace {

using test::App;
using test::Frame;
using test::ViewOf;

using test::RunCommand;

// Every text a window shows: its caption and the labels of its controls.
void CollectTexts(wxWindow* window, std::vector<std::string>& texts)
{
    if (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxAnyButton*>(window) ||
        dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxRadioButton*>(window))
        texts.push_back(window->GetLabel().utf8_string());
    for (wxWindow* child : window->GetChildren())
        CollectTexts(child, texts);
}

// The window's texts are English in English form; answers how many were looked at.
std::size_t ExpectEnglish(wxWindow& window, const std::string& name)
{
    std::vector<std::string> texts{window.GetLabel().utf8_string()};
    CollectTexts(&window, texts);
    for (const std::string& text : texts) {
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        EXPECT_TRUE(ascii || text.find("\xC2\xB0") != std::string::npos) << name << ": " << text;
        EXPECT_FALSE(std::regex_search(text, std::regex(R"(\(&?[A-Z]\))"))) << name << ": " << text;
    }
    return texts.size();
}

void Shot(wxWindow& window, const std::string& name)
{
    test::Settle(5);
    const wxImage image = test::GrabWhole(&window);
    test::SaveArtefact(image, name);
    const unsigned char* p = image.GetData();
    long varied = 0;
    for (long i = 1; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i)
        varied += p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2];
    EXPECT_GT(varied, 1000) << name << " is blank";
}

class EnglishWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Frame().SwitchUiLanguage(LANGUAGE_ENGLISH)) << "the English pack lies beside the test program";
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
    wxDocument* m_doc = nullptr;
};

TEST_F(EnglishWindowsTest, DatabaseSetupDialogIsInEnglish)
{
    std::string caption;
    test::OnModal<CDataSourceWnd> setup([&](CDataSourceWnd& dialog) {
        caption = dialog.GetTitle().utf8_string();
        EXPECT_GT(ExpectEnglish(dialog, "database_setup"), 8u);
        Shot(dialog, "english_database_setup");
        dialog.EndModal(wxID_CANCEL);
    });
    RunCommand(m_doc, ID_DATABASE_SETUP);
    ASSERT_TRUE(setup.Done());
    EXPECT_EQ(caption, "Database Setup");
}

TEST_F(EnglishWindowsTest, BarcodeSheetShowsItsChoicesAndKeepsOneSizeAcrossTabs)
{
    CGMDoc& doc = *ViewOf(m_doc).GetDocument();
    auto barcode = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 4000, 2500));
    barcode->m_nSymbology = SYM_CODE128;
    barcode->m_nTextPosition = BCTEXT_BELOW;
    CDrawObj* object = doc.AddObject(std::move(barcode));
    ViewOf(m_doc).Select(object);
    test::Settle();

    test::OnModal<CObjectSheetWnd> properties([&](CObjectSheetWnd& sheet) {
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        const wxSize size = sheet.GetSize();
        for (std::size_t tab = 0; tab < book->GetPageCount(); ++tab) {
            book->SetSelection(tab);
            test::Settle(10);
            EXPECT_EQ(sheet.GetSize(), size) << "tab " << tab;
            // The tab shows its own page only: painting it again changes nothing.
            const wxImage shown = test::Grab(book);
            book->Refresh();
            test::Settle(5);
            EXPECT_EQ(test::DifferentPixels(shown, test::Grab(book)), 0) << "pieces of another tab on tab " << tab;
            ExpectEnglish(sheet, "barcode sheet tab " + std::to_string(tab));
            Shot(sheet, "english_barcode_sheet_tab" + std::to_string(tab));
        }
        CObjectPage& page = sheet.Sheet().BarcodePage();
        book->SetSelection(static_cast<std::size_t>(sheet.Sheet().IndexOf(page)));
        test::Settle(10);
        auto* module = dynamic_cast<wxChoice*>(sheet.PanelOf(page)->FindWindow(IDC_BC_MODULE));
        ASSERT_NE(module, nullptr);
        EXPECT_GT(module->GetCount(), 0u) << "the X dimensions the printer offers";
        EXPECT_NE(module->GetSelection(), wxNOT_FOUND) << "the barcode's own X dimension shows";
        sheet.EndModal(wxID_CANCEL);
    });
    RunCommand(m_doc, ID_OBJECT_PROPERTIES);
    ASSERT_TRUE(properties.Done());
}

} // namespace
} // namespace glyph
