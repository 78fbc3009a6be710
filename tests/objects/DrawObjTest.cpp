/*
 * Tests the common record that every label object shares, first on its own and then inside a
 * document with bound variables. The record holds a property bag of numbered texts, plus fixed
 * fields that are stored, loaded, compared and copied by rules the tests pin down case by case.
 * Loading is checked against bytes built field by field with the Bytes helper, and stored output
 * is checked through Stored. The document tests bind variables and unbind them before each object
 * ends. Binding order decides the joined texts and the data variability; the last object bound to
 * a variable takes it out of the document when removed.
 */
#include "ObjectTestSupport.h"

#include "services/PrivateBase64.h"
#include "document/Document.h"
#include "document/Variable.h"
#include "objects/DrawLine.h"
#include "objects/ObjectClasses.h"

#include <gtest/gtest.h>

#include <functional>

namespace glyph {
namespace {

using test::Bytes;
using test::Loaded;
using test::Stored;

TEST(DrawObj, PropertyBagRemovesEmptyTextsAndAnswersPreviousValues)
{
    CDrawObj object;
    // Setting a property answers the previous value, here 0 because the bag held nothing for that
    // id.
    EXPECT_EQ(0, object.SetPropertyInt(OBJPROP_ANCHOR_H, 2));
    EXPECT_EQ("2", object.GetProperty(OBJPROP_ANCHOR_H));
    EXPECT_EQ(2, object.SetPropertyInt(OBJPROP_ANCHOR_H, 1));
    // An empty text answers the old text "1" and drops the entry rather than holding an empty one.
    EXPECT_EQ("1", object.SetProperty(OBJPROP_ANCHOR_H, ""));
    EXPECT_EQ("", object.GetProperty(OBJPROP_ANCHOR_H));
    EXPECT_TRUE(object.Properties().empty());
    // Nothing of it is left in the stored record: an empty bag.
    const auto bytes = Stored(object);
    // The record ends with the bag's 16-bit item count, so both last bytes are zero only when
    // nothing is stored.
    EXPECT_EQ(0, bytes[bytes.size() - 1] | bytes[bytes.size() - 2]);
}

TEST(DrawObj, StoredFormOfTheCommonRecord)
{
    CDrawObj object(CRect(300, 400, 100, 200)); // corners kept as they are
    object.m_nId = 7;
    object.m_dwFlags = OBJFLAG_LOCKED | OBJFLAG_NOPRINT;
    object.m_nRotation = 1;
    object.m_bTransparent = 0;
    object.m_strRemark = "Hi";
    object.SetProperty(OBJPROP_ANCHOR_V, "2");

    Bytes expected;
    // Fields in stored order: the id, the kind, then a flags word, then the four corners exactly
    // as given to the constructor, then rotation, transparency and the remark. A further integer
    // comes before the bag.
    expected.I32(7).I32(OBJKIND_NONE).I32(5).I32(300).I32(400).I32(100).I32(200).I32(1).I32(0).Str("Hi").I32(0);
    // The bag is a 16-bit item count followed by each item as an encoded "id=text" string, so
    // OBJPROP_ANCHOR_V is written as 271.
    expected.U16(1).Str(EncodePrivateText("271=2"));
    EXPECT_EQ(expected.Get(), Stored(object));

    // Starts non-zero, so the zero expected below has to come from the load.
    std::size_t left = 1;
    const auto loaded = Loaded<CDrawObj>(expected.Get(), &left);
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(loaded->IsEqual(object));
    EXPECT_EQ(7, loaded->m_nId);
    EXPECT_EQ("2", loaded->GetProperty(OBJPROP_ANCHOR_V));
}

TEST(DrawObj, LoadingMergesItemsAndTakesAnItemWithoutEqualsAsIdZero)
{
    Bytes bytes;
    bytes.I32(1).I32(0).I32(0).I32(0).I32(0).I32(10).I32(10).I32(0).I32(1).Str("").I32(0);
    // Three items: one with an '=' inside its text, one with no '=' at all, and one with an empty
    // text.
    bytes.U16(3).Str(EncodePrivateText("270=1=x")).Str(EncodePrivateText("plain")).Str(EncodePrivateText("271="));
    CArchive ar(bytes.Get());
    CDrawObj object;
    // These entries are set before the load to show that loading merges into the bag instead of
    // replacing it. 300 survives, and 271 is cleared by the stored "271=".
    object.SetProperty(300, "kept");
    object.SetProperty(271, "gone");
    object.Serialize(ar);
    EXPECT_EQ("1=x", object.GetProperty(270)); // split at the first '='
    EXPECT_EQ("plain", object.GetProperty(0));
    EXPECT_EQ("kept", object.GetProperty(300));
    EXPECT_EQ(0u, object.Properties().count(271)) << "an empty text is never held";
}

TEST(DrawObj, LoadingKeepsTheClassKindAndQuarterTurns)
{
    struct Case {
        int storedKind;
        int storedRotation;
        int rotation;
    } cases[] = {{OBJKIND_GROUP, 1, 1}, {OBJKIND_LINE, 5, 1}, {OBJKIND_LINE, -1, 3}};
    for (const Case& c : cases) {
        Bytes bytes;
        bytes.Base(3, c.storedKind, 0, CRect(0, 0, 100, 30), c.storedRotation, 1, "");
        // The fields that a line stores after the common record.
        bytes.I32(LINEDIR_HORIZONTAL).I32(30).I32(0).U32(0);
        const auto line = Loaded<CDrawLine>(bytes.Get());
        EXPECT_EQ(OBJKIND_LINE, line->m_nKind) << "a line never takes another kind from the file";
        EXPECT_EQ(c.rotation, line->m_nRotation);
    }
}

TEST(DrawObj, LoadingKeepsCoordinatesWithinTenMetres)
{
    Bytes bytes;
    // Each coordinate is clamped to ±1,000,000: -2147483647 and -2000000 both become -1000000,
    // 2147483647 becomes 1000000, and 5 stays.
    bytes.Base(3, OBJKIND_LINE, 0, CRect(-2147483647, -2000000, 2147483647, 5), 0, 1, "");
    bytes.I32(LINEDIR_FIRST_DIAGONAL).I32(30).I32(0).U32(0);
    const auto line = Loaded<CDrawLine>(bytes.Get());
    EXPECT_EQ(CRect(-1000000, -1000000, 1000000, 5), line->m_rect);
    // After clamping, the widest rectangle spans 2,000,000, which fits in an int.
    EXPECT_EQ(2000000, line->m_rect.Width()) << "widths of damaged rectangles stay in range";
}

TEST(DrawObj, AShortRectangleEndsTheLoad)
{
    Bytes bytes;
    // Gives the id, kind and flags, then only three corners, so the fourth read runs past the
    // data.
    bytes.I32(1).I32(0).I32(0).I32(10).I32(20).I32(30); // 12 of the rectangle's 16 bytes
    CArchive ar(bytes.Get());
    CDrawObj object;
    try {
        object.Serialize(ar);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        // A short read raises CArchiveException with the endOfFile cause, not a partly loaded
        // object.
        EXPECT_EQ(CArchiveException::endOfFile, e.GetCause());
    }
}

TEST(DrawObj, EqualityIgnoresIdGroupAndPrintFieldsButNothingElse)
{
    // The bag entry makes the later bag changes meaningful.
    CDrawObj a(CRect(0, 0, 100, 100));
    a.SetProperty(270, "1");
    CDrawObj b;
    b.CopyFrom(a);
    b.m_nId = 99;
    b.m_nPrintForm = 3;
    b.m_nVariability = 2;
    EXPECT_TRUE(a.IsEqual(b));

    // Each change alters one field of an otherwise equal copy, and each must break equality.
    const std::vector<std::pair<const char*, std::function<void(CDrawObj&)>>> changes = {
        {"flags", [](CDrawObj& o) { o.m_dwFlags = OBJFLAG_LOCKED; }},
        {"corner order", [](CDrawObj& o) { o.m_rect = CRect(100, 0, 0, 100); }},
        {"rotation", [](CDrawObj& o) { o.m_nRotation = 2; }},
        {"transparency", [](CDrawObj& o) { o.m_bTransparent = 0; }},
        {"remark", [](CDrawObj& o) { o.m_strRemark = o.m_strRemark.str() + 'x'; }},
        {"reserved", [](CDrawObj& o) { o.m_nReserved = 1; }},
        {"bag: same size, other id", [](CDrawObj& o) {
             // Emptying 270 and setting 271 keeps the bag at one entry, so equality must compare
             // ids and not only sizes.
             o.SetProperty(270, "");
             o.SetProperty(271, "1");
         }},
        {"bag: other text", [](CDrawObj& o) { o.SetProperty(270, "2"); }},
    };
    for (const auto& [name, change] : changes) {
        CDrawObj c;
        c.CopyFrom(a);
        change(c);
        EXPECT_FALSE(a.IsEqual(c)) << name;
    }
}

// The target's old entry 300 must not survive the copy, while its print form stays at 2.
TEST(DrawObj, CopyFromEmptiesTheBagFirstAndLeavesThePrintFields)
{
    CDrawObj source(CRect(1, 2, 3, 4));
    source.m_nId = 5;
    source.SetProperty(270, "1");
    CDrawObj target;
    target.SetProperty(300, "old");
    target.m_nPrintForm = 2;
    target.CopyFrom(source);
    EXPECT_EQ(source.Properties(), target.Properties());
    EXPECT_EQ(5, target.m_nId);
    EXPECT_EQ(CRect(1, 2, 3, 4), target.m_rect);
    EXPECT_EQ(2, target.m_nPrintForm);
}

TEST(DrawObj, CharacterTemplate)
{
    struct Case {
        const char* charTemplate;
        const char* data;
        const char* result;
    } cases[] = {
        {"\?\?-\?\?", "1234", "12-34"},
        {"\?\?-\?\?", "12", "12"},          // the rest of the template goes with the data
        {"AB", "xyz", "ABxyz"},        // no '?': template, then the data
        {"(\?\?\?)", "123", "(123"},
        {"", "data", "data"},
        {"A?", "", ""},
        {"?-?", "中文字", "中-文字"}, // a '?' takes a whole character
    };
    CDrawObj object;
    for (const Case& c : cases)
        EXPECT_EQ(c.result, object.ApplyCharTemplate(c.charTemplate, c.data)) << c.charTemplate << " " << c.data;
}

TEST(DrawObj, RegistrationMakesTheClassesKnownByName)
{
    // The classes are found by name only after this registration.
    RegisterObjectClasses();
    for (const char* name :
         {"CDrawObj", "CDrawBarcode", "CDrawText", "CDrawPicture", "CDrawLine", "CDrawRect", "CDrawGroup", "CDrawRfid"})
        EXPECT_NE(nullptr, CRuntimeClass::FromName(name)) << name;
}

// ---- with a document and variables ----

class DrawObjInDocument : public ::testing::Test {
protected:
    // The document takes ownership and answers a pointer that stays valid while it holds the
    // variable.
    CVariable* AddVariable(int kind)
    {
        auto variable = std::make_unique<CVariable>(kind);
        return doc.AddVariable(std::move(variable));
    }
    CGMDoc doc;
};

TEST_F(DrawObjInDocument, TextsOfAnObjectWithoutVariables)
{
    CDrawObj object;
    // With no variables the display text is a single space, while the print text is empty.
    EXPECT_EQ(" ", object.GetDisplayText());
    CLabelNo label;
    EXPECT_EQ("", object.GetPrintText(&label));
}

TEST_F(DrawObjInDocument, TextsJoinTheVariablesInBindingOrder)
{
    CVariable* a = AddVariable(VARKIND_CONSTANT);
    a->m_strValue = "ab";
    CVariable* b = AddVariable(VARKIND_CONSTANT);
    b->m_strValue = "cd";
    // Built on the heap because CDrawObj::Remove takes ownership when disposing of it.
    auto object = std::make_unique<CDrawObj>();
    object->AddVariable(b);
    object->AddVariable(a);
    // Texts join in binding order, b then a, not in the order the document added them.
    EXPECT_EQ("cdab", object->GetDisplayText());
    CLabelNo label;
    EXPECT_EQ("cdab", object->GetPrintText(&label));
    CDrawObj::Remove(std::move(object));
}

TEST_F(DrawObjInDocument, CloneKeepsTheIdWithoutADocumentAndTakesANewOneInIt)
{
    // The document owns the line; its id is read for the clone comparisons below.
    CDrawObj* original = doc.AddObject(std::make_unique<CDrawLine>(CRect(0, 0, 100, 30)));
    const int id = original->m_nId;
    // Clone without a document keeps the id.
    EXPECT_EQ(id, original->Clone()->m_nId);
    // Cloning into a document gives a new id, links the copy to that document and places it after
    // the original, at index 1.
    CDrawObj* copy = original->Clone(doc);
    EXPECT_NE(id, copy->m_nId);
    EXPECT_EQ(&doc, copy->m_pDocument);
    EXPECT_EQ(1, doc.GetObjectIndex(copy));
    EXPECT_TRUE(copy->IsEqual(*original));
}

TEST_F(DrawObjInDocument, RemovingTheLastBoundObjectRemovesItsVariable)
{
    CVariable* shared = AddVariable(VARKIND_CONSTANT);
    CVariable* own = AddVariable(VARKIND_CONSTANT);
    auto first = std::make_unique<CDrawObj>();
    auto second = std::make_unique<CDrawObj>();
    first->AddVariable(shared);
    first->AddVariable(own);
    second->AddVariable(shared);
    // Removing first drops own, whose only binding was first; shared stays because second still
    // binds it.
    CDrawObj::Remove(std::move(first));
    EXPECT_EQ(std::vector<CVariable*>{shared}, doc.GetVariableList());
    CDrawObj::Remove(std::move(second));
    EXPECT_TRUE(doc.GetVariableList().empty());
}

TEST_F(DrawObjInDocument, SingleInputVariable)
{
    CVariable* keyboard = AddVariable(VARKIND_KEYBOARD);
    CVariable* constant = AddVariable(VARKIND_CONSTANT);
    CDrawObj object;
    object.AddVariable(keyboard);
    // True only while the single bound variable is a keyboard input; a second variable makes it
    // false.
    EXPECT_TRUE(object.HasSingleInputVariable());
    object.AddVariable(constant);
    EXPECT_FALSE(object.HasSingleInputVariable());
    object.RemoveVariable(constant);
    object.RemoveVariable(keyboard);
}

TEST_F(DrawObjInDocument, DataVariability)
{
    // A quantity of 5 lets the printed-label serial count on the printer.
    doc.GetLabelFormat().m_nQuantity = 5;
    doc.GetLabelFormat().m_nColumns = 1; // one label across: the serial's repeat is the printer's
    CVariable* serial = AddVariable(VARKIND_SERIAL);
    serial->m_nRepeat = 3;
    CVariable* constant = AddVariable(VARKIND_CONSTANT);
    CVariable* printedSerial = AddVariable(VARKIND_SERIAL);
    printedSerial->m_nSerialMode = SERIALMODE_PRINTED;
    CVariable* letters = AddVariable(VARKIND_SERIAL);
    letters->m_nSerialBase = SERIALBASE_LETTERS;
    CVariable* database = AddVariable(VARKIND_DATABASE);
    // Keeps every variable bound, so that none leaves the document between cases.
    CDrawObj keeper;
    for (CVariable* v : {serial, constant, printedSerial, letters, database})
        keeper.AddVariable(v);

    struct Case {
        const char* name;
        std::vector<CVariable*> bound;
        int variability;
        int repeat;
    } cases[] = {
        {"nothing bound", {}, VARIABILITY_FIXED, 0},
        {"a decimal serial alone", {serial}, VARIABILITY_PRINTER_SERIAL, 3},
        {"a constant after the serial", {serial, constant}, VARIABILITY_PER_LABEL, 0},
        {"a constant before the serial", {constant, serial}, VARIABILITY_PRINTER_SERIAL, 3},
        {"two serials", {serial, serial}, VARIABILITY_PER_LABEL, 0},
        {"a serial of letters", {letters}, VARIABILITY_PER_LABEL, 0},
        {"printed labels, quantity 5", {printedSerial}, VARIABILITY_LABEL_COUNT_SERIAL, 0},
        {"a database field, quantity 5", {database}, VARIABILITY_PER_LABEL, 0},
        {"the later variable decides", {database, printedSerial}, VARIABILITY_LABEL_COUNT_SERIAL, 0},
    };
    // Each case binds on a fresh object and unbinds afterwards, so the next case starts clean.
    for (const Case& c : cases) {
        CDrawObj object;
        object.m_pDocument = &doc;
        for (CVariable* v : c.bound)
            object.AddVariable(v);
        EXPECT_EQ(c.variability, object.GetDataVariability()) << c.name;
        // The printer repeat is checked only where the case expects one.
        if (c.repeat != 0) {
            EXPECT_EQ(c.repeat, object.m_nPrinterRepeat) << c.name;
        }
        for (CVariable* v : c.bound)
            object.RemoveVariable(v);
    }

    // With a quantity of 1 a database field no longer varies, and a printed-label serial goes to
    // the printer with repeat 1.
    doc.GetLabelFormat().m_nQuantity = 1;
    CDrawObj object;
    object.m_pDocument = &doc;
    object.AddVariable(database);
    EXPECT_EQ(VARIABILITY_FIXED, object.GetDataVariability());
    object.AddVariable(printedSerial);
    EXPECT_EQ(VARIABILITY_PRINTER_SERIAL, object.GetDataVariability());
    EXPECT_EQ(1, object.m_nPrinterRepeat);
    object.RemoveVariable(printedSerial);
    object.RemoveVariable(database);

    // In a one-label job a serial counting printed labels goes to the printer only
    // as a decimal serial at the end of the data, repeated as the serial repeats.
    printedSerial->m_nRepeat = 2;
    letters->m_nSerialMode = SERIALMODE_PRINTED;
    // The variability and printer repeat of an object bound to these variables.
    const auto judge = [&](std::vector<CVariable*> bound) {
        CDrawObj one;
        one.m_pDocument = &doc;
        for (CVariable* v : bound)
            one.AddVariable(v);
        const std::pair<int, int> answer{one.GetDataVariability(), one.m_nPrinterRepeat};
        for (CVariable* v : bound)
            one.RemoveVariable(v);
        return answer;
    };
    // The repeat of 2 set above becomes the printer repeat.
    EXPECT_EQ(judge({printedSerial}), std::make_pair(VARIABILITY_PRINTER_SERIAL, 2)) << "each value on two labels";
    EXPECT_EQ(judge({letters}).first, VARIABILITY_PER_LABEL) << "printed labels in letters";
    EXPECT_EQ(judge({printedSerial, constant}).first, VARIABILITY_PER_LABEL) << "printed labels before a constant";
    for (CVariable* v : {serial, constant, printedSerial, letters, database})
        keeper.RemoveVariable(v);
}

// Needs a driver with the clock capability and exactly one bound variable, a date marked with
// VARPROP_PRINTERDATE "1".
TEST_F(DrawObjInDocument, PrinterClockNeedsTheCapabilityAndOneMarkedDateOrTime)
{
    CVariable* date = AddVariable(VARKIND_DATE);
    CVariable* constant = AddVariable(VARKIND_CONSTANT);
    CDrawObj object;
    object.m_pDocument = &doc;
    object.AddVariable(date);
    date->SetProperty(VARPROP_PRINTERDATE, "1");
    EXPECT_FALSE(object.UsesPrinterClock()) << "no driver";
    // Before this the document has no driver, so the marked date alone was not enough.
    test::GiveDriver(doc, {PRNCAP_PRINTER_CLOCK});
    EXPECT_TRUE(object.UsesPrinterClock());
    date->SetProperty(VARPROP_PRINTERDATE, "0");
    EXPECT_FALSE(object.UsesPrinterClock());
    date->SetProperty(VARPROP_PRINTERDATE, "1");
    object.AddVariable(constant);
    EXPECT_FALSE(object.UsesPrinterClock()) << "two variables";
    object.RemoveVariable(constant);
    object.RemoveVariable(date);
}

} // namespace
} // namespace glyph
