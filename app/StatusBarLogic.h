// The status bar and the active view: the record the bar sends to ask for the pane
// texts and the zoom, or to apply a typed zoom; the view's answers; and the panes the
// bar shows from an answer. The wx status bar only shows this state.
#pragma once

#include <array>
#include <optional>
#include <string>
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

// What the bar shows: five view panes after the zoom field's place.
inline constexpr int kStatusViewPanes = 5;

class CStatusBarLogic {
public:
    struct Pane {
        std::string text;
        int width = 100;   // pixels
        int iconOffset = -1; // x of the pane's icon in the icon strip; -1 none
    };

    // The pane icons' x offsets in the strip, in pane order (panes 1-5).
    static constexpr std::array<int, kStatusViewPanes> kIconOffsets{0, 15, 45, 30, 75};
    static constexpr int kDataIconNoSource = 60;

    explicit CStatusBarLogic(int guiCharWidth) : m_charWidth(guiCharWidth) {}

    // Shows an answer of the view in panes 1-3 and the zoom field, or empty panes and a
    // disabled zoom field without one.
    void Refresh(const std::optional<STATUSBARNOTIFY>& answer);
    // Sets a pane's text (4 and 5 are the view's pointer and selection read-outs).
    void SetPaneText(int pane, std::string text);

    const Pane& GetPane(int pane) const { return m_panes.at(static_cast<std::size_t>(pane - 1)); }
    const std::string& ZoomText() const { return m_zoomText; }
    bool ZoomEnabled() const { return m_zoomEnabled; }

    // The width of a pane for that text: its bytes in the code page plus two, times the
    // average character width, plus 18 for the icon.
    int PaneWidth(const std::string& text) const;
    // The zoom typed into the field, read like the C library's atoi.
    static int TypedZoom(const std::string& fieldText);

    // The widths of the bar's panes while the message line (the last pane, which
    // takes what the others leave of `barWidth`) must show `messageWidth` pixels: the
    // view panes give up room from the last one back, never the zoom field (pane 0).
    // `widths` holds every pane's width, the message line's as -1.
    static std::vector<int> WidthsForMessage(std::vector<int> widths, int barWidth, int messageWidth);

private:
    int m_charWidth;
    std::array<Pane, kStatusViewPanes> m_panes{};
    std::string m_zoomText;
    bool m_zoomEnabled = false;
};

} // namespace glyph
