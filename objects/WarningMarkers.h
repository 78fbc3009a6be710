// The process-wide strip of warning markers that objects draw at their top-left
// corner in the editor (eleven 16 x 15 markers side by side; marker n at x = 16 n)
// and its monochrome mask (white where the strip shows its background colour, the
// colour of its top-left pixel). Empty until loaded; the main frame loads them.
#pragma once

#include <string>

namespace glyph {

class CDC;

inline constexpr int kWarningMarkerWidth = 16;
inline constexpr int kWarningMarkerHeight = 15;
inline constexpr int kWarningMarkerCount = 11;

// The strip's file in the data folder.
inline constexpr const char* kWarningMarkerFile = "bitmaps/warning_markers.png";

// Loads the strip from a PNG file and builds the mask; false (and nothing loaded)
// when the file cannot be read or has another size.
bool LoadWarningMarkers(const std::string& path);
// From the program's data folder.
bool LoadWarningMarkers();
void ReleaseWarningMarkers();

// The strip (colour) and its mask (monochrome); nullptr until loaded.
const CDC* WarningMarkerStrip();
const CDC* WarningMarkerMask();

} // namespace glyph
