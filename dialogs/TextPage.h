// The text page of the object property sheet: single-line, multi-line or circular
// text, the alignments, line width, line spacing, the arc of circular text and the
// character template. It edits the sheet's TEXTATTRIB; the text type changes there
// at once, the rest on OK.
#pragma once

#include "dialogs/ObjectPage.h"
#include "objects/ObjectAttribs.h"

namespace glyph {

inline constexpr int IDC_TEXT_HALIGN = 1400;
inline constexpr int IDC_TEXT_CLIPPING = 1401;
inline constexpr int IDC_TEXT_TEMPLATE = 1402;
inline constexpr int IDC_TEXT_USE_TEMPLATE = 1403;
inline constexpr int IDC_TEXT_LINEWIDTH = 1404;
inline constexpr int IDC_TEXT_SPACING = 1405;
inline constexpr int IDC_TEXT_CUSTOM = 1406;
inline constexpr int IDC_TEXT_SINGLE = 1407;
inline constexpr int IDC_TEXT_MULTI = 1408;
inline constexpr int IDC_TEXT_CUSTOM_UNIT = 1409;
inline constexpr int IDC_TEXT_HALIGN_LABEL = 1410;
inline constexpr int IDC_TEXT_CLIPPING_LABEL = 1411;
inline constexpr int IDC_TEXT_SPACING_LABEL = 1412;
inline constexpr int IDC_TEXT_LINEWIDTH_LABEL = 1415;
inline constexpr int IDC_TEXT_LINEWIDTH_UNIT = 1416;
inline constexpr int IDC_TEXT_CIRCULAR = 1417;
inline constexpr int IDC_TEXT_ANGLE_LABEL = 1418;
inline constexpr int IDC_TEXT_ANGLE = 1419;
inline constexpr int IDC_TEXT_SPARE_UNIT = 1420;
inline constexpr int IDC_TEXT_VALIGN_LABEL = 1421;
inline constexpr int IDC_TEXT_VALIGN = 1422;
inline constexpr int IDC_TEXT_CUSTOM_LABEL = 1423;

class CTextPage : public CObjectPage {
public:
    explicit CTextPage(CObjectSheet& sheet) : CObjectPage(sheet, IDD_TEXT_PAGE) {}

    void OnSetActive() override;
    void OnApply() override;
    std::vector<PageRow> Layout() const override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    TEXTATTRIB& Record() const;
    void CheckType(int radioId);
    // The alignment list and line width that the single- and multi-line layouts share.
    void ShowAlignmentAndLineWidth();
    void ShowSingleLineControls();
    void ShowMultiLineControls();
    void ShowCircularControls();
    void OnSelchangeHorzAlign();
    void OnSelchangeLineSpacing();
    // The font the text prints with is resident in a printer that prints in its
    // own language.
    bool UsesPrinterFontInPrinterLanguage() const;
};

} // namespace glyph
