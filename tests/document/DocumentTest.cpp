#include "document/Document.h"

#include "DocumentFakes.h"
#include "services/AppOptions.h"
#include "document/DocumentMenu.h"
#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/CatalogPrinter.h"
#include "printing/PrinterCatalog.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::FakeDriver;
using test::FakeFonts;
using test::FakeRecords;
using test::FakeScriptEngine;
using test::FakeView;
using test::RecordingObject;

RecordingObject* AddRecording(CGMDoc& doc, const CRect& rect = {})
{
    return static_cast<RecordingObject*>(doc.AddObject(std::make_unique<RecordingObject>(rect)));
}

CVariable* AddNamed(CGMDoc& doc, std::string_view name, int kind = VARKIND_CONSTANT)
{
    CVariable* variable = doc.AddVariable(std::make_unique<CVariable>(kind));
    variable->m_strName = name;
    return variable;
}

// --- lists and ids

TEST(Document, ObjectsAndVariablesShareOneIdCounter)
{
    CGMDoc doc;
    CDrawObj* object = AddRecording(doc);
    CVariable* variable = AddNamed(doc, "A");
    CDrawObj* front = doc.InsertObjectBefore(std::make_unique<RecordingObject>(), 0);
    EXPECT_EQ(object->m_nId, 1);
    EXPECT_EQ(variable->m_nId, 2);
    EXPECT_EQ(front->m_nId, 3);
    EXPECT_EQ(object->m_pDocument, &doc);
    EXPECT_EQ(variable->GetDocument(), &doc);
    EXPECT_EQ(doc.GetObjectIndex(front), 0);
    EXPECT_EQ(doc.GetObjectIndex(object), 1);

    RecordingObject outside;
    EXPECT_EQ(doc.GetObjectIndex(&outside), -1);
    CVariable loose;
    EXPECT_EQ(doc.GetVariableIndex(&loose), -1);
    EXPECT_FALSE(doc.RemoveVariable(&loose));
    EXPECT_EQ(doc.RemoveObject(&outside), nullptr);
}

TEST(Document, FindVariableByExactName)
{
    CGMDoc doc;
    AddNamed(doc, "");
    CVariable* serial = AddNamed(doc, "serial");
    EXPECT_EQ(doc.FindVariable(""), nullptr);
    EXPECT_EQ(doc.FindVariable("Serial"), nullptr);
    EXPECT_EQ(doc.FindVariable("serial"), serial);
}

TEST(Document, RemovedObjectsLeaveEverySelection)
{
    FakeView first; // views outlive the document that refers to them
    FakeView second;
    CGMDoc doc;
    doc.AddView(&first);
    doc.AddView(&second);
    CDrawObj* object = AddRecording(doc);
    first.selection = {object};
    second.selection = {object};
    std::unique_ptr<CDrawObj> removed = doc.RemoveObject(object);
    EXPECT_EQ(removed.get(), object);
    EXPECT_TRUE(first.selection.empty());
    EXPECT_TRUE(second.selection.empty());
    EXPECT_TRUE(doc.GetObjectList().empty());
}

TEST(Document, DeleteContentsTakesVariablesWithTheirObjects)
{
    CGMDoc doc;
    CDrawObj* a = AddRecording(doc);
    CDrawObj* b = AddRecording(doc);
    CVariable* shared = AddNamed(doc, "S");
    a->AddVariable(shared);
    b->AddVariable(shared);
    b->AddVariable(AddNamed(doc, "T"));
    AddNamed(doc, "unbound");
    doc.GetLabelFormat().SetProperty(LFPROP_STOCKSHAPES, "5,0,0,100,100|4,0,0,100,0");
    doc.RebuildStockShapes();
    doc.SetDataSource(std::make_unique<FakeRecords>(std::vector<std::vector<std::string>>{{"x"}}));

    doc.DeleteContents();
    EXPECT_TRUE(doc.GetObjectList().empty());
    EXPECT_TRUE(doc.GetVariableList().empty());
    EXPECT_TRUE(doc.GetStockShapes().empty());
    EXPECT_EQ(doc.GetRecordCount(), RECORDS_CLOSED);
}

