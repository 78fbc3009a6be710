#include "platform/ControlCharacters.h"
#include "platform/FileUtil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace glyph {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// A read that a stop may end goes in pieces of this size: a share delivering 16 KB a
// second still hears the stop within a second.
constexpr std::size_t kStoppableReadPiece = 16 * 1024;
// Room left in a file name for the temporary file's prefix and suffix.
constexpr std::size_t kMaxTempBaseName = 200;
constexpr int kTempNameAttempts = 100;

std::string DescribeReason(CFileException::Cause cause, int osError)
{
    if (cause == CFileException::tooLarge)
        return "the file is too large";
    if (cause == CFileException::invalidFile && osError == 0)
        return "not a regular file";
    if (cause == CFileException::linkRefused)
        return "a link of another user or to a file of another user";
    if (cause == CFileException::linkNotFollowed)
        return "a symbolic link, which is not written through";
    if (cause == CFileException::foreignFile)
        return "a file of another user";
    if (cause == CFileException::climbingPath)
        return "a path through \"..\", which is not followed";
    if (cause == CFileException::notReplaceable)
        return "a file that is not replaced";
    if (cause == CFileException::nameTaken)
        return "another file took the name while the new one was written, and is left as it is";
    if (cause == CFileException::sharedFile)
        return "a file that others may change, or one with more than one name";
    if (cause == CFileException::stopped)
        return "the reading was stopped";
    return std::strerror(osError);
}

std::string DescribeFailure(CFileException::Cause cause, int osError, const std::string& fileName)
{
    return MarkedName(fileName) + ": " + DescribeReason(cause, osError);
}

[[noreturn]] void ThrowErrno(int osError, const std::string& fileName)
{
    throw CFileException(CFileException::CauseFromErrno(osError), osError, fileName);
}

