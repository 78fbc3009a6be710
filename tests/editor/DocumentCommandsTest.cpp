// The document and data commands through the undo history: each op's execute, undo
// and redo against the document's stored bytes, the edits that leave no entry, the
// data update after a print job, and the prompt order kept out of the history while
// earlier entries still reach the variables they recorded.
#include "EditorTestSupport.h"
#include "FakeDocumentDialogs.h"

#include "dialogs/DataChangeDlg.h"
#include "dialogs/DataNameVarDlg.h"
#include "dialogs/ObjectSheet.h"
#include "document/DataRecordsSupport.h"
#include "editor/DataCommandShell.h"
#include "editor/CommandOps.h"
#include "editor/DocumentCommands.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace glyph::test {
namespace {

// Requires AddText to bind at least one variable to the text; the first one becomes a keyboard
// prompt with the given caption.
CVariable* AddPrompted(CGMDoc& doc, CPoint at, std::string_view value, std::string prompt)
{
    CDrawText* text = AddText(doc, at, value);
    CVariable* variable = text->GetVariables().front();
    variable->m_nKind = VARKIND_KEYBOARD;
    variable->m_strPrompt = std::move(prompt);
    return variable;
}

class DocumentCommandsTest : public EditorTest {
protected:
    // Commands are made after the first snapshot: storing a document writes its
    // member records into the property bags, which the commands compare.
    using Maker = std::function<std::unique_ptr<CCommand>()>;

    // Submits, then checks the entry: undo gives the bytes before, redo the bytes after.
    void ExpectRoundTrip(const Maker& make, const std::string& name)
    {
        // Submit must change the stored bytes; undo must restore exactly the first snapshot, and
        // redo exactly the second.
        const auto before = Snapshot(doc);
        const int count = History().GetCount();
        ASSERT_TRUE(History().Submit(make()));
        ASSERT_EQ(History().GetCount(), count + 1);
        // The expected Undo text puts the command's name in place of "%s", so the entry must be
        // the one just added.
        std::string undoText = LoadEditorString(IDS_UNDO_NAMED);
        undoText.replace(undoText.find("%s"), 2, name);
        EXPECT_EQ(History().GetUndoRedoText(false), undoText);
        const auto after = Snapshot(doc);
        EXPECT_NE(after, before);
        ASSERT_TRUE(History().Undo());
        EXPECT_EQ(Snapshot(doc), before);
        ASSERT_TRUE(History().Redo());
        EXPECT_EQ(Snapshot(doc), after);
    }
    // Submits a command that must leave no entry and no change.
    void ExpectNoEntry(const Maker& make)
    {
        const auto before = Snapshot(doc);
        const int count = History().GetCount();
        // Cleared first, so a command that touched the document would show up as modified even if
        // its bytes matched.
        doc.SetModifiedFlag(false);
        EXPECT_FALSE(History().Submit(make()));
        EXPECT_EQ(History().GetCount(), count);
        EXPECT_EQ(Snapshot(doc), before);
        EXPECT_FALSE(doc.IsModified());
    }
    // Returns a maker rather than a command, so each call builds a fresh command after the
    // snapshot is taken; note that the constructor takes nameId before op, the reverse of this
    // helper's order.
    template <class Command>
    Maker Make(int op, int nameId)
    {
        return [this, op, nameId] { return std::make_unique<Command>(nameId, op, &view); };
    }

