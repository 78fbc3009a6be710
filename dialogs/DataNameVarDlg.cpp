/*
 * Implements the ordering dialog over m_rows and a selected index. The move buttons reorder rows
 * while the selection follows the moved entry, and OnOK reduces the rows to positions and variable
 * pointers in their final order.
 */
#include "dialogs/DataNameVarDlg.h"

#include "document/Variable.h"

namespace glyph {

void CDataNameVarDlg::Select(int index)
{
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        m_nSelected = index;
}

int CDataNameVarDlg::EntryKind(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return -1;
    const VARCHANGEINFO& row = m_rows[static_cast<std::size_t>(index)];
    // A row's variable, when present, overrides the kind stored in the row itself.
    return row.m_pVariable != nullptr ? row.m_pVariable->m_nKind : row.m_nKind;
}

std::string CDataNameVarDlg::EntryText(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return {};
    const VARCHANGEINFO& row = m_rows[static_cast<std::size_t>(index)];
    // The variable's plain display value is read without a clock object, in its by-object clock
    // mode.
    return row.m_pVariable != nullptr ? row.m_pVariable->GetDisplayValue(nullptr, CLOCKMODE_BY_OBJECT) : row.m_strValue;
}

std::string CDataNameVarDlg::NameText() const
{
    const CVariable* variable = HasSelection() ? m_rows[static_cast<std::size_t>(m_nSelected)].m_pVariable : nullptr;
    return variable != nullptr ? variable->m_strName : std::string();
}

std::string CDataNameVarDlg::PromptText() const
{
    const CVariable* variable = HasSelection() ? m_rows[static_cast<std::size_t>(m_nSelected)].m_pVariable : nullptr;
    return variable != nullptr ? variable->m_strPrompt : std::string();
}

void CDataNameVarDlg::MoveTo(int position)
{
    // Moves that leave the rows or would not change the position are ignored, so OnUp at the top
    // and OnDown at the bottom do nothing.
    if (!HasSelection() || position < 0 || position >= static_cast<int>(m_rows.size()) || position == m_nSelected)
        return;
    const auto from = m_rows.begin() + m_nSelected;
    // Erase then insert: rows A B C D with A selected and position 2 give B C A D, with A still
    // selected at 2.
    VARCHANGEINFO moved = std::move(*from);
    m_rows.erase(from);
    m_rows.insert(m_rows.begin() + position, std::move(moved));
    m_nSelected = position;
}

void CDataNameVarDlg::OnOK()
{
    std::vector<VARCHANGEINFO> ordered;
    ordered.reserve(m_rows.size());
    for (const VARCHANGEINFO& row : m_rows) {
        VARCHANGEINFO entry;
        // The new position is the entry's index in the final order, counted from 0.
        entry.m_nIndex = static_cast<int>(ordered.size());
        entry.m_pVariable = row.m_pVariable;
        ordered.push_back(std::move(entry));
    }
    m_rows = std::move(ordered);
}

} // namespace glyph
