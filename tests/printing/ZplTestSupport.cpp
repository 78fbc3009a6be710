#include "ZplTestSupport.h"

#include <cstdlib>
#include <set>

namespace glyph::test {

const GoldenLanguage kZplGolden = {"zpl", ZplCommands};

DRIVERSETTINGS WrittenSettings()
{
    DRIVERSETTINGS s;
    s[ZPLS_PRINT_SPEED] = 4;
    s[ZPLS_SLEW_SPEED] = 6;
    s[ZPLS_BACKFEED_SPEED] = 2;
    s[ZPLS_RELATIVE_DARKNESS] = 5;
    s[ZPLS_DARKNESS_IS_RELATIVE] = 1;
    s[ZPLS_MEDIA_TYPE] = 1;
    s[ZPLS_TRACKING] = 1;
    s[ZPLS_PRINT_MODE] = 1;
    s[ZPLS_LABEL_TOP] = -3;
    s[ZPLS_TEAR_OFF] = 2;
    s[ZPLS_BACKFEED] = 4;
    s[ZPLS_BACKFEED_PERCENT] = 90;
    s[ZPLS_FEED_AT_POWER_UP] = 3;
    s[ZPLS_FEED_AT_HEAD_CLOSE] = 1;
    s[ZPLS_COMPRESS_GRAPHICS] = 1;
    return s;
}

std::vector<std::string> ZplCommands(std::string_view stream)
{
    std::vector<std::string> commands;
    for (const char c : stream) {
        if (commands.empty() || c == '^' || c == '~' || c == '\x0F')
            commands.emplace_back();
        commands.back() += c;
    }
    return commands;
}

int CountZplLabels(std::string_view stream, int pitch)
{
    int labels = 0;
    std::size_t at = 0;
    while ((at = stream.find("^XA", at)) != std::string_view::npos) {
        const std::size_t end = stream.find("^XZ", at);
        const std::string_view format = stream.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? stream.size() : end;
        const std::size_t pq = format.find("^PQ");
        if (pq == std::string_view::npos)
            continue;
        std::set<int> columns;
        for (std::size_t fo = format.find("^FO"); fo != std::string_view::npos; fo = format.find("^FO", fo + 3)) {
            const int x = std::atoi(std::string(format.substr(fo + 3, 12)).c_str());
            columns.insert(pitch > 0 && x > 0 ? x / pitch : 0);
        }
        labels += std::atoi(std::string(format.substr(pq + 3, 12)).c_str()) * static_cast<int>(columns.size());
    }
    return labels;
}

} // namespace glyph::test
