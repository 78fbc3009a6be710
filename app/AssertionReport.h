// What the program does with an assertion of its window toolkit: no box meant for
// developers ever reaches a user. Each assertion is written once to the standard
// error, the first time it fails, and the program goes on; one that fails again (a
// loop, a repainted window) writes nothing more.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace glyph {

// "%1" the function, "%2" the file, "%3" the line, "%4" the condition, "%5" the message.
inline constexpr int IDS_TOOLKIT_ASSERTION = 19450;

struct AssertionRecord {
    std::string file;
    int line = 0;
    std::string function;
    std::string condition;
    std::string message;
};

class CAssertionReport {
public:
    // How many different assertions are written before the report falls silent: a
    // fault that varies its message on every failure cannot flood the output.
    static constexpr std::size_t kMaxReported = 64;

    // The line to write for an assertion (ending with a line feed, its texts' control
    // characters escaped), or nothing when it was written before. Safe from any
    // thread: the toolkit may assert on a worker thread.
    std::optional<std::string> Report(const AssertionRecord& record);

private:
    std::mutex m_mutex;
    std::set<std::string> m_reported;
};

} // namespace glyph
