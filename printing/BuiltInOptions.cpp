// The driver settings of a built-in port printer's table row. The option texts are
// comma lists; a leading "-1" offers the printer's own default, which a new
// document then takes. Positions as the port printer's settings page reads them.
#include "printing/CatalogPrinter.h"
#include "printing/BuiltInSpeeds.h"

#include "services/StringUtil.h"

#include <algorithm>
#include <vector>

namespace glyph {

namespace {

// Positions in DRIVERSETTINGS.
constexpr int kSpeedDefault = 0;
constexpr int kSpeed = 1;
constexpr int kDarkness = 5;
constexpr int kMethodDefault = 8;
constexpr int kMethod = 9;
constexpr int kLabelTypeDefault = 10;
constexpr int kLabelType = 11;
constexpr int kAfterPrintDefault = 12;
constexpr int kAfterPrint = 13;
constexpr int kBackfeed = 17;

// Option indexes of the row.
constexpr int kSpeedOptions = 0;
constexpr int kMethodOptions = 1;
constexpr int kLabelTypeOptions = 2;
constexpr int kAfterPrintOptions = 3;

std::vector<std::string> Items(const char* text)
{
    std::vector<std::string> items = SplitString(text ? text : "", ',');
    for (std::string& item : items)
        item = TrimBlanks(item);
    return items;
}

bool OffersDefault(const std::vector<std::string>& items) { return !items.empty() && items.front() == "-1"; }

bool HasItem(const std::vector<std::string>& items, std::string_view value)
{
    return std::find(items.begin(), items.end(), value) != items.end();
}

// The speeds a speed text offers, in 0.1 inch per second: "low-high" and a step,
// or single values; the printer-default item aside.
std::vector<int> Speeds(const std::vector<std::string>& items)
{
    std::vector<int> speeds;
    std::size_t i = OffersDefault(items) ? 1 : 0;
    if (i < items.size()) {
        if (const auto dash = items[i].find('-'); dash != std::string::npos && dash > 0) {
            const int low = AtoI(items[i].substr(0, dash));
            const int high = AtoI(items[i].substr(dash + 1));
            const int step = i + 1 < items.size() ? std::max(1, AtoI(items[i + 1])) : 1;
            for (int v = low; v <= high && speeds.size() < 1000; v += step)
                speeds.push_back(v);
            return speeds;
        }
    }
    for (; i < items.size(); ++i)
        speeds.push_back(AtoI(items[i]));
    return speeds;
}

} // namespace

std::vector<int> BuiltInSpeeds(const char* optionText) { return Speeds(Items(optionText)); }

bool CGMPrn::GetBuiltInOptions(DRIVERSETTINGS& settings) const
{
    settings.Reset();
    if (m_builtIn == nullptr)
        return true;
    const auto& options = m_builtIn->options;
    const std::vector<std::string> speedItems = Items(options[kSpeedOptions]);
    const std::vector<std::string> methodItems = Items(options[kMethodOptions]);
    const std::vector<std::string> typeItems = Items(options[kLabelTypeOptions]);
    const std::vector<std::string> afterItems = Items(options[kAfterPrintOptions]);

    settings[kSpeedDefault] = OffersDefault(speedItems) ? 1 : 0;
    if (m_speed[2] > 0) {
        settings[kSpeed] = m_speed[2];
    } else if (const std::vector<int> speeds = Speeds(speedItems); !speeds.empty()) {
        settings[kSpeed] = speeds[speeds.size() / 2]; // the middle entry
    }
    settings[kDarkness] = m_heat[2];
    settings[kMethodDefault] = OffersDefault(methodItems) ? 1 : 0;
    settings[kMethod] = HasItem(methodItems, "0") ? 0 : 1;
    settings[kLabelTypeDefault] = OffersDefault(typeItems) ? 1 : 0;
    settings[kLabelType] = HasItem(typeItems, "0") ? 0 : 1;
    settings[kAfterPrintDefault] = OffersDefault(afterItems) ? 1 : 0;
    settings[kAfterPrint] = HasItem(afterItems, "1") ? 1 : 2;
    const std::vector<std::string> more = Items(m_builtIn->moreOptions);
    settings[kBackfeed] = more.size() > 2 ? AtoI(more[2]) : 0;
    return true;
}

} // namespace glyph
