#include "dialogs/PrnAdvancedPages.h"

#include "dialogs/DialogText.h"
#include "services/LengthUnits.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace glyph {

namespace {

// Strings of the pages.
constexpr int IDS_FONT_FACE_LINE = 13017;  // "字体: %s"
constexpr int IDS_FONT_SIZE_LINE = 13018;  // "大小: %.1f"
constexpr int IDS_FONT_STYLE_LINE = 13019; // "风格: %s"
constexpr int kStyleTexts[] = {14084, 14085, 14086, 14087}; // regular, bold, italic, bold italic
constexpr int kMarkKindTexts[] = {14164, 14165, 14166, 14167};

constexpr int kMaxStartPage = 32767;
constexpr int kRotations = 4;
constexpr int kWeightBold = 700;
constexpr int kWeightRegular = 400;

// The custom marks: each check box, its distance box (0: none) and where the record
// keeps them.
struct CustomMark {
    int check;
    int distance;
    int CPageMarksInfo::*flag;
    int CPageMarksInfo::*length;
};
constexpr CustomMark kCustomMarks[] = {
    {IDC_PM_FRAME, IDC_PM_FRAME_DIST, &CPageMarksInfo::m_bLabelOutline, &CPageMarksInfo::m_nOutlineDistance},
    {IDC_PM_BLOCK, 0, &CPageMarksInfo::m_bBlockDivision, nullptr},
    {IDC_PM_LABEL_HCENTRE, IDC_PM_LABEL_HCENTRE_DIST, &CPageMarksInfo::m_bLabelHCenter,
     &CPageMarksInfo::m_nLabelHCenterDistance},
    {IDC_PM_LABEL_VCENTRE, IDC_PM_LABEL_VCENTRE_DIST, &CPageMarksInfo::m_bLabelVCenter,
     &CPageMarksInfo::m_nLabelVCenterDistance},
    {IDC_PM_BLOCK_HCENTRE, IDC_PM_BLOCK_HCENTRE_DIST, &CPageMarksInfo::m_bBlockHCenter,
     &CPageMarksInfo::m_nBlockHCenterDistance},
    {IDC_PM_BLOCK_VCENTRE, IDC_PM_BLOCK_VCENTRE_DIST, &CPageMarksInfo::m_bBlockVCenter,
     &CPageMarksInfo::m_nBlockVCenterDistance},
};
// The controls that stay usable whatever the mark kind.
constexpr int kMarksKindControls[] = {IDC_PM_PRINT, IDC_PM_KIND, IDC_PM_GROUP, IDC_PM_KIND_LABEL};
constexpr int kMarksUnits = 5;

// The six output options in text order.
constexpr int COutputOptionInfo::*kOutputOptions[] = {
    &COutputOptionInfo::m_bShowQueryFields,     &COutputOptionInfo::m_bHideQuantity,
    &COutputOptionInfo::m_bHideCopies,          &COutputOptionInfo::m_bEditInPrintOnlyMode,
    &COutputOptionInfo::m_bUseDriverDefaults,   &COutputOptionInfo::m_bUseDeviceDefaults,
};
// Shown as stored, never changed here.
constexpr int kFixedOutputOptions[] = {IDC_PS_QUERY + 3, IDC_PS_QUERY + 5};

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](unsigned char a, unsigned char b) {
               return std::tolower(a) == std::tolower(b);
           });
}

} // namespace

// ---- page numbers ----

CPrnPageNumPage::CPrnPageNumPage(IPrnAdvancedServices& services, std::string defaultFace)
    : CPrnAdvancedPage(IDD_PRN_PAGENUM), m_services(services), m_strDefaultFace(std::move(defaultFace))
{
}

std::vector<PageRow> CPrnPageNumPage::Layout() const
{
    std::vector<PageRow> rows{{0, IDC_PN_PRINT, 0, 0, true},
                              {0, IDC_PN_AUTO, 0, 0, true},
                              {0, IDC_PN_X, 0, IDC_PN_UNIT_X},
                              {0, IDC_PN_Y, 0, IDC_PN_UNIT_Y}};
    for (int i = 0; i < kRotations; ++i)
        rows.push_back({0, IDC_PN_ROTATE0 + i});
    rows.insert(rows.end(), {{0, IDC_PN_START, IDC_PN_START_SPIN},
                             {0, IDC_PN_TEMPLATE, 0, 0, true},
                             {0, IDC_PN_FONT},
                             {0, IDC_PN_FONT_FACE, 0, 0, true},
                             {0, IDC_PN_FONT_SIZE, 0, 0, true},
                             {0, IDC_PN_FONT_STYLE, 0, 0, true}});
    return rows;
}

