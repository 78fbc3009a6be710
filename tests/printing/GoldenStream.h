// Golden command streams: the stream a fixture document prints is compared with the
// one committed in tests/fixtures/<language>/<name>.<language>. A difference is
// reported command by command, control bytes shown as <XX>.
// GLYPH_REGENERATE_GOLDEN=1 rewrites the files, on purpose only, and the change then
// shows in review.
#pragma once

#include "DriverTestDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

struct GoldenLanguage {
    const char* folder;                                   // also the file extension
    std::vector<std::string> (*commands)(std::string_view stream); // the stream cut into commands
};

void ExpectGoldenStream(const GoldenLanguage& language, const std::string& name, std::string_view stream);

// A small fixture document whose stream is kept as a golden file under its name.
struct GoldenDocument {
    const char* name;
    std::function<void(DriverDocument&)> build;
    int quantity;
    int copies;
    int columns;
};

// Prints each document in the language, compares its stream with the golden file, and
// checks with the language's parser that the stream reads and orders the job's labels.
// `parse` answers a stream judge with ok(), error and Labels(pitch).
template <class Parse>
void ExpectGoldenDocuments(std::span<const GoldenDocument> documents, PRINTLANGUAGE language, int dpi, int pitch,
                           const GoldenLanguage& golden, Parse parse)
{
    for (const GoldenDocument& d : documents) {
        SCOPED_TRACE(d.name);
        DriverDocument job(language, dpi, d.columns);
        d.build(job);
        const std::string stream = job.Print(d.quantity, d.copies);
        ExpectGoldenStream(golden, d.name, stream);
        const auto parsed = parse(stream);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.Labels(pitch), job.totalLabels);
    }
}

} // namespace glyph::test
