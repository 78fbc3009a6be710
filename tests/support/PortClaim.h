// Loopback ports for the servers tests start (cupsd, PostgreSQL), claimed across the
// test processes of the machine. A port the system gives as free has to be given up
// again for the server to bind it, and tests starting at once may be given the same
// one: cupsd listens with SO_REUSEPORT, so two schedulers would both bind it and
// share its connections. A claim is a file named after the port in a folder all test
// processes share, holding the claiming process's id; the claim of a process that
// ended is taken over.
#pragma once

namespace glyph::test {

class PortClaim {
public:
    PortClaim() = default; // no port
    // A free loopback port that no other test process claims; Port() is 0 when none
    // could be had.
    static PortClaim Take();
    ~PortClaim();
    PortClaim(PortClaim&& other) noexcept : m_port(other.m_port) { other.m_port = 0; }
    PortClaim& operator=(PortClaim&& other) noexcept;
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

    int Port() const { return m_port; }

private:
    explicit PortClaim(int port) : m_port(port) {}
    void Release() noexcept;

    int m_port = 0;
};

} // namespace glyph::test
