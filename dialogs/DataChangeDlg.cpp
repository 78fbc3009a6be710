/*
 * Implements the data-change dialog over m_rows and one selected index shared by every instance in
 * the process. The counter, name, value, editing and sample all read s_nLastIndex and check
 * HasSelection first, so an index left from a dialog with more rows is ignored until OnInitDialog
 * or Select replaces it. Sample offsets are counted in Unicode characters by skipping UTF-8
 * continuation bytes.
 */
#include "dialogs/DataChangeDlg.h"

#include "document/Variable.h"
#include "dialogs/DialogText.h"

namespace glyph {

namespace {

constexpr int IDS_SUBSTRING_COUNTER = 13014; // "子串： %d/%d"
constexpr int IDS_SHARE_NAME = 13015;        // "共享名称：%s"

// Unicode characters in UTF-8 text (continuation bytes are not counted).
long CountChars(const std::string& text)
{
    long count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

void CDataChangeDlg::OnInitDialog()
{
    if (m_rows.empty()) {
        // With no rows the remembered index is reset, so the next dialog starts at its last row.
        s_nLastIndex = -1;
        return;
    }
    // A remembered index still inside the rows is reselected as is; otherwise the last row is
    // chosen.
    Select(HasSelection() ? s_nLastIndex : static_cast<int>(m_rows.size()) - 1);
}

void CDataChangeDlg::Select(int index)
{
    // Out-of-range indexes are ignored and the previous choice stays.
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        s_nLastIndex = index;
}

std::string CDataChangeDlg::CounterText() const
{
    if (!HasSelection())
        return {};
    // The shown number is one-based: index 2 of five rows gives 3 and 5.
    return FormatResource(IDS_SUBSTRING_COUNTER, {std::to_string(s_nLastIndex + 1), std::to_string(m_rows.size())});
}

std::string CDataChangeDlg::NameText() const
{
    if (!HasSelection())
        return {};
    return FormatResource(IDS_SHARE_NAME, {m_rows[static_cast<std::size_t>(s_nLastIndex)].m_strName});
}

std::string CDataChangeDlg::SelectedValue() const
{
    return HasSelection() ? m_rows[static_cast<std::size_t>(s_nLastIndex)].m_strValue : std::string();
}

bool CDataChangeDlg::IsKindEditable(int kind)
{
    return kind == VARKIND_CONSTANT || kind == VARKIND_SERIAL || kind == VARKIND_KEYBOARD;
}

bool CDataChangeDlg::IsValueEditable() const
{
    return HasSelection() && IsKindEditable(m_rows[static_cast<std::size_t>(s_nLastIndex)].m_nKind);
}

void CDataChangeDlg::OnChangeData(const std::string& text)
{
    // Edits to rows of other kinds are dropped silently.
    if (IsValueEditable())
        m_rows[static_cast<std::size_t>(s_nLastIndex)].m_strValue = text;
}

std::string CDataChangeDlg::SampleText() const
{
    std::string sample;
    for (const VARCHANGEINFO& row : m_rows)
        sample += row.m_strValue;
    return sample;
}

std::pair<long, long> CDataChangeDlg::SampleSelection() const
{
    if (!HasSelection())
        return {0, 0};
    long start = 0;
    // The start is the character count of all rows before the selection; rows "ab", "中", "c" with
    // index 2 give start 3 and end 4.
    for (int i = 0; i < s_nLastIndex; ++i)
        start += CountChars(m_rows[static_cast<std::size_t>(i)].m_strValue);
    return {start, start + CountChars(m_rows[static_cast<std::size_t>(s_nLastIndex)].m_strValue)};
}

std::optional<CDataChangeDlg::FontChoice> CDataChangeDlg::ChooseFont(const std::string& dialogFace, int dialogCharSet,
                                                                     const std::string& interfaceFace) const
{
    // No choice is returned when the object has no font or its face and character set already
    // match the dialog's.
    if (!m_bHasFont || (m_nCharSet == dialogCharSet && m_strFaceName == dialogFace))
        return std::nullopt;
    const bool ownFace = m_nCharSet == 1 || m_nCharSet == 2;
    return FontChoice{ownFace ? m_strFaceName : interfaceFace, m_nCharSet};
}

} // namespace glyph
