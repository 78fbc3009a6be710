#include "support/SlowShare.h"

#include <linux/fuse.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace glyph::test {
namespace {

constexpr std::uint64_t kRootNode = FUSE_ROOT_ID;
constexpr std::uint64_t kFileNode = 2;
// What the kernel may keep of names and attributes: the share never changes.
constexpr std::uint64_t kValidSeconds = 3600;
constexpr std::size_t kRequestBuffer = 1024 * 1024 + 4096;

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

} // namespace

SlowShare::SlowShare(std::string name, std::vector<std::uint8_t> content, std::size_t answered)
    : m_name(std::move(name)), m_content(std::move(content)), m_answered(std::min(answered, m_content.size()))
{
    // A namespace of this process's own, whose mounts reach no other process.
    if (::unshare(CLONE_NEWNS) != 0) {
        m_error = Reason("a mount namespace of its own (root is needed)");
        return;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_error = Reason("making the mounts private");
        return;
    }
    char folder[] = "/tmp/glyph-slowshare-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        m_error = Reason("a temporary folder");
        return;
    }
    m_folder = folder;
    m_mountPoint = m_folder + "/share";
    if (::mkdir(m_mountPoint.c_str(), 0755) != 0) {
        m_error = Reason("the mount point");
        return;
    }
    m_fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (m_fuse < 0) {
        m_error = Reason("/dev/fuse");
        return;
    }
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    const std::string options = "fd=" + std::to_string(m_fuse) + ",rootmode=40000,user_id=" +
                                std::to_string(::geteuid()) + ",group_id=" + std::to_string(::getegid());
    if (::mount("glyphslow", m_mountPoint.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_error = Reason("mounting the share");
        return;
    }
    m_mounted = true;
    m_server = std::thread([this] { Serve(); });
    m_started = true;
}

SlowShare::~SlowShare()
{
    if (m_server.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
        m_server.join();
    }
    // A reader still held (a failed test) gets an error rather than waiting on.
    for (const std::uint64_t unique : m_held)
        Reply(unique, -EIO);
    if (m_mounted)
        ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    if (m_fuse >= 0)
        ::close(m_fuse);
    if (m_wake >= 0)
        ::close(m_wake);
    if (!m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

pid_t SlowShare::WaitForHeldRead(std::chrono::seconds limit)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, limit, [this] { return !m_held.empty(); });
    return m_held.empty() ? 0 : m_reader;
}

int SlowShare::Interruptions()
{
    std::lock_guard lock(m_mutex);
    return m_interruptions;
}

