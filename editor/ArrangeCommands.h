// The arrangement commands: aligning the selected objects to the primary one or to
// the label, equal spacing, same size, drawing order, quarter turns, the label's
// display rotation and the position lock. Rectangles are in 0.01 mm. Every
// measurement (reference edges, widths and heights, spacing blocks, turning centres)
// is taken on normalised rectangles; an object moves by an offset applied to its
// stored rectangle, so a line stored with a reversed axis keeps its slope, and undo
// gives back the stored rectangle. Locked objects never move (CDrawObj::MoveTo).
#pragma once

#include "editor/Command.h"
#include "platform/Geometry.h"

#include <span>
#include <string>
#include <vector>

namespace glyph {

// The bounds of the objects' normalised rectangles, lines of no height or width
// included; an empty rectangle for no objects.
CRect NormalizedBounds(std::span<CDrawObj* const> objects);

// Align to the primary object (ops 60-65) or the selection as one block to the label
// (75, 76, 101-104).
class CAlignCommand : public CCommand {
public:
    struct AlignCommandNote {
        int position = -1;
        CRect rect; // stored rectangle at construction
    };

    CAlignCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;

private:
    bool AlignToPrimary();
    bool AlignToLabel();

    std::vector<AlignCommandNote> m_notes;
};

// Equal horizontal (67) or vertical (68) spacing of the unlocked selected objects.
class CSpaceCommand : public CCommand {
public:
    struct SpaceCommandNote {
        int position = -1;
        CRect rect;       // normalised, at construction
        CRect storedRect; // as stored, for undo
    };

    CSpaceCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;

private:
    bool Horizontal() const;

    int m_nSpanStart = 0;
    int m_nSpanEnd = 0;
    int m_nSizeSum = 0;
    std::vector<SpaceCommandNote> m_notes; // by left (top) edge, ties in selection order
};

// The primary object's width (71), height (72) or both (73) for the other objects
// that can take them.
class CSameSizeCommand : public CCommand {
public:
    struct SameSizeCommandNote {
        int position = -1;
        CRect rect;
    };

    CSameSizeCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;

private:
    std::vector<SameSizeCommandNote> m_notes;
};

// Drawing order of the primary object: to the top (80), the bottom (81), one place
// up (82) or down (83).
class CZOrderCommand : public CCommand {
public:
    CZOrderCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;
    // After a redo the moved object is selected at its new place.
    void RestoreSelection(bool undo) override;

private:
    // Where the object is after the execution.
    int MovedPosition() const;

    int m_nPosition = -1;
};

// Quarter turns of the selection about the centre of its bounds: left (90), right
// (91), half a turn (92).
class CRotateCommand : public CCommand {
public:
    struct RotateCommandNote {
        int position = -1;
    };

    CRotateCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;

    CPoint GetCentre() const { return m_centre; }

private:
    void Turn(int turns);

    std::vector<RotateCommandNote> m_notes;
    CPoint m_centre; // the centre the execution turned about; undo turns back about it
};

// The label's display rotation (ops 95-98): every object turns with it. Turning
// about the label puts the objects' corners in order; undo gives back the corners as
// they were stored where the turn back found the same rectangle.
class CRotateLabelViewCommand : public CCommand {
public:
    CRotateLabelViewCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;

private:
    struct StoredCorners {
        CRect rect;
        int lineDirection = 0;
    };
    void Show(int from, int to);

    int m_nOldRotation = 0;
    int m_nNewRotation = 0;
    std::string m_strOldRotation; // the stored text, which may be absent
    std::vector<StoredCorners> m_before; // every object's and member's, in list order, at execution
};

// Locks the selected objects' positions, or unlocks them when all are locked (op 20).
class CLockCommand : public CCommand {
public:
    struct LockCommandNote {
        int position = -1;
        int flags = 0;
    };

    CLockCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;

private:
    std::vector<LockCommandNote> m_notes;
};

} // namespace glyph
