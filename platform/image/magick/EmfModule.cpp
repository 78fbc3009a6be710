#include "platform/image/magick/EmfModule.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace glyph {
namespace {

struct EmfModuleLoad {
    const EmfDecoder* decoder = nullptr; // the module stays open to the end of the process
    std::string reason;                  // why there is none
};

// The picture module's own file, as the program opened it (by its full path); empty
// when the loader does not tell it.
std::filesystem::path PictureModuleFile()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ReadEmf), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::filesystem::path file(info.dli_fname);
    return file.is_absolute() ? file : std::filesystem::path();
}

// Why the EMF module's file must not be opened; empty when it may. Its folder is the
// picture module's, which the program judged (ProgramModuleRefusal, platform/Paths.h)
// before opening the picture module: no one but the user and root may change it. The
// file is judged as the program judged the picture module's: a regular file, never a
// link, that the effective user or root owns and no one else may write. Its group may
// write it only as it may write the picture module's file, which the program took
// only when the group's one member is the owner: the same owner and group, and no
// access ACL naming others.
std::string EmfModuleRefusal(const std::string& path, const std::filesystem::path& pictureModule)
{
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    const bool acl = ::getxattr(procPath.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 ||
                     (errno != ENODATA && errno != ENOTSUP);
    ::close(fd);
    if (!known || !S_ISREG(st.st_mode))
        return "it is no regular file";
    const bool ownerTrusted = st.st_uid == ::geteuid() || st.st_uid == 0;
    bool groupTrusted = (st.st_mode & S_IWGRP) == 0;
    if (!groupTrusted) {
        struct stat picture {};
        groupTrusted = ::stat(pictureModule.c_str(), &picture) == 0 && (picture.st_mode & S_IWGRP) != 0 &&
                       picture.st_uid == st.st_uid && picture.st_gid == st.st_gid && !acl;
    }
    if (!ownerTrusted || (st.st_mode & S_IWOTH) != 0 || !groupTrusted)
        return "someone besides this user and root may change it";
    return {};
}

EmfModuleLoad LoadEmfModule()
{
    EmfModuleLoad load;
    const std::filesystem::path pictureModule = PictureModuleFile();
    if (pictureModule.empty()) {
        load.reason = "the picture module's folder cannot be found, so its EMF reader is not opened";
        return load;
    }
    const std::string path = (pictureModule.parent_path() / kEmfModuleName).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        load.reason = "the EMF reader " + std::string(kEmfModuleName) + " was not found beside the picture module";
        return load;
    }
    if (const std::string why = EmfModuleRefusal(path, pictureModule); !why.empty()) {
        load.reason = path + " is passed over: " + why;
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
