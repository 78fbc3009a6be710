#include "services/ConnectString.h"

#include <array>

namespace glyph {

namespace {

constexpr std::array<std::string_view, 6> kKeptKeys{"DBQ=", "DefaultDir=", "DriverId=", "FIL=", "UID=", "PWD="};

} // namespace

std::string GetConnectStringItem(std::string_view connection, std::string_view key)
{
    if (key.empty())
        return {};
    // Keys count only at the start of an item (blanks after the ';' allowed), so that
    // "DSN=" is not found inside "FILEDSN=" or inside another item's value.
    std::size_t pos = 0;
    for (;;) {
        pos = connection.find(key, pos);
        if (pos == std::string_view::npos)
            return {};
        std::size_t before = pos;
        while (before > 0 && (connection[before - 1] == ' ' || connection[before - 1] == '\t'))
            --before;
        if (before == 0 || connection[before - 1] == ';')
            break;
        ++pos;
    }
    const std::size_t start = pos + key.size();
    const std::size_t end = connection.find(';', start);
    return std::string(connection.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string ParseConnectString(std::string_view connection)
{
    const std::string dsn = GetConnectStringItem(connection, "DSN=");
    if (dsn.empty())
        return std::string(connection);
    std::string result = "DSN=" + dsn;
    for (const auto key : kKeptKeys) {
        const std::string value = GetConnectStringItem(connection, key);
        if (!value.empty()) {
            result += ';';
            result += key;
            result += value;
        }
    }
    result += ';';
    return result;
}

} // namespace glyph
