/*
 * Tests CVariable: its stored byte form, copying and comparison, binding to drawing objects,
 * serial counting, dates and times, database fields and scripts. A Bytes builder writes the
 * expected archive bytes field by field, and Store serializes a variable into a CArchive, so each
 * case compares two byte vectors and then reads the bytes back. FixedClock pins the time, and
 * fakes from DocumentFakes take the place of drivers, fonts, records and script engines. Each
 * factory hook a test installs is cleared again, so later tests get the defaults.
 */
#include "document/Variable.h"
#include "services/Resources.h"

#include "DocumentFakes.h"
#include "FixedClock.h"
#include "services/PrivateBase64.h"
#include "document/Document.h"
#include "objects/LabelNo.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace glyph {
namespace {

using test::FakeDriver;
using test::FakeFonts;
using test::FakeRecords;
using test::FaceTextObject;
using test::FakeScriptEngine;
using test::FixedClock;
using test::RecordingObject;

// Builds a CLabelNo from its index, label and copy counters.
CLabelNo Label(int index, int label, int copy)
{
    CLabelNo no;
    no.m_nIndex = index;
    no.m_nLabel = label;
    no.m_nCopy = copy;
    return no;
}

// --- the stored form

// Bytes written the way the archive stores them, field by field.
class Bytes {
public:
    // Writes the int low byte first through uint32: 0x1000001 gives 01 00 00 01, and -2 gives FE
    // FF FF FF.
    Bytes& I(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // A short string: one length byte, then the code-page bytes.
    Bytes& S(std::string_view utf8)
    {
        // Converts to code-page bytes first, so the length byte counts those bytes rather than
        // UTF-8 ones.
        const std::string bytes = ToCodePage(utf8);
        m_b.push_back(static_cast<std::uint8_t>(bytes.size()));
        m_b.insert(m_b.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A string list: a WORD count, then the strings.
    Bytes& List(const std::vector<std::string>& items)
    {
        // The count is a low byte followed by a zero high byte, so the builder handles lists of
        // fewer than 256 items.
        m_b.push_back(static_cast<std::uint8_t>(items.size()));
        m_b.push_back(0);
        for (const auto& item : items)
            S(item);
        return *this;
    }
    const std::vector<std::uint8_t>& Get() const { return m_b; }

private:
    std::vector<std::uint8_t> m_b;
};

// A default-constructed CArchive is written to, and its bytes are taken; an archive built from
// bytes is read from instead.
std::vector<std::uint8_t> Store(CVariable& variable)
{
    CArchive ar;
    variable.Serialize(ar);
    return ar.TakeBytes();
}

// A list item is "id=value" passed through EncodePrivateText; in these cases 261 holds the script,
// 269 the serial reset, 315 the printer date and 316 the printer time.
std::string Item(int id, std::string_view value) { return EncodePrivateText(std::to_string(id) + "=" + std::string(value)); }

// One variable of each kind with the fields that kind uses set, against the bytes
// of the 33 stored items in their order.
TEST(VariableStoredForm, EachKindByteForByte)
{
    // Every default variable carries the sample script, so each expected list starts with its item
    // 261.
    const std::string script(kSampleScript);
    struct Case {
        const char* name;
        void (*setUp)(CVariable&);
        Bytes expected;
    };
    // The first four stored fields are id, kind, name and value.
    const auto common = [](Bytes b, int id, int kind, std::string_view name, std::string_view value) {
        return b.I(id).I(kind).S(name).S(value);
    };
    const std::string prompt = "输入数据：";
    // After those come serial base, step, repeat, serial mode, alphabet, reserved 1 and 2, field,
    // format, offset, reserved 3, prompt and reserved 4. Then come text flags, min length, pad
    // side, pad char, max length, cut side, reserved int, drop left, drop right, keep mode, keep
    // count, allowed set, allowed chars, illegal action, replacement char and the item list.
    const Case cases[] = {
        {"constant",
         [](CVariable& v) { v.m_nId = 3; v.m_strName = "Text"; v.m_strValue = "中文 A"; },
         common(Bytes(), 3, 0, "Text", "中文 A").I(0).I(1).I(1).I(0)
             .S("0123456789").S("").S("").S("").I(0).I(0).S("").S(prompt).S("")
             .I(0).I(1).I(0).I('0').I(8).I(0).I(0).I(0).I(0).I(0).I(1).I(0)
             .S("1234567890").I(0).I('0').List({Item(261, script)})},
        {"serial",
         [](CVariable& v) {
             v.m_nId = 4; v.m_nKind = VARKIND_SERIAL; v.m_strValue = "A-001"; v.m_nSerialBase = SERIALBASE_OWN;
             v.m_nStep = -2; v.m_nRepeat = 3; v.m_nSerialMode = SERIALMODE_PRINTED; v.m_strAlphabet = "01";
             // These two flags store as the single int 0x1000001, followed by the minimum length
             // 6; the reset property adds item 269 after the script.
             v.m_nTextFlags = VARFLAG_PROMPTSTART | VARFLAG_MINLENGTH; v.m_nMinLength = 6;
             v.SetProperty(VARPROP_SERIALRESET, "1");
         },
         common(Bytes(), 4, 1, "", "A-001").I(4).I(-2).I(3).I(1)
             .S("01").S("").S("").S("").I(0).I(0).S("").S(prompt).S("")
             .I(0x1000001).I(6).I(0).I('0').I(8).I(0).I(0).I(0).I(0).I(0).I(1).I(0)
             .S("1234567890").I(0).I('0').List({Item(261, script), Item(269, "1")})},
        {"database",
         [](CVariable& v) { v.m_nId = 5; v.m_nKind = VARKIND_DATABASE; v.m_strValue = ""; v.m_strField = "Name\n2"; },
         common(Bytes(), 5, 2, "", "").I(0).I(1).I(1).I(0)
             .S("0123456789").S("").S("").S("Name\n2").I(0).I(0).S("").S(prompt).S("")
             .I(0).I(1).I(0).I('0').I(8).I(0).I(0).I(0).I(0).I(0).I(1).I(0)
             .S("1234567890").I(0).I('0').List({Item(261, script)})},
        {"date",
         [](CVariable& v) {
             v.m_nId = 6; v.m_nKind = VARKIND_DATE; v.m_strValue = "2024-01-06"; v.m_nFormat = 1;
             // The offset is stored in seconds, -172800, right after the format, and the two
             // printer properties add items 315 and 316.
             v.m_nOffset = -2 * 86400; v.SetProperty(VARPROP_PRINTERDATE, "1"); v.SetProperty(VARPROP_PRINTERTIME, "4");
         },
         common(Bytes(), 6, 3, "", "2024-01-06").I(0).I(1).I(1).I(0)
             .S("0123456789").S("").S("").S("").I(1).I(-2 * 86400).S("").S(prompt).S("")
             .I(0).I(1).I(0).I('0').I(8).I(0).I(0).I(0).I(0).I(0).I(1).I(0)
             .S("1234567890").I(0).I('0').List({Item(261, script), Item(315, "1"), Item(316, "4")})},
        {"time",
         [](CVariable& v) {
             v.m_nId = 7; v.m_nKind = VARKIND_TIME; v.m_strValue = "14:05"; v.m_nFormat = 5; v.m_nOffset = 5400;
             // The maximum-length flag stores as 2, with max length 4 and cut side 1 in the fifth
             // and sixth ints of the text-rule block.
             v.m_nTextFlags = VARFLAG_MAXLENGTH; v.m_nMaxLength = 4; v.m_nCutSide = 1;
         },
         common(Bytes(), 7, 4, "", "14:05").I(0).I(1).I(1).I(0)
             .S("0123456789").S("").S("").S("").I(5).I(5400).S("").S(prompt).S("")
             .I(2).I(1).I(0).I('0').I(4).I(1).I(0).I(0).I(0).I(0).I(1).I(0)
             .S("1234567890").I(0).I('0').List({Item(261, script)})},
        {"keyboard",
         [](CVariable& v) {
             // Every text-rule and reserved field is set away from its default, which pins where
             // each one sits in the stored order; these three flags store as 0x70.
             v.m_nId = 8; v.m_nKind = VARKIND_KEYBOARD; v.m_strValue = "x"; v.m_strPrompt = "Lot?";
             v.m_nTextFlags = VARFLAG_DROPLEFT | VARFLAG_DROPRIGHT | VARFLAG_KEEP; v.m_nDropLeft = 1;
             v.m_nDropRight = 2; v.m_nKeepMode = 2; v.m_nKeepCount = 3; v.m_nAllowedSet = 4;
             v.m_strAllowedChars = "AB"; v.m_nIllegalAction = 1; v.m_nReplaceChar = '#';
             v.m_strReserved1 = "r1"; v.m_strReserved2 = "r2"; v.m_strReserved3 = "r3"; v.m_strReserved4 = "r4";
             v.m_nReserved = 9; v.m_nPadSide = 1; v.m_nPadChar = ' ';
         },
         common(Bytes(), 8, 5, "", "x").I(0).I(1).I(1).I(0)
             .S("0123456789").S("r1").S("r2").S("").I(0).I(0).S("r3").S("Lot?").S("r4")
             .I(0x70).I(1).I(1).I(' ').I(8).I(0).I(9).I(1).I(2).I(2).I(3).I(4)
             .S("AB").I(1).I('#').List({Item(261, script)})},
        {"script",
         [](CVariable& v) {
             v.m_nId = 9; v.m_nKind = VARKIND_SCRIPT; v.m_strName = "Lot"; v.m_strValue = "";
             // A script of its own replaces the sample, so item 261 holds this text.
             v.SetProperty(VARPROP_SCRIPT, "Function OnGetData()\r\n OnGetData = \"7=8\"\r\nEnd Function");
         },
         common(Bytes(), 9, 6, "Lot", "").I(0).I(1).I(1).I(0)
             .S("0123456789").S("").S("").S("").I(0).I(0).S("").S(prompt).S("")
             .I(0).I(1).I(0).I('0').I(8).I(0).I(0).I(0).I(0).I(0).I(1).I(0)
             .S("1234567890").I(0).I('0')
             .List({Item(261, "Function OnGetData()\r\n OnGetData = \"7=8\"\r\nEnd Function")})},
    };
    for (const Case& c : cases) {
        CVariable variable;
        c.setUp(variable);
        EXPECT_EQ(Store(variable), c.expected.Get()) << c.name;

        CGMDoc doc;
        CArchive in(c.expected.Get());
        // The reader takes its document from the archive, as the GetDocument check then expects.
        in.m_pDocument = &doc;
        CVariable loaded;
        loaded.Serialize(in);
        // Zero bytes left shows the reader took all 33 items, no more and no fewer.
        EXPECT_EQ(in.Remaining(), 0u) << c.name;
        EXPECT_EQ(loaded.GetDocument(), &doc) << c.name;
        // Detached before the comparisons, matching the original, which was never in a document.
        loaded.SetDocument(nullptr);
        EXPECT_TRUE(loaded.IsEqual(variable)) << c.name;
        // IsEqual ignores the id, so the id is checked on its own.
        EXPECT_EQ(loaded.m_nId, variable.m_nId) << c.name;
        EXPECT_EQ(Store(loaded), c.expected.Get()) << c.name << ": stored again";
    }
}

// Every field of the record, each set away from its default.
struct FieldCase {
    const char* name;
    // A captureless lambda converts to this function pointer.
    void (*set)(CVariable&);
};
// Lists the 31 stored fields other than the id, then the four properties carried in the item list.
const FieldCase kEveryField[] = {
    {"kind", [](CVariable& v) { v.m_nKind = VARKIND_SERIAL; }},
    {"name", [](CVariable& v) { v.m_strName = "名前"; }},
    {"value", [](CVariable& v) { v.m_strValue = "A-7"; }},
    {"serial base", [](CVariable& v) { v.m_nSerialBase = SERIALBASE_OWN; }},
    {"step", [](CVariable& v) { v.m_nStep = -3; }},
    {"repeat", [](CVariable& v) { v.m_nRepeat = 4; }},
    {"serial mode", [](CVariable& v) { v.m_nSerialMode = SERIALMODE_PRINTED; }},
    {"alphabet", [](CVariable& v) { v.m_strAlphabet = "XYZ"; }},
    {"reserved 1", [](CVariable& v) { v.m_strReserved1 = "r1"; }},
    {"reserved 2", [](CVariable& v) { v.m_strReserved2 = "r2"; }},
    {"field", [](CVariable& v) { v.m_strField = "Name\n3"; }},
    {"format", [](CVariable& v) { v.m_nFormat = 2; }},
    {"offset", [](CVariable& v) { v.m_nOffset = -86400; }},
    {"reserved 3", [](CVariable& v) { v.m_strReserved3 = "r3"; }},
    {"prompt", [](CVariable& v) { v.m_strPrompt = "Lot?"; }},
    {"reserved 4", [](CVariable& v) { v.m_strReserved4 = "r4"; }},
    {"text flags", [](CVariable& v) { v.m_nTextFlags = VARFLAG_KEEP | VARFLAG_PROMPTSTART; }},
    {"minimum length", [](CVariable& v) { v.m_nMinLength = 5; }},
    {"pad side", [](CVariable& v) { v.m_nPadSide = 1; }},
    {"pad character", [](CVariable& v) { v.m_nPadChar = '*'; }},
    {"maximum length", [](CVariable& v) { v.m_nMaxLength = 12; }},
    {"cut side", [](CVariable& v) { v.m_nCutSide = 1; }},
    {"reserved int", [](CVariable& v) { v.m_nReserved = 77; }},
    {"drop left", [](CVariable& v) { v.m_nDropLeft = 2; }},
    {"drop right", [](CVariable& v) { v.m_nDropRight = 3; }},
    {"keep mode", [](CVariable& v) { v.m_nKeepMode = 2; }},
    {"keep count", [](CVariable& v) { v.m_nKeepCount = 6; }},
    {"allowed set", [](CVariable& v) { v.m_nAllowedSet = 4; }},
    {"allowed characters", [](CVariable& v) { v.m_strAllowedChars = "AB"; }},
    {"illegal action", [](CVariable& v) { v.m_nIllegalAction = 1; }},
    {"replacement", [](CVariable& v) { v.m_nReplaceChar = '#'; }},
    {"script", [](CVariable& v) { v.SetProperty(VARPROP_SCRIPT, "Function OnGetData()\r\nOnGetData = 1\r\nEnd Function"); }},
    {"serial reset", [](CVariable& v) { v.SetProperty(VARPROP_SERIALRESET, "1"); }},
    {"printer date", [](CVariable& v) { v.SetProperty(VARPROP_PRINTERDATE, "1"); }},
    {"printer time", [](CVariable& v) { v.SetProperty(VARPROP_PRINTERTIME, "3"); }},
};

// Each field on its own is stored, read back, copied by Assign and Clone, and told
// apart by IsEqual; all of them together round-trip too.
TEST(VariableStoredForm, EveryFieldRoundTripsAndCopies)
{
    // Each single-field edit must store bytes different from these, or that field is not written.
    const std::vector<std::uint8_t> defaults = Store(*std::make_unique<CVariable>());
    // all gathers every edit, so the final round trip covers all fields together.
    CVariable all;
    for (const FieldCase& field : kEveryField) {
        field.set(all);
        CVariable source;
        field.set(source);
        const std::vector<std::uint8_t> bytes = Store(source);
        EXPECT_NE(bytes, defaults) << field.name << " is not stored";
        // If IsEqual skipped a field, this comparison with a default would pass and flag it.
        EXPECT_FALSE(source.IsEqual(CVariable())) << field.name << " is not compared";

        CArchive in(bytes);
        CVariable loaded;
        loaded.Serialize(in);
        EXPECT_EQ(Store(loaded), bytes) << field.name << " is not read back";
        EXPECT_TRUE(loaded.IsEqual(source)) << field.name;

        CVariable assigned;
        // Assign and Clone must carry the field, so their bytes equal the source's.
        assigned.Assign(source);
        EXPECT_EQ(Store(assigned), bytes) << field.name << " is not assigned";
        EXPECT_EQ(Store(*source.Clone()), bytes) << field.name << " is not cloned";
    }
    const std::vector<std::uint8_t> bytes = Store(all);
    CArchive in(bytes);
    CVariable loaded;
    loaded.Serialize(in);
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_TRUE(loaded.IsEqual(all));
}

// Variables read alike share their texts, the sample script among them, and hold
// none of their own; an edit to one, or to its copy, never shows in the other.
TEST(VariableStoredForm, SharedTextsNeverCarryAnEditToAnotherVariable)
{
    // The stored bytes of a script-kind default, read into several variables below.
    const std::vector<std::uint8_t> bytes = Store(*std::make_unique<CVariable>(VARKIND_SCRIPT));
    const auto read = [&bytes](CVariable& v) {
        CArchive in(bytes);
        v.Serialize(in);
    };
    {
        CVariable a, b;
        read(a);
        read(b);
        const CVariable fresh;
        ASSERT_NE(a.ScriptText(), nullptr);
        // Variables read from the same bytes share the script text, and a fresh default shares it
        // too.
        EXPECT_TRUE(a.ScriptText()->SharesWith(*b.ScriptText()));
        EXPECT_TRUE(a.ScriptText()->SharesWith(*fresh.ScriptText())) << "the stored sample is the shared one";
        EXPECT_TRUE(a.m_strAlphabet.SharesWith(b.m_strAlphabet));
        EXPECT_TRUE(a.m_strPrompt.SharesWith(b.m_strPrompt));
        EXPECT_TRUE(a.m_strAllowedChars.SharesWith(b.m_strAllowedChars));
    }
    // Each field edit, plus removing the script, is checked between twins read alike and between a
    // source and its Assign copy and Clone.
    std::vector<FieldCase> edits(std::begin(kEveryField), std::end(kEveryField));
    // Not a stored field (a file without the script reads the sample), but an edit.
    edits.push_back({"script removed", [](CVariable& v) { v.SetProperty(VARPROP_SCRIPT, ""); }});
    for (const FieldCase& field : edits) {
        // Read alike, then one of them edited.
        CVariable edited, untouched;
        read(edited);
        read(untouched);
        field.set(edited);
        // The untouched twin still stores the original bytes while the edited one does not.
        EXPECT_EQ(Store(untouched), bytes) << field.name;
        EXPECT_NE(Store(edited), bytes) << field.name;

        // A copy edited leaves its source, and its source edited leaves the copy.
        CVariable source;
        read(source);
        CVariable copy;
        copy.Assign(source);
        // The clone is taken before any edit; the copy is edited first, then the source, and the
        // other side keeps the original bytes each time.
        const std::unique_ptr<CVariable> clone = source.Clone();
        field.set(copy);
        EXPECT_EQ(Store(source), bytes) << field.name;
        field.set(source);
        EXPECT_EQ(Store(*clone), bytes) << field.name;
    }
}

TEST(VariableStoredForm, ItemsMergeIntoTheBag)
{
    CVariable source;
    // With the script cleared the stored list is empty, and its count is the last two bytes.
    source.SetProperty(VARPROP_SCRIPT, "");
    std::vector<std::uint8_t> bytes = Store(source);
    // No items stored: the sample script survives the load.
    CArchive noItems(bytes);
    CVariable loaded;
    loaded.SetProperty(VARPROP_PRINTERTIME, "5");
    loaded.Serialize(noItems);
    EXPECT_EQ(loaded.GetProperty(VARPROP_SCRIPT), kSampleScript);
    // A property set before loading survives a load with no items, so stored items merge into the
    // bag.
    EXPECT_EQ(loaded.GetProperty(VARPROP_PRINTERTIME), "5");

    // "269=1" sets the reset; further equals signs stay in the value.
    bytes.resize(bytes.size() - 2);
    Bytes items;
    items.List({EncodePrivateText("269=1"), EncodePrivateText("316=a=b")});
    bytes.insert(bytes.end(), items.Get().begin(), items.Get().end());
    CArchive withItems(bytes);
    CVariable read;
    read.Serialize(withItems);
    EXPECT_EQ(read.GetProperty(VARPROP_SERIALRESET), "1");
    EXPECT_EQ(read.GetProperty(VARPROP_PRINTERTIME), "a=b");
}

TEST(VariableStoredForm, TruncatedDataRaisesTheArchiveError)
{
    CVariable variable(VARKIND_SERIAL);
    std::vector<std::uint8_t> bytes = Store(variable);
    // Half the bytes cut a field short, and loading must throw CArchiveException.
    bytes.resize(bytes.size() / 2);
    CArchive in(bytes);
    CVariable loaded;
    EXPECT_THROW(loaded.Serialize(in), CArchiveException);
}

// --- records, copies, binding

TEST(Variable, ConstructorsGiveTheirKindsValue)
{
    // The date and time constructors format the pinned time, Saturday 2024-01-06 14:05:09.
    FixedClock clock(test::kSaturday);
    EXPECT_EQ(CVariable(VARKIND_DATE).m_strValue, "2024年01月06日");
    EXPECT_EQ(CVariable(VARKIND_TIME).m_strValue, "14:05:09");
    EXPECT_EQ(CVariable(VARKIND_SERIAL).m_strValue, "12345678");
    // Kind 7 starts with an empty value.
    EXPECT_EQ(CVariable(7).m_strValue, "");
    EXPECT_EQ(CVariable(std::string_view("abc")).m_strValue, "abc");
    const CVariable defaults;
    EXPECT_EQ(defaults.m_strPrompt, "输入数据：");
    EXPECT_EQ(defaults.m_strAlphabet, "0123456789");
    EXPECT_EQ(defaults.GetProperty(VARPROP_SCRIPT), kSampleScript);
}

TEST(Variable, AssignIsEqualAndProperties)
{
    CVariable a(VARKIND_SERIAL);
    a.m_nId = 4;
    a.m_strReserved3 = "kept";
    CVariable b;
    b.Assign(a);
    EXPECT_TRUE(b.IsEqual(a));
    EXPECT_EQ(b.m_nId, 4);
    b.m_nId = 99; // the id is not compared
    EXPECT_TRUE(b.IsEqual(a));
    b.m_strReserved3 = "other";
    EXPECT_FALSE(b.IsEqual(a));

    // Same number of entries with the same value under different ids differ.
    CVariable x;
    CVariable y;
    x.SetProperty(VARPROP_SCRIPT, "");
    y.SetProperty(VARPROP_SCRIPT, "");
    // Each bag holds one entry valued "1" but under different ids, so IsEqual must compare ids as
    // well as counts and values.
    x.SetProperty(315, "1");
    y.SetProperty(316, "1");
    EXPECT_FALSE(x.IsEqual(y));

    // SetProperty returns the previous value, and an empty value removes the entry.
    EXPECT_EQ(x.SetProperty(315, ""), "1");
    EXPECT_EQ(x.Properties().count(315), 0u);
    EXPECT_EQ(x.GetProperty(315), "");
}

TEST(Variable, CloneIntoADocumentTakesANewId)
{
    CGMDoc doc;
    CVariable* original = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    // Clone() keeps the id and the document pointer but is not put in the document's list.
    const std::unique_ptr<CVariable> loose = original->Clone();
    EXPECT_EQ(loose->m_nId, original->m_nId);
    EXPECT_EQ(loose->GetDocument(), &doc);
    EXPECT_EQ(doc.GetVariableIndex(loose.get()), -1);

    // Clone(doc) adds the copy at index 1 under a new id; it still compares equal because ids are
    // not compared.
    CVariable* copy = original->Clone(doc);
    EXPECT_NE(copy->m_nId, original->m_nId);
    EXPECT_EQ(doc.GetVariableIndex(copy), 1);
    EXPECT_TRUE(copy->IsEqual(*original));
}

TEST(Variable, UnbindingTheLastObjectRemovesTheVariable)
{
    CGMDoc doc;
    CDrawObj* first = doc.AddObject(std::make_unique<RecordingObject>());
    CDrawObj* second = doc.AddObject(std::make_unique<RecordingObject>());
    CVariable* shared = doc.AddVariable(std::make_unique<CVariable>(VARKIND_CONSTANT));
    first->AddVariable(shared);
    second->AddVariable(shared);

    // Unbinding one of two objects keeps the variable in the document, bound only to the other.
    first->RemoveVariable(shared);
    ASSERT_EQ(doc.GetVariableList().size(), 1u);
    EXPECT_EQ(shared->GetBoundObjects(), std::vector<CDrawObj*>{second});

    // Removing the last bound object through CDrawObj::Remove also removes the variable from the
    // document.
    CDrawObj::Remove(doc.RemoveObject(second));
    EXPECT_TRUE(doc.GetVariableList().empty());

    // A variable outside any document stays with whoever holds it.
    RecordingObject object;
    CVariable loose;
    object.AddVariable(&loose);
    object.RemoveVariable(&loose);
    EXPECT_TRUE(loose.IsUnbound());
}

TEST(Variable, PromptedKinds)
{
    CVariable serial(VARKIND_SERIAL);
    // A serial asks for input only with VARFLAG_PROMPTSTART, a keyboard variable always, and a
    // constant never, even with the flag.
    EXPECT_FALSE(serial.IsPrompted());
    serial.m_nTextFlags |= VARFLAG_PROMPTSTART;
    EXPECT_TRUE(serial.IsPrompted());
    EXPECT_TRUE(CVariable(VARKIND_KEYBOARD).IsPrompted());
    CVariable constant(VARKIND_CONSTANT);
    constant.m_nTextFlags |= VARFLAG_PROMPTSTART;
    EXPECT_FALSE(constant.IsPrompted());
}

// --- serial values

TEST(VariableSerial, CountingUnitsRepeatAndStep)
{
    struct Case {
        const char* name;
        int mode;
        int repeat;
        int step;
        bool reset;
        CLabelNo label;
        const char* expected;
    };
    // In label mode the count is m_nLabel: label 2 gives 0001+2 = 0003, label 2 with repeat 2
    // advances once to 0002, step 5 gives 1+10 = 0011, and step -1 gives 9999.
    const Case cases[] = {
        {"label 0", SERIALMODE_LABELS, 1, 1, false, Label(0, 0, 0), "0001"},
        {"label 1", SERIALMODE_LABELS, 1, 1, false, Label(3, 1, 1), "0002"},
        {"label 2", SERIALMODE_LABELS, 1, 1, false, Label(6, 2, 0), "0003"},
        {"repeat 2, label 1", SERIALMODE_LABELS, 2, 1, false, Label(1, 1, 0), "0001"},
        {"repeat 2, label 2", SERIALMODE_LABELS, 2, 1, false, Label(2, 2, 0), "0002"},
        {"repeat 0 counts as 1", SERIALMODE_LABELS, 0, 1, false, Label(2, 2, 0), "0003"},
        {"step 5", SERIALMODE_LABELS, 1, 5, false, Label(2, 2, 0), "0011"},
        {"step -1", SERIALMODE_LABELS, 1, -1, false, Label(2, 2, 0), "9999"},
        {"printed labels", SERIALMODE_PRINTED, 1, 1, false, Label(5, 1, 2), "0006"},
        {"printed, restart per label", SERIALMODE_PRINTED, 1, 1, true, Label(5, 1, 2), "0003"},
        {"printed, restart at next label", SERIALMODE_PRINTED, 1, 1, true, Label(3, 1, 0), "0001"},
        {"no counting index for mode 2", 2, 1, 1, false, Label(5, 5, 5), "0001"},
    };
    // Printed mode counts m_nIndex, so index 5 gives 0006; with the reset property it counts
    // m_nCopy, so copy 2 gives 0003 and copy 0 gives 0001.
    for (const Case& c : cases) {
        CVariable serial(VARKIND_SERIAL);
        serial.m_strValue = "0001";
        serial.m_nSerialMode = c.mode;
        serial.m_nRepeat = c.repeat;
        serial.m_nStep = c.step;
        if (c.reset)
            serial.SetProperty(VARPROP_SERIALRESET, "1");
        EXPECT_EQ(serial.GetSerialAt(&c.label), c.expected) << c.name;
    }

    CVariable serial(VARKIND_SERIAL);
    serial.m_strValue = "A-9";
    // Without a label number the stored value comes back unchanged.
    EXPECT_EQ(serial.GetSerialAt(nullptr), "A-9");
    const CLabelNo next = Label(4, 4, 0);
    serial.m_nTextFlags = VARFLAG_MINLENGTH;
    serial.m_nMinLength = 5;
    // 9 + 4 leaves 3 in the last digit, and the "A-" prefix stays; the minimum length then pads
    // the result to five.
    EXPECT_EQ(serial.GetValueAt(&next, nullptr, 0), "00A-3"); // rules apply to the print value
    serial.AdvanceSerial(&next);
    // AdvanceSerial stores the counted value without the text rules.
    EXPECT_EQ(serial.m_strValue, "A-3");
}

TEST(VariableSerial, Alphabets)
{
    CVariable serial(VARKIND_SERIAL);
    serial.m_nSerialBase = SERIALBASE_LETTERS;
    // The letters base has indices 0 to 25, and index 26 gives an empty string.
    EXPECT_EQ(serial.GetAlphabetChar(25), "Z");
    EXPECT_EQ(serial.GetAlphabetChar(26), "");
    EXPECT_EQ(serial.FindAlphabetChar("A"), 0);
    serial.m_nSerialBase = SERIALBASE_OWN;
    serial.m_strAlphabet = "甲乙丙";
    // An own alphabet is searched by whole characters: 丙 is index 2 though it starts at UTF-8 byte
    // 6.
    EXPECT_EQ(serial.FindAlphabetChar("丙"), 2);
    EXPECT_EQ(serial.FindAlphabetChar("0"), -1);
    serial.m_nSerialBase = 9; // unknown: nothing counts
    serial.m_strValue = "5";
    const CLabelNo label = Label(1, 1, 0);
    EXPECT_EQ(serial.GetSerialAt(&label), "5");
}

TEST(VariableSerial, PrinterCounting)
{
    CGMDoc doc;
    CVariable* serial = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    CLabelFormat& format = doc.GetLabelFormat();
    // Example rows: 4 columns and 1 copy give repeat 1 and step 3 × 4 = 12, while 2 copies with 1
    // column and repeat 2 give repeat 4 and step 0.
    const struct {
        int quantity, copies, columns, repeat, mode;
        int expectedRepeat;
        int expectedStep; // of GetPrinterStep(1) with step 3
    } cases[] = {
        {5, 2, 2, 1, 0, 1, 3},
        {5, 3, 2, 1, 0, 0, 2},
        {5, 1, 4, 1, 0, 1, 12},
        {5, 2, 3, 1, 0, 0, 4},
        {5, 2, 1, 2, 0, 4, 0},
        {1, 3, 2, 1, 1, 1, 6},  // one label, printed labels counted: a row of two shows two values
        {1, 4, 2, 2, 1, 1, 3},  // ...with repeat 2 a row of two shares one value
        {5, 0, 2, 1, 0, 0, 6},  // no copies: nothing to count, and no division by zero
        {5, 2, 0, 1, 0, 2, 1},  // columns below 1 count as 1
    };
    for (const auto& c : cases) {
        format.m_nQuantity = c.quantity;
        format.m_nCopies = c.copies;
        format.m_nColumns = c.columns;
        serial->m_nRepeat = c.repeat;
        serial->m_nSerialMode = c.mode;
        serial->m_nStep = 3;
        EXPECT_EQ(serial->GetPrinterRepeat(), c.expectedRepeat)
            << c.copies << " copies, " << c.columns << " columns, repeat " << c.repeat;
        EXPECT_EQ(serial->GetPrinterStep(1), c.expectedStep)
            << c.copies << " copies, " << c.columns << " columns, repeat " << c.repeat;
    }
    // Figures from a file whose product passes 64 bits saturate.
    format.m_nCopies = 1;
    format.m_nColumns = INT32_MAX;
    serial->m_nRepeat = 1;
    serial->m_nSerialMode = SERIALMODE_LABELS;
    serial->m_nStep = INT32_MAX;
    // The result is clamped to the int range: INT32_MAX, or INT32_MIN for a negative step.
    EXPECT_EQ(serial->GetPrinterStep(INT32_MAX), INT32_MAX);
    serial->m_nStep = -INT32_MAX;
    EXPECT_EQ(serial->GetPrinterStep(INT32_MAX), INT32_MIN);
}

// --- dates and times

TEST(VariableClock, OffsetsAndFormats)
{
    FixedClock clock(test::kSaturday);
    CVariable date(VARKIND_DATE);
    date.m_nFormat = 1;
    date.m_nOffset = 86400 + 43200; // a day and a half: whole days only
    // From 2024-01-06, +1.5 days gives 01-07 and -1.5 days gives 01-05, since the half day is
    // dropped both ways.
    EXPECT_EQ(date.GetDisplayValue(nullptr, 0), "2024-01-07");
    date.m_nOffset = -(86400 + 43200);
    EXPECT_EQ(date.GetDisplayValue(nullptr, 0), "2024-01-05");

    CVariable time(VARKIND_TIME);
    time.m_nOffset = 90 * 60;
    // 14:05:09 plus 90 minutes is 15:35:09.
    EXPECT_EQ(time.GetDisplayValue(nullptr, 0), "15:35:09");
    time.m_nFormat = 99;
    // An unknown format gives an empty string.
    EXPECT_EQ(time.GetDisplayValue(nullptr, 0), "");

    CVariable week(VARKIND_DATE);
    week.m_nFormat = 35;
    const CLabelNo label;
    // Format 35 is the weekday number: Saturday 6 and Sunday 7.
    EXPECT_EQ(week.GetValueAt(&label, nullptr, 0), "6");
    clock.Set(test::kSunday);
    EXPECT_EQ(week.GetValueAt(&label, nullptr, 0), "7");
}

TEST(VariableClock, AChangedValueResizesTheBoundObjects)
{
    FixedClock clock(test::kSaturday);
    CGMDoc doc;
    auto* object = static_cast<RecordingObject*>(doc.AddObject(std::make_unique<RecordingObject>()));
    CVariable* date = doc.AddVariable(std::make_unique<CVariable>(VARKIND_DATE));
    object->AddVariable(date);
    date->GetDisplayValue(nullptr, 0);
    // An unchanged value makes the bound object recalculate nothing.
    EXPECT_EQ(object->recalcs, 0);
    clock.Set(test::kMonday);
    EXPECT_EQ(date->GetDisplayValue(nullptr, 0), "2024年01月08日");
    EXPECT_EQ(date->m_strValue, "2024年01月08日");
    // A new value is written back to m_strValue, and the bound object recalculates once.
    EXPECT_EQ(object->recalcs, 1);
}

TEST(VariableClock, PrinterClockByMode)
{
    FixedClock clock(test::kSaturday);
    CGMDoc doc;
    doc.SetFontCatalog(std::make_unique<FakeFonts>());
    SetPrinterDriverFactory([](CGMDoc& owner, PRINTLANGUAGE) { return std::make_unique<FakeDriver>(owner, 1, true); });
    doc.CreatePrinterDriver();
    SetPrinterDriverFactory({});

    auto* text = static_cast<FaceTextObject*>(doc.AddObject(std::make_unique<FaceTextObject>("Printer Font")));
    auto* other = static_cast<FaceTextObject*>(doc.AddObject(std::make_unique<FaceTextObject>("Arial")));
    CVariable* date = doc.AddVariable(std::make_unique<CVariable>(VARKIND_DATE));
    CVariable* time = doc.AddVariable(std::make_unique<CVariable>(VARKIND_TIME));
    text->AddVariable(date);
    other->AddVariable(time);
    for (CVariable* v : {date, time}) {
        v->SetProperty(VARPROP_PRINTERDATE, "1");
        // The expected printer-clock texts "PD3" and "PT3" come from the fake driver for these
        // settings.
        v->SetProperty(VARPROP_PRINTERTIME, "3");
    }

    // By object, only text on the printer font uses the printer clock; the program mode always
    // uses the computer clock; the driver mode needs no object.
    EXPECT_EQ(date->GetDisplayValue(text, CLOCKMODE_BY_OBJECT), "PD3");
    EXPECT_EQ(date->GetDisplayValue(text, CLOCKMODE_PROGRAM), "2024年01月06日");
    EXPECT_EQ(date->GetDisplayValue(nullptr, CLOCKMODE_BY_DRIVER), "PD3");
    // A system font cannot show the printer's clock.
    EXPECT_EQ(time->GetDisplayValue(other, CLOCKMODE_BY_OBJECT), "14:05:09");
    EXPECT_EQ(time->GetDisplayValue(nullptr, CLOCKMODE_BY_DRIVER), "PT3");
    time->SetProperty(VARPROP_PRINTERDATE, "0");
    // With the printer-date property "0", driver mode falls back to the computer's time.
    EXPECT_EQ(time->GetDisplayValue(nullptr, CLOCKMODE_BY_DRIVER), "14:05:09");
}

// --- database and script values

TEST(VariableData, DatabaseFieldOfTheLabelsRecord)
{
    CGMDoc doc;
    CVariable* field = doc.AddVariable(std::make_unique<CVariable>(VARKIND_DATABASE));
    field->m_strField = "Name\n1";
    EXPECT_EQ(field->GetDatabaseValue(nullptr), ""); // no source open

    doc.SetDataSource(std::make_unique<FakeRecords>(std::vector<std::vector<std::string>>{
        {"a", "first"}, {"b", "second"}, {"c", "third"}}));
    // Start record 2 picks the second row, and column 1 of that row is "second".
    doc.GetLabelFormat().m_nStartRecord = 2;
    EXPECT_EQ(field->GetDatabaseValue(nullptr), "second");
    const CLabelNo next = Label(1, 1, 0);
    // Label 1 moves one record on, and label 2 runs past the three rows, giving an empty string.
    EXPECT_EQ(field->GetValueAt(&next, nullptr, 0), "third");
    const CLabelNo past = Label(2, 2, 0);
    EXPECT_EQ(field->GetValueAt(&past, nullptr, 0), "");
    field->m_strField = "Name"; // no column: 0
    // Column 0 of the second row is "b".
    EXPECT_EQ(field->GetDatabaseValue(nullptr), "b");
    // RefreshDatabaseValue stores the current database value into m_strValue.
    field->RefreshDatabaseValue();
    EXPECT_EQ(field->m_strValue, "b");
}

TEST(VariableData, ScriptValueDuringAJob)
{
    CGMDoc doc;
    FakeScriptEngine jobEngine;
    SetPrinterDriverFactory([&](CGMDoc& owner, PRINTLANGUAGE) {
        auto driver = std::make_unique<FakeDriver>(owner);
        driver->engine = &jobEngine;
        return driver;
    });
    doc.CreatePrinterDriver();
    SetPrinterDriverFactory({});
    CVariable* script = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
    script->m_strValue = "old";
    script->SetProperty(VARPROP_SCRIPT, "OnGetData := 42");
    const CLabelNo label;
    // During a job the driver's engine evaluates the script; the result is returned, but
    // m_strValue keeps "old", and a failing script gives an empty string.
    EXPECT_EQ(script->GetValueAt(&label, nullptr, 0), "42");
    EXPECT_EQ(script->m_strValue, "old");
    script->SetProperty(VARPROP_SCRIPT, "fail");
    EXPECT_EQ(script->GetValueAt(&label, nullptr, 0), "");
}

class VariableScriptEvaluation : public testing::Test {
protected:
    // Installs a factory whose engines all log into record; scripting is read as each engine is
    // made.
    void SetUp() override
    {
        // Every engine, the document's own and the fresh ones, records into `record`.
        SetScriptEngineFactory([this] {
            auto engine = std::make_unique<FakeScriptEngine>(&record);
            engine->enabled = scripting;
            return engine;
        });
    }
    // Clears the factory so later tests get the default engines.
    void TearDown() override { SetScriptEngineFactory({}); }

    bool scripting = true;
    test::ScriptRecord record;
};

TEST_F(VariableScriptEvaluation, FreshEngineSeesTheOtherVariables)
{
    CGMDoc doc;
    doc.SetTitle("Doc1");
    doc.GetLabelFormat().m_strPrinterName = "P";
    doc.GetLabelFormat().SetProperty(LFPROP_PRINTTOTAL, "17");
    doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, "DocScript");
    // "Lot" reaches the script as a global, but "1bad" does not; the expected log has no global
    // for it.
    CVariable* lot = doc.AddVariable(std::make_unique<CVariable>(std::string_view("say \"hi\"")));
    lot->m_strName = "Lot";
    CVariable* unnamed = doc.AddVariable(std::make_unique<CVariable>(std::string_view("x")));
    unnamed->m_strName = "1bad";
    CVariable* script = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
    script->m_strName = "Calc";
    script->SetProperty(VARPROP_SCRIPT, "OnGetData := 7");
    const std::vector<CVariable*> all = doc.GetVariableList();

    // Cleared so the log holds only this evaluation.
    record.log.clear();
    ASSERT_TRUE(script->EvaluateScript(&all));
    EXPECT_EQ(script->m_strValue, "7");
    // The values step takes the print total, title and printer name from the document.
    EXPECT_EQ(record.values.printTotal, 17);
    EXPECT_EQ(record.values.title, "Doc1");
    EXPECT_EQ(record.values.printer, "P");
    // A fresh engine runs the whole print frame around the one variable: globals, the frame
    // resource, the document script, the begin hooks, its own code and OnGetData, then the end
    // hooks and close.
    const std::vector<std::string> expected = {
        "start", "values", "global Lot=say \"hi\"", "code " + LoadScriptResource(IDR_SCRIPT_PRINT_FRAME), "code DocScript",
        "invoke OnBeginPrint 0", "invoke OnBeginLabel -1", "code OnGetData := 7", "invoke OnGetData -1",
        "invoke OnEndLabel -1", "invoke OnEndPrint -1", "close"};
    EXPECT_EQ(record.log, expected);

    // A script that fails leaves an empty value, as printing would.
    script->SetProperty(VARPROP_SCRIPT, "fail");
    EXPECT_FALSE(script->EvaluateScript(&all));
    EXPECT_EQ(script->m_strValue, "");

    // With scripting off nothing changes.
    scripting = false;
    script->m_strValue = "kept";
    EXPECT_FALSE(script->EvaluateScript(&all));
    EXPECT_EQ(script->m_strValue, "kept");
}

} // namespace
} // namespace glyph