    // Each dialog's answer is a function set by the test; an unset dialog counts as Cancel in the
    // data source test.
    FakeDialogs dialogs;
};

// ---- op 14 ----

TEST_F(DocumentCommandsTest, PropertiesWithoutChangeLeaveNoEntryAndAFontChangeUndoes)
{
    // The first sheet answers OK without editing, which must leave no entry; the second adds 300
    // to the font size.
    CDrawBarcode* barcode = AddBarcode(doc, {1000, 1000}, "1234");
    view.Select(barcode);
    dialogs.sheet = [](CDrawObj&) { return SHEET_OK; };
    ExpectNoEntry(Make<CPropetyCommand>(OP_PROPERTIES, IDS_CMD_PROPERTIES));

    const int size = barcode->m_nFontSize;
    dialogs.sheet = [](CDrawObj& object) {
        static_cast<CDrawBarcode&>(object).m_nFontSize += 300;
        return SHEET_OK;
    };
    ExpectRoundTrip(Make<CPropetyCommand>(OP_PROPERTIES, IDS_CMD_PROPERTIES), "修改属性");
    History().Undo();
    // After the round trip the command is redone, so this undo brings back the original size.
    EXPECT_EQ(barcode->m_nFontSize, size);
}

// The named variable is bound to both texts, so a value edited through the first shows in the
// second, and undo restores it in both.
TEST_F(DocumentCommandsTest, PropertiesChangingASharedVariableUpdateEveryTextAndUndoForBoth)
{
    CDrawText* first = AddText(doc, {1000, 1000}, "old");
    CVariable* shared = first->GetVariables().front();
    shared->m_strName = "shared";
    // A rectangle of zero size at the position; RecalcRect then sizes it to its text.
    auto second = std::make_unique<CDrawText>(CRect(1000, 3000, 1000, 3000));
    second->AddVariable(shared);
    CDrawText* other = static_cast<CDrawText*>(doc.AddObject(std::move(second)));
    other->RecalcRect();
    view.Select(first);
    dialogs.sheet = [](CDrawObj& object) {
        object.GetVariables().front()->m_strValue = "new";
        return SHEET_OK;
    };
    ExpectRoundTrip(Make<CPropetyCommand>(OP_PROPERTIES, IDS_CMD_PROPERTIES), "修改属性");
    EXPECT_EQ(first->GetDisplayText(), "new");
    EXPECT_EQ(other->GetDisplayText(), "new");
    History().Undo();
    EXPECT_EQ(first->GetDisplayText(), "old");
    EXPECT_EQ(other->GetDisplayText(), "old");
}

// A variable without a name shared by two objects (as pasted together, or as stored):
// an edit of one object, undone and redone, leaves both bound to the one variable,
// and no copy of it joins the document.
TEST_F(DocumentCommandsTest, PropertiesOnAnObjectSharingAnUnnamedVariableKeepTheSharing)
{
    CDrawText* first = AddText(doc, {1000, 1000}, "shared");
    CVariable* shared = first->GetVariables().front();
    ASSERT_TRUE(shared->m_strName.empty());
    auto second = std::make_unique<CDrawText>(CRect(1000, 3000, 1000, 3000));
    second->AddVariable(shared);
    CDrawText* other = static_cast<CDrawText*>(doc.AddObject(std::move(second)));
    other->RecalcRect();
    // The expected variable count below is two: the shared variable and this one; a copy made by
    // undo or redo would make three.
    AddText(doc, {1000, 5000}, "last"); // a variable after it, whose position must hold
    view.Select(first);
    struct Edit {
        const char* name;
        std::function<void(CDrawObj&)> change;
    };
    const Edit edits[] = {
        {"font size", [](CDrawObj& object) { static_cast<CDrawText&>(object).m_nFontSize += 300; }},
        {"value", [](CDrawObj& object) { object.GetVariables().front()->m_strValue = "edited"; }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        dialogs.sheet = [&edit](CDrawObj& object) {
            edit.change(object);
            return SHEET_OK;
        };
        ExpectRoundTrip(Make<CPropetyCommand>(OP_PROPERTIES, IDS_CMD_PROPERTIES), "修改属性");
        // Undo then redo, each checked: both objects must point to the very same variable and show
        // the same text.
        for (bool undo : {true, false}) {
            ASSERT_TRUE(undo ? History().Undo() : History().Redo());
            EXPECT_EQ(doc.GetVariableList().size(), 2u);
            ASSERT_EQ(first->GetVariables().size(), 1u);
            ASSERT_EQ(other->GetVariables().size(), 1u);
            EXPECT_EQ(first->GetVariables().front(), other->GetVariables().front());
            EXPECT_EQ(first->GetDisplayText(), other->GetDisplayText());
        }
    }
}

// The new serial is inserted at position 0, ahead of both existing variables, so undo must also
// move them back.
TEST_F(DocumentCommandsTest, PropertiesRebindingToANewVariableRoundTrips)
{
    CDrawText* text = AddText(doc, {1000, 1000}, "own");
    AddText(doc, {1000, 3000}, "other");
    view.Select(text);
    dialogs.sheet = [this](CDrawObj& object) {
        // The sheet's data page swaps the object's variable for a new serial number.
        auto serial = std::make_unique<CVariable>(VARKIND_SERIAL);
        CVariable* added = doc.InsertVariableBefore(std::move(serial), 0);
        object.RemoveVariable(object.GetVariables().front());
        object.AddVariable(added);
        return SHEET_OK;
    };
    ExpectRoundTrip(Make<CPropetyCommand>(OP_PROPERTIES, IDS_CMD_PROPERTIES), "修改属性");
}

// A script edit stays on the label format even when the sheet is cancelled, so it is recorded, and
// undo gives back the script saved here.
TEST_F(DocumentCommandsTest, PropertiesCancelledAfterAScriptEditStillLeaveAnEntry)
{
    CDrawText* text = AddText(doc, {1000, 1000}, "ABC");
    view.Select(text);
    const std::string script = doc.GetLabelFormat().GetProperty(LFPROP_SCRIPT);
    dialogs.sheet = [this](CDrawObj&) {
        doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, "Function OnBeginPrint()\r\nEnd Function");
        return SHEET_CANCEL;
    };
    ExpectRoundTrip(Make<CPropetyCommand>(OP_PROPERTIES, IDS_CMD_PROPERTIES), "修改属性");
    History().Undo();
    EXPECT_EQ(doc.GetLabelFormat().GetProperty(LFPROP_SCRIPT), script);

    // Cancel with nothing edited is the case that leaves no entry.
    dialogs.sheet = [](CDrawObj&) { return SHEET_CANCEL; };
    ExpectNoEntry(Make<CPropetyCommand>(OP_PROPERTIES, IDS_CMD_PROPERTIES));
}

// ---- op 21 ----

TEST_F(DocumentCommandsTest, LabelSetupConfirmedWithoutChangeLeavesNoEntryAndAChangeZoomsToFit)
{
    // The dialog edits a working copy; returning true without a change must leave no entry.
    dialogs.labelSetup = [](CLabelFormat&) { return true; };
    ExpectNoEntry(Make<CLabelSetupCommand>(OP_LABEL_SETUP, IDS_CMD_LABEL_SETUP));
    dialogs.labelSetup = [](CLabelFormat& working) {
        working.m_sizeLabel = {8000, 5000};
        return true;
    };
    view.zooms.clear();
    ExpectRoundTrip(Make<CLabelSetupCommand>(OP_LABEL_SETUP, IDS_CMD_LABEL_SETUP), "更改标签设置");
    EXPECT_EQ(doc.GetLabelFormat().m_sizeLabel, (CSize{8000, 5000}));
    // One zoom request for each of execute, undo and redo.
    EXPECT_EQ(view.zooms.size(), 3u); // execute, undo, redo
    EXPECT_EQ(view.zooms.back().mode, 4);
}

// ---- ops 25 and 26 ----

TEST_F(DocumentCommandsTest, DataSourceSetupAndRemoveRoundTripOrLeaveNoEntry)
{
    // Cancel, and OK without a change.
    ExpectNoEntry(Make<CChangeDatabaseCommand>(OP_DATABASE_SETUP, IDS_CMD_DATABASE_SETUP));
    dialogs.dataSource = [](DATASOURCESETTINGS&) { return true; };
    ExpectNoEntry(Make<CChangeDatabaseCommand>(OP_DATABASE_SETUP, IDS_CMD_DATABASE_SETUP));
    // Remove on a source that is already empty.
    ExpectNoEntry(Make<CChangeDatabaseCommand>(OP_DATABASE_REMOVE, IDS_CMD_DATABASE_REMOVE));

    dialogs.dataSource = [](DATASOURCESETTINGS& settings) {
        settings.m_nKind = 2;
        settings.m_strDataText1 = "book.xlsx";
        settings.m_strTable = "Sheet1";
        settings.m_strFieldList = "0\rName\n";
        return true;
    };
    // Cleared so only this round trip's wait cursor calls are checked: a true and false pair for
    // each of execute, undo and redo.
    dialogs.waits.clear();
    ExpectRoundTrip(Make<CChangeDatabaseCommand>(OP_DATABASE_SETUP, IDS_CMD_DATABASE_SETUP), "更改数据库设置");
    EXPECT_EQ(doc.GetLabelFormat().m_strTable, "Sheet1");
    EXPECT_EQ(dialogs.waits, (std::vector<bool>{true, false, true, false, true, false}));

    ExpectRoundTrip(Make<CChangeDatabaseCommand>(OP_DATABASE_REMOVE, IDS_CMD_DATABASE_REMOVE), "删除数据库");
    // After removal, the settings read back from the label format equal default settings.
    EXPECT_EQ(DATASOURCESETTINGS::From(doc.GetLabelFormat()), DATASOURCESETTINGS{});
}

// The first setup run names a missing file; the failed load is reported once and the retry reopens
// the same setup step, so a single entry holds the second, loadable file.
TEST_F(DocumentCommandsTest, RetryOfAFailedLoadGoesIntoTheRunningSetupStep)
{
    CDataRecords records;
    SetDocumentData(&records);
    RetryInteraction interaction;
    interaction.retries = 1;
    CDataCommandShell shell;
    SetDataSourceShell(&shell);
    // The process id keeps concurrent test processes from sharing the file.
    const std::string good =
        (std::filesystem::temp_directory_path() / ("glyph-retry-" + std::to_string(::getpid()) + ".txt")).string();
    // A header and two rows, so two records load.
    std::ofstream(good) << "name\nA\nB\n";
    int runs = 0;
    dialogs.dataSource = [&](DATASOURCESETTINGS& settings) {
        settings.m_nKind = 1;
        // Only the first run gives the missing path; every later run gives the good file.
        settings.m_strDataFile = ++runs == 1 ? "/nonexistent/folder/gone.txt" : good;
        return true;
    };
    EXPECT_TRUE(SubmitChangeDatabase(view, OP_DATABASE_SETUP));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(interaction.ids, (std::vector<int>{MSG_OPEN_DATABASE_FAILED}));
    EXPECT_EQ(History().GetCount(), 1);
    EXPECT_EQ(doc.GetRecordCount(), 2);
    ASSERT_TRUE(History().Undo());
    // Undo restores the empty data file, and the records are closed again.
    EXPECT_EQ(doc.GetLabelFormat().m_strDataFile, "");
    EXPECT_EQ(doc.GetRecordCount(), RECORDS_CLOSED);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(doc.GetLabelFormat().m_strDataFile, good);
    EXPECT_EQ(doc.GetRecordCount(), 2);
    std::filesystem::remove(good);
    SetDataSourceShell(nullptr);
    SetDocumentData(nullptr);
}

// ---- op 30 ----

TEST_F(DocumentCommandsTest, PromptInputChangesOnlyTypedValuesAndUndoes)
{
    // Without prompted variables the dialog never runs and nothing is recorded.
    ExpectNoEntry(Make<CInputPromptVarCommand>(OP_PROMPT_INPUT, IDS_CMD_PROMPT_INPUT)); // nothing to ask
    EXPECT_EQ(dialogs.runs, 0);

    CVariable* a = AddPrompted(doc, {1000, 1000}, "a", "First:");
    AddText(doc, {1000, 2000}, "constant");
    CVariable* b = AddPrompted(doc, {1000, 3000}, "b", "Second:");
    std::vector<std::string> captions;
    // Captions come in variable list order and skip the constant text, which is not prompted.
    dialogs.promptInput = [&](CPromptInputDlg& dialog) {
        for (const auto& note : dialog.Notes())
            captions.push_back(note.m_strCaption);
        return true;
    };
    ExpectNoEntry(Make<CInputPromptVarCommand>(OP_PROMPT_INPUT, IDS_CMD_PROMPT_INPUT));
    EXPECT_EQ(captions, (std::vector<std::string>{"First:", "Second:"}));

    dialogs.promptInput = [](CPromptInputDlg& dialog) {
        // Note 1 is b's note, so only b changes and a keeps its value.
        dialog.Notes()[1].m_strValue = "typed";
        return true;
    };
    ExpectRoundTrip(Make<CInputPromptVarCommand>(OP_PROMPT_INPUT, IDS_CMD_PROMPT_INPUT), "输入提示变量");
    EXPECT_EQ(a->m_strValue, "a");
    EXPECT_EQ(b->m_strValue, "typed");

    // A serial number whose start is asked for is prompted too; Cancel keeps the values.
    b->m_nKind = VARKIND_SERIAL;
    b->m_nTextFlags |= VARFLAG_PROMPTSTART;
    std::size_t asked = 0;
    dialogs.promptInput = [&](CPromptInputDlg& dialog) {
        asked = dialog.Notes().size();
        // The dialog returns false, so this edit must not reach the document.
        dialog.Notes()[0].m_strValue = "lost";
        return false;
    };
    ExpectNoEntry(Make<CInputPromptVarCommand>(OP_PROMPT_INPUT, IDS_CMD_PROMPT_INPUT));
    EXPECT_EQ(asked, 2u);
}

// ---- op 33 ----

TEST_F(DocumentCommandsTest, ChangeDataFillsTheDialogFromTheObjectAndUndoes)
{
    // A multiline text with a second, date variable bound gives the dialog two rows and allows
    // line breaks.
    CDrawText* text = AddText(doc, {1000, 1000}, "one", TEXTMODE_MULTILINE, 3000);
    auto date = std::make_unique<CVariable>(VARKIND_DATE);
    text->AddVariable(date.get());
    doc.AddVariable(std::move(date));
    text->RecalcRect();
    view.Select(text);
    dialogs.dataChange = [](CDataChangeDlg& dialog) {
        EXPECT_TRUE(dialog.m_bAllowReturn);
        EXPECT_TRUE(dialog.m_bHasFont);
        EXPECT_EQ(dialog.m_rows.size(), 2u);
        EXPECT_EQ(dialog.m_rows[1].m_nKind, VARKIND_DATE);
        return true;
    };
    ExpectNoEntry(Make<CChangeDataCommand>(OP_CHANGE_DATA, IDS_CMD_CHANGE_DATA));

    dialogs.dataChange = [](CDataChangeDlg& dialog) {
        dialog.m_rows[0].m_strValue = "two";
        return true;
    };
    ExpectRoundTrip(Make<CChangeDataCommand>(OP_CHANGE_DATA, IDS_CMD_CHANGE_DATA), "更改数据");
    EXPECT_EQ(text->GetVariables().front()->m_strValue, "two");

    // A single-line text: the dialog must not allow line breaks; its answer is Cancel.
    CDrawText* single = AddText(doc, {1000, 4000}, "x");
    view.Select(single);
    bool allowReturn = true;
    // Records the flag, then the comma operator returns false.
    dialogs.dataChange = [&](CDataChangeDlg& dialog) { return allowReturn = dialog.m_bAllowReturn, false; };
    ExpectNoEntry(Make<CChangeDataCommand>(OP_CHANGE_DATA, IDS_CMD_CHANGE_DATA));
    EXPECT_FALSE(allowReturn);
}

// An object deleted while it shares an unnamed variable with an object that stays,
// after a data change of a later variable: undoing both gives every object its
// own text back. The deleted object comes back bound to the variable it shared,
// which never left the document, so no variable changes position under the
// earlier step.
TEST_F(DocumentCommandsTest, UndoingADeleteAndAnEarlierDataChangeRestoresEveryText)
{
    CDrawText* stays = AddText(doc, {1000, 1000}, "shared");
    CVariable* shared = stays->GetVariables().front();
    ASSERT_TRUE(shared->m_strName.empty());
    auto made = std::make_unique<CDrawText>(CRect(1000, 3000, 1000, 3000));
    made->AddVariable(shared);
    CDrawObj* gone = doc.AddObject(std::move(made));
    gone->RecalcRect();
    CDrawText* later = AddText(doc, {1000, 5000}, "later");
    const auto original = Snapshot(doc);

    view.Select(later);
    dialogs.dataChange = [](CDataChangeDlg& dialog) {
        dialog.m_rows[0].m_strValue = "changed";
        return true;
    };
    // Built directly, so the constructor's order applies: name id first, then op.
    ASSERT_TRUE(History().Submit(std::make_unique<CChangeDataCommand>(IDS_CMD_CHANGE_DATA, OP_CHANGE_DATA, &view)));
    view.Select(gone);
    // The delete runs through the command path, which adds the second entry.
    ASSERT_TRUE(RunCommand(view, ID_EDIT_CLEAR));
    const auto deleted = Snapshot(doc);

    ASSERT_TRUE(History().Undo());
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(stays->GetDisplayText(), "shared");
    EXPECT_EQ(later->GetDisplayText(), "later");
    ASSERT_EQ(doc.GetObjectList().size(), 3u);
    // The restored object takes back position 1, the one it had before the delete.
    CDrawObj* back = doc.GetObjectList()[1];
    EXPECT_EQ(back->GetVariables(), std::vector<CVariable*>{shared});
    // The whole document, not just the texts, must match the state before both steps.
    EXPECT_EQ(Snapshot(doc), original);
    ASSERT_TRUE(History().Redo());
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Snapshot(doc), deleted);
}

