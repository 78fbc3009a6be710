// The read that a stop may end (FileUtil.h): the same content, limits and refusals as
// ReadWholeFile while the check answers false, and a writer that has sent part of
// its data and nothing more holds it only until the check answers true.
#include "platform/FileUtil.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace glyph {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// An outer limit for a read to end; the reads end long before it.
constexpr auto kReadEnds = 60s;

std::atomic<bool> g_stop{false};
std::atomic<int> g_checks{0};

bool Stop()
{
    ++g_checks;
    return g_stop.load();
}
bool Never() { return false; }
bool Always() { return true; }

Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

void Spit(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The cause a read raises; generic when it raises none.
template <class Read> CFileException::Cause CauseOf(Read read)
{
    try {
        read();
        return CFileException::generic;
    } catch (const CFileException& e) {
        return e.GetCause();
    }
}

// A pipe whose ends close when it goes.
struct Pipe {
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0)
            read = FileDescriptor(fds[0]), write = FileDescriptor(fds[1]);
    }
    FileDescriptor read;
    FileDescriptor write;
};

bool WriteAll(int fd, const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// While the check answers false, a file reads as ReadWholeFile reads it, in whole
// and refused alike; a check that answers true before the read gives it up at once.
TEST(StoppableRead, AFileReadsAsAWholeReadUnlessTheCheckAnswers)
{
    test::TempFolder dir;
    const Bytes content = Pattern(200 * 1024 + 17); // many pieces and a short last one
    Spit(dir / "picture", content);
    Spit(dir / "empty", {});
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(dir / "picture", content.size(), &Never), content);
    EXPECT_EQ(ReadWholeFile(dir / "picture", content.size(), nullptr), content);
    EXPECT_TRUE(ReadWholeFile(dir / "empty", 10, &Never).empty());
    struct Case {
        std::string path;
        std::size_t maxBytes;
        bool (*check)();
        CFileException::Cause cause;
    } cases[] = {
        {dir / "picture", content.size() - 1, &Never, CFileException::tooLarge},
        {dir / "missing", 100, &Never, CFileException::fileNotFound},
        {dir.Path(), 100, &Never, CFileException::invalidFile},
        {dir / "fifo", 100, &Never, CFileException::invalidFile}, // not waited on
        {dir / "picture", content.size(), &Always, CFileException::stopped},
        {dir / "missing", 100, &Always, CFileException::stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CauseOf([&] { ReadWholeFile(c.path, c.maxBytes, c.check); }), c.cause);
        // Without a check, the same refusals as the whole read's.
        if (c.cause != CFileException::stopped) {
            EXPECT_EQ(CauseOf([&] { ReadWholeFile(c.path, c.maxBytes); }), c.cause);
        }
    }
    try {
        ReadWholeFile(dir / "picture", content.size(), &Always);
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetFileName(), dir / "picture");
        EXPECT_EQ(e.GetReason(), "the reading was stopped");
    }
}

// A pipe whose writer sends everything and closes reads whole, through many waits
// for the writer; one that sends more than the cap is refused as too large.
TEST(StoppableRead, APipeReadsToItsEndWithinItsCap)
{
    const Bytes content = Pattern(300 * 1024); // more than a pipe holds at once
    for (const bool overCap : {false, true}) {
        SCOPED_TRACE(overCap ? "over the cap" : "within the cap");
        Pipe pipe;
        ASSERT_TRUE(pipe.read.IsOpen());
        auto writer = std::async(std::launch::async, [&] {
            const bool written = WriteAll(pipe.write.Get(), content);
            pipe.write.Close();
            return written;
        });
        const std::size_t cap = overCap ? content.size() - 1 : content.size();
        // One byte over the cap: the reader takes everything before it refuses.
        if (overCap)
            EXPECT_EQ(CauseOf([&] { ReadToEnd(pipe.read, "pipe", cap, &Never); }), CFileException::tooLarge);
        else
            EXPECT_EQ(ReadToEnd(pipe.read, "pipe", cap, &Never), content);
        ASSERT_EQ(writer.wait_for(kReadEnds), std::future_status::ready);
        EXPECT_TRUE(writer.get());
    }
}

// A writer that sent part of the data and sends nothing more, its end kept open:
// the reader takes the part and waits; once the check answers true it gives the
// read up (stopped), without the rest and without the writer closing.
TEST(StoppableRead, AWriterThatSendsNoMoreHoldsTheReadOnlyUntilTheCheckAnswers)
{
    Pipe pipe;
    ASSERT_TRUE(pipe.read.IsOpen());
    ASSERT_TRUE(WriteAll(pipe.write.Get(), Pattern(1000)));
    g_stop = false;
    g_checks = 0;
    auto reader = std::async(std::launch::async, [&] {
        return CauseOf([&] { ReadToEnd(pipe.read, "pipe", 1 << 20, &Stop); });
    });
    // The part was there before the read began: the second check comes after the
    // read that took it.
    const auto limit = std::chrono::steady_clock::now() + kReadEnds;
    while (g_checks.load() < 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    ASSERT_GE(g_checks.load(), 2) << "the reader asked no second time";
    int waiting = -1;
    ASSERT_EQ(::ioctl(pipe.read.Get(), FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0) << "the part is read";
    EXPECT_EQ(reader.wait_for(0s), std::future_status::timeout) << "the reader waits for the rest";

    g_stop = true;
    ASSERT_EQ(reader.wait_for(kReadEnds), std::future_status::ready) << "the stop was not heard";
    EXPECT_EQ(reader.get(), CFileException::stopped);
    EXPECT_TRUE(pipe.write.IsOpen());
}

} // namespace
} // namespace glyph
