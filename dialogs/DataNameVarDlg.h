// The order of the keyboard-input variables, without its window: a list of the
// prompted variables, the selected one's name and prompt, and buttons that move it
// to the top, one up, one down or to the end. OK hands back the variables in list
// order.
#pragma once

#include "dialogs/DataChangeDlg.h"

#include <string>
#include <vector>

namespace glyph {

class CDataNameVarDlg {
public:
    std::vector<VARCHANGEINFO> m_rows;

    // Entry 0 selected.
    void OnInitDialog() { m_nSelected = 0; }
    void Select(int index);
    int GetSelection() const { return m_nSelected; }
    // The line of entry `index`: its variable's kind and plain display value (the
    // row's own kind and value when it has no variable).
    int EntryKind(int index) const;
    std::string EntryText(int index) const;
    // The selected variable's name and prompt (empty without a selection).
    std::string NameText() const;
    std::string PromptText() const;

    // Each moves the selected entry, which stays selected; an entry already at that
    // end stays where it is.
    void OnFirst() { MoveTo(0); }
    void OnUp() { MoveTo(m_nSelected - 1); }
    void OnDown() { MoveTo(m_nSelected + 1); }
    void OnLast() { MoveTo(static_cast<int>(m_rows.size()) - 1); }
    // The rows become one per entry in list order: its new position, its variable,
    // kind 0 and empty texts.
    void OnOK();

private:
    bool HasSelection() const { return m_nSelected >= 0 && m_nSelected < static_cast<int>(m_rows.size()); }
    void MoveTo(int position);

    int m_nSelected = 0;
};

} // namespace glyph
