// A full file system for a test: a 256 KiB tmpfs mounted on a temporary folder and
// filled up (one file takes all its room), unmounted again by the destructor. Needs
// the right to mount (root); Error() says why when it could not be made.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace glyph::test {

class SmallDisk {
public:
    SmallDisk()
    {
        char pattern[] = "/tmp/glyphmill-smalldisk-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            m_error = std::strerror(errno);
            return;
        }
        m_path = pattern;
        if (::mount("glyphmill-test", pattern, "tmpfs", 0, "size=256k,mode=0755") != 0) {
            m_error = std::string("mount -t tmpfs -o size=256k: ") + std::strerror(errno) + " (the test needs root)";
            return;
        }
        m_mounted = true;
        // The filler takes every block; new files can still be made (they take an
        // inode, no block) but take no byte.
        std::ofstream filler(m_path / ".filler", std::ios::binary);
        const std::vector<char> block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            ;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool IsReady() const { return m_mounted; }
    const std::string& Error() const { return m_error; }
    const std::filesystem::path& Path() const { return m_path; }
    // The files on the disk other than the filler (in folders too).
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path))
            if (entry.is_regular_file() && entry.path().filename() != ".filler")
                names.push_back(entry.path().lexically_relative(m_path).string());
        return names;
    }

private:
    std::filesystem::path m_path;
    std::string m_error;
    bool m_mounted = false;
};

} // namespace glyph::test
