#include "platform/image/PictureLibraryLoader.h"

#include "platform/Paths.h"

#include <dlfcn.h>

#include <filesystem>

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
    for (const std::string& path : paths) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            continue;
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* error = ::dlerror();
            load.reason = error ? error : path + ": cannot be opened";
            return load;
        }
        const auto entry = reinterpret_cast<PictureLibraryEntry>(::dlsym(module, kPictureLibrarySymbol));
        if (entry == nullptr) {
            ::dlclose(module);
            load.reason = path + ": " + kPictureLibrarySymbol + " is missing";
            return load;
        }
        load.library = entry(kPictureLibraryVersion);
        if (load.library == nullptr) {
            ::dlclose(module);
            load.reason = path + ": built for another version of the program";
        }
        return load;
    }
    load.reason = "the picture library " + std::string(kPictureLibraryName) + " was not found in the program's folder";
    return load;
}

const PictureLibraryLoad& ThePictureLibrary()
{
    static const PictureLibraryLoad load = LoadPictureLibrary(PictureLibraryPaths(GetExecutableFolder()));
    return load;
}

} // namespace glyph
