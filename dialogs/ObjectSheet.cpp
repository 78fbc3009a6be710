#include "dialogs/ObjectSheet.h"

#include "dialogs/BarcodePage.h"
#include "dialogs/DataSourcePage.h"
#include "dialogs/FontPage.h"
#include "dialogs/GeneralPage.h"
#include "dialogs/PicturePage.h"
#include "dialogs/RectPage.h"
#include "dialogs/RfidPage.h"
#include "dialogs/TextPage.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawPicture.h"
#include "objects/DrawText.h"
#include "services/Resources.h"

#include <algorithm>

namespace glyph {

namespace {

// String ids of the sheet's caption for each kind of object.
constexpr int IDS_CAPTION_BARCODE = 14009;
constexpr int IDS_CAPTION_TEXT = 14010;
constexpr int IDS_CAPTION_PICTURE = 14011;
constexpr int IDS_CAPTION_RECT = 14012;
constexpr int IDS_CAPTION_LINE = 14013;

} // namespace

std::string CObjectSheet::CaptionFor(const CDrawObj& object)
{
    switch (object.m_nKind) {
    case OBJKIND_BARCODE:
        return LoadResourceString(IDS_CAPTION_BARCODE);
    case OBJKIND_TEXT:
        return LoadResourceString(IDS_CAPTION_TEXT);
    case OBJKIND_PICTURE:
        return LoadResourceString(IDS_CAPTION_PICTURE);
    case OBJKIND_LINE:
        return LoadResourceString(IDS_CAPTION_LINE);
    case OBJKIND_RECT:
        return LoadResourceString(IDS_CAPTION_RECT);
    default:
        return {};
    }
}

CObjectSheet::CObjectSheet(std::string caption, IPageServices& services)
    : m_strCaption(std::move(caption)), m_services(services)
{
    m_barcode = std::make_unique<CBarcodePage>(*this);
    m_text = std::make_unique<CTextPage>(*this);
    m_picture = std::make_unique<CPicturePage>(*this);
    m_rect = std::make_unique<CRectPage>(*this);
    m_dataSource = std::make_unique<CDataSourcePage>(*this);
    m_font = std::make_unique<CFontPage>(*this);
    m_rfid = std::make_unique<CRfidPage>(*this);
    m_general = std::make_unique<CGeneralPage>(*this);
}

CObjectSheet::~CObjectSheet()
{
    // Pages go in the reverse order of their making.
    m_general.reset();
    m_rfid.reset();
    m_font.reset();
    m_dataSource.reset();
    m_rect.reset();
    m_picture.reset();
    m_text.reset();
    m_barcode.reset();
}

int CObjectSheet::SetObject(CDrawObj* object)
{
    m_pObject = object;
    if (object == nullptr)
        return 0;
    NormalizeObjectRect(*object);
    const auto addDataSource = [this] { AddPage(*m_dataSource); };
    switch (object->m_nKind) {
    case OBJKIND_BARCODE: {
        addDataSource();
        AddPage(*m_barcode);
        const int position = static_cast<const CDrawBarcode*>(object)->m_nTextPosition;
        if (position == BCTEXT_ABOVE || position == BCTEXT_BELOW)
            AddPage(*m_font);
        break;
    }
    case OBJKIND_TEXT:
        m_textAttrib.LoadFrom(static_cast<const CDrawText&>(*object));
        addDataSource();
        AddPage(*m_font);
        AddPage(*m_text);
        break;
    case OBJKIND_PICTURE:
        AddPage(*m_picture);
        if (static_cast<const CDrawPicture*>(object)->m_nSource == PICSOURCE_DATA)
            addDataSource();
        break;
    case OBJKIND_LINE:
    case OBJKIND_RECT:
        AddPage(*m_rect);
        break;
    case OBJKIND_RFID:
        addDataSource();
        AddPage(*m_rfid);
        break;
    default:
        break;
    }
    AddPage(*m_general);

    int start = 0;
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i]->GetDialogId() == g_nLastObjectPageId)
            start = i;
    SetActivePage(start);
    return start;
}

int CObjectSheet::IndexOf(const CObjectPage& page) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), &page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

void CObjectSheet::AddPage(CObjectPage& page)
{
    if (HasPage(page))
        return;
    m_pages.push_back(&page);
    ++m_nPagesVersion;
}

void CObjectSheet::RemovePage(CObjectPage& page)
{
    const int index = IndexOf(page);
    if (index < 0)
        return;
    CObjectPage* active = GetActivePage();
    m_pages.erase(m_pages.begin() + index);
    ++m_nPagesVersion;
    if (active == &page) {
        m_nActive = -1;
        SetActivePage(std::min(index, GetPageCount() - 1));
    } else if (active != nullptr) {
        m_nActive = IndexOf(*active);
    }
}

bool CObjectSheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    m_nActive = index;
    CObjectPage& page = *m_pages[index];
    page.Create();
    page.OnSetActive();
    return true;
}

CObjectPage* CObjectSheet::GetActivePage() const
{
    return m_nActive >= 0 && m_nActive < GetPageCount() ? m_pages[m_nActive] : nullptr;
}

bool CObjectSheet::OnOK()
{
    if (m_pObject == nullptr)
        return true;
    // Copied first: pages may add or remove pages while they store.
    const std::vector<CObjectPage*> pages = m_pages;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->IsCreated() && !pages[i]->Validate()) {
            SetActivePage(static_cast<int>(i));
            return false;
        }
    }
    for (CObjectPage* page : pages)
        if (page->IsCreated())
            page->OnApply();
    return true;
}

std::optional<std::string> CObjectSheet::GetToolTipText(int controlId)
{
    if (controlId == 0)
        return std::nullopt;
    std::string text = LoadResourceString(controlId);
    if (text.empty())
        return std::nullopt;
    return text;
}

CObjectPage* CObjectSheet::DataSourcePage() const
{
    return m_dataSource.get();
}

CDrawObj* CObjectSheet::DataHolder() const
{
    return m_dataSource->IsCreated() ? &m_dataSource->Holder() : m_pObject;
}

} // namespace glyph
