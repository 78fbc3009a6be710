// The status bar and the active view: the record the bar sends to ask for the pane
// texts and the zoom, or to apply a typed zoom; the view's answers; and the panes the
// bar shows from an answer. The wx status bar only shows this state.
#pragma once

#include "platform/Geometry.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CEditorView;
class CGMDoc;

// Notification codes of the status bar.
inline constexpr int SBN_ZOOM = 4098;   // a zoom percent was typed
inline constexpr int SBN_QUERY = 4099;  // ask for the pane texts and the zoom
inline constexpr int NM_RETURN = -4;    // the user finished with a bar: focus back to the view

// Control id of the status bar, by which the view knows the sender.
inline constexpr int ID_STATUS_BAR_CONTROL = 59393;

struct STATUSBARNOTIFY {
    int zoom = 0;              // percent; the query's answer, or the typed value
    std::string printerText;   // "%s (%d dpi)"
    std::string labelText;
    std::string dataText;
    int recordCount = -1;
    // The names inside the printer and label texts: where the bar is short of room,
    // they give way before the numbers and units beside them.
    std::string printerName;
    std::string labelName;
};

// String ids of the answers.
inline constexpr int IDS_STATUS_LABEL = 13000;          // "%s  %s * %s %s"
inline constexpr int IDS_STATUS_NO_DATABASE = 13010;
inline constexpr int IDS_STATUS_RECORD = 13011;         // "记录： %d / %d"
inline constexpr int IDS_STATUS_TEMPLATE_LABEL = 13016; // "%s  %s * %s %s (模板文件)"
inline constexpr int IDS_STATUS_RECORD_COPIES = 13021;  // "记录： %d / %d (%d)"
inline constexpr int IDS_STATUS_DATABASE_FAILED = 12003;

// The view's answer to a query about its document at that zoom.
void FillStatusBarQuery(STATUSBARNOTIFY& record, const CGMDoc& doc, int zoom);

// The frame's routing to the active view (none when no document is open): a query is
// answered, a typed zoom applied (the view clamps it to 10..1600), a return gives the
// focus back (`focusView` runs). False when no view answers.
bool RouteStatusBarNotify(CEditorView* view, int code, STATUSBARNOTIFY* record, void (*focusView)(CEditorView*) = nullptr);

// What the bar shows: the zoom field's place, five view panes, the message line.
inline constexpr int kStatusViewPanes = 5;
inline constexpr int kStatusPanes = kStatusViewPanes + 2;
inline constexpr int kZoomPaneWidth = 44;
inline constexpr int kViewPaneWidth = 100; // a view pane before it has a text
// The mark that stands for the part of a name left off.
inline constexpr std::string_view kEllipsis = "\u2026";

// What the window measured for a layout of the bar.
struct StatusBarRoom {
    int barWidth = 0;     // pixels the panes share: the bar's width less its size grip
    int paneFrame = 0;    // pixels a view pane takes beside its text: borders, icon, indent
    int messageWidth = 0; // pixels the message line needs for its text, frame included; 0 none
};

// A text's width in pixels in the bar's font, as the window measures it.
using StatusTextWidth = std::function<int(std::string_view)>;

// What the bar shows: every pane's width (the message line's -1: it takes what the
// others leave) and the view panes' texts, a name shortened where room is short.
struct StatusBarLayout {
    std::vector<int> widths;
    std::array<std::string, kStatusViewPanes> texts;
};

class CStatusBarLogic {
public:
    struct Pane {
        std::string text;
        int width = kViewPaneWidth; // pixels, by the average character width
        int iconOffset = -1;        // x of the pane's icon in the icon strip; -1 none
        std::string name;           // the part of the text that may give way; empty none
    };

    // The view's read-outs: the pointer's place and the selection's bounds.
    static constexpr int kPointerPane = 4;
    static constexpr int kSelectionPane = 5;
    // The pane icons' x offsets in the strip, in pane order (panes 1-5).
    static constexpr std::array<int, kStatusViewPanes> kIconOffsets{0, 15, 45, 30, 75};
    static constexpr int kDataIconNoSource = 60;

    explicit CStatusBarLogic(int guiCharWidth) : m_charWidth(guiCharWidth) {}

    // Shows an answer of the view in panes 1-3 and the zoom field, and makes the
    // pointer's and the selection's panes again from what they measure, each text in
    // the language and unit in force; without an answer (no view) every pane empties
    // and the zoom field is disabled.
    void Refresh(const std::optional<STATUSBARNOTIFY>& answer);
    // Pane 4 shows the pointer at that place of the label (0.01 mm).
    void ShowPointer(CPoint point);
    // Pane 5 shows the selection's bounds (0.01 mm); empty without a selection. True
    // when its text changed.
    bool ShowSelection(const std::optional<CRect>& bounds);
    // Sets a pane's text as given; a language switch does not make it again.
    void SetPaneText(int pane, std::string text);

    const Pane& GetPane(int pane) const { return m_panes.at(static_cast<std::size_t>(pane - 1)); }
    const std::string& ZoomText() const { return m_zoomText; }
    bool ZoomEnabled() const { return m_zoomEnabled; }

    // The width of a pane for that text: its bytes in the code page plus two, times the
    // average character width, plus 18 for the icon.
    int PaneWidth(const std::string& text) const;
    // The zoom typed into the field, read like the C library's atoi.
    static int TypedZoom(const std::string& fieldText);

    // The bar's panes in `room`, their texts measured by `textWidth`. Each view pane
    // is as wide as its text needs, and no narrower than PaneWidth. Where the bar
    // is short of room for the panes and the message line, it is found, in this
    // order: in room that shows nothing (empty panes, a pane wider than its text),
    // in the names (the printer's, then the label stock's), shortened with an
    // ellipsis, down to the ellipsis alone; then the message line is cut. The
    // numbers and units give way only where the bar cannot hold them, the last pane
    // first, never the zoom field.
    StatusBarLayout Layout(const StatusBarRoom& room, const StatusTextWidth& textWidth) const;

private:
    // Makes the texts of the pointer's and the selection's panes from what they measure.
    void ShowReadouts();
    void ShowText(int pane, std::string text);

    int m_charWidth;
    std::array<Pane, kStatusViewPanes> m_panes{};
    std::optional<CPoint> m_pointer;  // what pane 4 measures; none when set as a text
    std::optional<CRect> m_selection; // what pane 5 measures; none when set as a text or nothing is selected
    std::string m_zoomText;
    bool m_zoomEnabled = false;
};

} // namespace glyph
