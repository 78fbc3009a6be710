#include "printing/LanguageDetect.h"

#include "printing/PrinterModels.h"

#include <array>
#include <cctype>

namespace glyph {

namespace {

// The vendor drivers, first match wins. Their settings-block versions tell some of
// them apart; a queue has no such block, so the first row of each prefix decides.
constexpr std::array<DRIVERSIGNATURE, 32> kSignatures{{
    {"Zebra ", 1025, 1793, 156, 1288, PL_ZPL, "Zebra"},
    {"Zebra ", 1025, 1794, 156, 1288, PL_ZPL, "Zebra"},
    {"Zebra ", 1025, 1794, 156, 1316, PL_ZPL, "Zebra"},
    {"LG828", 1025, 1280, 156, 588, PL_LEDEN, "Leden"},
    {"LG828", 1025, 1280, 156, 688, PL_LEDEN, "Leden"},
    {"LG828", 1025, 1536, 156, 904, PL_LEDEN, "Leden"},
    {"Leden LG", 1025, 1024, 156, 1497, PL_LEDEN, "Leden"},
    {"LG6", 1025, 1536, 156, 1024, PL_LEDEN, "Leden"},
    {"Argox ", 1025, 1024, 156, 1276, PL_PPLB, "Argox"},
    {"Label Dr ", 1025, 1280, 156, 588, PL_PPLB, "Argox"},
    {"Argox ", 1025, 1793, 156, 1320, PL_PPLB, "Argox"},
    {"Farsun Label Printer", 1025, 1280, 156, 1148, PL_FARSUN, "Farsun"},
    {"Farson Label Printer", 1025, 1280, 156, 1148, PL_FARSUN, "Farsun"},
    {"Label Printer", 1025, 1280, 156, 1148, PL_FARSUN, "Farsun"},
    {"BP4000 Printer", 1025, 1280, 156, 1148, PL_FARSUN, "Farsun"},
    {"Wep TH", 1025, 1280, 156, 1148, PL_FARSUN, "Wep"},
    {"MLP650 Label", 1025, 1280, 156, 1148, PL_FARSUN, "Marvel"},
    {"200DPI", 1025, 769, 156, 112, PL_PPL, "Postek"},
    {"300DPI", 1025, 769, 156, 112, PL_PPL, "Postek"},
    {"200DPI", 1025, 1536, 156, 788, PL_PPL, "Postek"},
    {"300DPI", 1025, 1536, 156, 788, PL_PPL, "Postek"},
    {"200DPI", 1025, 1280, 156, 564, PL_PPL, "Postek"},
    {"300DPI", 1025, 1280, 156, 564, PL_PPL, "Postek"},
    {"TSC ", 1025, 1793, 156, 1292, PL_TSPL, "Tsc"},
    {"TEC B-", 1025, 1793, 156, 1320, PL_TEC, "TEC"},
    {"TEC B-", 1025, 1794, 156, 1332, PL_TEC, "TEC"},
    {"TOSHIBA B-", 1025, 1794, 156, 1332, PL_TEC, "TEC"},
    {"ZMIN ", 1025, 1536, 156, 788, PL_EPL, "ZMIN"},
    {"ZMIN ", 1025, 1536, 156, 808, PL_EPL, "ZMIN"},
    {"EasyBar ", 1025, 1536, 156, 808, PL_EPL, "ZMIN"},
    {"EasyBar ", 1025, 1539, 156, 840, PL_EPL, "ZMIN"},
    {"CODE SOFT EasyBar ", 1025, 1536, 156, 832, PL_EPL, "ZMIN"},
}};

// Rules on the beginning of the name, tried in order after the signatures.
struct NameRule {
    const char* prefix;
    bool ignoreCase;
    PRINTLANGUAGE language;
    int speedLow;
    int speedHigh;
    int printMethodKind;
};

constexpr std::array<NameRule, 10> kNameRules{{
    {"BY BTP", false, PL_BPLA, 35, 55, 2},
    {"Label Dr.", false, PL_PPLA, 10, 60, 0},
    {"Godex EZ-", false, PL_EZPL, 0, 0, 0},
    {"TSC T", false, PL_TSC, 0, 0, 0},
    {"postek ", true, PL_PPL, 0, 0, 0},
    {"zmin ", true, PL_EPL, 0, 0, 0},
    {"Intermec", false, PL_EPL, 0, 0, 0},
    {"easycoder", false, PL_EPL, 0, 0, 0},
    {"FARS ", false, PL_FASA, 0, 0, 0},
    {"Argox ", false, PL_PPLB, 0, 0, 0},
}};

// Whole names that a rule above would catch but that print through the system driver.
constexpr std::array<const char*, 2> kSystemDriverNames{{
    "Godex EZ-2 203dpi",
    "Godex EZ-4 203dpi",
}};

// The scheduler's own label drivers, by their make-and-model. Without this table
// "Zebra " would make all of them ZPL; the EPL1 and CPCL drivers speak languages
// that have no driver here, so their queues print through the system driver.
struct CupsLabelDriver {
    const char* makeAndModel;
    PRINTLANGUAGE language;
};

constexpr std::array<CupsLabelDriver, 4> kCupsLabelDrivers{{
    {"Zebra EPL2 Label Printer", PL_EPL},
    {"Zebra ZPL Label Printer", PL_ZPL},
    {"Zebra EPL1 Label Printer", PL_WINDOWS},
    {"Zebra CPCL Label Printer", PL_WINDOWS},
}};

// IPL printers of the model table print at 2 to 8 inches per second.
constexpr int kIplSpeedLow = 20;
constexpr int kIplSpeedHigh = 80;

bool StartsWith(std::string_view text, std::string_view prefix, bool ignoreCase)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        auto a = static_cast<unsigned char>(text[i]);
        auto b = static_cast<unsigned char>(prefix[i]);
        if (ignoreCase) {
            a = static_cast<unsigned char>(std::tolower(a));
            b = static_cast<unsigned char>(std::tolower(b));
        }
        if (a != b)
            return false;
    }
    return true;
}

