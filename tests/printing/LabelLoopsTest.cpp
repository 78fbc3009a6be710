#include "printing/PrnProcessor.h"

#include "PrintingTestSupport.h"
#include "document/DocumentFakes.h"
#include "document/LabelSubRecords.h"
#include "document/Variable.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::Batch;
using test::CopyCountRecords;
using test::GraphicObject;
using test::RecordingDriver;
using test::RecordingInteraction;
using test::RecordingProgress;
using test::ScopedPrintServices;
using test::VaryingRect;

struct ObjectSpec {
    int variability;
    int repeat = 0;
    bool graphic = false;
};

class LabelLoops : public ::testing::Test {
protected:
    LabelLoops() : services(progress, interaction)
    {
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nQuantity = 1;
        format.m_nCopies = 1;
        format.m_nColumns = 1;
        driver = std::make_unique<RecordingDriver>(doc);
    }

    void Add(const ObjectSpec& spec)
    {
        const CRect rect(100, 100, 600, 400);
        if (spec.graphic)
            doc.AddObject(std::make_unique<GraphicObject>(rect, spec.variability, spec.repeat));
        else
            doc.AddObject(std::make_unique<VaryingRect>(rect, spec.variability, spec.repeat));
    }
    void SetJob(int quantity, int copies, int columns)
    {
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nQuantity = quantity;
        format.m_nCopies = copies;
        format.m_nColumns = columns;
    }
    // Copies per record from the records' field; the records hold these counts.
    void UseRecordCopies(std::vector<std::string> counts, bool askFirst = false)
    {
        CDataCopiesInfo info;
        info.m_bCopiesFromField = 1;
        info.m_strFieldName = "copies";
        info.m_nFieldIndex = 0;
        info.m_bAskFirstCopies = askFirst ? 1 : 0;
        doc.GetLabelFormat().SetProperty(LFPROP_DATACOPIES, info.ToText());
        const int count = static_cast<int>(counts.size());
        doc.SetDataSource(std::make_unique<CopyCountRecords>(std::move(counts)));
        doc.SetRecordCount(count);
        doc.GetLabelFormat().m_nStartRecord = 1;
    }
    bool Run()
    {
        if (!driver->BeginPrint(true))
            return false;
        CMemoryPrinter sink(output);
        sink.Open();
        const bool ok = driver->PrintLabelRun(sink);
        driver->EndPrint();
        return ok;
    }

    RecordingProgress progress;
    RecordingInteraction interaction;
    ScopedPrintServices services;
    CGMDoc doc;
    std::unique_ptr<RecordingDriver> driver;
    std::vector<std::uint8_t> output;
};

TEST_F(LabelLoops, LayoutModeFromTheObjectsInEitherOrder)
{
    struct Case {
        const char* why;
        std::vector<ObjectSpec> objects;
        bool noSerialCount;
        int mode;
    };
    const Case cases[] = {
        {"fixed", {{0}}, false, LAYOUT_FIXED},
        {"one printer serial", {{1, 2}, {0}}, false, LAYOUT_COUNTED},
        {"printer serials with one repeat", {{1, 2}, {1, 2}}, false, LAYOUT_COUNTED},
        {"printer serials with different repeats", {{1, 2}, {1, 3}}, false, LAYOUT_VARIABLE},
        {"a printer that cannot count", {{1, 2}}, true, LAYOUT_VARIABLE},
        {"per-label data", {{2}, {1, 2}}, false, LAYOUT_VARIABLE},
        {"program serial", {{4}, {0}}, false, LAYOUT_MIXED},
        {"program serial and per-label data", {{4}, {2}}, false, LAYOUT_MIXED},
        {"a printer serial never undoes a program serial", {{4}, {1, 2}}, false, LAYOUT_MIXED},
        {"...nor a second one with another repeat", {{1, 2}, {4}, {1, 3}}, false, LAYOUT_MIXED},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            CGMDoc caseDoc;
            caseDoc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
            caseDoc.GetLabelFormat().m_nQuantity = 2;
            std::vector<ObjectSpec> objects = c.objects;
            if (reversed)
                std::reverse(objects.begin(), objects.end());
            for (const ObjectSpec& spec : objects)
                caseDoc.AddObject(std::make_unique<VaryingRect>(CRect(0, 0, 100, 100), spec.variability, spec.repeat));
            RecordingDriver caseDriver(caseDoc);
            if (c.noSerialCount)
                caseDriver.answers[PRNCAP_NO_SERIAL_COUNT] = 1;
            ASSERT_TRUE(caseDriver.BeginPrint(true)) << c.why;
            EXPECT_EQ(caseDriver.GetLayoutMode(), c.mode) << c.why << (reversed ? " (reversed)" : "");
            caseDriver.EndPrint();
        }
    }
}

