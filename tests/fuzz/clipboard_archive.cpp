// Clipboard data from any program on the display, pasted into a document that has a
// named variable and a selected object: data that does not read must leave the
// document's bytes, the selection and the history exactly as they were; data that
// reads must paste, and its undo must give back the document's bytes (the id
// counter aside), again after a redo.
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "editor/Clipboard.h"
#include "editor/CommandProcessor.h"
#include "editor/EditorView.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "platform/Archive.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class FuzzView : public glyph::CEditorView {
public:
    bool EditObjectProperties(glyph::CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return 0; }
};

std::vector<std::uint8_t> Store(glyph::CGMDoc& doc, int nextId)
{
    const int kept = doc.GetLabelFormat().m_nNextId;
    doc.GetLabelFormat().m_nNextId = nextId;
    glyph::CArchive out;
    glyph::SerializeDocument(doc, out);
    doc.GetLabelFormat().m_nNextId = kept;
    return out.TakeBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    CMemoryClipboard clipboard;
    SetClipboard(&clipboard);
    {
        CGMDoc doc;
        FuzzView view;
        view.AttachDocument(&doc);
        view.SetActive(true);
        auto text = std::make_unique<CDrawText>(glyph::CRect(1000, 1000, 1000, 1000));
        auto variable = std::make_unique<CVariable>(std::string_view("value"));
        variable->m_strName = std::string("A");
        text->AddVariable(variable.get());
        doc.AddVariable(std::move(variable));
        CDrawObj* selected = doc.AddObject(std::move(text));
        doc.AddObject(std::make_unique<CDrawRect>(glyph::CRect(2000, 2000, 3000, 3000)));
        view.Select(selected);
        const int nextId = doc.GetLabelFormat().m_nNextId;
        const std::vector<std::uint8_t> before = Store(doc, nextId);

        clipboard.Put(kObjectClipboardFormat, std::vector<std::uint8_t>(data, data + size));
        RunViewCommand(*FindViewCommand(ID_EDIT_PASTE), {view, view.Modes(), 0});
        CCommandProcessor& history = CommandProcessorOf(doc);
        if (history.GetCount() == 0) {
            if (Store(doc, nextId) != before || view.GetSelection() != std::vector<CDrawObj*>{selected})
                std::abort();
        } else {
            for (int round = 0; round < 2; ++round) {
                if (!history.Undo() || Store(doc, nextId) != before)
                    std::abort();
                if (!history.Redo())
                    std::abort();
            }
        }
        view.DetachDocument();
    }
    SetClipboard(nullptr);
    return 0;
}
