/*
 * Gives each test process a loopback port that no other test process holds. Take asks the system
 * for a free port and then creates a claim file for it exclusively. When that file exists but the
 * process that wrote it has ended, Take removes it and claims again, trying up to kTries ports. A
 * PortClaim owns its file: the destructor and move assignment unlink it, and moves zero the source
 * so that only one object unlinks it.
 */
#include "support/PortClaim.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace glyph::test {

namespace {

namespace fs = std::filesystem;

// Each attempt asks for a fresh port, so a held port costs one try.
constexpr int kTries = 50;

// The folder under the system's temporary directory is shared by every test process on the
// machine.
fs::path ClaimFolder() { return fs::temp_directory_path() / "glyph-test-ports"; }
fs::path ClaimFile(int port) { return ClaimFolder() / std::to_string(port); }

// A port the system gives to a loopback socket, which is closed again.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The address is zeroed, so the socket binds port 0 and the kernel picks a port, which
    // getsockname reads back. Any failure gives 0.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Creates the claim file; false when another process holds it.
bool CreateClaim(int port)
{
    const std::string path = ClaimFile(port).string();
    // O_EXCL makes creation atomic: when two processes race for one port, only one open succeeds.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string pid = std::to_string(::getpid());
    // A short write unlinks the file, so no claim is left without a full process id.
    const bool written = ::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
    ::close(fd);
    if (!written)
        ::unlink(path.c_str());
    return written;
}

// Whether the process that claimed the port has ended (its claim can be taken over).
bool ClaimIsStale(int port)
{
    std::ifstream in(ClaimFile(port));
    pid_t pid = 0;
    // An empty or unparsable file may still be being written by CreateClaim in another process, so
    // it counts as held.
    if (!(in >> pid) || pid <= 0)
        return false; // being written: leave it
    // Signal 0 only probes the process. ESRCH means it is gone; EPERM means it lives under another
    // user and keeps its claim.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

PortClaim PortClaim::Take()
{
    std::error_code ec;
    fs::create_directories(ClaimFolder(), ec);
    ::chmod(ClaimFolder().c_str(), 01777);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const int port = FreePort();
        // 0 means the socket could not be bound; the next try asks again.
        if (port == 0)
            continue;
        if (CreateClaim(port))
            return PortClaim(port);
        if (ClaimIsStale(port)) {
            ::unlink(ClaimFile(port).c_str());
            if (CreateClaim(port))
                return PortClaim(port);
        }
    }
    // When every try fails, the default object is returned, and its Port() is 0.
    return PortClaim();
}

PortClaim::~PortClaim() { Release(); }

PortClaim& PortClaim::operator=(PortClaim&& other) noexcept
{
    if (this != &other) {
        // Gives up this object's own claim before taking over the other's.
        Release();
        m_port = other.m_port;
        other.m_port = 0;
    }
    return *this;
}

void PortClaim::Release() noexcept
{
    if (m_port != 0)
        ::unlink(ClaimFile(m_port).c_str());
    m_port = 0;
}

} // namespace glyph::test
