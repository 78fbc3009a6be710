#include "app/WindowsLibrary.h"

#include "platform/ControlCharacters.h"
#include "platform/Paths.h"
#include "services/Resources.h"

#include <dlfcn.h>

#include <filesystem>

namespace glyph {

std::vector<std::string> WindowsLibraryPaths(const std::string& programPath)
{
    const std::filesystem::path program(programPath);
    if (!program.is_absolute())
        return {};
    return ProgramModulePaths(program.parent_path().string(), kWindowsLibraryName);
}

int RunWindows(const CGMCommandLineInfo& info, int argc, char** argv, const std::string& programPath,
               std::FILE* console)
{
    std::string reason = std::filesystem::path(programPath).is_absolute()
                             ? "the window library was not found"
                             : "the program's own folder cannot be found, so its window library is not opened";
    for (const std::string& path : WindowsLibraryPaths(programPath)) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            continue;
        // Kept open to the end of the process: wx registers exit handlers in it.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = ::dlerror();
            reason = error ? error : path;
            break;
        }
        const auto run = reinterpret_cast<RunWindowsFunction>(::dlsym(library, kRunWindowsSymbol));
        if (run == nullptr) {
            reason = path + ": " + kRunWindowsSymbol + " is missing";
            break;
        }
        return run(&info, argc, argv);
    }
    std::fprintf(console, "%s: %s\n", std::string(kProgramName).c_str(), EscapeControlCharacters(reason).c_str());
    return 1;
}

} // namespace glyph
