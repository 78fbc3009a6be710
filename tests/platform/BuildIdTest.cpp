#include "platform/BuildId.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

// The test program knows its own file by its build id; a copy whose id differs, another
// program, a FIFO (read without waiting) and a relative path are not it.
TEST(BuildId, TheRunningProgramsFileIsKnownByItsId)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string id = RunningProgramBuildId();
    ASSERT_FALSE(id.empty()) << "the program carries a build id";
    EXPECT_EQ(FileBuildId(self), id);
    EXPECT_TRUE(IsRunningProgramFile(self));

    test::TempFolder folder;
    std::string bytes;
    {
        std::ifstream in(self, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto at = bytes.find(id);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    const std::string changed = folder / "changed";
    std::ofstream(changed, std::ios::binary) << bytes;
    EXPECT_FALSE(FileBuildId(changed).empty());
    EXPECT_FALSE(IsRunningProgramFile(changed));

    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(FileBuildId(fifo), "");
    EXPECT_FALSE(IsRunningProgramFile("/bin/true"));
    EXPECT_FALSE(IsRunningProgramFile(fs::relative(self).string()));
    EXPECT_EQ(FileBuildId(folder / "missing"), "");
}

} // namespace
} // namespace glyph
