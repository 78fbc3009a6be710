// The barcode page of the object property sheet: symbology, module width, bar
// ratio, height, the options of each symbology, the placement and template of the
// readable line, and the colour. Module widths are whole printer dots up to what the
// driver offers; the font page is in the sheet exactly while the readable line is
// above or below the symbol.
#pragma once

#include "dialogs/ObjectPage.h"
#include "objects/ObjectAttribs.h"

namespace glyph {

inline constexpr int IDC_BC_USE_TEMPLATE = 1200;
inline constexpr int IDC_BC_TEMPLATE = 1201;
inline constexpr int IDC_BC_RATIO = 1202;
inline constexpr int IDC_BC_HEIGHT = 1203;
inline constexpr int IDC_BC_COLOR = 1204;
inline constexpr int IDC_BC_OPTION = 1205;
inline constexpr int IDC_BC_REDUCTION = 1206;
inline constexpr int IDC_BC_POSITION = 1207;
inline constexpr int IDC_BC_ALIGN = 1208;
inline constexpr int IDC_BC_VOFFSET = 1209;
inline constexpr int IDC_BC_HOFFSET = 1210;
inline constexpr int IDC_BC_LIST1 = 1211;
inline constexpr int IDC_BC_LIST1_LABEL = 1212;
inline constexpr int IDC_BC_LIST2_LABEL = 1213;
inline constexpr int IDC_BC_LIST3_LABEL = 1214;
inline constexpr int IDC_BC_SYMBOLOGY = 1215;
inline constexpr int IDC_BC_MODULE = 1216;
inline constexpr int IDC_BC_RATIO_LABEL = 1217;
inline constexpr int IDC_BC_VOFFSET_LABEL = 1218;
inline constexpr int IDC_BC_HOFFSET_LABEL = 1219;
inline constexpr int IDC_BC_ALIGN_LABEL = 1220;
inline constexpr int IDC_BC_VOFFSET_UNIT = 1221;
inline constexpr int IDC_BC_HOFFSET_UNIT = 1222;
inline constexpr int IDC_BC_LIST2 = 1223;
inline constexpr int IDC_BC_LIST3 = 1224;
inline constexpr int IDC_BC_OPTION2 = 1225;
inline constexpr int IDC_BC_HEIGHT_SPIN = 1226;
inline constexpr int IDC_BC_POSITION_LABEL = 1227;
inline constexpr int IDC_BC_HEIGHT_LABEL = 1228;
inline constexpr int IDC_BC_HEIGHT_UNIT = 1229;
inline constexpr int IDC_BC_REDUCTION_LABEL = 1230;
inline constexpr int IDC_BC_KEY = 1231;
inline constexpr int IDC_BC_SPARE = 1232;

// The symbology's name in the user-interface language; empty for an id without one.
std::string GetSymbologyName(int id);

class CBarcodePage : public CObjectPage {
public:
    explicit CBarcodePage(CObjectSheet& sheet) : CObjectPage(sheet, IDD_BARCODE_PAGE) {}

    void OnApply() override;
    std::vector<PageRow> Layout() const override;
    const BARCODEATTRIB& Record() const { return m_attrib; }
    void OnSetActive() override { CObjectPage::OnSetActive(); }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void FillModuleList(int previousSelection);
    void ApplySymbology();
    void FillSymbologyOptions(int symbology);
    void FillRatioList();
    void UpdateTextControls();
    void OptionChanged(int id);
    void ShowDependentOptions();
    int LabelDpi() const;

    BARCODEATTRIB m_attrib;
};

} // namespace glyph
