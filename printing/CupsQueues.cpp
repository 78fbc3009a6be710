#include "printing/CupsQueues.h"

#include "services/PrinterServices.h"
#include "printing/LanguageDetect.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace glyph {

namespace {

struct DestsDeleter {
    int count;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};

struct DestInfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

std::string Option(const cups_dest_t& dest, const char* name)
{
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

int ToDpi(int value, ipp_res_t units)
{
    const int dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(value * 2.54)) : value;
    return dpi >= 1 && dpi <= MAX_PRINTER_DPI ? dpi : 0;
}

// The default resolution, else the first one supported.
void ReadResolution(cups_dest_t& dest, cups_dinfo_t* info, CupsQueueInfo& queue)
{
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, &dest, info, "printer-resolution");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
        attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, &dest, info, "printer-resolution");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION || ippGetCount(attr) < 1)
        return;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attr, 0, &y, &units);
    queue.dpiX = ToDpi(x, units);
    queue.dpiY = queue.dpiX ? ToDpi(y, units) : 0;
}

void ReadMedia(cups_dest_t& dest, cups_dinfo_t* info, CupsQueueInfo& queue)
{
    ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, &dest, info, "media");
    if (!attr)
        return;
    for (int i = 0; i < ippGetCount(attr); ++i)
        if (const char* keyword = ippGetString(attr, i, nullptr))
            queue.media.emplace_back(keyword);
}

CupsQueueInfo ReadQueue(cups_dest_t& dest)
{
    CupsQueueInfo queue;
    queue.name = dest.name;
    queue.makeAndModel = Option(dest, "printer-make-and-model");
    queue.info = Option(dest, "printer-info");
    queue.deviceUri = StripUriCredentials(Option(dest, "device-uri"));
    const long type = std::strtol(Option(dest, "printer-type").c_str(), nullptr, 10);
    queue.remote = (type & CUPS_PRINTER_REMOTE) != 0;
    std::unique_ptr<cups_dinfo_t, DestInfoDeleter> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &dest));
    if (info) {
        ReadResolution(dest, info.get(), queue);
        ReadMedia(dest, info.get(), queue);
    }
    queue.devMode = GetPrinterDevMode(queue.name);
    return queue;
}

} // namespace

std::vector<CupsQueueInfo> ReadCupsQueues()
{
    cups_dest_t* raw = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &raw);
    std::unique_ptr<cups_dest_t, DestsDeleter> dests(raw, DestsDeleter{count});
    std::vector<CupsQueueInfo> queues;
    for (int i = 0; i < count; ++i) {
        cups_dest_t& dest = raw[i];
        if (dest.instance || !dest.name || !*dest.name)
            continue;
        queues.push_back(ReadQueue(dest));
    }
    return queues;
}

std::string DefaultCupsQueue()
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return {};
    std::string name = dest->name ? dest->name : "";
    cupsFreeDests(1, dest);
    return name;
}

} // namespace glyph
