#include "dialogs/PicturePage.h"

#include "dialogs/ObjectSheet.h"
#include "dialogs/PageValues.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "objects/DrawPicture.h"
#include "objects/PictureImage.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

namespace glyph {

namespace {

// String ids of the texts the page's lists show.
constexpr int IDS_PIC_SOURCE_EMBEDDED = 14113;
constexpr int IDS_PIC_SOURCE_LINKED = 14114;
constexpr int IDS_PIC_SOURCE_DATA = 14115;
constexpr int IDS_PIC_SCALE_ORIGINAL = 14116;
constexpr int IDS_PIC_SCALE_PROPORTIONAL = 14117;
constexpr int IDS_PIC_SCALE_FIT = 14118;
constexpr int IDS_PIC_ALIGN_CENTRE = 14119;
constexpr int IDS_PIC_ALIGN_TOP_LEFT = 14120;
constexpr int IDS_PIC_ALIGN_TOP_CENTRE = 14121;
constexpr int IDS_PIC_ALIGN_TOP_RIGHT = 14122;
constexpr int IDS_PIC_ALIGN_MIDDLE_RIGHT = 14123;
constexpr int IDS_PIC_ALIGN_BOTTOM_RIGHT = 14124;
constexpr int IDS_PIC_ALIGN_BOTTOM_CENTRE = 14125;
constexpr int IDS_PIC_ALIGN_BOTTOM_LEFT = 14126;
constexpr int IDS_PIC_ALIGN_MIDDLE_LEFT = 14127;
constexpr int IDS_PIC_INVALID_STOP = 14128;
constexpr int IDS_PIC_INVALID_ASK = 14129;
constexpr int IDS_PIC_INVALID_MARK = 14130;
constexpr int IDS_PIC_INVALID_IGNORE_ALL = 14131;
// The reason told for a picture file the reader refused without saying why (a file
// without an extension, pixels that cannot be drawn).
constexpr int IDS_PIC_NO_PICTURE = 20936;

} // namespace

// ---- size rules ----

void PictureScale::Separate(int nw, int nh, int& width, int& height) const
{
    if (n0w != 0)
        width = MulDiv(nw, w0, n0w);
    if (n0h != 0)
        height = MulDiv(nh, h0, n0h);
}

void PictureScale::Common(int nw, int nh, int& width, int& height) const
{
    if (n0w == 0 || n0h == 0)
        return;
    if (MulDiv(h0, 100, n0h) < MulDiv(w0, 100, n0w)) {
        width = MulDiv(nw, h0, n0h);
        height = MulDiv(nh, h0, n0h);
    } else {
        width = MulDiv(nw, w0, n0w);
        height = MulDiv(nh, w0, n0w);
    }
}

void PictureScale::FitWithAspect(int nw, int nh, int& width, int& height) const
{
    if (nw == 0 || nh == 0)
        return;
    if (MulDiv(h0, 100, nh) < MulDiv(w0, 100, nw))
        width = MulDiv(h0, nw, nh);
    else
        height = MulDiv(w0, nh, nw);
}

// ---- the page ----

std::vector<PageRow> CPicturePage::Layout() const
{
    return {{0, IDC_PIC_SOURCE},
            {0, IDC_PIC_FILE, 0, 0, true},
            {0, IDC_PIC_BROWSE},
            {0, IDC_PIC_SCALING},
            {0, IDC_PIC_WIDTH, 0, IDC_PIC_WIDTH_UNIT},
            {0, IDC_PIC_WIDTH_PERCENT},
            {0, IDC_PIC_HEIGHT, 0, IDC_PIC_HEIGHT_UNIT},
            {0, IDC_PIC_HEIGHT_PERCENT},
            {0, IDC_PIC_KEEP_ASPECT, 0, 0, true},
            {IDC_PIC_ALIGN_LABEL, IDC_PIC_ALIGN},
            {0, IDC_PIC_GROUP, 0, 0, true},
            {IDC_PIC_INVALID_LABEL, IDC_PIC_INVALID}};
}

void CPicturePage::CreateControls()
{
    Add(IDC_PIC_SOURCE, CtlKind::DropList);
    Add(IDC_PIC_FILE, CtlKind::Label);
    Add(IDC_PIC_BROWSE, CtlKind::Button);
    Add(IDC_PIC_KEEP_ASPECT, CtlKind::Check);
    Add(IDC_PIC_WIDTH, CtlKind::Edit);
    Add(IDC_PIC_HEIGHT, CtlKind::Edit);
    Add(IDC_PIC_WIDTH_PERCENT, CtlKind::NumberEdit);
    Add(IDC_PIC_HEIGHT_PERCENT, CtlKind::NumberEdit);
    Add(IDC_PIC_WIDTH_UNIT, CtlKind::Label);
    Add(IDC_PIC_HEIGHT_UNIT, CtlKind::Label);
    Add(IDC_PIC_SCALING, CtlKind::DropList);
    Add(IDC_PIC_ALIGN_LABEL, CtlKind::Label);
    Add(IDC_PIC_ALIGN, CtlKind::DropList);
    Add(IDC_PIC_INVALID_LABEL, CtlKind::Label);
    Add(IDC_PIC_INVALID, CtlKind::DropList).enabled = false;
    Add(IDC_PIC_GROUP, CtlKind::Label);
}

void CPicturePage::OnInitDialog()
{
    m_attrib.LoadFrom(static_cast<const CDrawPicture&>(*Object()));
    m_scale = {m_attrib.width, m_attrib.height, m_attrib.naturalWidth, m_attrib.naturalHeight};

    FillIds(IDC_PIC_SOURCE, {IDS_PIC_SOURCE_EMBEDDED, IDS_PIC_SOURCE_LINKED, IDS_PIC_SOURCE_DATA});
    Select(IDC_PIC_SOURCE, m_attrib.source);
    Show(IDC_PIC_BROWSE, m_attrib.source != PICSOURCE_DATA);
    FillIds(IDC_PIC_SCALING, {IDS_PIC_SCALE_ORIGINAL, IDS_PIC_SCALE_PROPORTIONAL, IDS_PIC_SCALE_FIT});
    Select(IDC_PIC_SCALING, m_attrib.scaling);
    FillIds(IDC_PIC_ALIGN, {IDS_PIC_ALIGN_CENTRE, IDS_PIC_ALIGN_TOP_LEFT, IDS_PIC_ALIGN_TOP_CENTRE, IDS_PIC_ALIGN_TOP_RIGHT,
                            IDS_PIC_ALIGN_MIDDLE_RIGHT, IDS_PIC_ALIGN_BOTTOM_RIGHT, IDS_PIC_ALIGN_BOTTOM_CENTRE,
                            IDS_PIC_ALIGN_BOTTOM_LEFT, IDS_PIC_ALIGN_MIDDLE_LEFT});
    Select(IDC_PIC_ALIGN, m_attrib.align);
    FillIds(IDC_PIC_INVALID,
            {IDS_PIC_INVALID_STOP, IDS_PIC_INVALID_ASK, IDS_PIC_INVALID_MARK, IDS_PIC_INVALID_IGNORE_ALL});
    Select(IDC_PIC_INVALID, m_attrib.invalidAction);
    SetChecked(IDC_PIC_KEEP_ASPECT, m_attrib.keepAspect != 0);
    // The scaling rule runs on the opening sizes, which it keeps as they are.
    OnSelchangeScaling();
    SetText(IDC_PIC_FILE, m_attrib.source == PICSOURCE_DATA ? Object()->GetDisplayText() : m_attrib.fileName);
    SetText(IDC_PIC_WIDTH_UNIT, GetUnitName(Unit()));
    SetText(IDC_PIC_HEIGHT_UNIT, GetUnitName(Unit()));
}

void CPicturePage::ShowSizes(int skip)
{
    const auto percent = [](int size, int natural) {
        return natural != 0 ? std::to_string(MulDiv(size, 100, natural)) : std::string();
    };
    if (skip != IDC_PIC_WIDTH)
        SetText(IDC_PIC_WIDTH, ShownLength(m_attrib.width, Unit()));
    if (skip != IDC_PIC_HEIGHT)
        SetText(IDC_PIC_HEIGHT, ShownLength(m_attrib.height, Unit()));
    if (skip != IDC_PIC_WIDTH_PERCENT)
        SetText(IDC_PIC_WIDTH_PERCENT, percent(m_attrib.width, m_attrib.naturalWidth));
    if (skip != IDC_PIC_HEIGHT_PERCENT)
        SetText(IDC_PIC_HEIGHT_PERCENT, percent(m_attrib.height, m_attrib.naturalHeight));
}

void CPicturePage::ApplyScaling()
{
    const int nw = m_attrib.naturalWidth;
    const int nh = m_attrib.naturalHeight;
    const bool keep = m_attrib.keepAspect != 0;
    switch (m_attrib.scaling) {
    case PICSCALE_NATURAL:
        // A picture without a size of its own leaves the frame as it is.
        if (nw > 0)
            m_attrib.width = nw;
        if (nh > 0)
            m_attrib.height = nh;
        break;
    case PICSCALE_PROPORTIONAL:
        if (keep)
            m_scale.Common(nw, nh, m_attrib.width, m_attrib.height);
        else
            m_scale.Separate(nw, nh, m_attrib.width, m_attrib.height);
        break;
    case PICSCALE_FIT:
        if (keep) {
            m_scale.FitWithAspect(nw, nh, m_attrib.width, m_attrib.height);
        } else {
            m_attrib.width = m_scale.w0;
            m_attrib.height = m_scale.h0;
        }
        break;
    default:
        break;
    }
}

void CPicturePage::OnSelchangeScaling()
{
    if (Selection(IDC_PIC_SCALING) >= 0)
        m_attrib.scaling = Selection(IDC_PIC_SCALING);
    const bool natural = m_attrib.scaling == PICSCALE_NATURAL;
    for (int id : {IDC_PIC_WIDTH, IDC_PIC_HEIGHT, IDC_PIC_WIDTH_PERCENT, IDC_PIC_HEIGHT_PERCENT})
        Enable(id, !natural);
    if (m_attrib.scaling != PICSCALE_FIT)
        Enable(IDC_PIC_KEEP_ASPECT, !natural);
    if (natural) {
        m_attrib.keepAspect = 1;
        SetChecked(IDC_PIC_KEEP_ASPECT, true);
    }
    ApplyScaling();
    ShowSizes();
}

void CPicturePage::OnKeepAspect()
{
    m_attrib.keepAspect = Checked(IDC_PIC_KEEP_ASPECT) ? 1 : 0;
    if (m_attrib.keepAspect != 0)
        m_scale.Common(m_attrib.naturalWidth, m_attrib.naturalHeight, m_attrib.width, m_attrib.height);
    else
        m_scale.Separate(m_attrib.naturalWidth, m_attrib.naturalHeight, m_attrib.width, m_attrib.height);
    ShowSizes();
    SetModified();
}

void CPicturePage::SizeTyped(int id)
{
    const bool widthSide = id == IDC_PIC_WIDTH || id == IDC_PIC_WIDTH_PERCENT;
    int& size = widthSide ? m_attrib.width : m_attrib.height;
    int& other = widthSide ? m_attrib.height : m_attrib.width;
    const int natural = widthSide ? m_attrib.naturalWidth : m_attrib.naturalHeight;
    const int otherNatural = widthSide ? m_attrib.naturalHeight : m_attrib.naturalWidth;
    const int otherPercentId = widthSide ? IDC_PIC_HEIGHT_PERCENT : IDC_PIC_WIDTH_PERCENT;
    const int percentId = widthSide ? IDC_PIC_WIDTH_PERCENT : IDC_PIC_HEIGHT_PERCENT;

    if (id == IDC_PIC_WIDTH || id == IDC_PIC_HEIGHT) {
        const int typed = ParseLength(Text(id), Unit());
        if (typed <= 0)
            return;
        size = typed;
    } else {
        if (natural == 0)
            return;
        size = MulDiv(natural, ParseInt(Text(id)), 100);
    }
    if (m_attrib.keepAspect != 0 && natural != 0)
        other = MulDiv(otherNatural, size, natural);
    ShowSizes(id);
    if (m_attrib.keepAspect != 0)
        SetText(otherPercentId, Text(percentId));
    SetModified();
}

bool CPicturePage::LoadPreview(const std::string& path)
{
    CImageObject image;
    m_strLoadError.clear();
    if (path.empty() || !image.Load(path, false)) {
        m_strLoadError = image.GetLastError().empty() ? LoadResourceString(IDS_PIC_NO_PICTURE) : image.GetLastError();
        return false;
    }
    m_attrib.fileName = path;
    SetText(IDC_PIC_FILE, path);
    const int turns = ((Object()->m_nRotation % 4) + 4) % 4;
    if (turns != 0)
        image.Rotate(turns * 90);
    m_attrib.naturalWidth = image.m_nWidthMM;
    m_attrib.naturalHeight = image.m_nHeightMM;
    ApplyScaling();
    ShowSizes();
    SetModified();
    return true;
}

void CPicturePage::OnBrowse()
{
    // A file that cannot be read leaves the page as it was; the user is told which
    // and why, in the words a print uses for it.
    if (const auto path = Services().ChoosePictureFile(m_attrib.fileName); path && !LoadPreview(*path))
        ShowPictureNotRead(*path, m_strLoadError);
}

void CPicturePage::OnSelchangeSource()
{
    if (Selection(IDC_PIC_SOURCE) < 0)
        return;
    m_attrib.source = Selection(IDC_PIC_SOURCE);
    CObjectPage* dataPage = Sheet().DataSourcePage();
    if (m_attrib.source != PICSOURCE_DATA) {
        if (dataPage != nullptr && Sheet().HasPage(*dataPage))
            Sheet().RemovePage(*dataPage);
        Show(IDC_PIC_BROWSE, true);
        return;
    }
    if (dataPage != nullptr && !Sheet().HasPage(*dataPage))
        Sheet().AddPage(*dataPage);
    const auto& variables = Sheet().DataHolder()->GetVariables();
    if (variables.size() == 1 && variables.front()->m_nKind == VARKIND_CONSTANT)
        m_attrib.fileName = variables.front()->m_strValue;
    Show(IDC_PIC_BROWSE, false);
}

void CPicturePage::OnSetActive()
{
    CObjectPage::OnSetActive();
    if (m_attrib.source == PICSOURCE_DATA) {
        CDrawObj* holder = Sheet().DataHolder();
        LoadPreview(ResolveDataFilePath(Document(), holder->GetDisplayText()));
    }
}

void CPicturePage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_PIC_SOURCE:
        if (event == PageEvent::Changed)
            OnSelchangeSource();
        break;
    case IDC_PIC_SCALING:
        if (event == PageEvent::Changed)
            OnSelchangeScaling();
        break;
    case IDC_PIC_KEEP_ASPECT:
        if (event == PageEvent::Clicked)
            OnKeepAspect();
        break;
    case IDC_PIC_BROWSE:
        if (event == PageEvent::Clicked)
            OnBrowse();
        break;
    case IDC_PIC_WIDTH:
    case IDC_PIC_HEIGHT:
    case IDC_PIC_WIDTH_PERCENT:
    case IDC_PIC_HEIGHT_PERCENT:
        if (event == PageEvent::Changed)
            SizeTyped(id);
        break;
    default:
        break;
    }
}

void CPicturePage::OnApply()
{
    if (Selection(IDC_PIC_SCALING) >= 0)
        m_attrib.scaling = Selection(IDC_PIC_SCALING);
    if (Selection(IDC_PIC_ALIGN) >= 0)
        m_attrib.align = Selection(IDC_PIC_ALIGN);
    if (Selection(IDC_PIC_INVALID) >= 0)
        m_attrib.invalidAction = Selection(IDC_PIC_INVALID);
    m_attrib.keepAspect = Checked(IDC_PIC_KEEP_ASPECT) ? 1 : 0;
    m_attrib.StoreTo(static_cast<CDrawPicture&>(*Object()));
}

} // namespace glyph
