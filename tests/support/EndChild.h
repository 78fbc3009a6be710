// Ending a server a test started as its child process.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace glyph::test {

// SIGTERM, then SIGKILL when the child has not ended within `patience`; reaped
// either way. `pid` is -1 afterwards; nothing happens when it is not above 0.
inline void EndChild(pid_t& pid, std::chrono::seconds patience = std::chrono::seconds(30))
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
}

} // namespace glyph::test
