// The object property sheet: pages by kind, the start page, pages added and removed
// while it is open, and OK as validate-all-then-store-all.
#include "SheetTestSupport.h"

#include "document/Variable.h"

#include "objects/ObjectTestSupport.h"
#include "dialogs/BarcodePage.h"
#include "dialogs/FontPage.h"
#include "dialogs/GeneralPage.h"
#include "dialogs/RfidPage.h"
#include "dialogs/TextPage.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "document/FontsEnum.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::SheetTest;

// Each row's ids are the pages the sheet builds for that object, in order. The two barcodes differ
// only in 204, the font page, which the one printing no text lacks. Every row ends with 206, the
// general page.
TEST_F(SheetTest, EachKindGetsItsPagesWithTheGeneralPageLast)
{
    // This barcode prints its text below, so its sheet gets the font page; the barcode at `none`
    // prints no text and does not.
    auto below = std::make_unique<CDrawBarcode>(CRect(0, 0, 1000, 1000));
    below->m_nSymbology = SYM_CODE128;
    below->m_nTextPosition = BCTEXT_BELOW;
    auto none = std::make_unique<CDrawBarcode>(CRect(0, 0, 1000, 1000));
    none->m_nTextPosition = BCTEXT_NONE;
    auto linked = std::make_unique<CDrawPicture>(CRect(0, 0, 1000, 1000));
    // Pairs an object, owned by the document through sd.Add, with the page ids its sheet is
    // expected to hold.
    struct Row {
        CDrawObj* object;
        std::vector<int> pages;
    };
    const Row rows[] = {
        {&sd.Add(std::move(below)), {209, 205, 204, 206}},
        {&sd.Add(std::move(none)), {209, 205, 206}},
        {&sd.Add(std::make_unique<CDrawText>(CRect(0, 0, 1000, 500))), {209, 204, 207, 206}},
        {&sd.Add(std::move(linked)), {210, 206}},
        {&sd.Add(std::make_unique<CDrawLine>(CRect(0, 0, 1000, 30))), {208, 206}},
        {&sd.Add(std::make_unique<CDrawRect>(CRect(0, 0, 1000, 500))), {208, 206}},
        {&sd.Add(std::make_unique<CDrawRfid>(CRect(0, 0, 1000, 500))), {209, 249, 206}},
        {&sd.Add(std::make_unique<CDrawGroup>()), {206}},
    };
    // Each object gets a new sheet. SetObject is expected to return start index 0, the first page,
    // for every kind here.
    for (const Row& row : rows) {
        CObjectSheet sheet(CObjectSheet::CaptionFor(*row.object), choosers);
        EXPECT_EQ(sheet.SetObject(row.object), 0);
        // m_nKind is printed on failure so the failing row can be told apart.
        EXPECT_EQ(PageIds(sheet), row.pages) << row.object->m_nKind;
    }
    // The barcode's caption comes from the string table; the RFID object at rows[6] has an empty
    // caption.
    EXPECT_EQ(CObjectSheet::CaptionFor(*rows[0].object), "条码属性");
    EXPECT_EQ(CObjectSheet::CaptionFor(*rows[6].object), "");
}

// g_nLastObjectPageId carries the last page shown from one sheet to the next. A later sheet opens
// on that page when its object has it, and on page 0 otherwise.
TEST_F(SheetTest, TheSheetOpensOnThePageShownLastWhenTheObjectHasIt)
{
    auto& barcode = sd.Add(std::make_unique<CDrawBarcode>(CRect(0, 0, 1000, 1000)));
    {
        CObjectSheet sheet("", choosers);
        sheet.SetObject(&barcode);
        sheet.SetActivePage(sheet.IndexOf(sheet.GeneralPage()));
    }
    // Once the first sheet is gone, the id of its general page is still held.
    EXPECT_EQ(g_nLastObjectPageId, IDD_GENERAL_PAGE);
    {
        CObjectSheet sheet("", choosers);
        // Before SetObject the sheet has no pages, so no page is active.
        EXPECT_EQ(sheet.GetActivePage(), nullptr);
        // The returned index points at the general page because that page was shown last.
        const int start = sheet.SetObject(&barcode);
        EXPECT_EQ(sheet.Pages()[start], &sheet.GeneralPage());
        // Page 0 becomes the one shown last. A line has no barcode page, so the next sheet falls
        // back to its first page.
        sheet.SetActivePage(0); // the barcode page
    }
    auto& line = sd.Add(std::make_unique<CDrawLine>(CRect(0, 0, 1000, 30)));
    CObjectSheet sheet("", choosers);
    EXPECT_EQ(sheet.SetObject(&line), 0) << "a line has no barcode page: the first page";
    // Opening the line's sheet on its first page records that page, the shape page, in turn.
    EXPECT_EQ(g_nLastObjectPageId, IDD_SHAPE_PAGE);
}

