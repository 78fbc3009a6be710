#include "dialogs/TextPage.h"

#include "dialogs/FontPage.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/PageValues.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "objects/DrawText.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"

#include <algorithm>

namespace glyph {

namespace {

// String ids of the page's labels and of the texts its lists show.
constexpr int IDS_HALIGN_LEFT = 14042;
constexpr int IDS_HALIGN_RIGHT = 14043;
constexpr int IDS_HALIGN_CENTRE = 14044;
constexpr int IDS_HALIGN_JUSTIFY = 14045;
constexpr int IDS_CLIP_NONE = 14134;
constexpr int IDS_CLIP_TEXT = 14135;
constexpr int IDS_CLIP_ELLIPSIS = 14136;
constexpr int IDS_SPACING_SINGLE = 14145;
constexpr int IDS_SPACING_ONE_HALF = 14146;
constexpr int IDS_SPACING_DOUBLE = 14147;
constexpr int IDS_SPACING_CUSTOM = 14148;
constexpr int IDS_HALIGN_LABEL = 14187;
constexpr int IDS_LINEWIDTH_LABEL = 14189;
constexpr int IDS_VALIGN_LABEL = 14188;
constexpr int IDS_VALIGN_TOP = 14183;
constexpr int IDS_VALIGN_MIDDLE = 14184;
constexpr int IDS_VALIGN_BOTTOM = 14185;
constexpr int IDS_POSITION_LABEL = 14203;
constexpr int IDS_POSITION_BOTH_ENDS = 14204;
constexpr int IDS_POSITION_LEFT = 14205;
constexpr int IDS_POSITION_MIDDLE = 14206;
constexpr int IDS_POSITION_RIGHT = 14207;
constexpr int IDS_RADIUS_LABEL = 14181;
constexpr int IDS_WINDING_LABEL = 14190;
constexpr int IDS_WINDING_COUNTER_CLOCKWISE = 14193;
constexpr int IDS_WINDING_CLOCKWISE = 14194;
constexpr int IDS_DIRECTION_LABEL = 14191;
constexpr int IDS_DIRECTION_OUTWARD = 14195;
constexpr int IDS_DIRECTION_INWARD = 14196;

} // namespace

std::vector<PageRow> CTextPage::Layout() const
{
    return {{0, IDC_TEXT_SINGLE, 0, 0, true},
            {0, IDC_TEXT_MULTI, 0, 0, true},
            {0, IDC_TEXT_CIRCULAR, 0, 0, true},
            {IDC_TEXT_HALIGN_LABEL, IDC_TEXT_HALIGN},
            {IDC_TEXT_LINEWIDTH_LABEL, IDC_TEXT_LINEWIDTH, 0, IDC_TEXT_LINEWIDTH_UNIT},
            {IDC_TEXT_VALIGN_LABEL, IDC_TEXT_VALIGN},
            {IDC_TEXT_ANGLE_LABEL, IDC_TEXT_ANGLE},
            {IDC_TEXT_SPACING_LABEL, IDC_TEXT_SPACING},
            {IDC_TEXT_CUSTOM_LABEL, IDC_TEXT_CUSTOM, 0, IDC_TEXT_CUSTOM_UNIT},
            {0, IDC_TEXT_USE_TEMPLATE, 0, 0, true},
            {0, IDC_TEXT_TEMPLATE},
            {IDC_TEXT_CLIPPING_LABEL, IDC_TEXT_CLIPPING, 0, IDC_TEXT_SPARE_UNIT}};
}

void CTextPage::CreateControls()
{
    for (int id : {IDC_TEXT_SINGLE, IDC_TEXT_MULTI, IDC_TEXT_CIRCULAR})
        Add(id, CtlKind::Radio);
    for (int id : {IDC_TEXT_HALIGN_LABEL, IDC_TEXT_LINEWIDTH_LABEL, IDC_TEXT_LINEWIDTH_UNIT, IDC_TEXT_VALIGN_LABEL,
                   IDC_TEXT_ANGLE_LABEL, IDC_TEXT_SPACING_LABEL, IDC_TEXT_CUSTOM_LABEL, IDC_TEXT_CUSTOM_UNIT,
                   IDC_TEXT_CLIPPING_LABEL, IDC_TEXT_SPARE_UNIT})
        Add(id, CtlKind::Label);
    for (int id : {IDC_TEXT_HALIGN, IDC_TEXT_VALIGN, IDC_TEXT_SPACING, IDC_TEXT_CLIPPING})
        Add(id, CtlKind::DropList);
    for (int id : {IDC_TEXT_LINEWIDTH, IDC_TEXT_ANGLE, IDC_TEXT_CUSTOM, IDC_TEXT_TEMPLATE})
        Add(id, CtlKind::Edit);
    Add(IDC_TEXT_USE_TEMPLATE, CtlKind::Check);
    for (int id : {IDC_TEXT_CLIPPING_LABEL, IDC_TEXT_CLIPPING}) {
        Show(id, false);
        Enable(id, false);
    }
    Show(IDC_TEXT_SPARE_UNIT, false);
}

TEXTATTRIB& CTextPage::Record() const
{
    return Sheet().GetTextAttrib();
}

void CTextPage::OnInitDialog()
{
    const TEXTATTRIB& r = Record();
    SetText(IDC_TEXT_LINEWIDTH, ShownLength(r.lineWidth, Unit()));
    FillIds(IDC_TEXT_HALIGN, {IDS_HALIGN_LEFT, IDS_HALIGN_RIGHT, IDS_HALIGN_CENTRE, IDS_HALIGN_JUSTIFY});
    FillIds(IDC_TEXT_CLIPPING, {IDS_CLIP_NONE, IDS_CLIP_TEXT, IDS_CLIP_ELLIPSIS});
    FillIds(IDC_TEXT_SPACING, {IDS_SPACING_SINGLE, IDS_SPACING_ONE_HALF, IDS_SPACING_DOUBLE, IDS_SPACING_CUSTOM});
    Select(IDC_TEXT_HALIGN, r.horzAlign);
    Select(IDC_TEXT_CLIPPING, r.clipping);
    Select(IDC_TEXT_SPACING, r.lineSpacing);
    SetText(IDC_TEXT_CUSTOM, ShownLength(r.customSpacing, Unit()));
    SetChecked(IDC_TEXT_USE_TEMPLATE, r.useTemplate != 0);
    SetText(IDC_TEXT_TEMPLATE, r.charTemplate);
    SetText(IDC_TEXT_LINEWIDTH_UNIT, GetUnitName(Unit()));
    SetText(IDC_TEXT_CUSTOM_UNIT, GetUnitName(Unit()));
    if (r.textType == TEXTMODE_MULTILINE) {
        CheckType(IDC_TEXT_MULTI);
        ShowMultiLineControls();
    } else if (r.textType == TEXTMODE_CIRCULAR) {
        CheckType(IDC_TEXT_CIRCULAR);
        ShowCircularControls();
    } else {
        CheckType(IDC_TEXT_SINGLE);
        ShowSingleLineControls();
    }
}

void CTextPage::CheckType(int radioId)
{
    for (int id : {IDC_TEXT_SINGLE, IDC_TEXT_MULTI, IDC_TEXT_CIRCULAR})
        SetChecked(id, id == radioId);
}

void CTextPage::ShowAlignmentAndLineWidth()
{
    SetText(IDC_TEXT_HALIGN_LABEL, LoadResourceString(IDS_HALIGN_LABEL));
    FillIds(IDC_TEXT_HALIGN, {IDS_HALIGN_LEFT, IDS_HALIGN_RIGHT, IDS_HALIGN_CENTRE, IDS_HALIGN_JUSTIFY});
    Select(IDC_TEXT_HALIGN, Record().horzAlign);
    SetText(IDC_TEXT_LINEWIDTH_LABEL, LoadResourceString(IDS_LINEWIDTH_LABEL));
    SetText(IDC_TEXT_LINEWIDTH, ShownLength(Record().lineWidth, Unit()));
}

void CTextPage::ShowSingleLineControls()
{
    const TEXTATTRIB& r = Record();
    ShowAlignmentAndLineWidth();
    SetText(IDC_TEXT_VALIGN_LABEL, LoadResourceString(IDS_POSITION_LABEL));
    FillIds(IDC_TEXT_VALIGN, {IDS_POSITION_BOTH_ENDS, IDS_POSITION_LEFT, IDS_POSITION_MIDDLE, IDS_POSITION_RIGHT});
    Select(IDC_TEXT_VALIGN, r.docking);
    OnSelchangeHorzAlign();
    for (int id : {IDC_TEXT_SPACING_LABEL, IDC_TEXT_SPACING, IDC_TEXT_ANGLE_LABEL, IDC_TEXT_ANGLE,
                   IDC_TEXT_CUSTOM_LABEL, IDC_TEXT_CUSTOM, IDC_TEXT_CUSTOM_UNIT})
        Show(id, false);
    Show(IDC_TEXT_USE_TEMPLATE, true);
    Show(IDC_TEXT_TEMPLATE, true);
    Enable(IDC_TEXT_TEMPLATE, Checked(IDC_TEXT_USE_TEMPLATE));
}

void CTextPage::ShowMultiLineControls()
{
    const TEXTATTRIB& r = Record();
    ShowAlignmentAndLineWidth();
    for (int id : {IDC_TEXT_LINEWIDTH_LABEL, IDC_TEXT_LINEWIDTH, IDC_TEXT_LINEWIDTH_UNIT})
        Enable(id, true);
    SetText(IDC_TEXT_VALIGN_LABEL, LoadResourceString(IDS_VALIGN_LABEL));
    FillIds(IDC_TEXT_VALIGN, {IDS_VALIGN_TOP, IDS_VALIGN_MIDDLE, IDS_VALIGN_BOTTOM});
    Select(IDC_TEXT_VALIGN, r.vertAlign);
    Show(IDC_TEXT_VALIGN_LABEL, true);
    Show(IDC_TEXT_VALIGN, true);
    Show(IDC_TEXT_SPACING_LABEL, true);
    Show(IDC_TEXT_SPACING, true);
    Select(IDC_TEXT_SPACING, r.lineSpacing);
    SetText(IDC_TEXT_CUSTOM, ShownLength(r.customSpacing, Unit()));
    Show(IDC_TEXT_CUSTOM_LABEL, false);
    OnSelchangeLineSpacing();
    for (int id : {IDC_TEXT_ANGLE_LABEL, IDC_TEXT_ANGLE, IDC_TEXT_USE_TEMPLATE, IDC_TEXT_TEMPLATE})
        Show(id, false);
    Enable(IDC_TEXT_CLIPPING, false);
    Enable(IDC_TEXT_CLIPPING_LABEL, false);
}

void CTextPage::ShowCircularControls()
{
    const TEXTATTRIB& r = Record();
    SetText(IDC_TEXT_HALIGN_LABEL, LoadResourceString(IDS_WINDING_LABEL));
    FillIds(IDC_TEXT_HALIGN, {IDS_WINDING_CLOCKWISE, IDS_WINDING_COUNTER_CLOCKWISE});
    Select(IDC_TEXT_HALIGN, r.winding);
    SetText(IDC_TEXT_LINEWIDTH_LABEL, LoadResourceString(IDS_RADIUS_LABEL));
    SetText(IDC_TEXT_LINEWIDTH, ShownLength(r.radius, Unit()));
    for (int id : {IDC_TEXT_LINEWIDTH_LABEL, IDC_TEXT_LINEWIDTH, IDC_TEXT_LINEWIDTH_UNIT})
        Enable(id, true);
    SetText(IDC_TEXT_VALIGN_LABEL, LoadResourceString(IDS_DIRECTION_LABEL));
    FillIds(IDC_TEXT_VALIGN, {IDS_DIRECTION_OUTWARD, IDS_DIRECTION_INWARD});
    Select(IDC_TEXT_VALIGN, r.facing);
    Show(IDC_TEXT_VALIGN_LABEL, true);
    Show(IDC_TEXT_VALIGN, true);
    Show(IDC_TEXT_SPACING_LABEL, false);
    Show(IDC_TEXT_SPACING, false);
    Show(IDC_TEXT_ANGLE_LABEL, true);
    Show(IDC_TEXT_ANGLE, true);
    SetText(IDC_TEXT_ANGLE, std::to_string(r.startAngle));
    Show(IDC_TEXT_CUSTOM_LABEL, true);
    Show(IDC_TEXT_CUSTOM, true);
    SetText(IDC_TEXT_CUSTOM, std::to_string(r.arc));
    Show(IDC_TEXT_CUSTOM_UNIT, false);
    Show(IDC_TEXT_USE_TEMPLATE, false);
    Show(IDC_TEXT_TEMPLATE, false);
}

void CTextPage::OnSelchangeHorzAlign()
{
    if (!Checked(IDC_TEXT_SINGLE))
        return;
    const bool justified = Selection(IDC_TEXT_HALIGN) == TEXTALIGN_FILL;
    for (int id : {IDC_TEXT_LINEWIDTH_LABEL, IDC_TEXT_LINEWIDTH, IDC_TEXT_LINEWIDTH_UNIT})
        Enable(id, justified);
    Show(IDC_TEXT_VALIGN_LABEL, justified);
    Show(IDC_TEXT_VALIGN, justified);
}

void CTextPage::OnSelchangeLineSpacing()
{
    if (Selection(IDC_TEXT_SPACING) >= 0)
        Record().lineSpacing = Selection(IDC_TEXT_SPACING);
    const bool custom = Selection(IDC_TEXT_SPACING) == LINESPACING_CUSTOM;
    Show(IDC_TEXT_CUSTOM, custom);
    Show(IDC_TEXT_CUSTOM_UNIT, custom);
}

bool CTextPage::UsesPrinterFontInPrinterLanguage() const
{
    const CGMDoc* doc = Document();
    if (doc == nullptr || doc->GetLabelFormat().IsDriverMode())
        return false;
    const CGMFont* font = Sheet().FontPage().GetCurrentFont();
    if (font == nullptr) {
        const auto* fonts = dynamic_cast<const CFontsEnum*>(doc->GetFontCatalog());
        const auto* text = dynamic_cast<const CDrawText*>(Object());
        if (fonts != nullptr && text != nullptr)
            font = fonts->FindFont(text->m_strFaceName);
    }
    return font != nullptr && font->IsPrinterFont();
}

void CTextPage::OnSetActive()
{
    CObjectPage::OnSetActive();
    const CGMDoc* doc = Document();
    if (doc == nullptr || doc->GetLabelFormat().IsDriverMode())
        return;
    if (UsesPrinterFontInPrinterLanguage()) {
        if (Record().textType == TEXTMODE_CIRCULAR && Checked(IDC_TEXT_CIRCULAR)) {
            CheckType(IDC_TEXT_SINGLE);
            ShowSingleLineControls();
        }
        Enable(IDC_TEXT_CIRCULAR, false);
    } else {
        if (Record().textType == TEXTMODE_CIRCULAR && !Checked(IDC_TEXT_CIRCULAR)) {
            CheckType(IDC_TEXT_CIRCULAR);
            ShowCircularControls();
        }
        Enable(IDC_TEXT_CIRCULAR, true);
    }
}

void CTextPage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_TEXT_SINGLE:
    case IDC_TEXT_MULTI:
    case IDC_TEXT_CIRCULAR:
        if (event != PageEvent::Clicked || !Checked(id))
            break;
        CheckType(id);
        if (id == IDC_TEXT_SINGLE) {
            Record().textType = TEXTMODE_SINGLELINE;
            ShowSingleLineControls();
        } else if (id == IDC_TEXT_MULTI) {
            Record().textType = TEXTMODE_MULTILINE;
            ShowMultiLineControls();
        } else {
            Record().textType = TEXTMODE_CIRCULAR;
            ShowCircularControls();
        }
        break;
    case IDC_TEXT_USE_TEMPLATE:
        if (event == PageEvent::Clicked)
            Enable(IDC_TEXT_TEMPLATE, Checked(id));
        break;
    case IDC_TEXT_HALIGN:
        if (event == PageEvent::Changed)
            OnSelchangeHorzAlign();
        break;
    case IDC_TEXT_SPACING:
        if (event == PageEvent::Changed)
            OnSelchangeLineSpacing();
        break;
    case IDC_TEXT_CLIPPING:
        if (event == PageEvent::Changed) {
            SetModified();
            if (Selection(id) == 0)
                for (int control : {IDC_TEXT_LINEWIDTH_LABEL, IDC_TEXT_LINEWIDTH, IDC_TEXT_LINEWIDTH_UNIT})
                    Enable(control, false);
        }
        break;
    default:
        break;
    }
}

