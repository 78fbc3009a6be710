// A host of the print command that records what the command asks of the windows
// and the data commands, and answers the Print dialog as told.
#pragma once

#include "editor/PrintCommand.h"

#include <functional>
#include <vector>

namespace glyph::test {

class FakeHost : public IPrintCommandHost {
public:
    int RunPrintDialog(CGMDoc&, bool& printToFile) override
    {
        ++dialogs;
        printToFile = toFile;
        return dialogResult;
    }
    void RunQuickPrintDialog(CPrintCommand& command) override
    {
        ++quickDialogs;
        if (onQuick)
            onQuick(command);
    }
    void RunPreview(CPrintCommand&) override { ++previews; }
    void AskPromptedValues(CGMDoc&) override { ++prompts; }
    void ChangeDataAfterPrint(CGMDoc&, const PrintedCounts& printed) override { changes.push_back(printed); }

    int dialogResult = PRINTDLG_OK;
    bool toFile = true;
    int dialogs = 0;
    int quickDialogs = 0;
    int previews = 0;
    int prompts = 0;
    std::vector<PrintedCounts> changes;
    std::function<void(CPrintCommand&)> onQuick;
};

} // namespace glyph::test
