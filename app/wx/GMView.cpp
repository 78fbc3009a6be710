#include "app/wx/GMView.h"

#include "app/wx/GMDocTemplate.h"
#include "app/wx/GMDocument.h"
#include "app/wx/MainFrame.h"
#include "app/wx/PrintHandlers.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "editor/CommandOps.h"
#include "editor/CommandProcessor.h"
#include "editor/DocumentCommands.h"
#include "editor/DrawTool.h"
#include "editor/FormatCommands.h"
#include "editor/ViewInput.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/DocumentCommandBindings.h"
#include "editor/wx/FormatBar.h"
#include "editor/wx/ViewCanvas.h"
#include "editor/wx/ViewCommands.h"
#include "editor/wx/ViewDropTarget.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>

namespace glyph {

CGMView::CGMView()
{
    BindViewCommands(*this, *this);
    BindDocumentCommands(*this, *this);
    BindPrintCommands(*this, *this, [] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; });
}

CGMView::~CGMView() { DetachDocument(); }

CGMDoc* CGMView::GetDocument() const
{
    auto* doc = static_cast<CGMDocument*>(wxView::GetDocument());
    return doc ? &doc->Doc() : nullptr;
}

bool CGMView::OnCreate(wxDocument* doc, long)
{
    wxFrame* frame = CreateChildFrame(doc, this);
    SetFrame(frame);
    frame->SetAcceleratorTable(ViewAccelerators());
    AttachDocument(GetDocument());
    m_canvas = new CViewCanvas(frame, *this); // owned by its frame
    // Every size change fits the label until a zoom step; the tool returns to select.
    m_canvas->SetOnFit([] { CDrawTool::SetCurrentShape(SHAPE_SELECT); });
    // The ruler corner's rotation runs as the menu command would.
    m_canvas->SetOnCommand([frame](int command) {
        wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
        frame->GetEventHandler()->AddPendingEvent(event);
    });
    m_canvas->SetOnPointer([this](CPoint client) { ShowPointer(client); });
    // The selection pane follows the selection as it stands after each event: an
    // object that takes its own size once drawn (a barcode), a key move, a dialog.
    frame->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        ShowSelection();
    });
    m_canvas->SetOnContextMenu([this](wxPoint client) { ShowContextMenu(client); });
    m_canvas->SetDropTarget(new CViewDropTarget(*this)); // the window owns its drop target
    Geometry().SetFitWindow(true);
    // The documents' place shows before the window does, which takes the keyboard
    // and may show a question over it at once; shown at a later idle, it would take
    // the keyboard from the window's view as it shows.
    if (auto* main = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
        main->ShowDocumentsPlace(true);
    frame->Show(true);
    // The keyboard comes once the document is made (CGMDocManager::CreateDocument):
    // asked for here, wx would hand it over only at a later idle, when the label-stock
    // chooser of a new document may hold it, and lose track of which window has it.
    return true;
}

void CGMView::FocusCanvas()
{
    if (m_canvas)
        m_canvas->SetFocus();
}

void CGMView::OnDraw(wxDC*)
{
    // The view window paints itself (CViewCanvas::OnPaint).
}

void CGMView::OnUpdate(wxView*, wxObject*)
{
    // The framework's update: the document was made, opened or changed as a whole.
    if (m_canvas)
        m_canvas->Relayout();
    else
        CEditorView::OnUpdate(nullptr, VIEWHINT_ALL, nullptr);
}

void CGMView::OnChangeFilename()
{
    // The framework calls this when the document is named and when its modified flag
    // changes; the Window menu takes its entries from the same name.
    if (wxWindow* frame = GetFrame(); frame && wxView::GetDocument())
        frame->SetLabel(WindowNameOf(*wxView::GetDocument()));
}

bool CGMView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    DetachDocument();
    SetViewWindow(nullptr);
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    m_canvas = nullptr;
    return true;
}

void CGMView::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView)
{
    wxView::OnActivateView(activate, activeView, deactiveView);
    if (activate) {
        if (IDocumentShell* shell = DocumentShell())
            shell->SetFormatBarDocument(GetDocument());
    }
    // The view that is active now, when another one already took over; a view that
    // let its document go is closing.
    wxDocManager* manager = GetDocumentManager();
    const auto* current = manager ? dynamic_cast<CGMView*>(manager->GetCurrentView()) : nullptr;
    const CGMDoc* otherActive = current && current != this ? current->CEditorView::GetDocument() : nullptr;
    const ViewActivation change = activate                        ? ViewActivation::activated
                                  : CEditorView::GetDocument() != nullptr ? ViewActivation::deactivated
                                                                          : ViewActivation::closing;
    // Print-only mode follows the document in front: the titles carry its tag.
    if (OnActivation(change, otherActive))
        if (auto* main = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
            main->UpdateTitle();
}

bool CGMView::OnFormatBarNotify(int code, FORMATBARNOTIFY* record)
{
    switch (code) {
    case FBN_QUERY:
        if (!record)
            return false;
        FillFormatBarQuery(*record, GetDocument(), GetSelection());
        return true;
    case BARN_RETURN:
        if (m_canvas)
            m_canvas->SetFocus();
        return true;
    case BARN_SETFOCUS:
    case BARN_KILLFOCUS:
        return true;
    case FBN_APPLY: {
        if (!record || !GetDocument())
            return false;
        // A face changes the face (op 40); without one the size changes (op 41).
        FONTATTRIB description;
        description.faceName = record->face;
        description.size = record->size;
        const int op = record->face.empty() ? 41 : 40;
        const CommandOp* row = FindCommandOp(op);
        CommandProcessorOf(*GetDocument()).Submit(
            std::make_unique<CChangeFontCommand>(row ? row->nameId : 0, op, this, &description));
        return true;
    }
    default:
        return false;
    }
}

void CGMView::ShowPointer(CPoint client)
{
    auto* main = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!main)
        return;
    main->ShowPointerPane(ClientToDoc(client));
    main->ShowSelectionPane(SelectionBounds(GetSelection()));
}

void CGMView::ShowSelection()
{
    auto* main = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    wxDocManager* manager = GetDocumentManager();
    if (!main || !manager || manager->GetCurrentView() != this || !GetDocument())
        return;
    main->ShowSelectionPane(SelectionBounds(GetSelection()));
}

void CGMView::ShowContextMenu(wxPoint client)
{
    CGMDoc* doc = GetDocument();
    if (!m_canvas || !doc)
        return;
    // The menu is built the way the frame builds its menus; its commands and their
    // updates reach this view through the document window.
    const std::unique_ptr<wxMenu> menu(CMainFrame::BuildMenu(ContextMenuEntries(IsTemplatePath(*doc), GetSelection())));
    m_canvas->PopupMenu(menu.get(), client);
}

bool CGMView::EditObjectProperties(CDrawObj* object)
{
    return object != nullptr && glyph::EditObjectProperties(*this, *object);
}

int CGMView::GetCurrentToolShape() const { return CDrawTool::GetCurrentShape(); }

void CGMView::ZoomTo(int mode, const CRect* rect, int percent)
{
    if (m_canvas)
        m_canvas->ZoomTo(mode, rect, percent);
    else
        CEditorView::ZoomTo(mode, rect, percent);
}

} // namespace glyph
