#include "printing/DriverlessQueue.h"

#include "services/SchedulerConnection.h"

#include <cups/cups.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace glyph {

namespace {

// The PCFileName of the PPDs made from a printer's IPP attributes: the scheduler's
// (IPP Everywhere) and cups-filters' (driverless).
constexpr const char* kDriverlessPpdFiles[] = {"ippeve.ppd", "drvless.ppd"};
constexpr std::string_view kPcFileName = "*PCFileName:";
// The PCFileName stands in the PPD's opening lines.
constexpr std::size_t kHeadBytes = 16384;

struct FileCloser {
    int fd;
    ~FileCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

bool IsDriverlessPpd(std::string_view ppdText)
{
    for (std::size_t at = 0; at < ppdText.size();) {
        std::size_t end = ppdText.find('\n', at);
        if (end == std::string_view::npos)
            end = ppdText.size();
        std::string_view line = ppdText.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(kPcFileName))
            continue;
        line.remove_prefix(kPcFileName.size());
        const std::size_t open = line.find('"');
        const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
        if (close == std::string_view::npos)
            return false;
        const std::string name(line.substr(open + 1, close - open - 1));
        for (const char* driverless : kDriverlessPpdFiles)
            if (strcasecmp(name.c_str(), driverless) == 0)
                return true;
        return false;
    }
    return false;
}

bool IsDriverlessQueue(SchedulerConnection& connection, std::string_view queueName)
{
    if (connection.Http() == nullptr || queueName.empty())
        return false;
    const FileCloser file{memfd_create("glyphmill-ppd", MFD_CLOEXEC)};
    if (file.fd < 0)
        return false;
    const std::string resource = "/printers/" + std::string(queueName) + ".ppd";
    connection.BeginRequest();
    if (cupsGetFd(connection.Http(), resource.c_str(), file.fd) != HTTP_STATUS_OK)
        return false;
    std::string head(kHeadBytes, '\0');
    const ssize_t got = pread(file.fd, head.data(), head.size(), 0);
    if (got <= 0)
        return false;
    head.resize(static_cast<std::size_t>(got));
    return IsDriverlessPpd(head);
}

} // namespace glyph