TEST(Document, StockShapesFromTheLabelFormat)
{
    CGMDoc doc;
    doc.GetLabelFormat().SetProperty(LFPROP_STOCKSHAPES, "5,10,20,300,400|9,1,1,2,2|4,0,50,1000,50");
    EXPECT_TRUE(doc.RebuildStockShapes());
    const std::vector<CDrawObj*> shapes = doc.GetStockShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->m_nKind, OBJKIND_RECT);
    EXPECT_EQ(shapes[0]->m_rect, CRect(10, 20, 300, 400));
    EXPECT_EQ(shapes[1]->m_nKind, OBJKIND_LINE);
    for (CDrawObj* shape : shapes) {
        EXPECT_TRUE(shape->m_dwFlags & OBJFLAG_STOCK);
        EXPECT_EQ(shape->m_pDocument, &doc);
    }
    EXPECT_TRUE(doc.GetObjectList().empty()); // shapes are no objects of the label
}

TEST(Document, CollectVariablesDescendsIntoGroupsOnce)
{
    CGMDoc doc;
    CVariable* a = AddNamed(doc, "A");
    CVariable* b = AddNamed(doc, "B");
    auto group = std::make_unique<CDrawGroup>();
    auto member = std::make_unique<RecordingObject>();
    member->AddVariable(b);
    member->AddVariable(a);
    group->AddMember(std::move(member));
    CDrawObj* top = AddRecording(doc);
    top->AddVariable(a);
    CDrawObj* grouped = doc.AddObject(std::move(group));

    std::vector<CVariable*> out;
    const std::vector<CDrawObj*> objects{top, grouped};
    CGMDoc::CollectVariables(objects, out);
    EXPECT_EQ(out, (std::vector<CVariable*>{a, b}));

    // A group is known by its class: a kind number read from a damaged file is not enough.
    RecordingObject forged({}, OBJKIND_GROUP);
    out.clear();
    const std::vector<CDrawObj*> alone{&forged};
    CGMDoc::CollectVariables(alone, out);
    EXPECT_TRUE(out.empty());
}

// --- hit test, drawing, turning

TEST(Document, ObjectAtFindsTheTopmostAndCanSkipNonPrinting)
{
    CGMDoc doc;
    CDrawObj* bottom = AddRecording(doc, CRect(0, 0, 1000, 1000));
    CDrawObj* top = AddRecording(doc, CRect(500, 500, 1500, 1500));
    EXPECT_EQ(doc.ObjectAt({600, 600}), top);
    EXPECT_EQ(doc.ObjectAt({100, 100}), bottom);
    EXPECT_EQ(doc.ObjectAt({5000, 5000}), nullptr);

    top->m_dwFlags |= OBJFLAG_NOPRINT;
    EXPECT_EQ(doc.ObjectAt({600, 600}), top);
    AppOptions().m_bDontSelectNoPrintObjects = true;
    EXPECT_EQ(doc.ObjectAt({600, 600}), bottom);
    AppOptions().m_bDontSelectNoPrintObjects = false;
}

TEST(Document, TrackerStateFollowsTheActiveViewsSelection)
{
    CGMDoc doc;
    RecordingObject* a = AddRecording(doc);
    RecordingObject* b = AddRecording(doc);
    RecordingObject* c = AddRecording(doc);
    FakeView view;
    view.selection = {b, a};
    CDC dc;
    const auto states = [&] {
        std::vector<int> s;
        for (RecordingObject* o : {a, b, c}) {
            s.push_back(o->trackerStates.back());
            o->trackerStates.clear();
        }
        return s;
    };
    doc.Draw(dc, &view);
    EXPECT_EQ(states(), (std::vector<int>{TRACKER_SELECTED, TRACKER_PRIMARY, TRACKER_NORMAL}));
    doc.Draw(dc, &view, true);
    EXPECT_EQ(states(), (std::vector<int>{TRACKER_NORMAL, TRACKER_NORMAL, TRACKER_NORMAL}));
    view.active = false;
    doc.Draw(dc, &view);
    EXPECT_EQ(states(), (std::vector<int>{TRACKER_NORMAL, TRACKER_NORMAL, TRACKER_NORMAL}));
    doc.Draw(dc, nullptr);
    EXPECT_EQ(states(), (std::vector<int>{TRACKER_NORMAL, TRACKER_NORMAL, TRACKER_NORMAL}));
}

