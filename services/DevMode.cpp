#include "services/DevMode.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace glyph {

CDevMode::CDevMode() : m_bytes(kPublicSize, 0)
{
    Put(offSpecVersion, kSpecVersion);
    Put(offSize, static_cast<std::uint16_t>(kPublicSize));
}

std::optional<CDevMode> CDevMode::FromBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderSize)
        return std::nullopt;
    CDevMode block;
    block.m_bytes.assign(bytes.begin(), bytes.end());
    if (block.Size() < kHeaderSize)
        return std::nullopt;
    if (static_cast<std::size_t>(block.Size()) + block.DriverExtra() != bytes.size())
        return std::nullopt;
    return block;
}

std::string CDevMode::NameField(std::size_t offset, std::size_t size) const
{
    const std::size_t end = std::min(offset + size, std::min<std::size_t>(Size(), m_bytes.size()));
    std::string bytes;
    for (std::size_t i = offset; i < end && m_bytes[i] != 0; ++i)
        bytes += static_cast<char>(m_bytes[i]);
    return bytes;
}

void CDevMode::SetNameField(std::size_t offset, std::size_t size, std::string_view utf8)
{
    if (offset + size > Size() || !Covers(offset, size))
        return;
    const std::string bytes = ToCodePage(CutToCodePageBytes(utf8, size - 1));
    std::fill_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, std::uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::string CDevMode::DeviceNameBytes() const { return NameField(offDeviceName, kDeviceNameSize); }
std::string CDevMode::DeviceName() const { return FromCodePage(DeviceNameBytes()); }
void CDevMode::SetDeviceName(std::string_view utf8) { SetNameField(offDeviceName, kDeviceNameSize, utf8); }
std::string CDevMode::FormName() const { return FromCodePage(NameField(offFormName, kFormNameSize)); }
void CDevMode::SetFormName(std::string_view utf8) { SetNameField(offFormName, kFormNameSize, utf8); }

void CDevMode::SetPrivatePart(std::span<const std::uint8_t> bytes)
{
    const std::size_t size = Size();
    const std::size_t extra = std::min<std::size_t>(bytes.size(), 0xFFFF);
    m_bytes.resize(size);
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(extra));
    Put(offDriverExtra, static_cast<std::uint16_t>(extra));
}

std::span<const std::uint8_t> CDevMode::PrivatePart() const
{
    return std::span<const std::uint8_t>(m_bytes).subspan(Size());
}

} // namespace glyph
