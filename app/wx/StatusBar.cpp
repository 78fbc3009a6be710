#include "app/wx/StatusBar.h"

#include "platform/Paths.h"

#include <wx/bmpbndl.h>
#include <wx/dc.h>

namespace glyph {

namespace {

// The strip of pane icons, 15 x 14 pixels each, in the data folder.
constexpr const char* kIconStrip = "bitmaps/status_icons.svg";
constexpr int kIconWidth = 15;
constexpr int kIconHeight = 14;
constexpr int kIconStripWidth = 6 * kIconWidth;
// The text starts after the icon and one average character.
constexpr int kTextIndent = 18;
// Room kept after a view pane's text.
constexpr int kTextMargin = 4;
// The message line's margins around its text, the toolkit's own drawing.
constexpr int kMessageMargins = 12;

} // namespace

CGMStatusBar::CGMStatusBar(wxWindow* parent, int id, const CStatusBarLogic& logic)
    : wxStatusBar(parent, id, wxSTB_DEFAULT_STYLE), m_logic(logic)
{
    const wxBitmapBundle strip =
        wxBitmapBundle::FromSVGFile(wxString::FromUTF8(GetDataFolder() + "/" + kIconStrip), wxSize(kIconStripWidth, kIconHeight));
    if (strip.IsOk())
        m_icons = strip.GetBitmap(wxSize(kIconStripWidth, kIconHeight));
}

int CGMStatusBar::PanesRoom() const
{
    return GetClientSize().x - (ShowsSizeGrip() ? GetSizeGripRect().width : 0);
}

int CGMStatusBar::PaneTextFrame() const { return 2 * GetBorderX() + kTextIndent + GetCharWidth() + kTextMargin; }

int CGMStatusBar::MessageTextFrame() const
{
    return 2 * GetBorderX() + kMessageMargins + (ShowsSizeGrip() ? GetSizeGripRect().width : 0);
}

void CGMStatusBar::DrawFieldText(wxDC& dc, const wxRect& rect, int pane, int textHeight)
{
    if (pane < 1 || pane > kStatusViewPanes) {
        wxStatusBar::DrawFieldText(dc, rect, pane, textHeight);
        return;
    }
    const CStatusBarLogic::Pane& shown = m_logic.GetPane(pane);
    const wxString text = GetStatusText(pane);
    if (text.empty())
        return;
    wxDCClipper clip(dc, rect);
    const int offset = shown.iconOffset;
    if (m_icons.IsOk() && offset >= 0 && offset + kIconWidth <= m_icons.GetWidth())
        dc.DrawBitmap(m_icons.GetSubBitmap(wxRect(offset, 0, kIconWidth, kIconHeight)), rect.x + 2,
                      rect.y + (rect.height - kIconHeight) / 2, true);
    dc.DrawText(text, rect.x + kTextIndent + GetCharWidth(), rect.y + (rect.height - textHeight) / 2);
}

void CGMStatusBar::DoUpdateStatusText(int pane)
{
    // A new text is painted with the main window's next frame, once GTK has laid out
    // what changed with it. Painted at once (the toolkit's own way), it would draw the
    // whole window while a document tab just added has no size yet. A pane that has
    // given its room to the message line has no area to paint: its borders make its
    // rectangle negative, which the window system's regions refuse.
    wxRect rect;
    if (GetFieldRect(pane, rect) && rect.width > 0 && rect.height > 0)
        RefreshRect(rect);
}

} // namespace glyph
