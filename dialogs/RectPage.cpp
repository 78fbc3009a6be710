#include "dialogs/RectPage.h"

#include "dialogs/PageValues.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "printing/PrnProcessor.h"
#include "services/LengthUnits.h"

#include <algorithm>

namespace glyph {

namespace {

// String ids of the texts the page's lists show.
constexpr int IDS_LINE_SOLID = 14132;
constexpr int IDS_SHAPE_RECTANGLE = 14133;
constexpr int IDS_SHAPE_ROUNDED = 14149;
constexpr int IDS_SHAPE_ELLIPSE = 14150;

} // namespace

std::vector<PageRow> CRectPage::Layout() const
{
    return {{IDC_SHAPE_LENGTH_LABEL, IDC_SHAPE_LENGTH, 0, IDC_SHAPE_LENGTH_UNIT},
            {0, IDC_SHAPE_LINEWIDTH, 0, IDC_SHAPE_LINEWIDTH_UNIT},
            {0, IDC_SHAPE_STYLE},
            {0, IDC_SHAPE_LINECOLOR},
            {IDC_SHAPE_SHAPE_LABEL, IDC_SHAPE_SHAPE},
            {IDC_SHAPE_CORNER_LABEL, IDC_SHAPE_CORNER, 0, IDC_SHAPE_CORNER_UNIT},
            {IDC_SHAPE_WIDTH_LABEL, IDC_SHAPE_WIDTH, 0, IDC_SHAPE_WIDTH_UNIT},
            {IDC_SHAPE_HEIGHT_LABEL, IDC_SHAPE_HEIGHT, 0, IDC_SHAPE_HEIGHT_UNIT},
            {0, IDC_SHAPE_SQUARE, 0, 0, true},
            {0, IDC_SHAPE_FILL, 0, 0, true},
            {0, IDC_SHAPE_FILLCOLOR}};
}

void CRectPage::CreateControls()
{
    for (int id : {IDC_SHAPE_LENGTH_LABEL, IDC_SHAPE_SHAPE_LABEL, IDC_SHAPE_CORNER_LABEL, IDC_SHAPE_WIDTH_LABEL,
                   IDC_SHAPE_HEIGHT_LABEL, IDC_SHAPE_LENGTH_UNIT, IDC_SHAPE_LINEWIDTH_UNIT, IDC_SHAPE_CORNER_UNIT,
                   IDC_SHAPE_WIDTH_UNIT, IDC_SHAPE_HEIGHT_UNIT})
        Add(id, CtlKind::Label);
    for (int id : {IDC_SHAPE_LENGTH, IDC_SHAPE_LINEWIDTH, IDC_SHAPE_CORNER, IDC_SHAPE_WIDTH, IDC_SHAPE_HEIGHT})
        Add(id, CtlKind::Edit);
    Add(IDC_SHAPE_STYLE, CtlKind::DropList).enabled = false;
    Add(IDC_SHAPE_SHAPE, CtlKind::DropList);
    Add(IDC_SHAPE_LINECOLOR, CtlKind::Button);
    Add(IDC_SHAPE_FILLCOLOR, CtlKind::Button);
    Add(IDC_SHAPE_FILL, CtlKind::Check);
    CtlState& square = Add(IDC_SHAPE_SQUARE, CtlKind::Check);
    square.visible = false;
    square.enabled = false;
    for (int id : {IDC_SHAPE_CORNER_LABEL, IDC_SHAPE_CORNER, IDC_SHAPE_CORNER_UNIT})
        Show(id, false);
}

bool CRectPage::IsLine() const
{
    return Object()->m_nKind == OBJKIND_LINE;
}

void CRectPage::OnInitDialog()
{
    const bool colours = Capability(PRNCAP_COLOURS) != 0;
    if (!colours)
        Enable(IDC_SHAPE_LINECOLOR, false);
    if (IsLine())
        m_attrib.LoadFromLine(static_cast<const CDrawLine&>(*Object()));
    else
        m_attrib.LoadFromRect(static_cast<const CDrawRect&>(*Object()));

    FillIds(IDC_SHAPE_STYLE, {IDS_LINE_SOLID});
    Select(IDC_SHAPE_STYLE, m_attrib.lineStyle);
    FillIds(IDC_SHAPE_SHAPE, {IDS_SHAPE_RECTANGLE, IDS_SHAPE_ROUNDED, IDS_SHAPE_ELLIPSE});
    const int unit = Unit();
    if (IsLine()) {
        for (int id : {IDC_SHAPE_SQUARE, IDC_SHAPE_SHAPE_LABEL, IDC_SHAPE_SHAPE, IDC_SHAPE_HEIGHT_LABEL,
                       IDC_SHAPE_HEIGHT, IDC_SHAPE_HEIGHT_UNIT, IDC_SHAPE_WIDTH_LABEL, IDC_SHAPE_WIDTH,
                       IDC_SHAPE_WIDTH_UNIT, IDC_SHAPE_FILL, IDC_SHAPE_FILLCOLOR})
            Enable(id, false);
        SetText(IDC_SHAPE_LENGTH, ShownLength(m_attrib.length, unit));
    } else {
        for (int id : {IDC_SHAPE_LENGTH_LABEL, IDC_SHAPE_LENGTH, IDC_SHAPE_LENGTH_UNIT})
            Enable(id, false);
        SetText(IDC_SHAPE_HEIGHT, ShownLength(m_attrib.height, unit));
        SetText(IDC_SHAPE_WIDTH, ShownLength(m_attrib.width, unit));
        SetText(IDC_SHAPE_CORNER, ShownLength(m_attrib.cornerX, unit));
        if (Capability(PRNCAP_SHAPES) == 1) {
            Select(IDC_SHAPE_SHAPE, m_attrib.shape);
            OnSelchangeShape();
        } else {
            // The record keeps its shape: a printer that cannot draw it changes nothing.
            Enable(IDC_SHAPE_SHAPE_LABEL, false);
            Enable(IDC_SHAPE_SHAPE, false);
            Select(IDC_SHAPE_SHAPE, 0);
        }
        if (colours) {
            SetChecked(IDC_SHAPE_FILL, m_attrib.fill != 0);
        } else {
            Enable(IDC_SHAPE_FILL, false);
            SetChecked(IDC_SHAPE_FILL, false);
        }
        OnFillInside();
    }
    SetText(IDC_SHAPE_LINEWIDTH, ShownLength(m_attrib.lineWidth, unit));
    for (int id : {IDC_SHAPE_LENGTH_UNIT, IDC_SHAPE_LINEWIDTH_UNIT, IDC_SHAPE_CORNER_UNIT, IDC_SHAPE_WIDTH_UNIT,
                   IDC_SHAPE_HEIGHT_UNIT})
        SetText(id, GetUnitName(unit));
}

void CRectPage::OnSelchangeShape()
{
    if (Selection(IDC_SHAPE_SHAPE) >= 0)
        m_attrib.shape = Selection(IDC_SHAPE_SHAPE);
    const bool rounded = Selection(IDC_SHAPE_SHAPE) == RECTSHAPE_ROUNDED;
    for (int id : {IDC_SHAPE_CORNER_LABEL, IDC_SHAPE_CORNER, IDC_SHAPE_CORNER_UNIT})
        Show(id, rounded);
}

void CRectPage::OnFillInside()
{
    Enable(IDC_SHAPE_FILLCOLOR, Checked(IDC_SHAPE_FILL));
}

void CRectPage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_SHAPE_FILL:
        if (event == PageEvent::Clicked)
            OnFillInside();
        break;
    case IDC_SHAPE_SHAPE:
        if (event == PageEvent::Changed)
            OnSelchangeShape();
        break;
    case IDC_SHAPE_LINECOLOR:
    case IDC_SHAPE_FILLCOLOR:
        if (event == PageEvent::Clicked) {
            COLORREF& colour = id == IDC_SHAPE_LINECOLOR ? m_attrib.lineColor : m_attrib.fillColor;
            if (const auto chosen = Services().ChooseColour(colour)) {
                colour = *chosen;
                SetModified();
            }
        }
        break;
    case IDC_SHAPE_LENGTH:
    case IDC_SHAPE_LINEWIDTH:
    case IDC_SHAPE_HEIGHT:
    case IDC_SHAPE_WIDTH:
        if (event == PageEvent::Changed)
            SetModified();
        break;
    default:
        break;
    }
}

