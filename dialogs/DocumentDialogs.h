// The modal dialogs the document and data commands run, as one interface: the
// running program installs their windows, tests answer with fakes.
#pragma once

namespace glyph {

class CDataChangeDlg;
class CDataNameVarDlg;
class CDrawObj;
class CLabelFormat;
class CPromptInputDlg;
struct DATASOURCESETTINGS;

// The modal dialogs the commands run; the shell installs the windows, tests answer
// with fakes. Each answers true for OK.
class IDocumentDialogs {
public:
    virtual ~IDocumentDialogs() = default;
    // The object property sheet: SHEET_OK or SHEET_CANCEL.
    virtual int RunObjectSheet(CDrawObj& object) = 0;
    // The label setup sheet on a working copy of the label format.
    virtual bool RunLabelSetup(CLabelFormat& working) = 0;
    // The data-source setup dialog on a copy of the settings.
    virtual bool RunDataSource(DATASOURCESETTINGS& settings) = 0;
    virtual bool RunPromptInput(CPromptInputDlg& dialog) = 0;
    virtual bool RunDataChange(CDataChangeDlg& dialog) = 0;
    virtual bool RunPromptOrder(CDataNameVarDlg& dialog) = 0;
    // The wait cursor while records load.
    virtual void ShowWaitCursor(bool /*show*/) {}
};

} // namespace glyph
