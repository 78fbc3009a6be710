#include "dialogs/LabelSetupSheet.h"

#include "platform/CodePage.h"
#include "platform/ControlCharacters.h"
#include "printing/CatalogPrinter.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"
#include "services/MessageText.h"
#include "services/Resources.h"

#include <utility>

namespace glyph {

namespace {

constexpr int MSG_RIGHT_EDGE = 11015;
constexpr int MSG_BOTTOM_EDGE = 11016;
constexpr int MSG_WIDTH_LIMIT = 11017;
constexpr int MSG_HEIGHT_LIMIT = 11018;
constexpr int IDS_SETUP_SUMMARY = 13005;

// A printer limit of 0 is not known and never exceeded.
bool Exceeds(int value, int limit)
{
    return limit > 0 && value > limit;
}

SetupStatus Warning(int messageId)
{
    return {LoadResourceString(messageId), true};
}

} // namespace

std::string LabelSetupSummary(const CLabelFormat& format)
{
    return LoadMessageText(IDS_SETUP_SUMMARY, {MarkedName(format.m_strPrinterName), MarkedName(format.m_strName)},
                           MessageMedium::window);
}

SetupStatus CheckLabelSetup(const CLabelFormat& format, const CGMPrn* printer)
{
    const int width = format.m_sizePage.cx;
    const int height = format.m_sizePage.cy;
    if (printer != nullptr) {
        const int maxWidth = printer->GetMaxPaperSize().cx * 10;
        const int maxHeight = printer->GetMaxPaperSize().cy * 10;
        if (!format.IsDriverMode()) {
            if (Exceeds(width, maxWidth))
                return Warning(MSG_WIDTH_LIMIT);
            if (Exceeds(format.m_sizeLabel.cy, maxHeight))
                return Warning(MSG_HEIGHT_LIMIT);
        } else if (width < height) {
            if (Exceeds(width, maxWidth))
                return Warning(MSG_WIDTH_LIMIT);
            if (Exceeds(height, maxHeight))
                return Warning(MSG_HEIGHT_LIMIT);
        } else {
            // A page wider than long runs through the printer turned.
            if (Exceeds(height, maxWidth))
                return Warning(MSG_HEIGHT_LIMIT);
            if (Exceeds(width, maxHeight))
                return Warning(MSG_WIDTH_LIMIT);
        }
    }
    const long long gridWidth = static_cast<long long>(format.m_nColumns) *
                                    (format.m_sizeLabel.cx + format.m_nColumnGap) +
                                format.m_rectMargins.left - format.m_nColumnGap;
    if (gridWidth > width)
        return Warning(MSG_RIGHT_EDGE);
    // Label printers take continuous stock: only an ordinary printer has a bottom.
    if (printer != nullptr && printer->GetLanguage() == PL_WINDOWS) {
        const long long gridHeight = static_cast<long long>(format.m_nRows) *
                                         (format.m_sizeLabel.cy + format.m_nRowGap) +
                                     format.m_rectMargins.top - format.m_nRowGap;
        if (gridHeight > height)
            return Warning(MSG_BOTTOM_EDGE);
    }
    // Whole: the status line shows as much of it as its room holds.
    return {LabelSetupSummary(format), false};
}

bool SaveUserPreset(std::vector<LABELGROUP>& groups, const CLabelFormat& format, const std::string& name,
                    const std::function<bool()>& overwrite)
{
    PREDEFINELABEL preset;
    preset.FromLabelFormat(format);
    preset.m_strName = name;
    const std::string groupName = LoadResourceString(IDS_LABELGROUP_USER);
    LABELGROUP* group = nullptr;
    for (auto it = groups.rbegin(); it != groups.rend() && group == nullptr; ++it)
        if (it->m_strName == groupName)
            group = &*it;
    if (group == nullptr) {
        groups.push_back(LABELGROUP{groupName, {}, {}});
        group = &groups.back();
    }
    std::vector<PREDEFINELABEL>& list = preset.m_nRoll == 0 ? group->m_sheets : group->m_rolls;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->m_strName != name)
            continue;
        if (!overwrite())
            return false;
        *it = preset;
        return true;
    }
    list.push_back(preset);
    return true;
}

// ---- pages' base ----

