// Scripts during a print job: a runaway event ends at the engine's limit on every
// label and the job prints them all.
#include "printing/PrnProcessor.h"

#include "PrintingTestSupport.h"
#include "document/ScriptEngine.h"
#include "document/Variable.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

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
        limits.time = std::chrono::milliseconds(200);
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
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(driver->BeginPrint(true));
    ASSERT_TRUE(driver->IsScriptActive());
    CMemoryPrinter sink(output);
    sink.Open();
    EXPECT_TRUE(driver->PrintLabelRun(sink));
    const std::vector<std::string> errors = driver->GetScriptEngine()->GetErrors();
    driver->EndPrint();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(driver->LabelsInBatches(), 3);
    // Every OnBeginLabel call stops at the limit where its loop stands; the labels print.
    const auto stopped = std::count(errors.begin(), errors.end(), vbs::ErrorText(vbs::ERR_LIMIT));
    EXPECT_GE(stopped, 3);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Script error in line 1, position 2"), stopped);
    EXPECT_EQ(errors.size(), 2u * static_cast<std::size_t>(stopped));
}

} // namespace
} // namespace glyph
