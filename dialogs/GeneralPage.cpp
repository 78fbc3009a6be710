#include "dialogs/GeneralPage.h"

#include "dialogs/PageValues.h"
#include "objects/DrawObj.h"
#include "services/LengthUnits.h"

namespace glyph {

namespace {

// String ids of the texts the page's lists show.
constexpr int IDS_ANCHOR_LEFT = 14042;
constexpr int IDS_ANCHOR_RIGHT = 14043;
constexpr int IDS_ANCHOR_CENTRE = 14044;
constexpr int IDS_ANCHOR_TOP = 14183;
constexpr int IDS_ANCHOR_MIDDLE = 14184;
constexpr int IDS_ANCHOR_BOTTOM = 14185;
constexpr int IDS_BACKGROUND_TRANSPARENT = 14313;
constexpr int IDS_BACKGROUND_OPAQUE = 14314;
constexpr int IDS_ROTATION_0 = 14309;
constexpr int IDS_ROTATION_90 = 14310;
constexpr int IDS_ROTATION_180 = 14311;
constexpr int IDS_ROTATION_270 = 14312;
constexpr int IDS_MIRROR_NONE = 14315;
constexpr int IDS_MIRROR_HORIZONTAL = 14316;
constexpr int IDS_MIRROR_VERTICAL = 14317;

bool HasMirror(int kind)
{
    return kind == OBJKIND_BARCODE || kind == OBJKIND_TEXT || kind == OBJKIND_PICTURE;
}

} // namespace

std::vector<PageRow> CGeneralPage::Layout() const
{
    return {{0, IDC_GEN_X, 0, IDC_GEN_XUNIT},
            {0, IDC_GEN_Y, 0, IDC_GEN_YUNIT},
            {IDC_GEN_ANCHOR_H_LABEL, IDC_GEN_ANCHOR_H},
            {IDC_GEN_ANCHOR_V_LABEL, IDC_GEN_ANCHOR_V},
            {IDC_GEN_ROTATION_LABEL, IDC_GEN_ROTATION},
            {IDC_GEN_MIRROR_LABEL, IDC_GEN_MIRROR},
            {IDC_GEN_BACKGROUND_LABEL, IDC_GEN_BACKGROUND},
            {0, IDC_GEN_INVERT, 0, 0, true},
            {0, IDC_GEN_LOCK, 0, 0, true},
            {0, IDC_GEN_NOPRINT, 0, 0, true},
            {0, IDC_GEN_REMARK, 0, 0, true}};
}

void CGeneralPage::CreateControls()
{
    Add(IDC_GEN_X, CtlKind::Edit);
    Add(IDC_GEN_Y, CtlKind::Edit);
    Add(IDC_GEN_XUNIT, CtlKind::Label);
    Add(IDC_GEN_YUNIT, CtlKind::Label);
    for (int id : {IDC_GEN_ANCHOR_H_LABEL, IDC_GEN_ANCHOR_V_LABEL, IDC_GEN_ROTATION_LABEL, IDC_GEN_MIRROR_LABEL,
                   IDC_GEN_BACKGROUND_LABEL})
        Add(id, CtlKind::Label);
    for (int id : {IDC_GEN_ANCHOR_H, IDC_GEN_ANCHOR_V, IDC_GEN_ROTATION, IDC_GEN_MIRROR, IDC_GEN_BACKGROUND})
        Add(id, CtlKind::DropList);
    Add(IDC_GEN_INVERT, CtlKind::Check);
    Add(IDC_GEN_LOCK, CtlKind::Check);
    Add(IDC_GEN_NOPRINT, CtlKind::Check);
    Add(IDC_GEN_REMARK, CtlKind::MultiEdit);
}

void CGeneralPage::OnInitDialog()
{
    CDrawObj& object = *Object();
    m_attrib.LoadFrom(object);
    SetText(IDC_GEN_X, ShownLength(m_attrib.x, Unit()));
    SetText(IDC_GEN_Y, ShownLength(m_attrib.y, Unit()));
    SetChecked(IDC_GEN_NOPRINT, (m_attrib.flags & OBJFLAG_NOPRINT) != 0);
    const bool locked = (m_attrib.flags & OBJFLAG_LOCKED) != 0;
    SetChecked(IDC_GEN_LOCK, locked);
    Enable(IDC_GEN_X, !locked);
    Enable(IDC_GEN_Y, !locked);
    SetText(IDC_GEN_REMARK, m_attrib.remark);
    SetText(IDC_GEN_XUNIT, GetUnitName(Unit()));
    SetText(IDC_GEN_YUNIT, GetUnitName(Unit()));

    if (object.m_nKind == OBJKIND_BARCODE) {
        FillIds(IDC_GEN_ANCHOR_H, {IDS_ANCHOR_LEFT, IDS_ANCHOR_RIGHT, IDS_ANCHOR_CENTRE});
        FillIds(IDC_GEN_ANCHOR_V, {IDS_ANCHOR_TOP, IDS_ANCHOR_MIDDLE, IDS_ANCHOR_BOTTOM});
        Select(IDC_GEN_ANCHOR_H, m_attrib.anchorH);
        Select(IDC_GEN_ANCHOR_V, m_attrib.anchorV);
    } else {
        for (int id : {IDC_GEN_ANCHOR_H, IDC_GEN_ANCHOR_V, IDC_GEN_ANCHOR_H_LABEL, IDC_GEN_ANCHOR_V_LABEL})
            Enable(id, false);
    }
    FillIds(IDC_GEN_BACKGROUND, {IDS_BACKGROUND_OPAQUE, IDS_BACKGROUND_TRANSPARENT});
    FillIds(IDC_GEN_ROTATION, {IDS_ROTATION_0, IDS_ROTATION_90, IDS_ROTATION_180, IDS_ROTATION_270});
    FillIds(IDC_GEN_MIRROR, {IDS_MIRROR_NONE, IDS_MIRROR_HORIZONTAL, IDS_MIRROR_VERTICAL});
    Select(IDC_GEN_BACKGROUND, m_attrib.background);
    Select(IDC_GEN_ROTATION, m_attrib.rotation);
    Select(IDC_GEN_MIRROR, (m_attrib.flags & OBJFLAG_MIRROR) >> OBJFLAG_MIRROR_SHIFT);
    if (!HasMirror(object.m_nKind)) {
        Show(IDC_GEN_MIRROR, false);
        Show(IDC_GEN_MIRROR_LABEL, false);
    }
    Show(IDC_GEN_INVERT, false);
}

void CGeneralPage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_GEN_LOCK:
        if (event == PageEvent::Clicked) {
            m_attrib.flags = Checked(id) ? (m_attrib.flags | OBJFLAG_LOCKED) : (m_attrib.flags & ~OBJFLAG_LOCKED);
            Enable(IDC_GEN_X, !Checked(id));
            Enable(IDC_GEN_Y, !Checked(id));
        }
        break;
    case IDC_GEN_NOPRINT:
        if (event == PageEvent::Clicked)
            m_attrib.flags = Checked(id) ? (m_attrib.flags | OBJFLAG_NOPRINT) : (m_attrib.flags & ~OBJFLAG_NOPRINT);
        break;
    case IDC_GEN_X:
    case IDC_GEN_Y:
        if (event == PageEvent::Changed)
            SetModified();
        break;
    default:
        break;
    }
}

