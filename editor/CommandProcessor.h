// A document's undo history: at most `limit` commands, oldest first, and the
// position of the last one done. Commands after it form the redo tail, which every
// new submission drops. A mouse drag submits each step with SubmitMerging: the step
// folds into the still-open command that began the drag, and the drag's closing
// marker (CCloseUniteCommand) closes that command, or takes it back when the drag
// came to nothing.
#pragma once

#include "document/Document.h"
#include "editor/Command.h"

#include <memory>
#include <string>
#include <vector>

namespace glyph {

class CCommandProcessor : public IDocumentAttachment {
public:
    explicit CCommandProcessor(int limit);
    ~CCommandProcessor() override = default;
    CCommandProcessor(const CCommandProcessor&) = delete;
    CCommandProcessor& operator=(const CCommandProcessor&) = delete;

    // Executes the command and keeps it as the newest entry; a command whose
    // execution answers false is dropped and changes nothing.
    bool Submit(std::unique_ptr<CCommand> command);
    // The same, except that the command may merge into the newest entry or, as the
    // closing marker, close it.
    bool SubmitMerging(std::unique_ptr<CCommand> command);
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Deletes the whole history.
    void ClearAll();
    // Every entry, done or undone, follows variables that moved outside the history
    // (see CCommand::RemapVariablePositions).
    void RemapVariablePositions(const std::vector<int>& newPositions);

    // The Undo (redo = false) or Redo menu text, and its tool-tip twin cut at
    // kMaxTipChars characters.
    std::string GetUndoRedoText(bool redo) const;
    std::string GetUndoRedoTip(bool redo) const;
    static constexpr std::size_t kMaxTipChars = 80;

    int GetLimit() const { return m_nLimit; }
    int GetCount() const { return static_cast<int>(m_history.size()); }
    // Index of the last command done; -1 when none is.
    int GetCurrentIndex() const { return m_nCurrent; }
    const CCommand* GetCommand(int index) const { return m_history.at(static_cast<std::size_t>(index)).get(); }

private:
    // Steps 1-2 of a submission: runs the command and marks the document; false
    // when the command did nothing. A command that cannot be undone clears the
    // history and is not kept (`keep` false).
    bool Run(std::unique_ptr<CCommand>& command, bool& keep);
    // Appends a run command: the oldest goes at the limit, then the redo tail.
    void Append(std::unique_ptr<CCommand> command);
    // The closing marker of a drag.
    void CloseOpenCommand(bool cancel);
    bool LastIsCurrent() const;
    std::string Text(bool redo, int offset) const;

    int m_nLimit;
    std::vector<std::unique_ptr<CCommand>> m_history;
    int m_nCurrent = -1;
};

// The document's undo history, made with room for 100 commands on first use.
CCommandProcessor& CommandProcessorOf(const CGMDoc& doc);

} // namespace glyph
