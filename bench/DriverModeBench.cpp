// Driver-mode printing to PDF against glabels-3-batch making the same labels from a
// CSV: 1,000 labels on A4 sheets of 24 (3 x 8 labels of 70 x 37 mm), each with its
// serial as a text, a Code 128 and a QR code.
//
// BM_DriverModePdf_Ratio: our job's pages drawn into PDF bytes (job start, every page,
//   the finished file read back) against one run of glabels-3-batch writing its PDF
//   from a merge of the CSV. Counter "ratio" = ours / glabels (the target is 0.2 or
//   less); ours_ms and glabels_ms are the times, pages ours.
#include "DriverTestDocument.h"

#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/DriverModeJob.h"
#include "printing/PrnProcessor.h"
#include "support/PdfRender.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;
namespace fs = std::filesystem;

constexpr int kLabels = 1000;
constexpr int kDpi = 300;

// The glabels document of the same sheet and objects, merging the CSV's "serial".
std::string GlabelsDocument(const std::string& csv)
{
    const char* identity = R"( a0="1" a1="0" a2="0" a3="1" a4="0" a5="0")";
    return std::string(R"(<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Bench" part="A4-24" size="A4" description="24 labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="70mm" height="37mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="3" ny="8" x0="0mm" y0="0.5mm" dx="70mm" dy="37mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="2mm" y="2mm" w="30mm" h="6mm" justify="Left" valign="Top" auto_shrink="False")")
         + identity + R"(>
      <Span font_family="Sans" font_size="9" font_weight="Regular" font_italic="False" color="0xff" line_spacing="1"><Field name="serial"/></Span>
    </Object-text>
    <Object-barcode x="2mm" y="9mm" w="40mm" h="20mm" style="Code128" text="False" checksum="True" backend="gnu-barcode" color="0xff" field="serial")"
         + identity + R"(/>
    <Object-barcode x="46mm" y="6mm" w="22mm" h="22mm" style="IEC18004" text="False" checksum="True" backend="libqrencode" color="0xff" field="serial")"
         + identity + R"(/>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src=")" + csv + R"("/>
  <Data/>
</Glabels-document>
)";
}

// Runs a program without a shell; true when it exits with 0.
bool RunProgram(std::vector<std::string> args)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_DriverModePdf_Ratio(benchmark::State& state)
{
    char pattern[] = "/tmp/glyph-bench-driver-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;

    test::DriverDocument job(PL_WINDOWS, kDpi);
    CLabelFormat& f = job.doc.GetLabelFormat();
    f.m_nPaperId = 9;
    f.m_sizePage = {21000, 29700};
    f.m_nColumns = 3;
    f.m_nRows = 8;
    f.m_sizeLabel = {7000, 3700};
    f.m_rectMargins = CRect(0, 50, 0, 0);
    f.m_nColumnGap = f.m_nRowGap = 0;
    f.m_nQuantity = kLabels;
    f.m_nCopies = 1;
    CDrawBarcode& code128 = job.AddSerialBarcode(SYM_CODE128, CRect(200, 900, 4200, 2900), "000001");
    CVariable* serial = code128.GetVariables().front();
    auto& qr = *static_cast<CDrawBarcode*>(job.doc.AddObject(std::make_unique<CDrawBarcode>(CRect(4600, 600, 6800, 2800))));
    qr.m_nSymbology = SYM_QRCODE;
    qr.AddVariable(serial);
    qr.OnPrinterChanged(&job.doc);
    CDrawText& text = job.AddText(CRect(200, 200, 3200, 800), "Sans", 900, "");
    text.AddVariable(serial);

    Clock::duration ours{};
    Clock::duration theirs{};
    std::size_t bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        const std::string pdf = (folder / "ours.pdf").string();
        const auto t0 = Clock::now();
        CPrnProcessor& driver = job.Driver();
        bool cancelled = false;
        if (!driver.BeginPrint(true) || !WriteDriverModePdf(job.doc, driver, pdf, cancelled)) {
            state.SkipWithError("our job failed");
            return;
        }
        driver.EndPrint();
        std::ifstream in(pdf, std::ios::binary);
        const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ours = Clock::now() - t0;
        bytes = data.size();
        pages = test::ReadPdfInfo(pdf).value_or(test::PdfInfo{}).pages;

        std::ofstream csv(folder / "labels.csv");
        csv << "serial\n";
        for (int i = 1; i <= kLabels; ++i) {
            char line[16];
            std::snprintf(line, sizeof line, "%06d\n", i);
            csv << line;
        }
        csv.close();
        std::ofstream(folder / "labels.glabels") << GlabelsDocument((folder / "labels.csv").string());
        const auto t1 = Clock::now();
        if (!RunProgram({"glabels-3-batch", "-o", (folder / "theirs.pdf").string(),
                         (folder / "labels.glabels").string()})) {
            state.SkipWithError("glabels-3-batch is not installed or failed");
            fs::remove_all(folder);
            return;
        }
        theirs = Clock::now() - t1;
    }
    fs::remove_all(folder);
    state.counters["ours_ms"] = Seconds(ours) * 1e3;
    state.counters["glabels_ms"] = Seconds(theirs) * 1e3;
    state.counters["pages"] = pages;
    state.counters["pdf_kib"] = static_cast<double>(bytes) / 1024;
    state.counters["ratio"] = Seconds(ours) / Seconds(theirs);
}
BENCHMARK(BM_DriverModePdf_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
