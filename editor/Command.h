// An undoable editing operation. A command records at construction which objects
// the issuing view had selected, as positions in the document's object list, and
// afterwards refers to objects only by position: undo and redo run in reverse and
// forward order, so the positions stay valid. Commands that a mouse drag opens stay
// open, and the drag's later steps merge into them (CommandProcessor.h).
#pragma once

#include <span>
#include <string>
#include <vector>

namespace glyph {

class CDrawObj;
class CGMDoc;
class IDocumentView;

// Command types.
inline constexpr int CMDTYPE_NOT_UNDOABLE = 0;
inline constexpr int CMDTYPE_UNDOABLE = 1;

class CCommand {
public:
    // The document is the view's; the name is loaded from the string table.
    CCommand(IDocumentView* view, int op, int type, int nameId);
    virtual ~CCommand() = default;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    // Ends merging. The base clears the open flag and answers true; false asks the
    // closing marker to take the command back.
    virtual bool Close(bool cancel);
    // Both recorded selections hold the same positions in the same order.
    virtual bool IsSameSelection(const CCommand& newer) const;
    // Folds a newer step in; the base refuses.
    virtual bool Merge(const CCommand& newer);
    // Open, same document and the same selection by this command's rule.
    virtual bool CanMerge(const CCommand& newer) const;
    // The active view's selection becomes the recorded objects (positions that find
    // no object are skipped).
    virtual void RestoreSelection(bool undo);
    // The first run; false means nothing was done and the command is dropped.
    virtual bool Execute() = 0;
    virtual bool Unexecute() = 0;
    virtual bool Reexecute() { return Execute(); }
    // The document's variables moved outside the history: the variable that was at
    // position p is now at newPositions[p]. Commands that record variable positions
    // follow them; the base records none.
    virtual void RemapVariablePositions(const std::vector<int>& /*newPositions*/) {}

    int GetType() const { return m_nType; }
    std::string GetName() const { return m_strName; }
    int GetOp() const { return m_nOp; }
    bool IsOpen() const { return m_bOpen; }
    CGMDoc* GetDocument() const { return m_pDocument; }
    const std::vector<int>& GetRecordedSelection() const { return m_selection; }
    // The active view of the command's document; nullptr when it has none.
    IDocumentView* GetView() const;

protected:
    // The object at a list position of the document; nullptr when none is there.
    CDrawObj* ObjectAt(int position) const;
    // Redraws every view of the document.
    void UpdateAllViews() const;
    // The active view's selection becomes the objects at the positions, in order
    // (positions that find no object are skipped).
    void SelectPositions(std::span<const int> positions) const;
    // Calls fn(note, object) for each note (anything with a `position`) whose object
    // is still in the document, the last note first.
    template <class Notes, class Fn>
    void ForEachNotedObjectReversed(Notes& notes, Fn fn) const
    {
        for (auto note = notes.rbegin(); note != notes.rend(); ++note)
            if (CDrawObj* object = ObjectAt(note->position))
                fn(*note, *object);
    }

    bool m_bOpen = false;

private:
    int m_nType;
    std::string m_strName;
    std::vector<int> m_selection;
    int m_nOp;
    CGMDoc* m_pDocument;
};

} // namespace glyph
