// Print preview of a driver-mode document: wx's preview frame over a printout whose
// pages are drawn by the same page drawer as the printed PDF, through our device
// context at the preview's resolution. The frame is application-modal: the preview
// job holds the objects turned for printing until it closes. Its Print button closes
// it and runs the view's Print command.
#pragma once

#include <wx/print.h>

#include <functional>

namespace glyph {

class CGMDoc;
class CPrnProcessor;

class CDriverPagesPrintout : public wxPrintout {
public:
    // `onEnd` ends the preview job when the printout goes.
    CDriverPagesPrintout(CGMDoc& doc, CPrnProcessor& driver, int pages, std::function<void()> onEnd);
    ~CDriverPagesPrintout() override;

    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page >= 1 && page <= m_nPages; }
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;

private:
    CGMDoc& m_doc;
    CPrnProcessor& m_driver;
    int m_nPages;
    std::function<void()> m_onEnd;
};

// Opens the preview frame over the document's started preview job; `print` runs the
// view's Print command after the frame closed. Answers the frame (owned by wx), or
// nullptr when the preview could not be made (the job is then ended).
wxFrame* OpenLabelPreview(wxWindow* parent, CGMDoc& doc, int pages, std::function<void()> print);

} // namespace glyph