const DRIVERSIGNATURE* FindSignature(std::string_view name)
{
    for (const auto& row : kSignatures)
        if (StartsWith(name, row.prefix, true))
            return &row;
    return nullptr;
}

// The language a model-table row gives; languages without a driver give the system driver.
PRINTLANGUAGE ModelRowLanguage(PRINTLANGUAGE language)
{
    switch (language) {
    case PL_ZPL:
    case PL_DPL:
    case PL_DPL4:
    case PL_DPL16:
    case PL_TSPL:
    case PL_PPL:
    case PL_IPL:
    case PL_SATO:
    case PL_TEC:
    case PL_EPL:
        return language;
    default:
        return PL_WINDOWS;
    }
}

bool DetectExact(std::string_view name, DetectedLanguage& result)
{
    for (const auto& driver : kCupsLabelDrivers) {
        if (name == driver.makeAndModel) {
            result.language = driver.language;
            return true;
        }
    }
    PRINTERMODEL row{};
    if (LookupPrinterModel(name, row) < 0)
        return false;
    result.makerGroup = row.makerGroup;
    result.modelNumber = row.modelNumber;
    result.language = ModelRowLanguage(row.language);
    if (result.language == PL_IPL) {
        result.speedLow = kIplSpeedLow;
        result.speedHigh = kIplSpeedHigh;
        result.printMethodKind = 0;
    }
    return true;
}

bool DetectByRule(std::string_view name, DetectedLanguage& result)
{
    for (const auto& rule : kNameRules) {
        if (!StartsWith(name, rule.prefix, rule.ignoreCase))
            continue;
        result.language = rule.language;
        result.speedLow = rule.speedLow;
        result.speedHigh = rule.speedHigh;
        result.printMethodKind = rule.printMethodKind;
        for (const char* systemName : kSystemDriverNames)
            if (name == systemName)
                result.language = PL_WINDOWS;
        return true;
    }
    return false;
}

} // namespace

DetectedLanguage DetectLanguage(std::string_view driverName)
{
    DetectedLanguage result;
    const DRIVERSIGNATURE* signature = FindSignature(driverName);
    if (signature)
        result.brand = signature->brand;
    if (DetectExact(driverName, result))
        return result;
    if (signature) {
        result.language = signature->language;
        return result;
    }
    DetectByRule(driverName, result);
    return result;
}

int DpiFromDriverName(std::string_view driverName)
{
    for (std::size_t at = 0; at + 3 <= driverName.size(); ++at) {
        if (!StartsWith(driverName.substr(at), "dpi", true))
            continue;
        std::size_t end = at;
        while (end > 0 && driverName[end - 1] == ' ')
            --end;
        std::size_t begin = end;
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(driverName[begin - 1])))
            --begin;
        int value = 0;
        for (std::size_t i = begin; i < end && value <= MAX_PRINTER_DPI; ++i)
            value = value * 10 + (driverName[i] - '0');
        if (value > 0 && value <= MAX_PRINTER_DPI)
            return value;
    }
    return 0;
}

} // namespace glyph
