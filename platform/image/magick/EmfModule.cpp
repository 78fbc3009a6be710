#include "platform/image/magick/EmfModule.h"

#include <dlfcn.h>

#include <filesystem>

namespace glyph {
namespace {

struct EmfModuleLoad {
    const EmfDecoder* decoder = nullptr; // the module stays open to the end of the process
    std::string reason;                  // why there is none
};

// The folder of the picture module's own file, as the program opened it (by its full
// path); empty when the loader does not tell it.
std::filesystem::path PictureModuleFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ReadEmf), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::filesystem::path file(info.dli_fname);
    return file.is_absolute() ? file.parent_path() : std::filesystem::path();
}

EmfModuleLoad LoadEmfModule()
{
    EmfModuleLoad load;
    const std::filesystem::path folder = PictureModuleFolder();
    if (folder.empty()) {
        load.reason = "the picture module's folder cannot be found, so its EMF reader is not opened";
        return load;
    }
    const std::string path = (folder / kEmfModuleName).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        load.reason = "the EMF reader " + std::string(kEmfModuleName) + " was not found beside the picture module";
        return load;
    }
    // Local: the EMF module's libraries resolve their names among themselves and the
    // program's, never among the picture module's, whose libraries stay out of its way.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        load.reason = error ? error : path + ": cannot be opened";
        return load;
    }
    const auto entry = reinterpret_cast<EmfModuleEntry>(::dlsym(module, kEmfModuleSymbol));
    load.decoder = entry ? entry(kEmfModuleVersion) : nullptr;
    if (load.decoder == nullptr) {
        load.reason = path + (entry ? ": built for another version of the program"
                                    : ": " + std::string(kEmfModuleSymbol) + " is missing");
        ::dlclose(module);
    }
    return load;
}

} // namespace

std::optional<EmfPixels> ReadEmf(std::span<const std::uint8_t> bytes, std::string& error)
{
    static const EmfModuleLoad load = LoadEmfModule();
    if (load.decoder == nullptr) {
        error = "EMF pictures cannot be read: " + load.reason;
        return std::nullopt;
    }
    return load.decoder->decode(bytes, error);
}

} // namespace glyph
