#include "dialogs/ControlPage.h"

#include "services/AppOptions.h"
#include "services/Resources.h"

#include <stdexcept>

namespace glyph {

int PageTitleTextId(int dialogId)
{
    return dialogId * 100000;
}

int ControlTextId(int dialogId, int controlId)
{
    return dialogId * 100000 + controlId;
}

int CaptionTextId(int dialogId, int controlId)
{
    return dialogId * 100000 + 60000 + controlId;
}

int EntriesTextId(int dialogId, int controlId)
{
    return dialogId * 100000 + 80000 + controlId;
}

int PageMessageTextId(int dialogId, int n)
{
    return dialogId * 100000 + 99000 + n;
}

std::string CControlPage::GetTitle() const
{
    return LoadResourceString(PageTitleTextId(m_nDialogId));
}

void CControlPage::Create()
{
    if (m_bCreated)
        return;
    m_bCreated = true;
    CreateControls();
    OnInitDialog();
}

void CControlPage::Handle(int id, PageEvent event)
{
    if (!m_bCreated || !HasControl(id))
        return;
    OnCommand(id, event);
}

void CControlPage::SetSelection(int id, int index)
{
    CtlState& c = Ctl(id);
    c.selection = (index >= 0 && index < static_cast<int>(c.items.size())) ? index : -1;
    if ((c.kind == CtlKind::Combo || c.kind == CtlKind::FontBox) && c.selection >= 0)
        c.text = c.items[c.selection];
}

const CtlState& CControlPage::Control(int id) const
{
    const auto it = m_controls.find(id);
    if (it == m_controls.end())
        throw std::out_of_range("page has no such control");
    return it->second;
}

CtlState& CControlPage::Ctl(int id)
{
    const auto it = m_controls.find(id);
    if (it == m_controls.end())
        throw std::out_of_range("page has no such control");
    return it->second;
}

CtlState& CControlPage::Add(int id, CtlKind kind)
{
    CtlState& c = m_controls[id];
    c.kind = kind;
    if (kind == CtlKind::Label || kind == CtlKind::Check || kind == CtlKind::Radio || kind == CtlKind::Button)
        c.text = LoadResourceString(ControlTextId(m_nDialogId, id));
    return c;
}

void CControlPage::Fill(int id, std::vector<std::string> items, std::vector<int> data)
{
    CtlState& c = Ctl(id);
    c.items = std::move(items);
    c.itemData = std::move(data);
    c.selection = -1;
}

void CControlPage::FillIds(int id, std::initializer_list<int> textIds)
{
    std::vector<std::string> items;
    for (int textId : textIds)
        items.push_back(LoadResourceString(textId));
    Fill(id, std::move(items));
}

void CControlPage::FillFixed(int id)
{
    std::vector<std::string> items;
    const std::string all = LoadResourceString(EntriesTextId(m_nDialogId, id));
    std::size_t start = 0;
    while (start <= all.size() && !all.empty()) {
        const std::size_t end = all.find('\n', start);
        items.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    Fill(id, std::move(items));
}

int CControlPage::Unit()
{
    return AppOptions().m_nUnit;
}

} // namespace glyph
