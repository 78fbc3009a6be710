#include "app/Display.h"

#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace glyph {

namespace {

constexpr int kXBasePort = 6000;

bool ConnectUnix(const std::string& path)
{
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool ConnectTcp(const std::string& host, const std::string& port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

} // namespace

std::string XDisplaySocket(const std::string& displayName)
{
    const auto colon = displayName.rfind(':');
    if (colon == std::string::npos || colon + 1 >= displayName.size())
        return {};
    const std::string host = displayName.substr(0, colon);
    const std::string number = displayName.substr(colon + 1, displayName.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5)
        return {};
    if (host.empty() || host == "unix")
        return "/tmp/.X11-unix/X" + number;
    return host + ":" + std::to_string(kXBasePort + std::atoi(number.c_str()));
}

bool DisplayAvailable()
{
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        std::string path = wayland;
        if (path.front() != '/') {
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            path = runtime && *runtime ? std::string(runtime) + "/" + path : std::string();
        }
        if (ConnectUnix(path))
            return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    const std::string socket = XDisplaySocket(display);
    if (socket.empty())
        return false;
    if (socket.front() == '/')
        return ConnectUnix(socket);
    const auto colon = socket.rfind(':');
    return ConnectTcp(socket.substr(0, colon), socket.substr(colon + 1));
}

} // namespace glyph
