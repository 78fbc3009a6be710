#include "printing/CupsQueues.h"

#include "services/PrinterAttributes.h"
#include "services/PrinterServices.h"
#include "services/SchedulerConnection.h"
#include "services/StringUtil.h"
#include "printing/LanguageDetect.h"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace glyph {

namespace {

// The make-and-model the scheduler reports for a queue without a driver: one that
// passes jobs on unchanged to its device, and one that forwards them to a printer
// of another server (an IPP device URI naming a printer there).
constexpr std::string_view kRawMakeAndModel = "Local Raw Printer";
constexpr std::string_view kForwardingMakeAndModel = "Remote Printer";

struct DestsDeleter {
    int count;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};

// What the catalogue reads of a queue beyond its listing: its resolution and its
// media names. Asked by name, the scheduler leaves out the rest of the queue's
// attributes (the media database above all, many times the size of the rest),
// which only the queue's settings dialog shows.
constexpr const char* kQueueAttributes[] = {"printer-resolution-default", "printer-resolution-supported",
                                             "media-supported"};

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

// The queue's attributes the catalogue reads, asked of the scheduler at the queue's
// URI; nothing when the scheduler refuses or does not answer.
IppAnswer AskQueueAttributes(SchedulerConnection& connection, const cups_dest_t& dest)
{
    const std::string uri = Option(dest, "printer-uri-supported");
    char scheme[32];
    char userPass[256];
    char host[256];
    char resource[1024];
    int port = 0;
    if (uri.empty() || httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, userPass,
                                       sizeof userPass, host, sizeof host, &port, resource, sizeof resource)
                           < HTTP_URI_STATUS_OK)
        return nullptr;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kQueueAttributes)), nullptr, kQueueAttributes);
    connection.BeginRequest();
    IppAnswer response(cupsDoRequest(connection.Http(), request, resource));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return nullptr;
    return response;
}

// The default resolution, else the first one supported.
ipp_attribute_t* FindResolution(ipp_t* attributes)
{
    for (const char* name : {"printer-resolution-default", "printer-resolution-supported"}) {
        ipp_attribute_t* attr = ippFindAttribute(attributes, name, IPP_TAG_ZERO);
        if (attr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION && ippGetCount(attr) >= 1)
            return attr;
    }
    return nullptr;
}

void ReadResolution(ipp_t* attributes, CupsQueueInfo& queue)
{
    ipp_attribute_t* attr = FindResolution(attributes);
    if (!attr)
        return;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attr, 0, &y, &units);
    queue.dpiX = ToDpi(x, units);
    queue.dpiY = queue.dpiX ? ToDpi(y, units) : 0;
}

void ReadMedia(ipp_t* attributes, CupsQueueInfo& queue)
{
    ipp_attribute_t* attr = ippFindAttribute(attributes, "media-supported", IPP_TAG_ZERO);
    if (!attr)
        return;
    for (int i = 0; i < ippGetCount(attr); ++i)
        if (const char* keyword = ippGetString(attr, i, nullptr))
            queue.media.emplace_back(keyword);
}

// The queue's defaults as a settings block: its listed options, with the resolution
// of its attributes when the options carry none (driver queues list it only there).
CDevMode DefaultsOf(const cups_dest_t& dest, ipp_t* attributes)
{
    PrinterOptions options;
    for (int i = 0; i < dest.num_options; ++i)
        options.emplace_back(dest.options[i].name, dest.options[i].value);
    const bool hasResolution =
        std::any_of(options.begin(), options.end(), [](const auto& o) { return o.first == "printer-resolution"; });
    if (!hasResolution && attributes) {
        if (ipp_attribute_t* attr = FindResolution(attributes)) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int x = ippGetResolution(attr, 0, &y, &units);
            options.emplace_back("printer-resolution", IntToText(x) + 'x' + IntToText(y) +
                                                           (units == IPP_RES_PER_CM ? "dpcm" : "dpi"));
        }
    }
    return MakeDevModeFromOptions(dest.name ? dest.name : "", options);
}

