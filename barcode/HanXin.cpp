#include "barcode/HanXin.h"

#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"
#include "kits/hsencode/HSEncode.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <dlfcn.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace glyph {
namespace {

constexpr const char* kKitFileName = "libHSEncode.so";
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 4;
constexpr int kMaxVersion = 84;

// The loaded kit and its entries; all null when it is not loaded.
struct KitBinding {
    void* module = nullptr;
    HSEncodeEncodeFn encode = nullptr;
    HSEncodeFreeFn encodeFree = nullptr;
    HSEncodeDimsFn dims = nullptr;
};
KitBinding g_kit;

bool FileHoldsImage(const std::string& path)
{
    const std::span<const std::uint8_t> image = HanXinKitImage();
    try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(path, image.size());
        return std::equal(bytes.begin(), bytes.end(), image.begin(), image.end());
    } catch (const CFileException&) {
        return false; // missing, unreadable or larger than the image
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
        // of ours has loaded is never changed under it.
        WriteFileAtomically(path, HanXinKitImage());
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

int LoadHanXinKit()
{
    if (g_kit.module != nullptr)
        return 1;
    const std::string path = HanXinKitPath();
    if (path.empty())
        return 0;
    if (!FileHoldsImage(path) && !(WriteHanXinKitImage(path) && FileHoldsImage(path)))
        return 0;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
