// The settings records the SATO drivers read from DEVMODEs: the SATO system driver's
// settings block and FASA's settings at fixed offsets of its own system driver's
// DEVMODE. Blocks come from documents and printers, so a record is read only whole.
#include "printing/languages/SATOPrinter.h"

#include "printing/languages/VendorRecord.h"
#include "services/DevMode.h"

#include <cstdint>
#include <iterator>

namespace glyph {

namespace {

// The SATO settings block: where it starts by dmSpecVersion, its size, and the
// positions of the 32-bit values read from it.
constexpr std::size_t kBlockSize = 36;
constexpr VendorLayout kBlockLayouts[] = {
    {0x0400, std::nullopt, std::nullopt, 0, 1284, kBlockSize},
    {0x0401, std::nullopt, std::nullopt, 0, 1392, kBlockSize},
};
constexpr std::size_t kBlockDarkness = 0;
constexpr std::size_t kBlockCut = 8;
constexpr std::size_t kBlockSpeed = 12;
constexpr std::size_t kBlockGraphics = 32;

// FASA settings at byte offsets of its system driver's DEVMODE.
constexpr std::size_t kFasaExtent = 968;
struct FasaValue {
    std::size_t offset;
    int position;
};
constexpr FasaValue kFasaValues[] = {
    {852, FASA_DARKNESS}, {856, FASA_SPEED}, {868, FASA_OFFSET}, {872, FASA_CD_FIRST}, {956, FASA_CD_SECOND},
};
constexpr std::size_t kFasaSensor = 860;    // 0 -> 0, 1 -> 2, 2 -> 1
constexpr std::size_t kFasaCutter = 892;    // above 0: ESC "E1" with the offset
constexpr std::size_t kFasaMethod = 964;    // 0 or 1
constexpr int kFasaSensorCodes[] = {0, 2, 1};

} // namespace

std::optional<CSATOPrinter::BlockSettings> CSATOPrinter::ReadBlockSettings(const CDevMode* devMode)
{
    const std::optional<VendorRecord> block = FindVendorRecord(devMode, kBlockLayouts);
    // Read only whole: a block cut short belongs to another driver.
    if (!block)
        return std::nullopt;
    BlockSettings s;
    s.darkness = *block->Int32(kBlockDarkness);
    s.cutEveryBatch = *block->Int32(kBlockCut);
    s.speed = *block->Int32(kBlockSpeed);
    s.graphicEncoding = *block->Int32(kBlockGraphics);
    return s;
}

bool CFASAPrinter::ReadFasaSettings(DRIVERSETTINGS& s, const CDevMode* devMode)
{
    if (devMode == nullptr || devMode->TotalSize() < kFasaExtent)
        return false;
    const auto value = [&](std::size_t offset) { return *devMode->Read<std::int32_t>(offset); };
    for (const FasaValue& v : kFasaValues)
        s[v.position] = value(v.offset);
    if (const int sensor = value(kFasaSensor); sensor >= 0 && sensor < static_cast<int>(std::size(kFasaSensorCodes)))
        s[FASA_SENSOR] = kFasaSensorCodes[sensor];
    s[FASA_CUTTER] = value(kFasaCutter) > 0 ? FASA_CUTTER_ON : FASA_CUTTER_OFF;
    if (const int method = value(kFasaMethod); method == 0 || method == 1)
        s[FASA_PRINT_METHOD] = method;
    return true;
}

} // namespace glyph
