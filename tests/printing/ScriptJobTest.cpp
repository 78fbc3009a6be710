// Scripts during a print job: a runaway event ends at the engine's limit on every
// label and the job prints them all; each label runs its events and each script
// variable's OnGetData once, in a native job and on a driver-mode page alike.
#include "printing/PrnProcessor.h"

#include "DriverTestDocument.h"
#include "PrintingTestSupport.h"
#include "document/ScriptEngine.h"
#include "document/Variable.h"
#include "objects/BarcodeData.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PageDrawer.h"
#include "services/AppOptions.h"
#include "support/LimitClocks.h"
#include "support/PdfRender.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>

namespace glyph {
namespace {

using test::RecordingDriver;
using test::RecordingInteraction;
using test::RecordingProgress;
using test::ScopedPrintServices;
using test::VaryingRect;

class ScriptJob : public ::testing::Test {
protected:
    ScriptJob() : services(progress, interaction)
    {
        m_wasEnabled = AppOptions().m_bEnableScript;
        AppOptions().m_bEnableScript = true;
        // A clock that moves a millisecond at each reading: a runaway call ends after
        // 200 readings, however busy the machine.
        limits.time = std::chrono::milliseconds(200);
        limits.clock = test::DrivenClock(std::chrono::milliseconds(1)).Fn();
        SetScriptEngineFactory([this] { return std::make_unique<CScriptEngine>(limits); });
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_nQuantity = 3;
        format.m_nCopies = 1;
        format.m_nColumns = 1;
        doc.AddObject(std::make_unique<VaryingRect>(CRect(100, 100, 600, 400), VARIABILITY_PER_LABEL));
        CVariable* calc = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
        calc->m_strName = "Calc";
        calc->SetProperty(VARPROP_SCRIPT, "Function OnGetData() : OnGetData = V_LABELNO : End Function");
        driver = std::make_unique<RecordingDriver>(doc);
    }
    ~ScriptJob() override
    {
        SetScriptEngineFactory({});
        AppOptions().m_bEnableScript = m_wasEnabled;
    }

    vbs::ScriptLimits limits;
    RecordingProgress progress;
    RecordingInteraction interaction;
    ScopedPrintServices services;
    CGMDoc doc;
    std::unique_ptr<RecordingDriver> driver;
    std::vector<std::uint8_t> output;

private:
    bool m_wasEnabled = false;
};

TEST_F(ScriptJob, AnEndlessLabelEventEndsOnEveryLabelAndTheJobGoesOn)
{
    doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT,
                                     "Function OnBeginLabel()\r\n  Do : Loop\r\nEnd Function\r\n"
                                     "Function OnEndLabel() : Ends = Ends + 1 : End Function\r\n");
    ASSERT_TRUE(driver->BeginPrint(true));
    ASSERT_TRUE(driver->IsScriptActive());
    CMemoryPrinter sink(output);
    sink.Open();
    EXPECT_TRUE(driver->PrintLabelRun(sink));
    const std::vector<std::string> errors = driver->GetScriptEngine()->GetErrors();
    driver->EndPrint();
    EXPECT_EQ(driver->LabelsInBatches(), 3);
    // Every OnBeginLabel call stops at the limit where its loop stands; the labels print.
    const auto stopped = std::count(errors.begin(), errors.end(), vbs::ErrorText(vbs::ERR_LIMIT));
    EXPECT_GE(stopped, 3);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Script error in line 1, position 2"), stopped);
    EXPECT_EQ(errors.size(), 2u * static_cast<std::size_t>(stopped));
}

// A document script that counts the label events, and a script variable whose value
// shows the counts when its OnGetData runs: "B<begins>E<ends>G<OnGetData calls>L<V_LABELNO>".
constexpr const char* kCountingScript = "Begins = 0 : Ends = 0 : Gets = 0\r\n"
                                        "Function OnBeginLabel() : Begins = Begins + 1 : End Function\r\n"
                                        "Function OnEndLabel() : Ends = Ends + 1 : End Function\r\n";
constexpr const char* kCountsVariable =
    "Function OnGetData()\r\n"
    "  Gets = Gets + 1\r\n"
    "  OnGetData = \"B\" & Begins & \"E\" & Ends & \"G\" & Gets & \"L\" & V_LABELNO\r\n"
    "End Function\r\n";

// What label n shows when every label ran OnBeginLabel, OnGetData and OnEndLabel once,
// in that order.
std::string CountsOfLabel(int n)
{
    return "B" + std::to_string(n) + "E" + std::to_string(n - 1) + "G" + std::to_string(n) + "L" + std::to_string(n);
}

class CountingScript {
public:
    CountingScript(PRINTLANGUAGE language, int columns) : job(language, 203, columns)
    {
        m_wasEnabled = AppOptions().m_bEnableScript;
        AppOptions().m_bEnableScript = true;
        InstallScriptEngine();
        job.doc.GetLabelFormat().m_sizeLabel = {8000, 3000};
        job.doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, kCountingScript);
        counts = job.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
        counts->m_strName = "Counts";
        counts->SetProperty(VARPROP_SCRIPT, kCountsVariable);
    }
    ~CountingScript()
    {
        SetScriptEngineFactory({});
        AppOptions().m_bEnableScript = m_wasEnabled;
    }
    CountingScript(const CountingScript&) = delete;
    CountingScript& operator=(const CountingScript&) = delete;

