// A private D-Bus message bus for a test: dbus-daemon --session (package
// dbus-daemon) listening on a socket at a path the test gives, stopped with the
// object. Services it starts on demand (dconf's) get its environment.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace glyph::test {

class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus() { Stop(); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the bus at `socketPath` and waits until it listens; its output goes to
    // `logPath`. `environment` is the bus's whole environment ("NAME=value"), this
    // process's when empty. False, with ErrorText, when it does not come up.
    bool Start(const std::filesystem::path& socketPath, const std::filesystem::path& logPath,
               const std::vector<std::string>& environment = {});
    void Stop();

    // "unix:path=<socket>,guid=..." once it listens.
    const std::string& Address() const { return m_address; }
    const std::string& ErrorText() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::string m_address;
    std::string m_error;
};

} // namespace glyph::test
