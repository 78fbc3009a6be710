#include "printing/languages/VendorRecord.h"

namespace glyph {

std::optional<VendorRecord> FindVendorRecord(const CDevMode* devMode, std::span<const VendorLayout> layouts)
{
    if (devMode == nullptr)
        return std::nullopt;
    for (const VendorLayout& layout : layouts) {
        if (devMode->SpecVersion() != layout.specVersion)
            continue;
        if (layout.driverVersion && devMode->DriverVersion() != *layout.driverVersion)
            continue;
        if (layout.driverExtra && devMode->DriverExtra() != *layout.driverExtra)
            continue;
        if (!devMode->Covers(layout.offset, layout.extent))
            return std::nullopt;
        return VendorRecord(*devMode, layout.record, layout.offset);
    }
    return std::nullopt;
}

} // namespace glyph
