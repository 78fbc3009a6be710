#include "platform/ports/OutputPort.h"

#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace glyph {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal pair: the port writes to the slave, the test reads the master.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slavePath = ptsname(m_master);
    }
    ~PseudoTerminal() { CloseMaster(); }
    bool Ok() const { return m_master >= 0 && !m_slavePath.empty(); }
    const std::string& SlavePath() const { return m_slavePath; }
    void CloseMaster()
    {
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
    }
    // Reads until `count` bytes came or nothing comes for a second.
    std::vector<std::uint8_t> Read(std::size_t count) const
    {
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[4096];
        while (bytes.size() < count) {
            pollfd fd{m_master, POLLIN, 0};
            if (poll(&fd, 1, 1000) <= 0)
                break;
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

private:
    int m_master = -1;
    std::string m_slavePath;
};

PortDevice Serial(const std::string& path)
{
    PortDevice device;
    device.kind = PortDeviceKind::serial;
    device.path = path;
    device.name = "COM1";
    return device;
}

TEST(OutputPort, SerialLineSettingsReachTheDevice)
{
    struct Case {
        const char* why;
        int baud, dataBits, parity, stopBits, flow;
        speed_t speed;
        tcflag_t set, cleared;
        tcflag_t inputSet;
    };
    const Case cases[] = {
        {"8N1 hardware flow", 9600, 8, PORTPARITY_NONE, PORTSTOP_ONE, PORTFLOWCTL_HARDWARE, B9600, CS8 | CRTSCTS,
         PARENB | CSTOPB, 0},
        {"baud 0 means 9600", 0, 8, PORTPARITY_NONE, PORTSTOP_ONE, PORTFLOWCTL_NONE, B9600, CS8, CRTSCTS, 0},
        {"7E2 XON/XOFF", 19200, 7, PORTPARITY_EVEN, PORTSTOP_TWO, PORTFLOWCTL_XONXOFF, B19200, CS7 | PARENB | CSTOPB,
         PARODD | CRTSCTS, IXON | IXOFF},
        {"odd parity", 115200, 8, PORTPARITY_ODD, PORTSTOP_ONE, PORTFLOWCTL_NONE, B115200, PARENB | PARODD, CMSPAR, 0},
        {"mark parity", 4800, 8, PORTPARITY_MARK, PORTSTOP_ONE, PORTFLOWCTL_NONE, B4800, PARENB | CMSPAR | PARODD, 0, 0},
        {"space parity", 2400, 8, PORTPARITY_SPACE, PORTSTOP_ONE, PORTFLOWCTL_NONE, B2400, PARENB | CMSPAR, PARODD, 0},
        {"1.5 stop bits go as two", 9600, 8, PORTPARITY_NONE, PORTSTOP_ONE_AND_HALF, PORTFLOWCTL_NONE, B9600, CSTOPB,
         0, 0},
    };
    for (const Case& c : cases) {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.Ok());
        PortDevice device = Serial(pty.SlavePath());
        device.baudRate = c.baud;
        device.dataBits = c.dataBits;
        device.parity = c.parity;
        device.stopBits = c.stopBits;
        device.flowControl = c.flow;
        COutputPort port(device);
        ASSERT_EQ(port.Open(), PORTERR_OK) << c.why;
        const int probe = open(pty.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(probe, 0);
        termios tio{};
        ASSERT_EQ(tcgetattr(probe, &tio), 0);
        close(probe);
        EXPECT_EQ(cfgetospeed(&tio), c.speed) << c.why;
        // A pseudo-terminal keeps every line flag but parity enable, which it drops.
        const tcflag_t kept = c.set & ~tcflag_t{PARENB};
        EXPECT_EQ(tio.c_cflag & kept, kept) << c.why;
        EXPECT_EQ(tio.c_cflag & c.cleared, 0u) << c.why;
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), c.inputSet) << c.why;
        EXPECT_EQ(tio.c_oflag & OPOST, 0u) << c.why << ": bytes go out unchanged";
    }
}

