#include "services/PrinterAttributes.h"

#include "services/SchedulerConnection.h"

#include <cups/cups.h>

#include <strings.h>

#include <algorithm>

namespace glyph {

namespace {

// The URI schemes of an IPP printer.
constexpr std::string_view kIppSchemes[] = {"ipp", "ipps", "http", "https"};
constexpr const char* kRawData = "application/octet-stream";

} // namespace

void IppAnswerDeleter::operator()(ipp_t* ipp) const { ippDelete(ipp); }

IppAnswer AskPrinterAttributes(std::string_view deviceUri, std::span<const char* const> names)
{
    const std::string uri(deviceUri);
    char scheme[32];
    char userPass[256];
    char host[256];
    char resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, userPass, sizeof userPass, host,
                        sizeof host, &port, resource, sizeof resource)
        < HTTP_URI_STATUS_OK)
        return nullptr;
    const std::string_view kind = scheme;
    if (std::find(std::begin(kIppSchemes), std::end(kIppSchemes), kind) == std::end(kIppSchemes))
        return nullptr;
    const bool encrypted = kind == "ipps" || kind == "https";
    // The printer's URI without the device's options.
    std::string path = resource;
    path = path.substr(0, path.find('?'));
    char printerUri[1024];
    httpAssembleURI(HTTP_URI_CODING_ALL, printerUri, sizeof printerUri, encrypted ? "ipps" : "ipp", nullptr, host,
                    port, path.c_str());

    SchedulerConnection printer(host, port, encrypted);
    if (printer.Http() == nullptr)
        return nullptr;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(names.size()),
                  nullptr, names.data());
    printer.BeginRequest();
    IppAnswer answer(cupsDoRequest(printer.Http(), request, path.empty() ? "/" : path.c_str()));
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return nullptr;
    return answer;
}

std::optional<std::vector<std::string>> AskPrinterDocumentFormats(std::string_view deviceUri)
{
    static const char* const kAsked[] = {"document-format-supported"};
    const IppAnswer answer = AskPrinterAttributes(deviceUri, kAsked);
    if (!answer)
        return std::nullopt;
    ipp_attribute_t* attr = ippFindAttribute(answer.get(), "document-format-supported", IPP_TAG_MIMETYPE);
    if (!attr || ippGetCount(attr) < 1)
        return std::nullopt;
    std::vector<std::string> formats;
    for (int i = 0; i < ippGetCount(attr); ++i)
        if (const char* format = ippGetString(attr, i, nullptr))
            formats.emplace_back(format);
    return formats;
}

bool PrinterRefusesRawData(std::string_view deviceUri)
{
    const auto formats = AskPrinterDocumentFormats(deviceUri);
    // Media types are compared without regard to case.
    return formats && std::none_of(formats->begin(), formats->end(), [](const std::string& format) {
               return strcasecmp(format.c_str(), kRawData) == 0;
           });
}

} // namespace glyph
