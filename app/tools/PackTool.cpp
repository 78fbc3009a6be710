// Build tool: makes a language pack from a language's resource folder.
//   glyph_packtool <resources/<language>> <output.pack> <major.minor.build.revision>
#include "services/ResourcePack.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

bool ParseVersion(std::string_view text, glyph::FileVersion& version)
{
    for (std::size_t i = 0; i < version.size(); ++i) {
        const auto dot = i + 1 < version.size() ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return false;
        const auto part = text.substr(0, dot);
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), version[i]);
        if (ec != std::errc{} || ptr != part.data() + part.size())
            return false;
        text = text.substr(std::min(dot + 1, text.size()));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    glyph::FileVersion version{};
    if (argc != 4 || !ParseVersion(argv[3], version)) {
        std::fprintf(stderr, "usage: %s <language folder> <output.pack> <a.b.c.d>\n", argv[0]);
        return 2;
    }
    std::string error;
    const auto pack = glyph::CResourcePack::FromSourceFolder(argv[1], version, error);
    if (!pack) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto bytes = pack->ToBytes();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
