// The advanced print options sheet without its window: the pages a document's label
// format offers (page numbers and alignment marks in driver mode, copies from a data
// field with a data source, the print parameters always), each filled with a copy of
// its record. OK writes every added page's record back into the label format; Cancel
// writes nothing.
#pragma once

#include "dialogs/PrnAdvancedPages.h"

#include <string>
#include <vector>

namespace glyph {

class CGMDoc;

inline constexpr int IDS_PRN_ADVANCED_CAPTION = 14152; // "高级打印选项"

class CPrnAdvancedSheet {
public:
    // `defaultFace`: the face of the interface's default font.
    CPrnAdvancedSheet(CGMDoc& doc, IPrnAdvancedServices& services, std::string defaultFace);

    std::string GetCaption() const;
    // The added pages in tab order.
    const std::vector<CPrnAdvancedPage*>& Pages() const { return m_pages; }
    // OK: the pages shown store their controls, then the records go to the label format.
    void OnOK();

    CPrnPageNumPage& PageNumPage() { return m_pageNum; }
    CPrnPageMarks& MarksPage() { return m_marks; }
    CPrnPageDatabase& DatabasePage() { return m_database; }
    CPrnPageSprint& SprintPage() { return m_sprint; }

private:
    bool IsAdded(const CPrnAdvancedPage& page) const;

    CGMDoc& m_doc;
    CPrnPageNumPage m_pageNum;
    CPrnPageMarks m_marks;
    CPrnPageDatabase m_database;
    CPrnPageSprint m_sprint;
    std::vector<CPrnAdvancedPage*> m_pages;
};

} // namespace glyph