// ---- op 32 ----

struct AfterPrintCase {
    const char* why;
    int records;
    int start;
    int startAfter;
    int startAfterUndo;
};

TEST_F(DocumentCommandsTest, DataAfterPrintKeepsTheStartRecordWithinTheRecords)
{
    // Worked case: 25 records from start 20 with 10 labels gives 30, capped at 25; undo takes 10
    // off, giving 15, not 20. With 100 records, 20 moves to 30 and undo gives back 20.
    const AfterPrintCase cases[] = {
        {"limited to the record count, undo by the quantity", 25, 20, 25, 15},
        {"moved by the quantity", 100, 20, 30, 20},
        {"no data source", RECORDS_CLOSED, 7, 7, 7},
        {"an empty source leaves the start alone", 0, 1, 1, 1},
        {"a failed load leaves the start alone", RECORDS_FAILED, 3, 3, 3},
    };
    // The update flag must be set, or no step is submitted.
    doc.GetLabelFormat().m_dwPrintFlags = PRINTFLAG_UPDATE_DATA;
    for (const AfterPrintCase& c : cases) {
        SCOPED_TRACE(c.why);
        doc.SetRecordCount(c.records);
        doc.GetLabelFormat().m_nStartRecord = c.start;
        // The last argument is the count of labels sent; a sent count of zero submits nothing.
        ASSERT_TRUE(SubmitDataAfterPrint(view, 10, 10));
        EXPECT_EQ(doc.GetLabelFormat().m_nStartRecord, c.startAfter);
        History().Undo();
        EXPECT_EQ(doc.GetLabelFormat().m_nStartRecord, c.startAfterUndo);
        History().Redo();
        EXPECT_EQ(doc.GetLabelFormat().m_nStartRecord, c.startAfter);
    }
}