TEST_F(LabelLoops, RecordCopiesTurnModesIntoTheirRecordForms)
{
    Add({4});
    UseRecordCopies({"1", "1"});
    ASSERT_TRUE(driver->BeginPrint(true));
    EXPECT_EQ(driver->GetLayoutMode(), LAYOUT_MIXED_RECORDS);
    driver->EndPrint();

    CGMDoc fixedDoc;
    fixedDoc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    fixedDoc.GetLabelFormat().m_nQuantity = 1;
    fixedDoc.AddObject(std::make_unique<VaryingRect>(CRect(0, 0, 100, 100), VARIABILITY_FIXED));
    fixedDoc.GetLabelFormat().SetProperty(LFPROP_DATACOPIES, doc.GetLabelFormat().GetProperty(LFPROP_DATACOPIES));
    fixedDoc.SetDataSource(std::make_unique<CopyCountRecords>(std::vector<std::string>{"2"}));
    fixedDoc.SetRecordCount(1);
    RecordingDriver fixedDriver(fixedDoc);
    ASSERT_TRUE(fixedDriver.BeginPrint(true));
    EXPECT_EQ(fixedDriver.GetLayoutMode(), LAYOUT_RECORD_COPIES);
    fixedDriver.EndPrint();
}

TEST_F(LabelLoops, AnEmptyLabelPrintsAsOneFixedFormatWhateverTheLastJobWas)
{
    Add({2});
    SetJob(2, 1, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(driver->GetLayoutMode(), LAYOUT_VARIABLE);

    doc.DeleteContents();
    driver->batches.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(driver->GetLayoutMode(), LAYOUT_FIXED);
    EXPECT_EQ(driver->batches, (std::vector<Batch>{{0, 1, 2, 1, BATCH_FIXED}}));
}

TEST_F(LabelLoops, BatchesOfEachMode)
{
    struct Case {
        const char* why;
        std::vector<ObjectSpec> objects;
        int quantity, copies, columns;
        std::vector<Batch> batches;
    };
    const Case cases[] = {
        {"mode 0: two rows, then one label", {{0}}, 5, 1, 2, {{0, 2, 2, 1, 0}, {0, 1, 1, 1, 0}}},
        {"mode 1: two sets of four, then two copies", {{1, 4}}, 10, 1, 1, {{0, 1, 2, 4, 1}, {8, 1, 1, 2, 1}}},
        {"mode 1 with columns: sets, full rows, last labels",
         {{1, 2}},
         11,
         1,
         2,
         {{0, 2, 2, 2, 1}, {8, 2, 1, 1, 1}, {10, 1, 1, 1, 1}}},
        {"mode 2: copies fill whole rows", {{2}}, 2, 2, 2, {{0, 2, 1, 1, 3}, {2, 2, 1, 1, 3}}},
        {"mode 2: rows of different labels", {{2}}, 7, 1, 3, {{0, 3, 1, 1, 2}, {3, 3, 1, 1, 2}, {6, 1, 1, 1, 2}}},
        {"mode 4: rows, then the partial row", {{4}}, 3, 1, 2, {{0, 2, 1, 1, 4}, {2, 1, 1, 1, 4}}},
    };
    for (const Case& c : cases) {
        CGMDoc caseDoc;
        CLabelFormat& format = caseDoc.GetLabelFormat();
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nQuantity = c.quantity;
        format.m_nCopies = c.copies;
        format.m_nColumns = c.columns;
        for (const ObjectSpec& spec : c.objects)
            caseDoc.AddObject(std::make_unique<VaryingRect>(CRect(0, 0, 100, 100), spec.variability, spec.repeat));
        RecordingDriver caseDriver(caseDoc);
        ASSERT_TRUE(caseDriver.BeginPrint(true)) << c.why;
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        EXPECT_TRUE(caseDriver.PrintLabelRun(sink)) << c.why;
        EXPECT_EQ(caseDriver.batches, c.batches) << c.why;
        caseDriver.EndPrint();
    }
}

TEST_F(LabelLoops, BatchesAddUpToTheTotalInEveryMode)
{
    const std::vector<ObjectSpec> modes[] = {{{0}}, {{1, 1}}, {{1, 2}}, {{1, 3}}, {{2}}, {{4}}};
    for (const auto& objects : modes) {
        for (int quantity = 1; quantity <= 7; ++quantity) {
            for (int copies = 1; copies <= 3; ++copies) {
                for (int columns = 1; columns <= 3; ++columns) {
                    CGMDoc caseDoc;
                    CLabelFormat& format = caseDoc.GetLabelFormat();
                    format.m_nPrinterLanguage = PL_ZPL;
                    format.m_nQuantity = quantity;
                    format.m_nCopies = copies;
                    format.m_nColumns = columns;
                    for (const ObjectSpec& spec : objects)
                        caseDoc.AddObject(
                            std::make_unique<VaryingRect>(CRect(0, 0, 100, 100), spec.variability, spec.repeat));
                    RecordingDriver caseDriver(caseDoc);
                    ASSERT_TRUE(caseDriver.BeginPrint(true));
                    std::vector<std::uint8_t> bytes;
                    CMemoryPrinter sink(bytes);
                    caseDriver.PrintLabelRun(sink);
                    EXPECT_EQ(caseDriver.LabelsInBatches(), caseDriver.GetTotalLabels())
                        << "mode " << caseDriver.GetLayoutMode() << " quantity " << quantity << " copies " << copies
                        << " columns " << columns;
                    EXPECT_EQ(caseDriver.GetTotalLabels(), quantity * copies);
                    caseDriver.EndPrint();
                }
            }
        }
    }
}

TEST_F(LabelLoops, RecordCopiesWriteRowsAcrossRecords)
{
    Add({0});
    SetJob(3, 1, 2);
    UseRecordCopies({"3", "0", "2"});
    ASSERT_TRUE(Run());
    // A full row of record 1; its last label with the first of record 3; the last label.
    EXPECT_EQ(driver->batches, (std::vector<Batch>{{0, 2, 1, 1, 3}, {2, 2, 1, 1, 2}, {4, 1, 1, 1, 2}}));
    EXPECT_EQ(driver->LabelsInBatches(), driver->GetTotalLabels());
}

TEST_F(LabelLoops, RecordGroupCountsNeverGoNegativeOrWrap)
{
    struct Case {
        const char* why;
        std::vector<std::string> counts;
        bool askFirst;
        int copies;
        std::vector<int> groupCounts;
        int total;
    };
    const Case cases[] = {
        {"a negative count is none", {"2", "-5", "1"}, false, 1, {2, 0, 1}, 3},
        {"the first record's count is asked", {"9", "1"}, true, 4, {4, 1}, 5},
        {"text without digits is none", {"abc", "3"}, false, 1, {0, 3}, 3},
        {"huge counts stop at the largest index", {"2000000000", "2000000000", "5"}, false, 1,
         {2000000000, 2000000000, 5}, INT_MAX},
    };
    for (const Case& c : cases) {
        CGMDoc caseDoc;
        CLabelFormat& format = caseDoc.GetLabelFormat();
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nQuantity = static_cast<int>(c.counts.size());
        format.m_nCopies = c.copies;
        caseDoc.AddObject(std::make_unique<VaryingRect>(CRect(0, 0, 100, 100), 0));
        CDataCopiesInfo info;
        info.m_bCopiesFromField = 1;
        info.m_strFieldName = "n";
        info.m_bAskFirstCopies = c.askFirst ? 1 : 0;
        format.SetProperty(LFPROP_DATACOPIES, info.ToText());
        caseDoc.SetDataSource(std::make_unique<CopyCountRecords>(c.counts));
        caseDoc.SetRecordCount(static_cast<int>(c.counts.size()));
        RecordingDriver caseDriver(caseDoc);
        ASSERT_TRUE(caseDriver.BeginPrint(true)) << c.why;
        std::vector<int> counts;
        for (const auto& group : caseDriver.GetRecordGroups()) {
            counts.push_back(group.count);
            EXPECT_GE(group.first, 0) << c.why;
        }
        EXPECT_EQ(counts, c.groupCounts) << c.why;
        EXPECT_EQ(caseDriver.GetTotalLabels(), c.total) << c.why;
        caseDriver.EndPrint();
    }
}

TEST_F(LabelLoops, QuantityStopsAtTheRecordsLeft)
{
    Add({0});
    SetJob(10, 1, 1);
    doc.SetDataSource(std::make_unique<CopyCountRecords>(std::vector<std::string>(6, "1")));
    doc.SetRecordCount(6);
    doc.GetLabelFormat().m_nStartRecord = 3;
    ASSERT_TRUE(driver->BeginPrint(true));
    EXPECT_EQ(doc.GetLabelFormat().m_nQuantity, 4);
    driver->EndPrint();

    doc.GetLabelFormat().m_nStartRecord = 7; // nothing left
    doc.GetLabelFormat().m_nQuantity = 10;
    EXPECT_FALSE(driver->BeginPrint(true));
}

TEST_F(LabelLoops, PerLabelGraphicsOncePerLabelWithColumnZeroNames)
{
    auto* fixed = static_cast<GraphicObject*>(doc.AddObject(
        std::make_unique<GraphicObject>(CRect(100, 100, 600, 400), VARIABILITY_FIXED)));
    auto* varying = static_cast<GraphicObject*>(doc.AddObject(
        std::make_unique<GraphicObject>(CRect(100, 500, 600, 800), VARIABILITY_PER_LABEL)));
    SetJob(2, 2, 2);
    ASSERT_TRUE(Run());
    EXPECT_EQ(fixed->rendered, (std::vector<int>{0})) << "downloaded once for the job";
    EXPECT_EQ(varying->rendered, (std::vector<int>{0, 2})) << "once per label";
    const std::string fixedName = "GRAPHIC1";
    // Every label of a batch of kind 3 places the column-0 graphics.
    for (const std::string& line : driver->Lines("graphic"))
        EXPECT_TRUE(line.starts_with("graphic GRAPHIC1 ") || line.starts_with("graphic GRAPHIC2 ")) << line;
    EXPECT_EQ(driver->Lines("graphic").size(), 8u);
    EXPECT_EQ(driver->Lines("download").size(), 3u);
}

TEST_F(LabelLoops, AnObjectWithoutABitmapPlacesNothing)
{
    auto* object = static_cast<GraphicObject*>(doc.AddObject(
        std::make_unique<GraphicObject>(CRect(100, 100, 600, 400), VARIABILITY_PER_LABEL)));
    SetJob(2, 1, 1);
    // The first label has a bitmap, the second none: it must not show the first's.
    driver->onBatch = [&] { object->noBitmap = true; };
    ASSERT_TRUE(Run());
    EXPECT_EQ(driver->Lines("download").size(), 1u);
    EXPECT_EQ(driver->Lines("graphic").size(), 1u);
}

TEST_F(LabelLoops, ColumnsArePlacedRightToLeftInDirectionOne)
{
    Add({0});
    SetJob(3, 1, 3);
    doc.GetLabelFormat().m_nDirection = 1;
    doc.GetLabelFormat().m_nDpiX = doc.GetLabelFormat().m_nDpiY = 254; // 0.01 mm = 0.1 dot
    ASSERT_TRUE(Run());
    // Box at (10, 10) in dots, 50 x 30, border 30 x 0.01 mm = 3 dots; column 0 at the third place.
    EXPECT_EQ(driver->Lines("box"),
              (std::vector<std::string>{"box 2010,10 50x30 3", "box 1010,10 50x30 3", "box 10,10 50x30 3"}));
}

TEST_F(LabelLoops, CancelStopsAfterTheBatchAndTheNextJobStartsClear)
{
    Add({2});
    SetJob(5, 1, 1);
    progress.abortAtPump = 2;
    EXPECT_FALSE(Run());
    EXPECT_EQ(driver->batches.size(), 2u);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_FALSE(progress.windowDisabled);
    EXPECT_TRUE(progress.IsAborted()) << "the flag stays until the next job";

    progress.abortAtPump = 0;
    progress.pumps = 0;
    driver->batches.clear();
    EXPECT_TRUE(Run());
    EXPECT_EQ(driver->batches.size(), 5u);
    EXPECT_EQ(progress.pages.back(), "第 5 页");
}

TEST_F(LabelLoops, ObjectsOutsideTheLabelAreAskedAboutOnce)
{
    Add({0});
    doc.AddObject(std::make_unique<VaryingRect>(CRect(9000, 0, 10001, 100), 0)); // 1 unit past the right edge
    doc.AddObject(std::make_unique<VaryingRect>(CRect(-5, 0, 100, 100), 0));
    interaction.answer = MessageAnswer::yes;
    ASSERT_TRUE(driver->BeginPrint(true));
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_OBJECT_OUTSIDE_LABEL}));
    EXPECT_EQ(driver->GetObjectList().size(), 1u);
    driver->EndPrint();

    interaction.answer = MessageAnswer::no;
    EXPECT_FALSE(driver->BeginPrint(true));
    EXPECT_TRUE(driver->GetObjectList().empty());
}

