// The data-source page driven without a window over a real document: the sub-string
// list built from the object's variables and the name list, share names, offsets,
// formats, the database field choice, the sub-string commands, OK and Cancel.
#include "SheetTestSupport.h"

#include "dialogs/DataAdvancedPages.h"
#include "dialogs/DataSourcePage.h"
#include "document/DateTimeFormat.h"
#include "document/FontsEnum.h"
#include "document/GMFont.h"
#include "document/PrintLanguage.h"
#include "document/Variable.h"
#include "objects/DrawText.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

// Installs itself as the user-interaction hook for its lifetime, records every message id and
// answers OK. A test can then check which messages a step raised without a window.
class IdRecorder : public IUserInteraction {
public:
    IdRecorder() { SetUserInteraction(this); }
    ~IdRecorder() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>&, MessageButtons, MessageIcon) override
    {
        ids.push_back(id);
        return MessageAnswer::ok;
    }
    std::vector<int> ids;
};

class DataSourcePageTest : public test::SheetTest {
protected:
    // The sheet is dropped before the base teardown removes the document it points into. The
    // name-list file and clock source are global, so they are reset for later tests.
    void TearDown() override
    {
        sheet.reset();
        CDataSourcePage::SetNameListFile({});
        SetClockSource({});
        test::SheetTest::TearDown();
    }
    // Adds a variable to the document, which owns it, and returns the pointer for binding and
    // later checks.
    CVariable* Var(const std::string& name, const std::string& value, int kind = VARKIND_CONSTANT)
    {
        auto variable = std::make_unique<CVariable>(kind);
        variable->m_strName = name;
        variable->m_strValue = value;
        return sd.doc.AddVariable(std::move(variable));
    }
    // Binds the given variables in order; the same pointer may appear more than once.
    CDrawText& Text(std::initializer_list<CVariable*> variables)
    {
        auto& text = sd.Add(std::make_unique<CDrawText>(CRect(0, 0, 2000, 500)));
        for (CVariable* variable : variables)
            text.AddVariable(variable);
        return text;
    }
    CDataSourcePage& Open(CDrawObj& object)
    {
        // A new sheet replaces any earlier one, which is destroyed without OK and so acts as
        // Cancel.
        sheet = std::make_unique<CObjectSheet>("", choosers);
        sheet->SetObject(&object);
        return Show(*sheet, sheet->DataSource());
    }
    // SetText alone changes nothing; the Changed event makes the page read the box, as typing
    // would.
    static void Type(CDataSourcePage& page, int id, const std::string& text)
    {
        page.SetText(id, text);
        page.Handle(id, PageEvent::Changed);
    }
    static void Choose(CDataSourcePage& page, int id, int index)
    {
        page.SetSelection(id, index);
        page.Handle(id, PageEvent::Changed);
    }
    // Types a share name and leaves the box.
    static void TypeName(CDataSourcePage& page, const std::string& text)
    {
        // Selection -1 makes the combo read as free text rather than a list entry, and KillFocus
        // is what commits it.
        page.SetSelection(IDC_SHARE_NAME, -1);
        page.SetText(IDC_SHARE_NAME, text);
        page.Handle(IDC_SHARE_NAME, PageEvent::KillFocus);
    }
    // Returns the index of the share-name entry with exactly that text, or -1.
    static int NameIndex(const CDataSourcePage& page, const std::string& text)
    {
        const auto& names = page.ShareNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].text == text)
                return static_cast<int>(i);
        return -1;
    }
    // Every variable's stored bytes, id and bound objects, and every object's bindings.
    std::vector<std::uint8_t> Snapshot() const
    {
        // Each variable with its id and bound objects' indices, then each object's bound variable
        // indices, go into bytes that change if any value, id or binding does.
        CArchive ar;
        for (CVariable* variable : sd.doc.GetVariableList()) {
            variable->Serialize(ar);
            ar << variable->m_nId << static_cast<int>(variable->GetBoundObjects().size());
            for (const CDrawObj* object : variable->GetBoundObjects())
                ar << sd.doc.GetObjectIndex(object);
        }
        for (const CDrawObj* object : sd.doc.GetObjectList())
            for (const CVariable* variable : object->GetVariables())
                ar << sd.doc.GetVariableIndex(variable);
        return ar.Bytes();
    }
    static std::time_t LocalNoon(int year, int month, int day)
    {
        // Noon keeps a daylight-saving shift from moving the time into another day; tm_isdst -1
        // lets mktime decide whether one applies.
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }

    std::unique_ptr<CObjectSheet> sheet;
};

