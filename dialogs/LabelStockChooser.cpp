#include "dialogs/LabelStockChooser.h"

#include "dialogs/DialogText.h"
#include "printing/CatalogPrinter.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"
#include "services/MessageText.h"
#include "services/Resources.h"

#include <algorithm>

namespace glyph {

namespace {

constexpr int IDS_SHEET_PAPER_LINE = 14096;
constexpr int IDS_ROLL_PAPER_LINE = 14097;
constexpr int IDS_LABEL_LINE = 14098;
constexpr int IDS_BLANK_LABEL = 10016;

// A preset's millimetres as hundredths, cut to whole hundredths.
int CutHundredths(float mm)
{
    return static_cast<int>(mm * 100.0f);
}

} // namespace

CSelectLabel::CSelectLabel(CPrinterEnum& printers, const std::vector<LABELGROUP>& groups)
    : CControlPage(IDD_SELECT_LABEL), m_printers(printers), m_groups(groups)
{
}

std::vector<PageRow> CSelectLabel::Layout() const
{
    return {{0, IDC_CHOOSER_PRINTERS, 0, 0, true},
            {0, IDC_CHOOSER_GROUPS, 0, 0, true},
            {0, IDC_CHOOSER_LABELS, 0, 0, true},
            {0, IDC_CHOOSER_PAPER, 0, 0, true},
            {0, IDC_CHOOSER_LABEL, 0, 0, true}};
}

void CSelectLabel::CreateControls()
{
    Add(IDC_CHOOSER_PRINTERS, CtlKind::DropList);
    Add(IDC_CHOOSER_GROUPS, CtlKind::DropList);
    Add(IDC_CHOOSER_LABELS, CtlKind::DropList);
    Add(IDC_CHOOSER_PAPER, CtlKind::Label);
    Add(IDC_CHOOSER_LABEL, CtlKind::Label);
}

void CSelectLabel::OnInitDialog()
{
    std::vector<std::string> names;
    for (int i = 0; i < m_printers.GetCount(); ++i)
        names.push_back(m_printers.GetAt(i)->GetName());
    Fill(IDC_CHOOSER_PRINTERS, ShownNames(names));
    std::string wanted = m_labelFormat.m_strPrinterName;
    if (!wanted.empty()) {
        Enable(IDC_CHOOSER_PRINTERS, false); // the caller fixed the printer
    } else if (const CGMPrn* fallback = m_printers.GetDefaultPrinter()) {
        wanted = fallback->GetName();
    }
    const auto it = std::find(names.begin(), names.end(), wanted);
    Select(IDC_CHOOSER_PRINTERS, it == names.end() ? -1 : static_cast<int>(it - names.begin()));
    m_wndPreview.m_pLabelFormat = &m_labelFormat;
    m_wndPreview.SetPickMode(false);
    m_wndPreview.m_bShowStartPosition = false;
    if (m_printers.m_bNoPrinterInstalled)
        Enable(IDC_CHOOSER_PRINTERS, false);
    ChoosePrinter();
}

const PREDEFINELABEL* CSelectLabel::GetPreset(int index) const
{
    if (m_pLabels == nullptr || index < 0 || index >= static_cast<int>(m_pLabels->size()))
        return nullptr;
    return &(*m_pLabels)[index];
}

void CSelectLabel::ChoosePrinter()
{
    const int index = Selection(IDC_CHOOSER_PRINTERS);
    if (const CGMPrn* printer = index >= 0 ? m_printers.GetAt(index) : nullptr) {
        m_nLanguage = printer->GetLanguage();
        m_labelFormat.m_nPrinterLanguage = m_nLanguage;
        m_labelFormat.m_strPrinterName = printer->GetName();
    }
    const bool sheets = m_nLanguage == PL_WINDOWS || m_bDriverMode;
    std::vector<std::string> names;
    m_groupLists.clear();
    for (const LABELGROUP& group : m_groups) {
        const std::vector<PREDEFINELABEL>& list = sheets ? group.m_sheets : group.m_rolls;
        if (list.empty())
            continue;
        names.push_back(group.m_strName);
        m_groupLists.push_back(&list);
    }
    Fill(IDC_CHOOSER_GROUPS, ShownNames(names));
    const std::string builtIn = LoadResourceString(IDS_LABELGROUP_BUILTIN);
    const auto it = std::find(names.begin(), names.end(), builtIn);
    Select(IDC_CHOOSER_GROUPS, it != names.end() ? static_cast<int>(it - names.begin()) : 0);
    ChooseGroup();
}

void CSelectLabel::ChooseGroup()
{
    const int index = Selection(IDC_CHOOSER_GROUPS);
    m_pLabels = index >= 0 ? m_groupLists[index] : nullptr;
    std::vector<std::string> names;
    if (m_pLabels != nullptr)
        for (const PREDEFINELABEL& preset : *m_pLabels)
            names.push_back(preset.m_strName);
    Fill(IDC_CHOOSER_LABELS, ShownNames(names));
    Select(IDC_CHOOSER_LABELS, 0);
    ChooseLabel();
}

void CSelectLabel::ChooseLabel()
{
    const PREDEFINELABEL* preset = GetPreset(Selection(IDC_CHOOSER_LABELS));
    if (preset == nullptr) {
        SetText(IDC_CHOOSER_PAPER, std::string());
        SetText(IDC_CHOOSER_LABEL, std::string());
        return;
    }
    preset->ToLabelFormat(m_labelFormat);
    if (m_bDriverMode)
        m_labelFormat.SetProperty(LFPROP_USEDRIVER, "Y");
    m_wndPreview.RecalcLayout();
    const int unit = AppOptions().m_nUnit;
    const std::string unitName = GetUnitName(unit);
    const std::string paperWidth = FormatLength(CutHundredths(preset->m_fPageWidth), -1, unit);
    if (preset->m_nRoll != 0) {
        SetText(IDC_CHOOSER_PAPER, LoadMessageText(IDS_ROLL_PAPER_LINE, {paperWidth, unitName}));
    } else {
        const std::string paperHeight = FormatLength(CutHundredths(preset->m_fPageHeight), -1, unit);
        SetText(IDC_CHOOSER_PAPER,
                LoadMessageText(IDS_SHEET_PAPER_LINE, {paperWidth, unitName, paperHeight, unitName}));
    }
    SetText(IDC_CHOOSER_LABEL, LoadMessageText(IDS_LABEL_LINE, {FormatLength(m_labelFormat.m_sizeLabel.cx, 2, unit),
                                                                unitName,
                                                                FormatLength(m_labelFormat.m_sizeLabel.cy, 2, unit),
                                                                unitName}));
}

void CSelectLabel::OnCommand(int id, PageEvent event)
{
    if (event != PageEvent::Changed)
        return;
    switch (id) {
    case IDC_CHOOSER_PRINTERS: ChoosePrinter(); break;
    case IDC_CHOOSER_GROUPS: ChooseGroup(); break;
    case IDC_CHOOSER_LABELS: ChooseLabel(); break;
    default: break;
    }
}

std::vector<std::string> TemplateEntries(const std::string& names)
{
    std::vector<std::string> entries{LoadResourceString(IDS_BLANK_LABEL)};
    std::size_t start = 0;
    while (start < names.size()) {
        const std::size_t end = names.find('\n', start);
        std::string piece = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece.empty())
            break;
        entries.push_back(std::move(piece));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return entries;
}

std::string ChosenTemplate(const std::vector<std::string>& entries, int selection)
{
    if (selection <= 0 || selection >= static_cast<int>(entries.size()))
        return {};
    return entries[selection];
}

} // namespace glyph
