// The commands that wrap a dialog or a data change in one undoable step: an
// object's properties (op 14), the label setup (21), the data-source settings (25
// set up, 26 remove), the keyboard input asked before printing (30), the data
// update after a print job (32), one object's data (33) and the order of the
// keyboard-input variables (111, kept out of the history). Each runs its dialog
// through IDocumentDialogs, compares before and after, and answers false when
// nothing changed, so a cancelled or empty edit leaves no entry. Objects are held
// by their position in the document's object list, variables by their position in
// the variable list.
#pragma once

#include "editor/ViewCommandTable.h"
#include "dialogs/DataSourceSettings.h"
#include "dialogs/DocumentDialogs.h"
#include "dialogs/PromptInputDlg.h"
#include "document/LabelFormat.h"
#include "editor/Command.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glyph {

class CDataChangeDlg;
class CDataNameVarDlg;
class CVariable;

inline constexpr int OP_PROPERTIES = 14;
inline constexpr int OP_LABEL_SETUP = 21;
inline constexpr int OP_DATABASE_SETUP = 25;
inline constexpr int OP_DATABASE_REMOVE = 26;
inline constexpr int OP_PROMPT_INPUT = 30;
inline constexpr int OP_DATA_AFTER_PRINT = 32;
inline constexpr int OP_CHANGE_DATA = 33;
inline constexpr int OP_PROMPT_ORDER = 111;

inline constexpr int IDS_CMD_PROPERTIES = 20316;
inline constexpr int IDS_CMD_LABEL_SETUP = 20309;
inline constexpr int IDS_CMD_DATABASE_SETUP = 20334;
inline constexpr int IDS_CMD_DATABASE_REMOVE = 20350;
inline constexpr int IDS_CMD_PROMPT_INPUT = 20317;
inline constexpr int IDS_CMD_DATA_AFTER_PRINT = 20318;
inline constexpr int IDS_CMD_CHANGE_DATA = 20349;
inline constexpr int IDS_CMD_PROMPT_ORDER = 20362;

// Bit of CLabelFormat::m_dwPrintFlags: update the data after printing.
inline constexpr int PRINTFLAG_UPDATE_DATA = 0x1;

// The dialogs in use (not owned); without any, every dialog counts as cancelled.
IDocumentDialogs* DocumentDialogs();
void SetDocumentDialogs(IDocumentDialogs* dialogs);

// Op 14: the primary selected object's property sheet.
class CPropetyCommand : public CCommand {
public:
    CPropetyCommand(int nameId, int op, IDocumentView* view);
    ~CPropetyCommand() override;

    bool Execute() override;
    bool Unexecute() override { return Apply(true); }
    bool Reexecute() override { return Apply(false); }
    void RemapVariablePositions(const std::vector<int>& newPositions) override;

    // One variable bound to the object: its position and a detached copy.
    struct PropetyCommandNote {
        int m_nPosition = -1;
        std::unique_ptr<CVariable> m_pVariable;
    };

private:
    void Record(std::vector<PropetyCommandNote>& variables, std::vector<int>& bindings) const;
    // The object and every other object sharing one of its named variables.
    std::vector<CDrawObj*> ObjectsToNotify(CDrawObj& object) const;
    bool Apply(bool undo);

    int m_nPosition = -1;
    std::unique_ptr<CDrawObj> m_pBefore;
    std::unique_ptr<CDrawObj> m_pAfter;
    std::vector<PropetyCommandNote> m_variablesBefore;
    std::vector<PropetyCommandNote> m_variablesAfter;
    std::vector<int> m_bindingsBefore;
    std::vector<int> m_bindingsAfter;
    std::string m_strScriptBefore;
    std::string m_strScriptAfter;
};

// Op 21: the label setup sheet.
class CLabelSetupCommand : public CCommand {
public:
    CLabelSetupCommand(int nameId, int op, IDocumentView* view);

    bool Execute() override;
    bool Unexecute() override { return Apply(m_before); }
    bool Reexecute() override { return Apply(m_after); }

private:
    // The document takes the format; stock shapes, printer and zoom follow.
    bool Apply(const CLabelFormat& format);

    CLabelFormat m_before;
    CLabelFormat m_after;
};

// Ops 25 (set up through the dialog) and 26 (remove).
class CChangeDatabaseCommand : public CCommand {
public:
    CChangeDatabaseCommand(int nameId, int op, IDocumentView* view);

    bool Execute() override;
    bool Unexecute() override { return Apply(m_old); }
    bool Reexecute() override { return Apply(m_new); }

    const DATASOURCESETTINGS& GetOldSettings() const { return m_old; }
    const DATASOURCESETTINGS& GetNewSettings() const { return m_new; }

    // The data-source command of the document whose records are loading now;
    // nullptr when none is.
    static CChangeDatabaseCommand* Loading(const CGMDoc& doc);
    // A failed load of this command asked to set the source up again: the dialog
    // runs on the settings being loaded, and the step (or its undo) ends on the
    // edited settings. False when it is cancelled or changes nothing.
    bool RetrySetup();

private:
    // The label format takes the settings and the records are read again.
    bool Apply(const DATASOURCESETTINGS& settings);

