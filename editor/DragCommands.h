// The commands of the editor's mouse work and arrow keys: creating an object,
// sizing it by a handle, moving the selection, duplicating it with Ctrl, and the
// marker that ends a drag. The first four open a drag; the drag's steps merge into
// them (CommandProcessor.h). Rectangles are in 0.01 mm.
#pragma once

#include "editor/Command.h"
#include "platform/Geometry.h"

#include <string>
#include <vector>

namespace glyph {

// A new object of the op's kind at the button-down point (ops 1-7).
class CNewCommand : public CCommand {
public:
    CNewCommand(int nameId, int op, IDocumentView* view, int x, int y);

    bool Close(bool cancel) override;
    bool IsSameSelection(const CCommand& newer) const override;
    bool Merge(const CCommand& newer) override;
    bool CanMerge(const CCommand& newer) const override;
    void RestoreSelection(bool undo) override;
    bool Execute() override;
    bool Unexecute() override;
    bool Reexecute() override;

    int GetObjectPosition() const { return m_nPosition; }
    const CRect& GetFinalRect() const { return m_rcFinal; }

private:
    // Builds the op's object with its variable at the rectangle (a line with the
    // direction recorded at its close when asked), adds it, selects it alone and
    // records its position and line direction.
    CDrawObj* Create(const CRect& rect, bool recordedDirection);

    int m_nPosition = -1;
    int m_nLineDirection = 0;
    int m_x;
    int m_y;
    CRect m_rcFinal;       // all zero until a size step merges
    bool m_bSized = false; // a size step merged
};

// Dragging one handle of the primary selected object (op 13).
class CSizeCommand : public CCommand {
public:
    CSizeCommand(int nameId, int op, IDocumentView* view, int handle, int x, int y, unsigned keyFlags);

    bool Close(bool cancel) override;
    bool Merge(const CCommand& newer) override;
    bool CanMerge(const CCommand& newer) const override;
    bool Execute() override;
    bool Unexecute() override;
    bool Reexecute() override;

    const CRect& GetNewRect() const { return m_rcNew; }

private:
    // What a size step changes besides the rectangle, by object kind.
    struct KindValues {
        int barcodeHeight = 0;
        int moduleWidth = 0;
        int ratio = 0;
        int fontSize = 0;
        int widthScale = 0;
        std::string arcRadius; // the stored text: an absent property stays absent
        int lineDirection = 0;
        friend bool operator==(const KindValues&, const KindValues&) = default;
    };
    static KindValues ReadKindValues(const CDrawObj& object);
    static void WriteKindValues(CDrawObj& object, const KindValues& values);
    // Puts kind values and rectangle back (undo) or again (redo).
    void Apply(const KindValues& values, const CRect& rect);

    CRect m_rcNew;
    KindValues m_new;
    KindValues m_old;
    int m_nPosition = -1;
    CRect m_rcOld;
    CPoint m_ptHandle;
    int m_nHandle;
    CPoint m_ptTarget;
    unsigned m_nKeyFlags;
};

// Moving the selected objects by one step (op 12).
class CMoveCommand : public CCommand {
public:
    struct MoveCommandNote {
        int position = -1;
        CRect oldRect;
        CRect newRect;
    };

    CMoveCommand(int nameId, int op, IDocumentView* view, int dx, int dy);

    bool Merge(const CCommand& newer) override;
    bool CanMerge(const CCommand& newer) const override;
    bool Execute() override;
    bool Unexecute() override;
    bool Reexecute() override;

    const std::vector<MoveCommandNote>& GetNotes() const { return m_notes; }

private:
    // Every noted object to its old or new rectangle, last to first.
    void MoveAll(bool toNew);

    std::vector<MoveCommandNote> m_notes;
    int m_dx;
    int m_dy;
};

// Copies of the selected objects, which the rest of a Ctrl drag moves (op 19).
class CDupObjectsCommand : public CCommand {
public:
    struct DupObjectsCommandNote {
        int position = -1;
        CRect madeRect;
        CRect finalRect; // all zero until a move step merges
    };

    CDupObjectsCommand(int nameId, int op, IDocumentView* view);

    bool Close(bool cancel) override;
    bool IsSameSelection(const CCommand& newer) const override;
    bool Merge(const CCommand& newer) override;
    bool CanMerge(const CCommand& newer) const override;
    void RestoreSelection(bool undo) override;
    bool Execute() override;
    bool Unexecute() override;
    bool Reexecute() override;

private:
    // Copies the recorded objects with their variables into the document; the
    // copies in order.
    std::vector<CDrawObj*> MakeCopies();

    std::vector<DupObjectsCommandNote> m_notes;
    bool m_bMoved = false; // a move step merged
};

// The marker at the button up of a drag (op 22): never executed or kept; the
// processor closes the drag's command with it.
class CCloseUniteCommand : public CCommand {
public:
    CCloseUniteCommand(int nameId, int op, IDocumentView* view, bool cancel);

    bool IsCancel() const { return m_bCancel; }
    bool Execute() override { return true; }
    bool Unexecute() override { return true; }

private:
    bool m_bCancel;
};

} // namespace glyph
