// The save-file dialog of the output file of a job to a file, as the Options sheet's
// chooser and the question at each print share it: its title and filter from the
// string table, and the ".txt" a name typed without an extension gets.
#pragma once

#include <string>

namespace glyph {

inline constexpr int IDS_TEXT_FILE_FILTER = 14017;  // "Text Files(*.txt)|*.txt|All Files(*.*)|*.*||"
inline constexpr int IDS_OUTPUT_FILE_TITLE = 14186; // "Output to File..."

std::string OutputFileTitle();
// The filter pairs "text|pattern|text|pattern" without the closing "||", and "all
// files" as "*" (a desktop chooser's "*.*" leaves out names without a dot).
std::string OutputFileWildcard();
// The name as the job writes it: one whose file name has no extension gets ".txt".
std::string WithOutputFileExtension(const std::string& path);

} // namespace glyph
