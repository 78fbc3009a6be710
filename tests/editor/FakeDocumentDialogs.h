// Dialogs of the document and data commands that answer as a test tells them; an
// answer left unset cancels. Installed for the object's lifetime, or for the process
// through RowDialogs.
#pragma once

#include "dialogs/DataChangeDlg.h"
#include "dialogs/DataNameVarDlg.h"
#include "dialogs/ObjectSheet.h"
#include "editor/DocumentCommands.h"

#include <functional>
#include <vector>

namespace glyph::test {

class FakeDialogs : public IDocumentDialogs {
public:
    FakeDialogs() { SetDocumentDialogs(this); }
    ~FakeDialogs() override { SetDocumentDialogs(nullptr); }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    int RunObjectSheet(CDrawObj& object) override
    {
        ++runs;
        return sheet ? sheet(object) : SHEET_CANCEL;
    }
    bool RunLabelSetup(CLabelFormat& working) override { return ++runs, labelSetup && labelSetup(working); }
    bool RunDataSource(DATASOURCESETTINGS& settings) override { return ++runs, dataSource && dataSource(settings); }
    bool RunPromptInput(CPromptInputDlg& dialog) override { return ++runs, promptInput && promptInput(dialog); }
    bool RunDataChange(CDataChangeDlg& dialog) override { return ++runs, dataChange && dataChange(dialog); }
    bool RunPromptOrder(CDataNameVarDlg& dialog) override { return ++runs, promptOrder && promptOrder(dialog); }
    void ShowWaitCursor(bool show) override { waits.push_back(show); }

    std::function<int(CDrawObj&)> sheet;
    std::function<bool(CLabelFormat&)> labelSetup;
    std::function<bool(DATASOURCESETTINGS&)> dataSource;
    std::function<bool(CPromptInputDlg&)> promptInput;
    std::function<bool(CDataChangeDlg&)> dataChange;
    std::function<bool(CDataNameVarDlg&)> promptOrder;
    int runs = 0;
    std::vector<bool> waits;
};

// One process-wide instance, installed again and emptied of answers on each call.
inline FakeDialogs& RowDialogs()
{
    static FakeDialogs dialogs;
    dialogs.sheet = {};
    dialogs.labelSetup = {};
    dialogs.dataSource = {};
    dialogs.promptInput = {};
    dialogs.dataChange = {};
    dialogs.promptOrder = {};
    SetDocumentDialogs(&dialogs);
    return dialogs;
}

} // namespace glyph::test
