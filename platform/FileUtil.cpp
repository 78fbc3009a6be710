#include "platform/FileUtil.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace glyph {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// Room left in a file name for the temporary file's prefix and suffix.
constexpr std::size_t kMaxTempBaseName = 200;
constexpr int kTempNameAttempts = 100;

std::string DescribeFailure(CFileException::Cause cause, int osError, const std::string& fileName)
{
    if (cause == CFileException::tooLarge)
        return fileName + ": the file is too large";
    if (cause == CFileException::invalidFile && osError == 0)
        return fileName + ": not a regular file";
    return fileName + ": " + std::strerror(osError);
}

[[noreturn]] void ThrowErrno(int osError, const std::string& fileName)
{
    throw CFileException(CFileException::CauseFromErrno(osError), osError, fileName);
}

// A temporary file removed again unless it was renamed into place.
class TempFileGuard {
public:
    explicit TempFileGuard(std::string path) : m_path(std::move(path)) {}
    ~TempFileGuard()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    void Release() { m_path.clear(); }

private:
    std::string m_path;
};

// The file a write to `path` must replace: the target of a symbolic link, so that the
// link survives; otherwise the path itself.
std::string ReplacedFile(const std::string& path, bool followLink)
{
    if (!followLink)
        return path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string target(resolved);
            std::free(resolved);
            return target;
        }
    }
    return path;
}

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& fileName)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno, fileName);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

CFileException::CFileException(Cause cause, int osError, std::string fileName)
    : std::runtime_error(DescribeFailure(cause, osError, fileName)), m_cause(cause), m_osError(osError),
      m_fileName(std::move(fileName))
{
}

CFileException::Cause CFileException::CauseFromErrno(int osError)
{
    switch (osError) {
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return accessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case EIO:
        return hardIO;
    default:
        return generic;
    }
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes)
{
    // O_NONBLOCK keeps a FIFO planted at the path from blocking the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0)
        ThrowErrno(errno, path);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        ThrowErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        throw CFileException(CFileException::invalidFile, EISDIR, path);
    if (!S_ISREG(st.st_mode))
        throw CFileException(CFileException::invalidFile, 0, path);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw CFileException(CFileException::tooLarge, EFBIG, path);

    std::vector<std::uint8_t> bytes;
    // One chunk beyond the size lets the read that finds the end land without moving
    // what was read.
    bytes.reserve(static_cast<std::size_t>(st.st_size) + kReadChunk);
    // The file may grow while it is read: the cap holds for what is actually read.
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kReadChunk);
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, kReadChunk);
        if (got < 0) {
            bytes.resize(used);
            if (errno == EINTR)
                continue;
            ThrowErrno(errno, path);
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0)
            break;
        if (bytes.size() > maxBytes)
            throw CFileException(CFileException::tooLarge, EFBIG, path);
    }
    return bytes;
}

namespace {

// Writes the bytes to a new temporary file beside the target and renames it over the
// target. followLink: a symbolic link at the path stays and its target is replaced;
// otherwise the link itself is. newMode: the mode of a file that replaces none.
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, bool followLink, mode_t newMode)
{
    const std::string target = ReplacedFile(path, followLink);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string baseName =
        (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, kMaxTempBaseName);

    struct stat old {};
    const bool replacesFile = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && followLink;

    std::string tempPath;
    int rawFd = -1;
    for (int attempt = 0; attempt < kTempNameAttempts && rawFd < 0; ++attempt) {
        tempPath = folder + "/." + baseName + ".tmp-" + RandomNameSuffix();
        rawFd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, newMode);
        if (rawFd < 0 && errno != EEXIST)
            break;
    }
    if (rawFd < 0)
        ThrowErrno(errno, path);
    FileDescriptor fd(rawFd);
    TempFileGuard guard(tempPath);

    if (replacesFile)
        ::fchmod(fd.Get(), old.st_mode & 07777); // best effort: keep the file's permissions
    WriteAll(fd.Get(), bytes.data(), bytes.size(), path);
    if (::fsync(fd.Get()) != 0)
        ThrowErrno(errno, path);
    if (const int error = fd.Close())
        ThrowErrno(error, path);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        ThrowErrno(errno, path);
    guard.Release();
    SyncFolder(folder);
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int FileDescriptor::Close()
{
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

FileDescriptor OpenOwnFile(const std::string& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd.IsOpen())
        ThrowErrno(errno == ELOOP ? EACCES : errno, path); // ELOOP: a link sits at the path
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        ThrowErrno(errno, path);
    if (!S_ISREG(st.st_mode))
        throw CFileException(CFileException::invalidFile, 0, path);
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw CFileException(CFileException::accessDenied, EACCES, path);
    return fd;
}

std::string RandomNameSuffix()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t value = generator();
    std::string suffix;
    for (int i = 0; i < 12; ++i, value >>= 4)
        suffix += kDigits[value & 15];
    return suffix;
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    ReplaceFile(path, bytes, true, 0666);
}

void WritePrivateFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    ReplaceFile(path, bytes, false, 0600);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    WriteFileAtomically(path, std::span<const std::uint8_t>(
                                  reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace glyph