TEST_F(DataSourcePageTest, AVariableBoundTwiceShowsTwiceAsOneCopyAndStaysBoundTwice)
{
    CVariable* lot = Var("Lot", "A1");
    CVariable* other = Var("lot", "B2"); // differs only in case: counts as the same name
    CDrawText& text = Text({lot, other, lot});
    CDataSourcePage& page = Open(text);
    // Lot, lot and Lot show as one copy three times, since names match without case.
    ASSERT_EQ(page.SubStrings().size(), 3u);
    EXPECT_EQ(page.SubStrings()[0], page.SubStrings()[1]);
    EXPECT_EQ(page.SubStrings()[0], page.SubStrings()[2]);
    EXPECT_NE(page.SubStrings()[0], lot) << "the page works on a copy";
    EXPECT_EQ(page.Holder().GetVariables().size(), 3u);

    // OK binds the document's Lot in all three places and removes lot, which lost its only
    // binding.
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(text.GetVariables(), (std::vector<CVariable*>{lot, lot, lot}));
    EXPECT_EQ(sd.doc.GetVariableList(), std::vector<CVariable*>{lot}) << "the second spelling went with its binding";
}

TEST_F(DataSourcePageTest, AnObjectWithoutVariablesGetsOneConstantThatOkBinds)
{
    CDrawText& text = Text({});
    CDataSourcePage& page = Open(text);
    // An object with no variables gets one constant with the value "12345678"; OK gives it an id
    // above 0 and adds it to the document.
    ASSERT_EQ(page.SubStrings().size(), 1u);
    EXPECT_EQ(page.GetCurrent()->m_strValue, "12345678");
    ASSERT_TRUE(sheet->OnOK());
    ASSERT_EQ(text.GetVariables().size(), 1u);
    EXPECT_GT(text.GetVariables()[0]->m_nId, 0);
    EXPECT_EQ(sd.doc.GetVariableList(), text.GetVariables());
}

