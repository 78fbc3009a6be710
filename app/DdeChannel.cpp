#include "app/DdeChannel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace glyph {

namespace {

constexpr int kListenBacklog = 16;
constexpr std::size_t kReadChunk = 16 * 1024;

// The socket address of a path; false when the path does not fit.
bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when the other end of the connection runs as this process's user.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Connects to the socket; the descriptor, or -1 with errno telling why not.
int Connect(const std::string& socketPath)
{
    sockaddr_un address;
    if (!MakeAddress(socketPath, address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int connected = -1;
    do
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Sends the request and waits for the answer byte.
DdeDelivery Exchange(const std::string& socketPath, std::string_view request, int timeoutMs)
{
    if (request.size() > kMaxDdeRequestBytes)
        return DdeDelivery::refused;
    const int fd = Connect(socketPath);
    if (fd < 0)
        return DdeDelivery::noListener;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Files go only to a program of this user.
    if (!PeerIsThisUser(fd) || !SendAll(fd, FrameDdeRequest(request)))
        return DdeDelivery::noAnswer;
    pollfd waiting{fd, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&waiting, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    char answer = 0;
    if (ready != 1 || ::recv(fd, &answer, 1, 0) != 1)
        return DdeDelivery::noAnswer;
    return answer == kDdeAnswerDone ? DdeDelivery::done : DdeDelivery::refused;
}

} // namespace

std::string FrameDdeRequest(std::string_view request)
{
    const auto length = static_cast<std::uint32_t>(request.size());
    std::string frame{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                      static_cast<char>(length >> 8), static_cast<char>(length)};
    frame.append(request);
    return frame;
}

std::size_t CDdeFrameReader::Feed(std::span<const char> bytes)
{
    std::size_t used = 0;
    while (m_state == State::reading && used < bytes.size()) {
        if (m_lengthBytes < kDdeLengthBytes) {
            m_length[m_lengthBytes++] = static_cast<unsigned char>(bytes[used++]);
            if (m_lengthBytes < kDdeLengthBytes)
                continue;
            m_expected = (std::uint32_t{m_length[0]} << 24) | (std::uint32_t{m_length[1]} << 16) |
                         (std::uint32_t{m_length[2]} << 8) | std::uint32_t{m_length[3]};
            // The length is judged before anything is reserved for the text.
            if (m_expected > kMaxDdeRequestBytes) {
                m_state = State::refused;
                break;
            }
            m_request.reserve(m_expected);
        } else {
            const std::size_t take = std::min(bytes.size() - used, std::size_t{m_expected} - m_request.size());
            m_request.append(bytes.data() + used, take);
            used += take;
        }
        if (m_lengthBytes == kDdeLengthBytes && m_request.size() == m_expected)
            m_state = State::complete;
    }
    return used;
}

CDdeReply::~CDdeReply() { Send(false); }

void CDdeReply::Send(bool done)
{
    if (m_fd < 0)
        return;
    SendAll(m_fd, std::string_view(done ? &kDdeAnswerDone : &kDdeAnswerRefused, 1));
    ::close(m_fd);
    m_fd = -1;
}

CDdeChannel::CDdeChannel(DeferringHandler handler, DdeClock clock)
    : m_handler(std::move(handler)), m_clock(std::move(clock))
{
}

CDdeChannel::CDdeChannel(Handler handler, DdeClock clock)
    : CDdeChannel(
          [handler = std::move(handler)](const std::vector<DdeCommand>& commands, std::shared_ptr<CDdeReply> reply) {
              reply->Send(handler && handler(commands));
          },
          std::move(clock))
{
}

CDdeChannel::~CDdeChannel()
{
    while (!m_connections.empty())
        Close(m_connections.begin()->first);
    if (m_listenFd < 0)
        return;
    ::close(m_listenFd);
    // Only the socket this program made: another program may have put its own there.
    struct stat now {};
    if (::lstat(m_socketPath.c_str(), &now) == 0 && S_ISSOCK(now.st_mode) && now.st_dev == m_socketDevice &&
        now.st_ino == m_socketInode)
        ::unlink(m_socketPath.c_str());
}

CDdeChannel::ListenResult CDdeChannel::Listen(const std::string& socketPath)
{
    sockaddr_un address;
    if (m_listenFd >= 0 || !MakeAddress(socketPath, address))
        return ListenResult::failed;
    struct stat existing {};
    if (::lstat(socketPath.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            return ListenResult::failed;
        // Left by a program that ended without removing it only when connecting to it
        // is refused; a program that accepts, answering or not, keeps its socket.
        const int probe = Connect(socketPath);
        if (probe >= 0) {
            ::close(probe);
            return ListenResult::taken;
        }
        if (errno != ECONNREFUSED)
            return ListenResult::failed;
        ::unlink(socketPath.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return ListenResult::failed;
    // The mode is set before listen(): until then no one can connect.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return errno == EADDRINUSE ? ListenResult::taken : ListenResult::failed;
    }
    struct stat made {};
    if (::lstat(socketPath.c_str(), &made) != 0 || ::chmod(socketPath.c_str(), 0600) != 0 ||
        ::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        ::unlink(socketPath.c_str());
        return ListenResult::failed;
    }
    m_listenFd = fd;
    m_socketPath = socketPath;
    m_socketDevice = made.st_dev;
    m_socketInode = made.st_ino;
    return ListenResult::listening;
}

int CDdeChannel::Accept()
{
    if (m_listenFd < 0)
        return -1;
    int fd = -1;
    do
        fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    if (!PeerIsThisUser(fd) || m_connections.size() >= kMaxDdeConnections) {
        ::close(fd);
        return -1;
    }
    m_connections.emplace(fd, Connection{CDdeFrameReader{}, m_clock()});
    return fd;
}

CDdeChannel::Progress CDdeChannel::Read(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return Progress::closed;
    CDdeFrameReader& reader = found->second.reader;
    char chunk[kReadChunk];
    while (reader.GetState() == CDdeFrameReader::State::reading) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Progress::waiting;
        if (got <= 0) { // broken off before the request was whole
            Close(fd);
            return Progress::closed;
        }
        reader.Feed(std::span<const char>(chunk, static_cast<std::size_t>(got)));
    }
    if (reader.GetState() == CDdeFrameReader::State::refused) {
        SendAll(fd, std::string_view(&kDdeAnswerRefused, 1));
        Close(fd);
        return Progress::closed;
    }
    return Progress::ready;
}

void CDdeChannel::Answer(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    // The connection leaves the table before the request runs: the handler may
    // pump events that reach this channel again.
    const std::string request = found->second.reader.GetRequest();
    m_connections.erase(found);
    auto reply = std::make_shared<CDdeReply>(fd);
    // The question whether a program listens.
    if (request.empty()) {
        reply->Send(true);
        return;
    }
    const auto commands = ParseDdeRequest(request);
    if (!commands || !m_handler) {
        reply->Send(false);
        return;
    }
    m_handler(*commands, std::move(reply));
}

void CDdeChannel::CloseLateConnections(const std::function<void(int)>& forget)
{
    const auto now = m_clock();
    std::vector<int> late;
    for (const auto& [fd, connection] : m_connections)
        if (connection.reader.GetState() == CDdeFrameReader::State::reading &&
            now - connection.accepted >= m_messageTimeout)
            late.push_back(fd);
    for (const int fd : late) {
        if (forget)
            forget(fd);
        Close(fd);
    }
}

void CDdeChannel::Close(int fd)
{
    m_connections.erase(fd);
    ::close(fd);
}

DdeDelivery DeliverDdeRequest(const std::string& socketPath, const std::string& request)
{
    // An empty request would only ask whether the program listens.
    if (request.empty())
        return DdeDelivery::refused;
    return Exchange(socketPath, request, kDdeAnswerTimeoutMs);
}

bool SendDdeRequest(const std::string& socketPath, const std::string& request)
{
    return DeliverDdeRequest(socketPath, request) == DdeDelivery::done;
}

bool DdeServerAnswers(const std::string& socketPath)
{
    return Exchange(socketPath, {}, kDdePingTimeoutMs) == DdeDelivery::done;
}

} // namespace glyph
