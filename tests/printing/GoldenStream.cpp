#include "GoldenStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace glyph::test {

namespace {

std::string Shown(std::string_view command)
{
    std::string text;
    for (const char c : command) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "<%02X>", b);
            text += code;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

void ExpectGoldenStream(const GoldenLanguage& language, const std::string& name, std::string_view stream)
{
    const std::filesystem::path path =
        std::filesystem::path(GLYPH_TEST_FIXTURES) / language.folder / (name + "." + language.folder);
    if (const char* regenerate = std::getenv("GLYPH_REGENERATE_GOLDEN"); regenerate != nullptr && *regenerate == '1') {
        std::ofstream(path, std::ios::binary) << stream;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing; GLYPH_REGENERATE_GOLDEN=1 writes it";
    std::ostringstream golden;
    golden << in.rdbuf();
    const std::vector<std::string> expected = language.commands(golden.str());
    const std::vector<std::string> actual = language.commands(stream);
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string want = i < expected.size() ? Shown(expected[i]) : "(end)";
        const std::string got = i < actual.size() ? Shown(actual[i]) : "(end)";
        if (want != got) {
            ADD_FAILURE() << name << ": command " << i << " differs\n  golden: " << want << "\n  stream: " << got;
            return;
        }
    }
}

} // namespace glyph::test