    DATASOURCESETTINGS m_old;
    DATASOURCESETTINGS m_new;
};

// Op 30: values typed for the prompted variables before a print job.
class CInputPromptVarCommand : public CCommand {
public:
    CInputPromptVarCommand(int nameId, int op, IDocumentView* view);

    bool Execute() override;
    bool Unexecute() override { return Apply(true); }
    bool Reexecute() override { return Apply(false); }
    void RemapVariablePositions(const std::vector<int>& newPositions) override;

    struct InputPromptVarCommandNote {
        int m_nVariable = -1;
        std::string m_strPrompt;
        std::string m_strOldValue;
        std::string m_strNewValue;
    };
    const std::vector<InputPromptVarCommandNote>& GetNotes() const { return m_notes; }

private:
    bool Apply(bool undo);

    std::vector<InputPromptVarCommandNote> m_notes;
};

// Op 33: the data of the primary selected object's variables.
class CChangeDataCommand : public CCommand {
public:
    CChangeDataCommand(int nameId, int op, IDocumentView* view);

    bool Execute() override;
    bool Unexecute() override { return Apply(true); }
    bool Reexecute() override { return Apply(false); }
    void RemapVariablePositions(const std::vector<int>& newPositions) override;

    struct ChangeDataCommandNote {
        int m_nVariable = -1;
        int m_nKind = 0;
        std::string m_strName;
        std::string m_strNewValue;
        std::string m_strOldValue;
    };

private:
    bool Apply(bool undo);

    int m_nPosition = -1;
    std::vector<ChangeDataCommandNote> m_notes;
};

// Op 32: after a print job, the start record moves on by the labels' records and
// serial numbers and database values take the state after the job.
class CChangeDataAfterPrintCommand : public CCommand {
public:
    // `quantity` and `totalLabels` are what the job really sent.
    CChangeDataAfterPrintCommand(int nameId, int op, IDocumentView* view, int quantity, int totalLabels);

    bool Execute() override;
    bool Unexecute() override;
    void RemapVariablePositions(const std::vector<int>& newPositions) override;

private:
    // Serial numbers advance by the counters (undo: back to their values before the
    // job); database values re-read; the bound objects are told.
    void UpdateVariables(int index, int label, bool undo);

    // A serial's value before and after the job, by its place in the variable list:
    // counting back could not undo a value that wrapped or grew a digit.
    struct SerialNote {
        int m_nVariable = -1;
        std::string m_strBefore;
        std::string m_strAfter;
    };

    int m_nQuantity;
    int m_nTotalLabels;
    bool m_bMovedStart = false; // execute moved the start record
    std::vector<SerialNote> m_serials;
};

// Op 111: the order of the prompted variables, never in the history.
class CChangePromptVarOrderCommand : public CCommand {
public:
    CChangePromptVarOrderCommand(int nameId, int op, IDocumentView* view);

    // Always false: the new order takes effect at once and is not undoable. A
    // changed order marks the document modified, and the history's recorded
    // variable positions follow the variables.
    bool Execute() override;
    bool Unexecute() override { return true; }
    bool Reexecute() override { return true; }

    struct ChangePVOCommandNote {
        int m_nPosition = -1;
        CVariable* m_pVariable = nullptr; // not owned
    };

private:
    std::vector<ChangePVOCommandNote> m_notes;
};

// After a print job: submits the data update (op 32) when the label format asks for
// it and the job sent labels; false when nothing was submitted.
bool SubmitDataAfterPrint(IDocumentView& view, int quantity, int totalLabels);
// Before a print job: submits the keyboard-input prompt (op 30). The job prints
// whatever the answer.
bool SubmitPromptInput(IDocumentView& view);
// The same two for a document, through its active view (else its first); false
// for a document without a view.
bool SubmitDataAfterPrint(CGMDoc& doc, int quantity, int totalLabels);
bool SubmitPromptInput(CGMDoc& doc);
// The property sheet of the object (made the primary selection) as op 14; true when
// an entry was kept.
bool EditObjectProperties(IDocumentView& view, CDrawObj& object);

// The view's document and data commands.
// (ID_LABEL_SETUP, ID_DATABASE_SETUP and ID_DATABASE_REMOVE are the command table's.)
inline constexpr int ID_OBJECT_PROPERTIES = ID_EDIT_PROPERTIES;
inline constexpr int ID_PROMPT_ORDER = ID_PROMPT_VAR_ORDER;
// These, the document's own commands (its remark, a copy saved as a template, and
// whether the editor shows the objects' warning markers and remark boxes; ids in
// MenuData.h) and the record commands 32900-32906.
std::span<const int> DocumentCommandIds();
bool IsDocumentCommandEnabled(const IDocumentView& view, int id);
// The check mark a document command's item carries; none for a command without one.
std::optional<bool> DocumentCommandCheck(const IDocumentView& view, int id);
// Runs the command; false for an id that is not one of them.
bool OnDocumentCommand(IDocumentView& view, int id);

// The data-source command, op 25 (set up) or 26 (remove). A set-up asked for while
// this document's data-source command is loading its records (Retry of a failed
// load) goes into that command. True when the settings changed.
bool SubmitChangeDatabase(IDocumentView& view, int op);

} // namespace glyph
