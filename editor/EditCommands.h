// The commands that change which objects a label holds: deleting the selection,
// pasting the clipboard's objects, and folding the selection into a group or
// dissolving selected groups. Their undo puts objects and variables back at the same
// list positions, because every other command in the history refers to them by
// position.
#pragma once

#include "editor/Command.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CDrawGroup;

// Op codes and name strings of these commands.
inline constexpr int OP_GROUP = 10;
inline constexpr int OP_UNGROUP = 11;
inline constexpr int OP_PASTE = 17;
inline constexpr int OP_DELETE = 18;
inline constexpr int IDS_CMD_DELETE = 20307;
inline constexpr int IDS_CMD_GROUP = 20308;
inline constexpr int IDS_CMD_PASTE = 20310;
inline constexpr int IDS_CMD_UNGROUP = 20315;

// Deletes the selected objects and the variables that only they used (op 18). What
// it deletes is written to an archive of its own at construction, which every undo
// reads again.
class CDeleteCommand : public CCommand {
public:
    struct DeleteCommandNote {
        int position = -1;
    };

    // Saves the selected objects and their variables, then empties the selection.
    CDeleteCommand(int nameId, int op, IDocumentView* view);

    // Undo selects the restored objects; redo leaves the selection empty, as the
    // deletion did.
    void RestoreSelection(bool undo) override;
    // False when nothing was selected.
    bool Execute() override;
    bool Unexecute() override;

private:
    std::vector<std::uint8_t> m_archive;
    std::vector<DeleteCommandNote> m_objectNotes;   // in document order
    std::vector<DeleteCommandNote> m_variableNotes; // in document order
};

// Pastes the objects of the clipboard (op 17), 1 mm right of and below where they
// were copied. The command takes the clipboard's data at construction and keeps it:
// a redo rebuilds the same objects whatever the clipboard holds by then. Only the
// first execution puts the pasted objects back on the clipboard, so that the next
// paste lands one more millimetre along.
class CPasteCommand : public CCommand {
public:
    struct PasteCommandNote {
        int position = -1;
    };

    // `data`: the clipboard's bytes in the object format, read before the command
    // was made (nullopt: the clipboard held none).
    CPasteCommand(int nameId, int op, IDocumentView* view, std::optional<std::vector<std::uint8_t>> data);

    // Redo selects the pasted objects again; undo restores the earlier selection.
    void RestoreSelection(bool undo) override;
    // Data that cannot be read is reported, changes nothing and answers false. With
    // nothing of ours on the clipboard the command empties the selection and stays.
    bool Execute() override;
    bool Unexecute() override;
    bool Reexecute() override;

private:
    bool Paste(bool first);

    std::optional<std::vector<std::uint8_t>> m_data;
    std::vector<PasteCommandNote> m_notes;
};

// Groups the selected objects (op 10) or ungroups the selected groups (op 11).
class CGroupCommand : public CCommand {
public:
    struct GroupCommandNote {
        int position = -1;
        int memberCount = 0; // of a group; 0 for any other object
        int flags = 0;
        // A group's own fields (flags, rotation, remark, property items ...)
        // without its members; nullptr for any other object.
        std::unique_ptr<CDrawObj> groupFields;
    };

    // Notes the selected objects, from the last in the document's list to the first.
    CGroupCommand(int nameId, int op, IDocumentView* view);
    ~CGroupCommand() override;

    // Redo of a grouping selects the group alone; redo of an ungrouping keeps the
    // selection its execution made.
    void RestoreSelection(bool undo) override;
    // False when there is nothing to group or no group to dissolve.
    bool Execute() override;
    bool Unexecute() override;

    int GetGroupPosition() const { return m_nGroupPosition; }

private:
    bool Group();
    bool Ungroup();
    void UndoGroup();
    void UndoUngroup();

    int m_nGroupPosition = -1;
    std::vector<GroupCommandNote> m_notes;
};

} // namespace glyph