TEST(Document, RotateObjectsAboutTheLabelCentre)
{
    CGMDoc doc;
    doc.GetLabelFormat().m_sizeLabel = {10000, 7000};
    RecordingObject* object = AddRecording(doc);
    const std::vector<CDrawObj*> objects{object};
    const struct {
        int from, to;
        RecordingObject::Turn turn;
    } cases[] = {
        {0, 3, {3, 3500, 5000, CRect(0, 0, 7000, 10000)}},
        {3, 0, {1, 5000, 3500, CRect(0, 0, 10000, 7000)}},
        {1, 2, {1, 5000, 3500, CRect(0, 0, 10000, 7000)}},
        {2, 1, {3, 3500, 5000, CRect(0, 0, 7000, 10000)}},
        {0, 7, {3, 0, 0, CRect()}}, // no rotation of that number: an empty reference
        {0, -5, {3, 0, 0, CRect()}}, // and the turns stay within 0-3
    };
    for (const auto& c : cases) {
        object->rotations.clear();
        EXPECT_TRUE(doc.RotateObjects(objects, c.to, c.from));
        ASSERT_EQ(object->rotations.size(), 1u);
        EXPECT_EQ(object->rotations[0], c.turn) << c.from << " -> " << c.to;
    }
    object->rotations.clear();
    EXPECT_FALSE(doc.RotateObjects(objects, 2, 2));
    EXPECT_TRUE(object->rotations.empty());
}

// --- units

