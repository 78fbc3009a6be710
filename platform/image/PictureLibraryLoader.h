// Finding and opening the picture module (PictureLibrary.h). Code loaded as part of
// the program comes only from the program's own folders: beside the program (the
// build folder), then the installed library folder relative to it, each only where
// no one but the user and root may change it. Never the working folder, the loader's
// search path or any folder the environment names.
#pragma once

#include "platform/image/PictureLibrary.h"

#include <string>
#include <vector>

namespace glyph {

// Where the module is looked for, in order; none when `programFolder` is not absolute
// (the program's folder is unknown).
std::vector<std::string> PictureLibraryPaths(const std::string& programFolder);

struct PictureLibraryLoad {
    CPictureLibrary* library = nullptr; // kept open to the end of the process
    std::string reason;                 // why there is none
};

// Opens the first of `paths` that exists and lies where only the user and root may
// change it (ChooseProgramModule, platform/Paths.h: one passed over is told on
// stderr), and takes its entry. A file that cannot be opened, lacks the entry or was
// built for another version stops the search with its reason; so does finding none.
PictureLibraryLoad LoadPictureLibrary(const std::vector<std::string>& paths);

// The program's picture library, opened from PictureLibraryPaths of the program's
// folder at the first call; later calls answer the same.
const PictureLibraryLoad& ThePictureLibrary();

} // namespace glyph