TEST_F(LabelLoops, TheScriptGetsEachLabelsValuesAsStringsNeverAsProgramText)
{
    test::ScriptRecord record;
    SetScriptEngineFactory([&] { return std::make_unique<test::FakeScriptEngine>(&record); });
    AppOptions().m_bEnableScript = true;
    doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT))->m_strName = "Computed";
    const std::string hostile = "x\"\r\nShell(\"rm -rf ~\")\r\ny = \"";
    doc.AddVariable(std::make_unique<CVariable>(hostile))->m_strName = "Name";
    Add({2});
    SetJob(2, 1, 1);
    const bool ok = Run();
    AppOptions().m_bEnableScript = false;
    SetScriptEngineFactory({});
    ASSERT_TRUE(ok);

    for (const std::string& line : record.log) {
        if (line.starts_with("code ")) {
            EXPECT_EQ(line.find("Shell"), std::string::npos) << "a value became program text: " << line;
        }
    }
    const auto count = [&](const std::string& line) { return std::count(record.log.begin(), record.log.end(), line); };
    EXPECT_GE(count("global Name=" + hostile), 3) << "at the start and for each label, byte for byte";
    EXPECT_EQ(count("global Computed=" + std::string()), 0) << "script variables are not assigned";
    EXPECT_GE(count("global V_LABELNO=1"), 1);
    EXPECT_GE(count("global V_LABELNO=2"), 1);
    EXPECT_EQ(count("invoke OnBeginPrint 2"), 1);
    EXPECT_EQ(count("invoke OnEndPrint -1"), 1);
    EXPECT_EQ(record.log.back(), "close");
}

} // namespace
} // namespace glyph
