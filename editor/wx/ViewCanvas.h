// The window of the editing view: it paints the view's clip box through our device
// context on the paint event's cairo context (no erase, only the damaged area),
// keeps the view geometry's client size, resolution and scroll bars in step with
// the window, refits the label on resizing while fit-to-window is on, and scrolls.
// Mouse and keys go to the view; what they decide (a command to run, the status
// read-outs, the context menu) goes to the owner through the hooks.
// The window keeps the picture it painted last: a repaint the toolkit asks for on
// its own (the overlay scroll bars fading in and out, a window uncovered) copies it
// back, and only what the view or the window marked stale is drawn again.
#pragma once

#include "editor/EditorView.h"
#include "platform/gdi/DeviceContext.h"

#include <wx/region.h>
#include <wx/window.h>

#include <functional>
#include <optional>
#include <string>

namespace glyph {

class CViewCanvas : public wxWindow, public IViewWindow {
public:
    CViewCanvas(wxWindow* parent, CEditorView& view);

    // Zooms (ZoomTo modes) and shows the result.
    void ZoomTo(int mode, const CRect* rect = nullptr, int percent = 0);
    // Runs after every zoom the window makes by itself (fit on resize); the view
    // uses it to return the tool to select.
    void SetOnFit(std::function<void()> onFit) { m_onFit = std::move(onFit); }
    // Takes the label again after the document changed as a whole (new, opened):
    // fits it while fit-to-window is on, else keeps the zoom; repaints everything.
    void Relayout();
    // Scrolls to a position of the scroll area (held in range).
    void ScrollTo(CPoint pos);

    // A command the view asks for (the ruler corner's rotation), by program id.
    void SetOnCommand(std::function<void(int commandId)> onCommand) { m_onCommand = std::move(onCommand); }
    // After each mouse move, with the pointer in client pixels (the status read-outs).
    void SetOnPointer(std::function<void(CPoint client)> onPointer) { m_onPointer = std::move(onPointer); }
    // A context-menu request at a point in client pixels.
    void SetOnContextMenu(std::function<void(wxPoint client)> onMenu) { m_onContextMenu = std::move(onMenu); }

    // IViewWindow
    void InvalidateClient(const CRect& rect) override;
    void InvalidateAll() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void ShowCursor(int cursorId) override;

    // Every repaint asked of the window (also RefreshRect) marks its area stale.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

private:
    void SyncWindow();
    void UpdateScrollBars();
    void UseClassicScrollBars();
    // A picture for the client, with room to spare.
    static CDC NewPicture(const CDC& dc, wxDC& paint, wxSize client);
    // The picture's pens, brush, font, colours and origins as a new memory context has them.
    void ResetPictureState();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    CEditorView& m_view;
    std::function<void()> m_onFit;
    std::function<void(int)> m_onCommand;
    std::function<void(CPoint)> m_onPointer;
    std::function<void(wxPoint)> m_onContextMenu;
    int m_nCursor = -1;
    std::string m_tip;
    // The picture last painted at a scroll position, for a client of m_pictureSize;
    // it has room to spare, so that a window that grows a little keeps it. And the
    // part of the client drawn since then.
    CDC m_picture;
    wxSize m_pictureSize;
    CPoint m_pictureScroll;
    wxRegion m_stale;
};

} // namespace glyph
