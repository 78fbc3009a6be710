#include "editor/CommandProcessor.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/CommandOps.h"
#include "editor/DragCommands.h"
#include "platform/CodePage.h"

#include <utility>

namespace glyph {

namespace {

constexpr int kUndoLimit = 100;

} // namespace

CCommandProcessor& CommandProcessorOf(const CGMDoc& doc)
{
    std::unique_ptr<IDocumentAttachment>& slot = doc.CommandHistorySlot();
    if (!slot)
        slot = std::make_unique<CCommandProcessor>(kUndoLimit);
    return static_cast<CCommandProcessor&>(*slot);
}

namespace {

void MarkModified(const CCommand& command)
{
    if (CGMDoc* doc = command.GetDocument())
        doc->SetModifiedFlag(true);
}

// "%s" of a string-table text replaced by the name.
std::string FormatName(int id, const std::string& name)
{
    std::string text = LoadEditorString(id);
    if (const auto pos = text.find("%s"); pos != std::string::npos)
        text.replace(pos, 2, name);
    return text;
}

} // namespace

CCommandProcessor::CCommandProcessor(int limit) : m_nLimit(limit) {}

bool CCommandProcessor::LastIsCurrent() const
{
    return !m_history.empty() && m_nCurrent == static_cast<int>(m_history.size()) - 1;
}

bool CCommandProcessor::Run(std::unique_ptr<CCommand>& command, bool& keep)
{
    keep = false;
    if (!command->Execute())
        return false;
    MarkModified(*command);
    if (command->GetType() == CMDTYPE_NOT_UNDOABLE) {
        command.reset();
        ClearAll();
        return true;
    }
    keep = true;
    return true;
}

void CCommandProcessor::Append(std::unique_ptr<CCommand> command)
{
    if (static_cast<int>(m_history.size()) >= m_nLimit && !m_history.empty()) {
        // The oldest goes first; when it was the current one, nothing is done any more.
        m_history.erase(m_history.begin());
        m_nCurrent = m_nCurrent == 0 ? -1 : m_nCurrent - 1;
    }
    // The redo tail (everything, when nothing is done).
    m_history.erase(m_history.begin() + (m_nCurrent + 1), m_history.end());
    m_history.push_back(std::move(command));
    m_nCurrent = static_cast<int>(m_history.size()) - 1;
}

void CCommandProcessor::RemapVariablePositions(const std::vector<int>& newPositions)
{
    for (const auto& command : m_history)
        command->RemapVariablePositions(newPositions);
}

bool CCommandProcessor::Submit(std::unique_ptr<CCommand> command)
{
    if (!command)
        return false;
    bool keep = false;
    if (!Run(command, keep))
        return false;
    if (keep)
        Append(std::move(command));
    return true;
}

void CCommandProcessor::CloseOpenCommand(bool cancel)
{
    // Only a command that is done can be closed: an undone one in the redo tail has
    // nothing left to close, and its object may be gone.
    if (!LastIsCurrent())
        return;
    CCommand& last = *m_history.back();
    if (last.Close(cancel))
        return;
    last.Unexecute();
    last.RestoreSelection(true);
    m_history.pop_back();
    m_nCurrent = static_cast<int>(m_history.size()) - 1;
}

bool CCommandProcessor::SubmitMerging(std::unique_ptr<CCommand> command)
{
    if (!command)
        return false;
    if (command->GetOp() == OP_CLOSE_UNITE) {
        const auto* marker = dynamic_cast<const CCloseUniteCommand*>(command.get());
        CloseOpenCommand(marker != nullptr && marker->IsCancel());
        return true;
    }
    bool keep = false;
    if (!Run(command, keep))
        return false;
    if (!keep)
        return true;
    if (LastIsCurrent()) {
        CCommand& last = *m_history.back();
        if (last.CanMerge(*command)) {
            last.Merge(*command);
            return true;
        }
        last.Close(false);
    }
    Append(std::move(command));
    return true;
}

bool CCommandProcessor::Undo()
{
    if (m_nCurrent < 0)
        return false;
    CCommand& command = *m_history[static_cast<std::size_t>(m_nCurrent)];
    if (command.GetType() == CMDTYPE_NOT_UNDOABLE)
        return false;
    // Undo in the middle of a drag: the drag's command is closed first, while its
    // objects are still there, so that a redo rebuilds what the drag had made.
    // Arrow-key runs hold no capture and stay open.
    if (command.IsOpen()) {
        const IDocumentView* view = command.GetView();
        if (view != nullptr && view->HasCapture())
            command.Close(false);
    }
    if (!command.Unexecute())
        return false;
    command.RestoreSelection(true);
    --m_nCurrent;
    MarkModified(command);
    return true;
}

bool CCommandProcessor::Redo()
{
    const int next = m_nCurrent + 1;
    if (next >= static_cast<int>(m_history.size()))
        return false;
    CCommand& command = *m_history[static_cast<std::size_t>(next)];
    if (!command.Reexecute())
        return false;
    command.RestoreSelection(false);
    m_nCurrent = next;
    MarkModified(command);
    return true;
}

bool CCommandProcessor::CanUndo() const
{
    return m_nCurrent >= 0 && m_history[static_cast<std::size_t>(m_nCurrent)]->GetType() != CMDTYPE_NOT_UNDOABLE;
}

bool CCommandProcessor::CanRedo() const { return m_nCurrent + 1 < static_cast<int>(m_history.size()); }

void CCommandProcessor::ClearAll()
{
    // First to last, as they were made.
    for (auto& command : m_history)
        command.reset();
    m_history.clear();
    m_nCurrent = -1;
}

std::string CCommandProcessor::Text(bool redo, int offset) const
{
    if (!redo) {
        if (m_nCurrent < 0)
            return LoadEditorString(IDS_UNDO + offset);
        const CCommand& command = *m_history[static_cast<std::size_t>(m_nCurrent)];
        const std::string name = command.GetName();
        if (command.GetType() != CMDTYPE_NOT_UNDOABLE)
            return name.empty() ? LoadEditorString(IDS_UNDO + offset) : FormatName(IDS_UNDO_NAMED + offset, name);
        return name.empty() ? LoadEditorString(IDS_CANT_UNDO + offset) : FormatName(IDS_CANT_UNDO_NAMED + offset, name);
    }
    if (!CanRedo())
        return LoadEditorString(IDS_REDO + offset);
    const std::string name = m_history[static_cast<std::size_t>(m_nCurrent + 1)]->GetName();
    return name.empty() ? LoadEditorString(IDS_REDO + offset) : FormatName(IDS_REDO_NAMED + offset, name);
}

std::string CCommandProcessor::GetUndoRedoText(bool redo) const { return Text(redo, 0); }

std::string CCommandProcessor::GetUndoRedoTip(bool redo) const
{
    return Utf8Left(Text(redo, IDS_TIP_OFFSET), kMaxTipChars);
}

} // namespace glyph
