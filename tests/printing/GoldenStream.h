// Golden command streams: the stream a fixture document prints is compared with the
// one committed in tests/fixtures/<language>/<name>.<language>. A difference is
// reported command by command, control bytes shown as <XX>.
// GLYPH_REGENERATE_GOLDEN=1 rewrites the files, on purpose only, and the change then
// shows in review.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

struct GoldenLanguage {
    const char* folder;                                   // also the file extension
    std::vector<std::string> (*commands)(std::string_view stream); // the stream cut into commands
};

void ExpectGoldenStream(const GoldenLanguage& language, const std::string& name, std::string_view stream);

} // namespace glyph::test