TEST(OutputPort, UnknownLineSettingsAreRefused)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    PortDevice device = Serial(pty.SlavePath());
    device.baudRate = 12345;
    EXPECT_NE(COutputPort(device).Open(), PORTERR_OK);
    device.baudRate = 9600;
    device.parity = 9;
    EXPECT_NE(COutputPort(device).Open(), PORTERR_OK);
}

TEST(OutputPort, EveryByteArrivesIntactWithTheProgress)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    std::vector<std::uint8_t> bytes(20000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 8)); // every value, \r, \n and XON/XOFF included
    std::vector<std::uint8_t> received;
    std::thread reader([&] { received = pty.Read(bytes.size()); });
    COutputPort port(Serial(pty.SlavePath()));
    std::vector<int> percents;
    EXPECT_EQ(port.Send(bytes, [&](int p) { percents.push_back(p); }), PORTERR_OK);
    reader.join();
    EXPECT_EQ(received, bytes);
    ASSERT_EQ(percents.size(), 10u); // 2048-byte chunks
    EXPECT_EQ(percents.front(), 10);
    EXPECT_EQ(percents.back(), 100);
}

TEST(OutputPort, CancelEndsABlockedWrite)
{
    PseudoTerminal pty; // nobody reads: the write blocks once the buffers are full
    ASSERT_TRUE(pty.Ok());
    COutputPort port(Serial(pty.SlavePath()));
    ASSERT_EQ(port.Open(), PORTERR_OK);
    // Another thread cancels once the write is blocked (the port asks its pump each
    // time it would wait). The time limit is ten minutes: only the cancel ends it.
    std::promise<void> blocked;
    std::thread canceller([&, waiting = blocked.get_future()] {
        waiting.wait();
        port.Cancel();
    });
    bool told = false;
    const auto pump = [&] {
        if (!told)
            blocked.set_value();
        told = true;
        return true;
    };
    const std::vector<std::uint8_t> bytes(1 << 20, 'x');
    EXPECT_EQ(port.WriteChunk(bytes, 600000, pump), PORTERR_CANCELLED);
    if (!told)
        blocked.set_value();
    canceller.join();
}

TEST(OutputPort, CancelStopsAPortThatNeverMakesTheWriterWait)
{
    // The pseudo-terminal takes these three chunks at once: no write ever waits.
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    const std::vector<std::uint8_t> bytes(3 * COutputPort::kChunkSize, 'x');
    COutputPort port(Serial(pty.SlavePath()));
    // The user presses Cancel while the first chunk goes out.
    const int result = port.Send(bytes, [&](int percent) {
        if (percent < 50)
            port.Cancel();
    });
    EXPECT_EQ(result, PORTERR_CANCELLED);
    EXPECT_LE(pty.Read(bytes.size()).size(), COutputPort::kChunkSize) << "nothing after the cancel";
}

TEST(OutputPort, TimeLimitAndHangUpEndTheWrite)
{
    const std::vector<std::uint8_t> bytes(1 << 20, 'x');
    {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.Ok());
        COutputPort port(Serial(pty.SlavePath()));
        ASSERT_EQ(port.Open(), PORTERR_OK);
        EXPECT_EQ(port.WriteChunk(bytes, 300), PORTERR_TIMEOUT);
    }
    {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.Ok());
        COutputPort port(Serial(pty.SlavePath()));
        ASSERT_EQ(port.Open(), PORTERR_OK);
        pty.CloseMaster();
        EXPECT_EQ(port.WriteChunk(bytes, 20000), PORTERR_WRITE_FAILED);
    }
}

// A parallel port whose printer is offline: poll() calls the device ready (it
// cannot tell), every write finds it busy. /dev/null stands in for the device; the
// test's clock moves 100 ms each time the port reads it.
class OfflineParallelPort : public COutputPort {
public:
    OfflineParallelPort() : COutputPort(Parallel(), [this] { return m_now += std::chrono::milliseconds(100); }) {}
    int attempts = 0;

private:
    static PortDevice Parallel()
    {
        PortDevice device;
        device.kind = PortDeviceKind::parallel;
        device.path = "/dev/null";
        device.name = "LPT1";
        return device;
    }
    long DeviceWrite(const void* /*data*/, std::size_t /*count*/) override
    {
        // A port that never gives up is stopped here, so that the test ends.
        if (++attempts == 100000)
            Cancel();
        errno = EAGAIN;
        return -1;
    }
    std::chrono::milliseconds m_now{0};
};

