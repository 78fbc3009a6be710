// A file on a share that answers slowly, served by the test: a FUSE file system of
// one regular file whose reads are answered up to a point and held past it, never
// answered. A held read whose reader gets a signal is answered "interrupted"
// (EINTR), as a share's server answers the kernel's interruption; a reader that
// reads again is held again. The file system is mounted in a mount namespace that
// this process takes for its own (unshare), so the programs it starts see it and
// nothing of it outlives the test. It needs /dev/fuse and the right to mount (root).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glyph::test {

class SlowShare {
public:
    // `name` is the file's name in the share, `content` its bytes, of which the first
    // `answered` are given to readers.
    SlowShare(std::string name, std::vector<std::uint8_t> content, std::size_t answered);
    ~SlowShare();
    SlowShare(const SlowShare&) = delete;
    SlowShare& operator=(const SlowShare&) = delete;

    // False, with the reason in ErrorText, when the share could not be made.
    bool Started() const { return m_started; }
    const std::string& ErrorText() const { return m_error; }
    // The file's path.
    std::string FilePath() const { return m_mountPoint + "/" + m_name; }

    // Waits until a read past the answered bytes is held; the process that reads
    // (its thread's id), or 0 when none came within `limit`.
    pid_t WaitForHeldRead(std::chrono::seconds limit);
    // How many held reads were answered "interrupted".
    int Interruptions();

private:
    void Serve();
    void Handle(const std::uint8_t* request, std::size_t length);
    void Reply(std::uint64_t unique, int error, const void* data = nullptr, std::size_t size = 0);

    std::string m_name;
    std::vector<std::uint8_t> m_content;
    std::size_t m_answered;
    std::string m_folder;
    std::string m_mountPoint;
    int m_fuse = -1;
    int m_wake = -1; // an eventfd that ends the serving thread
    bool m_mounted = false;
    bool m_started = false;
    std::string m_error;
    std::thread m_server;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::uint64_t> m_held; // the requests of held reads
    pid_t m_reader = 0;
    int m_interruptions = 0;
};

} // namespace glyph::test
