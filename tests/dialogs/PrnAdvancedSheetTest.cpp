// The advanced print options sheet's logic: which pages a label format offers, the
// enable rules and records of the four pages, and what OK writes back.
#include "dialogs/PrnAdvancedSheet.h"

#include "SheetTestSupport.h"
#include "document/LabelFormat.h"

#include <gtest/gtest.h>

#include <map>

namespace glyph {
namespace {

class FixedFont : public IPrnAdvancedServices {
public:
    std::optional<PrnFontChoice> ChooseFont(const PrnFontChoice& initial) override
    {
        asked.push_back(initial);
        return answer;
    }
    std::vector<PrnFontChoice> asked;
    std::optional<PrnFontChoice> answer;
};

class PrnAdvancedSheetTest : public test::SheetTest {
protected:
    CLabelFormat& Format() { return sd.doc.GetLabelFormat(); }
    void DriverMode() { Format().m_nPrinterLanguage = PL_WINDOWS; }
    CPrnAdvancedSheet& Open()
    {
        sheet = std::make_unique<CPrnAdvancedSheet>(sd.doc, fonts, "Sans");
        return *sheet;
    }
    static std::vector<int> Ids(const CPrnAdvancedSheet& s)
    {
        std::vector<int> ids;
        for (const CPrnAdvancedPage* page : s.Pages())
            ids.push_back(page->GetDialogId());
        return ids;
    }
    template <class Page>
    Page& Show(Page& page)
    {
        page.Create();
        page.OnSetActive();
        return page;
    }
    // A click on a check box or radio button.
    static void Click(CControlPage& page, int id, bool checked = true)
    {
        page.SetChecked(id, checked);
        page.Handle(id, PageEvent::Clicked);
    }