void CRectPage::OnApply()
{
    const int unit = Unit();
    m_attrib.lineWidth = std::max(EditedLength(Text(IDC_SHAPE_LINEWIDTH), m_attrib.lineWidth, unit), 1);
    if (IsLine()) {
        m_attrib.length = EditedLength(Text(IDC_SHAPE_LENGTH), m_attrib.length, unit);
        m_attrib.StoreToLine(static_cast<CDrawLine&>(*Object()));
        return;
    }
    m_attrib.height = EditedLength(Text(IDC_SHAPE_HEIGHT), m_attrib.height, unit);
    m_attrib.width = EditedLength(Text(IDC_SHAPE_WIDTH), m_attrib.width, unit);
    // A fill box the printer does not offer keeps the stored fill.
    if (Control(IDC_SHAPE_FILL).enabled)
        m_attrib.fill = Checked(IDC_SHAPE_FILL) ? 1 : 0;
    // One edit gives both radii; while it shows the stored radius both stay as stored.
    if (m_attrib.shape == RECTSHAPE_ROUNDED && Text(IDC_SHAPE_CORNER) != ShownLength(m_attrib.cornerX, unit)) {
        m_attrib.cornerX = ParseLength(Text(IDC_SHAPE_CORNER), unit);
        m_attrib.cornerY = m_attrib.cornerX;
    }
    m_attrib.StoreToRect(static_cast<CDrawRect&>(*Object()));
}

} // namespace glyph