TEST_F(DocumentCommandsTest, DataAfterPrintAdvancesSerialsByTheLabelsSentAndSubmitsNothingForNone)
{
    CDrawText* text = AddText(doc, {1000, 1000}, "01");
    CVariable* serial = text->GetVariables().front();
    serial->m_nKind = VARKIND_SERIAL;
    doc.GetLabelFormat().m_dwPrintFlags = 0;
    EXPECT_FALSE(SubmitDataAfterPrint(view, 10, 10)); // not asked for
    doc.GetLabelFormat().m_dwPrintFlags = PRINTFLAG_UPDATE_DATA;
    EXPECT_FALSE(SubmitDataAfterPrint(view, 10, 0)); // nothing was sent
    EXPECT_EQ(History().GetCount(), 0);

    // Ten labels move "01" to "11", keeping its two digits.
    ASSERT_TRUE(SubmitDataAfterPrint(view, 10, 10));
    EXPECT_EQ(serial->m_strValue, "11");
    EXPECT_EQ(text->GetDisplayText(), "11");
    History().Undo();
    EXPECT_EQ(serial->m_strValue, "01");
    // A job stopped after 4 labels moves by 4.
    ASSERT_TRUE(SubmitDataAfterPrint(view, 4, 4));
    EXPECT_EQ(serial->m_strValue, "05");
}

