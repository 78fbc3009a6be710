// Settings records that vendor printer drivers keep in the private part of a DEVMODE.
// A driver knows a record by three header fields of the block (dmSpecVersion,
// dmDriverVersion, dmDriverExtra) and finds it at a fixed offset. Documents and
// printers hand over blocks of any length, so every field is read through
// CDevMode::Read: a field that lies outside the block reads as nothing and the
// setting it feeds stays as it was. A layout names the extent its driver needs
// whole; a block too short for it gives no record at all.
#pragma once

#include "services/DevMode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace glyph {

struct VendorLayout {
    std::uint16_t specVersion;
    std::optional<std::uint16_t> driverVersion; // nothing: any version
    std::optional<std::uint16_t> driverExtra;   // nothing: any private size
    int record;                                 // the language's own number for the record kind
    std::size_t offset;                         // from the start of the DEVMODE
    std::size_t extent;                         // bytes from the offset the block must hold
};

class VendorRecord {
public:
    VendorRecord(const CDevMode& devMode, int record, std::size_t offset)
        : m_devMode(&devMode), m_record(record), m_offset(offset)
    {
    }

    int Record() const { return m_record; }
    // Little-endian signed fields at byte offsets from the record's start.
    std::optional<std::int32_t> Int32(std::size_t field) const { return m_devMode->Read<std::int32_t>(m_offset + field); }
    std::optional<std::int16_t> Int16(std::size_t field) const { return m_devMode->Read<std::int16_t>(m_offset + field); }
    std::optional<std::uint8_t> Byte(std::size_t field) const { return m_devMode->Read<std::uint8_t>(m_offset + field); }

private:
    const CDevMode* m_devMode;
    int m_record;
    std::size_t m_offset;
};

// The record of the first layout whose header fields the block carries; nothing
// without a block, when no layout matches, or when the block ends before the
// matching layout's extent (a later layout is not tried then).
std::optional<VendorRecord> FindVendorRecord(const CDevMode* devMode, std::span<const VendorLayout> layouts);

} // namespace glyph
