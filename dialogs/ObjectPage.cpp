#include "dialogs/ObjectPage.h"

#include "dialogs/ObjectSheet.h"
#include "document/Document.h"
#include "objects/DrawObj.h"
#include "printing/PrnProcessor.h"

namespace glyph {

int g_nLastObjectPageId = 0;

void CObjectPage::OnSetActive()
{
    g_nLastObjectPageId = GetDialogId();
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

} // namespace glyph
