// The font page of the object property sheet: face, style, script, size, width
// scale, character spacing, strike-out, underline, white on black and colour of a
// text object or of a barcode's readable line. What it offers follows the chosen
// catalogue font: system fonts take any size, resident printer fonts only their own
// sizes and scales.
#pragma once

#include "dialogs/ObjectPage.h"
#include "objects/ObjectAttribs.h"

namespace glyph {

class CFontsEnum;
class CGMFont;

inline constexpr int IDC_FONT_NAME = 1100;
inline constexpr int IDC_FONT_STYLE = 1101;
inline constexpr int IDC_FONT_SIZE = 1102;
inline constexpr int IDC_FONT_SCRIPT = 1103;
inline constexpr int IDC_FONT_STRIKEOUT = 1104;
inline constexpr int IDC_FONT_UNDERLINE = 1105;
inline constexpr int IDC_FONT_REVERSE = 1106;
inline constexpr int IDC_FONT_WIDTHSCALE = 1107;
inline constexpr int IDC_FONT_COLOR = 1108;
inline constexpr int IDC_FONT_SAMPLE = 1109;
inline constexpr int IDC_FONT_HINT = 1110;
inline constexpr int IDC_FONT_WIDTHSPIN = 1111;
inline constexpr int IDC_FONT_SPACING = 1112;
inline constexpr int IDC_FONT_SPACING_UNIT = 1113;
inline constexpr int IDC_FONT_FILTER = 1114;

// One step of the width-scale spin for a system font, in tenths (1.00 = 10): finer
// steps near 1, coarser ones above, held to 0.1-10.
int StepWidthScale(int tenths, bool up);

class CFontPage : public CObjectPage {
public:
    explicit CFontPage(CObjectSheet& sheet) : CObjectPage(sheet, IDD_FONT_PAGE) {}

    void OnApply() override;
    std::vector<PageRow> Layout() const override;
    const FONTATTRIB& Record() const { return m_attrib; }
    // The catalogue font the page has resolved; nullptr before one is.
    const CGMFont* GetCurrentFont() const { return m_pCurrentFont; }
    // The sample's screen font for a screen of that resolution and its character
    // spacing in pixels; false without a current font.
    bool GetSampleFont(int screenDpi, LOGFONT& font, int& spacing) const;
    // Counts up each time the sample changes.
    int GetSampleVersion() const { return m_nSampleVersion; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    const CFontsEnum* Catalog() const;
    void FillNameBox(int filter);
    void FillStyles();
    void FillSizeTable();
    void FillFontList();
    void FillSizeList(int size);
    void UpdateSample() { ++m_nSampleVersion; }
    void ShowWidthScale();
    // The size list's current size (0.01 pt) from its selection or typed text.
    int ReadSize() const;
    void NameChanged(bool focusLost);
    void SizeChanged(PageEvent event);
    void WidthScaleEdited();
    void WidthScaleSpun(bool up);
    bool IsPrinterFont() const;
    int FindExact(int id, const std::string& text) const;

    FONTATTRIB m_attrib;
    const CGMFont* m_pCurrentFont = nullptr;
    int m_nLoadedWidthScale = 0;
    int m_nSampleVersion = 0;
};

} // namespace glyph
