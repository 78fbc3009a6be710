// The object property sheet without its window: which pages an object gets, which
// page opens first, the pages added and removed while the sheet is open, and OK as
// validate-all-then-apply-all. The wx sheet shows the pages in this order and asks
// this class what to do; tests drive it without a display.
#pragma once

#include "dialogs/ObjectPage.h"
#include "objects/ObjectAttribs.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CBarcodePage;
class CDataSourcePage;
class CFontPage;
class CGeneralPage;
class CPicturePage;
class CRectPage;
class CRfidPage;
class CTextPage;

// Sheet results of the modal run.
inline constexpr int SHEET_OK = 1;
inline constexpr int SHEET_CANCEL = 2;

class CObjectSheet {
public:
    // The caption for the object's kind ("条码属性", "文字属性" ...; empty for others).
    static std::string CaptionFor(const CDrawObj& object);

    CObjectSheet(std::string caption, IPageServices& services);
    ~CObjectSheet();
    CObjectSheet(const CObjectSheet&) = delete;
    CObjectSheet& operator=(const CObjectSheet&) = delete;

    // Prepares the sheet for one object: its rectangle put in order, its pages
    // added, the start page shown. Answers the start page's index.
    int SetObject(CDrawObj* object);
    CDrawObj* GetObject() const { return m_pObject; }
    const std::string& GetCaption() const { return m_strCaption; }
    IPageServices& Services() const { return m_services; }
    TEXTATTRIB& GetTextAttrib() { return m_textAttrib; }

    CBarcodePage& BarcodePage() const { return *m_barcode; }
    CTextPage& TextPage() const { return *m_text; }
    CPicturePage& PicturePage() const { return *m_picture; }
    CRectPage& RectPage() const { return *m_rect; }
    CObjectPage* DataSourcePage() const;
    CDataSourcePage& DataSource() const { return *m_dataSource; }
    CFontPage& FontPage() const { return *m_font; }
    CRfidPage& RfidPage() const { return *m_rfid; }
    CGeneralPage& GeneralPage() const { return *m_general; }

    // The pages in the sheet, in order.
    const std::vector<CObjectPage*>& Pages() const { return m_pages; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int IndexOf(const CObjectPage& page) const;
    bool HasPage(const CObjectPage& page) const { return IndexOf(page) >= 0; }
    // A page added later goes last; a removed page keeps its state and writes
    // nothing unless it is added back. Each change counts up the page version.
    void AddPage(CObjectPage& page);
    void RemovePage(CObjectPage& page);
    int GetPagesVersion() const { return m_nPagesVersion; }

    // Shows the page at the index (created on first show); false outside the list.
    bool SetActivePage(int index);
    int GetActiveIndex() const { return m_nActive; }
    CObjectPage* GetActivePage() const;

    // OK: every created page in the sheet validates; the first that refuses comes
    // forward and nothing is stored. Then each stores, in page order.
    bool OnOK();

    // The tool tip of a control: the string whose id is the control's id.
    static std::optional<std::string> GetToolTipText(int controlId);

    // The object the data-source page edits the bindings of (its working holder);
    // the object itself while that page has not been shown.
    CDrawObj* DataHolder() const;

private:
    std::string m_strCaption;
    IPageServices& m_services;
    CDrawObj* m_pObject = nullptr;
    TEXTATTRIB m_textAttrib;
    // Every page the sheet owns, constructed in this order.
    std::unique_ptr<CBarcodePage> m_barcode;
    std::unique_ptr<CTextPage> m_text;
    std::unique_ptr<CPicturePage> m_picture;
    std::unique_ptr<CRectPage> m_rect;
    std::unique_ptr<CDataSourcePage> m_dataSource;
    std::unique_ptr<CFontPage> m_font;
    std::unique_ptr<CRfidPage> m_rfid;
    std::unique_ptr<CGeneralPage> m_general;
    std::vector<CObjectPage*> m_pages;
    int m_nActive = -1;
    int m_nPagesVersion = 0;
};

} // namespace glyph
