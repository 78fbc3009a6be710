#include "barcode/HanXin.h"

#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"
#include "kits/hsencode/HSEncode.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace glyph {
namespace {

constexpr const char* kKitFileName = "libHSEncode.so";
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 4;
constexpr int kMaxVersion = 84;
constexpr std::size_t kCompareChunk = 64 * 1024;
// memfd_create's flag for a memory file that may be mapped executable (Linux 6.3);
// older kernels refuse it, and then need no flag.
#ifdef MFD_EXEC
constexpr unsigned kMemfdExec = MFD_EXEC;
#else
constexpr unsigned kMemfdExec = 0x0010U;
#endif

// The loaded kit and its entries; all null when it is not loaded.
struct KitBinding {
    void* module = nullptr;
    HSEncodeEncodeFn encode = nullptr;
    HSEncodeFreeFn encodeFree = nullptr;
    HSEncodeDimsFn dims = nullptr;
};
KitBinding g_kit;

// Whether the open file's content is the kit image, read through the descriptor.
bool DescriptorHoldsImage(int fd)
{
    const std::span<const std::uint8_t> image = HanXinKitImage();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != image.size())
        return false;
    std::vector<std::uint8_t> chunk(kCompareChunk);
    for (std::size_t offset = 0; offset < image.size();) {
        const ssize_t got = ::pread(fd, chunk.data(), std::min(chunk.size(), image.size() - offset),
                                    static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || !std::equal(chunk.begin(), chunk.begin() + got, image.begin() + static_cast<std::ptrdiff_t>(offset)))
            return false;
        offset += static_cast<std::size_t>(got);
    }
    return true;
}

