/*
 * Implements the advanced sheet and the helpers its pages share. AddPagesFor builds the page list
 * for a variable kind and creates only the first page; SetActivePage creates the others as they
 * are reached. OnOK validates and applies only pages that were created, so a page never opened
 * leaves the working copy as it was. StepSpin, EnableGroup and NumberIn are the number-edit and
 * control-group helpers that pages call from their own handlers.
 */
#include "dialogs/DataAdvancedSheet.h"

#include "dialogs/DataAdvancedPages.h"
#include "dialogs/PageValues.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>

namespace glyph {

bool CDataAdvancedPage::StepSpin(int id, PageEvent event, std::initializer_list<SpinBinding> spins)
{
    // Any event other than a spin step is left to the caller's other handling.
    if (event != PageEvent::SpinUp && event != PageEvent::SpinDown)
        return false;
    for (const SpinBinding& spin : spins) {
        if (spin.spin != id)
            continue;
        // A disabled edit still consumes its spin event, but its text stays unchanged.
        if (!Control(spin.edit).enabled)
            return true;
        const int value = ParseInt(Text(spin.edit), spin.min);
        // A typed value outside the range is pulled back by the clamp: with min 0 and max 10, text
        // 15 stepped down gives 14 and is then shown as 10, and stepped up it stays 15 and is also
        // shown as 10.
        const int stepped = event == PageEvent::SpinUp ? (value < spin.max ? value + 1 : value)
                                                       : (value > spin.min ? value - 1 : value);
        SetText(spin.edit, IntToText(std::clamp(stepped, spin.min, spin.max)));
        return true;
    }
    return false;
}

void CDataAdvancedPage::EnableGroup(std::initializer_list<int> ids, bool on)
{
    for (int id : ids) {
        // Enabling leaves the controls as they are, so a group that was disabled comes back empty.
        Enable(id, on);
        if (on)
            continue;
        CtlState& control = Ctl(id);
        if (control.kind == CtlKind::Edit || control.kind == CtlKind::NumberEdit)
            control.text.clear();
        else if (control.kind == CtlKind::DropList)
            control.selection = -1;
    }
}

int CDataAdvancedPage::NumberIn(int id, int min, int max) const
{
    // The same clamp as StepSpin, so reading a value and stepping it agree on its range.
    return std::clamp(ParseInt(Text(id), min), min, max);
}

CDataAdvancedSheet::CDataAdvancedSheet(CObjectSheet& owner, int captionId)
    : m_owner(owner), m_strCaption(LoadResourceString(captionId))
{
}

CDataAdvancedSheet::~CDataAdvancedSheet() = default;

void CDataAdvancedSheet::AddPagesFor(int kind)
{
    // The old pointers are dropped from the list before it is rebuilt, so calling this again for
    // another kind does not keep stale entries in the order.
    m_pages.clear();
    if (kind == VARKIND_SERIAL) {
        m_serial = std::make_unique<CDataSerialPage>(m_owner, m_working);
        m_pages.push_back(m_serial.get());
    } else if (kind == VARKIND_SCRIPT) {
        m_script = std::make_unique<CDataScriptPage>(m_owner, m_working);
        m_pages.push_back(m_script.get());
    }
    // The kind-specific page, if any, is index 0; for other kinds the limit page comes first.
    m_limit = std::make_unique<CDataLimitPage>(m_owner, m_working);
    m_cut = std::make_unique<CDataCutPage>(m_owner, m_working);
    m_pages.push_back(m_limit.get());
    m_pages.push_back(m_cut.get());
    SetActivePage(0);
}

int CDataAdvancedSheet::IndexOf(const CObjectPage& page) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), &page);
    // Pages are matched by address, not by content; a page of another sheet gives -1.
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

bool CDataAdvancedSheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    m_nActive = index;
    m_pages[static_cast<std::size_t>(index)]->Create();
    m_pages[static_cast<std::size_t>(index)]->OnSetActive();
    return true;
}

CObjectPage* CDataAdvancedSheet::GetActivePage() const
{
    return m_nActive >= 0 && m_nActive < GetPageCount() ? m_pages[static_cast<std::size_t>(m_nActive)] : nullptr;
}

bool CDataAdvancedSheet::OnOK()
{
    // Every created page is checked before any of them applies, so a refusal leaves the working
    // copy untouched and puts the first refusing page in front.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i]->IsCreated() && !m_pages[i]->Validate()) {
            SetActivePage(static_cast<int>(i));
            return false;
        }
    }
    for (CObjectPage* page : m_pages)
        if (page->IsCreated())
            page->OnApply();
    return true;
}

void CDataAdvancedSheet::SetScriptReport(ScriptReport report)
{
    // Without a script page the report is dropped.
    if (m_script)
        m_script->SetReport(std::move(report));
}

} // namespace glyph
