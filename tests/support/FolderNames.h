// The names in a folder, sorted: what tests compare after writes that must leave no
// temporary file behind.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace glyph::test {

inline std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace glyph::test
