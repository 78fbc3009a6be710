#include "document/Document.h"
#include "document/FontsEnum.h"
#include "editor/FormatBarLogic.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <strings.h>
#include <memory>
#include <string>

namespace glyph {
namespace {

constexpr const char* kPrinterFace = "Zebra Font A";

TEST(TypedFontSizeTest, TypedSizesAreRoundedAndHeldToTheFontRange)
{
    struct Row {
        const char* text;
        std::optional<int> size;
    };
    const Row rows[] = {
        {"10.2", 1020},   // not 1019: the product is rounded
        {"0", 300},       // never 0, which would mean "leave the size"
        {"2", 300},       {"12.5", 1250},  {"13", 1300},   {"10.5pt", 1050},
        {"5000", 102400}, {"1e400", 102400},
        {"abc", std::nullopt}, {"", std::nullopt}, {" 12", std::nullopt}, {"-5", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseTypedFontSize(row.text), row.size) << row.text;
}

TEST(FormatBarQueryTest, TheViewAnswersTheCommonFaceAndSizeOfTextsAndReadableBarcodes)
{
    const auto text = [](const char* face, int size) {
        auto t = std::make_unique<CDrawText>(CRect(0, 0, 1000, 500));
        t->m_strFaceName = face;
        t->m_nFontSize = size;
        return t;
    };
    auto arial105 = text("Arial", 1050);
    auto arial12 = text("Arial", 1200);
    auto simsun105 = text("SimSun", 1050);
    CDrawBarcode hidden(CRect(0, 0, 1000, 500));
    hidden.m_nTextPosition = BCTEXT_NONE;
    hidden.m_strFaceName = "Courier New";
    hidden.m_nFontSize = 800;
    CDrawBarcode shown(CRect(0, 0, 1000, 500));
    shown.m_nTextPosition = BCTEXT_ABOVE;
    shown.m_strFaceName = "Arial";
    shown.m_nFontSize = 1050;
    CDrawRect rect(CRect(0, 0, 100, 100));

    struct Row {
        std::vector<CDrawObj*> selection;
        std::string face;
        int size;
    };
    const Row rows[] = {
        {{arial105.get(), &hidden}, "Arial", 1050},      // a barcode without its line does not count
        {{arial105.get(), &shown}, "Arial", 1050},
        {{arial105.get(), simsun105.get()}, "\n", 1050}, // two faces, one size
        {{arial105.get(), arial12.get()}, "Arial", -1},
        {{&rect}, "", 0},
        {{}, "", 0},
    };
    CGMDoc doc;
    for (const Row& row : rows) {
        FORMATBARNOTIFY record;
        FillFormatBarQuery(record, &doc, row.selection);
        EXPECT_EQ(record.document, &doc);
        EXPECT_EQ(record.face, row.face) << row.selection.size();
        EXPECT_EQ(record.size, row.size) << row.selection.size();
    }
}

class FormatBarLogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.GetLabelFormat().m_nDpiX = doc.GetLabelFormat().m_nDpiY = 203;
        doc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
        bar.SetDocument(&doc);
        face = bar.NameCombo().items.front();
    }
    const CGMFont& PrinterFont() const
    {
        return *dynamic_cast<const CFontsEnum&>(*doc.GetFontCatalog()).FindFont(kPrinterFace);
    }

