// The editing view of a label document in its child frame: a wx view around the
// window-free editing view, with the view window that paints, zooms and scrolls it,
// bound to the format bar while it is active.
#pragma once

#include "editor/EditorView.h"
#include "editor/FormatBarLogic.h"

#include <wx/docview.h>
#include <wx/gdicmn.h>

namespace glyph {

class CGMDoc;
class CViewCanvas;

class CGMView : public wxView, public CEditorView {
public:
    CGMView();
    ~CGMView() override;

    CGMDoc* GetDocument() const override;

    bool OnCreate(wxDocument* doc, long flags) override;
    // Gives the view window the keyboard, so that the tool keys work at once.
    void FocusCanvas();
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    // The window's tab and title take the document's window name.
    void OnChangeFilename() override;

    // The format bar's notifications, routed here while this view is active.
    bool OnFormatBarNotify(int code, FORMATBARNOTIFY* record);

    // IDocumentView
    using CEditorView::OnUpdate;
    bool EditObjectProperties(CDrawObj* object) override;
    int GetCurrentToolShape() const override;
    void ZoomTo(int mode, const CRect* rect = nullptr, int percent = 0) override;

private:
    // Status panes 4 and 5: the pointer and the selection's bounds.
    void ShowPointer(CPoint client);
    // Pane 5 after each event, while this view is the active one.
    void ShowSelection();
    // The context menu, trimmed for the mode and the selection.
    void ShowContextMenu(wxPoint client);

    CViewCanvas* m_canvas = nullptr;
};

} // namespace glyph
