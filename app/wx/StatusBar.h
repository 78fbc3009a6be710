// The main window's status bar: the view's panes (1-5) show their icon from the pane
// icon strip before their text, as the status logic names it.
#pragma once

#include "app/StatusBarLogic.h"

#include <wx/bitmap.h>
#include <wx/statusbr.h>

#include <vector>

namespace glyph {

class CGMStatusBar : public wxStatusBar {
public:
    CGMStatusBar(wxWindow* parent, int id, const CStatusBarLogic& logic);

    // The pixels the panes share: the bar's width less its size grip.
    int PanesRoom() const;
    // The pixels a view pane takes beside its text: its borders, the icon and the
    // indent before the text, a margin after it.
    int PaneTextFrame() const;
    // The pixels the message line takes beside its text: its borders and margins, and
    // the size grip, which the toolkit keeps clear of the last pane's text.
    int MessageTextFrame() const;

protected:
    void DrawFieldText(wxDC& dc, const wxRect& rect, int pane, int textHeight) override;
    void DoUpdateStatusText(int pane) override;

private:
    const CStatusBarLogic& m_logic;
    wxBitmap m_icons; // the strip; not loaded when its file is missing
};

} // namespace glyph