void CPrnPageNumPage::CreateControls()
{
    for (int i = 0; i < kRotations; ++i)
        Add(IDC_PN_ROTATE0 + i, CtlKind::Radio);
    Add(IDC_PN_PRINT, CtlKind::Check);
    Add(IDC_PN_AUTO, CtlKind::Check);
    Add(IDC_PN_X, CtlKind::Edit);
    Add(IDC_PN_Y, CtlKind::Edit);
    Add(IDC_PN_UNIT_X, CtlKind::Label);
    Add(IDC_PN_UNIT_Y, CtlKind::Label);
    Add(IDC_PN_START, CtlKind::NumberEdit);
    Add(IDC_PN_START_SPIN, CtlKind::Spin);
    Add(IDC_PN_TEMPLATE, CtlKind::MultiEdit);
    Add(IDC_PN_FONT, CtlKind::Button);
    for (int id : {IDC_PN_FONT_FACE, IDC_PN_FONT_SIZE, IDC_PN_FONT_STYLE})
        Add(id, CtlKind::Label);
}

void CPrnPageNumPage::OnInitDialog()
{
    SetChecked(IDC_PN_PRINT, m_info.m_bPrint != 0);
    SetText(IDC_PN_X, FormatLength(m_info.m_nX, 2, Unit()));
    SetText(IDC_PN_Y, FormatLength(m_info.m_nY, 2, Unit()));
    SetText(IDC_PN_TEMPLATE, m_info.m_strTemplate);
    SetText(IDC_PN_START, IntToText(m_info.m_nStartPage));
    // A stored rotation outside the four checks none of them.
    for (int i = 0; i < kRotations; ++i)
        SetChecked(IDC_PN_ROTATE0 + i, m_info.m_nRotation == i);
    ShowFont();
    SetText(IDC_PN_UNIT_X, GetUnitName(Unit()));
    SetText(IDC_PN_UNIT_Y, GetUnitName(Unit()));
    SetChecked(IDC_PN_AUTO, m_info.m_bAutoAdvance != 0);
    OnPrintPageNumber();
}

void CPrnPageNumPage::ShowFont()
{
    const std::string face = m_info.m_strFontFace.empty() ? m_strDefaultFace : m_info.m_strFontFace;
    SetText(IDC_PN_FONT_FACE, FormatMessageText(LoadResourceString(IDS_FONT_FACE_LINE), {face}));
    // The size line's "%.1f" takes the points written here (message arguments are
    // whole numbers or texts).
    char size[32];
    std::snprintf(size, sizeof size, "%.1f", m_info.m_nFontSize / 100.0);
    std::string sizeLine = LoadResourceString(IDS_FONT_SIZE_LINE);
    if (const std::size_t at = sizeLine.find("%.1f"); at != std::string::npos)
        sizeLine.replace(at, 4, "%s");
    SetText(IDC_PN_FONT_SIZE, FormatMessageText(sizeLine, {std::string(size)}));
    SetText(IDC_PN_FONT_STYLE, FormatMessageText(LoadResourceString(IDS_FONT_STYLE_LINE),
                                                 {LoadResourceString(kStyleTexts[m_info.m_nFontStyle & 3])}));
}

void CPrnPageNumPage::OnCommand(int id, PageEvent event)
{
    if (id == IDC_PN_PRINT) {
        OnPrintPageNumber();
    } else if (id == IDC_PN_FONT && event == PageEvent::Clicked) {
        OnFont();
    } else if (id >= IDC_PN_ROTATE0 && id < IDC_PN_ROTATE0 + kRotations) {
        for (int i = 0; i < kRotations; ++i)
            SetChecked(IDC_PN_ROTATE0 + i, IDC_PN_ROTATE0 + i == id);
    } else if (id == IDC_PN_START_SPIN && (event == PageEvent::SpinUp || event == PageEvent::SpinDown)) {
        const int page = AtoI(Text(IDC_PN_START)) + (event == PageEvent::SpinUp ? 1 : -1);
        SetText(IDC_PN_START, IntToText(std::clamp(page, 1, kMaxStartPage)));
    }
}