// The make-and-model of the printer a forwarding queue sends its jobs to, asked of
// the print server that holds it (Get-Printer-Attributes at the device URI); when
// that printer is itself a raw queue, its description. Empty when the server does
// not answer within the bounds or the device is no IPP printer.
std::string AskForwardedPrinter(const std::string& deviceUri)
{
    static const char* const kAsked[] = {"printer-make-and-model", "printer-info"};
    const IppAnswer answer = AskPrinterAttributes(deviceUri, kAsked);
    if (!answer)
        return {};
    auto text = [&](const char* name) {
        ipp_attribute_t* attr = ippFindAttribute(answer.get(), name, IPP_TAG_ZERO);
        const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
        return std::string(value ? value : "");
    };
    const std::string makeAndModel = text("printer-make-and-model");
    return IsRawMakeAndModel(makeAndModel) ? text("printer-info") : makeAndModel;
}

CupsQueueInfo ReadQueue(SchedulerConnection& connection, cups_dest_t& dest)
{
    CupsQueueInfo queue;
    queue.name = dest.name;
    queue.makeAndModel = Option(dest, "printer-make-and-model");
    queue.info = Option(dest, "printer-info");
    queue.deviceUri = StripUriCredentials(Option(dest, "device-uri"));
    const long type = std::strtol(Option(dest, "printer-type").c_str(), nullptr, 10);
    queue.remote = (type & CUPS_PRINTER_REMOTE) != 0;
    const IppAnswer attributes = AskQueueAttributes(connection, dest);
    if (attributes) {
        ReadResolution(attributes.get(), queue);
        ReadMedia(attributes.get(), queue);
    }
    queue.devMode = DefaultsOf(dest, attributes.get());
    // A forwarding queue whose description tells no printer language is known by the
    // printer it forwards to.
    if (queue.makeAndModel == kForwardingMakeAndModel && DetectLanguage(queue.info).language == PL_WINDOWS)
        queue.forwardedTo = AskForwardedPrinter(queue.deviceUri);
    // A queue taken for a printer language by its name sends that language as raw
    // data: its printer, where it can be asked, must take raw data.
    if (DetectLanguage(QueueDriverName(queue)).language != PL_WINDOWS)
        queue.printerRefusesRawData = PrinterRefusesRawData(queue.deviceUri);
    return queue;
}

} // namespace

bool IsRawMakeAndModel(std::string_view makeAndModel)
{
    return makeAndModel.empty() || makeAndModel == kRawMakeAndModel || makeAndModel == kForwardingMakeAndModel;
}

std::string QueueDriverName(const CupsQueueInfo& queue)
{
    if (!IsRawMakeAndModel(queue.makeAndModel))
        return queue.makeAndModel;
    if (!queue.forwardedTo.empty() && DetectLanguage(queue.info).language == PL_WINDOWS)
        return queue.forwardedTo;
    return queue.info;
}

std::vector<CupsQueueInfo> ReadCupsQueues(SchedulerTrouble* trouble)
{
    SchedulerConnection connection;
    std::vector<CupsQueueInfo> queues;
    auto failed = [&] {
        const SchedulerFault fault = connection.Fault();
        if (trouble)
            *trouble = {fault, connection.Server()};
        return fault != SchedulerFault::none;
    };
    if (connection.Http() == nullptr) {
        failed();
        return queues;
    }
    cups_dest_t* raw = nullptr;
    connection.BeginRequest();
    const int count = cupsGetDests2(connection.Http(), &raw);
    std::unique_ptr<cups_dest_t, DestsDeleter> dests(raw, DestsDeleter{count});
    if (failed())
        return queues;
    for (int i = 0; i < count; ++i) {
        cups_dest_t& dest = raw[i];
        if (dest.instance || !dest.name || !*dest.name)
            continue;
        queues.push_back(ReadQueue(connection, dest));
        // A scheduler that stops answering half-way leaves no catalogue to trust.
        if (failed())
            return {};
    }
    return queues;
}

std::string DefaultCupsQueue()
{
    // The default of the scheduler's list: the user's choice (environment, lpoptions)
    // when the scheduler has that queue, else the scheduler's own.
    SchedulerConnection connection;
    if (connection.Http() == nullptr)
        return {};
    cups_dest_t* raw = nullptr;
    connection.BeginRequest();
    const int count = cupsGetDests2(connection.Http(), &raw);
    std::unique_ptr<cups_dest_t, DestsDeleter> dests(raw, DestsDeleter{count});
    for (int i = 0; i < count; ++i)
        if (raw[i].is_default && raw[i].name)
            return raw[i].name;
    return {};
}

} // namespace glyph
