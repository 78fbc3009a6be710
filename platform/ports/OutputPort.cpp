/*
 * Sends a job's bytes to a serial or parallel device file and reports a port result code. Send
 * opens the device, with termios setup for a serial line, then hands kChunkSize slices to
 * WriteChunk. WriteChunk loops over short writes and poll() waits, watching an eventfd that Cancel
 * makes readable. A serial job then waits in WaitUntilSent until the line's output queue is empty,
 * and the device is closed at the end. The time limits restart on each byte of progress and are
 * read from Now(), which uses an injected clock when one was given.
 */
#include "platform/ports/OutputPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace glyph {

namespace {

// The longest single poll() wait, so that `pump` runs and the time limit is checked again at least
// once a second while the device stays busy.
constexpr int kWaitStepMs = 1000;
// The pause before a device that said it was ready, yet took nothing, is tried again.
constexpr int kBusyPauseMs = 50;

struct BaudRow {
    int rate;
    speed_t speed;
};

// A rate missing from this table makes ConfigureSerialLine fail with EINVAL.
constexpr std::array<BaudRow, 12> kBaudRates{{
    {300, B300}, {600, B600}, {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
}};

// Indexed by data bits minus 5, so 7 bits picks index 2, which is CS7.
constexpr std::array<tcflag_t, 4> kCharSizes{CS5, CS6, CS7, CS8};

} // namespace

COutputPort::COutputPort(PortDevice device, Clock clock) : m_device(std::move(device)), m_clock(std::move(clock))
{
    // When eventfd fails, m_cancelFd stays -1. Cancel and IsCancelled then do nothing, and poll()
    // skips the negative descriptor.
    m_cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

COutputPort::~COutputPort()
{
    Close();
    if (m_cancelFd >= 0)
        ::close(m_cancelFd);
}

std::chrono::milliseconds COutputPort::Now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

bool COutputPort::IsCancelled() const
{
    if (m_cancelFd < 0)
        return false;
    pollfd fd{m_cancelFd, POLLIN, 0};
    // Nothing here reads the counter, so once Cancel was called this stays true for the rest of
    // the object's life.
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

long COutputPort::DeviceWrite(const void* data, std::size_t count) { return ::write(m_fd, data, count); }

long COutputPort::DeviceQueued() const
{
    int queued = 0;
    // TIOCOUTQ gives the bytes still in the output queue. On failure, -1 ends WaitUntilSent's loop
    // at once.
    if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
}

void COutputPort::Cancel() const
{
    if (m_cancelFd < 0)
        return;
    const std::uint64_t one = 1;
    // Adds 1 to the eventfd counter with a single write(2), which is why it can run in a signal
    // handler. A failed write is ignored.
    [[maybe_unused]] const ssize_t n = ::write(m_cancelFd, &one, sizeof one);
}

int COutputPort::Open()
{
    m_nLastResult = PORTERR_OK;
    // With no device, m_fd stays -1 and WriteChunk later answers PORTERR_NO_PORT.
    if (m_device.kind == PortDeviceKind::none)
        return PORTERR_OK; // nothing to open: the first write finds no port
    if (m_fd >= 0)
        return PORTERR_ALREADY_OPEN;
    // Opened non-blocking, so a write to a busy device returns EAGAIN and WriteChunk waits for it
    // in poll() instead.
    int flags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    flags |= m_device.kind == PortDeviceKind::serial ? O_RDWR : O_WRONLY;
    if (m_device.unbuffered && m_device.kind == PortDeviceKind::parallel)
        flags |= O_SYNC;
    m_fd = ::open(m_device.path.c_str(), flags);
    // This is the system's errno, not a PORTERR code.
    if (m_fd < 0)
        return errno;
    if (m_device.kind == PortDeviceKind::serial) {
        if (const int error = ConfigureSerialLine(); error != PORTERR_OK) {
            Close();
            return error;
        }
    }
    return PORTERR_OK;
}

int COutputPort::ConfigureSerialLine()
{
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0)
        return errno;
    cfmakeraw(&tio);
    // A zero rate or zero data bits means 9600 baud or 8 bits.
    const int rate = m_device.baudRate == 0 ? 9600 : m_device.baudRate;
    const auto baud = std::find_if(kBaudRates.begin(), kBaudRates.end(), [&](const BaudRow& r) { return r.rate == rate; });
    if (baud == kBaudRates.end())
        return EINVAL;
    cfsetispeed(&tio, baud->speed);
    cfsetospeed(&tio, baud->speed);

    const int bits = m_device.dataBits == 0 ? 8 : m_device.dataBits;
    if (bits < 5 || bits > 8)
        return EINVAL;
    // Clears the size, parity, stop bit and RTS/CTS flags first, so nothing from the line's
    // earlier settings survives.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= kCharSizes[static_cast<std::size_t>(bits - 5)] | CLOCAL | CREAD;
    switch (m_device.parity) {
    case PORTPARITY_NONE:
        break;
    case PORTPARITY_ODD:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case PORTPARITY_EVEN:
        tio.c_cflag |= PARENB;
        break;
    case PORTPARITY_MARK:
        tio.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case PORTPARITY_SPACE:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        return EINVAL;
    }
    // termios knows no one and a half stop bits: two are the nearest.
    if (m_device.stopBits == PORTSTOP_ONE_AND_HALF || m_device.stopBits == PORTSTOP_TWO)
        tio.c_cflag |= CSTOPB;
    // cfmakeraw clears IXON only, so IXOFF and IXANY are cleared here too.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (m_device.flowControl == PORTFLOWCTL_HARDWARE)
        tio.c_cflag |= CRTSCTS;
    else if (m_device.flowControl == PORTFLOWCTL_XONXOFF)
        tio.c_iflag |= IXON | IXOFF;
    if (tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return errno;
    return PORTERR_OK;
}

int COutputPort::WriteChunk(std::span<const std::uint8_t> bytes, int timeLimitMs, const std::function<bool()>& pump)
{
    if (m_fd < 0)
        return PORTERR_NO_PORT;
    // Partial writes restart the limit. With 20000 ms, a write at 19 s gives the rest of the chunk
    // another 20 s.
    auto lastProgress = Now();
    bool saidReady = false; // the last wait ended because the device called itself ready
    while (!bytes.empty()) {
        const long n = DeviceWrite(bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            lastProgress = Now(); // progress: the time limit starts again
            saidReady = false;
            continue;
        }
        // n == 0 or EAGAIN falls through to the wait below.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return PORTERR_WRITE_FAILED;
        if (pump && !pump())
            return PORTERR_CANCELLED;
        const auto left = timeLimitMs - (Now() - lastProgress).count();
        if (left <= 0) {
            // Drops the bytes still queued in the driver, so they don't go out after the failure
            // is reported.
            tcflush(m_fd, TCOFLUSH);
            return PORTERR_TIMEOUT;
        }
        // A device that was ready and still took nothing is not asked again at once.
        const bool pause = saidReady;
        // A descriptor of -1 is ignored by poll(), so a paused wait sleeps up to kBusyPauseMs and
        // wakes early only for a cancel.
        pollfd fds[2] = {{pause ? -1 : m_fd, POLLOUT, 0}, {m_cancelFd, POLLIN, 0}};
        // The step never passes the time left, so the limit cannot be overrun by a whole step.
        const int step = static_cast<int>(std::min<long long>(pause ? kBusyPauseMs : kWaitStepMs, left));
        const int ready = ::poll(fds, 2, step);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return PORTERR_WRITE_FAILED;
        }
        if (fds[1].revents & POLLIN) {
            tcflush(m_fd, TCOFLUSH);
            return PORTERR_CANCELLED;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return PORTERR_WRITE_FAILED;
        saidReady = (fds[0].revents & POLLOUT) != 0;
    }
    return PORTERR_OK;
}

int COutputPort::Send(std::span<const std::uint8_t> bytes, const std::function<void(int)>& percent,
                      const std::function<bool()>& pump)
{
    int result = Open();
    // Open only fails with m_fd still open when the port was already open. That case, and an empty
    // job, return Open's result after closing.
    if (bytes.empty() || (result != PORTERR_OK && m_fd >= 0)) {
        Close();
        return result;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A port that takes every chunk at once never waits, where the cancel is
        // otherwise seen: look for it before each chunk.
        if (IsCancelled()) {
            tcflush(m_fd, TCOFLUSH);
            result = PORTERR_CANCELLED;
            break;
        }
        const std::size_t count = std::min(kChunkSize, bytes.size() - sent);
        if (percent) {
            // Computed in 64 bits and rounded to the nearest percent. For 5000 bytes the chunks
            // report 41, 82 and 100.
            const auto done = static_cast<std::uint64_t>(sent + count);
            percent(static_cast<int>((done * 100 + bytes.size() / 2) / bytes.size()));
        }
        result = WriteChunk(bytes.subspan(sent, count), kChunkTimeLimitMs, pump);
        if (result != PORTERR_OK)
            break;
        sent += count;
        if (pump && !pump()) {
            result = PORTERR_CANCELLED;
            break;
        }
    }
    if (result == PORTERR_OK && m_device.kind == PortDeviceKind::serial)
        result = WaitUntilSent(kChunkTimeLimitMs, pump);
    Close();
    m_nLastResult = result;
    return result;
}

// Waits until the serial line has sent what was written, while it makes progress;
// the time limit starts again whenever fewer bytes are left than before.
int COutputPort::WaitUntilSent(int timeLimitMs, const std::function<bool()>& pump)
{
    // A queue of 0, or -1 when the device can't tell, skips the wait.
    long queued = DeviceQueued();
    auto lastProgress = Now();
    while (queued > 0) {
        if (pump && !pump()) {
            tcflush(m_fd, TCOFLUSH);
            return PORTERR_CANCELLED;
        }
        const auto left = timeLimitMs - (Now() - lastProgress).count();
        if (left <= 0) {
            tcflush(m_fd, TCOFLUSH);
            return PORTERR_TIMEOUT;
        }
        pollfd cancel{m_cancelFd, POLLIN, 0};
        const int step = static_cast<int>(std::min<long long>(kDrainStepMs, left));
        // A 50 ms sleep that a cancel ends early.
        if (::poll(&cancel, 1, step) > 0 && (cancel.revents & POLLIN) != 0) {
            tcflush(m_fd, TCOFLUSH);
            return PORTERR_CANCELLED;
        }
        const long now = DeviceQueued();
        // Only a shrinking queue restarts the limit. If it stays at 300 bytes for the whole limit,
        // the job times out.
        if (now < queued)
            lastProgress = Now();
        queued = now;
    }
    return PORTERR_OK;
}

void COutputPort::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Safe to call again, since m_fd is -1 after the first close.
    m_fd = -1;
}

} // namespace glyph