void CPrnPageNumPage::OnPrintPageNumber()
{
    const bool on = Checked(IDC_PN_PRINT);
    m_info.m_bPrint = on ? 1 : 0;
    for (const auto& [id, state] : Controls())
        if (id != IDC_PN_PRINT)
            Enable(id, on);
}

void CPrnPageNumPage::OnFont()
{
    PrnFontChoice initial;
    initial.face = m_info.m_strFontFace.empty() ? m_strDefaultFace : m_info.m_strFontFace;
    initial.tenthsOfPoint = m_info.m_nFontSize / 10;
    initial.weight = (m_info.m_nFontStyle & 1) != 0 ? kWeightBold : kWeightRegular;
    initial.italic = (m_info.m_nFontStyle & 2) != 0;
    const std::optional<PrnFontChoice> chosen = m_services.ChooseFont(initial);
    if (!chosen)
        return;
    m_info.m_strFontFace = chosen->face;
    m_info.m_nFontSize = chosen->tenthsOfPoint * 10;
    m_info.m_nFontStyle = (chosen->weight == kWeightBold ? 1 : 0) | (chosen->italic ? 2 : 0);
    ShowFont();
}

void CPrnPageNumPage::OnApply()
{
    if (!WasShown() || m_info.m_bPrint == 0)
        return;
    m_info.m_nX = ParseLength(Text(IDC_PN_X), Unit());
    m_info.m_nY = ParseLength(Text(IDC_PN_Y), Unit());
    m_info.m_nRotation = kRotations;
    for (int i = kRotations - 1; i >= 0; --i)
        if (Checked(IDC_PN_ROTATE0 + i))
            m_info.m_nRotation = i;
    m_info.m_strTemplate = Text(IDC_PN_TEMPLATE);
    m_info.m_nStartPage = AtoI(Text(IDC_PN_START));
    m_info.m_bAutoAdvance = Checked(IDC_PN_AUTO) ? 1 : 0;
}

// ---- alignment marks ----

CPrnPageMarks::CPrnPageMarks() : CPrnAdvancedPage(IDD_PRN_MARKS) {}

std::vector<PageRow> CPrnPageMarks::Layout() const
{
    return {{0, IDC_PM_PRINT, 0, 0, true},
            {IDC_PM_KIND_LABEL, IDC_PM_KIND},
            {0, IDC_PM_GROUP, 0, 0, true},
            {IDC_PM_FRAME, IDC_PM_FRAME_DIST, 0, IDC_PM_UNIT},
            {0, IDC_PM_BLOCK, 0, 0, true},
            {IDC_PM_LABEL_HCENTRE, IDC_PM_LABEL_HCENTRE_DIST, 0, IDC_PM_UNIT + 1},
            {IDC_PM_LABEL_VCENTRE, IDC_PM_LABEL_VCENTRE_DIST, 0, IDC_PM_UNIT + 2},
            {IDC_PM_BLOCK_HCENTRE, IDC_PM_BLOCK_HCENTRE_DIST, 0, IDC_PM_UNIT + 3},
            {IDC_PM_BLOCK_VCENTRE, IDC_PM_BLOCK_VCENTRE_DIST, 0, IDC_PM_UNIT + 4},
            {0, IDC_PM_NOTE, 0, 0, true}};
}

void CPrnPageMarks::CreateControls()
{
    const auto add = [this](int id, CtlKind kind) {
        Add(id, kind);
        m_ids.push_back(id);
    };
    add(IDC_PM_PRINT, CtlKind::Check);
    add(IDC_PM_KIND_LABEL, CtlKind::Label);
    add(IDC_PM_KIND, CtlKind::DropList);
    add(IDC_PM_GROUP, CtlKind::Label);
    for (const CustomMark& mark : kCustomMarks) {
        add(mark.check, CtlKind::Check);
        if (mark.distance != 0)
            add(mark.distance, CtlKind::Edit);
    }
    for (int i = 0; i < kMarksUnits; ++i)
        add(IDC_PM_UNIT + i, CtlKind::Label);
    Add(IDC_PM_NOTE, CtlKind::Label);
}

