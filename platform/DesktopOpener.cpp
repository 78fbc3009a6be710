#include "platform/DesktopOpener.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace glyph {

namespace {

constexpr const char* kOpenerName = "xdg-open";

// xdg-open's exit statuses.
constexpr int kExitDone = 0;
constexpr int kExitNoSuchFile = 2;
constexpr int kExitNoMethod = 3;

} // namespace

std::string FindDesktopOpener()
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // Only absolute folders: an empty or relative entry would run whatever lies in
        // the folder the program happens to be in.
        if (folder.empty() || folder.front() != '/')
            continue;
        std::string candidate = std::string(folder) + "/" + kOpenerName;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

OpenerResult OpenerResultOf(int exitStatus)
{
    switch (exitStatus) {
    case kExitDone: return {OpenerOutcome::opened, 0};
    case kExitNoSuchFile: return {OpenerOutcome::noSuchFile, exitStatus};
    case kExitNoMethod: return {OpenerOutcome::noProgram, exitStatus};
    default: return {OpenerOutcome::failed, exitStatus};
    }
}

} // namespace glyph
