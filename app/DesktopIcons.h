// The program's icons for the desktop, drawn in resources/icons/ and built into the
// program: scalable pictures that registration installs in the user's icon theme.
#pragma once

#include <cstdint>
#include <span>

namespace glyph {

std::span<const std::uint8_t> ProgramIconSvg();
std::span<const std::uint8_t> DocumentIconSvg();
std::span<const std::uint8_t> TemplateIconSvg();

} // namespace glyph
