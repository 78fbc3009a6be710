// The barcode page: module widths in whole printer dots, ratio lists, options per
// symbology, the readable line's controls; and a barcode applied through the page
// read back by zxing-cpp.
#include "SheetTestSupport.h"

#include "support/ZXingDecode.h"
#include "dialogs/BarcodePage.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace glyph {
namespace {

// Each test opens a barcode page on a new object added to the fixture's document and on a new
// object sheet. A page reference is good only until the next Open, which replaces the sheet.
class BarcodePageTest : public test::SheetTest {
protected:
    CBarcodePage& Open(int symbology, int module, int ratio = 300, int position = BCTEXT_BELOW)
    {
        auto object = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
        object->m_nSymbology = symbology;
        object->m_nModuleWidth = module;
        object->m_nRatio = ratio;
        object->m_nTextPosition = position;
        // barcode points at the object as the document stores it, so checks after OnOK read what
        // the sheet wrote back.
        barcode = &sd.Add(std::move(object));
        sheet = std::make_unique<CObjectSheet>("", choosers);
        sheet->SetObject(barcode);
        return Show(*sheet, sheet->BarcodePage());
    }
    static std::vector<std::string> Items(const CBarcodePage& page, int id) { return page.Control(id).items; }
    // Setting the selection alone sends no notice. The Changed event makes the page react as it
    // would to a user's choice.
    void Choose(CBarcodePage& page, int id, int index)
    {
        page.SetSelection(id, index);
        page.Handle(id, PageEvent::Changed);
    }
    int SymbologyIndex(const CBarcodePage& page, int id) const
    {
        const auto& data = page.Control(IDC_BC_SYMBOLOGY).itemData;
        // Returns the list's size when the id is not offered, and callers use that to skip the id.
        return static_cast<int>(std::find(data.begin(), data.end(), id) - data.begin());
    }

