// Writes a job's bytes to a serial or parallel port device: opened without blocking,
// the serial line set up through termios, each chunk written in short-write loops
// with poll() waiting in steps of at most a second for the device or the cancel
// handle, and a time limit per chunk without progress, measured on a clock.
//
// A parallel port cannot tell when its printer takes bytes again: poll() calls it
// ready while the write still finds it busy. After such a write the port pauses
// briefly (still watching the cancel handle) before it tries again, so that an
// offline printer neither keeps a core busy nor escapes the time limit.
//
// Results follow the codes the rest of the program knows for port transfers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <chrono>
#include <functional>
#include <span>
#include <string>

namespace glyph {

inline constexpr int PORTERR_OK = 0;
inline constexpr int PORTERR_NO_PORT = 6;          // nothing open to write to
inline constexpr int PORTERR_WRITE_FAILED = 31;    // the device failed or hung up
inline constexpr int PORTERR_CANCELLED = 1223;     // the user cancelled
inline constexpr int PORTERR_ALREADY_OPEN = 1247;
inline constexpr int PORTERR_TIMEOUT = 1460;       // no progress within the time limit

enum class PortDeviceKind { none, parallel, serial };

// Parity of a serial line.
inline constexpr int PORTPARITY_NONE = 0;
inline constexpr int PORTPARITY_ODD = 1;
inline constexpr int PORTPARITY_EVEN = 2;
inline constexpr int PORTPARITY_MARK = 3;
inline constexpr int PORTPARITY_SPACE = 4;

// Stop bits of a serial line: one, one and a half (sent as two), two.
inline constexpr int PORTSTOP_ONE = 0;
inline constexpr int PORTSTOP_ONE_AND_HALF = 1;
inline constexpr int PORTSTOP_TWO = 2;

// Flow control of a serial line.
inline constexpr int PORTFLOWCTL_NONE = 0;
inline constexpr int PORTFLOWCTL_HARDWARE = 1;
inline constexpr int PORTFLOWCTL_XONXOFF = 2;

struct PortDevice {
    PortDeviceKind kind = PortDeviceKind::none;
    std::string path;          // the device file
    std::string name;          // shown to the user
    int baudRate = 9600;
    int dataBits = 8;          // 5-8
    int parity = PORTPARITY_NONE;
    int stopBits = PORTSTOP_ONE;
    int flowControl = PORTFLOWCTL_NONE;
    bool unbuffered = false;   // parallel port: synchronous writes
};

class COutputPort {
public:
    // Size of the chunks Send writes, and its time limit per chunk.
    static constexpr std::size_t kChunkSize = 2048;
    static constexpr int kChunkTimeLimitMs = 20000;
    // How often the wait for a serial line's last bytes asks how many are left.
    static constexpr int kDrainStepMs = 50;

    // Milliseconds on a steady clock; the time limits are measured on it.
    using Clock = std::function<std::chrono::milliseconds()>;

    // Without a clock the port reads the system's steady clock.
    explicit COutputPort(PortDevice device, Clock clock = {});
    virtual ~COutputPort();
    COutputPort(const COutputPort&) = delete;
    COutputPort& operator=(const COutputPort&) = delete;

    // Opens the device of a parallel or serial port (a port of another kind opens
    // nothing); PORTERR_OK, PORTERR_ALREADY_OPEN, or the system's error number.
    int Open();
    // Writes one chunk within the time limit; `pump` runs between waits and answers
    // false when the application is quitting.
    int WriteChunk(std::span<const std::uint8_t> bytes, int timeLimitMs, const std::function<bool()>& pump = {});
    // Opens the port and writes all bytes in chunks, reporting the percentage sent
    // after each; ends with the first failing chunk's result and closes the port.
    // A serial line's job is done only when the line has sent its last byte: bytes a
    // printer holds back by flow control longer than the chunk time limit, with none
    // going out meanwhile, fail the job with PORTERR_TIMEOUT (closing the device
    // would otherwise drop them after a while and the job would pass as printed).
    int Send(std::span<const std::uint8_t> bytes, const std::function<void(int)>& percent = {},
             const std::function<bool()>& pump = {});
    void Close();

    // Readable once Cancel was called; a cancel aborts the write being waited for,
    // and Send sends no chunk after it.
    int CancelHandle() const { return m_cancelFd; }
    // Async-signal-safe.
    void Cancel() const;
    const PortDevice& Device() const { return m_device; }

protected:
    // One write(2) to the open device.
    virtual long DeviceWrite(const void* data, std::size_t count);
    // Bytes written to the open serial device that the line has not sent yet; -1
    // when the device cannot tell.
    virtual long DeviceQueued() const;

private:
    int ConfigureSerialLine();
    int WaitUntilSent(int timeLimitMs, const std::function<bool()>& pump);
    std::chrono::milliseconds Now() const;
    bool IsCancelled() const;

    PortDevice m_device;
    Clock m_clock;
    int m_fd = -1;
    int m_cancelFd = -1;
    int m_nLastResult = PORTERR_OK;
};

} // namespace glyph