void CGeneralPage::OnApply()
{
    CDrawObj& object = *Object();
    m_attrib.x = EditedLength(Text(IDC_GEN_X), m_attrib.x, Unit());
    m_attrib.y = EditedLength(Text(IDC_GEN_Y), m_attrib.y, Unit());
    m_attrib.remark = Text(IDC_GEN_REMARK);
    // A list without a selection (a stored value it does not offer) keeps the value.
    if (Selection(IDC_GEN_ROTATION) >= 0)
        m_attrib.rotation = Selection(IDC_GEN_ROTATION);
    if (Selection(IDC_GEN_BACKGROUND) >= 0)
        m_attrib.background = Selection(IDC_GEN_BACKGROUND);
    if (object.m_nKind == OBJKIND_BARCODE) {
        if (Selection(IDC_GEN_ANCHOR_H) >= 0)
            m_attrib.anchorH = Selection(IDC_GEN_ANCHOR_H);
        if (Selection(IDC_GEN_ANCHOR_V) >= 0)
            m_attrib.anchorV = Selection(IDC_GEN_ANCHOR_V);
    }
    if (HasMirror(object.m_nKind) && Selection(IDC_GEN_MIRROR) >= 0)
        m_attrib.flags = (m_attrib.flags & ~OBJFLAG_MIRROR) | (Selection(IDC_GEN_MIRROR) << OBJFLAG_MIRROR_SHIFT);
    m_attrib.StoreTo(object);
}

} // namespace glyph
