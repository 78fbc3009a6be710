#include "dialogs/PrinterSettingsSheet.h"

#include "dialogs/PageValues.h"
#include "document/LabelFormat.h"
#include "printing/CatalogPrinter.h"
#include "services/LengthUnits.h"

#include <algorithm>

namespace glyph {

namespace {

// The up-down beside the darkness number moves it as a scroll bar's arrows do: up
// raises the value (a scroll bar's line down).
ScrollCode SpinScroll(PageEvent event)
{
    return event == PageEvent::SpinUp ? ScrollCode::LineDown : ScrollCode::LineUp;
}

} // namespace

// --- Command-language page ---------------------------------------------------

std::unique_ptr<CLanguageSettingsPage> CLanguageSettingsPage::ForPrinter(CLabelFormat& format, const CGMPrn& printer,
                                                                         int unit)
{
    switch (ChoosePrinterSettingsEditor(printer)) {
    case PrinterSettingsEditor::Dmx:
        return std::make_unique<CLanguageSettingsPage>(std::make_unique<CPrnSetPageDmx>(format, RangesOf(printer), unit),
                                                       IDD_PRNSET_DMX, kDmxPageIds);
    case PrinterSettingsEditor::Intermec:
        return std::make_unique<CLanguageSettingsPage>(
            std::make_unique<CPrnSetPageIntermec>(format, RangesOf(printer), unit), IDD_PRNSET_INTERMEC,
            kIntermecPageIds);
    default: return nullptr;
    }
}

CLanguageSettingsPage::CLanguageSettingsPage(std::unique_ptr<CPrnSetPageLanguage> logic, int dialogId,
                                             const LanguagePageIds& ids)
    : CPrinterSettingsPage(dialogId), m_logic(std::move(logic)), m_ids(ids)
{
}

std::vector<PageRow> CLanguageSettingsPage::Layout() const
{
    return {{0, m_ids.speed},
            {0, m_ids.darknessText, m_ids.darkness},
            {0, m_ids.method},
            {0, m_ids.afterPrint},
            {0, m_ids.sensor},
            {0, m_ids.top, 0, m_ids.topUnit},
            {0, m_ids.feed, 0, m_ids.feedUnit}};
}

void CLanguageSettingsPage::CreateControls()
{
    for (int id : {m_ids.speed, m_ids.method, m_ids.afterPrint, m_ids.sensor})
        Add(id, CtlKind::DropList);
    Add(m_ids.darknessText, CtlKind::Edit).readOnly = true;
    Add(m_ids.darkness, CtlKind::Spin);
    Add(m_ids.top, CtlKind::Edit);
    Add(m_ids.feed, CtlKind::Edit);
    Add(m_ids.topUnit, CtlKind::Label);
    Add(m_ids.feedUnit, CtlKind::Label);
}

void CLanguageSettingsPage::ShowList(int id, const PageList& list)
{
    Fill(id, list.items);
    Select(id, list.selection);
    Enable(id, list.enabled);
}

void CLanguageSettingsPage::ShowDarkness()
{
    SetText(m_ids.darknessText, m_logic->DarknessText());
}

void CLanguageSettingsPage::OnInitDialog()
{
    m_logic->OnInitDialog();
    ShowList(m_ids.speed, m_logic->m_speed);
    ShowList(m_ids.method, m_logic->m_method);
    ShowList(m_ids.afterPrint, m_logic->m_afterPrint);
    ShowList(m_ids.sensor, m_logic->m_sensor);
    ShowDarkness();
    SetText(m_ids.top, m_logic->m_topOffset);
    SetText(m_ids.feed, m_logic->m_feedOffset);
    SetText(m_ids.topUnit, GetUnitName(Unit()));
    SetText(m_ids.feedUnit, GetUnitName(Unit()));
}

void CLanguageSettingsPage::OnCommand(int id, PageEvent event)
{
    if (id == m_ids.darkness && (event == PageEvent::SpinUp || event == PageEvent::SpinDown)) {
        m_logic->OnScroll(SpinScroll(event));
        ShowDarkness();
    }
}

void CLanguageSettingsPage::Apply()
{
    if (!IsCreated())
        return;
    m_logic->m_speed.selection = Selection(m_ids.speed);
    m_logic->m_method.selection = Selection(m_ids.method);
    m_logic->m_afterPrint.selection = Selection(m_ids.afterPrint);
    m_logic->m_sensor.selection = Selection(m_ids.sensor);
    m_logic->m_topOffset = Text(m_ids.top);
    m_logic->m_feedOffset = Text(m_ids.feed);
    m_logic->OnApply();
}

// --- Built-in port printer: driver page ----------------------------------------

CPortDriverSettingsPage::CPortDriverSettingsPage(CLabelFormat& format, const CGMPrn& printer)
    : CPrinterSettingsPage(IDD_LABELPRN_SETUP), m_logic(format, printer)
{
}

std::vector<PageRow> CPortDriverSettingsPage::Layout() const
{
    return {{0, IDC_LPS_SPEED},
            {0, IDC_LPS_DARKNESS_TEXT, IDC_LPS_DARKNESS},
            {0, IDC_LPS_METHOD},
            {0, IDC_LPS_LABELTYPE},
            {IDC_LPS_AFTERPRINT_LABEL, IDC_LPS_AFTERPRINT},
            {IDC_LPS_BACKFEED_LABEL, IDC_LPS_BACKFEED, IDC_LPS_BACKFEED_SPIN, IDC_LPS_BACKFEED_UNIT}};
}

void CPortDriverSettingsPage::CreateControls()
{
    for (int id : {IDC_LPS_SPEED, IDC_LPS_METHOD, IDC_LPS_LABELTYPE, IDC_LPS_AFTERPRINT})
        Add(id, CtlKind::DropList);
    Add(IDC_LPS_DARKNESS_TEXT, CtlKind::Edit).readOnly = true;
    Add(IDC_LPS_DARKNESS, CtlKind::Spin);
    for (int id : {IDC_LPS_AFTERPRINT_LABEL, IDC_LPS_BACKFEED_LABEL, IDC_LPS_BACKFEED_UNIT})
        Add(id, CtlKind::Label);
    Add(IDC_LPS_BACKFEED, CtlKind::NumberEdit);
    Add(IDC_LPS_BACKFEED_SPIN, CtlKind::Spin);
}

void CPortDriverSettingsPage::ShowState()
{
    SetText(IDC_LPS_DARKNESS_TEXT, m_logic.DarknessText());
    SetText(IDC_LPS_BACKFEED, m_logic.m_backfeed);
    for (int id : {IDC_LPS_AFTERPRINT, IDC_LPS_AFTERPRINT_LABEL})
        Show(id, m_logic.AfterPrintShown());
    for (int id : {IDC_LPS_BACKFEED_LABEL, IDC_LPS_BACKFEED, IDC_LPS_BACKFEED_SPIN, IDC_LPS_BACKFEED_UNIT})
        Show(id, m_logic.BackfeedShown());
}

void CPortDriverSettingsPage::OnInitDialog()
{
    m_logic.OnInitDialog();
    const std::pair<int, const ValueList*> lists[] = {{IDC_LPS_SPEED, &m_logic.m_speed},
                                                      {IDC_LPS_METHOD, &m_logic.m_method},
                                                      {IDC_LPS_LABELTYPE, &m_logic.m_labelType},
                                                      {IDC_LPS_AFTERPRINT, &m_logic.m_afterPrint}};
    for (const auto& [id, list] : lists) {
        Fill(id, list->list.items, list->values);
        Select(id, list->list.selection);
    }
    ShowState();
}

void CPortDriverSettingsPage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_LPS_SPEED: m_logic.m_speed.list.selection = Selection(id); break;
    case IDC_LPS_METHOD: m_logic.m_method.list.selection = Selection(id); break;
    case IDC_LPS_LABELTYPE: m_logic.m_labelType.list.selection = Selection(id); break;
    case IDC_LPS_AFTERPRINT: m_logic.m_afterPrint.list.selection = Selection(id); break;
    case IDC_LPS_BACKFEED: m_logic.m_backfeed = Text(id); break;
    case IDC_LPS_DARKNESS:
        if (event == PageEvent::SpinUp || event == PageEvent::SpinDown)
            m_logic.OnScroll(SpinScroll(event));
        break;
    case IDC_LPS_BACKFEED_SPIN:
        if (event == PageEvent::SpinUp || event == PageEvent::SpinDown) {
            const int step = event == PageEvent::SpinUp ? 1 : -1;
            m_logic.m_backfeed = std::to_string(
                std::clamp(ParseInt(m_logic.m_backfeed) + step, m_logic.BackfeedLow(), m_logic.BackfeedHigh()));
        }
        break;
    default: return;
    }
    ShowState();
}

