#include "dialogs/PortPrinterPages.h"

#include "dialogs/DialogText.h"
#include "dialogs/PageValues.h"
#include "document/LabelFormat.h"
#include "printing/CatalogPrinter.h"
#include "printing/BuiltInSettings.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <array>
#include <utility>

namespace glyph {

namespace {

constexpr int kPrinterDefault = -1;
constexpr int kTearOff = 1;
constexpr int IDS_AFTER_PRINT_NOTHING = 14218;
constexpr int IDS_REWIND = 14216;
constexpr int IDS_CUT = 14217;

struct OptionText {
    int value;
    int stringId;
};
// The lists' entries: the stored value and the text shown for it.
constexpr std::array kMethodTexts{OptionText{-1, IDS_PRINTER_DEFAULT}, OptionText{0, IDS_DIRECT_THERMAL},
                                  OptionText{1, IDS_THERMAL_TRANSFER}};
constexpr std::array kLabelTypeTexts{OptionText{-1, IDS_PRINTER_DEFAULT}, OptionText{0, IDS_CONTINUOUS},
                                     OptionText{1, IDS_GAP}, OptionText{2, IDS_BLACK_MARK}};
constexpr std::array kAfterPrintTexts{OptionText{-1, IDS_PRINTER_DEFAULT}, OptionText{0, IDS_AFTER_PRINT_NOTHING},
                                      OptionText{1, IDS_TEAR_OFF}, OptionText{2, IDS_PEEL_OFF},
                                      OptionText{3, IDS_REWIND}, OptionText{4, IDS_CUT}};

// Ports offered, in list order: serial 1-4, parallel 1-2, then the installed printers.
constexpr std::array kPortCodes{65536, 65537, 65538, 65539, 0, 1};
constexpr int kInstalledPrinterCode = 262144;
constexpr int IDS_INSTALLED_PRINTER = 14327;
constexpr int kKindParallel = 0;
constexpr int kKindSerial = 1;
constexpr int kKindNetwork = 2;
constexpr int kKindUsb = 3;
constexpr int kKindPrinter = 4;

constexpr std::array kBaudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr int kDefaultDataBits = 8;
constexpr std::array kParityTexts{14319, 14320, 14321, 14322, 14323};
constexpr std::array kStopBitTexts{"1", "1.5", "2"};
constexpr std::array kFlowTexts{14324, 14325, 14326};
constexpr int IDS_BAUD_LABEL = 14328;
constexpr int IDS_DATABITS_LABEL = 14329;
constexpr int IDS_PRINTER_LABEL = 14330;
constexpr int IDS_PORT_LABEL = 14331;

// A list of the option values the row offers, each with its text.
template <std::size_t N>
ValueList OptionList(const char* option, const std::array<OptionText, N>& texts)
{
    ValueList list;
    for (const std::string& item : BuiltInOptionItems(option)) {
        const int value = AtoI(item);
        for (const OptionText& text : texts)
            if (text.value == value)
                list.Add(LoadResourceString(text.stringId), value);
    }
    return list;
}

// The entry a flag and value pair selects: the printer default when the flag is 1.
int Stored(const DRIVERSETTINGS& s, int flag, int value) { return s[flag] == 1 ? kPrinterDefault : s[value]; }

// Writes a list's choice: the printer default sets the flag, any other entry clears it
// and stores its value.
void Store(DRIVERSETTINGS& s, int flag, int value, const ValueList& list)
{
    const int chosen = list.Selected(kPrinterDefault);
    if (chosen == kPrinterDefault) {
        s[flag] = 1;
    } else {
        s[flag] = 0;
        s[value] = chosen;
    }
}

} // namespace

void ValueList::Add(std::string text, int value)
{
    list.items.push_back(std::move(text));
    values.push_back(value);
}

void ValueList::Select(int value)
{
    const auto at = std::ranges::find(values, value);
    list.selection = at == values.end() ? -1 : static_cast<int>(at - values.begin());
}

int ValueList::Selected(int none) const
{
    if (list.selection < 0 || list.selection >= static_cast<int>(values.size()))
        return none;
    return values[static_cast<std::size_t>(list.selection)];
}

CLabelPrnSetupPage::CLabelPrnSetupPage(CLabelFormat& format, const CGMPrn& printer)
    : m_pLabelFormat(&format),
      m_row(printer.GetBuiltInRow()),
      m_darknessMin(printer.GetHeatRange()[0]),
      m_darknessMax(std::max(printer.GetHeatRange()[0], printer.GetHeatRange()[1]))
{
}

void CLabelPrnSetupPage::OnInitDialog()
{
    m_settings.Parse(m_pLabelFormat->GetProperty(LFPROP_DRIVERSETTINGS));
    m_darkness = std::clamp(m_settings[BUILTIN_DARKNESS], m_darknessMin, m_darknessMax);
    static constexpr std::array<const char*, 5> kNoOptions{};
    const auto& options = m_row ? m_row->options : kNoOptions;

    m_speed = {};
    if (const auto items = BuiltInOptionItems(options[BUILTIN_SPEED_OPTIONS]); !items.empty() && items.front() == "-1")
        m_speed.Add(LoadResourceString(IDS_PRINTER_DEFAULT), kPrinterDefault);
    for (int speed : BuiltInSpeeds(options[BUILTIN_SPEED_OPTIONS]))
        m_speed.Add(SpeedEntryText(speed), speed);
    m_speed.Select(Stored(m_settings, BUILTIN_SPEED_DEFAULT, BUILTIN_SPEED));

    m_method = OptionList(options[BUILTIN_METHOD_OPTIONS], kMethodTexts);
    m_method.Select(Stored(m_settings, BUILTIN_METHOD_DEFAULT, BUILTIN_METHOD));
    m_labelType = OptionList(options[BUILTIN_LABEL_TYPE_OPTIONS], kLabelTypeTexts);
    m_labelType.Select(Stored(m_settings, BUILTIN_LABEL_TYPE_DEFAULT, BUILTIN_LABEL_TYPE));
    m_afterPrint = OptionList(options[BUILTIN_AFTER_PRINT_OPTIONS], kAfterPrintTexts);
    m_afterPrint.Select(Stored(m_settings, BUILTIN_AFTER_PRINT_DEFAULT, BUILTIN_AFTER_PRINT));

    const auto backfeed = BuiltInOptionItems(options[BUILTIN_BACKFEED_OPTIONS]);
    m_backfeedAvailable = backfeed.size() >= 2;
    if (m_backfeedAvailable) {
        m_backfeedLow = AtoI(backfeed[0]);
        m_backfeedHigh = std::max(m_backfeedLow, AtoI(backfeed[1]));
        m_backfeed = std::to_string(m_settings[BUILTIN_BACKFEED]);
    }
}

bool CLabelPrnSetupPage::BackfeedShown() const
{
    return m_backfeedAvailable && AfterPrintShown() && m_afterPrint.Selected() == kTearOff;
}

void CLabelPrnSetupPage::OnScroll(ScrollCode code, int thumb)
{
    int value = m_darkness;
    switch (code) {
    case ScrollCode::LineUp:
    case ScrollCode::PageUp: --value; break;
    case ScrollCode::LineDown:
    case ScrollCode::PageDown: ++value; break;
    case ScrollCode::Top: value = m_darknessMin; break;
    case ScrollCode::Bottom: value = m_darknessMax; break;
    case ScrollCode::ThumbTrack:
    case ScrollCode::ThumbPosition: value = thumb; break;
    }
    m_darkness = std::clamp(value, m_darknessMin, m_darknessMax);
}

void CLabelPrnSetupPage::OnApply()
{
    m_settings[BUILTIN_DARKNESS] = m_darkness;
    Store(m_settings, BUILTIN_SPEED_DEFAULT, BUILTIN_SPEED, m_speed);
    Store(m_settings, BUILTIN_METHOD_DEFAULT, BUILTIN_METHOD, m_method);
    Store(m_settings, BUILTIN_LABEL_TYPE_DEFAULT, BUILTIN_LABEL_TYPE, m_labelType);
    Store(m_settings, BUILTIN_AFTER_PRINT_DEFAULT, BUILTIN_AFTER_PRINT, m_afterPrint);
    if (m_backfeedAvailable && m_afterPrint.Selected() == kTearOff)
        m_settings[BUILTIN_BACKFEED] = std::clamp(ParseInt(m_backfeed), m_backfeedLow, m_backfeedHigh);
    m_pLabelFormat->SetProperty(LFPROP_DRIVERSETTINGS, m_settings.Format());
}

CLabelPrnProtSetPage::CLabelPrnProtSetPage(CLabelFormat& format, std::vector<std::string> printers, PortOf portOf)
    : m_pLabelFormat(&format), m_printers(std::move(printers)), m_portOf(std::move(portOf))
{
}

void CLabelPrnProtSetPage::OnInitDialog()
{
    m_port = {};
    for (int code : kPortCodes)
        m_port.Add(m_settings.FormatPortName(code), code);
    m_port.Add(LoadResourceString(IDS_INSTALLED_PRINTER), kInstalledPrinterCode);
    m_settings.Parse(m_pLabelFormat->GetProperty(LFPROP_PORTSETTINGS));
    m_port.Select(m_settings.m_nPortCode);
    OnSelchangePort();
}

int CLabelPrnProtSetPage::SelectedKind() const
{
    const int code = m_port.Selected();
    return code < 0 ? -1 : code / 65536;
}

void CLabelPrnProtSetPage::OnSelchangePort()
{
    switch (SelectedKind()) {
    case kKindSerial: {
        m_groupShown = m_serialShown = true;
        m_label1 = LoadResourceString(IDS_BAUD_LABEL);
        m_label2 = LoadResourceString(IDS_DATABITS_LABEL);
        if (m_settings.m_nBaudRate == 0)
            m_settings.m_nBaudRate = PORTSETTINGS::kDefaultBaudRate;
        if (m_settings.m_nDataBits == 0)
            m_settings.m_nDataBits = kDefaultDataBits;
        for (ValueList& list : m_params)
            list = {};
        for (int baud : kBaudRates)
            m_params[0].Add(std::to_string(baud), baud);
        m_params[1].Add("7", 7);
        m_params[1].Add("8", 8);
        for (std::size_t i = 0; i < kParityTexts.size(); ++i)
            m_params[2].Add(LoadResourceString(kParityTexts[i]), static_cast<int>(i));
        for (std::size_t i = 0; i < kStopBitTexts.size(); ++i)
            m_params[3].Add(kStopBitTexts[i], static_cast<int>(i));
        for (std::size_t i = 0; i < kFlowTexts.size(); ++i)
            m_params[4].Add(LoadResourceString(kFlowTexts[i]), static_cast<int>(i));
        m_params[0].Select(m_settings.m_nBaudRate);
        m_params[1].Select(m_settings.m_nDataBits);
        m_params[2].Select(m_settings.m_nParity);
        m_params[3].Select(m_settings.m_nStopBits);
        m_params[4].Select(m_settings.m_nFlowControl);
        m_params[1].list.enabled = true;
        break;
    }
    case kKindPrinter: {
        m_groupShown = true;
        m_serialShown = false;
        m_label1 = LoadResourceString(IDS_PRINTER_LABEL);
        m_label2 = LoadResourceString(IDS_PORT_LABEL);
        m_params[0] = {};
        // The queues' names and ports as ShownName shows them; a queue is read by its
        // entry's value, its place in m_printers.
        for (std::size_t i = 0; i < m_printers.size(); ++i)
            m_params[0].Add(ShownName(m_printers[i]), static_cast<int>(i));
        const std::string chosen = m_pLabelFormat->GetProperty(LFPROP_SPOOLERPRINTER);
        const auto at = std::ranges::find(m_printers, chosen);
        m_params[0].list.selection = at != m_printers.end() ? static_cast<int>(at - m_printers.begin())
                                     : m_printers.empty()    ? -1
                                                             : 0;
        m_params[1] = {};
        m_params[1].list.enabled = false;
        OnSelchangeParam1();
        break;
    }
    case kKindNetwork:
        break;
    case kKindParallel:
    case kKindUsb:
    default:
        m_groupShown = m_serialShown = false;
        break;
    }
}

void CLabelPrnProtSetPage::OnSelchangeParam1()
{
    if (m_port.list.selection < 0 || m_params[0].list.selection < 0)
        return;
    if (SelectedKind() == kKindPrinter) {
        const std::string& name = m_printers.at(static_cast<std::size_t>(m_params[0].Selected()));
        m_params[1] = {};
        m_params[1].Add(m_portOf ? ShownName(m_portOf(name)) : std::string{}, 0);
        m_params[1].list.selection = 0;
        m_params[1].list.enabled = false;
    }
    m_pLabelFormat->SetProperty(LFPROP_PORTSETTINGS, m_settings.Format());
}

void CLabelPrnProtSetPage::OnApply()
{
    const int code = m_port.Selected();
    if (code >= 0) {
        m_settings.m_nPortCode = code;
        if (code / 65536 == kKindSerial) {
            m_settings.m_nBaudRate = m_params[0].Selected();
            m_settings.m_nDataBits = m_params[1].Selected();
            m_settings.m_nParity = m_params[2].Selected();
            m_settings.m_nStopBits = m_params[3].Selected();
            m_settings.m_nFlowControl = m_params[4].Selected();
        } else if (code / 65536 == kKindPrinter && m_params[0].list.selection >= 0) {
            m_pLabelFormat->SetProperty(LFPROP_SPOOLERPRINTER,
                                        m_printers.at(static_cast<std::size_t>(m_params[0].Selected())));
        }
    }
    m_pLabelFormat->SetProperty(LFPROP_PORTSETTINGS, m_settings.Format());
}

} // namespace glyph
