// The HSEncode kit over libzint's Han Xin Code encoder.
#include "kits/hsencode/HSEncode.h"

#include <zint.h>

#include <cstdlib>
#include <memory>

// Keeps the three entries visible in the shared library's symbol table when built with hidden
// visibility.
#define HSENCODE_EXPORT __attribute__((visibility("default")))

namespace {

// The answers of Encode; 0 alone is success.
enum EncodeResult : int {
    kOk = 0,
    kBadArgument = 1,
    kBadLevel = 2,
    kBadVersion = 3,
    kOutOfMemory = 4,
    kEncoderFailed = 5,
};

constexpr int kMinVersion = 1;
constexpr int kMaxVersion = 84;

// The inverse of getDimsByVersion: side 23 gives version 1, side 189 gives version 84.
int VersionOfSide(int side) { return (side - 21) / 2; }

// Row bytes of encoded_data: column 10 is bit 2 of byte 1.
bool ModuleIsDark(const zint_symbol& symbol, int row, int column)
{
    // libzint keeps eight modules per byte, the leftmost in the lowest bit.
    return ((symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

} // namespace

extern "C" HSENCODE_EXPORT int getDimsByVersion(int version)
{
    if (version < kMinVersion || version > kMaxVersion)
        return 0;
    // Version 84 gives 189 modules per side.
    return 21 + 2 * version;
}

extern "C" HSENCODE_EXPORT void EncodeFree(unsigned char* matrix)
{
    // Matches the malloc of Encode; free ignores null.
    std::free(matrix);
}

extern "C" HSENCODE_EXPORT int Encode(const unsigned char* data, int length, int mode, int* level,
                                      int reserved, int /*option1*/, int /*option2*/, int /*option3*/,
                                      unsigned char** matrix, int* version)
{
    if (matrix == nullptr)
        return kBadArgument;
    *matrix = nullptr;
    if (data == nullptr || length < 1 || level == nullptr || version == nullptr || mode != 0 || reserved != 0)
        return kBadArgument;
    if (*level < 1 || *level > 4)
        return kBadLevel;
    // 0 is let through: the encoder then picks the smallest version that holds the data.
    if (*version < 0 || *version > kMaxVersion)
        return kBadVersion;

    // The symbol is deleted on every return below.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return kOutOfMemory;
    symbol->symbology = BARCODE_HANXIN;
    symbol->input_mode = DATA_MODE;
    // Byte pairs and quadruples that are GB 18030 characters go into the Chinese
    // character modes.
    symbol->option_3 = ZINT_FULL_MULTIBYTE;
    symbol->option_1 = *level;
    symbol->option_2 = *version;
    // Makes the encoder's warnings fail the encoding as errors do.
    symbol->warn_level = WARN_FAIL_ALL;
    if (ZBarcode_Encode(symbol.get(), data, length) != 0)
        return kEncoderFailed;

    const int side = symbol->width;
    const int used = VersionOfSide(side);
    // A non-square result, or a side that is not 21 + 2 x a version in 1-84, is taken as a
    // failure.
    if (symbol->rows != side || getDimsByVersion(used) != side)
        return kEncoderFailed;
    // One byte per module, row by row; side is at most 189 after the check above.
    auto* modules = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(side) * side));
    if (modules == nullptr)
        return kOutOfMemory;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            modules[r * side + c] = ModuleIsDark(*symbol, r, c) ? 1 : 0;
    *matrix = modules;
    *version = used;
    return kOk;
}
