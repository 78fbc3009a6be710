// Undo never leaves a state that no user action made: seeded random sequences of
// every built editing gesture (creations, move, size and Ctrl drags, arrow keys,
// Ctrl+Z in the middle of a drag, delete, cut, copy and paste, group and ungroup,
// the view's commands on random selections, face and size changes, undo and redo),
// then everything undone gives the original document's bytes and everything redone
// the bytes after the sequence.
#include "EditorTestSupport.h"

#include "editor/CommandOps.h"
#include "editor/DrawTools.h"
#include "editor/EditActions.h"
#include "editor/FormatCommands.h"
#include "editor/ViewCommandTable.h"

#include <random>

namespace glyph::test {
namespace {

class RandomEditor {
public:
    RandomEditor(FakeEditView& view, unsigned seed) : m_view(view), m_random(seed) {}

    void Step()
    {
        switch (Pick(0, 16)) {
        case 0: Create(); break;
        case 1:
        case 2: DragObject(0); break;
        case 3: DragObject(MK_CONTROL); break;
        case 4: SizeSelected(); break;
        case 5: Arrows(); break;
        case 6: UndoInADrag(); break;
        case 7: History().Undo(); break;
        case 8: History().Redo(); break;
        case 9: SelectSome(); RunCommand(m_view, ID_EDIT_CLEAR); break;
        case 10: SelectSome(); RunCommand(m_view, ID_EDIT_CUT); break;
        case 11:
            SelectSome();
            if (Pick(0, 1) == 0)
                EditCopy(m_view);
            RunCommand(m_view, ID_EDIT_PASTE);
            break;
        case 12: SelectSome(); RunCommand(m_view, ID_ARRANGE_GROUP); break;
        case 13: SelectSome(); RunCommand(m_view, ID_ARRANGE_UNGROUP); break;
        case 14:
        case 15: ViewCommand(); break;
        default: FontChange(); break;
        }
        ASSERT_FALSE(m_view.captured);
        ASSERT_EQ(CDrawTool::GetCurrentShape(), SHAPE_SELECT);
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    CPoint Point() { return {Pick(0, 8000), Pick(0, 6000)}; }
    CCommandProcessor& History() { return CommandProcessorOf(*m_view.GetDocument()); }
    CDrawObj* AnyObject()
    {
        const std::vector<CDrawObj*> objects = m_view.GetDocument()->GetObjectList();
        return objects.empty() ? nullptr : objects[static_cast<std::size_t>(Pick(0, int(objects.size()) - 1))];
    }
    // A random set of objects, in random order, becomes the selection.
    void SelectSome()
    {
        m_view.Select(nullptr);
        for (int i = Pick(0, 4); i > 0; --i)
            if (CDrawObj* object = AnyObject())
                m_view.Select(object, true);
    }
    void Drag(CPoint from, CPoint to, unsigned flags = 0) { m_view.Drag(from, to, Pick(0, 3) == 0 ? 0 : Pick(1, 6), flags); }

    void Create()
    {
        const std::vector<CreationToolInfo> tools(CreationTools().begin(), CreationTools().end());
        CDrawTool::SetCurrentShape(tools[static_cast<std::size_t>(Pick(0, int(tools.size()) - 1))].shape);
        const CPoint from = Point();
        Drag(from, Pick(0, 2) == 0 ? from : Point());
    }
    void DragObject(unsigned flags)
    {
        if (CDrawObj* object = AnyObject())
            Drag(object->m_rect.Normalized().CenterPoint(), Point(), flags | (Pick(0, 4) == 0 ? MK_SHIFT : 0));
    }
    void SizeSelected()
    {
        CDrawObj* object = AnyObject();
        if (object == nullptr)
            return;
        m_view.Select(object);
        const int count = object->GetHandleCount();
        if (count == 0)
            return;
        Drag(object->GetHandle(Pick(1, count)), Point());
    }
    void Arrows()
    {
        if (CDrawObj* object = AnyObject())
            m_view.Select(object, Pick(0, 1) == 1);
        for (int i = Pick(1, 4); i > 0; --i)
            m_view.Key(VK_LEFT + Pick(0, 3));
    }
    void UndoInADrag()
    {
        if (Pick(0, 1) == 0) {
            CDrawTool::SetCurrentShape(CreationTools()[static_cast<std::size_t>(Pick(0, 6))].shape);
            m_view.Down(Point());
        } else if (CDrawObj* object = AnyObject()) {
            m_view.Down(object->m_rect.Normalized().CenterPoint(), Pick(0, 1) == 1 ? MK_CONTROL : 0);
        } else {
            return;
        }
        m_view.Move(Point());
        History().Undo();
        m_view.Move(Point());
        m_view.Up(Point());
    }

    // A random row of the view's table that runs a command (a disabled one does
    // nothing) on a random selection.
    void ViewCommand()
    {
        SelectSome();
        std::vector<const ViewCommandRow*> rows;
        for (const ViewCommandRow& row : ViewCommandRows())
            if (!row.UpdateOnly() && row.make != NotBuilt)
                rows.push_back(&row);
        const ViewCommandRow& row = *rows[static_cast<std::size_t>(Pick(0, int(rows.size()) - 1))];
        RunViewCommand(row, {m_view, m_view.modes, CDrawTool::GetCurrentShape()});
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
    }
    void FontChange()
    {
        SelectSome();
        static const char* const faces[] = {"Zebra Font A", "Zebra Font D", "DejaVu Sans", "No Such Face"};
        FONTATTRIB description;
        const int op = Pick(40, 41);
        if (op == 40)
            description.faceName = faces[Pick(0, 3)];
        else
            description.size = Pick(500, 3000);
        History().Submit(std::make_unique<CChangeFontCommand>(FindCommandOp(op)->nameId, op, &m_view, &description));
    }

    FakeEditView& m_view;
    std::mt19937 m_random;
};

class UndoSequence : public EditorTest {};

TEST_F(UndoSequence, UndoingEverythingRestoresTheDocumentAndRedoingRepeatsTheSequence)
{
    for (unsigned seed = 1; seed <= 48; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CGMDoc seqDoc;
        FakeEditView seqView(seqDoc);
        seqDoc.GetLabelFormat().m_nDpiX = seqDoc.GetLabelFormat().m_nDpiY = 203;
        seqDoc.GetFontCatalog()->AddPrinterFonts(PL_ZPL, 203, "");
        GiveDriver(seqDoc, {PRNCAP_COLOURS});
        // The colour dialog answers a colour of the seed, or is cancelled.
        SetColourChooser([seed](COLORREF) -> std::optional<COLORREF> {
            return seed % 3 == 0 ? std::nullopt : std::optional<COLORREF>(RGB(seed * 7 % 256, 0, 128));
        });
        AddRect(seqDoc, {500, 500, 2000, 1500});
        AddRect(seqDoc, {3000, 3000, 4000, 4000}, OBJFLAG_LOCKED);
        AddText(seqDoc, {1000, 4000}, "one two three", TEXTMODE_MULTILINE, 3000);
        CDrawText* abc = AddText(seqDoc, {5000, 500}, "ABC");
        CDrawBarcode* barcode = AddBarcode(seqDoc, {5000, 3000}, "1234");
        // Variables shared between objects: one without a name, one named.
        barcode->GetVariables().front()->m_strName = "code";
        for (CVariable* shared : {abc->GetVariables().front(), barcode->GetVariables().front()}) {
            auto sharing = std::make_unique<CDrawText>(CRect(2000, 5500, 2000, 5500));
            sharing->AddVariable(shared);
            seqDoc.AddObject(std::move(sharing))->RecalcRect();
        }
        auto line = std::make_unique<CDrawLine>(CRect(6000, 5000, 7000, 4000));
        line->m_nDirection = LINEDIR_FIRST_DIAGONAL;
        seqDoc.AddObject(std::move(line));
        auto rising = std::make_unique<CDrawLine>(CRect(7000, 1000, 6000, 2500));
        rising->m_nDirection = LINEDIR_FIRST_DIAGONAL;
        seqDoc.AddObject(std::move(rising));
        const auto original = Snapshot(seqDoc);

        RandomEditor editor(seqView, seed);
        for (int i = 0; i < 30 && !HasFatalFailure(); ++i)
            editor.Step();
        const auto after = Snapshot(seqDoc);

        CCommandProcessor& history = CommandProcessorOf(seqDoc);
        int undone = 0;
        while (history.CanUndo()) {
            ASSERT_TRUE(history.Undo());
            ++undone;
        }
        EXPECT_EQ(Snapshot(seqDoc), original);
        for (int i = 0; i < undone; ++i)
            ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Snapshot(seqDoc), after);
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
    }
}

} // namespace
} // namespace glyph::test