// OnOK checks every page before any page stores. One page refusing means no page writes, even a
// page that comes before it in order.
TEST_F(SheetTest, ARefusingPageLeavesTheObjectByteForByteUnchanged)
{
    // Collects the texts of the messages shown while it lives, so the one refusal can be counted.
    test::MessageRecorder messages;
    auto& rfid = sd.Add(std::make_unique<CDrawRfid>(CRect(1000, 1000, 3000, 1500)));
    // A byte snapshot of the stored object, to compare with after the refused OK.
    const auto before = test::Stored(rfid);
    CObjectSheet sheet("", choosers);
    sheet.SetObject(&rfid);
    CGeneralPage& general = Show(sheet, sheet.GeneralPage());
    // 50.00 in the shown unit becomes a left edge of 5000 once it is stored.
    general.SetText(IDC_GEN_X, "50.00");
    general.Handle(IDC_GEN_X, PageEvent::Changed);
    CRfidPage& page = Show(sheet, sheet.RfidPage());
    // Locking the EPC bank needs a new access password, so the field typed next gets checked.
    page.SetSelection(IDC_RFID_EPC_LOCK, RFIDLOCK_LOCK);
    page.Handle(IDC_RFID_EPC_LOCK, PageEvent::Changed);
    // Seven digits breaks the rule of exactly eight hex digits, so this page refuses.
    page.SetText(IDC_RFID_NEW_ACCESS, "1234567"); // seven digits
    // The general page is shown when OK is pressed, so the test can see the sheet turn to the
    // refusing page.
    sheet.SetActivePage(sheet.IndexOf(general));

    EXPECT_FALSE(sheet.OnOK());
    EXPECT_EQ(test::Stored(rfid), before) << "the general page, before it in order, wrote nothing";
    // The sheet turns to the page that refused and asks for focus on the field at fault.
    EXPECT_EQ(sheet.GetActivePage(), &page);
    EXPECT_EQ(page.GetFocusRequest(), IDC_RFID_NEW_ACCESS);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "新 Access Pawword 必需是8位十六进制数字！");

    // Eight hex digits pass the check, so now both pages store.
    page.SetText(IDC_RFID_NEW_ACCESS, "1234abcd");
    EXPECT_TRUE(sheet.OnOK());
    EXPECT_EQ(rfid.m_rect.left, 5000);
    EXPECT_EQ(rfid.m_nEpcLock, RFIDLOCK_LOCK);
    // The lower-case letters are kept, not changed to upper case.
    EXPECT_EQ(rfid.m_strNewAccessPwd, "1234abcd") << "stored as typed";
}

