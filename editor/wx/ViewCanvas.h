// The window of the editing view: it paints the view's clip box through our device
// context on the paint event's cairo context (no erase, only the damaged area),
// keeps the view geometry's client size, resolution and scroll bars in step with
// the window, refits the label on resizing while fit-to-window is on, and scrolls.
#pragma once

#include "editor/EditorView.h"

#include <wx/window.h>

#include <functional>
#include <optional>

namespace glyph {

class CViewCanvas : public wxWindow, public IViewWindow {
public:
    CViewCanvas(wxWindow* parent, CEditorView& view);

    // Zooms (ZoomTo modes) and shows the result.
    void ZoomTo(int mode, const CRect* rect = nullptr, int percent = 0);
    // Runs after every zoom the window makes by itself (fit on resize); the view
    // uses it to return the tool to select.
    void SetOnFit(std::function<void()> onFit) { m_onFit = std::move(onFit); }
    // Scrolls to a position of the scroll area (held in range).
    void ScrollTo(CPoint pos);

    // IViewWindow
    void InvalidateClient(const CRect& rect) override;
    void InvalidateAll() override;

private:
    void SyncWindow();
    void UpdateScrollBars();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

    CEditorView& m_view;
    std::function<void()> m_onFit;
};

} // namespace glyph
