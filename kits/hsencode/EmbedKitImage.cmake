# cmake -DINPUT=<file> -DOUTPUT=<source.cpp> [-DHEADER=<header> -DFUNCTION=<name>] -P EmbedKitImage.cmake
# Writes a C++ source that defines glyph::<FUNCTION>() (declared in HEADER) over the
# file's bytes; by default glyph::HanXinKitImage() of barcode/HanXin.h.
if(NOT DEFINED HEADER)
  set(HEADER barcode/HanXin.h)
endif()
if(NOT DEFINED FUNCTION)
  set(FUNCTION HanXinKitImage)
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
set(lines "")
set(line_chars 32) # 16 bytes per line
foreach(offset RANGE 0 ${hex_length} ${line_chars})
  string(SUBSTRING "${hex}" ${offset} ${line_chars} chunk)
  if(chunk STREQUAL "")
    break()
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," chunk "${chunk}")
  string(APPEND lines "    ${chunk}\n")
endforeach()
file(WRITE "${OUTPUT}"
"// Generated from ${INPUT}; do not edit.
#include \"${HEADER}\"

namespace glyph {
namespace {
const std::uint8_t kImage[] = {
${lines}};
} // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return kImage; }

} // namespace glyph
")
