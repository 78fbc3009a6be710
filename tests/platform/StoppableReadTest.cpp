// The read that a stop may end (FileUtil.h): the same content, limits and refusals as
// ReadWholeFile while the check answers false, and a stop that comes while the file
// is read gives it up at the next piece.
#include "platform/FileUtil.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

namespace glyph {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::atomic<int> g_checks{0};

// Answers true from its third call on: a stop that comes while the file is read.
bool StopAtTheThirdCheck() { return ++g_checks >= 3; }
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

// A check that turns true after the read began gives it up at the next piece.
TEST(StoppableRead, AStopWhileTheFileIsReadGivesItUpAtTheNextPiece)
{
    test::TempFolder dir;
    Spit(dir / "picture", Pattern(200 * 1024));
    g_checks = 0;
    EXPECT_EQ(CauseOf([&] { ReadWholeFile(dir / "picture", 1 << 20, &StopAtTheThirdCheck); }),
              CFileException::stopped);
    EXPECT_EQ(g_checks.load(), 3) << "asked before opening, before the first piece and before the second";
}

} // namespace
} // namespace glyph
