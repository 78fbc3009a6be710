#include "app/DocumentFileNames.h"

#include "platform/CodePage.h"
#include "platform/ControlCharacters.h"

#include <filesystem>
#include <sys/stat.h>

namespace glyph {

namespace {

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8CharLength(text, pos);
        if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80)
            return false;
        pos += length;
    }
    return true;
}

std::string AbsoluteName(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : whole).lexically_normal().string();
}

} // namespace

bool IsOpenableFileName(std::string_view path)
{
    return !path.empty() && path.find('\0') == std::string_view::npos && IsValidUtf8(path);
}

std::string ShownFileName(std::string_view path) { return EscapeControlCharacters(path); }

bool SameDocumentFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return AbsoluteName(a) == AbsoluteName(b);
}

std::size_t FindOpenDocument(const std::vector<std::string>& openNames, const std::string& path)
{
    for (std::size_t i = 0; i < openNames.size(); ++i)
        if (!openNames[i].empty() && SameDocumentFile(openNames[i], path))
            return i;
    return std::string::npos;
}

} // namespace glyph
