#include "dialogs/PrnAdvancedSheet.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "services/Resources.h"

#include <algorithm>

namespace glyph {

CPrnAdvancedSheet::CPrnAdvancedSheet(CGMDoc& doc, IPrnAdvancedServices& services, std::string defaultFace)
    : m_doc(doc), m_pageNum(services, std::move(defaultFace))
{
    const CLabelFormat& format = doc.GetLabelFormat();
    if (format.IsDriverMode()) {
        m_pageNum.m_info = format.m_pageNumber;
        m_pages.push_back(&m_pageNum);
        if (const std::string marks = format.GetProperty(LFPROP_PAGEMARKS); !marks.empty())
            m_marks.m_info.FromText(marks);
        m_pages.push_back(&m_marks);
    }
    if (doc.GetRecordCount() != RECORDS_CLOSED) {
        m_database.m_strFieldList = format.m_strFieldList;
        if (const std::string copies = format.GetProperty(LFPROP_DATACOPIES); !copies.empty())
            m_database.m_info.FromText(copies);
        m_pages.push_back(&m_database);
    }
    if (const std::string options = format.GetProperty(LFPROP_OUTPUTOPTIONS); !options.empty())
        m_sprint.m_info.FromText(options);
    m_pages.push_back(&m_sprint);
}

std::string CPrnAdvancedSheet::GetCaption() const { return LoadResourceString(IDS_PRN_ADVANCED_CAPTION); }

bool CPrnAdvancedSheet::IsAdded(const CPrnAdvancedPage& page) const
{
    return std::find(m_pages.begin(), m_pages.end(), &page) != m_pages.end();
}

void CPrnAdvancedSheet::OnOK()
{
    // A page never shown keeps the record it was given and writes it back unchanged.
    for (CPrnAdvancedPage* page : m_pages)
        page->OnApply();
    CLabelFormat& format = m_doc.GetLabelFormat();
    if (IsAdded(m_pageNum))
        format.m_pageNumber = m_pageNum.m_info;
    if (IsAdded(m_marks))
        format.SetProperty(LFPROP_PAGEMARKS, m_marks.m_info.ToText());
    if (IsAdded(m_database))
        format.SetProperty(LFPROP_DATACOPIES, m_database.m_info.ToText());
    format.SetProperty(LFPROP_OUTPUTOPTIONS, m_sprint.m_info.ToText());
}

} // namespace glyph
