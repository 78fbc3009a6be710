// The shape page of the object property sheet: a line's length, or a rectangle's
// width, height, shape, corner radius and fill; line width and colours for both.
#pragma once

#include "dialogs/ObjectPage.h"
#include "objects/ObjectAttribs.h"

namespace glyph {

inline constexpr int IDC_SHAPE_LENGTH = 1600;
inline constexpr int IDC_SHAPE_STYLE = 1601;
inline constexpr int IDC_SHAPE_SHAPE = 1602;
inline constexpr int IDC_SHAPE_SQUARE = 1603;
inline constexpr int IDC_SHAPE_SHAPE_LABEL = 1604;
inline constexpr int IDC_SHAPE_HEIGHT_LABEL = 1605;
inline constexpr int IDC_SHAPE_HEIGHT_UNIT = 1606;
inline constexpr int IDC_SHAPE_WIDTH_LABEL = 1607;
inline constexpr int IDC_SHAPE_WIDTH_UNIT = 1608;
inline constexpr int IDC_SHAPE_LENGTH_LABEL = 1610;
inline constexpr int IDC_SHAPE_LENGTH_UNIT = 1611;
inline constexpr int IDC_SHAPE_HEIGHT = 1612;
inline constexpr int IDC_SHAPE_WIDTH = 1613;
inline constexpr int IDC_SHAPE_LINEWIDTH = 1614;
inline constexpr int IDC_SHAPE_FILL = 1615;
inline constexpr int IDC_SHAPE_LINECOLOR = 1616;
inline constexpr int IDC_SHAPE_FILLCOLOR = 1617;
inline constexpr int IDC_SHAPE_CORNER = 1618;
inline constexpr int IDC_SHAPE_CORNER_LABEL = 1619;
inline constexpr int IDC_SHAPE_CORNER_UNIT = 1620;
inline constexpr int IDC_SHAPE_LINEWIDTH_UNIT = 1621;

class CRectPage : public CObjectPage {
public:
    explicit CRectPage(CObjectSheet& sheet) : CObjectPage(sheet, IDD_SHAPE_PAGE) {}

    void OnApply() override;
    std::vector<PageRow> Layout() const override;
    const SHAPEATTRIB& Record() const { return m_attrib; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    bool IsLine() const;
    void OnSelchangeShape();
    void OnFillInside();

    SHAPEATTRIB m_attrib;
};

} // namespace glyph