TEST(Document, DeviceUnitsRoundToTheNearestDot)
{
    CGMDoc doc;
    CLabelFormat& format = doc.GetLabelFormat();
    const struct {
        int dpi;
        int mm;  // 0.01 mm
        int dots;
    } cases[] = {
        {600, 2540, 600}, {600, 1, 0}, {600, 3, 1}, {600, -2540, -600},
        {300, 2540, 300}, {300, 4, 0}, {300, 5, 1},  // 0.59 dots rounds up
        {203, 2540, 203}, {203, 6, 0}, {203, 7, 1},  // 0.4797 and 0.5594
        {203, 10000, 799},                           // 799.15
        {300, 25402, 3000},
    };
    for (const auto& c : cases) {
        format.m_nDpiX = format.m_nDpiY = c.dpi;
        EXPECT_EQ(doc.MmToDevicePoint(CPoint{c.mm, c.mm}, nullptr), (CPoint{c.dots, c.dots})) << c.mm << " at " << c.dpi;
        EXPECT_EQ(doc.MmToDevicePoint(CSize{c.mm, 0}, nullptr), (CSize{c.dots, 0})) << c.mm << " at " << c.dpi;
    }
    EXPECT_EQ(CGMDoc::MmToInch({25402, 12701}), (CPoint{1000, 500}));
    // A resolution from a file too large for dpi x 10 saturates instead of overflowing.
    format.m_nDpiX = format.m_nDpiY = INT32_MAX;
    EXPECT_EQ(doc.MmToDevicePoint(CPoint{25402, -25402}, nullptr), (CPoint{INT32_MAX, -INT32_MAX}));

    // A context's own resolutions, x for left and right, y for top and bottom.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    {
        CDC dc = CDC::AttachCairo(cr, 300, 600);
        EXPECT_EQ(doc.MmToDeviceRect(CRect(2540, 2540, 5080, 5080), &dc), CRect(300, 600, 600, 1200));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// --- printer

class DocumentPrinter : public testing::Test {
protected:
    void SetUp() override
    {
        CupsQueueInfo btp;
        btp.name = "Btp";
        btp.makeAndModel = "BY BTP-2200E";
        CupsQueueInfo office;
        office.name = "Office";
        office.makeAndModel = "Generic PostScript Printer";
        printers.AddQueues({btp, office});
        SetApplicationPrinters(&printers);
        SetPrinterDriverFactory([this](CGMDoc& owner, PRINTLANGUAGE language) {
            made.push_back(language);
            return std::make_unique<FakeDriver>(owner, language);
        });
    }
    void TearDown() override
    {
        SetApplicationPrinters(nullptr);
        SetPrinterDriverFactory({});
        SetDocumentShell(nullptr);
    }

    CPrinterEnum printers;
    std::vector<PRINTLANGUAGE> made;
};

TEST_F(DocumentPrinter, DriverLanguageComesFromTheLabelFormatOrThePrintersDriverMode)
{
    static constexpr BUILTINPRINTER kImageRow{7, PL_IMAGE, "Image", 300, {"", "", "", "", ""}, "0,0,0,0", "0,0", "", "", 0};
    CGMPrn image;
    image.LoadBuiltIn(kImageRow);
    CGMPrn office;
    office.LoadFromQueue({"Office", "Generic PostScript Printer"});
    ASSERT_EQ(office.GetDriverModeLanguage(), PL_NONE);

    CLabelFormat format;
    const struct {
        int language;
        const char* useDriver;
        const CGMPrn* printer;
        PRINTLANGUAGE expected;
    } cases[] = {
        {12, "", &office, 12},            // the factory makes the system-driver class for it
        {9, "", &image, 9},
        {9, "Y", &image, PL_IMAGE},       // driver mode takes the printer's driver-mode language
        {9, "Y", &office, PL_WINDOWS},    // ...unless it has none
        {0, "", &image, PL_IMAGE},
        {0, "", nullptr, PL_WINDOWS},     // a printer missing from the catalogue
    };
    for (const auto& c : cases) {
        format.m_nPrinterLanguage = c.language;
        format.SetProperty(LFPROP_USEDRIVER, c.useDriver);
        EXPECT_EQ(CGMDoc::ChooseDriverLanguage(format, c.printer), c.expected)
            << c.language << " " << c.useDriver;
    }
}

TEST_F(DocumentPrinter, CreatePrinterDriverReplacesTheDriverAndClampsTheSpeed)
{
    CGMDoc doc;
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_strPrinterName = "Btp";
    format.m_nPrinterLanguage = PL_BPLA;
    const auto [lowest, highest, standard] = printers.FindPrinter("Btp")->GetSpeedRange();
    ASSERT_GT(lowest, 0);
    ASSERT_LT(lowest, highest);

    format.m_nDplSpeed = lowest - 1;
    EXPECT_TRUE(doc.CreatePrinterDriver());
    const CPrnProcessor* first = doc.GetPrinterDriver();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(format.m_nDplSpeed, lowest);
    format.m_nDplSpeed = highest + 1;
    doc.CreatePrinterDriver();
    EXPECT_EQ(format.m_nDplSpeed, highest);
    EXPECT_EQ(made, (std::vector<PRINTLANGUAGE>{PL_BPLA, PL_BPLA}));

    // Driver mode keeps the speed; so does a printer without a speed range.
    format.SetProperty(LFPROP_USEDRIVER, "Y");
    format.m_nDplSpeed = 1;
    doc.CreatePrinterDriver();
    EXPECT_EQ(format.m_nDplSpeed, 1);
    format.SetProperty(LFPROP_USEDRIVER, "");
    format.m_strPrinterName = "Office";
    doc.CreatePrinterDriver();
    EXPECT_EQ(format.m_nDplSpeed, 1);
}

TEST_F(DocumentPrinter, ApplyingAPrinterReachesFontsShellAndObjects)
{
    struct Shell : IDocumentShell {
        void SetFormatBarDocument(CGMDoc* doc) override { bound = doc; }
        std::optional<std::string> EditRemark(const std::string&) override { return std::nullopt; }
        CGMDoc* bound = nullptr;
    } shell;
    SetDocumentShell(&shell);

    CGMDoc doc;
    auto fonts = std::make_unique<FakeFonts>();
    FakeFonts* calls = fonts.get();
    doc.SetFontCatalog(std::move(fonts));
    RecordingObject* object = AddRecording(doc);
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_strPrinterName = "Btp";
    format.m_nPrinterLanguage = PL_BPLA;
    format.m_nDpiX = 203;
    const CGMPrn* btp = printers.FindPrinter("Btp");

    doc.OnPrinterChanged();
    EXPECT_EQ(doc.GetPrinterModel(), btp->GetModelNumber());
    EXPECT_EQ(doc.GetMakerGroup(), btp->GetMakerGroup());
    EXPECT_EQ(calls->calls, (std::vector<std::string>{"remove", "add 8 203 " + btp->GetBrand()}));
    EXPECT_EQ(shell.bound, &doc);
    EXPECT_EQ(object->printerChanges, 1);

    // Driver mode adds the fonts of language 0 without a brand.
    calls->calls.clear();
    format.SetProperty(LFPROP_USEDRIVER, "Y");
    doc.OnPrinterChanged();
    EXPECT_EQ(calls->calls, (std::vector<std::string>{"remove", "add 0 203 "}));
}

TEST_F(DocumentPrinter, APrinterMissingFromTheCatalogueIsNoRecord)
{
    for (const bool withCatalogue : {true, false}) {
        SetApplicationPrinters(withCatalogue ? &printers : nullptr);
        CGMDoc doc;
        auto fonts = std::make_unique<FakeFonts>();
        FakeFonts* calls = fonts.get();
        doc.SetFontCatalog(std::move(fonts));
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_strPrinterName = "Gone";
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nDplSpeed = 7;
        EXPECT_EQ(doc.FindPrinterRecord(), nullptr);
        doc.OnPrinterChanged();
        EXPECT_EQ(doc.GetPrinterModel(), 0);
        EXPECT_NE(doc.GetPrinterDriver(), nullptr);
        EXPECT_EQ(format.m_nDplSpeed, 7);
        EXPECT_EQ(calls->calls, (std::vector<std::string>{"remove", "add 1 600 "}));
    }
}

// --- scripts and data

class DocumentScripts : public testing::Test {
protected:
    void SetUp() override
    {
        SetScriptEngineFactory([this] {
            auto engine = std::make_unique<FakeScriptEngine>(&record);
            engine->enabled = scripting;
            return engine;
        });
    }
    void TearDown() override { SetScriptEngineFactory({}); }

    bool scripting = true;
    test::ScriptRecord record;
};

TEST_F(DocumentScripts, ChangedScriptValuesCollectTheirObjects)
{
    CGMDoc doc;
    doc.SetTitle("T");
    doc.GetLabelFormat().SetProperty(LFPROP_PRINTTOTAL, "40");
    doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, "Doc");
    CVariable* lot = AddNamed(doc, "Lot");
    lot->m_strValue = "L1";
    CVariable* changing = AddNamed(doc, "A", VARKIND_SCRIPT);
    changing->SetProperty(VARPROP_SCRIPT, "OnGetData := new");
    CVariable* steady = AddNamed(doc, "B", VARKIND_SCRIPT);
    steady->m_strValue = "same";
    steady->SetProperty(VARPROP_SCRIPT, "OnGetData := same");
    CDrawObj* first = AddRecording(doc);
    CDrawObj* second = AddRecording(doc);
    CDrawObj* third = AddRecording(doc);
    first->AddVariable(changing);
    second->AddVariable(changing);
    second->AddVariable(steady);
    third->AddVariable(steady);

    std::vector<CDrawObj*> changed{second};
    record.log.clear();
    EXPECT_TRUE(doc.EvaluateScriptVariables(&changed));
    EXPECT_EQ(changed, (std::vector<CDrawObj*>{second, first}));
    EXPECT_EQ(changing->m_strValue, "new");
    EXPECT_EQ(record.values.printTotal, 40);
    EXPECT_EQ(record.values.labelNo, 1);
    EXPECT_EQ(record.values.title, "T");
    const std::vector<std::string> expected = {
        "start", "values", "global Lot=L1", "code " + LoadScriptResource(IDR_SCRIPT_PRINT_FRAME), "code Doc", "invoke OnBeginPrint 0",
        "invoke OnBeginLabel -1", "code OnGetData := new", "invoke OnGetData -1", "code OnGetData := same",
        "invoke OnGetData -1", "invoke OnEndLabel -1", "invoke OnEndPrint -1", "close"};
    EXPECT_EQ(record.log, expected);
}