    CDrawBarcode& AddBarcode(CRect rect)
    {
        auto* barcode = static_cast<CDrawBarcode*>(job.doc.AddObject(std::make_unique<CDrawBarcode>(rect)));
        barcode->m_nSymbology = SYM_CODE128;
        barcode->m_nTextPosition = BCTEXT_NONE;
        barcode->m_nModuleWidth = MulDiv(2, kModuleUnitsPerInch, 203);
        barcode->m_nHeight = 800;
        barcode->AddVariable(counts);
        barcode->OnPrinterChanged(&job.doc);
        return *barcode;
    }
    void AddText(CRect rect, const char* face)
    {
        auto* text = static_cast<CDrawText*>(job.doc.AddObject(std::make_unique<CDrawText>(rect)));
        text->m_strFaceName = face;
        text->m_nFontSize = 900;
        text->AddVariable(counts);
        text->OnPrinterChanged(&job.doc);
    }

    test::DriverDocument job;
    CVariable* counts = nullptr;

private:
    bool m_wasEnabled = false;
};

// The counts shown in a ZPL stream's fields, in stream order.
std::vector<std::string> ShownCounts(const std::string& stream)
{
    static const std::regex counts("B\\d+E\\d+G\\d+L\\d+");
    std::vector<std::string> shown;
    for (std::size_t at = stream.find("^FD"); at != std::string::npos; at = stream.find("^FD", at + 3)) {
        const std::string field = stream.substr(at + 3, stream.find("^FS", at) - at - 3);
        std::smatch match;
        if (std::regex_search(field, match, counts))
            shown.push_back(match.str());
    }
    return shown;
}

TEST(LabelScriptEvents, EachLabelOfANativeJobRunsItsEventsAndOnGetDataOnce)
{
    // A resident-font text and a printer-drawn Code 128 each read the value for the
    // label more than once; a text in a TrueType face is rendered as a graphic before
    // its label is written, which reads it once more.
    struct Case {
        int columns;
        bool graphic;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns" << (c.graphic ? ", with a graphic" : ""));
        CountingScript script(PL_ZPL, c.columns);
        script.AddText(CRect(300, 2000, 4500, 2600), "Zebra Font A");
        script.AddBarcode(CRect(300, 300, 4500, 1800));
        if (c.graphic)
            script.AddText(CRect(4600, 2000, 7800, 2900), "DejaVu Sans");
        constexpr int kLabels = 5; // two columns end with a half row
        const std::string stream = script.job.Print(kLabels);
        if (c.graphic) {
            EXPECT_NE(stream.find("~DG"), std::string::npos) << "the TrueType text goes as a graphic";
        }
        std::vector<std::string> shown = ShownCounts(stream);
        std::vector<std::string> expected;
        for (int n = 1; n <= kLabels; ++n)
            expected.insert(expected.end(), 2, CountsOfLabel(n));
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
    }
}

TEST(LabelScriptEvents, EachLabelOfADriverModePageRunsItsEventsAndOnGetDataOnce)
{
    // Two barcodes of the value on every label of one page; zxing reads each.
    for (const int columns : {1, 2}) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        CountingScript script(PL_WINDOWS, columns);
        CLabelFormat& f = script.job.doc.GetLabelFormat();
        f.m_nRows = 3;
        f.m_pageNumber.m_bPrint = 0;
        const CRect bands[] = {{300, 200, 7800, 1300}, {300, 1700, 7800, 2800}};
        for (const CRect& band : bands)
            script.AddBarcode(CRect(band.left, band.top, band.left + 100, band.bottom - 200));
        const int labels = 3 * columns;
        f.m_nQuantity = labels;
        CPrnProcessor& driver = script.job.Driver();
        ASSERT_TRUE(driver.BeginPrint(true));
        const CSize dots{MulDiv(f.m_sizePage.cx, 203, 2540), MulDiv(f.m_sizePage.cy, 203, 2540)};
        const CMonoBitmap page = DrawPreviewPage(script.job.doc, driver, 1, dots).GetMonoBitmap();
        CDC grid = CDC::CreateMono(1, 1);
        grid.SetResolution(203, 203);
        const std::vector<PageSlot> slots = CPageDrawer(script.job.doc, driver).GetSlots(grid, 1);
        driver.EndPrint();
        int read = 0;
        for (const PageSlot& slot : slots) {
            if (!slot.printed)
                continue;
            for (const CRect& band : bands) {
                CRect r(MulDiv(band.left, 203, 2540), MulDiv(band.top, 203, 2540), MulDiv(band.right, 203, 2540),
                        MulDiv(band.bottom, 203, 2540));
                r.OffsetRect(slot.origin);
                const test::ZXingResult result = test::DecodeWithZXing(
                    test::CutOut(page, r.left, r.top, r.Width(), r.Height()));
                EXPECT_EQ(result.text, CountsOfLabel(slot.index + 1)) << "position " << slot.position;
                ++read;
            }
        }
        EXPECT_EQ(read, 2 * labels);
    }
}

} // namespace
} // namespace glyph
