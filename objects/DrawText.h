// The text object (kind 2): the text its bound variables give, in one font, shown
// as a single line, as lines broken at line feeds and at the object's line length,
// or character by character along an arc. It sizes its rectangle to its text,
// hands its line layout to the printer drivers, and draws on the editing view, on
// printer contexts and into the monochrome bitmaps that printers receive.
#pragma once

#include "document/DocumentFonts.h"
#include "objects/DrawObj.h"
#include "objects/ObjectText.h"
#include "objects/TextLayout.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CGMFont;

// Bit of m_nFontStyle besides bold (0x1) and italic (0x2): white on a block of the
// text colour.
inline constexpr int FONTSTYLE_BOLD = 0x1;
inline constexpr int FONTSTYLE_ITALIC = 0x2;
inline constexpr int FONTSTYLE_REVERSE = 0x4;

class CDrawText : public CDrawObj, public IObjectFontFace {
    GLYPH_DECLARE_SERIAL(CDrawText)

public:
    // The loading constructor: every field is then read.
    CDrawText() { m_nKind = OBJKIND_TEXT; }
    // A new text at the rectangle, with the language's default face and size.
    explicit CDrawText(const CRect& rect);

    // The object font record: size in lfHeight, width scale in lfWidth, escapement
    // and orientation as given (the rotation x 900 unless noted).
    LOGFONT GetObjectFont(int escapement) const;
    LOGFONT GetObjectFont() const { return GetObjectFont(m_nRotation * 900); }
    std::string GetFontFace() const override { return m_strFaceName; }

    // The lines of the text for this object's line length, in label dots; returns 1,
    // or 0 when the lines would reach past kMaxTextExtent across: only the lines up
    // to there and one more are laid out.
    int LayoutLines(std::string_view text, const LOGFONT& objectFont, std::vector<CTextLineData>& lines) const;
    // The lines of one label's print text for a printer driver; returns as LayoutLines.
    int BuildPrintLayout(std::vector<CTextLineData>& lines, const CLabelNo* label, int clockMode = 0);
    // The last print or bitmap of the text was left empty because the text is longer
    // than any picture or page holds (kMaxTextExtent dots along or across its lines).
    bool WasTooLongToDraw() const { return m_bTooLongToDraw; }
    // The lines of the last multi-line fitting, in label dots.
    const std::vector<CTextLineData>& GetLines() const { return m_lines; }

    void Serialize(CArchive& ar) override;
    std::string GetDisplayText() override;
    std::string GetPrintText(const CLabelNo* label, int clockMode = 0) override;
    int GetWarningIcon() const override;
    void OnPrinterChanged(CGMDoc* doc) override;
    void RecalcRect() override;
    CRect GetDeviceRect(const CDC* dc, const CLabelNo* label = nullptr) const override;
    void MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view) override;
    void DrawTracker(IObjectView* view, CDC& dc, int state) override;
    void Draw(CDC& dc, IObjectView* view) override;
    void DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool strokeThinLines,
                      int clockMode = 0) override;
    // The print text of one label in label dots, white background and black ink
    // (inverted for reverse text); empty when the print text is.
    CMonoBitmap CreateMonoBitmap(const CLabelNo* label, int clockMode = 0) override;
    using CDrawObj::Clone;
    std::unique_ptr<CDrawObj> Clone() const override;
    // Fields 1-20; the line list is derived and not copied.
    void CopyFrom(const CDrawObj& source) override;
    bool IsEqual(const CDrawObj& other) const override;

    int m_nTextMode = TEXTMODE_SINGLELINE;
    int m_nReserved1 = 0;
    int m_nAlign = TEXTALIGN_LEFT;
    int m_nClipMode = 0;            // 0 no clipping, 1 clip, 2 ellipsis; kept for the page
    int m_nLineSpacing = LINESPACING_SINGLE;
    int m_nLineGap = 0;             // 0.01 mm, for custom spacing
    int m_nCharSpacing = 0;         // 0.01 mm after each character
    int m_bUseTemplate = 0;
    SharedText m_strTemplate;       // most texts have none
    std::string m_strFaceName;
    int m_nFontStyle = 0;           // FONTSTYLE_* bits
    int m_nCharSet = 1;
    int m_nFontSize = 0;            // 0.01 point
    int m_nWidthScale = 0;          // 1/10000 of normal; 0 = normal
    int m_nReserved2 = 0;
    int m_bStrikeOut = 0;
    int m_bUnderline = 0;
    int m_nPitchAndFamily = 0;
    COLORREF m_crColor = 0;
    COLORREF m_crColor2 = 0xFFFFFF;

private:
    enum class Target { View, Printer, Bitmap };
    struct Placement;

    bool IsReverse() const { return (m_nFontStyle & FONTSTYLE_REVERSE) != 0; }
    // The catalogue entry of the face when it is a printer-resident font.
    const CGMFont* ResidentFont() const;
    int PropertyInt(int id) const;
    // The device rectangle that a text occupies (dc: its units; none: label dots).
    CRect DeviceRectFor(const CDC* dc, std::string_view text) const;
    // Font scaling by a handle of a single-line text.
    void ScaleFontByHandle(int n, CPoint point);
    // Draws the text into the rectangle of a target with the colours set up.
    void Render(CDC& dc, IObjectView* view, const Placement& place, std::string_view text);
    void RenderLines(CDC& dc, IObjectView* view, const Placement& place, const std::vector<CTextLineData>& lines);
    void RenderArc(CDC& dc, IObjectView* view, const Placement& place, std::string_view text);

    // Whether the text is wider than `maxLines` + 1 lines of that limit can hold (only
    // a text too long to lay out cheaply is measured).
    bool TooWideForLines(std::string_view text, const LOGFONT& objectFont, int limit, std::size_t maxLines) const;
    // Whether a text of that device rectangle is too long to draw; notes the answer
    // for WasTooLongToDraw.
    bool NoteTooLongToDraw(const CRect& device, std::string_view text);

    std::vector<CTextLineData> m_lines;
    bool m_bTooLongToDraw = false;
};

// Registers the text object's class with the archive, so that loaders can create it.
void RegisterDrawTextClass();

} // namespace glyph
