// The per-label part of a script program (the label's values, OnBeginLabel, the
// script variable's block and its OnGetData, OnEndLabel) for 10,000 labels, with the
// cache of parsed blocks against parsing every block again. BM_ScriptLabels_Ratio
// reports cached / uncached as "ratio" (the target is 0.2 or less) and, in
// "growth_kib", how far the heap in use after 100,000 labels lies above that after
// 1,000 (the target is within 1024).
//
// BM_ScriptJob_Ratio: a ZPL job of 10,000 labels into the memory sink whose text and
// Code 128 show a script variable (the same script and common functions as above,
// over a counted lot number), against the same job showing the lot number itself with
// scripting off. Counter "ratio" = best script job / best plain job (the target is 2
// or less).
#include "DriverTestDocument.h"

#include "document/ScriptEngine.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;

constexpr const char* kVariableScript =
    "' The lot's GTIN-13 with its check digit\r\n"
    "Function OnGetData()\r\n"
    "    Dim code\r\n"
    "    code = Right(\"000000000000\" & Lot, 12)\r\n"
    "    OnGetData = code & UccMode10(code)\r\n"
    "End Function\r\n";

std::unique_ptr<CScriptEngine> StartedEngine(bool cache)
{
    vbs::ScriptLimits limits;
    limits.cacheBlocks = cache;
    auto engine = std::make_unique<CScriptEngine>(limits);
    engine->Start();
    engine->SetJobValues({});
    engine->DefineValueVariables();
    engine->SetStringGlobal("Lot", "62910415002");
    engine->AddCode(LoadScriptResource(IDR_SCRIPT_PRINT_FRAME));
    engine->AddCode(LoadScriptResource(IDR_SCRIPT_DEFAULT));
    std::string ignored;
    engine->Invoke(kScriptOnBeginPrint, ignored, 2);
    return engine;
}

void Label(CScriptEngine& engine, int n)
{
    const std::string number = std::to_string(n);
    engine.SetStringGlobal("V_LABELNO", number);
    engine.SetStringGlobal("Lot", "6291041" + number);
    std::string result;
    engine.Invoke(kScriptOnBeginLabel, result);
    engine.AddCode(kVariableScript);
    engine.Invoke(kScriptOnGetData, result);
    engine.Invoke(kScriptOnEndLabel, result);
    benchmark::DoNotOptimize(result);
}

Clock::duration Labels(bool cache, int count)
{
    auto engine = StartedEngine(cache);
    const auto start = Clock::now();
    for (int i = 1; i <= count; ++i)
        Label(*engine, i);
    return Clock::now() - start;
}

void BM_ScriptLabels_Ratio(benchmark::State& state)
{
    AppOptions().m_bEnableScript = true;
    Clock::duration cached{}, uncached{};
    for (auto _ : state) {
        uncached += Labels(false, 10000);
        cached += Labels(true, 10000);
    }
    auto engine = StartedEngine(true);
    for (int i = 1; i <= 1000; ++i)
        Label(*engine, i);
    const std::size_t early = mallinfo2().uordblks;
    for (int i = 1001; i <= 100000; ++i)
        Label(*engine, i);
    const std::size_t late = mallinfo2().uordblks;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["cached_ms"] = ms(cached) / static_cast<double>(state.iterations());
    state.counters["uncached_ms"] = ms(uncached) / static_cast<double>(state.iterations());
    state.counters["ratio"] = ms(cached) / ms(uncached);
    state.counters["growth_kib"] = (static_cast<double>(late) - static_cast<double>(early)) / 1024.0;
}

BENCHMARK(BM_ScriptLabels_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

// A 50 x 30 mm ZPL label: a resident-font text and a Code 128 of one variable, either
// the script variable over the program-counted lot number or the lot number itself.
class LotLabel {
public:
    explicit LotLabel(bool script) : m_job(PL_ZPL, 203)
    {
        CVariable* lot = m_job.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
        lot->m_strName = "Lot";
        lot->m_strValue = "62910415002";
        lot->m_nSerialMode = SERIALMODE_PRINTED;
        CVariable* shown = lot;
        if (script) {
            m_job.doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, LoadScriptResource(IDR_SCRIPT_DEFAULT));
            shown = m_job.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
            shown->m_strName = "GTIN";
            shown->SetProperty(VARPROP_SCRIPT, kVariableScript);
        }
        CDrawText& text = m_job.AddText(CRect(300, 2000, 4500, 2600), "Zebra Font A", 900, "GTIN ");
        text.AddVariable(shown);
        auto* barcode = static_cast<CDrawBarcode*>(
            m_job.doc.AddObject(std::make_unique<CDrawBarcode>(CRect(300, 300, 4500, 1800))));
        barcode->m_nSymbology = SYM_CODE128;
        barcode->m_nTextPosition = 0; // the printer's own interpretation line
        barcode->AddVariable(shown);
        barcode->OnPrinterChanged(&m_job.doc);
    }

    Clock::duration Print(int labels, std::vector<std::uint8_t>& bytes)
    {
        bytes.clear();
        const auto start = Clock::now();
        CMemoryPrinter sink(bytes);
        m_job.PrintTo(sink, labels);
        return Clock::now() - start;
    }

private:
    test::DriverDocument m_job;
};

void BM_ScriptJob_Ratio(benchmark::State& state)
{
    constexpr int kLabels = 10000;
    InstallScriptEngine();
    LotLabel scripted(true), plain(false);
    Clock::duration scriptTime = Clock::duration::max(), plainTime = Clock::duration::max();
    std::vector<std::uint8_t> scriptBytes, plainBytes;
    for (auto _ : state) {
        AppOptions().m_bEnableScript = true;
        scriptTime = std::min(scriptTime, scripted.Print(kLabels, scriptBytes));
        AppOptions().m_bEnableScript = false;
        plainTime = std::min(plainTime, plain.Print(kLabels, plainBytes));
    }
    // The script's value is the lot's GTIN-13: the lot with a leading zero and its check digit.
    const std::string stream(scriptBytes.begin(), scriptBytes.end());
    if (stream.find("062910415002") == std::string::npos)
        state.SkipWithError("the script job does not show the script's value");
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["script_ms"] = ms(scriptTime);
    state.counters["plain_ms"] = ms(plainTime);
    state.counters["ratio"] = ms(scriptTime) / ms(plainTime);
}
BENCHMARK(BM_ScriptJob_Ratio)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
