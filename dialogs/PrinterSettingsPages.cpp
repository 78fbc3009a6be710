#include "dialogs/PrinterSettingsPages.h"

#include "dialogs/DialogText.h"
#include "dialogs/PageValues.h"
#include "document/LabelFormat.h"
#include "printing/CatalogPrinter.h"
#include "services/Resources.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>

namespace glyph {

// Languages whose settings are the queue's own: the program drives them through the
// queue's driver or sends them no settings of its own.
constexpr std::array kQueueSettingsLanguages{0, 1, 2, 3, 4, 6, 9, 10, 11, 14, 15, 16, 17, 19, 100};

struct CPrnSetPageLanguage::Kind {
    int darknessMin;
    int darknessMax;
    bool clampOnOpen;          // out-of-range darkness and speed are mended in the label format
    bool followThumb;          // the number follows the thumb while it is dragged
    bool fixedSpeeds;          // 2.0-8.0 in steps of 1.0, else the printer's range in 0.5 steps
    std::vector<int> methods;  // string ids in list order
    std::vector<int> afterPrint;
    std::vector<int> sensors;
};

namespace {

const CPrnSetPageLanguage::Kind kDmxPage{
    0, 30, false, false, false,
    {IDS_PRINTER_DEFAULT, IDS_DIRECT_THERMAL, IDS_THERMAL_TRANSFER},
    {IDS_PRINTER_DEFAULT, IDS_TEAR_OFF, IDS_PEEL_OFF},
    {IDS_PRINTER_DEFAULT, IDS_CONTINUOUS, IDS_GAP, IDS_BLACK_MARK},
};

const CPrnSetPageLanguage::Kind kIntermecPage{
    -10, 10, true, true, true,
    {IDS_DIRECT_THERMAL, IDS_THERMAL_TRANSFER},
    {IDS_TEAR_OFF, IDS_PEEL_OFF},
    {IDS_CONTINUOUS, IDS_GAP, IDS_BLACK_MARK},
};

constexpr int kIntermecSpeedLow = 20;
constexpr int kIntermecSpeedHigh = 80;
constexpr int kIntermecSpeedStep = 10;
constexpr int kDmxSpeedStep = 5;
constexpr int kDirectThermalOnly = 2;
constexpr int kMethodShift = 2;
constexpr int kMethodMask = 0x3 << kMethodShift;

// Replaces the first "%s" of a resource string.
std::string FillName(std::string text, const std::string& name)
{
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

std::vector<std::string> Strings(const std::vector<int>& ids)
{
    std::vector<std::string> out;
    out.reserve(ids.size());
    for (int id : ids)
        out.push_back(LoadResourceString(id));
    return out;
}

// The position `value` when the list has such an entry, else no selection.
int SelectionOf(int value, const PageList& list)
{
    return value >= 0 && value < static_cast<int>(list.items.size()) ? value : -1;
}

} // namespace

std::string SpeedEntryText(int tenths)
{
    const std::string format = LoadResourceString(IDS_SPEED_ENTRY);
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
    std::string text = format;
    if (const auto at = text.find("%.1f"); at != std::string::npos)
        text.replace(at, 4, buffer);
    return text;
}

PrinterSettingsEditor ChoosePrinterSettingsEditor(int outputMode, PRINTLANGUAGE language)
{
    if (outputMode == PRNOUTPUT_PICTURES)
        return PrinterSettingsEditor::PictureFiles;
    if (outputMode == PRNOUTPUT_PORT)
        return PrinterSettingsEditor::PortPrinter;
    if (language == PL_IPL)
        return PrinterSettingsEditor::Intermec;
    if (std::ranges::find(kQueueSettingsLanguages, language) != kQueueSettingsLanguages.end())
        return PrinterSettingsEditor::QueueSettings;
    return PrinterSettingsEditor::Dmx;
}

PrinterSettingsEditor ChoosePrinterSettingsEditor(const CGMPrn& printer)
{
    return ChoosePrinterSettingsEditor(printer.GetOutputMode(), printer.GetLanguage());
}

std::string PrinterSettingsTitle(const CLabelFormat& format)
{
    return FillName(LoadResourceString(IDS_PRINTER_SETTINGS_TITLE), ShownName(format.m_strPrinterName));
}

PrinterRanges RangesOf(const CGMPrn& printer)
{
    return {printer.GetSpeedRange()[0], printer.GetSpeedRange()[1], printer.GetPrintMethodKind()};
}

CPrnSetPageLanguage::CPrnSetPageLanguage(const Kind& kind, CLabelFormat& format, const PrinterRanges& ranges,
                                         int unit)
    : m_kind(kind), m_pLabelFormat(&format), m_ranges(ranges), m_unit(unit)
{
}

int CPrnSetPageLanguage::DarknessMin() const { return m_kind.darknessMin; }
int CPrnSetPageLanguage::DarknessMax() const { return m_kind.darknessMax; }

void CPrnSetPageLanguage::OnInitDialog()
{
    CLabelFormat& format = *m_pLabelFormat;
    if (m_kind.clampOnOpen) {
        format.m_nDplHeat = std::clamp(format.m_nDplHeat, m_kind.darknessMin, m_kind.darknessMax);
        format.m_nDplSpeed = std::max(format.m_nDplSpeed, kIntermecSpeedLow);
    }
    // A scroll bar cannot stand outside its range.
    m_darkness = std::clamp(format.m_nDplHeat, m_kind.darknessMin, m_kind.darknessMax);

    m_speedValues.clear();
    int low = m_ranges.speedLow;
    int high = m_ranges.speedHigh;
    int step = kDmxSpeedStep;
    if (m_kind.fixedSpeeds) {
        low = kIntermecSpeedLow;
        high = kIntermecSpeedHigh;
        step = kIntermecSpeedStep;
    }
    // A printer without a speed range lists no speeds.
    if (high > 0)
        for (int speed = low; speed <= high; speed += step)
            m_speedValues.push_back(speed);
    m_speed = {};
    for (int speed : m_speedValues)
        m_speed.items.push_back(SpeedEntryText(speed));
    const int offset = format.m_nDplSpeed - low;
    m_speed.selection = offset >= 0 ? SelectionOf(offset / step, m_speed) : -1;

    m_method = {Strings(m_kind.methods)};
    if (m_ranges.printMethodKind == kDirectThermalOnly) {
        m_method.selection = 0;
        m_method.enabled = false;
    } else {
        m_method.selection = SelectionOf((format.m_dwPrintFlags & kMethodMask) >> kMethodShift, m_method);
    }
    m_afterPrint = {Strings(m_kind.afterPrint)};
    m_afterPrint.selection = SelectionOf(format.m_nDplAfterPrint, m_afterPrint);
    m_sensor = {Strings(m_kind.sensors)};
    m_sensor.selection = SelectionOf(format.m_nDplSensor, m_sensor);

    m_shownTop = format.m_nDplTopOffset;
    m_shownFeed = format.m_nDplFeedOffset;
    m_topOffset = ShownLength(m_shownTop, m_unit);
    m_feedOffset = ShownLength(m_shownFeed, m_unit);
}

void CPrnSetPageLanguage::OnScroll(ScrollCode code, int thumb)
{
    int value = m_darkness;
    switch (code) {
    case ScrollCode::LineUp:
    case ScrollCode::PageUp: --value; break;
    case ScrollCode::LineDown:
    case ScrollCode::PageDown: ++value; break;
    case ScrollCode::Top: value = m_kind.darknessMin; break;
    case ScrollCode::Bottom: value = m_kind.darknessMax; break;
    case ScrollCode::ThumbPosition: value = thumb; break;
    case ScrollCode::ThumbTrack:
        if (m_kind.followThumb)
            value = thumb;
        break;
    }
    m_darkness = std::clamp(value, m_kind.darknessMin, m_kind.darknessMax);
}

void CPrnSetPageLanguage::OnApply()
{
    CLabelFormat& format = *m_pLabelFormat;
    format.m_nDplHeat = m_darkness;
    format.m_nDplSpeed =
        m_speed.selection >= 0 && m_speed.selection < static_cast<int>(m_speedValues.size())
            ? m_speedValues[static_cast<std::size_t>(m_speed.selection)]
            : 0;
    format.m_nDplAfterPrint = m_afterPrint.selection;
    format.m_nDplSensor = m_sensor.selection;
    if (m_method.selection >= 0)
        format.m_dwPrintFlags = (format.m_dwPrintFlags & ~kMethodMask) | (m_method.selection << kMethodShift);
    format.m_nDplTopOffset = EditedLength(m_topOffset, m_shownTop, m_unit);
    format.m_nDplFeedOffset = EditedLength(m_feedOffset, m_shownFeed, m_unit);
}

CPrnSetPageDmx::CPrnSetPageDmx(CLabelFormat& format, const PrinterRanges& ranges, int unit)
    : CPrnSetPageLanguage(kDmxPage, format, ranges, unit)
{
}

CPrnSetPageIntermec::CPrnSetPageIntermec(CLabelFormat& format, const PrinterRanges& ranges, int unit)
    : CPrnSetPageLanguage(kIntermecPage, format, ranges, unit)
{
}

} // namespace glyph
