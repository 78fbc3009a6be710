// The owner-drawn controls of the data pages: the kind box and the sub-string list,
// both showing each variable kind's image before the text.
#pragma once

#include <wx/bitmap.h>
#include <wx/odcombo.h>
#include <wx/vlbox.h>

#include <string>
#include <vector>

namespace glyph {

class CDataSourcePage;

// The image of a variable kind 0-6 (16 x 13, magenta transparent); null otherwise.
wxBitmap VariableKindImage(int kind);
// The tool bar image of a sub-string command by button index 0-5 (13 x 12).
wxBitmap SubStringToolImage(int index);

// A drop list of the variable kinds: the kind's image, then its name.
class CDataTypeBox : public wxOwnerDrawnComboBox {
public:
    CDataTypeBox(wxWindow* parent, wxWindowID id);
    // Replaces the entries: one per text, its image that of its kind (-1: none).
    void SetKinds(const std::vector<std::string>& names, const std::vector<int>& kinds);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    // Each entry is as wide as its image and its text: the widest one decides the box's width.
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    std::vector<int> m_kinds;
};

// One line of the sub-string list: the kind's image and the text.
struct SubVarEntry {
    int kind = -1;
    std::string text;
};

// The sub-strings of an object, or the variables or record values of the data
// dialogs. With an owning data-source page it shows the page's sub-strings and its
// context menu's commands reach the page; without one it shows the entries it is
// given, and its context menu shows but does nothing.
class CSubVarListBox : public wxVListBox {
public:
    CSubVarListBox(wxWindow* parent, wxWindowID id, const wxSize& size);

    void SetOwningPage(CDataSourcePage* page) { m_pPage = page; }
    CDataSourcePage* GetOwningPage() const { return m_pPage; }
    // The data-change dialog lists record values rather than variables.
    void SetRecordMode(bool on) { m_bRecordMode = on; }
    bool IsRecordMode() const { return m_bRecordMode; }
    // The entries of a list without an owning page.
    void SetEntries(std::vector<SubVarEntry> entries);
    // Counts the entries again and repaints them.
    void Reload();
    // The enabled state of each context-menu command.
    bool IsMenuCommandEnabled(int command) const;
    // The kind and text of line n (the text as held: an empty one draws as "<empty>").
    SubVarEntry EntryAt(size_t n) const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    std::size_t EntryCount() const;
    void OnRightDown(wxMouseEvent& event);

    CDataSourcePage* m_pPage = nullptr;
    bool m_bRecordMode = false;
    std::vector<SubVarEntry> m_entries;
};

} // namespace glyph
