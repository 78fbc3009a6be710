#include "services/PathUtil.h"

namespace glyph {

namespace {

constexpr std::string_view kSeparators = "\\/:";
constexpr std::string_view kSlashes = "\\/";

bool IsSlash(char c) { return c == '\\' || c == '/'; }

} // namespace

std::string GetFileNameFromPath(std::string_view path)
{
    const auto pos = path.find_last_of(kSeparators);
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string GetFolderFromPath(std::string_view path)
{
    const auto pos = path.find_last_of(kSeparators);
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string GetPathRoot(std::string_view path)
{
    if (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1])) {
        const auto afterServer = path.find_first_of(kSlashes, 2);
        if (afterServer == std::string_view::npos)
            return std::string(path);
        const auto afterShare = path.find_first_of(kSlashes, afterServer + 1);
        if (afterShare == std::string_view::npos)
            return std::string(path);
        return std::string(path.substr(0, afterShare + 1));
    }
    const auto first = path.find_first_of(kSlashes);
    return std::string(first == std::string_view::npos ? path : path.substr(0, first + 1));
}

} // namespace glyph
