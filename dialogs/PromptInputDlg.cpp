#include "dialogs/PromptInputDlg.h"

#include <algorithm>

namespace glyph {

CPromptInputDlg::CPromptInputDlg(std::vector<PromptNote> notes) : m_notes(std::move(notes)) {}

int CPromptInputDlg::GetLastPage() const
{
    const int n = static_cast<int>(m_notes.size());
    return n == 0 ? 0 : (n - 1) / kPromptRowsPerPage;
}

int CPromptInputDlg::RowsOnPage(int page) const
{
    const int n = static_cast<int>(m_notes.size());
    if (page < 0 || page > GetLastPage())
        return 0;
    return n < (page + 1) * kPromptRowsPerPage ? n % kPromptRowsPerPage : kPromptRowsPerPage;
}

const CPromptInputDlg::PromptNote& CPromptInputDlg::RowNote(int row) const
{
    return m_notes.at(static_cast<std::size_t>(m_nPage * kPromptRowsPerPage + row));
}

void CPromptInputDlg::ReadPage(const std::vector<std::string>& fields)
{
    const int rows = std::min(RowsShown(), static_cast<int>(fields.size()));
    for (int row = 0; row < rows; ++row)
        m_notes[static_cast<std::size_t>(m_nPage * kPromptRowsPerPage + row)].m_strValue = fields[static_cast<std::size_t>(row)];
}

void CPromptInputDlg::NextPage(const std::vector<std::string>& fields)
{
    ReadPage(fields);
    m_nPage = std::min(m_nPage + 1, GetLastPage());
}

void CPromptInputDlg::PrevPage(const std::vector<std::string>& fields)
{
    ReadPage(fields);
    m_nPage = std::max(m_nPage - 1, 0);
}

CPromptInputDlg::ReturnAction CPromptInputDlg::OnReturn(Focus focus, int row, const std::vector<std::string>& fields)
{
    if (focus == Focus::okButton) {
        ReadPage(fields);
        return ReturnAction::closeOk;
    }
    if (focus != Focus::field || row < 0 || row >= RowsShown())
        return ReturnAction::nothing;
    if (row < RowsShown() - 1)
        return ReturnAction::nextField;
    if (CanGoOn()) {
        NextPage(fields);
        return ReturnAction::firstFieldShown;
    }
    return ReturnAction::focusOk;
}

} // namespace glyph
