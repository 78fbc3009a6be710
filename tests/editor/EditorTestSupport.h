// A headless editing view for the editor tests: the document's view with a real
// selection, zoom on a 96-dpi screen, a capture flag, the cursor and rubber band it
// was given; mouse gestures in client pixels or label coordinates; and the
// document's stored bytes with ids renumbered by position, to compare states.
#pragma once

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/DocumentView.h"
#include "document/Variable.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/ViewInput.h"
#include "editor/ViewCommandTable.h"
#include "editor/ViewSelection.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "objects/DrawGroup.h"
#include "objects/DrawObj.h"
#include "platform/Archive.h"
#include "printing/PrnProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyph::test {

inline constexpr int kScreenDpi = 96;

class FakeEditView : public IDocumentView {
public:
    explicit FakeEditView(CGMDoc& doc) : m_doc(doc), m_selection(*this, m_selected) { doc.AddView(this); }
    ~FakeEditView() override { m_doc.RemoveView(this); }

    // ---- IObjectView ----
    CSize ClientToDocSize(CSize px) const override
    {
        return {MulDiv(px.cx, 254020, kScreenDpi * zoom), MulDiv(px.cy, 254020, kScreenDpi * zoom)};
    }
    CPoint DocToLogical(CPoint p) const override
    {
        return {MulDiv(kScreenDpi * p.x, zoom, 254020), MulDiv(kScreenDpi * p.y, zoom, 254020)};
    }
    CRect DocToLogicalRect(const CRect& r) const override
    {
        return CRect(DocToLogical(r.TopLeft()), DocToLogical(r.BottomRight())).Normalized();
    }
    void InvalObj(CDrawObj*) override { ++invalidations; }
    bool EditObjectProperties(CDrawObj* object) override
    {
        edited.push_back(object);
        return false;
    }
    int GetCurrentToolShape() const override { return CDrawTool::GetCurrentShape(); }

    // ---- IDocumentView ----
    bool IsActiveView() const override { return active; }
    bool IsSelected(const CDrawObj* object) const override { return m_selection.Contains(object); }
    bool IsPrimarySelection(const CDrawObj* object) const override { return m_selection.IsPrimary(object); }
    void RemoveFromSelection(CDrawObj* object) override { m_selection.Remove(object); }
    void OnUpdate(IDocumentView*, int hint, CDrawObj*) override { hints.push_back(hint); }
    CGMDoc* GetDocument() const override { return &m_doc; }
    const std::vector<CDrawObj*>& GetSelection() const override { return m_selected; }
    void Select(CDrawObj* object, bool add = false, bool primary = false) override { m_selection.Select(object, add, primary); }
    void SelectWithinRect(const CRect& rect, bool add) override { m_selection.SelectWithinRect(rect, add); }
    void Deselect(CDrawObj* object) override { m_selection.Deselect(object); }
    // Select all (Ctrl+A).
    void SelectAll() { m_selection.SelectAll(); }
    // Exactly these objects, the first primary.
    void SelectOnly(std::initializer_list<CDrawObj*> objects)
    {
        Select(nullptr);
        for (CDrawObj* object : objects)
            Select(object, true);
    }
    CPoint ClientToDoc(CPoint c) const override
    {
        return {MulDiv(c.x, 254020, kScreenDpi * zoom), MulDiv(c.y, 254020, kScreenDpi * zoom)};
    }
    int GetZoom() const override { return zoom; }
    void ZoomTo(int mode, const CRect* rect, int percent) override
    {
        zooms.push_back({mode, rect ? *rect : CRect(), percent});
    }
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    bool HasCapture() const override { return captured; }
    void SetCursor(int id) override { cursor = id; }
    void SetRubberBand(std::optional<CRect> rect) override { rubberBand = rect; }