void CTextPage::OnApply()
{
    TEXTATTRIB& r = Record();
    const int unit = Unit();
    r.textType = Checked(IDC_TEXT_MULTI) ? TEXTMODE_MULTILINE
                 : Checked(IDC_TEXT_CIRCULAR) ? TEXTMODE_CIRCULAR
                                              : TEXTMODE_SINGLELINE;
    r.useTemplate = Checked(IDC_TEXT_USE_TEMPLATE) ? 1 : 0;
    r.charTemplate = Text(IDC_TEXT_TEMPLATE);
    const auto pick = [this](int id, int& value) {
        if (Selection(id) >= 0)
            value = Selection(id);
    };
    if (r.textType == TEXTMODE_CIRCULAR) {
        pick(IDC_TEXT_HALIGN, r.winding);
        pick(IDC_TEXT_VALIGN, r.facing);
        r.radius = EditedLength(Text(IDC_TEXT_LINEWIDTH), r.radius, unit);
        r.startAngle = ParseInt(Text(IDC_TEXT_ANGLE));
        r.arc = std::clamp(ParseInt(Text(IDC_TEXT_CUSTOM)), 0, 360);
    } else {
        pick(IDC_TEXT_HALIGN, r.horzAlign);
        pick(IDC_TEXT_VALIGN, r.textType == TEXTMODE_MULTILINE ? r.vertAlign : r.docking);
        r.lineWidth = EditedLength(Text(IDC_TEXT_LINEWIDTH), r.lineWidth, unit);
        r.customSpacing = EditedLength(Text(IDC_TEXT_CUSTOM), r.customSpacing, unit);
    }
    if (auto* text = dynamic_cast<CDrawText*>(Object()))
        r.StoreTo(*text);
}

} // namespace glyph
