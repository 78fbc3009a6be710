// 10,000 labels bound to a database table, printed by the program from its command
// line as a whole process: the table served by a PostgreSQL 15 server of the
// benchmark's own through psqlODBC, against the same labels read from a text file.
// Each run is timed from the start of the process until it has ended and the queue
// of a private scheduler has received the whole job; both jobs must be the same
// bytes.
//
// BM_DataSourcePrint_Ratio: counter "ratio" = the median of each PostgreSQL run /
//   the text-file run right after it; postgres_ms and text_ms are the best times.
#include "DriverTestDocument.h"

#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "support/CupsFixture.h"
#include "support/PostgresServer.h"
#include "support/ProgramChild.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;
namespace fs = std::filesystem;

constexpr int kLabels = 10'000;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A ZPL label for the queue "label" showing the three fields of a record.
void SaveDocument(const std::string& path, int kind, const std::string& connection, const std::string& dataFile)
{
    test::DriverDocument label(PL_ZPL, 203);
    CLabelFormat& format = label.doc.GetLabelFormat();
    format.m_strPrinterName = "label";
    format.m_nQuantity = 1;
    format.m_nDataSourceKind = kind;
    format.m_strConnection = connection;
    format.m_strTable = "items";
    format.m_strDataFile = dataFile;
    format.m_strTextFormat = "0\n0\n0\n,\n"; // comma-delimited, the first line holds the names
    label.AddFieldText(CRect(200, 200, 4800, 800), "Zebra Font A", 900, {{"name", 0}, {"qty", 1}, {"lot", 2}});
    OnSaveDocument(label.doc, path);
}

struct Timed {
    bool ok = false;
    Clock::duration delivered{};
    std::string job;
};

Timed Run(const std::string& document, const std::string& home, test::RawJobListener& listener)
{
    Timed timed;
    const auto start = Clock::now();
    const test::ChildResult run =
        test::RunChild(GLYPH_BUILD_DIR "/glyphmill", {"/p", document, "-q" + std::to_string(kLabels)}, home,
                       {"ODBCSYSINI=" + home, "ODBCINI=" + home + "/odbc.ini"});
    const auto job = listener.WaitForJob();
    timed.delivered = Clock::now() - start;
    timed.ok = run.status == 0 && job.has_value();
    timed.job = job.value_or("");
    return timed;
}

void BM_DataSourcePrint_Ratio(benchmark::State& state)
{
    test::PostgresServer pg;
    if (!pg.Start() || !pg.RunSql("CREATE DATABASE labels;")
        || !pg.RunSql("CREATE TABLE items AS SELECT 'Item ' || g AS name, g AS qty, 'L' || (g % 97) AS lot"
                      " FROM generate_series(1, " + std::to_string(kLabels) + ") AS g;",
                      "labels")) {
        state.SkipWithError(pg.ErrorText().c_str());
        return;
    }
    test::RawJobListener listener;
    test::CupsScheduler cups;
    cups.AddQueue(test::SocketQueue("label", listener, "Zebra ZM400 (203 dpi)"));
    if (!cups.Start()) {
        state.SkipWithError(cups.ErrorText().c_str());
        return;
    }
    const std::string home = pg.Folder() + "/home";
    fs::create_directories(home);
    std::ofstream(home + "/odbcinst.ini") << "[PostgreSQL Unicode]\nDriver=" << test::kPsqlOdbcDriver << "\n";
    std::ofstream(home + "/odbc.ini") << "[pg_labels]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort="
                                      << pg.Port() << "\nDatabase=labels\n";
    {
        std::ofstream csv(home + "/items.csv");
        csv << "name,qty,lot\n";
        for (int g = 1; g <= kLabels; ++g)
            csv << "Item " << g << "," << g << ",L" << g % 97 << "\n";
    }
    const std::string fromPostgres = home + "/postgres.gmd";
    const std::string fromText = home + "/text.gmd";
    SaveDocument(fromPostgres, 0,
                 std::string("DSN=pg_labels;UID=") + test::kPostgresUser + ";PWD=" + test::kPostgresPassword, "");
    SaveDocument(fromText, 1, "", home + "/items.csv");

    // The scheduler and the server share a busy machine: each run is compared with
    // the text-file run right after it, and the middle of those ratios counts.
    Clock::duration bestPostgres = Clock::duration::max(), bestText = Clock::duration::max();
    std::vector<double> ratios;
    bool ok = true;
    std::size_t jobBytes = 0;
    for (auto _ : state) {
        const Timed postgres = Run(fromPostgres, home, listener);
        const Timed text = Run(fromText, home, listener);
        ok = ok && postgres.ok && text.ok && postgres.job == text.job;
        jobBytes = postgres.job.size();
        bestPostgres = std::min(bestPostgres, postgres.delivered);
        bestText = std::min(bestText, text.delivered);
        ratios.push_back(Milliseconds(postgres.delivered) / Milliseconds(text.delivered));
    }
    if (!ok)
        state.SkipWithError("a job did not arrive whole, or the two jobs differ");
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["postgres_ms"] = Milliseconds(bestPostgres);
    state.counters["text_ms"] = Milliseconds(bestText);
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["job_kib"] = static_cast<double>(jobBytes) / 1024;
}
BENCHMARK(BM_DataSourcePrint_Ratio)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