    FixedFont fonts;
    std::unique_ptr<CPrnAdvancedSheet> sheet;
};

TEST_F(PrnAdvancedSheetTest, PagesFollowTheDriverModeAndTheDataSource)
{
    struct Case {
        const char* why;
        bool driver;
        int records;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"command mode without data source", false, RECORDS_CLOSED, {IDD_PRN_SPRINT}},
        {"driver mode, a source without records", true, 0, {IDD_PRN_PAGENUM, IDD_PRN_MARKS, IDD_PRN_DATABASE, IDD_PRN_SPRINT}},
        {"command mode with records", false, 12, {IDD_PRN_DATABASE, IDD_PRN_SPRINT}},
        {"a source that failed to open", false, RECORDS_FAILED, {IDD_PRN_DATABASE, IDD_PRN_SPRINT}},
    };
    for (const Case& c : cases) {
        Format().m_nPrinterLanguage = c.driver ? PL_WINDOWS : PL_ZPL;
        sd.doc.SetRecordCount(c.records);
        EXPECT_EQ(Ids(Open()), c.pages) << c.why;
    }
    sd.doc.SetRecordCount(RECORDS_CLOSED);
    EXPECT_EQ(Open().GetCaption(), "高级打印选项");
    EXPECT_EQ(Open().Pages().front()->GetTitle(), "打印参数");
}

TEST_F(PrnAdvancedSheetTest, PagesNeverShownWriteTheirRecordsBackUnchanged)
{
    DriverMode();
    sd.doc.SetRecordCount(3);
    AppOptions().m_nUnit = 1; // inches: 1001 hundredths would come back from the box as 991
    Format().m_pageNumber.m_bPrint = 1;
    Format().m_pageNumber.m_nX = 1001;
    Format().m_pageNumber.m_nStartPage = 7;
    Format().m_pageNumber.m_strStyleName = "kept";
    Format().m_strFieldList = "0\rOther";
    Format().SetProperty(LFPROP_PAGEMARKS, "1|2|0|1|0|600|0|600|1|450|0|600|0");
    Format().SetProperty(LFPROP_DATACOPIES, "1,Qty,2,0,1");
    Format().SetProperty(LFPROP_OUTPUTOPTIONS, "1,0,1,0,0,0");
    const CPageNumberInfo number = Format().m_pageNumber;
    std::map<int, std::string> stored;
    for (int id : {LFPROP_PAGEMARKS, LFPROP_DATACOPIES, LFPROP_OUTPUTOPTIONS})
        stored[id] = Format().GetProperty(id);
    // The window makes every page's controls at once; only the pages shown are read.
    CPrnAdvancedSheet& all = Open();
    for (CPrnAdvancedPage* page : all.Pages())
        page->Create();
    all.OnOK();
    EXPECT_EQ(Format().m_pageNumber, number);
    for (const auto& [id, text] : stored)
        EXPECT_EQ(Format().GetProperty(id), text) << id;

    // Without a data source the copies property is not the sheet's to write.
    Format().SetProperty(LFPROP_DATACOPIES, "");
    sd.doc.SetRecordCount(RECORDS_CLOSED);
    Open().OnOK();
    EXPECT_EQ(Format().GetProperty(LFPROP_DATACOPIES), "");
}

TEST_F(PrnAdvancedSheetTest, PageNumbers)
{
    DriverMode();
    Format().m_pageNumber.m_nX = 1250;
    Format().m_pageNumber.m_nRotation = 6; // outside 0-3
    CPrnPageNumPage& page = Show(Open().PageNumPage());
    EXPECT_EQ(page.Control(IDC_PN_FONT_FACE).text, "字体: Sans") << "an empty face shows the default font";
    EXPECT_EQ(page.Control(IDC_PN_FONT_SIZE).text, "大小: 9.0");
    EXPECT_EQ(page.Control(IDC_PN_FONT_STYLE).text, "风格: 正常体");
    EXPECT_EQ(page.Control(IDC_PN_X).text, "12.50");
    EXPECT_EQ(page.Control(IDC_PN_UNIT_X).text, "毫米");
    EXPECT_FALSE(page.Control(IDC_PN_TEMPLATE).enabled) << "numbering off";
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(page.Control(IDC_PN_ROTATE0 + i).checked);

    Click(page, IDC_PN_PRINT);
    EXPECT_TRUE(page.Control(IDC_PN_TEMPLATE).enabled);
    fonts.answer = PrnFontChoice{"Serif", 125, 700, true};
    page.Handle(IDC_PN_FONT, PageEvent::Clicked);
    ASSERT_EQ(fonts.asked.size(), 1u);
    EXPECT_EQ(fonts.asked[0].face, "Sans");
    EXPECT_EQ(fonts.asked[0].tenthsOfPoint, 90);
    EXPECT_EQ(page.Control(IDC_PN_FONT_STYLE).text, "风格: 粗斜体");
    EXPECT_EQ(page.Control(IDC_PN_FONT_SIZE).text, "大小: 12.5");

    page.SetText(IDC_PN_Y, "4.5");
    page.SetText(IDC_PN_START, "32767");
    page.Handle(IDC_PN_START_SPIN, PageEvent::SpinUp);
    EXPECT_EQ(page.Control(IDC_PN_START).text, "32767");
    sheet->OnOK();
    const CPageNumberInfo& info = Format().m_pageNumber;
    EXPECT_EQ(info.m_bPrint, 1);
    EXPECT_EQ(info.m_nY, 450);
    EXPECT_EQ(info.m_nRotation, 4) << "no rotation chosen";
    EXPECT_EQ(info.m_strFontFace, "Serif");
    EXPECT_EQ(info.m_nFontSize, 1250);
    EXPECT_EQ(info.m_nFontStyle, 3);
    EXPECT_EQ(info.m_nStartPage, 32767);

    // Switched off: nothing else is read.
    CPrnPageNumPage& again = Show(Open().PageNumPage());
    Click(again, IDC_PN_ROTATE0 + 1);
    again.SetText(IDC_PN_Y, "9");
    Click(again, IDC_PN_PRINT, false);
    sheet->OnOK();
    EXPECT_EQ(Format().m_pageNumber.m_bPrint, 0);
    EXPECT_EQ(Format().m_pageNumber.m_nY, 450);
    EXPECT_EQ(Format().m_pageNumber.m_nRotation, 4);
}

TEST_F(PrnAdvancedSheetTest, AlignmentMarks)
{
    DriverMode();
    Format().SetProperty(LFPROP_PAGEMARKS, "0|3|1|0|0|600|1|700|0|600|0|600|250");
    {
        CPrnPageMarks& page = Show(Open().MarksPage());
        EXPECT_FALSE(page.Control(IDC_PM_KIND).enabled) << "marks off";
        EXPECT_TRUE(page.Control(IDC_PM_NOTE).enabled);
        Click(page, IDC_PM_PRINT);
        EXPECT_TRUE(page.Control(IDC_PM_KIND).enabled);
        EXPECT_TRUE(page.Control(IDC_PM_FRAME_DIST).enabled) << "custom, frame marks on";
        EXPECT_FALSE(page.Control(IDC_PM_LABEL_HCENTRE_DIST).enabled);
        EXPECT_EQ(page.Control(IDC_PM_FRAME_DIST).text, "2.50");
        page.SetSelection(IDC_PM_KIND, 1);
        page.Handle(IDC_PM_KIND, PageEvent::Changed);
        EXPECT_FALSE(page.Control(IDC_PM_FRAME).enabled);
        sheet->OnOK();
        EXPECT_EQ(Format().GetProperty(LFPROP_PAGEMARKS), "1|1|1|0|0|600|1|700|0|600|0|600|250")
            << "kind 1 keeps the custom values";
    }
    {
        CPrnPageMarks& page = Show(Open().MarksPage());
        page.SetSelection(IDC_PM_KIND, kMarksKindCustom);
        page.Handle(IDC_PM_KIND, PageEvent::Changed);
        Click(page, IDC_PM_LABEL_HCENTRE);
        EXPECT_TRUE(page.Control(IDC_PM_LABEL_HCENTRE_DIST).enabled);
        page.SetText(IDC_PM_LABEL_HCENTRE_DIST, "4.5");
        Click(page, IDC_PM_LABEL_VCENTRE, false);
        page.SetText(IDC_PM_LABEL_VCENTRE_DIST, "9");
        sheet->OnOK();
        CPageMarksInfo stored;
        stored.FromText(Format().GetProperty(LFPROP_PAGEMARKS));
        EXPECT_EQ(stored.m_nMarkKind, 3);
        EXPECT_EQ(stored.m_bLabelHCenter, 1);
        EXPECT_EQ(stored.m_nLabelHCenterDistance, 450);
        EXPECT_EQ(stored.m_bLabelVCenter, 0);
        EXPECT_EQ(stored.m_nLabelVCenterDistance, 700) << "an unchecked mark keeps its distance";
    }
}

TEST_F(PrnAdvancedSheetTest, CopiesFromADataField)
{
    sd.doc.SetRecordCount(4);
    Format().m_strFieldList = "0\rQtyOld\n1\r\n2\rQty\n3\rName";
    struct Case {
        const char* stored;
        std::string selected;
    };
    const Case cases[] = {
        {"1,Qty,2,0,0", "Qty"},     // the stored field, though an earlier one begins with it
        {"1,qt,9,0,0", "QtyOld"},   // no longer listed: the first field it begins
        {"1,Gone,9,0,0", "QtyOld"}, // else the first field
    };
    for (const Case& c : cases) {
        Format().SetProperty(LFPROP_DATACOPIES, c.stored);
        CPrnPageDatabase& page = Show(Open().DatabasePage());
        const CtlState& field = page.Control(IDC_PD_FIELD);
        EXPECT_EQ(field.items, (std::vector<std::string>{"QtyOld", "Qty", "Name"})) << "entries without a name are left out";
        ASSERT_GE(field.selection, 0) << c.stored;
        EXPECT_EQ(field.items[static_cast<std::size_t>(field.selection)], c.selected) << c.stored;
    }

    CPrnPageDatabase& page = Show(Open().DatabasePage());
    page.SetSelection(IDC_PD_FIELD, 2);
    Click(page, IDC_PD_ASK_FIRST);
    sheet->OnOK();
    EXPECT_EQ(Format().GetProperty(LFPROP_DATACOPIES), "1,Name,3,0,1");

    Format().SetProperty(LFPROP_DATACOPIES, "");
    CPrnPageDatabase& off = Show(Open().DatabasePage());
    EXPECT_FALSE(off.Control(IDC_PD_FIELD).enabled);
    EXPECT_TRUE(off.Control(IDC_PD_AUTO_QUANTITY).enabled);
    off.SetSelection(IDC_PD_FIELD, 1);
    Click(off, IDC_PD_AUTO_QUANTITY);
    sheet->OnOK();
    EXPECT_EQ(Format().GetProperty(LFPROP_DATACOPIES), "0,,-1,1,0") << "field off: only the record-count flag";
}

// The field list shows the names on one line and in their order; the chosen entry
// stores the field's own name.
TEST_F(PrnAdvancedSheetTest, CopiesFieldNamesShowOnOneLineAndTheFieldIsStoredByItsOwn)
{
    const std::string bad = "\xEF\xBF\xBD";
    const std::string forged = "Qty\xE2\x80\xAE" "dlo\xE2\x80\xA9" "2";
    sd.doc.SetRecordCount(4);
    Format().m_strFieldList = "0\rName\n1\r" + forged;
    Format().SetProperty(LFPROP_DATACOPIES, "1," + forged + ",1,0,0");
    CPrnPageDatabase& page = Show(Open().DatabasePage());
    const CtlState& field = page.Control(IDC_PD_FIELD);
    EXPECT_EQ(field.items, (std::vector<std::string>{"Name", "Qty" + bad + "dlo" + bad + "2"}));
    EXPECT_EQ(field.selection, 1) << "the stored field is found by its own name";
    sheet->OnOK();
    EXPECT_EQ(Format().GetProperty(LFPROP_DATACOPIES), "1," + forged + ",1,0,0");
}

TEST_F(PrnAdvancedSheetTest, PrintParametersKeepTheFixedOptions)
{
    Format().SetProperty(LFPROP_OUTPUTOPTIONS, "0,1,0,1,0,1");
    CPrnPageSprint& page = Show(Open().SprintPage());
    EXPECT_FALSE(page.Control(IDC_PS_QUERY + 3).enabled);
    EXPECT_FALSE(page.Control(IDC_PS_QUERY + 5).enabled);
    EXPECT_TRUE(page.Control(IDC_PS_QUERY + 5).checked);
    Click(page, IDC_PS_QUERY);
    Click(page, IDC_PS_QUERY + 1, false);
    Click(page, IDC_PS_QUERY + 4);
    sheet->OnOK();
    EXPECT_EQ(Format().GetProperty(LFPROP_OUTPUTOPTIONS), "1,0,0,1,1,1");
}

} // namespace
} // namespace glyph