// The kit image in a memory file that no one can change any more: sealed against
// writing, growing and shrinking. Closed when the system has no such files.
FileDescriptor SealedKitMemory()
{
    int fd = ::memfd_create(kKitFileName, MFD_CLOEXEC | MFD_ALLOW_SEALING | kMemfdExec);
    if (fd < 0 && errno == EINVAL) // a kernel that predates the executable flag
        fd = ::memfd_create(kKitFileName, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    FileDescriptor memory(fd);
    if (!memory.IsOpen())
        return {};
    const std::span<const std::uint8_t> image = HanXinKitImage();
    for (std::size_t offset = 0; offset < image.size();) {
        const ssize_t written = ::write(memory.Get(), image.data() + offset, image.size() - offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return {};
        offset += static_cast<std::size_t>(written);
    }
    if (::fcntl(memory.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return {};
    return memory;
}

// The kit file in the private folder, when only this user controls it; else closed.
FileDescriptor OpenKitFile(const std::string& path)
{
    try {
        return OpenOwnFile(path);
    } catch (const CFileException&) {
        return {};
    }
}

template <typename Entry>
Entry Resolve(void* module, const char* name)
{
    return reinterpret_cast<Entry>(::dlsym(module, name));
}

bool IsValidRequest(const char* data, int length, int level, int version, int module, int rotation)
{
    return data != nullptr && length >= 1 && level >= kMinLevel && level <= kMaxLevel && version >= 0 &&
           version <= kMaxVersion && IsValidDots(module) && IsValidRotation(rotation);
}

// The kit's module matrix, copied out of the kit's memory.
struct HanXinMatrix {
    int side = 0;
    std::vector<std::uint8_t> modules; // side x side, row by row, non-zero dark
};

// Encodes through the kit. A failed Encode leaves the kit loaded for the next call;
// once Encode has succeeded, the matrix goes back to the kit and the kit is unloaded
// whatever follows.
std::optional<HanXinMatrix> EncodeThroughKit(const char* data, int length, int level, int kit1, int kit2,
                                             int kit3, int version)
{
    if (!LoadHanXinKit())
        return std::nullopt;
    unsigned char* matrix = nullptr;
    int usedLevel = level;
    int usedVersion = version;
    if (g_kit.encode(reinterpret_cast<const unsigned char*>(data), length, 0, &usedLevel, 0, kit1, kit2, kit3,
                     &matrix, &usedVersion) != 0)
        return std::nullopt;

    struct Release {
        unsigned char* matrix;
        ~Release()
        {
            g_kit.encodeFree(matrix);
            UnloadHanXinKit();
        }
    } release{matrix};

    // The matrix is read only for a version the request allows and whose size the
    // kit confirms.
    if (matrix == nullptr || usedVersion < 1 || usedVersion > kMaxVersion ||
        (version != 0 && usedVersion != version))
        return std::nullopt;
    const int side = g_kit.dims(usedVersion);
    if (side != 21 + 2 * usedVersion)
        return std::nullopt;
    HanXinMatrix result;
    result.side = side;
    result.modules.assign(matrix, matrix + static_cast<std::size_t>(side) * side);
    return result;
}

} // namespace

std::string HanXinKitPath()
{
    const std::string folder = GetPrivateFolder();
    return folder.empty() ? std::string() : folder + "/" + kKitFileName;
}

bool WriteHanXinKitImage(const std::string& path)
{
    try {
        // Written beside the target and renamed over it: a copy that another program
        // of ours has loaded is never changed under it, and a link at the path is
        // replaced, never written through.
        WritePrivateFile(path, HanXinKitImage());
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

int LoadHanXinKitFile(int fd)
{
    if (g_kit.module != nullptr)
        return 1;
    if (fd < 0 || !DescriptorHoldsImage(fd))
        return 0;
    // The checked file itself, whatever its path names by now.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    void* module = ::dlopen(self.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return 0;
    KitBinding kit{module, Resolve<HSEncodeEncodeFn>(module, "Encode"),
                   Resolve<HSEncodeFreeFn>(module, "EncodeFree"), Resolve<HSEncodeDimsFn>(module, "getDimsByVersion")};
    if (kit.encode == nullptr || kit.encodeFree == nullptr || kit.dims == nullptr) {
        ::dlclose(module);
        return 0;
    }
    g_kit = kit;
    return 1;
}

int LoadHanXinKitFromFolder()
{
    if (g_kit.module != nullptr)
        return 1;
    const std::string path = HanXinKitPath();
    if (path.empty())
        return 0;
    FileDescriptor file = OpenKitFile(path);
    if (!file.IsOpen() || !DescriptorHoldsImage(file.Get())) {
        if (!WriteHanXinKitImage(path))
            return 0;
        file = OpenKitFile(path);
    }
    return file.IsOpen() ? LoadHanXinKitFile(file.Get()) : 0;
}

int LoadHanXinKit()
{
    if (g_kit.module != nullptr)
        return 1;
    const FileDescriptor memory = SealedKitMemory();
    if (memory.IsOpen() && LoadHanXinKitFile(memory.Get()))
        return 1;
    return LoadHanXinKitFromFolder();
}

void UnloadHanXinKit()
{
    if (g_kit.module == nullptr)
        return;
    ::dlclose(g_kit.module);
    g_kit = {};
}

SymbolBitmap SymRenderHanXin(const char* data, int length, int level, int kit1, int kit2, int kit3, int version,
                             int module, int rotation, int mirror, int /*reduction*/, int* /*status*/)
{
    if (!IsValidRequest(data, length, level, version, module, rotation) || !IsValidMirror(mirror))
        return std::nullopt;
    const std::optional<HanXinMatrix> matrix = EncodeThroughKit(data, length, level, kit1, kit2, kit3, version);
    if (!matrix)
        return std::nullopt;
    const std::int64_t dots = static_cast<std::int64_t>(matrix->side) * module;
    if (!FitsSymbolBitmap(dots, dots))
        return std::nullopt;

    CMonoBitmap symbol(static_cast<int>(dots), static_cast<int>(dots));
    for (int r = 0; r < matrix->side; ++r)
        for (int c = 0; c < matrix->side; ++c)
            if (matrix->modules[static_cast<std::size_t>(r) * matrix->side + c] != 0)
                symbol.FillRect(c * module, r * module, (c + 1) * module, (r + 1) * module);
    return FinishSymbol(std::move(symbol), rotation, mirror);
}

int SymMeasureHanXin(CSize* size, const char* data, int length, int level, int kit1, int kit2, int kit3,
                     int version, int module, int rotation, int* /*status*/)
{
    if (size != nullptr)
        *size = {};
    if (!IsValidRequest(data, length, level, version, module, rotation))
        return 0;
    const std::optional<HanXinMatrix> matrix = EncodeThroughKit(data, length, level, kit1, kit2, kit3, version);
    if (!matrix)
        return 0;
    const std::int64_t dots = static_cast<std::int64_t>(matrix->side) * module;
    if (!FitsSymbolBitmap(dots, dots))
        return 0;
    if (size != nullptr)
        *size = {static_cast<int>(dots), static_cast<int>(dots)};
    return 1;
}

} // namespace glyph
