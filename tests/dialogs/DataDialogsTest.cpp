// The print-time prompt, change-data and prompt-order dialogs without a display:
// pages and Return in the prompt, the remembered entry and editable kinds of the
// change-data list, and the moves of the prompt order.
#include "dialogs/DataChangeDlg.h"
#include "dialogs/DataNameVarDlg.h"
#include "dialogs/PromptInputDlg.h"
#include "document/Variable.h"

#include <gtest/gtest.h>

namespace glyph::test {
namespace {

using Focus = CPromptInputDlg::Focus;
using Action = CPromptInputDlg::ReturnAction;

CPromptInputDlg Prompts(int n)
{
    // Builds n notes whose index, caption and value all carry i, so a test can tell which note a
    // row or page shows: with 25 notes, note 24 has "caption 24" and "value 24".
    std::vector<CPromptInputDlg::PromptNote> notes;
    for (int i = 0; i < n; ++i)
        notes.push_back({i, "caption " + std::to_string(i), "value " + std::to_string(i)});
    return CPromptInputDlg(std::move(notes));
}

// Returns one typed text per row on the current page, each the prefix plus the note's index over
// all pages. On page 1 with prefix "t" that is "t10" to "t19", so a test can see which page's
// entries reached which notes.
std::vector<std::string> Typed(const CPromptInputDlg& dialog, const std::string& prefix)
{
    std::vector<std::string> fields;
    for (int row = 0; row < dialog.RowsShown(); ++row)
        fields.push_back(prefix + std::to_string(dialog.GetPage() * kPromptRowsPerPage + row));
    return fields;
}

TEST(PromptInputDlg, PagesOfTenWithTheRemainderLast)
{
    struct Case {
        int notes;
        std::vector<int> rows; // per page
        bool buttons;
    };
    // Pages hold ten rows, with the remainder on an extra last page: 25 notes give 10, 10 and 5
    // rows and GetLastPage 2. Page buttons appear only once there is a second page.
    const Case cases[] = {
        {1, {1}, false}, {10, {10}, false}, {11, {10, 1}, true}, {20, {10, 10}, true}, {25, {10, 10, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes);
        CPromptInputDlg dialog = Prompts(c.notes);
        EXPECT_EQ(dialog.ShowsPageButtons(), c.buttons);
        EXPECT_EQ(dialog.GetLastPage() + 1, static_cast<int>(c.rows.size()));
        for (std::size_t page = 0; page < c.rows.size(); ++page)
            EXPECT_EQ(dialog.RowsOnPage(static_cast<int>(page)), c.rows[page]) << "page " << page;
    }
}

TEST(PromptInputDlg, ReturnWalksTheFieldsAndPagesThenFocusesOk)
{
    CPromptInputDlg dialog = Prompts(25);
    EXPECT_FALSE(dialog.CanGoBack());
    // Return in a field that is not the page's last moves on to the next field; with the focus
    // elsewhere it does nothing.
    EXPECT_EQ(dialog.OnReturn(Focus::field, 4, Typed(dialog, "t")), Action::nextField);
    EXPECT_EQ(dialog.OnReturn(Focus::other, 0, Typed(dialog, "t")), Action::nothing);
    // Row 10 of page 1 reads the page and goes to page 2.
    EXPECT_EQ(dialog.OnReturn(Focus::field, 9, Typed(dialog, "t")), Action::firstFieldShown);
    EXPECT_EQ(dialog.GetPage(), 1);
    EXPECT_EQ(dialog.Notes()[9].m_strValue, "t9");
    EXPECT_EQ(dialog.Notes()[10].m_strValue, "value 10");
    EXPECT_EQ(dialog.RowNote(0).m_strCaption, "caption 10");
    // NextPage stores the shown page's entries before moving, so u10..u19 go into notes 10..19 and
    // page 2 holds only notes 20..24.
    dialog.NextPage(Typed(dialog, "u"));
    EXPECT_FALSE(dialog.CanGoOn());
    // Row 5 of page 3 is the last field of all: OK gets the focus.
    EXPECT_EQ(dialog.OnReturn(Focus::field, 4, Typed(dialog, "v")), Action::focusOk);
    dialog.NextPage(Typed(dialog, "w")); // stays on the last page
    EXPECT_EQ(dialog.GetPage(), 2);
    // PrevPage also stores the shown entries first, which is why note 24 holds "x24" although the
    // earlier Return typed "v24".
    dialog.PrevPage(Typed(dialog, "x"));
    EXPECT_EQ(dialog.GetPage(), 1);
    EXPECT_EQ(dialog.Notes()[24].m_strValue, "x24");
    // Return on OK stores the page shown and closes, so notes 10..19 become y10..y19; note 0 keeps
    // the "t0" stored when page 0 was left.
    EXPECT_EQ(dialog.OnReturn(Focus::okButton, 0, Typed(dialog, "y")), Action::closeOk);
    EXPECT_EQ(dialog.Notes()[10].m_strValue, "y10");
    EXPECT_EQ(dialog.Notes()[0].m_strValue, "t0");
}

class DataChangeDlgTest : public ::testing::Test {
protected:
    // The remembered entry is static and outlives each dialog, so it is reset before and after
    // every test to keep one test's choice out of another.
    DataChangeDlgTest() { CDataChangeDlg::ResetRememberedIndex(); }
    ~DataChangeDlgTest() override { CDataChangeDlg::ResetRememberedIndex(); }

    static CDataChangeDlg Dialog(std::vector<int> kinds)
    {
        CDataChangeDlg dialog;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            dialog.m_rows.push_back({static_cast<int>(i), kinds[i], "name" + std::to_string(i), "值" + std::to_string(i), nullptr});
        return dialog;
    }
};

TEST_F(DataChangeDlgTest, TheRememberedEntryOutlivesTheDialogAndFallsBackToTheLast)
{
    CDataChangeDlg first = Dialog({0, 0, 0, 0});
    first.OnInitDialog();
    EXPECT_EQ(first.GetSelection(), 3); // nothing remembered: the last
    first.Select(2);
    // The counter is one-based: selection 2 of 4 rows reads 3/4.
    EXPECT_EQ(first.CounterText(), "子串： 3/4");
    EXPECT_EQ(first.NameText(), "共享名称：name2");

    // The selection remembered from the first dialog (2) still fits three rows, so it is chosen.
    // With two rows it is out of range, and the last row, 1, is taken instead.
    CDataChangeDlg next = Dialog({0, 0, 0});
    next.OnInitDialog();
    EXPECT_EQ(next.GetSelection(), 2);
    CDataChangeDlg fewer = Dialog({0, 0});
    fewer.OnInitDialog();
    EXPECT_EQ(fewer.GetSelection(), 1);
}

TEST_F(DataChangeDlgTest, OnlyConstantsSerialsAndKeyboardInputCanBeEdited)
{
    const std::pair<int, bool> kinds[] = {
        {VARKIND_CONSTANT, true}, {VARKIND_SERIAL, true},  {VARKIND_DATABASE, false}, {VARKIND_DATE, false},
        {VARKIND_TIME, false},    {VARKIND_KEYBOARD, true}, {VARKIND_SCRIPT, false},
    };
    // Row i was given kind i, so selecting by a kind's value reaches the row of that kind. A kind
    // that cannot be edited must also ignore OnChangeData.
    CDataChangeDlg dialog = Dialog({0, 1, 2, 3, 4, 5, 6});
    dialog.OnInitDialog();
    for (const auto& [kind, editable] : kinds) {
        SCOPED_TRACE(kind);
        dialog.Select(kind);
        EXPECT_EQ(dialog.IsValueEditable(), editable);
        dialog.OnChangeData("edited");
        EXPECT_EQ(dialog.SelectedValue() == "edited", editable);
    }
}

TEST_F(DataChangeDlgTest, TheSampleMarksTheSelectedEntryInCharacters)
{
    CDataChangeDlg dialog = Dialog({0, 0, 0});
    dialog.OnInitDialog();
    dialog.Select(1);
    // The sample joins every row's value, and its selection counts characters, not bytes: "值0" is
    // two characters, so row 1 spans 2 to 4, and 2 to 5 once "abc" replaces it.
    EXPECT_EQ(dialog.SampleText(), "值0值1值2");
    EXPECT_EQ(dialog.SampleSelection(), (std::pair<long, long>{2, 4}));
    dialog.OnChangeData("abc");
    EXPECT_EQ(dialog.SampleText(), "值0abc值2");
    EXPECT_EQ(dialog.SampleSelection(), (std::pair<long, long>{2, 5}));
}

TEST_F(DataChangeDlgTest, TheObjectFontReplacesTheDialogFontOnlyWhenItDiffers)
{
    CDataChangeDlg dialog = Dialog({0});
    // ChooseFont returns nothing when the object has no font or its face and charset match the
    // dialog's. A different face replaces the dialog's face, while a different charset keeps the
    // third argument's face with the object's charset.
    EXPECT_FALSE(dialog.ChooseFont("Sans", 1, "UI").has_value()); // no font given
    dialog.m_bHasFont = true;
    dialog.m_strFaceName = "Serif";
    dialog.m_nCharSet = 1;
    EXPECT_FALSE(dialog.ChooseFont("Serif", 1, "UI").has_value());
    EXPECT_EQ(dialog.ChooseFont("Sans", 1, "UI")->face, "Serif");
    dialog.m_nCharSet = 134;
    EXPECT_EQ(dialog.ChooseFont("Serif", 1, "UI")->face, "UI");
    EXPECT_EQ(dialog.ChooseFont("Serif", 1, "UI")->charSet, 134);
}

TEST(DataNameVarDlg, MovesKeepTheEntrySelectedAndStopAtTheEnds)
{
    CVariable a(VARKIND_KEYBOARD), b(VARKIND_KEYBOARD), c(VARKIND_KEYBOARD);
    a.m_strName = "a";
    b.m_strName = "b";
    c.m_strName = "c";
    c.m_strPrompt = "C?";
    CDataNameVarDlg dialog;
    for (CVariable* v : {&a, &b, &c})
        dialog.m_rows.push_back({static_cast<int>(dialog.m_rows.size()), v->m_nKind, v->m_strName, v->m_strValue, v});
    const auto order = [&] {
        std::string names;
        for (const VARCHANGEINFO& row : dialog.m_rows)
            names += row.m_pVariable->m_strName;
        return names;
    };
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.NameText(), "a");
    // At the top OnFirst and OnUp change nothing, just as OnLast and OnDown do at the bottom.
    dialog.OnFirst();
    dialog.OnUp();
    EXPECT_EQ(order(), "abc");
    dialog.Select(2);
    EXPECT_EQ(dialog.PromptText(), "C?");
    dialog.OnLast();
    dialog.OnDown();
    EXPECT_EQ(order(), "abc");
    // Moves take the selected row with them: c goes from 2 to 1 and the selection follows to 1,
    // then OnFirst puts c at the front and OnLast at the back.
    dialog.OnUp();
    EXPECT_EQ(order(), "acb");
    EXPECT_EQ(dialog.GetSelection(), 1);
    dialog.OnFirst();
    EXPECT_EQ(order(), "cab");
    dialog.OnLast();
    EXPECT_EQ(order(), "abc");
    dialog.Select(0);
    dialog.OnDown();
    // With the rows reading b, a, c, OK renumbers each index to its new position and clears kind
    // and name, so only the variable pointers still tell the order.
    dialog.OnOK();
    ASSERT_EQ(order(), "bac");
    for (std::size_t i = 0; i < dialog.m_rows.size(); ++i) {
        EXPECT_EQ(dialog.m_rows[i].m_nIndex, static_cast<int>(i));
        EXPECT_EQ(dialog.m_rows[i].m_nKind, 0);
        EXPECT_TRUE(dialog.m_rows[i].m_strName.empty());
    }
}

} // namespace
} // namespace glyph::test
