// The page base of the object property sheet, without a window: a control page
// (dialogs/ControlPage.h) over the sheet's object.
//
// A page is created when the sheet first shows it: its controls are made and
// OnInitDialog loads its value record. On OK the sheet asks every created page to
// Validate, and only when all pass does each OnApply store its record.
#pragma once

#include "dialogs/ControlPage.h"
#include "platform/gdi/GdiTypes.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CDrawObj;
class CGMDoc;
class CObjectSheet;

// The dialog id of the object page shown last, kept for the process (0 at start).
extern int g_nLastObjectPageId;

// Dialog ids of the object pages.
inline constexpr int IDD_FONT_PAGE = 204;
inline constexpr int IDD_BARCODE_PAGE = 205;
inline constexpr int IDD_GENERAL_PAGE = 206;
inline constexpr int IDD_TEXT_PAGE = 207;
inline constexpr int IDD_SHAPE_PAGE = 208;
inline constexpr int IDD_DATASOURCE_PAGE = 209;
inline constexpr int IDD_PICTURE_PAGE = 210;
inline constexpr int IDD_RFID_PAGE = 249;

// What pages ask of the program around them; the wx sheet answers with the platform's
// choosers, tests with fixed answers.
class IPageServices {
public:
    virtual ~IPageServices() = default;
    virtual std::optional<COLORREF> ChooseColour(COLORREF initial) = 0;
    // A picture file (filter of the picture types); nothing on Cancel.
    virtual std::optional<std::string> ChoosePictureFile(const std::string& initial) = 0;
};

class CObjectPage : public CControlPage {
public:
    CObjectPage(CObjectSheet& sheet, int dialogId) : CControlPage(dialogId), m_sheet(sheet) {}

    // The page comes to the front.
    void OnSetActive() override;
    // Checks what the page would store; false keeps the sheet open on this page.
    virtual bool Validate() { return true; }
    // Stores the record into the object.
    virtual void OnApply() = 0;

protected:
    CObjectSheet& Sheet() const { return m_sheet; }
    CDrawObj* Object() const;
    CGMDoc* Document() const;
    IPageServices& Services() const;
    // The document's driver's answer to a capability question; 0 without one.
    int Capability(int what, int argument = 0) const;

private:
    CObjectSheet& m_sheet;
};

} // namespace glyph
