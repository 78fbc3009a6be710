#include "platform/Paths.h"

#include "platform/BuildId.h"
#include "platform/ControlCharacters.h"
#include "platform/FileUtil.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef GLYPH_PROGRAM_MODULE_DIR
#define GLYPH_PROGRAM_MODULE_DIR "../lib/glyphmill"
#endif

namespace glyph {
namespace {

constexpr const char* kDataFolderVariable = "GLYPHMILL_DATA";
constexpr const char* kInstalledDataBelowProgram = "../share/glyphmill";
constexpr const char* kPrivateFolderName = "glyphmill";
constexpr const char* kUserTemplateFolder = "Glyphmill/Template";
constexpr const char* kUserDirsFile = "user-dirs.dirs";
constexpr const char* kProgramName = "Glyphmill";
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;
constexpr mode_t kPrivateMode = 0700;
constexpr int kMoveAsideAttempts = 10;

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A name below a folder: "/" + "Documents" is "/Documents", not "//Documents".
std::string Below(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An XDG base-folder variable counts only when it holds an absolute path.
std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const std::string value = Env(variable);
    if (!value.empty() && value.front() == '/')
        return WithoutTrailingSlash(value);
    return Below(GetHomeFolder(), fallbackBelowHome);
}

// Says on stderr, once a run, that user-dirs.dirs was not taken and why: the
// documents and the desktop folder then fall back to the home's own, and the user
// should know the file was passed over rather than wonder why it does not count.
// The file's name is marked as any name from outside is.
void TellUserDirsRefused(const CFileException& e)
{
    static std::atomic<bool> told = false;
    if (told.exchange(true))
        return;
    const std::string line = std::string(kProgramName) + ": " + kUserDirsFile + " is not used: " +
                             EscapeControlCharacters(MarkedName(e.GetFileName())) + ": " + e.GetReason() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// IsSoleGroupMember, asked once a run for each group and owner: under umask 002 a
// user's private group is met on every folder of a checkout, and each answer walks
// the user database.
bool SoleGroupMemberOnce(gid_t group, uid_t user)
{
    static std::mutex guard;
    static std::map<std::pair<gid_t, uid_t>, bool> known;
    {
        const std::lock_guard lock(guard);
        if (const auto found = known.find({group, user}); found != known.end())
            return found->second;
    }
    const bool sole = IsSoleGroupMember(group, user);
    const std::lock_guard lock(guard);
    known.emplace(std::pair{group, user}, sole);
    return sole;
}

// ProgramFolderRefusal of the folder, judged at its first call in the run: the data
// folder is asked for at every file read from it, and a folder that only the user
// and root may change stays so unless one of them changes it.
std::string DataFolderRefusal(const std::string& folder)
{
    static std::mutex guard;
    static std::map<std::string, std::string> judged;
    const std::lock_guard lock(guard);
    const auto known = judged.find(folder);
    if (known != judged.end())
        return known->second;
    return judged.emplace(folder, ProgramFolderRefusal(folder)).first->second;
}

// The value of `key` in user-dirs.dirs: lines KEY="$HOME/sub" or KEY="/abs", with
// backslash escapes inside the quotes. Empty when absent or malformed.
std::string UserDir(const std::string& key)
{
    std::string text;
    try {
        // The configuration folder is taken as the settings' is: through a link only
        // to a folder of this user. The file itself counts only when this user or
        // root owns it, no one else may write it and it has one name: a file another
        // user may change (root with that user's HOME, where that user made a hard
        // link to a writable file of root's) must not steer where this process writes.
        const std::vector<std::uint8_t> bytes = ReadWholeFile(OwnPath{GetConfigFolder(), kUserDirsFile},
                                                              kMaxUserDirsBytes, FileOwner::userOrRootAlone);
        text.assign(bytes.begin(), bytes.end());
    } catch (const CFileException& e) {
        if (e.GetCause() != CFileException::fileNotFound)
            TellUserDirsRefused(e);
        return {};
    }
    std::string found;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, key.size()) != key)
            continue;
        line.remove_prefix(key.size());
        if (line.substr(0, 2) != "=\"")
            continue;
        line.remove_prefix(2);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed)
            continue;
        if (value == "$HOME" || value.starts_with("$HOME/"))
            found = WithoutTrailingSlash(Below(GetHomeFolder(), value.substr(value.size() > 5 ? 6 : 5)));
        else if (value.starts_with("/"))
            found = WithoutTrailingSlash(value);
        // The last valid line wins, as in the shell that sources the file.
    }
    return found;
}

