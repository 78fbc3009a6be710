// The label-stock groups the application offers: one from the string table of the
// language in use, one per preset file ("*.lft", GBK text) in the data folder, and the
// user's own group, kept in "user.lft" in the program's configuration folder.
#pragma once

#include "document/LabelPreset.h"

#include <string>
#include <vector>

namespace glyph {

inline constexpr const char* kUserLabelsFileName = "user.lft";
// Message shown when the user's presets cannot be saved.
inline constexpr int MSG_SAVE_USER_LABELS_FAILED = 11013;

// The application's groups, which the label-stock chooser and the label setup offer.
std::vector<LABELGROUP>& ApplicationLabelGroups();
// "user.lft" in the program's configuration folder ($XDG_CONFIG_HOME/Glyphmill).
std::string UserLabelsPath();
// Empties the application's groups and loads them again (start, language switch).
void ReloadApplicationLabelGroups();
// Saves the user's group of the application's groups to UserLabelsPath().
bool SaveApplicationUserLabels();

// Appends the string-table group (when string 20400 exists), then the file groups of
// the data folder sorted by name, then the user's group from userFile. The array is
// not emptied first.
void LoadLabelStock(std::vector<LABELGROUP>& groups, const std::string& dataFolder, const std::string& userFile);
// The group named by string nameId with the presets of the strings after it, up to
// the first missing id; appended only when it holds at least one sheet preset.
void LoadLabelStockStrings(std::vector<LABELGROUP>& groups, int nameId);
// One group per readable preset file of the folder, sorted by file name; a group
// without presets is dropped.
void LoadLabelStockFiles(std::vector<LABELGROUP>& groups, const std::string& folder);
// The group of one preset file; false when it cannot be read or holds no preset. In
// the user's file ("user.lft") the group is string 20399's and "[NAME]" lines are
// presets.
bool ReadLabelStockFile(const std::string& path, LABELGROUP& group);

// Rewrites the user's file from the last group named by string 20399: a comment line,
// an empty line, the sheet presets, an empty line, the roll presets, CR LF line ends,
// GBK text. The new file replaces the old one only once it is whole; on any failure
// the old file stays and message 11013 is shown. Nothing is written without the group.
// False only on a failure.
bool SaveUserLabels(const std::vector<LABELGROUP>& groups, const std::string& userFile);

} // namespace glyph
