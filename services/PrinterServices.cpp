#include "services/PrinterServices.h"

#include "services/SchedulerConnection.h"
#include "services/StringUtil.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace glyph {

namespace {

// DEVMODE field values.
constexpr std::int16_t DMORIENT_PORTRAIT = 1;
constexpr std::int16_t DMORIENT_LANDSCAPE = 2;
constexpr std::int16_t DMCOLOR_MONOCHROME = 1;
constexpr std::int16_t DMCOLOR_COLOR = 2;
constexpr std::int16_t DMDUP_SIMPLEX = 1;
constexpr std::int16_t DMDUP_VERTICAL = 2;   // long edge
constexpr std::int16_t DMDUP_HORIZONTAL = 3; // short edge

struct PaperId {
    int width;  // hundredths of a millimetre
    int length;
    int id;
};
constexpr PaperId kPaperIds[] = {
    {21590, 27940, DMPAPER_LETTER}, {21590, 35560, DMPAPER_LEGAL}, {29700, 42000, DMPAPER_A3},
    {21000, 29700, DMPAPER_A4},     {14800, 21000, DMPAPER_A5},    {18200, 25700, DMPAPER_B5},
};

int PaperIdForSize(int width, int length)
{
    for (const auto& paper : kPaperIds)
        if (std::abs(paper.width - width) <= 10 && std::abs(paper.length - length) <= 10)
            return paper.id;
    return DMPAPER_USER;
}

const pwg_media_t* FindMedia(const std::string& name)
{
    if (const auto* media = pwgMediaForPWG(name.c_str()))
        return media;
    if (const auto* media = pwgMediaForLegacy(name.c_str()))
        return media;
    return pwgMediaForPPD(name.c_str());
}

// "300dpi", "300x600dpi", "118dpcm" -> dots per inch; nothing when unreadable.
std::optional<std::pair<int, int>> ParseResolution(std::string_view text)
{
    const int x = AtoI(text);
    if (x <= 0)
        return std::nullopt;
    int y = x;
    const auto cross = text.find('x');
    if (cross != std::string_view::npos) {
        y = AtoI(text.substr(cross + 1));
        if (y <= 0)
            return std::nullopt;
    }
    if (text.find("dpcm") != std::string_view::npos)
        return std::pair{static_cast<int>(std::lround(x * 2.54)), static_cast<int>(std::lround(y * 2.54))};
    if (text.find("dpi") != std::string_view::npos)
        return std::pair{x, y};
    return std::nullopt;
}

std::int16_t ToShort(long v) { return static_cast<std::int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX)); }

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

struct DestsDeleter {
    int count;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};
using DestsPtr = std::unique_ptr<cups_dest_t, DestsDeleter>;

// The scheduler's destinations, asked within the connection's bounds.
DestsPtr ListDests(SchedulerConnection& connection, int& count)
{
    count = 0;
    if (connection.Http() == nullptr)
        return DestsPtr(nullptr, DestsDeleter{0});
    cups_dest_t* dests = nullptr;
    connection.BeginRequest();
    count = cupsGetDests2(connection.Http(), &dests);
    return DestsPtr(dests, DestsDeleter{count});
}

DestPtr GetDest(SchedulerConnection& connection, std::string_view printerName)
{
    return DestPtr(CopySchedulerDest(connection, printerName));
}

// A resolution the queue reports beyond its plain options (driver queues list it as
// a printer attribute rather than as an option).
std::optional<std::string> ResolutionFromPrinter(SchedulerConnection& connection, cups_dest_t* dest)
{
    if (connection.Http() == nullptr)
        return std::nullopt;
    connection.BeginRequest();
    cups_dinfo_t* info = cupsCopyDestInfo(connection.Http(), dest);
    if (!info)
        return std::nullopt;
    std::optional<std::string> text;
    ipp_attribute_t* attr = cupsFindDestDefault(connection.Http(), dest, info, "printer-resolution");
    if (!attr)
        attr = cupsFindDestSupported(connection.Http(), dest, info, "printer-resolution");
    if (attr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int x = ippGetResolution(attr, 0, &y, &units);
        text = IntToText(x) + 'x' + IntToText(y) + (units == IPP_RES_PER_CM ? "dpcm" : "dpi");
    }
    cupsFreeDestInfo(info);
    return text;
}

} // namespace

std::string StripUriCredentials(std::string_view uri)
{
    const auto schemeEnd = uri.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::string(uri);
    const std::size_t authority = schemeEnd + 3;
    std::size_t authorityEnd = uri.find_first_of("/?#", authority);
    if (authorityEnd == std::string_view::npos)
        authorityEnd = uri.size();
    const auto at = uri.substr(authority, authorityEnd - authority).rfind('@');
    if (at == std::string_view::npos)
        return std::string(uri);
    return std::string(uri.substr(0, authority)) + std::string(uri.substr(authority + at + 1));
}

