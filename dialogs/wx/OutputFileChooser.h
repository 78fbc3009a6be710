// The desktop's save-file chooser of the output file of a job to a file: titled and
// filtered from the string table, ".txt" added to a name typed without an extension.
// The Options sheet's "..." button and the question at each print both use it.
#pragma once

#include <optional>
#include <string>

class wxWindow;

namespace glyph {

enum class ReplaceQuestion { none, ask };

// Starts from `initial` (folder and name); the chosen path, nothing on Cancel. With
// ReplaceQuestion::ask the user confirms replacing an existing file: the chooser asks
// for the name as typed, and a message asks when the added ".txt" names one (No
// brings the chooser back on that name).
std::optional<std::string> ChooseOutputFile(wxWindow* parent, const std::string& initial, ReplaceQuestion replace);

} // namespace glyph
