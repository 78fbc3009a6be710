// The data-source page's real window under Xvfb, on a text and on a barcode: a
// sub-string added from the tool bar, a share name typed, kinds switched, and the
// advanced sheet opened modally and confirmed. Screenshots go to the build's
// test-artefacts folder.
#include "dialogs/SheetTestSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/DataAdvancedPages.h"
#include "dialogs/DataSourcePage.h"
#include "dialogs/wx/DataAdvancedSheetWnd.h"
#include "dialogs/wx/DataEdit.h"
#include "dialogs/wx/DataSourceControls.h"
#include "dialogs/wx/DataSourcePanel.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <functional>

namespace glyph {
namespace {

class DataSourceWindowTest : public test::SheetTest {
protected:
    CObjectSheetWnd& OpenWindow(CDrawObj& object)
    {
        window = std::make_unique<CObjectSheetWnd>(nullptr, CObjectSheet::CaptionFor(object));
        window->SetObject(&object);
        window->Show();
        test::Settle(10);
        return *window;
    }
    void TearDown() override
    {
        if (window)
            window->Destroy();
        window.release();
        test::Settle(2);
        test::SheetTest::TearDown();
    }
    CDataSourcePanel& Panel() const
    {
        return *dynamic_cast<CDataSourcePanel*>(window->PanelOf(window->Sheet().DataSource()));
    }
    template <class T>
    T* Find(int id) const
    {
        return dynamic_cast<T*>(Panel().FindWindow(id));
    }
    static void Send(wxWindow* target, wxEventType type, int id, int selection = -1)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(target);
        event.SetInt(selection);
        target->GetEventHandler()->ProcessEvent(event);
        test::Settle(3);
    }
    void ChooseKind(int kind)
    {
        auto* box = Find<CDataTypeBox>(IDC_DATA_KIND);
        ASSERT_NE(box, nullptr);
        box->SetSelection(kind);
        Send(box, wxEVT_COMBOBOX, IDC_DATA_KIND, kind);
    }
    // The window is on the screen and drawn, its controls inside their parents.
    static void Check(wxWindow* shown, const std::string& name)
    {
        const wxRect frame = shown->GetScreenRect();
        EXPECT_LE(frame.width, 1280) << name;
        EXPECT_LE(frame.height, 1024) << name;
        const wxImage image = test::Grab(shown);
        test::SaveArtefact(image, name);
        long differing = 0;
        const unsigned char* p = image.GetData();
        for (long i = 1; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i)
            differing += p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2];
        EXPECT_GT(differing, 1000) << name << ": the window looks blank";
        std::function<void(wxWindow*)> inside = [&](wxWindow* parent) {
            const wxSize area = parent->GetClientSize();
            for (wxWindow* child : parent->GetChildren()) {
                if (!child->IsShown() || child->IsTopLevel())
                    continue;
                const wxRect r = child->GetRect();
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.GetRight() < area.x + 2 && r.GetBottom() < area.y + 2)
                    << name << ": control " << child->GetId() << " outside its parent";
            }
        };
        inside(shown);
    }
    // Runs `act` on the advanced sheet once it is shown modally.
    static void WhenAdvancedSheetShows(std::function<void(CDataAdvancedSheetWnd&)> act, int tries = 200)
    {
        wxTheApp->CallAfter([act = std::move(act), tries] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* sheet = dynamic_cast<CDataAdvancedSheetWnd*>(top);
                if (sheet != nullptr && sheet->IsShown() && sheet->IsModal()) {
                    act(*sheet);
                    return;
                }
            }
            if (tries > 0)
                WhenAdvancedSheetShows(act, tries - 1);
        });
    }

    std::unique_ptr<CObjectSheetWnd> window;
};