// Creates the folder and its missing parents with mode 0700.
void MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        ::mkdir(part.c_str(), kPrivateMode);
        if (slash == std::string::npos)
            break;
    }
}

// A folder (a link to one counts) owned by this user.
bool IsOwnFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Every entry of the folder (not followed into) belongs to this user.
bool HoldsOnlyOwnEntries(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    bool own = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid()) {
            own = false;
            break;
        }
    }
    ::closedir(dir);
    return own;
}

// "glyphmill" in the parent, which must be this user's own folder. A folder of that
// name that cannot be trusted is moved aside, never emptied: what another user placed
// there stays for this user to look at.
std::string PrivateFolderIn(const std::string& parent)
{
    if (!IsOwnFolder(parent))
        return {};
    const std::string folder = parent + "/" + kPrivateFolderName;
    if (EnsurePrivateFolder(folder))
        return folder;
    for (int attempt = 0; attempt < kMoveAsideAttempts; ++attempt) {
        const std::string aside = folder + ".untrusted-" + RandomNameSuffix();
        if (::rename(folder.c_str(), aside.c_str()) == 0)
            return EnsurePrivateFolder(folder) ? folder : std::string();
        if (errno != EEXIST && errno != ENOTEMPTY)
            break;
    }
    return {};
}

} // namespace

std::string GetExecutablePath()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && exe.is_absolute())
        return exe.string();
    std::vector<std::string> candidates;
    if (const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN)); started != nullptr)
        candidates.emplace_back(started);
    candidates.emplace_back(GLYPH_INSTALLED_PROGRAM);
    for (const std::string& candidate : candidates) {
        if (candidate.empty() || candidate.front() != '/')
            continue;
        const std::filesystem::path real = std::filesystem::canonical(candidate, error);
        if (!error && IsRunningProgramFile(real.string()))
            return real.string();
    }
    return {};
}

std::string GetExecutableFolder()
{
    const std::string program = GetExecutablePath();
    return program.empty() ? std::string() : std::filesystem::path(program).parent_path().string();
}

std::vector<std::string> ProgramModulePaths(const std::string& programFolder, std::string_view fileName)
{
    const std::filesystem::path folder(programFolder);
    if (programFolder.empty() || !folder.is_absolute())
        return {};
    return {(folder / fileName).string(), (folder / GLYPH_PROGRAM_MODULE_DIR / fileName).lexically_normal().string()};
}

std::string ProgramFolderRefusal(const std::string& folder)
{
    if (folder.empty() || folder.front() != '/')
        return "its path is not absolute";
    const std::string refused = FolderOthersMayChange("/", folder, SoleGroupMemberOnce, StickyFolders::onTheWay);
    return refused.empty() ? std::string() : "someone besides this user and root may change " + refused;
}

std::string ProgramModuleRefusal(const std::string& path)
{
    const std::filesystem::path file(path);
    if (!file.is_absolute() || !file.has_filename())
        return "its path is not absolute";
    if (std::string why = ProgramFolderRefusal(file.parent_path().string()); !why.empty())
        return why;
    const FileDescriptor fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &st) != 0)
        return std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is no regular file";
    if (!NoOneElseMayWrite(fd.Get(), st, SoleGroupMemberOnce))
        return "someone besides this user and root may change it";
    return {};
}

