// The undo history's rules: the limit, the redo tail, failed executions and undos,
// merging and the closing marker, and the Undo and Redo texts.
#include "EditorTestSupport.h"

#include "editor/CommandOps.h"
#include "editor/DragCommands.h"
#include "services/Resources.h"

#include <memory>

namespace glyph::test {
namespace {

// A command that does what it is told and logs what the processor asks of it.
struct Script {
    // When false, Execute reports failure, so a test can check that a failed Submit or
    // SubmitMerging changes neither the history, its texts nor the modified flag.
    bool execute = true;
    // When false, Unexecute reports failure, so a test can check that a failed Undo leaves the
    // current index where it was.
    bool unexecute = true;
    // What Close returns once it has logged and run the base Close; false makes the closing marker
    // take the open command back instead of keeping it.
    bool closeAnswer = true;
    // Every call appends "<serial> <action>", and all commands of one fixture write here, so tests
    // compare the exact order of execute, merge, close and unexecute across several commands.
    std::vector<std::string> log;
};

// Holds a reference to the fixture's Script, so the Script must outlive every command made from
// it; the answers are read when each method is called, so a test can change them between steps.
class ScriptedCommand : public CCommand {
public:
    ScriptedCommand(IDocumentView& view, Script& script, int serial, int nameId = IDS_CMD_MOVE, bool open = false,
                    int type = CMDTYPE_UNDOABLE, int op = OP_MOVE)
        : CCommand(&view, op, type, nameId), m_script(script), m_serial(serial)
    {
        // Set after the base is built; the merging tests submit open commands so that
        // SubmitMerging folds later ones into them, and Make leaves commands closed by default.
        m_bOpen = open;
    }
    // The comma operator logs first and then returns the scripted answer.
    bool Execute() override { return Log("execute"), m_script.execute; }
    bool Unexecute() override { return Log("unexecute"), m_script.unexecute; }
    // Redo cannot be scripted to fail: Reexecute only logs and succeeds.
    bool Reexecute() override { return Log("reexecute"), true; }
    // The cancel flag shows in the log as "close" or "close cancel", and the base Close still runs
    // before the scripted answer is returned.
    bool Close(bool cancel) override
    {
        Log(cancel ? "close cancel" : "close");
        CCommand::Close(cancel);
        return m_script.closeAnswer;
    }
    // Merging eligibility is left to CCommand's own rule, so the tests pin the processor's
    // behaviour and not a rule of this test.
    bool CanMerge(const CCommand& newer) const override { return CCommand::CanMerge(newer); }
    // Logs the newer command's serial, giving entries such as "1 merge 2", and always accepts.
    bool Merge(const CCommand& newer) override
    {
        // The static_cast requires that the newer command is a ScriptedCommand; the merging tests
        // only pass the closing marker through SubmitMerging, never into Merge.
        Log("merge " + std::to_string(static_cast<const ScriptedCommand&>(newer).m_serial));
        return true;
    }
    int Serial() const { return m_serial; }

private:
    void Log(const std::string& what) { m_script.log.push_back(std::to_string(m_serial) + " " + what); }
    Script& m_script;
    int m_serial;
};

class CommandProcessorTest : public EditorTest {
protected:
    // Commands default to the move name and are not open, so Submit gives each its own entry.
    std::unique_ptr<ScriptedCommand> Make(int serial, int nameId = IDS_CMD_MOVE, bool open = false)
    {
        return std::make_unique<ScriptedCommand>(view, script, serial, nameId, open);
    }
    // Valid only while the command at index is a ScriptedCommand.
    int SerialAt(int index) const
    {
        return static_cast<const ScriptedCommand*>(processor.GetCommand(index))->Serial();
    }
    // Builds the expected named text; the resource string must contain "%s", since replace throws
    // when find returns npos.
    std::string Named(int id, const std::string& name)
    {
        std::string text = LoadEditorString(id);
        return text.replace(text.find("%s"), 2, name);
    }