// Every page is shown and OK is pressed with nothing typed, and each object's bytes must come back
// the same. The values are chosen so that rounding in inches, and a natural width of 0, would show
// up if they leaked back.
TEST_F(SheetTest, OkWithoutAChangeLeavesEveryKindAsStored)
{
    // Every page shown and confirmed: lengths shown in the unit, absent properties
    // and a natural width scale of 0 come back exactly as stored.
    AppOptions().m_nUnit = 1; // inches: shown lengths are rounded
    auto barcode = std::make_unique<CDrawBarcode>(CRect(1234, 1357, 5000, 3000));
    barcode->m_nSymbology = SYM_CODE128;
    // Two dots at 203 dpi in module units. MulDiv rounds this to a value that is not a whole
    // number in the shown unit.
    barcode->m_nModuleWidth = MulDiv(2, kModuleUnitsPerInch, 203);
    barcode->m_nRatio = 300;
    barcode->m_nTextPosition = BCTEXT_BELOW;
    barcode->m_nHeight = 1111;
    auto text = std::make_unique<CDrawText>(CRect(1234, 1357, 5000, 2000));
    // The font page takes the script and pitch of the catalogue's font; a text that
    // already has them is left alone.
    const CGMFont* face = dynamic_cast<const CFontsEnum&>(*sd.doc.GetFontCatalog()).FindFont(text->m_strFaceName);
    ASSERT_NE(face, nullptr);
    text->m_nCharSet = face->GetCharSetAt(0).GetCharSet();
    text->m_nPitchAndFamily = face->GetPitchAndFamily();
    // Corners such as 5001 and 3003, and a 123 x 77 corner size, do not show as exact inches.
    auto rect = std::make_unique<CDrawRect>(CRect(1234, 1357, 5001, 3003));
    rect->m_nShape = RECTSHAPE_ROUNDED;
    rect->m_sizeCorner = CSize{123, 77};
    auto line = std::make_unique<CDrawLine>(CRect(1234, 1357, 5001, 1387));
    auto rfid = std::make_unique<CDrawRfid>(CRect(1234, 1357, 5000, 2000));
    CDrawObj* objects[] = {&sd.Add(std::move(barcode)), &sd.Add(std::move(text)), &sd.Add(std::move(rect)),
                           &sd.Add(std::move(line)), &sd.Add(std::move(rfid))};
    for (CDrawObj* object : objects) {
        // Only these three kinds get a variable "1234". This gives the data-source page a value to
        // show and store back.
        if (object->m_nKind == OBJKIND_BARCODE || object->m_nKind == OBJKIND_TEXT || object->m_nKind == OBJKIND_RFID)
            object->AddVariable(sd.doc.AddVariable(std::make_unique<CVariable>(std::string_view("1234"))));
        // The rectangle is fitted to the content before the snapshot, so OK does not count the
        // fitting as a change.
        object->RecalcRect(); // a text or barcode takes its rectangle from its content
        CObjectSheet sheet("", choosers);
        sheet.SetObject(object);
        // The snapshot is taken after SetObject, which may already put the object in its normal
        // form.
        const auto before = test::Stored(*object);
        // Showing a page creates it. Only pages that were created store on OK, so each page is
        // shown to bring it into the check.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            sheet.SetActivePage(i);
        EXPECT_TRUE(sheet.OnOK());
        const auto after = test::Stored(*object);
        // The first byte offset where the snapshots differ is printed, to point at the field that
        // changed.
        const auto differ = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
        EXPECT_EQ(after, before) << "kind " << object->m_nKind << ", first difference at byte "
                                 << (differ.first - before.begin());
    }
}

// A page that was never shown is not created and stores nothing on OK, even if the sheet's shared
// record for it was changed.
TEST_F(SheetTest, PagesNeverShownWriteNothing)
{
    auto& text = sd.Add(std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500)));
    CObjectSheet sheet("", choosers);
    sheet.SetObject(&text);
    // The text sheet opens on its data-source page, and no other page is created yet.
    EXPECT_EQ(sheet.GetActivePage(), sheet.DataSourcePage());
    EXPECT_FALSE(sheet.FontPage().IsCreated());
    EXPECT_FALSE(sheet.TextPage().IsCreated());
    EXPECT_FALSE(sheet.GeneralPage().IsCreated());
    // The text record in the sheet changes, but its page was never shown.
    sheet.GetTextAttrib().lineWidth = 9999;
    EXPECT_TRUE(sheet.OnOK());
    // The rectangle keeps its width of 3000 - 1000 = 2000.
    EXPECT_EQ(text.m_rect.Width(), 2000);
}