void CPortDriverSettingsPage::Apply()
{
    if (IsCreated())
        m_logic.OnApply();
}

// --- Built-in port printer: port page -------------------------------------------

CPortSettingsPage::CPortSettingsPage(CLabelFormat& format, std::vector<std::string> printers,
                                     CLabelPrnProtSetPage::PortOf portOf)
    : CPrinterSettingsPage(IDD_LABELPRN_PORT), m_logic(format, std::move(printers), std::move(portOf))
{
}

std::vector<PageRow> CPortSettingsPage::Layout() const
{
    return {{0, IDC_LPP_PORT},
            {IDC_LPP_LABEL1, IDC_LPP_PARAM1},
            {IDC_LPP_LABEL2, IDC_LPP_PARAM2},
            {0, IDC_LPP_PARITY},
            {0, IDC_LPP_STOPBITS},
            {0, IDC_LPP_FLOW}};
}

void CPortSettingsPage::CreateControls()
{
    Add(IDC_LPP_PORT, CtlKind::DropList);
    for (int id : {IDC_LPP_PARAM1, IDC_LPP_PARAM2, IDC_LPP_PARITY, IDC_LPP_STOPBITS, IDC_LPP_FLOW})
        Add(id, CtlKind::DropList);
    Add(IDC_LPP_LABEL1, CtlKind::Label);
    Add(IDC_LPP_LABEL2, CtlKind::Label);
}