    CGMDoc doc;
    CFormatBarLogic bar{0};
    std::string face; // a system font
};

TEST_F(FormatBarLogicTest, TheNameComboListsTheCatalogueSortedWithFontTypes)
{
    const FormatCombo& names = bar.NameCombo();
    const auto& fonts = dynamic_cast<const CFontsEnum&>(*doc.GetFontCatalog());
    ASSERT_EQ(names.items.size(), static_cast<std::size_t>(fonts.GetCount()));
    for (std::size_t i = 0; i < names.items.size(); ++i)
        EXPECT_EQ(names.itemData[i], fonts.FindFont(names.items[i])->GetType()) << names.items[i];
    EXPECT_TRUE(std::is_sorted(names.items.begin(), names.items.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    // The property pages' filters: system fonts or the printer's own.
    const auto printer = SortedFontFaces(&fonts, FONTFILTER_PRINTER);
    const auto system = SortedFontFaces(&fonts, FONTFILTER_SYSTEM);
    EXPECT_FALSE(printer.empty());
    EXPECT_EQ(printer.size() + system.size(), names.items.size());
    EXPECT_TRUE(std::all_of(printer.begin(), printer.end(), [](auto& e) { return e.type == FONTTYPE_PRINTER; }));
    EXPECT_TRUE(std::none_of(system.begin(), system.end(), [](auto& e) { return e.type == FONTTYPE_PRINTER; }));
    EXPECT_TRUE(SortedFontFaces(&fonts, FONTFILTER_TYPE3).empty());
}

TEST_F(FormatBarLogicTest, SizesShowNamedSizesFirstInChineseAndNumbersOtherwise)
{
    struct Row {
        int language;
        int size;
        std::string selected; // the selected item, or empty
        std::string text;     // what the field shows
    };
    const Row rows[] = {
        {0, 1050, "五号", "五号"}, {0, 900, "小五", "小五"}, {0, 1300, "", "13"},
        {0, 1250, "", "12.5"},     {0, 7200, "72", "72"},    {1, 1050, "", "10.5"},
        {1, 900, "", "9"}, // without named sizes the number is written, not picked
    };
    for (const Row& row : rows) {
        bar.SetLanguage(row.language);
        bar.FillSizeBox(face);
        EXPECT_EQ(bar.SizeCombo().items.size(), row.language == 0 ? 31u : 16u);
        EXPECT_TRUE(bar.SizeCombo().editable);
        bar.SelectSize(row.size);
        const FormatCombo& size = bar.SizeCombo();
        EXPECT_EQ(size.selection >= 0 ? size.items[static_cast<std::size_t>(size.selection)] : "", row.selected)
            << row.size;
        EXPECT_EQ(size.text, row.text) << row.size;
    }
}

// A switch of the interface language refills a size combo filled from the size
// table for that language's rows, still showing the same size; a printer font's own
// list stays as it was.
TEST_F(FormatBarLogicTest, ALanguageSwitchRefillsTheSizesKeepingTheShownSize)
{
    bar.FillSizeBox(face);
    bar.SelectSize(1050);
    ASSERT_EQ(bar.SizeCombo().text, "五号");
    bar.SetLanguage(1);
    EXPECT_EQ(bar.SizeCombo().items.size(), 16u);
    EXPECT_EQ(bar.SizeCombo().items.back(), "72") << "no named sizes outside Chinese";
    EXPECT_EQ(bar.SizeCombo().selection, -1);
    EXPECT_EQ(bar.SizeCombo().text, "10.5");
    EXPECT_EQ(bar.ApplySize(), 1050);
    bar.SetLanguage(0);
    EXPECT_EQ(bar.SizeCombo().items.size(), 31u);
    EXPECT_EQ(bar.SizeCombo().text, "五号") << "the named size again";

    bar.FillSizeBox(kPrinterFace);
    const std::vector<std::string> own = bar.SizeCombo().items;
    bar.SetLanguage(1);
    EXPECT_EQ(bar.SizeCombo().items, own);
    EXPECT_FALSE(bar.SizeCombo().editable);

    CFormatBarLogic empty{0};
    empty.SetLanguage(1);
    EXPECT_TRUE(empty.SizeCombo().items.empty()) << "no face, no sizes";
}

TEST_F(FormatBarLogicTest, APrinterFontListsOnlyItsOwnSizesWithoutTyping)
{
    bar.FillSizeBox(kPrinterFace);
    const FormatCombo& size = bar.SizeCombo();
    EXPECT_EQ(size.items, PrinterFont().GetSizeList(doc.GetLabelFormat()));
    ASSERT_FALSE(size.items.empty());
    EXPECT_FALSE(size.editable);
    bar.SizeSelected(1);
    EXPECT_EQ(bar.ApplySize(), ParseTypedFontSize(size.items[1]));
}

TEST_F(FormatBarLogicTest, LeavingTheSizeComboAppliesOnlyANumber)
{
    bar.FillSizeBox(face);
    struct Row {
        const char* typed;
        std::optional<int> applied;
    };
    for (const Row& row : {Row{"abc", std::nullopt}, Row{"", std::nullopt}, Row{"0", 300}, Row{"10.2", 1020}}) {
        bar.SizeTyped(row.typed);
        EXPECT_EQ(bar.ApplySize(), row.applied) << row.typed;
    }
    bar.SizeSelected(26); // "五号"
    EXPECT_EQ(bar.ApplySize(), 1050);
    bar.SizeSelected(4); // "12"
    EXPECT_EQ(bar.ApplySize(), 1200);
}

TEST_F(FormatBarLogicTest, LeavingTheNameComboAppliesTheChosenFaceAndRefillsTheSizes)
{
    EXPECT_EQ(bar.ApplyName(), std::nullopt);
    const auto& items = bar.NameCombo().items;
    bar.NameSelected(static_cast<int>(std::find(items.begin(), items.end(), kPrinterFace) - items.begin()));
    EXPECT_EQ(bar.ApplyName(), std::string(kPrinterFace));
    EXPECT_FALSE(bar.SizeCombo().editable);
}

TEST_F(FormatBarLogicTest, TheBarFollowsTheView)
{
    // One face and size: both shown.
    bar.Refresh(false, true, &doc, face, 1050);
    EXPECT_EQ(bar.NameCombo().text, face);
    EXPECT_EQ(bar.SizeCombo().text, "五号");
    EXPECT_TRUE(bar.NameCombo().enabled);

    // Different faces and sizes leave both empty.
    bar.Refresh(false, true, &doc, "\n", -1);
    EXPECT_EQ(bar.NameCombo().selection, -1);
    EXPECT_EQ(bar.SizeCombo().selection, -1);
    EXPECT_EQ(bar.SizeCombo().text, "");

    // A printer font in the selection switches the size list.
    bar.Refresh(false, true, &doc, kPrinterFace, 0);
    EXPECT_EQ(bar.NameCombo().text, kPrinterFace);
    EXPECT_FALSE(bar.SizeCombo().editable);

    // Print-only mode empties the selections and nothing else.
    bar.Refresh(false, true, &doc, face, 1200);
    bar.Refresh(true, true, &doc, face, 1200);
    EXPECT_EQ(bar.NameCombo().selection, -1);
    EXPECT_EQ(bar.SizeCombo().selection, -1);
    EXPECT_FALSE(bar.NameCombo().items.empty());
    EXPECT_EQ(bar.GetDocument(), &doc);

    // A template shows the combos disabled.
    doc.SetPathName("/tmp/label.LDT");
    bar.Refresh(false, true, &doc, face, 1200);
    EXPECT_FALSE(bar.NameCombo().enabled);
    EXPECT_FALSE(bar.SizeCombo().enabled);

    // No view: empty and unbound.
    bar.Refresh(false, false, nullptr, "", 0);
    EXPECT_TRUE(bar.NameCombo().items.empty());
    EXPECT_TRUE(bar.SizeCombo().items.empty());
    EXPECT_EQ(bar.GetDocument(), nullptr);

    // Another document binds the bar again.
    bar.Refresh(false, true, &doc, "", 0);
    EXPECT_EQ(bar.GetDocument(), &doc);
    EXPECT_FALSE(bar.NameCombo().items.empty());
}

} // namespace
} // namespace glyph
