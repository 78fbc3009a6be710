// A 10,000-label job (a serial, a text of it and a Code 128 of it, each label made
// by the program) through the DPL, BPLA, PPLA, EPL2, PPLB, both TSPL, PPL, EZPL, SATO,
// IPL and TEC drivers into a memory sink, against writing the same bytes with
// write(2), one call per label format.
// BM_DplEplJob_Ratio/<language> reports job / write(2) as the counter "ratio" (the
// target is 3 or less).
#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/PrnProcessor.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;

constexpr int kLabels = 10000;

struct Language {
    PRINTLANGUAGE id;
    const char* font;
    std::string_view formatStart; // what each label format begins with
};

constexpr Language kLanguages[] = {
    {PL_DPL, "Datamax Font 1", "\x02L"}, {PL_BPLA, "BY Font 1", "\x02L"}, {PL_PPLA, "Argox Font 1", "\x02L"},
    {PL_EPL, "Intermec Font 3", "N\r\n"}, {PL_PPLB, "Argox Font 3", "N\r\n"},
    {PL_TSPL, "Tsc Font 3", "CLS\r\n"},       {PL_TSC, "Tsc Font 3", "CLS\r\n"},
    {PL_PPL, "Postek Font 3", "N\r\n"},       {PL_EZPL, "EZ Font I", "^P"},
    {PL_SATO, "SATO Font U", "\x02\x1b" "A\x1b" "%"},
    {PL_IPL, "Intermec Font 2", "\x02\x1bP\x03\x02" "E3;F3\x03"},
    {PL_TEC, "TEC Font B", "{C|}"},
};

// A 50 x 30 mm label at 203 dpi: a serial as text and as Code 128, one label per format.
std::unique_ptr<CGMDoc> MakeDocument(const Language& language)
{
    RegisterCatalogFontService();
    InstallPrinterDrivers();
    auto doc = std::make_unique<CGMDoc>();
    CLabelFormat& f = doc->GetLabelFormat();
    f.m_nDpiX = f.m_nDpiY = 203;
    f.m_nPrinterLanguage = language.id;
    f.m_sizeLabel = {5000, 3000};
    f.m_rectMargins = CRect(0, 0, 0, 0);
    f.m_nColumns = 1;
    auto fonts = std::make_unique<CFontsEnum>(&f);
    fonts->AddPrinterFonts(language.id, 203, "");
    doc->SetFontCatalog(std::move(fonts));
    doc->CreatePrinterDriver();

    CVariable* serial = doc->AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    serial->m_strValue = "000001";
    auto* text = static_cast<CDrawText*>(doc->AddObject(std::make_unique<CDrawText>(CRect(200, 200, 3000, 800))));
    text->m_strFaceName = language.font;
    text->m_nTextMode = TEXTMODE_MULTILINE; // a program-made label each time
    text->AddVariable(serial);
    text->OnPrinterChanged(doc.get());
    auto* barcode = static_cast<CDrawBarcode*>(doc->AddObject(std::make_unique<CDrawBarcode>(CRect(300, 1000, 4500, 2500))));
    barcode->m_nSymbology = SYM_CODE128;
    barcode->m_nTextPosition = 0;
    barcode->AddVariable(serial);
    barcode->OnPrinterChanged(doc.get());
    f.m_nQuantity = kLabels;
    f.m_nCopies = 1;
    return doc;
}

std::string RunJob(CGMDoc& doc)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4U << 20);
    CMemoryPrinter sink(bytes);
    CPrnProcessor& driver = *doc.GetPrinterDriver();
    driver.BeginPrint(true);
    driver.LoadSettings(false);
    driver.WriteJobHeader(sink);
    driver.PrintLabelRun(sink);
    driver.EndJob(sink);
    driver.EndPrint();
    return std::string(bytes.begin(), bytes.end());
}

// The stream cut where each label format begins (the header goes with the first).
std::vector<std::string_view> Formats(std::string_view stream, std::string_view start)
{
    std::vector<std::string_view> formats;
    std::size_t from = 0;
    std::size_t at = stream.find(start, stream.find(start) + 1);
    while (at != std::string_view::npos) {
        formats.push_back(stream.substr(from, at - from));
        from = at;
        at = stream.find(start, at + 1);
    }
    formats.push_back(stream.substr(from));
    return formats;
}

void BM_DplEplJob_Ratio(benchmark::State& state)
{
    const Language& language = kLanguages[state.range(0)];
    const std::unique_ptr<CGMDoc> doc = MakeDocument(language);
    const int fd = ::open("/dev/null", O_WRONLY);
    Clock::duration jobTime{}, writeTime{};
    std::size_t size = 0;
    std::size_t formats = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::string stream = RunJob(*doc);
        const auto t1 = Clock::now();
        const std::vector<std::string_view> pieces = Formats(stream, language.formatStart);
        const auto t2 = Clock::now();
        for (const std::string_view piece : pieces)
            benchmark::DoNotOptimize(::write(fd, piece.data(), piece.size()));
        const auto t3 = Clock::now();
        jobTime += t1 - t0;
        writeTime += t3 - t2;
        size = stream.size();
        formats = pieces.size();
    }
    ::close(fd);
    const auto ms = [&](Clock::duration d) {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) / 1000.0 /
               static_cast<double>(state.iterations());
    };
    state.counters["job_ms"] = ms(jobTime);
    state.counters["write_ms"] = ms(writeTime);
    state.counters["ratio"] = ms(jobTime) / ms(writeTime);
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["formats"] = static_cast<double>(formats);
}

BENCHMARK(BM_DplEplJob_Ratio)->DenseRange(0, static_cast<int>(std::size(kLanguages)) - 1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
