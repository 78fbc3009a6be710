// The shell's requests between two starts of the program: the running program
// listens on a Unix socket (DdeSocketPath) for the topic "system" and carries out
// each well-formed request ("[open(...)]", "[print(...)]", "[printto(...)]"); a
// second start hands its files over as a client and ends.
#pragma once

#include "app/DdeCommands.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyph {

inline constexpr const char* kDdeTopic = "system";

class CDdeServer {
public:
    using Handler = std::function<bool(const std::vector<DdeCommand>&)>;

    explicit CDdeServer(Handler handler);
    ~CDdeServer();
    CDdeServer(const CDdeServer&) = delete;
    CDdeServer& operator=(const CDdeServer&) = delete;

    // Listens on the socket (a stale socket file there is replaced). False when it
    // cannot.
    bool Listen(const std::string& socketPath);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Delivers a request to the program listening on the socket; false when none
// answers. The program checks the request itself and ignores a malformed one.
bool SendDdeRequest(const std::string& socketPath, const std::string& request);
// True when a program listens on the socket.
bool DdeServerAnswers(const std::string& socketPath);

} // namespace glyph