TEST_F(DocumentScripts, ScriptingOffChangesAndCollectsNothing)
{
    scripting = false;
    CGMDoc doc;
    CVariable* script = AddNamed(doc, "A", VARKIND_SCRIPT);
    script->m_strValue = "kept";
    script->SetProperty(VARPROP_SCRIPT, "OnGetData := new");
    AddRecording(doc)->AddVariable(script);
    std::vector<CDrawObj*> changed;
    EXPECT_FALSE(doc.EvaluateScriptVariables(&changed));
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(script->m_strValue, "kept");
}

TEST(Document, RefreshDataRereadsTheCurrentRecord)
{
    FakeView view;
    CGMDoc doc;
    doc.AddView(&view);
    CVariable* field = AddNamed(doc, "F", VARKIND_DATABASE);
    field->m_strField = "Name\n0";
    RecordingObject* object = AddRecording(doc);
    object->AddVariable(field);
    doc.SetDataSource(std::make_unique<FakeRecords>(std::vector<std::vector<std::string>>{{"one"}, {"two"}}));
    doc.GetLabelFormat().m_nStartRecord = 2;

    doc.RefreshData(false);
    EXPECT_EQ(field->m_strValue, "two");
    EXPECT_EQ(object->recalcs, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.hints, std::vector<int>{VIEWHINT_ALL});

    doc.RefreshData(true);
    EXPECT_EQ(object->recalcs, 1); // told although the value stayed
    EXPECT_TRUE(doc.IsModified());

    EXPECT_EQ(doc.GetFieldValue(0, "Name", 0), "");
    EXPECT_EQ(doc.GetFieldValue(3, "Name", 0), "");
    doc.CloseDataSource();
    EXPECT_EQ(doc.GetFieldValue(1, "Name", 0), "");
}

