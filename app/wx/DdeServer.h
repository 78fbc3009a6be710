// The shell's requests between two starts of the program: the running program
// listens on a Unix socket (DdeSocketPath) and carries out each well-formed request
// ("[open(...)]", "[print(...)]", "[printto(...)]"); a second start hands its files
// over as a client (SendDdeRequest) and ends. The messages and their limits are
// CDdeChannel's; this class only lets the window thread's event loop watch the
// socket and its connections, and closes connections whose time has run out.
#pragma once

#include "app/DdeChannel.h"
#include "app/DdeCommands.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyph {

class CDdeServer {
public:
    using Handler = CDdeChannel::DeferringHandler;

    explicit CDdeServer(Handler handler);
    ~CDdeServer();
    CDdeServer(const CDdeServer&) = delete;
    CDdeServer& operator=(const CDdeServer&) = delete;

    // Listens on the socket (a socket file there that no program listens on is
    // replaced; one a program still accepts on is left to it).
    CDdeChannel::ListenResult Listen(const std::string& socketPath);
    // For the window tests only: the time a connection has for its whole message
    // (CDdeChannel::SetMessageTimeout), so that a test holds it instead of racing it.
    void SetMessageTimeoutForTests(std::chrono::steady_clock::duration limit);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace glyph
