// The format commands on the cases that hold faults: a style toggled over a mixed
// selection and undone twice, a resident face on a 10.5 pt text and undo, a barcode
// whose line is hidden, the colour dialog cancelled, and redo of a colour on a text
// shown white on black.
#include "EditorTestSupport.h"

#include "document/FontsEnum.h"
#include "editor/CommandOps.h"
#include "editor/FormatCommands.h"
#include "editor/ViewCommandTable.h"

namespace glyph::test {
namespace {

constexpr const char* kResidentFace = "Zebra Font A";

class FormatCommandsTest : public EditorTest {
protected:
    bool Run(int id) { return RunCommand(view, id); }
};

TEST_F(FormatCommandsTest, BoldOverAMixedSelectionSetsThenClearsAndUndoesInTwoSteps)
{
    CDrawText* bold = AddText(doc, {0, 0}, "bold");
    bold->m_nFontStyle = FONTSTYLE_BOLD | FONTSTYLE_ITALIC;
    CDrawText* plain = AddText(doc, {0, 1000}, "plain");
    view.SelectOnly({bold, plain});
    ASSERT_TRUE(Run(ID_FORMAT_BOLD));
    EXPECT_EQ(bold->m_nFontStyle, FONTSTYLE_BOLD | FONTSTYLE_ITALIC);
    EXPECT_EQ(plain->m_nFontStyle, FONTSTYLE_BOLD);
    ASSERT_TRUE(Run(ID_FORMAT_BOLD));
    EXPECT_EQ(bold->m_nFontStyle, FONTSTYLE_ITALIC);
    EXPECT_EQ(plain->m_nFontStyle, 0);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(bold->m_nFontStyle, FONTSTYLE_BOLD | FONTSTYLE_ITALIC);
    EXPECT_EQ(plain->m_nFontStyle, FONTSTYLE_BOLD);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(bold->m_nFontStyle, FONTSTYLE_BOLD | FONTSTYLE_ITALIC);
    EXPECT_EQ(plain->m_nFontStyle, 0);
}

TEST_F(FormatCommandsTest, AHiddenBarcodeLineTakesOnlyWhiteOnBlack)
{
    CDrawBarcode* barcode = AddBarcode(doc, {0, 0}, "1234");
    barcode->m_nTextPosition = BCTEXT_NONE;
    view.Select(barcode);
    const auto before = Snapshot(doc);
    History().Submit(std::make_unique<CChangeFontCommand>(20339, 44, &view));
    EXPECT_EQ(Snapshot(doc), before);
    ASSERT_TRUE(Run(ID_FORMAT_INVERSE));
    EXPECT_EQ(barcode->m_nFontStyle, FONTSTYLE_REVERSE);
    // Text alignment leaves it as it was, though it recomputes its rectangle.
    const auto inverted = Snapshot(doc);
    History().Submit(std::make_unique<CTextAlignCommand>(20344, 51, &view));
    EXPECT_EQ(Snapshot(doc), inverted);
}

TEST_F(FormatCommandsTest, AResidentFaceTakesTheNearestSizeItHasAndUndoGivesAllBack)
{
    doc.GetLabelFormat().m_nDpiX = doc.GetLabelFormat().m_nDpiY = 203;
    doc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
    const CGMFont& resident = *dynamic_cast<const CFontsEnum&>(*doc.GetFontCatalog()).FindFont(kResidentFace);
    CDrawText* text = AddText(doc, {0, 0}, "10.5 pt");
    text->m_nFontSize = 1050;
    text->m_nWidthScale = 8000;
    text->m_nCharSet = 134;
    text->RecalcRect();
    const std::string face = text->m_strFaceName;
    view.Select(text);
    const auto before = Snapshot(doc);

    FONTATTRIB description;
    description.faceName = kResidentFace;
    ASSERT_TRUE(History().Submit(std::make_unique<CChangeFontCommand>(20335, 40, &view, &description)));
    EXPECT_EQ(text->m_strFaceName, kResidentFace);
    EXPECT_EQ(text->m_nFontSize, resident.MatchSize(105, doc.GetLabelFormat()));
    EXPECT_NE(text->m_nFontSize, 1050);
    EXPECT_EQ(text->m_nCharSet, resident.GetCharSetAt(0).GetCharSet());
    // A size on a resident face is matched too.
    description = {};
    description.size = 3000;
    ASSERT_TRUE(History().Submit(std::make_unique<CChangeFontCommand>(20336, 41, &view, &description)));
    EXPECT_EQ(text->m_nFontSize, resident.MatchSize(300, doc.GetLabelFormat()));

    ASSERT_TRUE(History().Undo());
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(text->m_strFaceName, face);
    EXPECT_EQ(text->m_nFontSize, 1050);
    EXPECT_EQ(text->m_nWidthScale, 8000);
    EXPECT_EQ(text->m_nCharSet, 134);
    EXPECT_EQ(Snapshot(doc), before);
}

TEST_F(FormatCommandsTest, CancellingTheColourDialogLeavesNoEntry)
{
    CDrawObj* rect = AddRect(doc, {0, 0, 1000, 1000});
    view.Select(rect);
    COLORREF asked = 1;
    SetColourChooser([&asked](COLORREF initial) -> std::optional<COLORREF> {
        asked = initial;
        return std::nullopt;
    });
    doc.SetModifiedFlag(false);
    const auto before = Snapshot(doc);
    EXPECT_FALSE(History().Submit(std::make_unique<CChangeColorCommand>(20347, 35, &view)));
    EXPECT_EQ(asked, RGB(0, 0, 0)); // the dialog opens with the first object's colour
    EXPECT_EQ(History().GetCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Snapshot(doc), before);
    SetColourChooser({});
}

TEST_F(FormatCommandsTest, RedoOfAColourRepeatsTheFirstExecution)
{
    CDrawText* inverse = AddText(doc, {0, 0}, "white on black");
    inverse->m_nFontStyle = FONTSTYLE_REVERSE;
    CDrawObj* filled = AddRect(doc, {0, 1000, 1000, 2000});
    auto outline = std::make_unique<CDrawRect>(CRect(2000, 1000, 3000, 2000));
    CDrawRect* unfilled = static_cast<CDrawRect*>(doc.AddObject(std::move(outline)));
    view.SelectOnly({inverse, filled, unfilled});
    SetColourChooser([](COLORREF) { return RGB(0, 0, 200); });
    const auto before = Snapshot(doc);
    ASSERT_TRUE(History().Submit(std::make_unique<CChangeColorCommand>(20347, 35, &view)));
    const auto after = Snapshot(doc);
    EXPECT_EQ(inverse->m_crColor, RGB(0, 0, 200));
    EXPECT_EQ(static_cast<CDrawRect*>(filled)->m_crFillColor, RGB(0, 0, 200));
    EXPECT_EQ(unfilled->m_crFillColor, RGB(255, 255, 255));
    SetColourChooser({}); // redo asks nothing
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(Snapshot(doc), before);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Snapshot(doc), after);
}

} // namespace
} // namespace glyph::test