void CPrnPageMarks::OnInitDialog()
{
    std::vector<std::string> kinds;
    for (int id : kMarkKindTexts)
        kinds.push_back(LoadResourceString(id));
    Fill(IDC_PM_KIND, std::move(kinds));
    Select(IDC_PM_KIND, m_info.m_nMarkKind);
    for (int i = 0; i < kMarksUnits; ++i)
        SetText(IDC_PM_UNIT + i, GetUnitName(Unit()));
    SetChecked(IDC_PM_PRINT, m_info.m_bPrintMarks != 0);
    OnPrintMarks();
}

void CPrnPageMarks::OnCommand(int id, PageEvent event)
{
    if (id == IDC_PM_PRINT) {
        OnPrintMarks();
    } else if (id == IDC_PM_KIND && event == PageEvent::Changed) {
        OnSelchangeKind();
    } else {
        for (const CustomMark& mark : kCustomMarks)
            if (mark.check == id && mark.distance != 0)
                Enable(mark.distance, Checked(id));
    }
}

void CPrnPageMarks::OnPrintMarks()
{
    const bool on = Checked(IDC_PM_PRINT);
    m_info.m_bPrintMarks = on ? 1 : 0;
    if (!on) {
        for (int id : m_ids)
            Enable(id, id == IDC_PM_PRINT);
        return;
    }
    for (int id : {IDC_PM_GROUP, IDC_PM_KIND, IDC_PM_KIND_LABEL})
        Enable(id, true);
    OnSelchangeKind();
}

void CPrnPageMarks::OnSelchangeKind()
{
    const bool custom = Selection(IDC_PM_KIND) == kMarksKindCustom;
    for (int id : m_ids)
        if (std::find(std::begin(kMarksKindControls), std::end(kMarksKindControls), id) == std::end(kMarksKindControls))
            Enable(id, custom);
    if (!custom)
        return;
    for (const CustomMark& mark : kCustomMarks) {
        SetChecked(mark.check, m_info.*mark.flag != 0);
        if (mark.distance != 0) {
            SetText(mark.distance, FormatLength(m_info.*mark.length, 2, Unit()));
            Enable(mark.distance, m_info.*mark.flag != 0);
        }
    }
}

void CPrnPageMarks::OnApply()
{
    if (!WasShown() || m_info.m_bPrintMarks == 0)
        return;
    if (Selection(IDC_PM_KIND) >= 0)
        m_info.m_nMarkKind = Selection(IDC_PM_KIND);
    if (m_info.m_nMarkKind != kMarksKindCustom)
        return;
    // Distances of marks left off keep their values.
    for (const CustomMark& mark : kCustomMarks) {
        m_info.*mark.flag = Checked(mark.check) ? 1 : 0;
        if (mark.distance != 0 && Checked(mark.check))
            m_info.*mark.length = ParseLength(Text(mark.distance), Unit());
    }
}

// ---- copies from a data field ----

CPrnPageDatabase::CPrnPageDatabase() : CPrnAdvancedPage(IDD_PRN_DATABASE) {}

std::vector<PageRow> CPrnPageDatabase::Layout() const
{
    return {{0, IDC_PD_FROM_FIELD, 0, 0, true},
            {IDC_PD_FIELD_LABEL, IDC_PD_FIELD},
            {0, IDC_PD_ASK_FIRST, 0, 0, true},
            {0, IDC_PD_AUTO_QUANTITY, 0, 0, true}};
}

void CPrnPageDatabase::CreateControls()
{
    Add(IDC_PD_FROM_FIELD, CtlKind::Check);
    Add(IDC_PD_FIELD_LABEL, CtlKind::Label);
    Add(IDC_PD_FIELD, CtlKind::DropList);
    Add(IDC_PD_ASK_FIRST, CtlKind::Check);
    Add(IDC_PD_AUTO_QUANTITY, CtlKind::Check);
}