void CPortSettingsPage::ShowState()
{
    constexpr int kParams[] = {IDC_LPP_PARAM1, IDC_LPP_PARAM2, IDC_LPP_PARITY, IDC_LPP_STOPBITS, IDC_LPP_FLOW};
    Fill(IDC_LPP_PORT, m_logic.m_port.list.items, m_logic.m_port.values);
    Select(IDC_LPP_PORT, m_logic.m_port.list.selection);
    for (std::size_t i = 0; i < std::size(kParams); ++i) {
        const ValueList& list = m_logic.m_params[i];
        Fill(kParams[i], list.list.items, list.values);
        Select(kParams[i], list.list.selection);
        Enable(kParams[i], list.list.enabled);
        Show(kParams[i], i < 2 ? m_logic.GroupShown() : m_logic.SerialShown());
    }
    SetText(IDC_LPP_LABEL1, m_logic.m_label1);
    SetText(IDC_LPP_LABEL2, m_logic.m_label2);
    Show(IDC_LPP_LABEL1, m_logic.GroupShown());
    Show(IDC_LPP_LABEL2, m_logic.GroupShown());
}

void CPortSettingsPage::OnInitDialog()
{
    m_logic.OnInitDialog();
    ShowState();
}

void CPortSettingsPage::OnCommand(int id, PageEvent event)
{
    if (event != PageEvent::Changed)
        return;
    switch (id) {
    case IDC_LPP_PORT:
        m_logic.m_port.list.selection = Selection(id);
        m_logic.OnSelchangePort();
        break;
    case IDC_LPP_PARAM1:
        m_logic.m_params[0].list.selection = Selection(id);
        m_logic.OnSelchangeParam1();
        break;
    case IDC_LPP_PARAM2: m_logic.m_params[1].list.selection = Selection(id); break;
    case IDC_LPP_PARITY: m_logic.m_params[2].list.selection = Selection(id); break;
    case IDC_LPP_STOPBITS: m_logic.m_params[3].list.selection = Selection(id); break;
    case IDC_LPP_FLOW: m_logic.m_params[4].list.selection = Selection(id); break;
    default: return;
    }
    ShowState();
}

void CPortSettingsPage::Apply()
{
    if (IsCreated())
        m_logic.OnApply();
}

} // namespace glyph
