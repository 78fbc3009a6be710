#include "printing/QueueCapabilities.h"

#include "services/PrinterServices.h"
#include "services/SchedulerConnection.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace glyph {

namespace {

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// A size as one paper: borderless and other variants of a standard size are that size
// under its own PWG name (which every queue of the scheduler takes) and its nominal
// measures; other sizes keep the queue's name.
QueuePaper PaperOf(const cups_size_t& size)
{
    if (const pwg_media_t* pwg = pwgMediaForSize(size.width, size.length); pwg && pwg->pwg && pwg->ppd)
        return {pwg->pwg, pwg->ppd, pwg->width, pwg->length};
    return {size.media, size.media, size.width, size.length};
}

void ReadPapers(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, QueueCapabilities& caps)
{
    const int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        if (size.width <= 0 || size.length <= 0)
            continue;
        QueuePaper paper = PaperOf(size);
        const bool seen = std::any_of(caps.papers.begin(), caps.papers.end(),
                                      [&](const QueuePaper& p) { return p.keyword == paper.keyword; });
        if (seen)
            continue;
        // The queue's own name of the size when it has one (a PPD's page size text).
        // Asked without a connection: libcups then fetches no strings file from the
        // scheduler and answers only for sizes it names itself, so a standard size
        // keeps its PWG name ("A5") rather than "148 x 210 mm (Borderless)".
        const char* localized = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
        if (localized && *localized && std::strcmp(localized, size.media) != 0)
            paper.name = localized;
        caps.papers.push_back(std::move(paper));
    }
}

void ReadResolutions(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, QueueCapabilities& caps)
{
    ipp_attribute_t* attr = cupsFindDestSupported(http, dest, info, "printer-resolution");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
        return;
    for (int i = 0; i < ippGetCount(attr); ++i) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        int x = ippGetResolution(attr, i, &y, &units);
        if (units == IPP_RES_PER_CM) {
            x = x * 254 / 100;
            y = y * 254 / 100;
        }
        if (x > 0 && y > 0)
            caps.resolutions.emplace_back(x, y);
    }
}

bool Offers(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* option, const char* value)
{
    return cupsCheckDestSupported(http, dest, info, option, value) != 0;
}

} // namespace

std::optional<QueueCapabilities> ReadQueueCapabilities(std::string_view queueName)
{
    if (queueName.empty())
        return std::nullopt;
    SchedulerConnection connection;
    http_t* http = connection.Http();
    std::unique_ptr<cups_dest_t, DestDeleter> dest(CopySchedulerDest(connection, queueName));
    if (!dest)
        return std::nullopt;
    connection.BeginRequest();
    std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(http, dest.get()));
    if (!info)
        return std::nullopt;
    QueueCapabilities caps;
    ReadPapers(http, dest.get(), info.get(), caps);
    ReadResolutions(http, dest.get(), info.get(), caps);
    caps.color = Offers(http, dest.get(), info.get(), "print-color-mode", "color");
    caps.twoSided = Offers(http, dest.get(), info.get(), "sides", "two-sided-long-edge");
    if (ipp_attribute_t* copies = cupsFindDestSupported(http, dest.get(), info.get(), "copies");
        copies && ippGetValueTag(copies) == IPP_TAG_RANGE) {
        int upper = 1;
        ippGetRange(copies, 0, &upper);
        caps.maxCopies = std::max(1, upper);
    }
    cups_size_t media{};
    if (cupsGetDestMediaDefault(http, dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT, &media))
        caps.defaultPaper = PaperOf(media).keyword;
    caps.defaults = GetPrinterDevMode(connection, *dest);
    caps.defaults.SetDeviceName(queueName);
    return caps;
}

} // namespace glyph