void CPrnPageDatabase::OnInitDialog()
{
    std::vector<std::string> names;
    std::vector<int> columns;
    for (const std::string& line : SplitString(m_strFieldList, '\n')) {
        const std::size_t cr = line.find('\r');
        if (cr == std::string::npos || cr + 1 == line.size())
            continue;
        names.push_back(line.substr(cr + 1));
        columns.push_back(AtoI(line.substr(0, cr)));
    }
    // The stored field itself; a field it begins when it is no longer listed; else the first.
    int selected = names.empty() ? -1 : 0;
    if (!m_info.m_strFieldName.empty()) {
        const auto exact = std::find(names.begin(), names.end(), m_info.m_strFieldName);
        const auto prefix = std::find_if(names.begin(), names.end(), [this](const std::string& name) {
            return StartsWithNoCase(name, m_info.m_strFieldName);
        });
        if (exact != names.end())
            selected = static_cast<int>(exact - names.begin());
        else if (prefix != names.end())
            selected = static_cast<int>(prefix - names.begin());
    }
    // The entries show the names replaced (ShownName); the field is stored by its own.
    Fill(IDC_PD_FIELD, ShownNames(names), std::move(columns));
    m_fieldNames = std::move(names);
    Select(IDC_PD_FIELD, selected);
    SetChecked(IDC_PD_FROM_FIELD, m_info.m_bCopiesFromField != 0);
    SetChecked(IDC_PD_ASK_FIRST, m_info.m_bAskFirstCopies != 0);
    SetChecked(IDC_PD_AUTO_QUANTITY, m_info.m_bAutoQuantity != 0);
    OnCopiesFromField();
}

void CPrnPageDatabase::OnCommand(int id, PageEvent)
{
    if (id == IDC_PD_FROM_FIELD)
        OnCopiesFromField();
}

void CPrnPageDatabase::OnCopiesFromField()
{
    const bool on = Checked(IDC_PD_FROM_FIELD);
    m_info.m_bCopiesFromField = on ? 1 : 0;
    for (int id : {IDC_PD_FIELD_LABEL, IDC_PD_FIELD, IDC_PD_ASK_FIRST})
        Enable(id, on);
}

void CPrnPageDatabase::OnApply()
{
    if (!WasShown())
        return;
    m_info.m_bAutoQuantity = Checked(IDC_PD_AUTO_QUANTITY) ? 1 : 0;
    const CtlState& field = Control(IDC_PD_FIELD);
    if (m_info.m_bCopiesFromField == 0 || field.selection < 0 ||
        static_cast<std::size_t>(field.selection) >= m_fieldNames.size())
        return;
    m_info.m_strFieldName = m_fieldNames[static_cast<std::size_t>(field.selection)];
    m_info.m_nFieldIndex = field.itemData[static_cast<std::size_t>(field.selection)];
    m_info.m_bAskFirstCopies = Checked(IDC_PD_ASK_FIRST) ? 1 : 0;
}

// ---- print parameters ----

CPrnPageSprint::CPrnPageSprint() : CPrnAdvancedPage(IDD_PRN_SPRINT) {}

std::vector<PageRow> CPrnPageSprint::Layout() const
{
    std::vector<PageRow> rows{{0, IDC_PS_QUICK_GROUP, 0, 0, true}};
    for (int i = 0; i < 4; ++i)
        rows.push_back({0, IDC_PS_QUERY + i, 0, 0, true});
    rows.push_back({0, IDC_PS_PRINTER_GROUP, 0, 0, true});
    for (int i = 4; i < 6; ++i)
        rows.push_back({0, IDC_PS_QUERY + i, 0, 0, true});
    return rows;
}

void CPrnPageSprint::CreateControls()
{
    Add(IDC_PS_QUICK_GROUP, CtlKind::Label);
    Add(IDC_PS_PRINTER_GROUP, CtlKind::Label);
    for (std::size_t i = 0; i < std::size(kOutputOptions); ++i)
        Add(IDC_PS_QUERY + static_cast<int>(i), CtlKind::Check);
    for (int id : kFixedOutputOptions)
        Enable(id, false);
}

void CPrnPageSprint::OnInitDialog()
{
    for (std::size_t i = 0; i < std::size(kOutputOptions); ++i)
        SetChecked(IDC_PS_QUERY + static_cast<int>(i), m_info.*kOutputOptions[i] != 0);
}

void CPrnPageSprint::OnApply()
{
    if (!WasShown())
        return;
    for (std::size_t i = 0; i < std::size(kOutputOptions); ++i)
        m_info.*kOutputOptions[i] = Checked(IDC_PS_QUERY + static_cast<int>(i)) ? 1 : 0;
}

} // namespace glyph
