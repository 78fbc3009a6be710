// Printer settings in the byte layout of the Windows DEVMODE (the ANSI form): a
// 156-byte public part followed by dmDriverExtra bytes private to a printer driver.
// Documents carry this block, and printer-language drivers look for vendor records
// in its private part, so the bytes are kept exactly; every read is bounds-checked
// against the block (dmSize + dmDriverExtra bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace glyph {

class CDevMode {
public:
    // Byte offsets of the public part.
    static constexpr std::size_t offDeviceName = 0;     // 32 bytes, code page, NUL-padded
    static constexpr std::size_t offSpecVersion = 32;   // WORD
    static constexpr std::size_t offDriverVersion = 34; // WORD
    static constexpr std::size_t offSize = 36;          // WORD: size of the public part
    static constexpr std::size_t offDriverExtra = 38;   // WORD: size of the private part
    static constexpr std::size_t offFields = 40;        // DWORD: DM_* bits of the valid fields
    static constexpr std::size_t offOrientation = 44;   // short, 1 portrait, 2 landscape
    static constexpr std::size_t offPaperSize = 46;     // short, DMPAPER id
    static constexpr std::size_t offPaperLength = 48;   // short, 0.1 mm
    static constexpr std::size_t offPaperWidth = 50;    // short, 0.1 mm
    static constexpr std::size_t offScale = 52;
    static constexpr std::size_t offCopies = 54;
    static constexpr std::size_t offDefaultSource = 56;
    static constexpr std::size_t offPrintQuality = 58;  // short: x resolution in dpi when positive
    static constexpr std::size_t offColor = 60;
    static constexpr std::size_t offDuplex = 62;
    static constexpr std::size_t offYResolution = 64;
    static constexpr std::size_t offTTOption = 66;
    static constexpr std::size_t offCollate = 68;
    static constexpr std::size_t offFormName = 70;      // 32 bytes
    static constexpr std::size_t offMediaType = 132;    // DWORD
    static constexpr std::size_t kDeviceNameSize = 32;
    static constexpr std::size_t kFormNameSize = 32;
    static constexpr std::size_t kPublicSize = 156;
    // The smallest block that still holds the fields that size it.
    static constexpr std::size_t kHeaderSize = 40;
    static constexpr std::uint16_t kSpecVersion = 0x0401;

    // dmFields bits.
    static constexpr std::uint32_t DM_ORIENTATION = 0x00000001;
    static constexpr std::uint32_t DM_PAPERSIZE = 0x00000002;
    static constexpr std::uint32_t DM_PAPERLENGTH = 0x00000004;
    static constexpr std::uint32_t DM_PAPERWIDTH = 0x00000008;
    static constexpr std::uint32_t DM_COPIES = 0x00000100;
    static constexpr std::uint32_t DM_PRINTQUALITY = 0x00000400;
    static constexpr std::uint32_t DM_COLOR = 0x00000800;
    static constexpr std::uint32_t DM_DUPLEX = 0x00001000;
    static constexpr std::uint32_t DM_YRESOLUTION = 0x00002000;
    static constexpr std::uint32_t DM_FORMNAME = 0x00010000;

    // A zeroed public part with dmSpecVersion 0x0401, dmSize 156 and no private part.
    CDevMode();

    // A block taken from stored bytes. Nothing when the bytes are too short to hold
    // the header or when dmSize + dmDriverExtra disagrees with their number: such a
    // block would be read past its end.
    static std::optional<CDevMode> FromBytes(std::span<const std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // dmSize + dmDriverExtra, which always equals Bytes().size().
    std::size_t TotalSize() const { return m_bytes.size(); }

    // True when the block holds `extent` bytes from `offset`.
    bool Covers(std::size_t offset, std::size_t extent) const
    {
        return offset <= m_bytes.size() && extent <= m_bytes.size() - offset;
    }
    // A little-endian value at a byte offset of the block; nothing when it lies
    // (partly) outside the block.
    template <typename T>
    std::optional<T> Read(std::size_t offset) const
    {
        static_assert(std::is_integral_v<T>);
        if (!Covers(offset, sizeof(T)))
            return std::nullopt;
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<std::make_unsigned_t<T>>(m_bytes[offset + i]) << (8 * i);
        return static_cast<T>(value);
    }
    // Writes a little-endian value inside the block; false (nothing written) outside
    // it or over dmSize and dmDriverExtra, which only the block itself keeps.
    template <typename T>
    bool Write(std::size_t offset, T value)
    {
        if (offset < offDriverExtra + 2 && offset + sizeof(T) > offSize)
            return false;
        return Put(offset, value);
    }

    // Header fields.
    std::uint16_t SpecVersion() const { return Read<std::uint16_t>(offSpecVersion).value_or(0); }
    std::uint16_t DriverVersion() const { return Read<std::uint16_t>(offDriverVersion).value_or(0); }
    std::uint16_t Size() const { return Read<std::uint16_t>(offSize).value_or(0); }
    std::uint16_t DriverExtra() const { return Read<std::uint16_t>(offDriverExtra).value_or(0); }
    void SetDriverVersion(std::uint16_t v) { Write(offDriverVersion, v); }
    void SetSpecVersion(std::uint16_t v) { Write(offSpecVersion, v); }

    // The device name as stored (code-page bytes up to the first NUL) and as text.
    std::string DeviceNameBytes() const;
    std::string DeviceName() const;
    // Stores the name cut to 31 code-page bytes (never splitting a character).
    void SetDeviceName(std::string_view utf8);
    std::string FormName() const;
    void SetFormName(std::string_view utf8);

    // Public fields; a field beyond the public part (dmSize) reads as 0 and is not written.
    std::uint32_t Fields() const { return PublicRead<std::uint32_t>(offFields); }
    void SetFields(std::uint32_t v) { PublicWrite(offFields, v); }
    std::int16_t GetShort(std::size_t offset) const { return PublicRead<std::int16_t>(offset); }
    void SetShort(std::size_t offset, std::int16_t v) { PublicWrite(offset, v); }

    // Replaces the private part, adjusting dmDriverExtra.
    void SetPrivatePart(std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> PrivatePart() const;

    friend bool operator==(const CDevMode&, const CDevMode&) = default;

private:
    template <typename T>
    bool Put(std::size_t offset, T value)
    {
        static_assert(std::is_integral_v<T>);
        if (!Covers(offset, sizeof(T)))
            return false;
        const auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            m_bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        return true;
    }
    template <typename T>
    T PublicRead(std::size_t offset) const
    {
        if (offset + sizeof(T) > Size())
            return 0;
        return Read<T>(offset).value_or(0);
    }
    template <typename T>
    void PublicWrite(std::size_t offset, T value)
    {
        if (offset + sizeof(T) <= Size())
            Write(offset, value);
    }
    std::string NameField(std::size_t offset, std::size_t size) const;
    void SetNameField(std::size_t offset, std::size_t size, std::string_view utf8);

    std::vector<std::uint8_t> m_bytes;
};

} // namespace glyph