void SlowShare::Serve()
{
    std::vector<std::uint8_t> buffer(kRequestBuffer);
    for (;;) {
        pollfd fds[2] = {{m_fuse, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        const ssize_t n = ::read(m_fuse, buffer.data(), buffer.size());
        if (n < 0) {
            // A request taken back before it was read, or nothing to read yet.
            if (errno == EINTR || errno == ENOENT || errno == EAGAIN)
                continue;
            return; // ENODEV: unmounted
        }
        if (static_cast<std::size_t>(n) >= sizeof(fuse_in_header))
            Handle(buffer.data(), static_cast<std::size_t>(n));
    }
}

void SlowShare::Reply(std::uint64_t unique, int error, const void* data, std::size_t size)
{
    fuse_out_header header{};
    header.len = static_cast<std::uint32_t>(sizeof header + size);
    header.error = error;
    header.unique = unique;
    iovec parts[2] = {{&header, sizeof header}, {const_cast<void*>(data), size}};
    // A request the kernel took back meanwhile answers ENOENT: nothing to do then.
    [[maybe_unused]] const ssize_t n = ::writev(m_fuse, parts, size > 0 ? 2 : 1);
}

void SlowShare::Handle(const std::uint8_t* request, std::size_t length)
{
    fuse_in_header header;
    std::memcpy(&header, request, sizeof header);
    const std::uint8_t* body = request + sizeof header;
    const std::size_t bodySize = length - sizeof header;
    auto attributes = [this](std::uint64_t node) {
        fuse_attr attr{};
        attr.ino = node;
        attr.mode = node == kRootNode ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        attr.nlink = node == kRootNode ? 2 : 1;
        attr.size = node == kRootNode ? 0 : m_content.size();
        attr.blocks = (attr.size + 511) / 512;
        attr.blksize = 4096;
        attr.uid = ::geteuid();
        attr.gid = ::getegid();
        attr.atime = attr.mtime = attr.ctime = static_cast<std::uint64_t>(std::time(nullptr));
        return attr;
    };
    switch (header.opcode) {
    case FUSE_INIT: {
        fuse_init_in in{};
        std::memcpy(&in, body, std::min(bodySize, sizeof in));
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        out.minor = std::min<std::uint32_t>(in.minor, FUSE_KERNEL_MINOR_VERSION);
        out.max_readahead = in.max_readahead;
        out.max_background = 16;
        out.congestion_threshold = 12;
        out.max_write = 64 * 1024;
        out.time_gran = 1;
        out.max_pages = 16;
        Reply(header.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_LOOKUP: {
        const std::string name(reinterpret_cast<const char*>(body), strnlen(reinterpret_cast<const char*>(body), bodySize));
        if (header.nodeid != kRootNode || name != m_name) {
            Reply(header.unique, -ENOENT);
            return;
        }
        fuse_entry_out out{};
        out.nodeid = kFileNode;
        out.entry_valid = out.attr_valid = kValidSeconds;
        out.attr = attributes(kFileNode);
        Reply(header.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_GETATTR: {
        if (header.nodeid != kRootNode && header.nodeid != kFileNode) {
            Reply(header.unique, -ENOENT);
            return;
        }
        fuse_attr_out out{};
        out.attr_valid = kValidSeconds;
        out.attr = attributes(header.nodeid);
        Reply(header.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_OPEN:
    case FUSE_OPENDIR: {
        fuse_open_out out{};
        out.fh = header.nodeid;
        // Each read goes to the share as the reader asks it, past any cache.
        out.open_flags = header.opcode == FUSE_OPEN ? FOPEN_DIRECT_IO : 0;
        Reply(header.unique, 0, &out, sizeof out);
        return;
    }
    case FUSE_READ: {
        fuse_read_in in{};
        std::memcpy(&in, body, std::min(bodySize, sizeof in));
        if (in.offset < m_answered || in.offset >= m_content.size()) {
            const std::size_t from = std::min<std::size_t>(in.offset, m_content.size());
            const std::size_t end = std::min<std::size_t>(from + in.size, in.offset < m_answered ? m_answered : from);
            Reply(header.unique, 0, m_content.data() + from, end - from);
            return;
        }
        std::lock_guard lock(m_mutex);
        m_held.push_back(header.unique);
        m_reader = static_cast<pid_t>(header.pid);
        m_changed.notify_all();
        return;
    }
    case FUSE_INTERRUPT: {
        fuse_interrupt_in in{};
        std::memcpy(&in, body, std::min(bodySize, sizeof in));
        std::lock_guard lock(m_mutex);
        const auto held = std::find(m_held.begin(), m_held.end(), in.unique);
        if (held == m_held.end())
            return; // answered already
        m_held.erase(held);
        ++m_interruptions;
        Reply(in.unique, -EINTR);
        m_changed.notify_all();
        return;
    }
    case FUSE_READDIR:
        Reply(header.unique, 0); // an empty folder as far as listings go
        return;
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
        return; // no answer is expected
    case FUSE_FLUSH:
    case FUSE_RELEASE:
    case FUSE_RELEASEDIR:
        Reply(header.unique, 0);
        return;
    default:
        Reply(header.unique, -ENOSYS);
        return;
    }
}

} // namespace glyph::test
