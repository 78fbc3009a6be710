#include "printing/Printer.h"

#include "platform/Paths.h"
#include "services/AppOptions.h"
#include "printing/PrintProgress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace glyph {

namespace {

constexpr std::string_view kSettingsSection = "Settings";
constexpr std::string_view kDefaultOutFile = "OutFile.txt";

// The permissions a newly created file gets under the process's umask.
mode_t CreationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a path names once its links are followed: a link to an output file is
// kept, and the file it names is the one replaced. A link whose file is missing
// names where the file is made.
std::filesystem::path FollowLinks(std::filesystem::path path)
{
    constexpr int kMaxLinks = 40; // the system's own limit on links in a row
    std::error_code error;
    for (int i = 0; i < kMaxLinks && std::filesystem::is_symlink(path, error); ++i) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

} // namespace

std::string DefaultOutputFilePath() { return GetDesktopFolder() + "/" + std::string(kDefaultOutFile); }

// ---- the base

bool CPrinter::Write(const void* data, std::size_t count, std::size_t* written)
{
    const bool ok = IsOpen() && WriteBytes(data, count);
    if (!ok)
        SetFailed();
    if (written != nullptr)
        *written = ok ? count : 0;
    return ok;
}

// ---- a disk file

CFilePrinter::~CFilePrinter()
{
    // A sink the job did not close is not a finished output.
    if (IsOpen())
        Cancel();
}

int CFilePrinter::Open()
{
    ClearFailed();
    if (m_strPath.empty()) {
        CAppOptions& options = AppOptions();
        if (options.m_bSetOutFileOnPrint) {
            // The name chosen last; before the first choice, the file a job to a file
            // writes when the name is not asked for.
            std::string chosen = options.m_strOutFileName.empty() ? DefaultOutputFilePath() : options.m_strOutFileName;
            if (!PrintProgress().ChooseOutputFile(chosen))
                return SINKOPEN_CANCELLED;
            options.m_strOutFileName = chosen;
            m_strPath = chosen;
        } else {
            m_strPath = ReadRegistryString(kSettingsSection, OPT_OUTFILE_NAME);
            if (m_strPath.empty()) {
                m_strPath = DefaultOutputFilePath();
                std::error_code ignored;
                std::filesystem::create_directories(std::filesystem::path(m_strPath).parent_path(), ignored);
            }
        }
    }

    m_strPath = FollowLinks(m_strPath).string();
    struct stat info {};
    const bool exists = stat(m_strPath.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a FIFO takes the bytes as they come.
        if (S_ISDIR(info.st_mode)) {
            NoteFailure(OutputFailure::OfFile(m_strPath, EISDIR));
            return SINKOPEN_FAILED;
        }
        // Opened without waiting: a FIFO nobody reads fails at once instead of
        // holding the job (and the window) until a reader comes. The writes then
        // wait for the reader as usual.
        m_fd = open(m_strPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        m_strTempPath.clear();
        if (m_fd < 0) {
            NoteFailure(OutputFailure::OfFile(m_strPath, errno));
            return SINKOPEN_FAILED;
        }
        const int flags = fcntl(m_fd, F_GETFL);
        if (flags < 0 || fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
            NoteFailure(OutputFailure::OfFile(m_strPath, errno));
            CloseHandle();
            return SINKOPEN_FAILED;
        }
        return SINKOPEN_DONE;
    }
    // A regular file is replaced only by a finished output.
    const std::filesystem::path target(m_strPath);
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    m_fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        // The user knows the file asked for, not the temporary beside it.
        NoteFailure(OutputFailure::OfFile(m_strPath, errno));
        return SINKOPEN_FAILED;
    }
    // The replacement keeps the permissions and, where the process may, the owner of
    // the file it replaces.
    if (exists) {
        fchmod(m_fd, info.st_mode & 07777);
        [[maybe_unused]] const int owned = fchown(m_fd, info.st_uid, info.st_gid);
    } else {
        fchmod(m_fd, CreationMode());
    }
    m_strTempPath = pattern;
    return SINKOPEN_DONE;
}

bool CFilePrinter::WriteBytes(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = ::write(m_fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            NoteFailure(OutputFailure::OfFile(m_strPath, errno));
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

void CFilePrinter::CloseHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CFilePrinter::Close()
{
    if (!IsOpen())
        return !HasFailed();
    bool ok = !HasFailed();
    // A full disk may show only here: the file system takes the bytes and fails
    // when they go to the disk.
    const auto failed = [this] {
        NoteFailure(OutputFailure::OfFile(m_strPath, errno));
        return false;
    };
    if (!m_strTempPath.empty() && ok && fsync(m_fd) != 0)
        ok = failed();
    if (::close(m_fd) != 0 && ok)
        ok = failed();
    m_fd = -1;
    if (!m_strTempPath.empty()) {
        if (ok && std::rename(m_strTempPath.c_str(), m_strPath.c_str()) != 0)
            ok = failed();
        if (!ok)
            unlink(m_strTempPath.c_str());
        m_strTempPath.clear();
    }
    if (!ok)
        SetFailed();
    return ok;
}

void CFilePrinter::Cancel()
{
    CloseHandle();
    if (!m_strTempPath.empty())
        unlink(m_strTempPath.c_str());
    m_strTempPath.clear();
}

// ---- memory

bool CMemoryPrinter::WriteBytes(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_buffer->insert(m_buffer->end(), bytes, bytes + count);
    return true;
}

} // namespace glyph
