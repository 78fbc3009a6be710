// The driver settings of a built-in port printer's table row. The option texts are
// comma lists; a leading "-1" offers the printer's own default, which a new
// document then takes. Positions as the port printer's settings page reads them.
#include "printing/CatalogPrinter.h"
#include "printing/BuiltInSettings.h"

#include "services/StringUtil.h"

#include <algorithm>
#include <vector>

namespace glyph {

namespace {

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

std::vector<std::string> BuiltInOptionItems(const char* optionText)
{
    std::vector<std::string> items = SplitString(optionText ? optionText : "", ',');
    for (std::string& item : items)
        item = TrimBlanks(item);
    if (items.size() == 1 && items.front().empty())
        items.clear(); // an empty text offers nothing
    return items;
}

std::vector<int> BuiltInSpeeds(const char* optionText) { return Speeds(BuiltInOptionItems(optionText)); }

bool CGMPrn::GetBuiltInOptions(DRIVERSETTINGS& settings) const
{
    settings.Reset();
    if (m_builtIn == nullptr)
        return true;
    const auto& options = m_builtIn->options;
    const std::vector<std::string> speedItems = BuiltInOptionItems(options[BUILTIN_SPEED_OPTIONS]);
    const std::vector<std::string> methodItems = BuiltInOptionItems(options[BUILTIN_METHOD_OPTIONS]);
    const std::vector<std::string> typeItems = BuiltInOptionItems(options[BUILTIN_LABEL_TYPE_OPTIONS]);
    const std::vector<std::string> afterItems = BuiltInOptionItems(options[BUILTIN_AFTER_PRINT_OPTIONS]);

    settings[BUILTIN_SPEED_DEFAULT] = OffersDefault(speedItems) ? 1 : 0;
    if (m_speed[2] > 0) {
        settings[BUILTIN_SPEED] = m_speed[2];
    } else if (const std::vector<int> speeds = Speeds(speedItems); !speeds.empty()) {
        settings[BUILTIN_SPEED] = speeds[speeds.size() / 2]; // the middle entry
    }
    settings[BUILTIN_DARKNESS] = m_heat[2];
    settings[BUILTIN_METHOD_DEFAULT] = OffersDefault(methodItems) ? 1 : 0;
    settings[BUILTIN_METHOD] = HasItem(methodItems, "0") ? 0 : 1;
    settings[BUILTIN_LABEL_TYPE_DEFAULT] = OffersDefault(typeItems) ? 1 : 0;
    settings[BUILTIN_LABEL_TYPE] = HasItem(typeItems, "0") ? 0 : 1;
    settings[BUILTIN_AFTER_PRINT_DEFAULT] = OffersDefault(afterItems) ? 1 : 0;
    settings[BUILTIN_AFTER_PRINT] = HasItem(afterItems, "1") ? 1 : 2;
    const std::vector<std::string> more = BuiltInOptionItems(m_builtIn->moreOptions);
    settings[BUILTIN_BACKFEED] = more.size() > 2 ? AtoI(more[2]) : 0;
    return true;
}

} // namespace glyph
