/*
 * Builds the candidate paths of the picture module from the program's folder, picks one through
 * ChooseProgramModule, opens it with dlopen, looks up the entry symbol and asks it for the library
 * at this build's version. Each failure leaves `library` null and fills `reason`.
 * ThePictureLibrary runs this once per process and keeps the result, failed or not.
 */
#include "platform/image/PictureLibraryLoader.h"

#include "platform/Paths.h"

#include <dlfcn.h>

#include <cstdio>

namespace glyph {

std::vector<std::string> PictureLibraryPaths(const std::string& programFolder)
{
    return ProgramModulePaths(programFolder, kPictureLibraryName);
}

PictureLibraryLoad LoadPictureLibrary(const std::vector<std::string>& paths)
{
    PictureLibraryLoad load;
    if (paths.empty()) {
        load.reason = "the program's own folder cannot be found, so its picture library is not opened";
        return load;
    }
    // `passedOver` tells an empty choice caused by refused candidates apart from one where no
    // candidate exists, which picks the reason below.
    const ProgramModuleChoice choice = ChooseProgramModule(paths, stderr);
    if (choice.path.empty()) {
        load.reason = "the picture library " + std::string(kPictureLibraryName) +
                      (choice.passedOver > 0 ? " lies only where others may change it"
                                             : " was not found in the program's folder");
        return load;
    }
    const std::string& path = choice.path;
    // RTLD_NOW resolves every symbol when the module is opened, so a missing dependency fails here
    // and not at the first picture; RTLD_LOCAL keeps the module's symbols out of the global
    // namespace.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        // dlerror can answer null, and then the path alone names the failure.
        load.reason = error ? error : path + ": cannot be opened";
        return load;
    }
    const auto entry = reinterpret_cast<PictureLibraryEntry>(::dlsym(module, kPictureLibrarySymbol));
    if (entry == nullptr) {
        ::dlclose(module);
        load.reason = path + ": " + kPictureLibrarySymbol + " is missing";
        return load;
    }
    // The handle is not closed on success, so the library stays valid to the end of the process.
    load.library = entry(kPictureLibraryVersion);
    if (load.library == nullptr) {
        ::dlclose(module);
        load.reason = path + ": built for another version of the program";
    }
    return load;
}

const PictureLibraryLoad& ThePictureLibrary()
{
    // A function-local static is initialised once, even with concurrent first calls, so a failed
    // load is never retried.
    static const PictureLibraryLoad load = LoadPictureLibrary(PictureLibraryPaths(GetExecutableFolder()));
    return load;
}

} // namespace glyph
