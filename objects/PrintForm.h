#pragma once

namespace glyph {

// PRINTFORM: how the printer receives an object, written into it at the start of a job.
inline constexpr int PRINTFORM_NATIVE = 0;         // printer commands of its own
inline constexpr int PRINTFORM_WHOLE = 1;          // one graphic of symbol and text
inline constexpr int PRINTFORM_TEXT_GRAPHIC = 2;   // native symbol, its text as a graphic
inline constexpr int PRINTFORM_SYMBOL_GRAPHIC = 3; // symbol as a graphic, native text

} // namespace glyph
