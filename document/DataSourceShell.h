// What the document's data records need of the shell, which installs it (not
// owned): the data-source command that a failed load offers to run, the record
// search dialog and the status bar that shows the current record.
#pragma once

namespace glyph {

class CGMDoc;

class IDataSourceShell {
public:
    virtual ~IDataSourceShell() = default;
    // Submits the data-source settings command (operation 25) for the document's
    // first view to its command processor; true when the command was accepted.
    virtual bool SubmitChangeDatabase(CGMDoc& doc) = 0;
    // Runs the record search dialog; true when it ends with OK.
    virtual bool RunRecordSearch(CGMDoc& doc) = 0;
    // Refreshes the main window's status bar from the active view.
    virtual void RefreshStatusBar() = 0;
};

// nullptr until the shell installs one: a failed load then ends at its message.
IDataSourceShell* DataSourceShell();
void SetDataSourceShell(IDataSourceShell* shell);

} // namespace glyph