TEST(OutputPort, ABusyDeviceThatCallsItselfReadyTimesOutWithoutSpinning)
{
    OfflineParallelPort port;
    ASSERT_EQ(port.Open(), PORTERR_OK);
    const std::vector<std::uint8_t> bytes(100, 'x');
    EXPECT_EQ(port.WriteChunk(bytes, 2000), PORTERR_TIMEOUT);
    // Each try reads the clock about twice: 2 s of it allow some twenty tries, each
    // after a pause, never a busy loop.
    EXPECT_LT(port.attempts, 50);
}

// A serial printer that holds bytes back by flow control: the line's queue of
// unsent bytes is scripted, the clock moves a second each time it is read.
class HeldSerialPort : public COutputPort {
public:
    HeldSerialPort(const std::string& path, std::vector<long> queue)
        : COutputPort(Serial(path), [this] { return m_now += std::chrono::milliseconds(1000); }),
          m_queue(std::move(queue))
    {
    }
    std::size_t asked = 0;

private:
    long DeviceQueued() const override
    {
        const long left = m_queue.at(std::min(asked, m_queue.size() - 1));
        ++const_cast<HeldSerialPort*>(this)->asked;
        return left;
    }
    std::vector<long> m_queue;
    std::chrono::milliseconds m_now{0};
};

TEST(OutputPort, ASerialJobEndsOnlyWhenTheLineSentItsLastByte)
{
    const std::vector<std::uint8_t> bytes(300, 'x');
    struct Case {
        const char* why;
        std::vector<long> queue; // what the line has left each time it is asked; the last repeats
        int result;
    };
    const Case cases[] = {
        {"the line sent everything", {0}, PORTERR_OK},
        {"it drains slowly, each wait with progress", {4000, 3000, 3000, 3000, 2000, 1000, 0}, PORTERR_OK},
        {"held by flow control and never sent: a failed job, not a printed one", {4000}, PORTERR_TIMEOUT},
        {"the device cannot tell", {-1}, PORTERR_OK},
    };
    for (const Case& c : cases) {
        PseudoTerminal pty;
        ASSERT_TRUE(pty.Ok());
        HeldSerialPort port(pty.SlavePath(), c.queue);
        EXPECT_EQ(port.Send(bytes), c.result) << c.why;
        EXPECT_EQ(pty.Read(bytes.size()).size(), bytes.size()) << c.why << ": every byte reached the line";
    }
    // A cancel while the line is held ends the wait at once.
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    HeldSerialPort port(pty.SlavePath(), {4000});
    int waits = 0;
    EXPECT_EQ(port.Send(bytes, {}, [&] {
        if (++waits == 3)
            port.Cancel();
        return true;
    }),
              PORTERR_CANCELLED);
    EXPECT_LE(port.asked, 4u) << "no wait after the cancel";
}

TEST(OutputPort, PortsWithoutADeviceFindNoPort)
{
    COutputPort network({});
    EXPECT_EQ(network.Open(), PORTERR_OK);
    const std::vector<std::uint8_t> bytes(10, 'x');
    EXPECT_EQ(network.Send(bytes), PORTERR_NO_PORT);
    PortDevice missing = Serial("/nonexistent/ttyS9");
    EXPECT_EQ(COutputPort(missing).Send(bytes), PORTERR_NO_PORT) << "an open error surfaces at the first chunk";
    PortDevice notATerminal = Serial("/dev/null");
    EXPECT_NE(COutputPort(notATerminal).Open(), PORTERR_OK);
    EXPECT_EQ(COutputPort(notATerminal).Send(bytes), PORTERR_NO_PORT) << "a serial port that is no terminal";
}

} // namespace
} // namespace glyph