// A temporary file removed again unless it was renamed into place.
class TempFileGuard {
public:
    TempFileGuard(int folderFd, std::string name) : m_folderFd(folderFd), m_name(std::move(name)) {}
    ~TempFileGuard()
    {
        if (!m_name.empty())
            ::unlinkat(m_folderFd, m_name.c_str(), 0);
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    void Release() { m_name.clear(); }

private:
    int m_folderFd;
    std::string m_name;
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

// Called after the first lookup of a path taken under LinkRule::followToOwnFile.
std::function<void(const std::string&)> g_afterLinkLookup;

// The folder part and the last name of a path ("." for a bare name).
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Opens a folder (relative to `at`) to create files in: for reading where the
// process may list it, else for the path alone (write without read).
FileDescriptor OpenFolderToWrite(int at, const std::string& folder)
{
    FileDescriptor fd(::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen() && errno == EACCES)
        fd = FileDescriptor(::openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

// What one lookup of a name in a held folder found, a link not followed. The owner
// of a link and the text it holds come from the same inode (the link opened by
// itself), so a link swapped in between cannot lend its target another's owner.
struct NameLookup {
    bool exists = false;
    struct stat st {};
    std::string linkText; // where a link leads
};

// Looks the name up once; a link must belong to the effective user (linkRefused
// otherwise).
NameLookup LookUpOwnLink(int folderFd, const std::string& name, const std::string& path)
{
    NameLookup found;
    const FileDescriptor node(::openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!node.IsOpen()) {
        if (errno != ENOENT)
            ThrowErrno(errno, path);
    } else {
        found.exists = true;
        if (::fstat(node.Get(), &found.st) != 0)
            ThrowErrno(errno, path);
        if (S_ISLNK(found.st.st_mode)) {
            if (found.st.st_uid != ::geteuid())
                throw CFileException(CFileException::linkRefused, 0, path);
            std::string text(PATH_MAX, '\0');
            const ssize_t length = ::readlinkat(node.Get(), "", text.data(), text.size());
            if (length <= 0 || static_cast<std::size_t>(length) >= text.size())
                throw CFileException(CFileException::linkRefused, 0, path);
            text.resize(static_cast<std::size_t>(length));
            found.linkText = std::move(text);
        }
    }
    if (g_afterLinkLookup)
        g_afterLinkLookup(path);
    return found;
}

} // namespace

CFileException::CFileException(Cause cause, int osError, std::string fileName)
    : std::runtime_error(DescribeFailure(cause, osError, fileName)), m_cause(cause), m_osError(osError),
      m_fileName(std::move(fileName))
{
}

std::string CFileException::GetReason() const { return DescribeReason(m_cause, m_osError); }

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

namespace {

template <class Buffer>
Buffer ReadWholeOpened(const FileDescriptor& fd, std::uint64_t size, const std::string& path, std::size_t maxBytes)
{
    Buffer bytes;
    // One byte over the size, so that the read which finds the end needs no new
    // buffer: growing would copy the whole content once more.
    bytes.reserve(static_cast<std::size_t>(size) + 1);
    // The file may grow while it is read: the cap holds for what is actually read,
    // and the buffer grows at most one byte past it (which shows the cap passed).
    const std::size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    for (;;) {
        const std::size_t used = bytes.size();
        if (used == bytes.capacity())
            bytes.reserve(std::min(limit, used + std::max(kReadChunk, used / 2)));
        const std::size_t room = bytes.capacity() - used;
        bytes.resize(used + room);
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, room);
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

template <class Buffer>
Buffer ReadWhole(const std::string& path, std::size_t maxBytes, LinkRule links = LinkRule::follow)
{
    std::uint64_t size = 0;
    const FileDescriptor fd = OpenFileForReading(path, maxBytes, size, links);
    return ReadWholeOpened<Buffer>(fd, size, path, maxBytes);
}

} // namespace

namespace {

// O_NONBLOCK keeps a FIFO planted at the path from blocking the open.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Opens the path under LinkRule::followToOwnFile: a link of the effective user is
// followed one step to a file of the effective user; a name that was no link when
// looked up and is one when opened is refused.
FileDescriptor OpenThroughOwnLinkIn(int folderFd, const std::string& name, const std::string& path,
                                    bool& throughLink)
{
    const NameLookup found = LookUpOwnLink(folderFd, name, path);
    if (!found.exists)
        ThrowErrno(ENOENT, path);
    throughLink = S_ISLNK(found.st.st_mode);
    // A relative link leads from the link's own folder.
    const std::string& opened = throughLink ? found.linkText : name;
    FileDescriptor fd(::openat(folderFd, opened.c_str(), kReadFlags | O_NOFOLLOW));
    if (!fd.IsOpen()) {
        if (errno == ELOOP)
            throw CFileException(CFileException::linkRefused, 0, path);
        ThrowErrno(errno, path);
    }
    return fd;
}

FileDescriptor OpenThroughOwnLink(const std::string& path, bool& throughLink)
{
    const auto [folder, name] = SplitPath(path);
    const FileDescriptor folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.IsOpen())
        ThrowErrno(errno, path);
    return OpenThroughOwnLinkIn(folderFd.Get(), name, path, throughLink);
}

// Judges a file opened for reading: a regular file of at most maxBytes bytes (the
// file a link led to must be the effective user's); its size.
void CheckOpenedForReading(const FileDescriptor& fd, bool throughLink, std::size_t maxBytes, std::uint64_t& size,
                           const std::string& path)
{
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        ThrowErrno(errno, path);
    // The file the link led to is judged once it is open.
    if (throughLink && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        throw CFileException(CFileException::linkRefused, 0, path);
    if (S_ISDIR(st.st_mode))
        throw CFileException(CFileException::invalidFile, EISDIR, path);
    if (!S_ISREG(st.st_mode))
        throw CFileException(CFileException::invalidFile, 0, path);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        throw CFileException(CFileException::tooLarge, EFBIG, path);
    size = static_cast<std::uint64_t>(st.st_size);
}

} // namespace

FileDescriptor OpenFileForReading(const std::string& path, std::size_t maxBytes, std::uint64_t& size,
                                  LinkRule links)
{
    bool throughLink = false;
    FileDescriptor fd = links == LinkRule::followToOwnFile ? OpenThroughOwnLink(path, throughLink)
                                                           : FileDescriptor(::open(path.c_str(), kReadFlags));
    if (fd.Get() < 0)
        ThrowErrno(errno, path);
    CheckOpenedForReading(fd, throughLink, maxBytes, size, path);
    return fd;
}

std::size_t ReadSome(const FileDescriptor& fd, void* data, std::size_t size, const std::string& path)
{
    for (;;) {
        const ssize_t got = ::read(fd.Get(), data, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            ThrowErrno(errno, path);
    }
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes, LinkRule links)
{
    return ReadWhole<std::vector<std::uint8_t>>(path, maxBytes, links);
}

std::string ReadWholeFileText(const std::string& path, std::size_t maxBytes)
{
    return ReadWhole<std::string>(path, maxBytes);
}

namespace {

// Reads the regular file to its end in pieces, asking `stopped` before each. `size`
// is what the file's size said, for the first buffer.
std::vector<std::uint8_t> ReadUnlessStopped(const FileDescriptor& fd, std::uint64_t size, const std::string& name,
                                            std::size_t maxBytes, ReadStopCheck stopped)
{
    std::vector<std::uint8_t> bytes;
    // As ReadWholeOpened: a byte over the size, and at most one byte past the cap.
    const std::size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    if (size > 0)
        bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size + 1, limit)));
    for (;;) {
        if (stopped != nullptr && stopped())
            throw CFileException(CFileException::stopped, 0, name);
        const std::size_t used = bytes.size();
        if (used == bytes.capacity())
            bytes.reserve(std::min(limit, used + std::max(kReadChunk, used / 2)));
        const std::size_t piece = std::min(kStoppableReadPiece, bytes.capacity() - used);
        bytes.resize(used + piece);
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, piece);
        if (got < 0) {
            bytes.resize(used);
            // An interrupted read (a signal, a share answering the interruption) goes
            // back to the check first.
            if (errno == EINTR)
                continue;
            ThrowErrno(errno, name);
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0)
            break;
        if (bytes.size() > maxBytes)
            throw CFileException(CFileException::tooLarge, EFBIG, name);
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes, ReadStopCheck stopped)
{
    // Opening a file on a share waits for it too: a stop that came before is heard first.
    if (stopped != nullptr && stopped())
        throw CFileException(CFileException::stopped, 0, path);
    std::uint64_t size = 0;
    const FileDescriptor fd = OpenFileForReading(path, maxBytes, size);
    return ReadUnlessStopped(fd, size, path, maxBytes, stopped);
}

namespace {

// Temporary files are named "." + the target's name (cut to kMaxTempBaseName) +
// ".tmp-" + RandomNameSuffix(), beside the target.
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffixLength = 12;
// A temporary of ours this much older than its last write belongs to a save that
// was killed: no save in progress pauses between two writes for so long.
constexpr time_t kStaleTempSeconds = 60;

std::atomic<bool> g_unnamedTemporaries{true};

std::string TempPrefix(const std::string& baseName)
{
    return "." + baseName.substr(0, kMaxTempBaseName) + std::string(kTempInfix);
}

bool IsOurTempName(std::string_view name, const std::string& prefix)
{
    if (name.size() != prefix.size() + kTempSuffixLength || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the temporaries that killed saves of the same target left in the folder:
// our name pattern, a regular file owned by us, untouched for a minute (so the
// temporary of a save running now is never taken). Best effort: a folder that
// cannot be listed is left as it is.
void RemoveStaleTemporaries(int folderFd, const std::string& prefix)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsOurTempName(entry->d_name, prefix))
            continue;
        struct stat st {};
        if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime > kStaleTempSeconds)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Gives the new file the replaced file's owner, group and mode. The owner and group
// only where the process may set them (root: both; others: a group they belong
// to); the mode after them, since a change of owner clears the set-id bits.
void TakeOwnerAndMode(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    ::fchmod(fd, old.st_mode & 07777);
}

// Writes the whole content, makes it durable and gives it the old file's owner
// and mode (when there is an old file).
void FillTemp(int fd, std::span<const std::uint8_t> bytes, const struct stat* old, const std::string& path)
{
    if (old != nullptr)
        TakeOwnerAndMode(fd, *old);
    WriteAll(fd, bytes.data(), bytes.size(), path);
    if (::fsync(fd) != 0)
        ThrowErrno(errno, path);
}

// Writes the bytes to an unnamed file in the folder (O_TMPFILE), which a killed
// save never leaves behind, and links the finished file under a free temporary
// name. Empty when the file system has no unnamed files or the finished file
// cannot be linked; the caller then writes through a named temporary.
std::string WriteUnnamedTemp(int folderFd, const std::string& prefix, std::span<const std::uint8_t> bytes,
                             mode_t newMode, const struct stat* old, const std::string& path)
{
    if (!g_unnamedTemporaries)
        return {};
    FileDescriptor fd(::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, newMode));
    if (!fd.IsOpen())
        return {};
    FillTemp(fd.Get(), bytes, old, path);
    // linkat() cannot replace a name, so the file gets a temporary one first. An
    // unnamed file is linked through its /proc entry (AT_EMPTY_PATH needs a
    // privilege that the /proc form does not).
    const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string name = prefix + RandomNameSuffix();
        if (::linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (const int error = fd.Close()) {
                ::unlinkat(folderFd, name.c_str(), 0);
                ThrowErrno(error, path);
            }
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Writes the bytes to a new named temporary in the folder; its name.
std::string WriteNamedTemp(int folderFd, const std::string& prefix, std::span<const std::uint8_t> bytes,
                           mode_t newMode, const struct stat* old, const std::string& path)
{
    std::string name;
    int rawFd = -1;
    for (int attempt = 0; attempt < kTempNameAttempts && rawFd < 0; ++attempt) {
        name = prefix + RandomNameSuffix();
        rawFd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, newMode);
        if (rawFd < 0 && errno != EEXIST)
            break;
    }
    if (rawFd < 0)
        ThrowErrno(errno, path);
    FileDescriptor fd(rawFd);
    TempFileGuard guard(folderFd, name);
    FillTemp(fd.Get(), bytes, old, path);
    if (const int error = fd.Close())
        ThrowErrno(error, path);
    guard.Release();
    return name;
}

// Where a replacing write puts its file: a held folder and the name in it that the
// new file is renamed to.
struct Destination {
    FileDescriptor folder;
    std::string name;
    bool replacesFile = false;
    struct stat old {}; // the replaced regular file (when replacesFile)
    bool refuseNewLink = false; // a link found at the name before the rename is refused
};

// The destination of a write under LinkRule::follow (followLink) or of one that
// replaces a link at the path (no followLink).
Destination PlainDestination(const std::string& path, bool followLink)
{
    const auto [folder, name] = SplitPath(ReplacedFile(path, followLink));
    Destination to;
    to.folder = OpenFolderToWrite(AT_FDCWD, folder);
    if (!to.folder.IsOpen())
        ThrowErrno(errno, path);
    to.name = name;
    to.replacesFile = followLink && ::fstatat(to.folder.Get(), name.c_str(), &to.old, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(to.old.st_mode);
    return to;
}

// The destination under LinkRule::followToOwnFile, from one lookup of the path: a
// link of the effective user leads to its target (one step, in the target's folder)
// when that is an existing regular file of the effective user; anything else at
// the path is replaced in the path's folder, and a link that appears there after
// the lookup is refused.
Destination OwnLinkDestinationIn(const FileDescriptor& linkFolder, const std::string& name, const std::string& path)
{
    const NameLookup found = LookUpOwnLink(linkFolder.Get(), name, path);
    Destination to;
    to.refuseNewLink = true;
    if (found.exists && S_ISLNK(found.st.st_mode)) {
        const auto [targetFolder, targetName] = SplitPath(found.linkText);
        to.folder = OpenFolderToWrite(linkFolder.Get(), targetFolder);
        // A link whose target's folder cannot be opened leads nowhere it may write.
        if (!to.folder.IsOpen())
            throw CFileException(CFileException::linkRefused, 0, path);
        to.name = targetName;
        to.replacesFile = ::fstatat(to.folder.Get(), targetName.c_str(), &to.old, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(to.old.st_mode);
        if (!to.replacesFile || to.old.st_uid != ::geteuid())
            throw CFileException(CFileException::linkRefused, 0, path);
        return to;
    }
    to.folder = OpenFolderToWrite(linkFolder.Get(), ".");
    if (!to.folder.IsOpen())
        ThrowErrno(errno, path);
    to.name = name;
    to.replacesFile = found.exists && S_ISREG(found.st.st_mode);
    to.old = found.st;
    return to;
}

Destination OwnLinkDestination(const std::string& path)
{
    const auto [folder, name] = SplitPath(path);
    const FileDescriptor linkFolder(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!linkFolder.IsOpen())
        ThrowErrno(errno, path);
    return OwnLinkDestinationIn(linkFolder, name, path);
}

// Writes the bytes to a new file beside the target and renames it over the target.
// followLink: a symbolic link at the path stays and its target is replaced, and a
// replaced file's owner, group and mode pass to the new one; otherwise the link
// itself is replaced. ownLinkOnly: followLink under LinkRule::followToOwnFile.
// newMode: the mode of a file that replaces none (or, without followLink, any file).
void WriteTo(const Destination& to, std::span<const std::uint8_t> bytes, mode_t newMode, const std::string& path)
{
    // The folder is held open, so every name below is taken in the same folder.
    const int folderFd = to.folder.Get();
    const struct stat* keep = to.replacesFile ? &to.old : nullptr;
    const std::string prefix = TempPrefix(to.name);

    RemoveStaleTemporaries(folderFd, prefix);
    std::string tempName = WriteUnnamedTemp(folderFd, prefix, bytes, newMode, keep, path);
    if (tempName.empty())
        tempName = WriteNamedTemp(folderFd, prefix, bytes, newMode, keep, path);
    TempFileGuard guard(folderFd, tempName);
    struct stat now {};
    if (to.refuseNewLink && ::fstatat(folderFd, to.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(now.st_mode))
        throw CFileException(CFileException::linkRefused, 0, path);
    if (::renameat(folderFd, tempName.c_str(), folderFd, to.name.c_str()) != 0)
        ThrowErrno(errno, path);
    guard.Release();
    ::fsync(folderFd); // makes the rename durable; a folder that cannot be synced is no error
}

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, bool followLink, bool ownLinkOnly,
                 mode_t newMode)
{
    WriteTo(ownLinkOnly ? OwnLinkDestination(path) : PlainDestination(path, followLink), bytes, newMode, path);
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

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, LinkRule links)
{
    ReplaceFile(path, bytes, true, links == LinkRule::followToOwnFile, 0666);
}

void WritePrivateFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    ReplaceFile(path, bytes, false, false, 0600);
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // No write bit at all marks the file read-only for everyone, root included
    // (whom the access check lets write anything).
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

void UseUnnamedTemporaries(bool use) { g_unnamedTemporaries = use; }

void SetAfterLinkLookupHook(std::function<void(const std::string&)> hook) { g_afterLinkLookup = std::move(hook); }

void WriteFileAtomically(const std::string& path, std::string_view bytes, LinkRule links)
{
    WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), links);
}

// ---- Replacing only a file of one's own ----

namespace {

std::function<void(const std::string&)> g_beforeOwnFileRename;
std::function<void(const std::string&)> g_beforeOwnFileReplace;

// Raises the refusal for what a lookup (a link not followed) found at the name,
// unless it is a regular file of the effective user.
void RequireOwnRegularFile(const struct stat& st, const std::string& path)
{
    if (S_ISLNK(st.st_mode))
        throw CFileException(CFileException::linkNotFollowed, 0, path);
    if (!S_ISREG(st.st_mode))
        throw CFileException(CFileException::invalidFile, 0, path);
    if (st.st_uid != ::geteuid())
        throw CFileException(CFileException::foreignFile, 0, path);
}

// Looks the name up without following a link: false when nothing has it, the
// refusal when it is not a regular file of the effective user.
bool LookUpOwnRegularFile(int folderFd, const std::string& name, struct stat& st, const std::string& path)
{
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            ThrowErrno(errno, path);
        return false;
    }
    RequireOwnRegularFile(st, path);
    return true;
}

// Gives the finished temporary the name when no file has it; false when one took
// the name meanwhile.
bool TakeFreeName(int folderFd, const std::string& tempName, const std::string& name, const std::string& path)
{
    if (::renameat2(folderFd, tempName.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        ThrowErrno(errno, path);
    // A file system without the no-replace rename: a hard link is made only under a
    // free name as well; the temporary name goes afterwards.
    if (::linkat(folderFd, tempName.c_str(), folderFd, name.c_str(), 0) != 0) {
        if (errno == EEXIST)
            return false;
        ThrowErrno(errno, path);
    }
    ::unlinkat(folderFd, tempName.c_str(), 0);
    return true;
}

// Whether a checked file is replaced by exchanging names with the new one (on by
// default); tests turn it off to write as on a file system without the exchange.
std::atomic<bool> g_renameExchange{true};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

enum class Replaced { done, nameFreed };

// Puts the finished temporary in place of the file `checked` that the name held when
// it was checked. The two swap names in one step (RENAME_EXCHANGE), and the file that
// left the name, now under the temporary's name, must be the one checked: a file
// put at the name after the check goes back there, untouched, and the write stops
// (nameTaken). nameFreed: the name no longer leads anywhere, to be looked up again.
// Where the file system has no exchange, the temporary is renamed over the name.
Replaced ReplaceCheckedFile(int folderFd, const std::string& tempName, const std::string& name,
                            const struct stat& checked, TempFileGuard& guard, const std::string& path)
{
    if (g_renameExchange) {
        struct stat written {};
        if (::fstatat(folderFd, tempName.c_str(), &written, AT_SYMLINK_NOFOLLOW) != 0)
            ThrowErrno(errno, path);
        if (::renameat2(folderFd, tempName.c_str(), folderFd, name.c_str(), RENAME_EXCHANGE) == 0) {
            struct stat displaced {};
            if (::fstatat(folderFd, tempName.c_str(), &displaced, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(displaced, checked)) {
                // The checked file is the one replaced: it goes.
                ::unlinkat(folderFd, tempName.c_str(), 0);
                guard.Release();
                return Replaced::done;
            }
            // Back where it was. The temporary name then holds the new file again,
            // which the guard removes, or, when the names changed once more in
            // between, the file checked, which was to go anyway. Anything else there
            // is left as it is, never removed.
            struct stat back {};
            const bool returned =
                ::renameat2(folderFd, tempName.c_str(), folderFd, name.c_str(), RENAME_EXCHANGE) == 0 &&
                ::fstatat(folderFd, tempName.c_str(), &back, AT_SYMLINK_NOFOLLOW) == 0;
            if (returned && SameFile(back, checked)) {
                ::unlinkat(folderFd, tempName.c_str(), 0);
                guard.Release();
            } else if (!returned || !SameFile(back, written)) {
                guard.Release();
            }
            throw CFileException(CFileException::nameTaken, 0, path);
        }
        if (errno == ENOENT)
            return Replaced::nameFreed;
        if (errno != EINVAL && errno != ENOSYS)
            ThrowErrno(errno, path);
    }
    if (::renameat(folderFd, tempName.c_str(), folderFd, name.c_str()) != 0)
        ThrowErrno(errno, path);
    guard.Release();
    return Replaced::done;
}

// Opens the regular file found at the name for the check; an empty descriptor when the
// name no longer leads to the file that lookup found.
FileDescriptor OpenLookedUpFile(int folderFd, const std::string& name, const struct stat& found,
                                const std::string& path)
{
    FileDescriptor fd(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        if (errno == ENOENT || errno == ELOOP)
            return {};
        ThrowErrno(errno, path);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        ThrowErrno(errno, path);
    if (st.st_dev != found.st_dev || st.st_ino != found.st_ino)
        return {};
    return fd;
}

// ---- Folders below a folder of the user's own ----

// Mode of the folders made under a folder of the user's own, as the XDG base folders ask.
constexpr mode_t kOwnFolderMode = 0700;

// Links followed while the folders above a base are walked, at most: as many as the
// system's own lookup follows.
constexpr int kMaxLinksAboveBase = 40;

// The names of a path, without empty and "." parts (".." kept).
std::vector<std::string> PathNames(std::string_view path)
{
    std::vector<std::string> names;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (!name.empty() && name != ".")
            names.emplace_back(name);
    }
    return names;
}

bool HasParentName(const std::vector<std::string>& names)
{
    return std::find(names.begin(), names.end(), "..") != names.end();
}

// `name` in the folder shown as `shown` ("" for the working folder).
std::string ShownPath(const std::string& shown, const std::string& name)
{
    if (shown.empty())
        return name;
    return shown.back() == '/' ? shown + name : shown + "/" + name;
}

// Opens the folder `name` in the held folder under LinkRule::followToOwnFile: looked
// up once; a link of the effective user is followed one step to a folder of the
// effective user; a missing folder is made when `make`. `path` names the folder in
// a refusal.
FileDescriptor OpenOwnFolderIn(int parentFd, const std::string& name, const std::string& path, bool make,
                               mode_t mode)
{
    constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    NameLookup found = LookUpOwnLink(parentFd, name, path);
    if (!found.exists) {
        if (!make)
            ThrowErrno(ENOENT, path);
        if (::mkdirat(parentFd, name.c_str(), mode) != 0 && errno != EEXIST)
            ThrowErrno(errno, path);
        found = LookUpOwnLink(parentFd, name, path);
        if (!found.exists)
            ThrowErrno(ENOENT, path);
    }
    const bool throughLink = S_ISLNK(found.st.st_mode);
    // A relative link leads from the link's own folder.
    FileDescriptor fd(::openat(parentFd, throughLink ? found.linkText.c_str() : name.c_str(), kFolderFlags));
    if (!fd.IsOpen()) {
        const int error = errno;
        // A link to a link, to nothing or to no folder, or a name that became a link
        // since it was looked up.
        struct stat now {};
        if (throughLink || error == ELOOP ||
            (::fstatat(parentFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(now.st_mode)))
            throw CFileException(CFileException::linkRefused, 0, path);
        ThrowErrno(error, path);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        ThrowErrno(errno, path);
    if (S_ISLNK(st.st_mode) || (throughLink && st.st_uid != ::geteuid()))
        throw CFileException(CFileException::linkRefused, 0, path);
    if (!S_ISDIR(st.st_mode))
        ThrowErrno(ENOTDIR, path);
    return fd;
}

// Walks the folders above a base: from the root for an absolute path, else from the
// working folder, through `names`. Each name is opened once without following a link,
// and what that open holds is what the walk goes on with: a folder is held as it was
// opened; a link is read from the same open, followed only when the effective user or
// root owns it (linkRefused otherwise), and the names in it are walked in its place
// the same way (an absolute one from the root). Missing folders among `names` (never
// among a link's) are made with the mode when `make`. The last folder, held for the
// path alone.
FileDescriptor WalkAboveBase(bool absolute, const std::vector<std::string>& names, bool make, mode_t mode)
{
    constexpr uid_t kRoot = 0;
    struct Pending {
        std::string name;
        bool mayMake;
    };
    std::vector<Pending> pending; // the next name last
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        pending.push_back({*name, make});
    std::string shown = absolute ? "/" : "";
    FileDescriptor folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        ThrowErrno(errno, absolute ? "/" : ".");
    int linksLeft = kMaxLinksAboveBase;
    while (!pending.empty()) {
        const Pending next = std::move(pending.back());
        pending.pop_back();
        const std::string path = ShownPath(shown, next.name);
        FileDescriptor node(::openat(folder.Get(), next.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node.IsOpen() && errno == ENOENT && next.mayMake) {
            if (::mkdirat(folder.Get(), next.name.c_str(), mode) != 0 && errno != EEXIST)
                ThrowErrno(errno, path);
            node = FileDescriptor(::openat(folder.Get(), next.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!node.IsOpen())
            ThrowErrno(errno, path);
        if (g_afterLinkLookup)
            g_afterLinkLookup(path);
        struct stat st {};
        if (::fstat(node.Get(), &st) != 0)
            ThrowErrno(errno, path);
        if (S_ISDIR(st.st_mode)) {
            folder = std::move(node);
            shown = path;
            continue;
        }
        if (!S_ISLNK(st.st_mode))
            ThrowErrno(ENOTDIR, path);
        if (st.st_uid != ::geteuid() && st.st_uid != kRoot)
            throw CFileException(CFileException::linkRefused, 0, path);
        if (--linksLeft < 0)
            ThrowErrno(ELOOP, path);
        std::string text(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(node.Get(), "", text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size())
            ThrowErrno(length < 0 ? errno : ENAMETOOLONG, path);
        text.resize(static_cast<std::size_t>(length));
        const std::vector<std::string> inLink = PathNames(text);
        for (auto name = inLink.rbegin(); name != inLink.rend(); ++name)
            pending.push_back({*name, false});
        if (text.front() == '/') {
            folder = FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!folder.IsOpen())
                ThrowErrno(errno, path);
            shown = "/";
        }
    }
    return folder;
}

// Walks to the base (see WalkAboveBase), then through the base and the folders of
// `below` (all of them, or all but the last name when it names a file) under
// LinkRule::followToOwnFile; the last folder, held for the path alone. A ".." in the
// base or below it refuses the whole path: what it climbs to is not what the names
// show, and a link it climbs out of would go unchecked.
FileDescriptor WalkOwnFolders(const OwnPath& path, bool toFile, bool make, mode_t mode = kOwnFolderMode)
{
    const std::vector<std::string> baseNames = PathNames(path.base);
    const std::vector<std::string> names = PathNames(path.below);
    if (path.base.empty() || (toFile && names.empty()))
        throw CFileException(CFileException::badPath, EINVAL, path.Whole());
    if (HasParentName(baseNames))
        throw CFileException(CFileException::climbingPath, 0, path.base);
    if (HasParentName(names))
        throw CFileException(CFileException::climbingPath, 0, path.Whole());
    const bool absolute = path.base.front() == '/';
    std::string reached = path.base.size() > 1 && path.base.back() == '/' ? path.base.substr(0, path.base.size() - 1)
                                                                          : path.base;
    FileDescriptor folder;
    if (baseNames.empty()) {
        folder = WalkAboveBase(absolute, baseNames, make, mode);
    } else {
        const std::vector<std::string> above(baseNames.begin(), baseNames.end() - 1);
        folder = WalkAboveBase(absolute, above, make, mode);
        folder = OpenOwnFolderIn(folder.Get(), baseNames.back(), reached, make, mode);
    }
    const std::size_t folders = names.size() - (toFile ? 1 : 0);
    for (std::size_t i = 0; i < folders; ++i) {
        reached = ShownPath(reached, names[i]);
        folder = OpenOwnFolderIn(folder.Get(), names[i], reached, make, mode);
    }
    return folder;
}

} // namespace

namespace {

// Writes the bytes as the file `name` of the held folder, replacing only a regular
// file of the effective user, and only one that `mayReplace` (when given) accepts.
void WriteOwnFileIn(int folderFd, const std::string& name, std::span<const std::uint8_t> bytes,
                    const std::string& path, const ReplaceCheck& mayReplace)
{
    struct stat old {};
    const bool replaces = LookUpOwnRegularFile(folderFd, name, old, path);
    const std::string prefix = TempPrefix(name);

    RemoveStaleTemporaries(folderFd, prefix);
    const struct stat* keep = replaces ? &old : nullptr;
    std::string tempName = WriteUnnamedTemp(folderFd, prefix, bytes, 0666, keep, path);
    if (tempName.empty())
        tempName = WriteNamedTemp(folderFd, prefix, bytes, 0666, keep, path);
    TempFileGuard guard(folderFd, tempName);
    if (g_beforeOwnFileRename)
        g_beforeOwnFileRename(path);
    // Looked up again: what took the name since the first lookup meets the same rule.
    // A name that is free goes to the new file only while it stays free.
    bool placed = false;
    for (int attempt = 0; attempt < kTempNameAttempts && !placed; ++attempt) {
        struct stat now {};
        if (LookUpOwnRegularFile(folderFd, name, now, path)) {
            if (mayReplace) {
                // The file at the name when the check reads it: one that changed since
                // the lookup is looked up again.
                const FileDescriptor existing = OpenLookedUpFile(folderFd, name, now, path);
                if (!existing.IsOpen())
                    continue;
                if (!mayReplace(existing))
                    throw CFileException(CFileException::notReplaceable, 0, path);
            }
            if (g_beforeOwnFileReplace)
                g_beforeOwnFileReplace(path);
            placed = ReplaceCheckedFile(folderFd, tempName, name, now, guard, path) == Replaced::done;
        } else if (TakeFreeName(folderFd, tempName, name, path)) {
            guard.Release();
            placed = true;
        }
    }
    if (!placed)
        ThrowErrno(EEXIST, path);
    ::fsync(folderFd); // makes the rename durable; a folder that cannot be synced is no error
}

} // namespace

void WriteOwnFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                            const ReplaceCheck& mayReplace)
{
    const auto [folder, name] = SplitPath(path);
    const FileDescriptor folderFd = OpenFolderToWrite(AT_FDCWD, folder);
    if (!folderFd.IsOpen())
        ThrowErrno(errno, path);
    WriteOwnFileIn(folderFd.Get(), name, bytes, path, mayReplace);
}

void SetBeforeOwnFileRenameHook(std::function<void(const std::string&)> hook)
{
    g_beforeOwnFileRename = std::move(hook);
}

void SetBeforeOwnFileReplaceHook(std::function<void(const std::string&)> hook)
{
    g_beforeOwnFileReplace = std::move(hook);
}

void UseRenameExchange(bool use) { g_renameExchange = use; }

std::string OwnPath::Whole() const
{
    if (below.empty())
        return base;
    return base.ends_with('/') ? base + below : base + "/" + below;
}

std::vector<std::uint8_t> ReadWholeFile(const OwnPath& path, std::size_t maxBytes, FileOwner owner)
{
    const std::string whole = path.Whole();
    const FileDescriptor folder = WalkOwnFolders(path, true, false);
    bool throughLink = false;
    const FileDescriptor fd = OpenThroughOwnLinkIn(folder.Get(), SplitPath(whole).second, whole, throughLink);
    std::uint64_t size = 0;
    CheckOpenedForReading(fd, throughLink, maxBytes, size, whole);
    if (owner == FileOwner::userOrRootAlone) {
        // The file opened (never through another's link), not whatever the path
        // names by the time it is looked at again.
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0)
            ThrowErrno(errno, whole);
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            throw CFileException(CFileException::foreignFile, 0, whole);
        if (st.st_nlink != 1 || !NoOneElseMayWrite(fd.Get(), st))
            throw CFileException(CFileException::sharedFile, 0, whole);
    }
    return ReadWholeOpened<std::vector<std::uint8_t>>(fd, size, whole, maxBytes);
}

void WriteFileAtomically(const OwnPath& path, std::span<const std::uint8_t> bytes)
{
    const std::string whole = path.Whole();
    const FileDescriptor folder = WalkOwnFolders(path, true, true);
    WriteTo(OwnLinkDestinationIn(folder, SplitPath(whole).second, whole), bytes, 0666, whole);
}

void WriteFileAtomically(const OwnPath& path, std::string_view bytes)
{
    WriteFileAtomically(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                            bytes.size()));
}

void MakeOwnFolders(const OwnPath& folder, mode_t mode) { WalkOwnFolders(folder, false, true, mode); }

void WriteOwnFileAtomically(const OwnPath& path, std::span<const std::uint8_t> bytes,
                            const ReplaceCheck& mayReplace)
{
    const std::string whole = path.Whole();
    const FileDescriptor walked = WalkOwnFolders(path, true, false);
    // The folder the walk holds, opened again to create files in.
    const FileDescriptor folder = OpenFolderToWrite(walked.Get(), ".");
    if (!folder.IsOpen())
        ThrowErrno(errno, whole);
    WriteOwnFileIn(folder.Get(), SplitPath(whole).second, bytes, whole, mayReplace);
}

bool RemoveOwnFile(const OwnPath& path)
{
    const std::string whole = path.Whole();
    FileDescriptor folder;
    try {
        folder = WalkOwnFolders(path, true, false);
    } catch (const CFileException& e) {
        if (e.GetCause() == CFileException::fileNotFound)
            return false;
        throw;
    }
    // Removing a name never follows a link there: the link itself goes.
    if (::unlinkat(folder.Get(), SplitPath(whole).second.c_str(), 0) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    ThrowErrno(errno, whole);
}

namespace {

constexpr std::size_t kAccountBufferBytes = 16 * 1024;
constexpr std::size_t kMaxAccountBufferBytes = 1024 * 1024;

// The user id of a user name; nothing when the system does not know the name.
std::optional<uid_t> UserIdOf(const char* name)
{
    for (std::size_t size = kAccountBufferBytes; size <= kMaxAccountBufferBytes; size *= 2) {
        std::vector<char> buffer(size);
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int error = ::getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE)
            continue;
        if (error != 0 || found == nullptr)
            return std::nullopt;
        return found->pw_uid;
    }
    return std::nullopt;
}

// The user ids of the group's listed members; nothing when the group is unknown or a
// listed name is no user.
std::optional<std::vector<uid_t>> ListedMembers(gid_t group)
{
    for (std::size_t size = kAccountBufferBytes; size <= kMaxAccountBufferBytes; size *= 2) {
        std::vector<char> buffer(size);
        struct group entry {};
        struct group* found = nullptr;
        const int error = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE)
            continue;
        if (error != 0 || found == nullptr)
            return std::nullopt;
        std::vector<uid_t> members;
        for (char** name = found->gr_mem; name != nullptr && *name != nullptr; ++name) {
            const std::optional<uid_t> id = UserIdOf(*name);
            if (!id)
                return std::nullopt;
            members.push_back(*id);
        }
        return members;
    }
    return std::nullopt;
}

// The user ids whose primary group is `group`; nothing when the user database cannot
// be read through. The walk through the database has one position for the whole
// process: one walk at a time.
std::optional<std::vector<uid_t>> PrimaryMembers(gid_t group)
{
    static std::mutex walking;
    const std::lock_guard lock(walking);
    std::vector<uid_t> members;
    std::vector<char> buffer(kAccountBufferBytes);
    bool complete = false;
    ::setpwent();
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < kMaxAccountBufferBytes) {
            buffer.resize(buffer.size() * 2); // the same entry is given again
            continue;
        }
        if (error == ENOENT || (error == 0 && found == nullptr)) {
            complete = true;
            break;
        }
        if (error != 0)
            break;
        if (found->pw_gid == group)
            members.push_back(found->pw_uid);
    }
    ::endpwent();
    if (!complete)
        return std::nullopt;
    return members;
}

// Whether the file or folder held open may carry an access ACL: true when it has one
// or when that cannot be told. The descriptor may be one for the path alone, which
// the xattr calls take only through its name in /proc.
bool MayHaveAccessAcl(int fd)
{
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0)
        return true;
    return errno != ENODATA && errno != ENOTSUP;
}

} // namespace

bool IsSoleGroupMember(gid_t group, uid_t user)
{
    const std::optional<std::vector<uid_t>> listed = ListedMembers(group);
    if (!listed)
        return false;
    const std::optional<std::vector<uid_t>> primary = PrimaryMembers(group);
    if (!primary)
        return false;
    const auto onlyUser = [user](const std::vector<uid_t>& ids) {
        return std::all_of(ids.begin(), ids.end(), [user](uid_t id) { return id == user; });
    };
    return onlyUser(*listed) && onlyUser(*primary) && (!listed->empty() || !primary->empty());
}

bool NoOneElseMayWrite(int fd, const struct stat& st, const SoleGroupMemberCheck& soleMember)
{
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return false;
    if ((st.st_mode & S_IWOTH) != 0)
        return false;
    if ((st.st_mode & S_IWGRP) == 0)
        return true; // the group bits bound every ACL entry but the owner's
    return !MayHaveAccessAcl(fd) && soleMember && soleMember(st.st_gid, st.st_uid);
}

std::string FolderOthersMayChange(const std::string& top, const std::string& below,
                                  const SoleGroupMemberCheck& soleMember, StickyFolders sticky)
{
    if (top.empty() || top.front() != '/')
        return top;
    std::string shown = top.size() > 1 && top.back() == '/' ? top.substr(0, top.size() - 1) : top;
    FileDescriptor folder(::open(top.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen())
        return errno == ENOENT ? std::string() : shown;
    const std::vector<std::string> names = PathNames(below);
    // Whether the folder last judged passed only as a sticky folder on the way.
    bool stickyAbove = false;
    const auto refused = [&](const FileDescriptor& node, bool last) {
        struct stat st {};
        if (::fstat(node.Get(), &st) != 0 || !S_ISDIR(st.st_mode))
            return true;
        stickyAbove = false;
        if (NoOneElseMayWrite(node.Get(), st, soleMember))
            return false;
        stickyAbove = sticky == StickyFolders::onTheWay && !last && (st.st_mode & S_ISVTX) != 0 &&
                      (st.st_uid == ::geteuid() || st.st_uid == 0);
        return !stickyAbove;
    };
    if (refused(folder, names.empty()))
        return shown;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        shown = ShownPath(shown, name);
        if (name == "..")
            return shown;
        // O_PATH with O_NOFOLLOW opens a link itself, which fstat shows as no folder.
        FileDescriptor node(::openat(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node.IsOpen())
            return errno == ENOENT && !stickyAbove ? std::string() : shown;
        if (refused(node, i + 1 == names.size()))
            return shown;
        folder = std::move(node);
    }
    return {};
}

} // namespace glyph