    Script script;
    CCommandProcessor processor{100};
};

// 101 submissions into a limit of 100 drop only the oldest, so index 0 holds serial 2, the single
// duplicate command; 99 undos from index 99 reach index 0, and the Undo text names that command.
TEST_F(CommandProcessorTest, KeepsTheNewestHundredCommands)
{
    for (int i = 1; i <= 101; ++i)
        ASSERT_TRUE(processor.Submit(Make(i, i == 2 ? IDS_CMD_DUPLICATE : IDS_CMD_MOVE)));
    EXPECT_EQ(processor.GetCount(), 100);
    EXPECT_EQ(SerialAt(0), 2);
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(processor.GetUndoRedoText(false), Named(IDS_UNDO_NAMED, "复制"));
}

// With the history full at three, two undos leave index 0, and the next submit keeps only the new
// command: serial 1, still done, is lost with the redo tail, and nothing remains to redo.
TEST_F(CommandProcessorTest, FullHistoryUndoneToItsOldestKeepsOnlyTheNewCommand)
{
    CCommandProcessor small(3);
    for (int i = 1; i <= 3; ++i)
        small.Submit(Make(i));
    small.Undo();
    small.Undo();
    ASSERT_EQ(small.GetCurrentIndex(), 0);
    small.Submit(Make(4));
    ASSERT_EQ(small.GetCount(), 1);
    EXPECT_EQ(static_cast<const ScriptedCommand*>(small.GetCommand(0))->Serial(), 4);
    EXPECT_FALSE(small.CanRedo());
}

// Both commands undone, the next submit replaces the whole history, and the Redo text loses its
// name.
TEST_F(CommandProcessorTest, SubmittingAfterUndoingEverythingReplacesTheHistory)
{
    processor.Submit(Make(1));
    processor.Submit(Make(2));
    processor.Undo();
    processor.Undo();
    EXPECT_FALSE(processor.CanUndo());
    EXPECT_TRUE(processor.CanRedo());
    processor.Submit(Make(3));
    EXPECT_EQ(processor.GetCount(), 1);
    EXPECT_FALSE(processor.CanRedo());
    EXPECT_EQ(processor.GetUndoRedoText(true), "恢复(&R)");
}

// The undone command stays in the redo tail: after both failures the count is still 1, and both
// texts are as before.
TEST_F(CommandProcessorTest, FailedExecutionLeavesNoTrace)
{
    processor.Submit(Make(1));
    processor.Undo();
    doc.SetModifiedFlag(false);
    const std::string undo = processor.GetUndoRedoText(false);
    const std::string redo = processor.GetUndoRedoText(true);
    script.execute = false;
    EXPECT_FALSE(processor.Submit(Make(2)));
    EXPECT_FALSE(processor.SubmitMerging(Make(3)));
    EXPECT_EQ(processor.GetUndoRedoText(false), undo);
    EXPECT_EQ(processor.GetUndoRedoText(true), redo);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(processor.GetCount(), 1);
}

// A refused undo leaves the command done at index 0, so it can still be undone.
TEST_F(CommandProcessorTest, FailedUndoKeepsThePosition)
{
    processor.Submit(Make(1));
    script.unexecute = false;
    EXPECT_FALSE(processor.Undo());
    EXPECT_EQ(processor.GetCurrentIndex(), 0);
    EXPECT_TRUE(processor.CanUndo());
}

// Texts carry the access key, "(&U)" or "(&R)", and tips do not; with no command on a side both
// show the plain word.
TEST_F(CommandProcessorTest, UndoAndRedoTextsAndTips)
{
    EXPECT_EQ(processor.GetUndoRedoText(false), "撤消(&U)");
    EXPECT_EQ(processor.GetUndoRedoTip(false), "撤消");
    EXPECT_EQ(processor.GetUndoRedoTip(true), "恢复");
    processor.Submit(Make(1, IDS_CMD_MOVE));
    EXPECT_EQ(processor.GetUndoRedoText(false), Named(IDS_UNDO_NAMED, "移动对象"));
    EXPECT_EQ(processor.GetUndoRedoTip(false), "撤消 移动对象");
    processor.Undo();
    EXPECT_EQ(processor.GetUndoRedoText(true), Named(IDS_REDO_NAMED, "移动对象"));
    EXPECT_EQ(processor.GetUndoRedoTip(true), "恢复 移动对象");
    processor.Redo();
    EXPECT_EQ(processor.GetUndoRedoText(true), "恢复(&R)");
    // A name no resource holds: the texts without a name.
    processor.Submit(Make(2, 1));
    // Name id 1 holds no resource, so the text falls back to the unnamed form.
    EXPECT_EQ(processor.GetUndoRedoText(false), "撤消(&U)");
}

// A language whose command name is longer than a tip may be.
class LongNames : public IResourceSource {
public:
    std::optional<std::string> String(int id) const override
    {
        if (id == IDS_CMD_MOVE)
            return std::string(100, 'x');
        return std::nullopt;
    }
    std::optional<std::string> Script(int) const override { return std::nullopt; }
};

// The tip is cut to 80 characters, not bytes: "撤消 " is three characters, and 3 + 77 = 80, though
// in UTF-8 it takes more bytes. The Undo text is not cut and keeps all 100 characters.
TEST_F(CommandProcessorTest, TipsAreCutAtEightyCharacters)
{
    LongNames names;
    // The long names are set only while the command is made and submitted; the tip read after
    // resetting still shows them, so the name is fixed by then.
    SetResourceSource(&names);
    processor.Submit(Make(1, IDS_CMD_MOVE));
    SetResourceSource(nullptr);
    const std::string tip = processor.GetUndoRedoTip(false);
    EXPECT_EQ(tip, "撤消 " + std::string(77, 'x'));
    EXPECT_EQ(processor.GetUndoRedoText(false).size(), std::string("撤消(&U) ").size() + 100);
}

// Each open move executes and is then merged into 1, leaving one entry; the marker closes 1 and
// adds no entry, so 4 becomes a second entry, and the log also shows 1 closed once more after 4
// executes.
TEST_F(CommandProcessorTest, MergingFoldsStepsIntoTheOpenCommandAndTheMarkerClosesIt)
{
    processor.SubmitMerging(Make(1, IDS_CMD_MOVE, true));
    processor.SubmitMerging(Make(2, IDS_CMD_MOVE, true));
    processor.SubmitMerging(Make(3, IDS_CMD_MOVE, true));
    EXPECT_EQ(processor.GetCount(), 1);
    processor.SubmitMerging(std::make_unique<CCloseUniteCommand>(IDS_CMD_CLOSE_UNITE, OP_CLOSE_UNITE, &view, false));
    processor.SubmitMerging(Make(4, IDS_CMD_MOVE, true));
    EXPECT_EQ(processor.GetCount(), 2);
    EXPECT_EQ(script.log, (std::vector<std::string>{"1 execute", "2 execute", "1 merge 2", "3 execute", "1 merge 3",
                                                    "1 close", "4 execute", "1 close"}));
}

// Close refusing makes the marker undo the open command (the last log entry is "2 unexecute") and
// drop it, back to one entry at index 0, yet the submit still reports success.
TEST_F(CommandProcessorTest, MarkerTakesBackACommandWhoseCloseRefuses)
{
    processor.Submit(Make(1));
    processor.SubmitMerging(Make(2, IDS_CMD_MOVE, true));
    script.closeAnswer = false;
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(processor.SubmitMerging(
        std::make_unique<CCloseUniteCommand>(IDS_CMD_CLOSE_UNITE, OP_CLOSE_UNITE, &view, true)));
    EXPECT_EQ(processor.GetCount(), 1);
    EXPECT_EQ(processor.GetCurrentIndex(), 0);
    EXPECT_EQ(script.log.back(), "2 unexecute");
    EXPECT_FALSE(doc.IsModified()); // the marker itself marks nothing
}

// An undone open command is dropped from the redo tail without being closed: the log after
// clearing holds only the new command's execute.
TEST_F(CommandProcessorTest, UndoneCommandsAreDroppedWithoutClosing)
{
    processor.SubmitMerging(Make(1, IDS_CMD_MOVE, true));
    processor.Undo();
    script.log.clear();
    processor.SubmitMerging(std::make_unique<CCloseUniteCommand>(IDS_CMD_CLOSE_UNITE, OP_CLOSE_UNITE, &view, true));
    processor.SubmitMerging(Make(2, IDS_CMD_MOVE, true));
    EXPECT_EQ(script.log, (std::vector<std::string>{"2 execute"}));
    EXPECT_EQ(processor.GetCount(), 1);
    EXPECT_EQ(SerialAt(0), 2);
}

// Without capture, Undo only unexecutes; with view.captured set, as in a drag, it logs a close of
// command 1 before unexecuting it.
TEST_F(CommandProcessorTest, UndoInADragClosesTheOpenCommandFirst)
{
    // Arrow-key runs hold no capture and stay open; a drag's command is closed.
    processor.SubmitMerging(Make(1, IDS_CMD_MOVE, true));
    processor.Undo();
    EXPECT_EQ(script.log.back(), "1 unexecute");
    processor.Redo();
    view.captured = true;
    processor.Undo();
    EXPECT_EQ(script.log, (std::vector<std::string>{"1 execute", "1 unexecute", "1 reexecute", "1 close",
                                                    "1 unexecute"}));
}

// Each document starts with an empty history whose limit is 100.
TEST_F(CommandProcessorTest, DocumentOwnsAHistoryOfOneHundred)
{
    EXPECT_EQ(CommandProcessorOf(doc).GetLimit(), 100);
    EXPECT_EQ(CommandProcessorOf(doc).GetCount(), 0);
}

} // namespace
} // namespace glyph::test
