// EMF files read from the picture module through the EMF module (EmfCodec.h), which
// the picture module opens at the first EMF it reads, from its own folder only, and
// privately: no name of the EMF module's libraries reaches the picture module's
// libraries, nor the other way round.
#pragma once

#include "platform/image/magick/EmfCodec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace glyph {

// The picture of an EMF file as DecodeEmf gives it; nothing, with the reason in
// `error`, also when the EMF module is missing or of another build.
std::optional<EmfPixels> ReadEmf(std::span<const std::uint8_t> bytes, std::string& error);

} // namespace glyph