    CDrawBarcode* barcode = nullptr;
    std::unique_ptr<CObjectSheet> sheet;
};

TEST_F(BarcodePageTest, ModuleWidthsAreWholeDotsAtTheLabelsResolution)
{
    // With at most 3 dots, the module list offers 1, 2 and 3 dots at 203 dpi. One dot is 1000 /
    // 203 = 4.93 mil.
    sd.Driver().maxModule = 3;
    CBarcodePage& page = Open(SYM_CODE128, 1000);
    EXPECT_EQ(Items(page, IDC_BC_MODULE), (std::vector<std::string>{"4.93 mil", "9.85 mil", "14.78 mil"}));
    // 1000 is 10.00 mil, and 10 / 1000 × 203 = 2.03 dots, which rounds to the 2-dot entry at index
    // 1.
    EXPECT_EQ(page.Control(IDC_BC_MODULE).selection, 1) << "10 mil is 2 dots at 203 dpi";
    Choose(page, IDC_BC_MODULE, 0);
    ASSERT_TRUE(sheet->OnOK());
    // Index 0 is stored as 493, the one-dot width in hundredths of a mil.
    EXPECT_EQ(barcode->m_nModuleWidth, 493);
}

TEST_F(BarcodePageTest, AModuleWiderThanTheDriverOffersIsKept)
{
    sd.Driver().maxModule = 3;
    CBarcodePage& page = Open(SYM_CODE39, 2000);
    // 2000 is about 4.06 dots, past the largest entry, so nothing is selected.
    EXPECT_EQ(page.Control(IDC_BC_MODULE).selection, -1);
    EXPECT_EQ(Items(page, IDC_BC_RATIO), (std::vector<std::string>{"2.00", "3.00"})) << "counted with 1 dot";
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(barcode->m_nModuleWidth, 2000) << "not 0";
}

TEST_F(BarcodePageTest, RatioListsOfferWholeDotsForTheWideBar)
{
    struct Row {
        int symbology;
        int ratio;
        std::vector<std::string> items;
        int selection;
    };
    // Code 39 ratios give whole-dot wide bars from 2 to 3 times the narrow bar. With a 2-dot
    // narrow bar, wide bars of 4, 5 and 6 dots give 2.00, 2.50 and 3.00. PDF417 runs from 1.00 to
    // 4.00, so 2 to 8 dots give seven entries, and 3.00 is index 4.
    const Row rows[] = {
        {SYM_CODE39, 350, {"2.00", "2.50", "3.00"}, 2}, // 350 clamped to 300
        {SYM_CODE39, 250, {"2.00", "2.50", "3.00"}, 1},
        {SYM_PDF417, 300, {"1.00", "1.50", "2.00", "2.50", "3.00", "3.50", "4.00"}, 4},
    };
    for (const Row& row : rows) {
        // MulDiv gives exactly two dots at 203 dpi, in module units.
        CBarcodePage& page = Open(row.symbology, MulDiv(2, kModuleUnitsPerInch, 203), row.ratio);
        EXPECT_EQ(Items(page, IDC_BC_RATIO), row.items) << row.symbology;
        EXPECT_EQ(page.Control(IDC_BC_RATIO).selection, row.selection) << row.symbology;
    }
    CBarcodePage& pdf = Open(SYM_PDF417, MulDiv(1, kModuleUnitsPerInch, 203));
    // With a one-dot narrow bar, only the whole ratios of 1 to 4 dots remain.
    EXPECT_EQ(Items(pdf, IDC_BC_RATIO), (std::vector<std::string>{"1.00", "2.00", "3.00", "4.00"}));
}

TEST_F(BarcodePageTest, OptionsFollowTheSymbology)
{
    CBarcodePage& upc = Open(SYM_UPCA, 1000, 300, BCTEXT_ABOVE);
    EXPECT_EQ(Items(upc, IDC_BC_POSITION), (std::vector<std::string>{"默认", "无"}));
    EXPECT_EQ(upc.Control(IDC_BC_POSITION).selection, 0) << "above shows as default";
    // Alignment is enabled only while the line stands above or below on a symbology that offers
    // those positions. UPC-A does not offer them.
    EXPECT_FALSE(upc.Control(IDC_BC_ALIGN).enabled);

    // QR Code hides the height; ITF 14 shows it again with its bearer lists.
    Choose(upc, IDC_BC_SYMBOLOGY, SymbologyIndex(upc, SYM_QRCODE));
    EXPECT_FALSE(upc.Control(IDC_BC_HEIGHT).visible);
    EXPECT_EQ(Items(upc, IDC_BC_LIST1), (std::vector<std::string>{"L", "M", "Q", "H"}));
    EXPECT_FALSE(upc.Control(IDC_BC_POSITION).enabled);
    Choose(upc, IDC_BC_SYMBOLOGY, SymbologyIndex(upc, SYM_ITF14));
    EXPECT_TRUE(upc.Control(IDC_BC_HEIGHT).visible);
    EXPECT_EQ(upc.Control(IDC_BC_LIST1).items.size(), 3u);
    EXPECT_EQ(upc.Control(IDC_BC_LIST2).items.front(), "1X");
}

// What the page shows for each symbology, summed up control by control: the ratio,
// the option box, the three option lists with their captions, the Han Xin key, the
// position list and the height. A list reads "entries@selection"; "x" marks a
// disabled control, "L" a caption shown, "-" a hidden control.
std::string Summary(const CBarcodePage& page)
{
    const auto shown = [&](int id) { return page.Control(id).visible; };
    // Appends x to the entry of a disabled control.
    const auto disabled = [&](int id) { return page.Control(id).enabled ? "" : "x"; };
    const auto list = [&](int id) {
        const CtlState& c = page.Control(id);
        // A list reads as its entry count, @, its selected index and x when disabled. For example,
        // 4@3 is four entries with the fourth selected.
        return std::to_string(c.items.size()) + "@" + std::to_string(c.selection) + disabled(id);
    };
    std::string s = shown(IDC_BC_RATIO) ? "ratio" : "-";
    const CtlState& box = page.Control(IDC_BC_OPTION);
    // The box reads - when hidden, otherwise on or off by its check mark. QR Code's onx means
    // checked but disabled.
    s += std::string(" box:") + (!box.visible ? "-" : box.checked ? "on" : "off") + disabled(IDC_BC_OPTION);
    const std::pair<int, int> lists[] = {
        {IDC_BC_LIST1_LABEL, IDC_BC_LIST1}, {IDC_BC_LIST2_LABEL, IDC_BC_LIST2}, {IDC_BC_LIST3_LABEL, IDC_BC_LIST3}};
    // L marks a shown caption. A hidden list reads - even when its caption is shown.
    for (const auto& [label, id] : lists)
        s += std::string(" ") + (shown(label) ? "L" : "") + (shown(id) ? list(id) : "-");
    s += shown(IDC_BC_KEY) ? " key" : "";
    s += shown(IDC_BC_OPTION2) ? " ascii" : "";
    // The position list is always summed up, even when the control is disabled or hidden.
    s += " pos:" + list(IDC_BC_POSITION);
    s += shown(IDC_BC_HEIGHT) ? " height" : "";
    return s;
}

TEST_F(BarcodePageTest, EachSymbologyShowsItsOwnOptions)
{
    const std::pair<int, const char*> rows[] = {
        {SYM_CODE39, "ratio box:off L4@0 - - pos:4@3 height"},
        {SYM_CODE128, "- box:off L4@0 - - pos:4@3 height"},
        {SYM_EAN13, "- box:off - - - pos:2@0 height"},
        {SYM_ITF25, "ratio box:off - - - pos:4@3 height"},
        {SYM_CODE93, "- box:- - - - pos:4@3 height"},
        {SYM_UPCA, "- box:off - - - pos:2@0 height"},
        {SYM_EAN8, "- box:off - - - pos:2@0 height"},
        {SYM_UPCE, "- box:off - - - pos:2@0 height"},
        {SYM_CODABAR, "ratio box:off L3@0 L5@0 L5@0 pos:4@3 height"},
        {SYM_CODE25, "ratio box:off - - - pos:4@3 height"},
        {SYM_MATRIX25, "ratio box:off - - - pos:4@3 height"},
        {SYM_CHINAPOST, "ratio box:off - - - pos:4@3 height"},
        {SYM_ITF14, "ratio box:on L3@1 L15@4 L15@9 pos:4@3 height"},
        {SYM_DATABAR, "- box:off L5@0 - - pos:4@3 height"},
        {SYM_PDF417, "ratio box:off L10@0 L89@0 L31@0 pos:1@0x"},
        {SYM_QRCODE, "- box:onx L4@0 - - pos:1@0x"},
        {SYM_DATAMATRIX, "- box:offx L1@0x - - pos:1@0x"},
        {SYM_MAXICODE, "- box:offx - - - pos:1@0x"},
        {SYM_HANXIN, "- box:offx L4@0 - L85@0 pos:1@0x"},
        {SYM_EAN128, "- box:- - - - pos:4@3 height"},
    };
    // Every page opens with a 10-mil module, ratio 300 and the line below, the defaults of Open.
    for (const auto& [symbology, expected] : rows)
        EXPECT_EQ(Summary(Open(symbology, 1000)), expected) << symbology;

    // Choosing each in turn from the list shows the same as opening on it.
    CBarcodePage& page = Open(SYM_CODE39, 1000);
    for (const auto& [symbology, expected] : rows) {
        const int index = SymbologyIndex(page, symbology);
        // Symbologies the list does not offer, such as Maxicode, are skipped here. They were
        // already checked by opening on them above.
        if (index == static_cast<int>(page.Control(IDC_BC_SYMBOLOGY).itemData.size()))
            continue;
        Choose(page, IDC_BC_SYMBOLOGY, index);
        EXPECT_EQ(Summary(page), expected) << symbology;
    }
}

// The record fields each symbology's options write, and the options they reveal:
// the option box clicked, then the entry after the selected one chosen in each
// option list shown.
TEST_F(BarcodePageTest, EachSymbologysOptionsWriteTheirOwnFields)
{
    // Member pointers to the record fields the options may write, named so that a change can be
    // listed as name=value.
    const std::pair<const char*, int BARCODEATTRIB::*> fields[] = {
        {"showStartStop", &BARCODEATTRIB::showStartStop}, {"checkDigit", &BARCODEATTRIB::checkDigit},
        {"fullAscii", &BARCODEATTRIB::fullAscii}, {"addOn", &BARCODEATTRIB::addOn}, {"gs1", &BARCODEATTRIB::gs1},
        {"codeSet", &BARCODEATTRIB::codeSet}, {"codabarStart", &BARCODEATTRIB::codabarStart},
        {"codabarStop", &BARCODEATTRIB::codabarStop}, {"pdfColumns", &BARCODEATTRIB::pdfColumns},
        {"pdfRows", &BARCODEATTRIB::pdfRows}, {"pdfLevel", &BARCODEATTRIB::pdfLevel},
        {"pdfTruncated", &BARCODEATTRIB::pdfTruncated}, {"qrLevel", &BARCODEATTRIB::qrLevel},
        {"hanXinVersion", &BARCODEATTRIB::hanXinVersion}, {"itf14Bearer", &BARCODEATTRIB::itf14Bearer},
        {"itf14BearerWidth", &BARCODEATTRIB::itf14BearerWidth}, {"itf14QuietZone", &BARCODEATTRIB::itf14QuietZone},
        {"itf14CheckDigit", &BARCODEATTRIB::itf14CheckDigit}, {"dataBarType", &BARCODEATTRIB::dataBarType},
        {"dataBarSeparator", &BARCODEATTRIB::dataBarSeparator},
        {"dataBarSegments", &BARCODEATTRIB::dataBarSegments}, {"dataBarKeepGs1", &BARCODEATTRIB::dataBarKeepGs1},
    };
    const std::pair<int, const char*> rows[] = {
        {SYM_CODE39, "showStartStop=1 checkDigit=1 | ratio box:on L4@1 - - pos:4@3 height"},
        {SYM_CODE128, "gs1=1 codeSet=1 | - box:on L4@1 - - pos:4@3 height"},
        {SYM_EAN13, "addOn=2 | - box:on L2@1 - - pos:2@0 height"},
        {SYM_UPCE, "addOn=2 | - box:on L2@1 - - pos:2@0 height"},
        {SYM_ITF25, "checkDigit=1 | ratio box:on - - - pos:4@3 height"},
        {SYM_CHINAPOST, "checkDigit=1 | ratio box:on - - - pos:4@3 height"},
        {SYM_CODE93, " | - box:- - - - pos:4@3 height"},
        {SYM_CODABAR, "showStartStop=1 checkDigit=1 codabarStart=1 codabarStop=1 | ratio box:on L3@1 L5@1 L5@1 pos:4@3 height"},
        {SYM_PDF417, "pdfColumns=1 pdfRows=3 pdfLevel=1 pdfTruncated=1 | ratio box:on L10@1 L89@1 L31@1 pos:1@0x"},
        {SYM_QRCODE, "qrLevel=1 | - box:onx L4@1 - - pos:1@0x"},
        {SYM_DATAMATRIX, " | - box:offx L1@0x - - pos:1@0x"},
        {SYM_HANXIN, "hanXinVersion=1 hanXinLevel=1 | - box:offx L4@1 - L85@1 pos:1@0x"},
        {SYM_ITF14, "itf14Bearer=2 itf14BearerWidth=6 itf14QuietZone=11 itf14CheckDigit=0 | ratio box:off L3@2 L15@5 L15@10 pos:4@3 height"},
        {SYM_DATABAR, "dataBarType=1 dataBarKeepGs1=1 | - box:on L5@1 - - pos:4@3 height"},
    };
    for (const auto& [symbology, expected] : rows) {
        CBarcodePage& page = Open(symbology, 1000);
        // A copy taken before any change, so each field can be compared afterwards.
        const BARCODEATTRIB before = page.Record();
        // The box is clicked only where a user could click it, that is, where it is both shown and
        // enabled.
        if (page.Control(IDC_BC_OPTION).visible && page.Control(IDC_BC_OPTION).enabled) {
            page.SetChecked(IDC_BC_OPTION, !page.Control(IDC_BC_OPTION).checked);
            page.Handle(IDC_BC_OPTION, PageEvent::Clicked);
        }
        // Each list moves to the next entry and wraps to 0 after the last. ITF 14's 15-entry lists
        // go from 4 to 5 and from 9 to 10.
        for (int id : {IDC_BC_LIST1, IDC_BC_LIST2, IDC_BC_LIST3})
            if (page.Control(id).visible && page.Control(id).enabled && page.Control(id).items.size() > 1)
                Choose(page, id, (page.Control(id).selection + 1) % static_cast<int>(page.Control(id).items.size()));
        std::string changed;
        // Changes are listed in the table's order, not in the order the controls were touched.
        for (const auto& [name, field] : fields)
            if (page.Record().*field != before.*field)
                changed += std::string(changed.empty() ? "" : " ") + name + "=" + std::to_string(page.Record().*field);
        // The Han Xin level is kept in extra[3] rather than in a named field, so it is compared on
        // its own.
        if (page.Record().extra[3] != before.extra[3])
            changed += std::string(changed.empty() ? "" : " ") + "hanXinLevel=" + std::to_string(page.Record().extra[3]);
        EXPECT_EQ(changed + " | " + Summary(page), expected) << symbology;
    }
}

TEST_F(BarcodePageTest, DataBarSizesShowAndAreKeptByType)
{
    CBarcodePage& page = Open(SYM_DATABAR, 1000);
    // Type index 2 brings in a ten-entry second list.
    Choose(page, IDC_BC_LIST1, 2);
    EXPECT_EQ(Summary(page), "- box:off L5@2 L10@0 - pos:4@3 height") << "stacked: the separator only";
    Choose(page, IDC_BC_LIST2, 3);
    ASSERT_TRUE(sheet->OnOK());
    // Separator index 3 is recorded as 4.
    EXPECT_EQ(page.Record().dataBarSeparator, 4);
    Choose(page, IDC_BC_LIST1, 0);
    // Back on type 0, the second list is hidden again.
    EXPECT_EQ(Summary(page), "- box:off L5@0 - - pos:4@3 height");
}

// The font page is in the sheet exactly while the readable line stands above or below
// the symbol. EAN/UPC draw their own digits or none, two-dimensional symbols have no
// line, the others may put it above or below. From each symbology to each other, with
// each stored position and then each position the new symbology offers, and back: the
// pages follow that rule, and a font page that comes back is appended after the
// general page.
TEST_F(BarcodePageTest, TheFontPageFollowsTheReadableLineAcrossSymbologies)
{
    enum class Family { NoText, Fixed, AboveBelow };
    const std::map<int, Family> families = {
        {SYM_QRCODE, Family::NoText},     {SYM_PDF417, Family::NoText},    {SYM_DATAMATRIX, Family::NoText},
        {SYM_HANXIN, Family::NoText},     {SYM_EAN13, Family::Fixed},      {SYM_UPCA, Family::Fixed},
        {SYM_EAN8, Family::Fixed},        {SYM_UPCE, Family::Fixed},       {SYM_CODE39, Family::AboveBelow},
        {SYM_CODE128, Family::AboveBelow}, {SYM_ITF25, Family::AboveBelow}, {SYM_CODE93, Family::AboveBelow},
        {SYM_CODABAR, Family::AboveBelow}, {SYM_CODE25, Family::AboveBelow}, {SYM_MATRIX25, Family::AboveBelow},
        {SYM_CHINAPOST, Family::AboveBelow}, {SYM_ITF14, Family::AboveBelow}, {SYM_DATABAR, Family::AboveBelow},
    };
    // The font page belongs only to the above/below family, and only with the line at BCTEXT_ABOVE
    // or BCTEXT_BELOW.
    const auto wanted = [&](int symbology, int position) {
        return families.at(symbology) == Family::AboveBelow && (position == BCTEXT_ABOVE || position == BCTEXT_BELOW);
    };
    // The pages the rule gives, from the pages before: the font page goes, or comes
    // back last.
    const auto follow = [](std::vector<int>& pages, bool font) {
        // A font page that comes back is appended last, after the general page.
        const auto at = std::find(pages.begin(), pages.end(), IDD_FONT_PAGE);
        if (font && at == pages.end())
            pages.push_back(IDD_FONT_PAGE);
        else if (!font && at != pages.end())
            pages.erase(at);
    };
    std::vector<int> offered;
    {
        CBarcodePage& page = Open(SYM_CODE128, 1000);
        offered = page.Control(IDC_BC_SYMBOLOGY).itemData;
    }
    // The list offers as many symbologies as the map holds. An offered id missing from the map
    // would make at() throw.
    ASSERT_EQ(offered.size(), families.size());
    for (const int from : offered) {
        for (const int to : offered) {
            // Each stored position value from BCTEXT_LIBRARY through BCTEXT_BELOW is tried.
            for (int stored = BCTEXT_LIBRARY; stored <= BCTEXT_BELOW; ++stored) {
                const std::string trace = "from " + std::to_string(from) + " at " + std::to_string(stored) + " to " +
                                          std::to_string(to);
                CBarcodePage& page = Open(from, 1000, 300, stored);
                std::vector<int> pages = {IDD_DATASOURCE_PAGE, IDD_BARCODE_PAGE, IDD_GENERAL_PAGE};
                if (stored == BCTEXT_ABOVE || stored == BCTEXT_BELOW)
                    pages.insert(pages.begin() + 2, IDD_FONT_PAGE); // the sheet opens by the stored position
                // Once shown, the page drops the font page when the starting symbology cannot show
                // the line. QR Code stored below is one such case.
                follow(pages, wanted(from, stored));
                EXPECT_EQ(PageIds(*sheet), pages) << trace << ", shown";

                Choose(page, IDC_BC_SYMBOLOGY, SymbologyIndex(page, to));
                int position = stored; // the record keeps it across symbologies
                // After the switch, the kept position and the new symbology's family decide which
                // pages are shown.
                follow(pages, wanted(to, position));
                EXPECT_EQ(PageIds(*sheet), pages) << trace << ", chosen";
                EXPECT_EQ(page.Control(IDC_BC_ALIGN).enabled, wanted(to, position)) << trace;

                const CtlState& positions = page.Control(IDC_BC_POSITION);
                // Where the position list is disabled, as for the two-dimensional symbols, the
                // stored position stays in force.
                for (int index = 0; positions.enabled && index < static_cast<int>(positions.items.size()); ++index) {
                    Choose(page, IDC_BC_POSITION, index);
                    // The chosen index is taken as the new position value. Only the above and
                    // below values matter to wanted(), and the Fixed and NoText families get false
                    // either way.
                    position = index;
                    follow(pages, wanted(to, position));
                    EXPECT_EQ(PageIds(*sheet), pages) << trace << ", position " << index;
                    EXPECT_EQ(page.Control(IDC_BC_ALIGN).enabled, wanted(to, position)) << trace;
                    EXPECT_EQ(page.Control(IDC_BC_VOFFSET).enabled, wanted(to, position)) << trace;
                }

                Choose(page, IDC_BC_SYMBOLOGY, SymbologyIndex(page, from));
                // On the way back, the last position chosen, not the stored one, decides the
                // pages.
                follow(pages, wanted(from, position));
                EXPECT_EQ(PageIds(*sheet), pages) << trace << ", and back";
                // 18 × 18 symbology pairs times each stored position run every check, so stopping
                // at the first failure keeps the output readable.
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(BarcodePageTest, AnAddOnOpensCheckedAndIsKept)
{
    auto object = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    object->m_nSymbology = SYM_UPCA;
    object->m_nAddOn = BCADDON_5;
    // Above is not among UPC-A's positions, so it opens as entry 0, and OK writes BCTEXT_LIBRARY
    // back.
    object->m_nTextPosition = BCTEXT_ABOVE;
    barcode = &sd.Add(std::move(object));
    CObjectSheet s("", choosers);
    s.SetObject(barcode);
    CBarcodePage& page = Show(s, s.BarcodePage());
    // A stored five-digit add-on opens with the box checked and its list shown.
    EXPECT_TRUE(page.Control(IDC_BC_OPTION).checked);
    EXPECT_EQ(page.Control(IDC_BC_LIST1).selection, 1) << "五位附加码";
    EXPECT_TRUE(page.Control(IDC_BC_LIST1).visible);
    ASSERT_TRUE(s.OnOK());
    EXPECT_EQ(barcode->m_nAddOn, BCADDON_5);
    EXPECT_EQ(barcode->m_nTextPosition, BCTEXT_LIBRARY);
}

TEST_F(BarcodePageTest, CodabarCheckValueTwoOpensAsModTenAndIsStoredAsOne)
{
    auto object = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    object->m_nSymbology = SYM_CODABAR;
    object->m_nCheckOption = 2;
    barcode = &sd.Add(std::move(object));
    CObjectSheet s("", choosers);
    s.SetObject(barcode);
    CBarcodePage& page = Show(s, s.BarcodePage());
    // Value 2 has no entry of its own, so it opens on the same index as 1.
    EXPECT_EQ(page.Control(IDC_BC_LIST1).selection, 1);
    ASSERT_TRUE(s.OnOK());
    EXPECT_EQ(barcode->m_nCheckOption, 1);
}

TEST_F(BarcodePageTest, ASymbologyNotOfferedOpensUnselectedAndIsKept)
{
    CBarcodePage& page = Open(SYM_MAXICODE, 1000);
    barcode->m_nQrEcc = 2;
    // Maxicode is not in the list, so nothing is selected, and OK leaves the stored symbology as
    // it was.
    EXPECT_EQ(page.Control(IDC_BC_SYMBOLOGY).selection, -1);
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(barcode->m_nSymbology, SYM_MAXICODE);
}

TEST_F(BarcodePageTest, HeightsBelowOneMillimetreBecomeOne)
{
    CBarcodePage& page = Open(SYM_CODE39, 1000);
    page.SetText(IDC_BC_HEIGHT, "0.5");
    page.Handle(IDC_BC_HEIGHT, PageEvent::Changed);
    ASSERT_TRUE(sheet->OnOK());
    // Heights are stored in hundredths of a millimetre. The 0.5 mm typed in becomes the 1 mm
    // minimum, stored as 100.
    EXPECT_EQ(barcode->m_nHeight, 100);
    page.SetText(IDC_BC_HEIGHT, "1.5");
    // From 1.5, a spin down reads 1.00, and a spin up from there reads 2.00, so the spin moves by
    // whole millimetres.
    page.Handle(IDC_BC_HEIGHT_SPIN, PageEvent::SpinDown);
    EXPECT_EQ(page.Control(IDC_BC_HEIGHT).text, "1.00");
    page.Handle(IDC_BC_HEIGHT_SPIN, PageEvent::SpinUp);
    EXPECT_EQ(page.Control(IDC_BC_HEIGHT).text, "2.00");
}

TEST_F(BarcodePageTest, SymbologyNamesFollowTheInterfaceLanguage)
{
    EXPECT_EQ(GetSymbologyName(SYM_DATABAR), "RSS 条码");
    EXPECT_EQ(GetSymbologyName(SYM_HANXIN), "汉信码");
    // Language 1 switches the names to English. An id with no name row, such as SYM_EAN128, gives
    // an empty name.
    AppOptions().m_nLanguage = 1;
    EXPECT_EQ(GetSymbologyName(SYM_DATABAR), "GS1 DataBar(RSS)");
    EXPECT_EQ(GetSymbologyName(SYM_HANXIN), "Chinese-Sensible Code");
    EXPECT_EQ(GetSymbologyName(SYM_EAN128), "");
}

TEST_F(BarcodePageTest, ABarcodeAppliedThroughThePageDecodesWithItsNarrowBar)
{
    struct Row {
        int symbology;
        int moduleIndex;
        ZXing::BarcodeFormat format;
        const char* data;
    };
    const Row rows[] = {
        {SYM_CODE128, 2, ZXing::BarcodeFormat::Code128, "GLYPH-22"},
        {SYM_CODE39, 1, ZXing::BarcodeFormat::Code39, "LABEL22"},
        {SYM_EAN13, 3, ZXing::BarcodeFormat::EAN13, "590123412345"},
    };
    for (const Row& row : rows) {
        // Each pass starts on Code 93, so choosing the row's symbology is a real change.
        CBarcodePage& page = Open(SYM_CODE93, 1000);
        // The data reaches the barcode through a document variable added as its source.
        sd.doc.AddVariable(std::make_unique<CVariable>(row.data));
        barcode->AddVariable(sd.doc.GetVariableList().back());
        Choose(page, IDC_BC_SYMBOLOGY, SymbologyIndex(page, row.symbology));
        // Module index i means i + 1 dots, since the module list starts at one dot.
        Choose(page, IDC_BC_MODULE, row.moduleIndex);
        ASSERT_TRUE(sheet->OnOK());
        ASSERT_EQ(barcode->m_nSymbology, row.symbology);
        const std::string prepared = barcode->PrepareData(row.data);
        const CMonoBitmap symbol = barcode->EncodeBitmap(prepared, 0, 0, -1, -1);
        ASSERT_FALSE(symbol.IsEmpty()) << row.data;
        test::ZXingOptions options;
        options.formats = row.format;
        const test::ZXingResult read = test::DecodeWithZXing(symbol, options);
        ASSERT_TRUE(read.valid) << row.data;
        EXPECT_EQ(read.format, row.format);
        // The narrowest run of ink across the middle row is the chosen number of dots.
        const int y = symbol.Height() / 2;
        int narrowest = symbol.Width();
        // Walks the middle row run by run. Each run ends where the colour changes, and only dark
        // runs count toward the narrowest.
        for (int x = 0; x < symbol.Width();) {
            int end = x;
            while (end < symbol.Width() && symbol.IsBlack(end, y) == symbol.IsBlack(x, y))
                ++end;
            if (symbol.IsBlack(x, y))
                narrowest = std::min(narrowest, end - x);
            x = end;
        }
        EXPECT_EQ(narrowest, row.moduleIndex + 1) << row.data;
    }
}

} // namespace
} // namespace glyph