void TellPassedOver(const std::string& path, const std::string& why, std::FILE* console)
{
    static std::mutex guard;
    static std::set<std::string> told;
    {
        const std::lock_guard lock(guard);
        if (!told.insert(path).second)
            return;
    }
    // The reason may hold a folder's name: marked as the path is.
    const std::string line = std::string(kProgramName) + ": " + EscapeControlCharacters(MarkedName(path)) +
                             " is passed over: " + EscapeControlCharacters(MarkedName(why)) + "\n";
    std::fputs(line.c_str(), console);
    std::fflush(console);
}

ProgramModuleChoice ChooseProgramModule(const std::vector<std::string>& candidates, std::FILE* console)
{
    ProgramModuleChoice choice;
    for (const std::string& path : candidates) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        const std::string why = ProgramModuleRefusal(path);
        if (why.empty()) {
            choice.path = path;
            break;
        }
        TellPassedOver(path, why, console);
        ++choice.passedOver;
    }
    return choice;
}

std::string GetDataFolder()
{
    const std::string fromEnvironment = Env(kDataFolderVariable);
    if (!fromEnvironment.empty())
        return WithoutTrailingSlash(fromEnvironment);
    std::vector<std::string> installed;
    if (const std::string programFolder = GetExecutableFolder(); !programFolder.empty())
        installed.push_back(WithoutTrailingSlash(
            (std::filesystem::path(programFolder) / kInstalledDataBelowProgram).lexically_normal().string()));
    installed.emplace_back(GLYPH_INSTALL_DATA_DIR);
    for (const std::string& folder : installed) {
        if (!IsFolder(folder))
            continue;
        const std::string why = DataFolderRefusal(folder);
        if (why.empty())
            return folder;
        TellPassedOver(folder, why, stderr);
    }
    const std::string source = GLYPH_SOURCE_DATA_DIR;
    if (const std::string why = DataFolderRefusal(source); !why.empty()) {
        TellPassedOver(source, why, stderr);
        return kNoDataFolder;
    }
    return source;
}

std::string GetHomeFolder()
{
    const std::string home = Env("HOME");
    if (!home.empty() && home.front() == '/')
        return WithoutTrailingSlash(home);
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/')
        return WithoutTrailingSlash(result->pw_dir);
    return "/";
}

std::string GetConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string GetCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string GetDataHomeFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string GetUserTemplateFolder() { return GetDataHomeFolder() + "/" + kUserTemplateFolder; }

OwnPath UserTemplateFolderPath() { return {GetDataHomeFolder(), kUserTemplateFolder}; }

std::string GetDocumentsFolder()
{
    const std::string configured = UserDir("XDG_DOCUMENTS_DIR");
    return configured.empty() ? Below(GetHomeFolder(), "Documents") : configured;
}

OwnPath DocumentsFolderPath()
{
    const std::string home = GetHomeFolder();
    const std::string documents = GetDocumentsFolder();
    if (documents == home)
        return {home, {}};
    const std::string homePrefix = home == "/" ? home : home + "/";
    if (documents.starts_with(homePrefix))
        return {home, documents.substr(homePrefix.size())};
    return {documents, {}};
}

std::string GetDesktopFolder()
{
    const std::string configured = UserDir("XDG_DESKTOP_DIR");
    return configured.empty() ? Below(GetHomeFolder(), "Desktop") : configured;
}

std::string GetTempFolder()
{
    const std::string tmp = Env("TMPDIR");
    if (!tmp.empty() && tmp.front() == '/' && IsFolder(tmp))
        return WithoutTrailingSlash(tmp);
    return "/tmp";
}

bool EnsurePrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), kPrivateMode) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), kPrivateMode) != 0)
        return false;
    // Closed now, the folder may still hold what others placed while it was open.
    return HoldsOnlyOwnEntries(path);
}

std::string GetPrivateFolder()
{
    // The parent must be this user's own too: whoever owns it could swap our folder.
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/') {
        const std::string folder = PrivateFolderIn(WithoutTrailingSlash(runtime));
        if (!folder.empty())
            return folder;
    }
    const std::string cache = GetCacheFolder();
    MakeFolders(cache);
    return PrivateFolderIn(cache);
}

} // namespace glyph
