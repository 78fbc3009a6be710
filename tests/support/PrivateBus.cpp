/*
 * Starts dbus-daemon as a child, with standard output on a pipe and standard error appended to the
 * log. Start reads the pipe until the first newline, which ends the address the daemon prints once
 * it listens. On timeout or end of input it puts the log into ErrorText and calls Stop. Stop hands
 * the child's pid to EndChild and clears the address, and the destructor calls Stop. m_pid above 0
 * marks a bus already started.
 */
#include "support/PrivateBus.h"

#include "support/EndChild.h"
#include "support/ProgramChild.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>

extern char** environ;

namespace glyph::test {

namespace {

constexpr const char* kBusProgram = "/usr/bin/dbus-daemon";
// A limit only a bus that never starts reaches.
constexpr auto kStartTimeout = std::chrono::seconds(60);

} // namespace

bool PrivateBus::Start(const std::filesystem::path& socketPath, const std::filesystem::path& logPath,
                       const std::vector<std::string>& environment)
{
    // A second Start while the bus runs neither restarts it nor changes its address.
    if (m_pid > 0)
        return true;
    // Its address comes on a pipe once it listens.
    int fds[2];
    // Both ends are close-on-exec; only the copy that posix_spawn places on standard output
    // reaches the daemon.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_error = "no pipe for the bus";
        return false;
    }
    std::vector<std::string> env = environment;
    // An empty `environment` means this process's whole environment is copied.
    if (env.empty())
        for (char** entry = environ; *entry; ++entry)
            env.emplace_back(*entry);
    // --print-address=1 makes the daemon write its address on descriptor 1, the pipe.
    std::vector<std::string> args{kBusProgram, "--session", "--nofork", "--nopidfile",
                                  "--address=unix:path=" + socketPath.string(), "--print-address=1"};
    const std::vector<char*> argv = ExecList(args);
    const std::vector<char*> envp = ExecList(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so a read of 0 means the daemon closed its output or
    // exited.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        m_error = std::string("cannot start ") + kBusProgram + " (package dbus-daemon)";
        return false;
    }
    m_pid = pid;
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // Polls in 100 ms steps so the deadline is checked even while the daemon is silent.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fds[0], POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        // End of input or a read error ends the wait early, without an address.
        if (got <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    // No complete line means no address.
    if (line.find('\n') == std::string::npos) {
        std::ifstream log(logPath);
        m_error = "the private D-Bus did not start:\n" +
                  std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
        // Stop ends the daemon that was spawned but never reported an address.
        Stop();
        return false;
    }
    // The address is the first line without its newline; anything after it is ignored.
    m_address = line.substr(0, line.find('\n'));
    return true;
}

void PrivateBus::Stop()
{
    EndChild(m_pid);
    m_address.clear();
}

} // namespace glyph::test
