// The per-label part of a script program (the label's values, OnBeginLabel, the
// script variable's block and its OnGetData, OnEndLabel) for 10,000 labels, with the
// cache of parsed blocks against parsing every block again. BM_ScriptLabels_Ratio
// reports cached / uncached as "ratio" (the target is 0.2 or less) and, in
// "growth_kib", how far the heap in use after 100,000 labels lies above that after
// 1,000 (the target is within 1024).
#include "document/ScriptEngine.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <string>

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

} // namespace
