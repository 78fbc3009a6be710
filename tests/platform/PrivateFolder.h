// A folder for the homes of tests that need a way no one else may change (the
// toolkit's keyfile store is chosen only at the end of such a way): wherever the
// build folder stands, one is found.
#pragma once

#include "platform/FileUtil.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace glyph::test {

// The first folder from which every folder from / down may be changed only by this
// user and root: the build folder, else this user's home, else (for root, whose
// checkout may stand under the system's temporary folder) a folder of its own under
// /run. Throws, naming the folders tried, when none is.
inline std::string PrivateParent()
{
    std::string tried;
    const auto safe = [&](const std::string& folder) {
        if (folder.empty())
            return false;
        const std::string refused = FolderOthersMayChange("/", folder);
        if (refused.empty() && std::filesystem::is_directory(folder))
            return true;
        tried += " " + folder + " (" + (refused.empty() ? "no folder" : "others may change " + refused) + ")";
        return false;
    };
    if (safe(GLYPH_BUILD_DIR))
        return GLYPH_BUILD_DIR;
    if (const char* home = std::getenv("HOME"); home && safe(home))
        return home;
    if (::geteuid() == 0) {
        const std::string own = "/run/glyphmill-tests";
        std::error_code ignored;
        if (std::filesystem::create_directory(own, ignored))
            std::filesystem::permissions(own, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ignored);
        if (safe(own))
            return own;
    }
    throw std::runtime_error("no folder that only this user and root may change:" + tried);
}

} // namespace glyph::test
