// The windows the document and data commands run, for the running program: the
// object property sheet, the data-source setup, the keyboard-input prompt, the
// change-data and prompt-order dialogs, each modal over the main window.
#pragma once

#include "dialogs/DocumentDialogs.h"

namespace glyph {

class CDocumentDialogsWnd : public IDocumentDialogs {
public:
    int RunObjectSheet(CDrawObj& object) override;
    // The label setup sheet, or the runner installed with SetLabelSetupRunner.
    bool RunLabelSetup(CLabelFormat& working) override;
    bool RunDataSource(DATASOURCESETTINGS& settings) override;
    bool RunPromptInput(CPromptInputDlg& dialog) override;
    bool RunDataChange(CDataChangeDlg& dialog) override;
    bool RunPromptOrder(CDataNameVarDlg& dialog) override;
    void ShowWaitCursor(bool show) override;

    using LabelSetupRunner = bool (*)(CLabelFormat& working);
    static void SetLabelSetupRunner(LabelSetupRunner runner);
};

} // namespace glyph
