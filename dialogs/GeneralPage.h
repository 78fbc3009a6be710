// The general page of the object property sheet: position, anchors (barcodes),
// rotation, mirror, background, position lock, not printed and the remark.
#pragma once

#include "dialogs/ObjectPage.h"
#include "objects/ObjectAttribs.h"

namespace glyph {

inline constexpr int IDC_GEN_REMARK = 1800;
inline constexpr int IDC_GEN_Y = 1803;
inline constexpr int IDC_GEN_X = 1804;
inline constexpr int IDC_GEN_LOCK = 1809;
inline constexpr int IDC_GEN_NOPRINT = 1810;
inline constexpr int IDC_GEN_XUNIT = 1811;
inline constexpr int IDC_GEN_YUNIT = 1812;
inline constexpr int IDC_GEN_ANCHOR_H = 1813;
inline constexpr int IDC_GEN_ANCHOR_V = 1814;
inline constexpr int IDC_GEN_ANCHOR_H_LABEL = 1815;
inline constexpr int IDC_GEN_ANCHOR_V_LABEL = 1816;
inline constexpr int IDC_GEN_ROTATION = 1817;
inline constexpr int IDC_GEN_MIRROR = 1818;
inline constexpr int IDC_GEN_BACKGROUND = 1819;
inline constexpr int IDC_GEN_INVERT = 1820;
inline constexpr int IDC_GEN_MIRROR_LABEL = 1821;
inline constexpr int IDC_GEN_ROTATION_LABEL = 1822;
inline constexpr int IDC_GEN_BACKGROUND_LABEL = 1823;

class CGeneralPage : public CObjectPage {
public:
    explicit CGeneralPage(CObjectSheet& sheet) : CObjectPage(sheet, IDD_GENERAL_PAGE) {}

    void OnApply() override;
    std::vector<PageRow> Layout() const override;
    const GENERALATTRIB& Record() const { return m_attrib; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    GENERALATTRIB m_attrib;
};

} // namespace glyph