CDevMode MakeDevModeFromOptions(std::string_view printerName, const PrinterOptions& options)
{
    CDevMode devMode;
    devMode.SetDeviceName(printerName);
    std::uint32_t fields = 0;
    auto option = [&](std::string_view name) -> const std::string* {
        for (const auto& [key, value] : options)
            if (key == name)
                return &value;
        return nullptr;
    };

    const std::string* orientation = option("orientation-requested");
    const int turn = orientation ? AtoI(*orientation) : 3;
    devMode.SetShort(CDevMode::offOrientation, (turn == 4 || turn == 5) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    fields |= CDevMode::DM_ORIENTATION;

    if (const std::string* media = option("media")) {
        // A media option may list several keywords (size, source, type); the size is
        // the first one CUPS knows.
        for (const auto& name : SplitString(*media, ',')) {
            const pwg_media_t* size = FindMedia(name);
            if (!size)
                continue;
            devMode.SetShort(CDevMode::offPaperSize, ToShort(PaperIdForSize(size->width, size->length)));
            devMode.SetShort(CDevMode::offPaperWidth, ToShort(std::lround(size->width / 10.0)));
            devMode.SetShort(CDevMode::offPaperLength, ToShort(std::lround(size->length / 10.0)));
            devMode.SetFormName(size->ppd ? size->ppd : name);
            fields |= CDevMode::DM_PAPERSIZE | CDevMode::DM_PAPERWIDTH | CDevMode::DM_PAPERLENGTH | CDevMode::DM_FORMNAME;
            break;
        }
    }

    const std::string* copies = option("copies");
    devMode.SetShort(CDevMode::offCopies, ToShort(copies ? std::max(1, AtoI(*copies)) : 1));
    fields |= CDevMode::DM_COPIES;

    if (const std::string* resolution = option("printer-resolution")) {
        if (const auto dpi = ParseResolution(*resolution)) {
            devMode.SetShort(CDevMode::offPrintQuality, ToShort(dpi->first));
            devMode.SetShort(CDevMode::offYResolution, ToShort(dpi->second));
            fields |= CDevMode::DM_PRINTQUALITY | CDevMode::DM_YRESOLUTION;
        }
    }

    if (const std::string* color = option("print-color-mode")) {
        devMode.SetShort(CDevMode::offColor, *color == "color" ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME);
        fields |= CDevMode::DM_COLOR;
    }

    if (const std::string* sides = option("sides")) {
        std::int16_t duplex = DMDUP_SIMPLEX;
        if (*sides == "two-sided-long-edge")
            duplex = DMDUP_VERTICAL;
        else if (*sides == "two-sided-short-edge")
            duplex = DMDUP_HORIZONTAL;
        devMode.SetShort(CDevMode::offDuplex, duplex);
        fields |= CDevMode::DM_DUPLEX;
    }

    devMode.SetFields(fields);
    return devMode;
}

cups_dest_s* CopySchedulerDest(SchedulerConnection& connection, std::string_view printerName)
{
    // An empty name would mean the default queue.
    if (printerName.empty())
        return nullptr;
    int count = 0;
    const DestsPtr dests = ListDests(connection, count);
    cups_dest_t* found = cupsGetDest(std::string(printerName).c_str(), nullptr, count, dests.get());
    cups_dest_t* copy = nullptr;
    if (found == nullptr || cupsCopyDest(found, 0, &copy) != 1)
        return nullptr;
    return copy;
}

bool EnumPrinterNames(std::vector<std::string>& names)
{
    names.clear();
    SchedulerConnection connection;
    int count = 0;
    const DestsPtr dests = ListDests(connection, count);
    std::vector<std::string> remote;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests.get()[i];
        if (dest.instance)
            continue;
        const char* type = cupsGetOption("printer-type", dest.num_options, dest.options);
        const bool isRemote = type && (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_REMOTE) != 0;
        (isRemote ? remote : names).emplace_back(dest.name);
    }
    names.insert(names.end(), remote.begin(), remote.end());
    return true;
}

std::string GetPrinterPortName(std::string_view printerName)
{
    SchedulerConnection connection;
    const DestPtr dest = GetDest(connection, printerName);
    if (!dest)
        return {};
    const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
    if (!uri)
        uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    return uri ? StripUriCredentials(uri) : std::string();
}

std::optional<CDevMode> GetPrinterDevMode(std::string_view printerName)
{
    SchedulerConnection connection;
    const DestPtr dest = GetDest(connection, printerName);
    if (!dest)
        return std::nullopt;
    CDevMode devMode = GetPrinterDevMode(connection, *dest);
    devMode.SetDeviceName(printerName);
    return devMode;
}

CDevMode GetPrinterDevMode(SchedulerConnection& connection, cups_dest_s& dest)
{
    PrinterOptions options;
    for (int i = 0; i < dest.num_options; ++i)
        options.emplace_back(dest.options[i].name, dest.options[i].value);
    const bool hasResolution = std::any_of(options.begin(), options.end(),
                                           [](const auto& o) { return o.first == "printer-resolution"; });
    if (!hasResolution) {
        if (auto resolution = ResolutionFromPrinter(connection, &dest))
            options.emplace_back("printer-resolution", std::move(*resolution));
    }
    return MakeDevModeFromOptions(dest.name ? dest.name : "", options);
}

} // namespace glyph