// Undo gives back the very values the print changed: counting back cannot undo a
// serial that wrapped or grew a digit.
TEST_F(DocumentCommandsTest, DataAfterPrintUndoGivesBackTheSerialsItChanged)
{
    // Stepping back cannot give back "0000": from "9999" a step of one gives "10000", as the first
    // case shows, so undo must restore the value recorded before the print.
    const struct {
        const char* start;
        int step;
        const char* after;
    } cases[] = {
        {"9999", 1, "10000"}, // grew a digit
        {"0000", -1, "9999"}, // wrapped below zero
        {"A-99", 1, "A-00"},  // wrapped behind a prefix
        {"0041", 1, "0042"},
    };
    doc.GetLabelFormat().m_dwPrintFlags = PRINTFLAG_UPDATE_DATA;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Each case adds a new text at the same position; only its own serial is checked.
        CDrawText* text = AddText(doc, {1000, 1000}, c.start);
        CVariable* serial = text->GetVariables().front();
        serial->m_nKind = VARKIND_SERIAL;
        serial->m_nStep = c.step;
        ASSERT_TRUE(SubmitDataAfterPrint(view, 1, 1));
        EXPECT_EQ(serial->m_strValue, c.after);
        History().Undo();
        EXPECT_EQ(serial->m_strValue, c.start);
        EXPECT_EQ(text->GetDisplayText(), c.start);
        History().Redo();
        EXPECT_EQ(serial->m_strValue, c.after);
    }
}

