// A dialog page without a window. A page holds the state of each of its controls
// (text, list entries, selection, check, enabled, shown) keyed by the control's id,
// its rows for the window's layout, and handlers that the window calls after it has
// put the user's input into that state. The wx page (dialogs/wx/PagePanel) shows this
// state and forwards events; tests drive it directly.
//
// The window writes the page's state back into its controls without raising events
// (ChangeValue and the like), so a handler runs only for the user's own input.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace glyph {

// Texts of the pages' own controls come from the string table: the page title at
// dialog x 100000, a control's text at + id, the caption shown before a control
// that has no id of its own at + 60000 + id, fixed list entries (one a line) at
// + 80000 + id, and a page's messages at + 99000 + n.
int PageTitleTextId(int dialogId);
int ControlTextId(int dialogId, int controlId);
int CaptionTextId(int dialogId, int controlId);
int EntriesTextId(int dialogId, int controlId);
int PageMessageTextId(int dialogId, int n);

// Picture: a static picture whose text names a PNG file of the data folder.
enum class CtlKind { Label, Edit, MultiEdit, NumberEdit, DropList, Combo, Check, Radio, Button, Spin, Sample, FontBox,
                     Picture };

struct CtlState {
    CtlKind kind = CtlKind::Label;
    std::string text;                // label or button text, edit contents, a combo's edit field
    std::vector<std::string> items;  // list entries
    std::vector<int> itemData;       // a value per entry where the list carries one
    int selection = -1;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    bool readOnly = false;           // an edit that shows its text without taking input
    bool wholeText = false;          // an edit holding a path: as wide as its text (within the
                                     // room of the screen), its tip the whole text
};

// One row of a page's layout: a caption (a control of its own when captionId is
// set, else the text of CaptionTextId), the control, an optional second control
// (a spin) and a unit label. A row without a control id is a spacer.
struct PageRow {
    int captionId = 0;
    int controlId = 0;
    int secondId = 0;
    int unitId = 0;
    bool wide = false; // the control takes the whole row (check boxes, remark)
    int groupId = 0;   // the string of a group caption shown above this row, which opens the group
    bool newColumn = false; // the row opens a second column of rows beside the first
};

enum class PageEvent { Changed, KillFocus, SpinUp, SpinDown, Clicked };

class CControlPage {
public:
    explicit CControlPage(int dialogId) : m_nDialogId(dialogId) {}
    virtual ~CControlPage() = default;
    CControlPage(const CControlPage&) = delete;
    CControlPage& operator=(const CControlPage&) = delete;

    int GetDialogId() const { return m_nDialogId; }
    std::string GetTitle() const;
    // The page's window exists: it was shown once.
    bool IsCreated() const { return m_bCreated; }
    // First show: the controls are made and the page initialised.
    void Create();
    // The page comes to the front.
    virtual void OnSetActive() {}
    // The layout rows, top to bottom.
    virtual std::vector<PageRow> Layout() const = 0;

    // Events from the window, after it has put the input into the control's state:
    // a typed text, a chosen entry, a toggled box, a click, a focus loss, a spin step.
    void Handle(int id, PageEvent event);
    void SetText(int id, std::string text) { Ctl(id).text = std::move(text); }
    void SetSelection(int id, int index);
    void SetChecked(int id, bool checked) { Ctl(id).checked = checked; }

    const std::map<int, CtlState>& Controls() const { return m_controls; }
    const CtlState& Control(int id) const;
    bool HasControl(int id) const { return m_controls.count(id) != 0; }
    // The control a refused Validate puts the focus on (its text selected); 0 none.
    int GetFocusRequest() const { return m_nFocusRequest; }
    void ClearFocusRequest() { m_nFocusRequest = 0; }
    bool IsModified() const { return m_bModified; }

protected:
    // Makes the controls with their kinds and resource texts.
    virtual void CreateControls() = 0;
    virtual void OnInitDialog() = 0;
    virtual void OnCommand(int id, PageEvent event) = 0;

    CtlState& Ctl(int id);
    // A control with the text of ControlTextId (labels, boxes, buttons).
    CtlState& Add(int id, CtlKind kind);
    void Enable(int id, bool enable) { Ctl(id).enabled = enable; }
    void Show(int id, bool show) { Ctl(id).visible = show; }
    // Replaces a list's entries; nothing selected.
    void Fill(int id, std::vector<std::string> items, std::vector<int> data = {});
    // Entries from string ids.
    void FillIds(int id, std::initializer_list<int> textIds);
    // Entries from the page's fixed-entry text of that control.
    void FillFixed(int id);
    // Selects an entry; an index outside the list selects none.
    void Select(int id, int index) { SetSelection(id, index); }
    int Selection(int id) const { return Control(id).selection; }
    bool Checked(int id) const { return Control(id).checked; }
    const std::string& Text(int id) const { return Control(id).text; }
    void SetModified() { m_bModified = true; }
    void RequestFocus(int id) { m_nFocusRequest = id; }
    // The user's length unit.
    static int Unit();

private:
    int m_nDialogId;
    bool m_bCreated = false;
    bool m_bModified = false;
    int m_nFocusRequest = 0;
    std::map<int, CtlState> m_controls;
};

} // namespace glyph
