// Printer command language ids. The label format stores one, the printer catalogue
// detects one per printer, and the driver factory is keyed by it; an id without a
// driver of its own prints through the system printer driver.
#pragma once

namespace glyph {

using PRINTLANGUAGE = int;

inline constexpr PRINTLANGUAGE PL_WINDOWS = 0;    // the system printer driver draws the label
inline constexpr PRINTLANGUAGE PL_ZPL = 1;        // ZPL II
inline constexpr PRINTLANGUAGE PL_DPL = 2;        // DPL (three ids for the Datamax model lines)
inline constexpr PRINTLANGUAGE PL_TSPL = 3;       // TSPL
inline constexpr PRINTLANGUAGE PL_DPL4 = 4;       // DPL
inline constexpr PRINTLANGUAGE PL_PPLA = 5;       // PPLA (DPL dialect)
inline constexpr PRINTLANGUAGE PL_EZPL = 6;       // Godex EZPL
inline constexpr PRINTLANGUAGE PL_IPL = 7;        // Intermec IPL
inline constexpr PRINTLANGUAGE PL_BPLA = 8;       // BPLA (DPL dialect)
inline constexpr PRINTLANGUAGE PL_SATO = 9;       // SATO
inline constexpr PRINTLANGUAGE PL_TEC = 10;       // TEC
inline constexpr PRINTLANGUAGE PL_EPL = 11;       // EPL2
inline constexpr PRINTLANGUAGE PL_TSC = 14;       // TSPL, second form
inline constexpr PRINTLANGUAGE PL_PPL = 15;       // PPL
inline constexpr PRINTLANGUAGE PL_DPL16 = 16;     // DPL
inline constexpr PRINTLANGUAGE PL_FASA = 17;      // SATO dialect
inline constexpr PRINTLANGUAGE PL_PPLB = 19;      // PPLB (EPL2 dialect)
inline constexpr PRINTLANGUAGE PL_RASTER = 100;   // the whole label as one raster page
inline constexpr PRINTLANGUAGE PL_LEDEN = 101;    // detected for one vendor family; no driver of its own
inline constexpr PRINTLANGUAGE PL_FARSUN = 102;   // detected for another; the catalogue turns it into PL_PPLB
inline constexpr PRINTLANGUAGE PL_IMAGE = 200;    // image output of a built-in printer
inline constexpr PRINTLANGUAGE PL_PICTURE_FILES = 201; // numbered monochrome picture files
inline constexpr PRINTLANGUAGE PL_NONE = 255;     // no language

constexpr bool IsDplLanguage(PRINTLANGUAGE id) { return id == PL_DPL || id == PL_DPL4 || id == PL_DPL16; }

} // namespace glyph