// --- document commands

TEST(Document, RemarkAndShowObjectInfoCommands)
{
    struct Shell : IDocumentShell {
        void SetFormatBarDocument(CGMDoc*) override {}
        std::optional<std::string> EditRemark(const std::string&) override { return answer; }
        std::optional<std::string> answer;
    } shell;
    SetDocumentShell(&shell);
    FakeView view;
    CGMDoc doc;
    doc.GetLabelFormat().m_strRemark = "Nold";
    shell.answer = "Nold";
    doc.OnDocRemark();
    EXPECT_FALSE(doc.IsModified());
    shell.answer = std::nullopt;
    doc.OnDocRemark();
    EXPECT_FALSE(doc.IsModified());
    shell.answer = "Ynew";
    doc.OnDocRemark();
    EXPECT_EQ(doc.GetLabelFormat().m_strRemark, "Ynew");
    EXPECT_TRUE(doc.IsModified());
    SetDocumentShell(nullptr);

    doc.AddView(&view);
    EXPECT_TRUE(doc.GetShowObjectInfo());
    doc.ToggleShowObjectInfo();
    EXPECT_FALSE(doc.GetShowObjectInfo());
    EXPECT_EQ(view.hints, std::vector<int>{VIEWHINT_ALL});

    EXPECT_FALSE(doc.IsEditableInPrintOnlyMode());
    doc.GetLabelFormat().SetProperty(LFPROP_OUTPUTOPTIONS, "0,0,0,1,0,0");
    EXPECT_TRUE(doc.IsEditableInPrintOnlyMode());

    EXPECT_FALSE(doc.SetLocked(true)) << "a new document starts unlocked";
    EXPECT_TRUE(doc.IsLocked());
    EXPECT_TRUE(doc.SetLocked(false)) << "the previous state comes back";
}

TEST(DocumentMenu, TrimsTheEntriesThisBuildDoesNotOffer)
{
    // File, Edit (15 items), View, Options, Window, Help.
    std::vector<int> edit(15, 100);
    edit[14] = ID_EDIT_CONTAINER_OBJECT;
    MenuBarIds menus = {{1}, edit, {2}, {10, 0, 11, ID_OPTIONS_PASSWORD, 12}, {3}, {20, 21, 22, ID_HELP_TRIMMED}};
    const std::vector<MenuItemDeletion> expected = {{3, 3}, {3, 2}, {3, 1}, {1, 14}, {1, 13}, {1, 12}, {1, 11},
                                                    {5, 3}};
    const std::vector<MenuItemDeletion> deletions = DocumentMenuDeletions(menus);
    EXPECT_EQ(deletions, expected);
    ApplyMenuDeletions(menus, deletions);
    EXPECT_EQ(menus[3], (std::vector<int>{10, 12}));
    EXPECT_EQ(menus[1].size(), 11u);
    EXPECT_EQ(menus[5], (std::vector<int>{20, 21, 22}));

    // Nothing to trim a second time, and nothing on a menu without those entries.
    EXPECT_TRUE(DocumentMenuDeletions(menus).empty());
    EXPECT_TRUE(DocumentMenuDeletions({{1}, {2}}).empty());
}

} // namespace
} // namespace glyph
