/*
 * Finds the window library near the program, opens it with dlopen and calls its entry; every
 * failure becomes a one-line reason on the console and exit status 1.
 */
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
    // A relative program path gives no candidates, so neither the working folder nor the loader's
    // search path is tried.
    if (!program.is_absolute())
        return {};
    return ProgramModulePaths(program.parent_path().string(), kWindowsLibraryName);
}

int RunWindows(const CGMCommandLineInfo& info, int argc, char** argv, const std::string& programPath,
               std::FILE* console)
{
    std::string reason = "the program's own folder cannot be found, so its window library is not opened";
    if (std::filesystem::path(programPath).is_absolute()) {
        const ProgramModuleChoice choice = ChooseProgramModule(WindowsLibraryPaths(programPath), console);
        // Each step narrows the reason; passedOver counts candidates skipped for lying where
        // others may change them.
        reason = choice.passedOver > 0 ? "the window library lies only where others may change it"
                                       : "the window library was not found";
        if (!choice.path.empty()) {
            const std::string& path = choice.path;
            // Kept open to the end of the process: wx registers exit handlers in it.
            void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            // With RTLD_NOW an unresolved symbol fails the dlopen itself, and its dlerror text
            // becomes the reason.
            const auto run = library != nullptr
                                 ? reinterpret_cast<RunWindowsFunction>(::dlsym(library, kRunWindowsSymbol))
                                 : nullptr;
            if (run != nullptr)
                return run(&info, argc, argv);
            if (library == nullptr) {
                const char* error = ::dlerror();
                reason = error ? error : path;
            } else {
                reason = path + ": " + kRunWindowsSymbol + " is missing";
            }
        }
    }
    // The reason may hold a path, so control characters are escaped to keep it on one line.
    std::fprintf(console, "%s: %s\n", std::string(kProgramName).c_str(), EscapeControlCharacters(reason).c_str());
    return 1;
}

} // namespace glyph