TEST_F(DataSourceWindowTest, TextGetsASubStringFromTheToolBarAndATypedShareName)
{
    auto constant = std::make_unique<CVariable>(VARKIND_CONSTANT);
    constant->m_strValue = "ABC";
    CVariable* abc = sd.doc.AddVariable(std::move(constant));
    auto& text = sd.Add(std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500)));
    text.AddVariable(abc);
    OpenWindow(text);
    CDataSourcePage& page = window->Sheet().DataSource();
    EXPECT_EQ(window->Sheet().GetActivePage(), &page);
    ASSERT_NE(Panel().List(), nullptr);
    EXPECT_EQ(Panel().List()->GetItemCount(), 1u);
    EXPECT_FALSE(Panel().ToolBar()->GetToolEnabled(ID_SUB_DELETE));
    EXPECT_FALSE(Panel().List()->IsMenuCommandEnabled(ID_SUB_DELETE)) << "one sub-string stays";
    EXPECT_FALSE(Panel().ValueEdit()->GetAllowReturn()) << "a single-line text: Return confirms";
    Check(window.get(), "datasource_text");

    Send(Panel().ToolBar(), wxEVT_TOOL, ID_SUB_NEW);
    EXPECT_EQ(Panel().List()->GetItemCount(), 2u);
    EXPECT_EQ(Panel().List()->GetSelection(), 1);
    EXPECT_TRUE(Panel().ToolBar()->GetToolEnabled(ID_SUB_DELETE));
    EXPECT_TRUE(Panel().List()->IsMenuCommandEnabled(ID_SUB_MOVEUP));
    EXPECT_FALSE(Panel().List()->IsMenuCommandEnabled(ID_SUB_PASTE));

    auto* names = Find<wxComboBox>(IDC_SHARE_NAME);
    ASSERT_NE(names, nullptr);
    names->SetFocus();
    test::Settle(3);
    names->SetValue("Part");
    Panel().ValueEdit()->SetFocus();
    test::Settle(10);
    EXPECT_EQ(page.GetCurrent()->m_strName, "Part");
    EXPECT_EQ(page.Control(IDC_DATA_SAMPLE).text, "ABC12345678");
    Check(window.get(), "datasource_text_named");

    // Return in the value edit of a single-line text confirms the sheet.
    Panel().ValueEdit()->SetFocus();
    test::Settle(3);
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    test::Settle(10);
    EXPECT_FALSE(window->IsShown());
    ASSERT_EQ(text.GetVariables().size(), 2u);
    EXPECT_EQ(text.GetVariables()[0], abc);
    EXPECT_EQ(text.GetVariables()[1]->m_strName, "Part");
    EXPECT_EQ(sd.doc.FindVariable("Part"), text.GetVariables()[1]);
}

TEST_F(DataSourceWindowTest, BarcodeKindsAndTheAdvancedSheet)
{
    auto code128 = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    code128->m_nSymbology = SYM_CODE128;
    auto& barcode = sd.Add(std::move(code128));
    OpenWindow(barcode);
    CDataSourcePage& page = window->Sheet().DataSource();

    ChooseKind(VARKIND_TIME);
    EXPECT_TRUE(Find<wxWindow>(IDC_OFFSET_MINUTES)->IsShown());
    EXPECT_TRUE(Find<wxWindow>(IDC_DATA_FIELD)->IsShown());
    EXPECT_FALSE(Find<wxWindow>(IDC_DATA_PROMPT)->IsShown());
    EXPECT_FALSE(Panel().ValueEdit()->IsEditable());
    Check(window.get(), "datasource_barcode_time");

    ChooseKind(VARKIND_SERIAL);
    EXPECT_FALSE(Find<wxWindow>(IDC_OFFSET_FIRST)->IsShown());
    EXPECT_TRUE(Panel().ValueEdit()->IsEditable());
    Check(window.get(), "datasource_barcode_serial");

    bool shown = false;
    WhenAdvancedSheetShows([&shown](CDataAdvancedSheetWnd& sheet) {
        shown = true;
        test::Settle(10);
        Check(&sheet, "advanced_serial");
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        EXPECT_EQ(book->GetPageCount(), 3u);
        const wxSize size = sheet.GetSize();
        book->SetSelection(1);
        test::Settle(10);
        Check(&sheet, "advanced_limits");
        book->SetSelection(2);
        test::Settle(10);
        Check(&sheet, "advanced_cut");
        EXPECT_EQ(sheet.GetSize(), size) << "one size across the tabs";
        auto* trim = dynamic_cast<wxCheckBox*>(sheet.PanelAt(2)->FindWindow(IDC_CUT_TRIM_LEFT));
        ASSERT_NE(trim, nullptr);
        trim->SetValue(true);
        Send(trim, wxEVT_CHECKBOX, IDC_CUT_TRIM_LEFT, 1);
        Send(&sheet, wxEVT_BUTTON, wxID_OK);
    });
    Send(Find<wxWindow>(IDC_DATA_ADVANCED), wxEVT_BUTTON, IDC_DATA_ADVANCED);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(page.GetCurrent()->m_nTextFlags & VARFLAG_TRIMLEFT);

    Send(window.get(), wxEVT_BUTTON, wxID_OK);
    ASSERT_EQ(barcode.GetVariables().size(), 1u);
    EXPECT_EQ(barcode.GetVariables()[0]->m_nKind, VARKIND_SERIAL);
    EXPECT_TRUE(barcode.GetVariables()[0]->m_nTextFlags & VARFLAG_TRIMLEFT);
}

} // namespace
} // namespace glyph