    // ---- gestures in label coordinates, through the current shape's tool ----
    CDrawTool& Tool() const { return *CDrawTool::FindTool(CDrawTool::GetCurrentShape()); }
    void Down(CPoint p, unsigned flags = 0) { Tool().OnLButtonDown(*this, flags, p); }
    void Move(CPoint p, unsigned flags = 0) { Tool().OnMouseMove(*this, flags, p); }
    void Up(CPoint p, unsigned flags = 0) { Tool().OnLButtonUp(*this, flags, p); }
    // Down at `from`, `steps` moves along the way to `to`, up at `to`.
    void Drag(CPoint from, CPoint to, int steps = 4, unsigned flags = 0)
    {
        Down(from, flags);
        for (int i = 1; i <= steps; ++i)
            Move({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, flags);
        Up(to, flags);
    }
    void Click(CPoint p, unsigned flags = 0)
    {
        Down(p, flags);
        Up(p, flags);
    }
    // An arrow key through the view's keyboard handling.
    void Key(int key) { ViewKeyDown(*this, modes, key); }

    struct Zoom {
        int mode;
        CRect rect;
        int percent;
        friend bool operator==(const Zoom&, const Zoom&) = default;
    };
    bool active = true;
    ViewModes modes;
    int zoom = 100;
    bool captured = false;
    int cursor = 0;
    int invalidations = 0;
    std::optional<CRect> rubberBand;
    std::vector<Zoom> zooms;
    std::vector<int> hints;
    std::vector<CDrawObj*> edited;

private:
    CGMDoc& m_doc;
    std::vector<CDrawObj*> m_selected;
    CViewSelection m_selection;
};

inline std::vector<std::uint8_t> StoredBytes(CGMDoc& doc)
{
    CArchive ar;
    ar.m_pDocument = &doc;
    SerializeDocument(doc, ar);
    return ar.TakeBytes();
}

inline void RenumberObject(CDrawObj& object, int& next)
{
    object.m_nId = next++;
    if (auto* group = dynamic_cast<CDrawGroup*>(&object))
        for (const auto& member : group->GetMembers())
            RenumberObject(*member, next);
}

// The document's stored form with variables, then objects (members after their
// group), numbered from 1 in list order and the id counter left out: ids only grow,
// so an undone and redone object has a new one.
inline std::vector<std::uint8_t> Snapshot(CGMDoc& doc)
{
    CArchive in(StoredBytes(doc));
    CGMDoc copy;
    in.m_pDocument = &copy;
    SerializeDocument(copy, in);
    int next = 1;
    for (CVariable* variable : copy.GetVariableList())
        variable->m_nId = next++;
    for (CDrawObj* object : copy.GetObjectList())
        RenumberObject(*object, next);
    copy.GetLabelFormat().m_nNextId = 0;
    return StoredBytes(copy);
}

// Selected objects as list positions.
inline std::vector<int> SelectedPositions(const FakeEditView& view)
{
    std::vector<int> positions;
    for (const CDrawObj* object : view.GetSelection())
        positions.push_back(view.GetDocument()->GetObjectIndex(object));
    return positions;
}

// Objects for the fixtures, added to the document. Texts and barcodes are bound to a
// constant variable of their own (named when a name is given).
// A filled rectangle, hit anywhere on it.
inline CDrawObj* AddRect(CGMDoc& doc, const CRect& rect, int flags = 0)
{
    auto filled = std::make_unique<CDrawRect>(rect);
    filled->m_bFill = 1;
    filled->m_dwFlags = flags;
    return doc.AddObject(std::move(filled));
}

inline CDrawObj* Bind(CGMDoc& doc, std::unique_ptr<CDrawObj> object, std::string_view value, std::string name = {})
{
    auto variable = std::make_unique<CVariable>(value);
    variable->m_strName = std::move(name);
    object->AddVariable(variable.get());
    doc.AddVariable(std::move(variable));
    CDrawObj* added = doc.AddObject(std::move(object));
    added->RecalcRect();
    return added;
}

inline CDrawText* AddText(CGMDoc& doc, CPoint at, std::string_view value, int mode = TEXTMODE_SINGLELINE,
                          int lineLength = 0)
{
    auto text = std::make_unique<CDrawText>(CRect(at.x, at.y, at.x + lineLength, at.y));
    text->m_nTextMode = mode;
    return static_cast<CDrawText*>(Bind(doc, std::move(text), value));
}

inline CDrawBarcode* AddBarcode(CGMDoc& doc, CPoint at, std::string_view value)
{
    auto barcode = std::make_unique<CDrawBarcode>(CRect(at.x, at.y, at.x, at.y));
    barcode->SetDefaultFont(&doc);
    return static_cast<CDrawBarcode*>(Bind(doc, std::move(barcode), value));
}

// Runs the view's command as its menu item or key does: false when the row was
// disabled or made no entry.
inline bool RunCommand(FakeEditView& view, int id)
{
    return RunViewCommand(*FindViewCommand(id), {view, view.modes, CDrawTool::GetCurrentShape()});
}

// A printer driver that answers 1 to the listed capability questions.
class AnsweringDriver : public CPrnProcessor {
public:
    AnsweringDriver(CGMDoc& doc, std::set<int> answers) : CPrnProcessor(doc), m_answers(std::move(answers)) {}
    int GetCapability(int what, int) const override { return m_answers.contains(what) ? 1 : 0; }

private:
    std::set<int> m_answers;
};

// Gives the document such a driver.
inline void GiveDriver(CGMDoc& doc, std::set<int> answers)
{
    SetPrinterDriverFactory([answers](CGMDoc& owner, PRINTLANGUAGE) {
        return std::make_unique<AnsweringDriver>(owner, answers);
    });
    doc.CreatePrinterDriver();
    SetPrinterDriverFactory(nullptr);
}

// Every test starts in the select tool with no drag.
class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        CDrawTool::ResetDragState();
    }
    ~EditorTest() override { CDrawTool::SetCurrentShape(SHAPE_SELECT); }

    CCommandProcessor& History() { return CommandProcessorOf(doc); }

    CGMDoc doc;
    FakeEditView view{doc};
};

} // namespace glyph::test