TEST_F(DataSourcePageTest, NameListFileLinesAddNamesOrLabelExistingOnes)
{
    const auto dir = std::filesystem::temp_directory_path() / ("h27names" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "FieldConvertP.txt";
    // Lines are trimmed, the blank one is skipped and \r\n is accepted, leaving the entries
    // "Batch|批号" and "Price|单价".
    std::ofstream(file) << "  Batch|批号  \r\n\r\nPrice|单价\n";
    CDataSourcePage::SetNameListFile(file.string());

    CVariable* price = Var("Price", "9.90");
    CDrawText& text = Text({price});
    CDataSourcePage& page = Open(text);
    // The file is removed right after Open, so the page must have read it then.
    std::filesystem::remove_all(dir);

    const int batch = NameIndex(page, "Batch|批号");
    ASSERT_GE(batch, 0);
    // A line naming no variable gives an entry without one. A line naming a bound variable
    // replaces its shown text and points at the page's copy, while FindShareName matches the part
    // before '|'.
    EXPECT_EQ(page.ShareNames()[batch].variable, nullptr);
    const int priceEntry = NameIndex(page, "Price|单价");
    ASSERT_GE(priceEntry, 0) << "the file's line replaces the shown text";
    EXPECT_EQ(page.ShareNames()[priceEntry].variable, page.GetCurrent());
    EXPECT_EQ(NameIndex(page, "Price"), -1);
    EXPECT_EQ(page.FindShareName("Price"), priceEntry);

    // Choosing a line-only entry makes a new constant named by the part before '|', with the whole
    // line as its value.
    Choose(page, IDC_SHARE_NAME, batch);
    const CVariable* made = page.GetCurrent();
    EXPECT_EQ(made->m_strName, "Batch");
    EXPECT_EQ(made->m_strValue, "Batch|批号");
    EXPECT_EQ(made->m_nKind, VARKIND_CONSTANT);
    EXPECT_EQ(made->m_nTextFlags, VARFLAG_FROM_NAMELIST);
    EXPECT_EQ(page.FindShareName("Price"), -1) << "Price was bound only here";

    // Price lost its only binding, so after OK it leaves the document.
    ASSERT_TRUE(sheet->OnOK());
    ASSERT_EQ(text.GetVariables().size(), 1u);
    EXPECT_EQ(text.GetVariables()[0]->m_strName, "Batch");
    EXPECT_EQ(sd.doc.FindVariable("Price"), nullptr) << "unbound from its last object, it left the document";
}

TEST_F(DataSourcePageTest, TypingANameWithADescriptionPicksThatName)
{
    CVariable* price = Var("Price", "9.90");
    CDrawText& other = Text({price});
    CDrawText& text = Text({});
    CDataSourcePage& page = Open(text);
    // Only the text before '|' picks the name: the page takes a copy with Price's id, and OK binds
    // the document's Price here as well as in the other object.
    TypeName(page, "Price|whatever follows");
    EXPECT_EQ(page.GetCurrent()->m_strName, "Price");
    EXPECT_EQ(page.GetCurrent()->m_nId, price->m_nId);
    EXPECT_NE(page.GetCurrent(), price);
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(text.GetVariables(), std::vector<CVariable*>{price});
    EXPECT_EQ(other.GetVariables(), std::vector<CVariable*>{price});
}

TEST_F(DataSourcePageTest, SubStringCommandsFollowTheList)
{
    CDrawText& text = Text({Var("", "A")});
    CDataSourcePage& page = Open(text);
    const auto enabled = [&page](int id) { return page.Control(id).enabled; };
    // Move up also needs a row above and move down a row below.
    EXPECT_FALSE(enabled(ID_SUB_DELETE)) << "an object keeps one sub-string";
    EXPECT_FALSE(enabled(ID_SUB_PASTE));
    EXPECT_FALSE(enabled(ID_SUB_MOVEUP));
    EXPECT_FALSE(enabled(ID_SUB_MOVEDOWN));

    // New adds after the copied entry and selects it, so paste and move up come on and move down
    // stays off at the end.
    page.Handle(ID_SUB_COPY, PageEvent::Clicked);
    page.Handle(ID_SUB_NEW, PageEvent::Clicked);
    ASSERT_EQ(page.SubStrings().size(), 2u);
    EXPECT_EQ(page.Control(IDC_SUB_LIST).selection, 1);
    EXPECT_TRUE(enabled(ID_SUB_DELETE));
    EXPECT_TRUE(enabled(ID_SUB_PASTE));
    EXPECT_TRUE(enabled(ID_SUB_MOVEUP));
    EXPECT_FALSE(enabled(ID_SUB_MOVEDOWN));

    page.Handle(ID_SUB_PASTE, PageEvent::Clicked); // before the selected entry
    ASSERT_EQ(page.SubStrings().size(), 3u);
    EXPECT_EQ(page.Control(IDC_SUB_LIST).selection, 1);
    EXPECT_EQ(page.GetCurrent()->m_strValue, "A");
    EXPECT_EQ(page.GetCurrent()->m_nId, 0) << "a pasted sub-string becomes a new variable";
    page.Handle(ID_SUB_MOVEUP, PageEvent::Clicked);
    EXPECT_EQ(page.Control(IDC_SUB_LIST).selection, 0);
    // After the move the list holds the pasted A, the original A and the new constant, so the
    // sample is "AA12345678" with its first character marked.
    EXPECT_EQ(page.Control(IDC_DATA_SAMPLE).text, "AA12345678");
    EXPECT_EQ(page.GetSampleSelStart(), 0u);
    EXPECT_EQ(page.GetSampleSelEnd(), 1u);
    EXPECT_EQ(page.Holder().GetVariables(), page.SubStrings()) << "the holder follows the list's order";

    // Two deletes leave one entry and a third is refused, keeping the new constant.
    page.Handle(ID_SUB_DELETE, PageEvent::Clicked);
    page.Handle(ID_SUB_DELETE, PageEvent::Clicked);
    EXPECT_EQ(page.SubStrings().size(), 1u);
    page.Handle(ID_SUB_DELETE, PageEvent::Clicked);
    EXPECT_EQ(page.SubStrings().size(), 1u);
    EXPECT_EQ(page.GetCurrent()->m_strValue, "12345678");
}

TEST_F(DataSourcePageTest, OffsetsAreShownAndRefusedOutsideTheirRanges)
{
    struct Case {
        int kind;
        int stored;
        const char* shownFirst;
        const char* shownMinutes;
        const char* typedFirst;
        const char* typedMinutes;
        int message;
        int offset;
        const char* first;
        const char* minutes;
    };
    // Dates show whole days and drop the remainder, so 3*86400+500 shows 3; times show hours
    // modulo 24 and minutes, so 25 h 300 s shows 1 and 5. A refused day or hour count raises the
    // recorded message and is reset to 0, keeping the minutes. Refused minutes are reset to 0 with
    // the hours kept, so 2 h 60 min becomes 7200.
    const Case cases[] = {
        {VARKIND_DATE, 3 * 86400 + 500, "3", nullptr, "10000", nullptr, 11004, 0, "0", nullptr},
        {VARKIND_DATE, 0, "0", nullptr, "-9999", nullptr, 0, -9999 * 86400, "-9999", nullptr},
        {VARKIND_TIME, 25 * 3600 + 300, "1", "5", "24", "5", 11005, 300, "0", "5"},  // 25 hours show as 1
        {VARKIND_TIME, -25 * 3600, "-1", "0", "2", "60", 11005, 7200, "2", "0"},
        {VARKIND_TIME, 0, "0", "0", "-23", "-59", 0, -23 * 3600 - 59 * 60, "-23", "-59"},
    };
    for (const Case& c : cases) {
        CVariable* variable = Var("", "", c.kind);
        variable->m_nOffset = c.stored;
        CDataSourcePage& page = Open(Text({variable}));
        EXPECT_EQ(page.Control(IDC_OFFSET_FIRST).text, c.shownFirst) << c.stored;
        if (c.shownMinutes != nullptr) {
            EXPECT_EQ(page.Control(IDC_OFFSET_MINUTES).text, c.shownMinutes) << c.stored;
        }
        IdRecorder messages;
        // The minutes box is set without an event, so the Changed on the first box reads both.
        if (c.typedMinutes != nullptr)
            page.SetText(IDC_OFFSET_MINUTES, c.typedMinutes);
        Type(page, IDC_OFFSET_FIRST, c.typedFirst);
        EXPECT_EQ(messages.ids, c.message != 0 ? std::vector<int>{c.message} : std::vector<int>{}) << c.typedFirst;
        EXPECT_EQ(page.GetCurrent()->m_nOffset, c.offset) << c.typedFirst;
        EXPECT_EQ(page.Control(IDC_OFFSET_FIRST).text, c.first) << c.typedFirst;
        if (c.minutes != nullptr) {
            EXPECT_EQ(page.Control(IDC_OFFSET_MINUTES).text, c.minutes) << c.typedMinutes;
        }
        // Each offset lives on the page's copy until OK.
        EXPECT_EQ(variable->m_nOffset, c.stored) << "the document's variable waits for OK";
    }
}

TEST_F(DataSourcePageTest, WeekdayFormatGivesSevenOnSundayAndOneOnMonday)
{
    const struct {
        int day;
        const char* value;
    } days[] = {{13, "7"}, {14, "1"}}; // 13 December 2026 is a Sunday
    for (const auto& d : days) {
        const std::time_t noon = LocalNoon(2026, 12, d.day);
        // The clock is pinned so the weekday value does not depend on when the test runs.
        SetClockSource([noon] { return noon; });
        CVariable* date = Var("", "", VARKIND_DATE);
        date->m_nFormat = DATEFMT_WEEKDAY_MONDAY;
        CDataSourcePage& page = Open(Text({date}));
        EXPECT_EQ(page.GetCurrent()->m_strValue, d.value);
        EXPECT_EQ(page.Control(IDC_DATA_VALUE).text, d.value);
        const CtlState& formats = page.Control(IDC_DATA_FIELD);
        ASSERT_EQ(formats.items.size(), static_cast<std::size_t>(kDateFormatCount));
        EXPECT_EQ(formats.selection, DATEFMT_WEEKDAY_MONDAY);
        // Each format entry shows the current value before its description. One day's offset moves
        // 7 on to 1 and 1 on to 2.
        EXPECT_EQ(formats.items[DATEFMT_WEEKDAY_MONDAY], std::string(d.value) + " (周中第几天:周日是7)");
        Type(page, IDC_OFFSET_FIRST, "1"); // one day later
        EXPECT_EQ(page.GetCurrent()->m_strValue, d.day == 13 ? "1" : "2");
    }
}

TEST_F(DataSourcePageTest, DatabaseFieldPrefersTheWholeNameToAPrefix)
{
    struct Case {
        const char* stored;
        int selected;
        const char* field;
    };
    // An exact name, matched without case, wins over an earlier prefix, and the column is
    // rewritten from the list, so price\n7 becomes Price\n1. Failing that, the first prefix match
    // is taken; with no match the selection is -1 and the binding kept; an empty binding takes the
    // first field.
    const Case cases[] = {
        {"Price\n1", 1, "Price\n1"},       // PriceOld comes first but is not the field
        {"price\n7", 1, "Price\n1"},       // case aside; the column follows the list
        {"Pri\n0", 0, "PriceOld\n0"},      // no whole name: the first that begins with it
        {"Qty\n2", -1, "Qty\n2"},          // no field fits: the binding stays
        {"", 0, "PriceOld\n0"},            // none yet: the first field
    };
    // Fields are "column\rname" lines, while a stored binding is "name\ncolumn".
    sd.doc.GetLabelFormat().m_strFieldList = "0\rPriceOld\n1\rPrice\n";
    sd.doc.SetRecordCount(0);
    for (const Case& c : cases) {
        CVariable* field = Var("", "", VARKIND_DATABASE);
        field->m_strField = c.stored;
        CDataSourcePage& page = Open(Text({field}));
        EXPECT_EQ(page.Control(IDC_DATA_FIELD).items, (std::vector<std::string>{"PriceOld", "Price"}));
        EXPECT_EQ(page.Control(IDC_DATA_FIELD).selection, c.selected) << c.stored;
        EXPECT_EQ(page.GetCurrent()->m_strField, c.field) << c.stored;
        // A database field's value comes from the data, so the value box is read-only.
        EXPECT_TRUE(page.IsValueReadOnly());
    }
}

// The data source's field names show on one line and in their order; the chosen
// entry binds the field by its own name.
TEST_F(DataSourcePageTest, FieldNamesShowOnOneLineAndTheFieldIsBoundByItsOwn)
{
    const std::string bad = "\xEF\xBF\xBD";
    const std::string forged = "Qty\xE2\x80\xAE" "dlo\xE2\x80\xA8" "2";
    sd.doc.GetLabelFormat().m_strFieldList = "0\rPrice\n1\r" + forged + "\n";
    sd.doc.SetRecordCount(0);
    CVariable* field = Var("", "", VARKIND_DATABASE);
    field->m_strField = forged + "\n1";
    CDataSourcePage& page = Open(Text({field}));
    // The shown list has the bytes replaced by bad, but the binding is matched and stored with the
    // raw name and its column.
    EXPECT_EQ(page.Control(IDC_DATA_FIELD).items, (std::vector<std::string>{"Price", "Qty" + bad + "dlo" + bad + "2"}));
    EXPECT_EQ(page.Control(IDC_DATA_FIELD).selection, 1) << "the bound field is found by its own name";
    page.SetSelection(IDC_DATA_FIELD, 0);
    page.Handle(IDC_DATA_FIELD, PageEvent::Changed);
    EXPECT_EQ(page.GetCurrent()->m_strField, "Price\n0");
    page.SetSelection(IDC_DATA_FIELD, 1);
    page.Handle(IDC_DATA_FIELD, PageEvent::Changed);
    EXPECT_EQ(page.GetCurrent()->m_strField, forged + "\n1");
}

TEST_F(DataSourcePageTest, RenamingASharedSubStringMakesANewVariableAndValuesChangeForAll)
{
    CVariable* shared = Var("Shared", "A");
    CDrawText& first = Text({shared});
    CDrawText& second = Text({shared});

    CDataSourcePage& page = Open(first);
    // A value edit under a shared name changes the document's variable, which both objects see
    // after OK.
    Type(page, IDC_DATA_VALUE, "B");
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(shared->m_strValue, "B") << "a value edit changes the shared variable";
    EXPECT_EQ(second.GetVariables(), std::vector<CVariable*>{shared});

    CDataSourcePage& again = Open(first);
    Type(again, IDC_DATA_VALUE, "C");
    // Renaming a shared sub-string makes a new variable with id 0 that keeps the value C typed
    // before it. Shared stays listed because the second object uses it.
    TypeName(again, "Own");
    EXPECT_EQ(again.GetCurrent()->m_strName, "Own");
    EXPECT_EQ(again.GetCurrent()->m_nId, 0);
    EXPECT_GE(again.FindShareName("Shared"), 0) << "the other object still uses the name";
    EXPECT_EQ(again.FindShareName("Own"), -1) << "the renamed copy's name does not join the list";
    EXPECT_EQ(again.Control(IDC_SHARE_NAME).text, "Own");
    // After OK the shared variable keeps B and its second binding; the first object gets the new
    // variable, added to the document as Own.
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(shared->m_strValue, "B");
    EXPECT_EQ(second.GetVariables(), std::vector<CVariable*>{shared});
    ASSERT_EQ(first.GetVariables().size(), 1u);
    EXPECT_NE(first.GetVariables()[0], shared);
    EXPECT_EQ(first.GetVariables()[0]->m_strValue, "C");
    EXPECT_EQ(sd.doc.FindVariable("Own"), first.GetVariables()[0]);
}

TEST_F(DataSourcePageTest, PickingAKeptNameAgainStartsFromTheDocumentVariable)
{
    CVariable* shared = Var("Shared", "A");
    CDrawText& first = Text({shared});
    Text({shared});
    CDataSourcePage& page = Open(first);
    Type(page, IDC_DATA_VALUE, "edited");
    TypeName(page, "Own");
    // Choosing the kept name drops the copy's edits, so the value and id come back from the
    // document's Shared.
    Choose(page, IDC_SHARE_NAME, page.FindShareName("Shared"));
    EXPECT_EQ(page.GetCurrent()->m_strValue, "A");
    EXPECT_EQ(page.GetCurrent()->m_nId, shared->m_nId);
}

TEST_F(DataSourcePageTest, CancelLeavesVariablesAndBindingsAsTheyWere)
{
    const auto dir = std::filesystem::temp_directory_path() / ("h27cancel" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "names.txt") << "Batch|批号\n";
    CDataSourcePage::SetNameListFile((dir / "names.txt").string());
    CVariable* shared = Var("Shared", "A");
    CVariable* date = Var("Day", "", VARKIND_DATE);
    CDrawText& first = Text({shared, date});
    Text({shared});
    // The bytes before any edit, compared after Cancel.
    const std::vector<std::uint8_t> before = Snapshot();

    CDataSourcePage& page = Open(first);
    std::filesystem::remove_all(dir);
    Type(page, IDC_DATA_VALUE, "changed");
    Choose(page, IDC_DATA_KIND, VARKIND_SERIAL);
    page.Handle(ID_SUB_COPY, PageEvent::Clicked);
    page.Handle(ID_SUB_PASTE, PageEvent::Clicked);
    TypeName(page, "Renamed");
    // After the paste the list has three entries, so index 2 is a later one, and the offset typed
    // next applies there.
    Choose(page, IDC_SUB_LIST, 2);
    Type(page, IDC_OFFSET_FIRST, "5");
    Choose(page, IDC_SHARE_NAME, NameIndex(page, "Batch|批号"));
    page.Handle(ID_SUB_NEW, PageEvent::Clicked);
    page.Handle(ID_SUB_MOVEUP, PageEvent::Clicked);
    page.Handle(ID_SUB_DELETE, PageEvent::Clicked);
    sheet.reset(); // Cancel: no page stores anything

    // Values, kind, copies, renaming, offsets, a name-list variable, new and deleted entries must
    // all leave the bytes equal.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DataSourcePageTest, PrinterFieldsOnlyForOneSubStringOfAResidentFontOnALanguagePrinter)
{
    sd.doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    sd.doc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
    std::string resident, system;
    // Keeps the last printer-resident and the last other face from the catalogue once the
    // printer's fonts are added.
    for (const CGMFont& font : dynamic_cast<const CFontsEnum&>(*sd.doc.GetFontCatalog()).GetFonts())
        (font.IsPrinterFont() ? resident : system) = font.GetFaceName();
    ASSERT_FALSE(resident.empty());
    struct Case {
        const std::string* face;
        int subStrings;
        bool driverMode;
        bool printerFields;
    };
    // Printer fields need all three: a resident face, exactly one sub-string and driver mode off;
    // each later case breaks one.
    const Case cases[] = {
        {&resident, 1, false, true},
        {&resident, 2, false, false},
        {&system, 1, false, false},
        {&resident, 1, true, false},
    };
    for (const Case& c : cases) {
        // Each case makes a fresh text object, so an earlier case's sub-strings do not carry over.
        sd.doc.GetLabelFormat().SetProperty(LFPROP_USEDRIVER, c.driverMode ? "Y" : "");
        CDrawText& text = Text({Var("", "A", VARKIND_DATE)});
        text.m_strFaceName = *c.face;
        CDataSourcePage& page = Open(text);
        if (c.subStrings == 2)
            page.Handle(ID_SUB_NEW, PageEvent::Clicked);
        EXPECT_EQ(page.UsesPrinterFields(), c.printerFields) << *c.face << " " << c.subStrings << " " << c.driverMode;
    }
}

TEST_F(DataSourcePageTest, AdvancedSettingsReachTheSubStringOnlyOnOk)
{
    CVariable* serial = Var("", "0001", VARKIND_SERIAL);
    CDataSourcePage& page = Open(Text({serial}));
    std::vector<int> pages;
    bool confirm = false;
    // The runner stands in for the modal advanced sheet: it records its pages, sets a maximum
    // length of 3 on the limit page and confirms only when confirm is set.
    page.SetAdvancedRunner([&](CDataAdvancedSheet& advanced) {
        pages.clear();
        for (const CObjectPage* p : advanced.Pages())
            pages.push_back(p->GetDialogId());
        advanced.SetActivePage(1);
        auto& limits = *advanced.LimitPage();
        limits.SetChecked(IDC_LIMIT_MAX_ON, true);
        limits.Handle(IDC_LIMIT_MAX_ON, PageEvent::Clicked);
        limits.SetText(IDC_LIMIT_MAX, "3");
        return confirm && advanced.OnOK();
    });
    page.Handle(IDC_DATA_ADVANCED, PageEvent::Clicked);
    // A serial gets the serial, limit and cut pages in that order; returning false leaves the
    // length flag unset.
    EXPECT_EQ(pages, (std::vector<int>{IDD_DATA_SERIAL_PAGE, IDD_DATA_LIMIT_PAGE, IDD_DATA_CUT_PAGE}));
    EXPECT_EQ(page.GetCurrent()->m_nTextFlags & VARFLAG_MAXLENGTH, 0) << "cancelled";
    confirm = true;
    page.Handle(IDC_DATA_ADVANCED, PageEvent::Clicked);
    EXPECT_EQ(page.GetCurrent()->m_nMaxLength, 3);
    // The value 0001 cut to three characters shows as 000.
    EXPECT_EQ(page.Control(IDC_DATA_SAMPLE).text, "000") << "the sample shows the value with its new rule";
    EXPECT_EQ(serial->m_nTextFlags & VARFLAG_MAXLENGTH, 0) << "the document waits for the sheet's OK";
}

} // namespace
} // namespace glyph
