// The dialogs' windows behind the print and shell hooks: the Print and quick-print
// dialogs, the printer settings, the advanced print options, the job's progress
// windows, the label-stock chooser and label setup, the options, remark and template
// dialogs, and the barcode export window. The application installs them at start.
#pragma once

namespace glyph {

struct PrintWindowHooks;
struct ShellHooks;

void InstallDialogWindows(PrintWindowHooks& print, ShellHooks& shell);

} // namespace glyph
