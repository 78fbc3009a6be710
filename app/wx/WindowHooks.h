// The windows the shell and the model reach through hooks, installed once when the
// application starts: the dialogs' windows, the format bar and its routing to the
// active view, the colour chooser, the tools' label-setup and change-data commands,
// and the data commands around a print job.
#pragma once

namespace glyph {

void InstallWindowHooks();

} // namespace glyph