// ---- op 111 ----

TEST_F(DocumentCommandsTest, PromptOrderStaysOutOfTheHistoryButMarksTheDocumentModified)
{
    // The variable list runs a, the constant, b.
    CVariable* a = AddPrompted(doc, {1000, 1000}, "a", "A:");
    AddText(doc, {1000, 2000}, "constant");
    CVariable* b = AddPrompted(doc, {1000, 3000}, "b", "B:");
    dialogs.promptInput = [](CPromptInputDlg& dialog) {
        dialog.Notes()[0].m_strValue = "typed";
        return true;
    };
    // An earlier entry whose Undo text must still stand after the reorder.
    ASSERT_TRUE(SubmitPromptInput(view));
    const std::string undoText = History().GetUndoRedoText(false);

    // OK with the order unchanged leaves no entry and no change.
    dialogs.promptOrder = [](CDataNameVarDlg&) { return true; }; // OK, same order
    ExpectNoEntry(Make<CChangePromptVarOrderCommand>(OP_PROMPT_ORDER, IDS_CMD_PROMPT_ORDER));

    dialogs.promptOrder = [](CDataNameVarDlg& dialog) {
        // The dialog lists only the prompted variables, so item 1 is b; moving it first puts b in
        // slot 0 and a in slot 2, while the constant keeps slot 1.
        dialog.Select(1);
        dialog.OnFirst();
        dialog.OnOK();
        return true;
    };
    doc.SetModifiedFlag(false);
    // Submit reports no entry, yet the order changes, the document counts as modified, and the
    // Undo text still names the earlier entry.
    EXPECT_FALSE(History().Submit(Make<CChangePromptVarOrderCommand>(OP_PROMPT_ORDER, IDS_CMD_PROMPT_ORDER)()));
    EXPECT_EQ(doc.GetVariableList()[0], b);
    EXPECT_EQ(doc.GetVariableList()[2], a);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(History().GetUndoRedoText(false), undoText);
}

