// The records of an EMF file checked before libemf2svg converts them. The library
// trusts a record's fixed fields, its counts of points and characters, and the
// offsets of the bitmaps it carries; a record shorter than its fixed part, or whose
// points, text or bitmap lie past its end, would make it read past the file. Such a
// file is refused whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace glyph {

// True when every record up to the end record has a whole number of words, lies in
// the file and holds what its fields claim, and the drawing records, the points of
// the poly records and the characters of the text records are within the picture
// budget's bounds for EMF drawings; otherwise false with the reason.
bool CheckEmfRecords(std::span<const std::uint8_t> file, std::string& error);

} // namespace glyph