CSetupPage::CSetupPage(CLabelFormatSheet& sheet, int dialogId)
    : CControlPage(dialogId), m_pLabelFormat(&sheet.m_labelFormat), m_pSheet(&sheet)
{
}

std::string CSetupPage::ShowSize(int hundredthsMm)
{
    return FormatLength(hundredthsMm, -1, Unit());
}

std::string CSetupPage::ShowLength(int hundredthsMm)
{
    return FormatLength(hundredthsMm, 2, Unit());
}

int CSetupPage::ReadLength(int id) const
{
    return ParseLength(Text(id), Unit());
}

int CSetupPage::ReadCount(int id) const
{
    const std::string& text = Text(id);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    long long value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        if (value > 1000000)
            return 0; // far beyond any grid: refused
    }
    return digits ? static_cast<int>(value) : 0;
}

void CSetupPage::ShowUnitNames(std::initializer_list<int> ids)
{
    const std::string unit = GetUnitName(Unit());
    for (int id : ids)
        SetText(id, unit);
}

// ---- the sheet ----

CLabelFormatSheet::CLabelFormatSheet(CPrinterEnum& printers, std::vector<LABELGROUP>& groups, std::string userFile,
                                     ILabelSetupServices& services)
    : m_printers(printers),
      m_groups(groups),
      m_strUserFile(std::move(userFile)),
      m_services(services),
      m_printerPage(*this),
      m_pagePage(*this),
      m_labelPage(*this),
      m_blockPage(*this),
      m_otherPage(*this),
      m_pages{&m_printerPage, &m_pagePage, &m_labelPage, &m_blockPage, &m_otherPage}
{
}

CLabelFormatSheet::~CLabelFormatSheet() = default;

void CLabelFormatSheet::Activate(CSetupPage& page)
{
    page.Create();
    page.OnSetActive();
}

void CLabelFormatSheet::OnInitDialog(std::function<void()> redraw)
{
    Activate(m_printerPage);
    m_wndPreview.m_pLabelFormat = &m_labelFormat;
    m_wndPreview.SetPickMode(false);
    m_wndPreview.m_bShowStartPosition = false;
    m_redraw = std::move(redraw);
    m_bAttached = true;
    UpdatePreview();
}

void CLabelFormatSheet::UpdatePreview()
{
    if (!m_bAttached)
        return;
    m_wndPreview.RecalcLayout();
    m_status = CheckLabelSetup(m_labelFormat, m_pPrinter);
    if (m_redraw)
        m_redraw();
}

void CLabelFormatSheet::SetStatus(SetupStatus status)
{
    m_status = std::move(status);
}

void CLabelFormatSheet::OnOK(int focusedId)
{
    // An offset typed and confirmed with Enter never lost the focus: take it now.
    if (m_otherPage.IsCreated() && (focusedId == IDC_OFFSET_LEFT || focusedId == IDC_OFFSET_TOP))
        m_otherPage.TakeOffset(focusedId);
}

// ---- label name ----

CInputLabelNameDlg::CInputLabelNameDlg() : CControlPage(IDD_INPUT_LABEL_NAME) {}

std::vector<PageRow> CInputLabelNameDlg::Layout() const
{
    return {{0, IDC_LABEL_NAME_PROMPT, 0, 0, true}, {0, IDC_LABEL_NAME, 0, 0, true}};
}

void CInputLabelNameDlg::CreateControls()
{
    Add(IDC_LABEL_NAME_PROMPT, CtlKind::Label);
    Add(IDC_LABEL_NAME, CtlKind::Edit);
}

void CInputLabelNameDlg::OnInitDialog()
{
    if (!m_strPrompt.empty())
        SetText(IDC_LABEL_NAME_PROMPT, m_strPrompt);
    if (!m_strName.empty())
        SetText(IDC_LABEL_NAME, m_strName);
}

std::string CInputLabelNameDlg::GetCaption() const
{
    return m_strTitle.empty() ? GetTitle() : m_strTitle;
}

bool CInputLabelNameDlg::OnOK()
{
    if (Text(IDC_LABEL_NAME).empty())
        return false;
    m_strName = Text(IDC_LABEL_NAME);
    return true;
}

} // namespace glyph
