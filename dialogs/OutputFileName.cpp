#include "dialogs/OutputFileName.h"

#include "services/PathUtil.h"
#include "services/Resources.h"

namespace glyph {

namespace {
constexpr std::string_view kDefaultExtension = ".txt";
constexpr std::string_view kAnyName = "*.*";
} // namespace

std::string OutputFileTitle() { return LoadResourceString(IDS_OUTPUT_FILE_TITLE); }

std::string OutputFileWildcard()
{
    std::string filter = LoadResourceString(IDS_TEXT_FILE_FILTER);
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    if (filter.ends_with(kAnyName))
        filter.replace(filter.size() - kAnyName.size(), kAnyName.size(), "*");
    return filter;
}

std::string WithOutputFileExtension(const std::string& path)
{
    const std::string name = GetFileNameFromPath(path);
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    return path + std::string(kDefaultExtension);
}

} // namespace glyph