TEST_F(DocumentCommandsTest, EntriesBeforeAReorderStillReachTheVariablesTheyRecorded)
{
    CVariable* a = AddPrompted(doc, {1000, 1000}, "a", "A:");
    AddText(doc, {1000, 2000}, "constant");
    CVariable* b = AddPrompted(doc, {1000, 3000}, "b", "B:");
    // The text bound to b, used to select it and later to check which variable it holds after
    // undo.
    CDrawText* bText = static_cast<CDrawText*>(b->GetBoundObjects().front());

    dialogs.promptInput = [](CPromptInputDlg& dialog) {
        dialog.Notes()[0].m_strValue = "a typed";
        return true;
    };
    ASSERT_TRUE(SubmitPromptInput(view));
    view.Select(bText);
    dialogs.dataChange = [](CDataChangeDlg& dialog) {
        dialog.m_rows[0].m_strValue = "b changed";
        return true;
    };
    ASSERT_TRUE(History().Submit(Make<CChangeDataCommand>(OP_CHANGE_DATA, IDS_CMD_CHANGE_DATA)()));
    view.Select(bText);
    dialogs.sheet = [](CDrawObj& object) {
        object.GetVariables().front()->m_strPrompt = "B again:";
        return SHEET_OK;
    };
    ASSERT_TRUE(History().Submit(Make<CPropetyCommand>(OP_PROPERTIES, IDS_CMD_PROPERTIES)()));

    // Moving b up puts it ahead of a, into slot 0, before the three entries are undone.
    dialogs.promptOrder = [](CDataNameVarDlg& dialog) {
        dialog.Select(1);
        dialog.OnUp();
        dialog.OnOK();
        return true;
    };
    EXPECT_FALSE(History().Submit(Make<CChangePromptVarOrderCommand>(OP_PROMPT_ORDER, IDS_CMD_PROMPT_ORDER)()));
    ASSERT_EQ(doc.GetVariableList()[0], b);

    ASSERT_TRUE(History().Undo()); // the property edit
    // b is taken again from slot 0 after this undo, and the checks after it use that variable,
    // while a keeps its pointer.
    b = doc.GetVariableList()[0];
    EXPECT_EQ(b->m_strPrompt, "B:");
    EXPECT_EQ(a->m_strPrompt, "A:");
    ASSERT_TRUE(History().Undo()); // the data change
    EXPECT_EQ(b->m_strValue, "b");
    EXPECT_EQ(a->m_strValue, "a typed");
    ASSERT_TRUE(History().Undo()); // the prompt
    EXPECT_EQ(a->m_strValue, "a");
    EXPECT_EQ(b->m_strValue, "b");
    // After all three undos the text is still bound to the variable in slot 0.
    EXPECT_EQ(bText->GetVariables().front(), b);
    // Redoing everything applies all three entries again on top of the reordered list; slot 0
    // shows both b edits.
    while (History().CanRedo())
        ASSERT_TRUE(History().Redo());
    EXPECT_EQ(a->m_strValue, "a typed");
    EXPECT_EQ(doc.GetVariableList()[0]->m_strValue, "b changed");
    EXPECT_EQ(doc.GetVariableList()[0]->m_strPrompt, "B again:");
}

} // namespace
} // namespace glyph::test