// Switching the text position on the barcode page removes the font page or puts it back while the
// sheet is open. When removed, the font page stores nothing, even edits made on it earlier.
TEST_F(SheetTest, TheBarcodePageAddsAndRemovesTheFontPage)
{
    auto code128 = std::make_unique<CDrawBarcode>(CRect(0, 0, 1000, 1000));
    code128->m_nSymbology = SYM_CODE128;
    code128->m_nTextPosition = BCTEXT_BELOW;
    auto& barcode = sd.Add(std::move(code128));
    // The stored strike-out value, used both to flip the check box and to confirm it was not
    // stored.
    const int strikeOut = barcode.m_bStrikeOut;
    CObjectSheet sheet("", choosers);
    sheet.SetObject(&barcode);
    CFontPage& font = Show(sheet, sheet.FontPage());
    // Checks the box opposite to the stored value, so a store would show as a change.
    font.SetChecked(IDC_FONT_STRIKEOUT, strikeOut == 0);
    font.Handle(IDC_FONT_STRIKEOUT, PageEvent::Clicked);

    CBarcodePage& page = Show(sheet, sheet.BarcodePage());
    // With no text, page 204 leaves the list: {209, 205, 206}.
    page.SetSelection(IDC_BC_POSITION, BCTEXT_NONE);
    page.Handle(IDC_BC_POSITION, PageEvent::Changed);
    EXPECT_EQ(PageIds(sheet), (std::vector<int>{209, 205, 206}));
    page.SetSelection(IDC_BC_POSITION, BCTEXT_BELOW);
    page.Handle(IDC_BC_POSITION, PageEvent::Changed);
    // When the font page is put back it is appended at the end, after 206, not restored to its
    // first place.
    EXPECT_EQ(PageIds(sheet), (std::vector<int>{209, 205, 206, 204})) << "added back after the general page";
    page.SetSelection(IDC_BC_POSITION, BCTEXT_NONE);
    page.Handle(IDC_BC_POSITION, PageEvent::Changed);

    // The font page is removed again before OK, so its strike-out edit is dropped.
    EXPECT_TRUE(sheet.OnOK());
    EXPECT_EQ(barcode.m_nTextPosition, BCTEXT_NONE);
    EXPECT_EQ(barcode.m_bStrikeOut, strikeOut) << "the removed font page wrote nothing";
}

// The tip is the string whose id is the control's id; a "\n" in it splits the two parts. Id 0 and
// 1804 give nullopt.
TEST_F(SheetTest, TheToolTipOfAControlIsTheStringOfItsId)
{
    EXPECT_EQ(CObjectSheet::GetToolTipText(1507), "输入一个共享变量名称\n变量名称");
    EXPECT_EQ(CObjectSheet::GetToolTipText(0), std::nullopt);
    EXPECT_EQ(CObjectSheet::GetToolTipText(1804), std::nullopt);
}

// The rectangle starts reversed, with left 3000 to the right of right 1000. SetObject swaps the
// corners into order and sets the other diagonal direction, so DrawsRising stays the same.
TEST_F(SheetTest, OpeningASheetPutsAReversedLineInOrderWithItsDirection)
{
    auto reversed = std::make_unique<CDrawLine>(CRect(3000, 1000, 1000, 2000));
    reversed->m_nDirection = LINEDIR_FIRST_DIAGONAL;
    auto& line = sd.Add(std::move(reversed));
    const bool rising = line.DrawsRising();
    CObjectSheet sheet("", choosers);
    sheet.SetObject(&line);
    EXPECT_EQ(line.m_rect, CRect(1000, 1000, 3000, 2000));
    EXPECT_EQ(line.DrawsRising(), rising);
    EXPECT_EQ(line.m_nDirection, LINEDIR_OTHER_DIAGONAL);
}

// Shows that after the sheet normalizes a reversed line, the property command can tell nothing
// changed and put back the stored bytes exactly.
TEST_F(SheetTest, AnUnchangedEditOfAReversedLineCanBeTakenBackExactly)
{
    // What the property command does around the sheet: a copy before, the sheet's
    // normal form, "nothing changed" judged against the copy put in the same form,
    // and then the stored corners taken back.
    auto reversed = std::make_unique<CDrawLine>(CRect(3000, 2000, 1000, 1000));
    reversed->m_nDirection = LINEDIR_OTHER_DIAGONAL;
    auto& line = sd.Add(std::move(reversed));
    // The bytes before any normal form, which RestoreObjectRect must reproduce.
    const auto stored = test::Stored(line);
    const std::unique_ptr<CDrawObj> before = line.Clone();
    CObjectSheet sheet("", choosers);
    sheet.SetObject(&line);
    // Every page is shown, so each page's store runs in OnOK.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        sheet.SetActivePage(i);
    ASSERT_TRUE(sheet.OnOK());
    // The copy is normalized the same way the sheet normalized the line. Only then does IsEqual
    // compare like with like.
    const std::unique_ptr<CDrawObj> compared = before->Clone();
    NormalizeObjectRect(*compared);
    EXPECT_TRUE(compared->IsEqual(line)) << "nothing changed";
    // Puts back the corners from the copy taken before the sheet, undoing the swap made by
    // SetObject.
    RestoreObjectRect(line, *before);
    EXPECT_EQ(test::Stored(line), stored);
}

} // namespace
} // namespace glyph
