#include "dialogs/ObjectPage.h"

#include "dialogs/ObjectSheet.h"
#include "document/Document.h"
#include "objects/DrawObj.h"
#include "printing/PrnProcessor.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <stdexcept>

namespace glyph {

int g_nLastObjectPageId = 0;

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

std::string CObjectPage::GetTitle() const
{
    return LoadResourceString(PageTitleTextId(m_nDialogId));
}

void CObjectPage::Create()
{
    if (m_bCreated)
        return;
    m_bCreated = true;
    CreateControls();
    OnInitDialog();
}

void CObjectPage::OnSetActive()
{
    g_nLastObjectPageId = m_nDialogId;
}

void CObjectPage::Handle(int id, PageEvent event)
{
    if (!m_bCreated || !HasControl(id))
        return;
    OnCommand(id, event);
}

void CObjectPage::SetSelection(int id, int index)
{
    CtlState& c = Ctl(id);
    c.selection = (index >= 0 && index < static_cast<int>(c.items.size())) ? index : -1;
    if ((c.kind == CtlKind::Combo || c.kind == CtlKind::FontBox) && c.selection >= 0)
        c.text = c.items[c.selection];
}

const CtlState& CObjectPage::Control(int id) const
{
    const auto it = m_controls.find(id);
    if (it == m_controls.end())
        throw std::out_of_range("page has no such control");
    return it->second;
}

CtlState& CObjectPage::Ctl(int id)
{
    const auto it = m_controls.find(id);
    if (it == m_controls.end())
        throw std::out_of_range("page has no such control");
    return it->second;
}

CtlState& CObjectPage::Add(int id, CtlKind kind)
{
    CtlState& c = m_controls[id];
    c.kind = kind;
    if (kind == CtlKind::Label || kind == CtlKind::Check || kind == CtlKind::Radio || kind == CtlKind::Button)
        c.text = LoadResourceString(ControlTextId(m_nDialogId, id));
    return c;
}

void CObjectPage::Fill(int id, std::vector<std::string> items, std::vector<int> data)
{
    CtlState& c = Ctl(id);
    c.items = std::move(items);
    c.itemData = std::move(data);
    c.selection = -1;
}

void CObjectPage::FillIds(int id, std::initializer_list<int> textIds)
{
    std::vector<std::string> items;
    for (int textId : textIds)
        items.push_back(LoadResourceString(textId));
    Fill(id, std::move(items));
}

void CObjectPage::FillFixed(int id)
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

CDrawObj* CObjectPage::Object() const
{
    return m_sheet.GetObject();
}

CGMDoc* CObjectPage::Document() const
{
    return Object() != nullptr ? Object()->m_pDocument : nullptr;
}

IPageServices& CObjectPage::Services() const
{
    return m_sheet.Services();
}

int CObjectPage::Capability(int what, int argument) const
{
    const CGMDoc* doc = Document();
    const CPrnProcessor* driver = doc != nullptr ? doc->GetPrinterDriver() : nullptr;
    return driver != nullptr ? driver->GetCapability(what, argument) : 0;
}

int CObjectPage::Unit()
{
    return AppOptions().m_nUnit;
}

} // namespace glyph
