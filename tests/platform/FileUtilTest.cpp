#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "TestEnvironment.h"

#include "support/FolderNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <pwd.h>
#include <set>
#include <span>
#include <sstream>
#include <cstring>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::FolderNames;
using test::TempFolder;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spit(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}


CFileException::Cause ReadCause(const std::string& path, std::size_t maxBytes)
{
    try {
        ReadWholeFile(path, maxBytes);
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetFileName(), path);
        return e.GetCause();
    }
    ADD_FAILURE() << "no exception for " << path;
    return CFileException::generic;
}

TEST(FileUtil, ReplacesAFileAndKeepsItsPermissions)
{
    TempFolder dir;
    const std::string path = dir / "label.gmd";
    WriteFileAtomically(path, std::string_view("first"));
    ::chmod(path.c_str(), 0640);
    WriteFileAtomically(path, std::string_view("second, longer"));
    EXPECT_EQ(Slurp(path), "second, longer");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"label.gmd"}) << "no temporary file left";

    const std::vector<std::uint8_t> back = ReadWholeFile(path, 14);
    EXPECT_EQ(std::string(back.begin(), back.end()), "second, longer");
}

// Root replaces a file of another user: the new file keeps the owner, group and mode,
// so that user can still read it.
TEST(FileUtil, ReplacingKeepsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root";
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    const std::string path = dir / "theirs.gmd";
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    ASSERT_EQ(std::system((asNobody + "sh -c 'umask 027; echo old > " + path + "'").c_str()), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);

    WriteFileAtomically(path, std::string_view("saved by root\n"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::system((asNobody + "grep -q 'saved by root' " + path).c_str()), 0) << "the owner reads it";
}

// Every write removes the temporaries that killed writes of the same target left,
// and nothing else.
TEST(FileUtil, RemovesOwnStaleTemporariesOnly)
{
    TempFolder dir;
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string name;
        int ageSeconds;
        bool folder = false;   // a folder of that name, not a file
        bool foreign = false;  // owned by another user (root only)
        bool removed;
    };
    const Case cases[] = {
        {".doc.gmd.tmp-0123456789ab", 120, false, false, true},
        {".doc.gmd.tmp-0123456789ac", 5, false, false, false},   // a save running now
        {".other.gmd.tmp-0123456789ab", 120, false, false, false}, // another target's
        {".doc.gmd.tmp-0123456789abc", 120, false, false, false},  // not our pattern
        {".doc.gmd.tmp-0123456789AB", 120, false, false, false},
        {".doc.gmd.tmp-0123456789ad", 120, true, false, false},
        {".doc.gmd.tmp-0123456789ae", 120, false, true, false},
    };
    for (const Case& c : cases) {
        if (c.foreign && !root)
            continue;
        const std::string path = dir / c.name;
        if (c.folder)
            fs::create_directory(path);
        else
            Spit(path, "left");
        if (c.foreign) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        const timespec times[2] = {{::time(nullptr) - c.ageSeconds, 0}, {::time(nullptr) - c.ageSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    WriteFileAtomically(dir / "doc.gmd", std::string_view("saved"));
    for (const Case& c : cases) {
        if (!c.foreign || root) {
            EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
        }
    }
    EXPECT_EQ(Slurp(dir / "doc.gmd"), "saved");
}

// A read-only file: one this user may not write, or one without any write bit
// (which binds root too).
TEST(FileUtil, ReadOnlyFiles)
{
    TempFolder dir;
    Spit(dir / "open", "x");
    Spit(dir / "closed", "x");
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0444), 0);
    fs::create_symlink(dir / "closed", dir / "link");
    EXPECT_FALSE(IsReadOnlyFile(dir / "open"));
    EXPECT_FALSE(IsReadOnlyFile(dir / "missing"));
    EXPECT_FALSE(IsReadOnlyFile(dir.Path()));
    EXPECT_TRUE(IsReadOnlyFile(dir / "closed"));
    EXPECT_TRUE(IsReadOnlyFile(dir / "link"));
    if (::geteuid() != 0)
        return;
    // Root's own 0644 file is read-only to another user.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "open").c_str(), 0644), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool dropped = ::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0;
        ::_exit(dropped && IsReadOnlyFile(dir / "open") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileUtil, WritesThroughASymbolicLink)
{
    TempFolder dir;
    Spit(dir / "real.ini", "old");
    fs::create_symlink(dir / "real.ini", dir / "link.ini");
    WriteFileAtomically(dir / "link.ini", std::string_view("new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(Slurp(dir / "real.ini"), "new");
}

// Under the own-link rule the path is looked up once: a link put in a name's place
// after that lookup (the hook stands in for another process), a link to a link and a
// link to a folder are refused for reading and replacing alike, and the files they
// lead to are left as they were. An own link to an own file is followed.
TEST(FileUtil, OwnLinkRuleTakesThePathFromOneLookup)
{
    TempFolder dir;
    const std::string path = dir / "Glyphmill.ini";
    const std::string target = dir / "target.ini";
    const auto read = [&] {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(path, 100, LinkRule::followToOwnFile);
        return std::string(bytes.begin(), bytes.end());
    };
    const auto write = [&] {
        WriteFileAtomically(path, std::string_view("written"), LinkRule::followToOwnFile);
        return std::string("written");
    };
    struct Case {
        const char* what;
        std::function<void()> before;       // what the path is at the lookup
        std::function<void()> afterLookup;  // what the path becomes after it
        bool followed;
        // Why a read is refused: a name that was missing at the lookup is missing.
        CFileException::Cause readRefusal = CFileException::linkRefused;
    };
    const Case cases[] = {
        {"an own link to an own file", [&] { fs::create_symlink(target, path); }, nullptr, true},
        {"a relative own link", [&] { fs::create_symlink("target.ini", path); }, nullptr, true},
        {"a file swapped for a link after the lookup", [&] { Spit(path, "plain"); },
         [&] {
             fs::remove(path);
             fs::create_symlink(target, path);
         },
         false},
        {"no file, a link put there after the lookup", [] {},
         [&] { fs::create_symlink(target, path); }, false, CFileException::fileNotFound},
        {"a link to a link", [&] {
             fs::create_symlink(target, dir / "middle");
             fs::create_symlink(dir / "middle", path);
         },
         nullptr, false},
        {"a link to a folder", [&] { fs::create_symlink(dir.Path(), path); }, nullptr, false},
    };
    for (const Case& c : cases) {
        for (const bool reading : {true, false}) {
            for (const char* name : {"Glyphmill.ini", "middle"})
                fs::remove(dir / name);
            Spit(target, "target");
            c.before();
            SetAfterLinkLookupHook([&](const std::string& looked) {
                EXPECT_EQ(looked, path);
                if (c.afterLookup)
                    c.afterLookup();
            });
            try {
                const std::string got = reading ? read() : write();
                EXPECT_TRUE(c.followed) << c.what << ": followed";
                EXPECT_EQ(Slurp(target), got) << c.what;
                EXPECT_TRUE(fs::is_symlink(path)) << c.what << ": the link stays";
            } catch (const CFileException& e) {
                EXPECT_FALSE(c.followed) << c.what << ": " << e.what();
                EXPECT_EQ(e.GetCause(), reading ? c.readRefusal : CFileException::linkRefused)
                    << c.what << ": " << e.what();
                EXPECT_EQ(Slurp(target), "target") << c.what;
            }
            SetAfterLinkLookupHook(nullptr);
            std::vector<std::string> left = FolderNames(dir.Path());
            std::erase_if(left, [](const std::string& n) { return n == "Glyphmill.ini" || n == "middle"; });
            EXPECT_EQ(left, std::vector<std::string>{"target.ini"}) << c.what << ": no temporary left";
        }
    }
}

// Output into a folder someone else may have chosen replaces only a regular file of
// the effective user and never writes through a link: what sits at the name at the
// first lookup, or what is put there before the new file takes the name (the hook
// stands in for another process), is refused and left as it is.
TEST(FileUtil, OwnFileWritesReplaceOnlyOwnRegularFiles)
{
    constexpr uid_t kNobody = 65534;
    TempFolder dir;
    const std::string path = dir / "00001.bmp";
    const std::string target = dir / "target";
    const auto link = [&] { fs::create_symlink(target, path); };
    const auto swapForLink = [&] {
        fs::remove(path);
        link();
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> beforeRename;
        std::optional<CFileException::Cause> refusal; // none: written
        bool asRoot = false;
    };
    const Case cases[] = {
        {"a new file", [] {}, nullptr, std::nullopt},
        {"an own file", [&] { Spit(path, "old"); }, nullptr, std::nullopt},
        {"an own link to an own file", link, nullptr, CFileException::linkNotFollowed},
        {"a link to nothing", [&] { fs::create_symlink(dir / "nowhere", path); }, nullptr,
         CFileException::linkNotFollowed},
        {"a folder", [&] { fs::create_directory(path); }, nullptr, CFileException::invalidFile},
        {"nothing, then a link", [] {}, link, CFileException::linkNotFollowed},
        {"an own file, then a link", [&] { Spit(path, "old"); }, swapForLink, CFileException::linkNotFollowed},
        {"a file of another user",
         [&] {
             Spit(path, "old");
             ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
         },
         nullptr, CFileException::foreignFile, true},
    };
    for (const bool exchange : {true, false})
    for (const Case& c : cases) {
        if (c.asRoot && ::geteuid() != 0)
            continue;
        SCOPED_TRACE(exchange ? "names exchanged" : "a file system without the exchange");
        UseRenameExchange(exchange);
        fs::remove_all(path);
        fs::remove(dir / "nowhere");
        Spit(target, "target");
        c.before();
        SetBeforeOwnFileRenameHook([&](const std::string&) {
            if (c.beforeRename)
                c.beforeRename();
        });
        try {
            WriteOwnFileAtomically(path, std::span<const std::uint8_t>(
                                             reinterpret_cast<const std::uint8_t*>("picture"), 7));
            EXPECT_FALSE(c.refusal) << c.what << ": written";
            EXPECT_FALSE(fs::is_symlink(path)) << c.what;
            EXPECT_EQ(Slurp(path), "picture") << c.what;
        } catch (const CFileException& e) {
            ASSERT_TRUE(c.refusal) << c.what << ": " << e.what();
            EXPECT_EQ(e.GetCause(), *c.refusal) << c.what << ": " << e.what();
            EXPECT_EQ(e.GetFileName(), path) << c.what;
            if (fs::is_regular_file(fs::symlink_status(path))) {
                EXPECT_EQ(Slurp(path), "old") << c.what << ": the file is left as it was";
            }
        }
        SetBeforeOwnFileRenameHook(nullptr);
        EXPECT_EQ(Slurp(target), "target") << c.what << ": nothing written through a link";
        EXPECT_FALSE(fs::exists(dir / "nowhere")) << c.what;
        std::vector<std::string> left = FolderNames(dir.Path());
        std::erase_if(left, [](const std::string& n) { return n == "00001.bmp" || n == "target"; });
        EXPECT_TRUE(left.empty()) << c.what << ": no temporary left";
    }
    UseRenameExchange(true);
}

// With a check, a file of one's own is replaced only when the check accepts the file
// that is at the name just before the rename (read through the descriptor it gets):
// one swapped in after the first lookup is the one judged.
TEST(FileUtil, OwnFileWritesReplaceOnlyWhatTheCheckAccepts)
{
    TempFolder dir;
    const std::string path = dir / "00001.png";
    const auto swapFor = [&](const char* text) {
        return [&path, text] {
            fs::remove(path);
            Spit(path, text);
        };
    };
    struct Case {
        const char* what;
        const char* before; // the file's content; nullptr: no file
        std::function<void()> beforeRename;
        const char* after;  // what the name holds afterwards
        bool refused;
    };
    const Case cases[] = {
        {"no file", nullptr, nullptr, "picture", false},
        {"a file the check accepts", "mine", nullptr, "picture", false},
        {"a file the check refuses", "photo", nullptr, "photo", true},
        {"an accepted file, then a refused one", "mine", swapFor("photo"), "photo", true},
        {"a refused file, then an accepted one", "photo", swapFor("mine"), "picture", false},
    };
    for (const bool exchange : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(exchange ? "names exchanged" : "a file system without the exchange");
        UseRenameExchange(exchange);
        fs::remove(path);
        if (c.before)
            Spit(path, c.before);
        SetBeforeOwnFileRenameHook([&](const std::string&) {
            if (c.beforeRename)
                c.beforeRename();
        });
        std::vector<std::string> judged;
        const ReplaceCheck check = [&](const FileDescriptor& existing) {
            char text[16] = {};
            const std::size_t n = ReadSome(existing, text, sizeof text - 1, path);
            judged.emplace_back(text, n);
            return judged.back() == "mine";
        };
        bool refused = false;
        try {
            WriteOwnFileAtomically(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("picture"), 7),
                                   check);
        } catch (const CFileException& e) {
            refused = true;
            EXPECT_EQ(e.GetCause(), CFileException::notReplaceable) << c.what << ": " << e.what();
            EXPECT_EQ(e.GetFileName(), path) << c.what;
        }
        SetBeforeOwnFileRenameHook(nullptr);
        EXPECT_EQ(refused, c.refused) << c.what;
        EXPECT_EQ(Slurp(path), c.after) << c.what;
        EXPECT_EQ(judged.size(), c.before ? 1U : 0U) << c.what << ": only an existing file is judged, once";
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"00001.png"}) << c.what << ": no temporary left";
    }
    UseRenameExchange(true);
}

// A file of the user's own (held open, so that its link count shows whether it lost
// its name) and its bytes.
struct HeldFile {
    explicit HeldFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    nlink_t Links() const
    {
        struct stat st {};
        return ::fstat(fd.Get(), &st) == 0 ? st.st_nlink : 0;
    }
    std::string Bytes() const
    {
        std::string text(4096, '\0');
        const ssize_t n = ::pread(fd.Get(), text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
    }
    FileDescriptor fd;
};

bool ExchangeNames(const std::string& a, const std::string& b)
{
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Another process exchanging the user's photo with the name after the file there was
// checked: the new file takes the name only in place of the file checked, so the
// photo goes back to the name, keeps its bytes and its name, and the write stops
// saying so. Without the exchange (a file system that lacks it) the name is taken
// as before.
TEST(FileUtil, AFileSwappedInAfterTheCheckGoesBackAndStays)
{
    TempFolder dir;
    const std::string path = dir / "00001.bmp";
    const std::string photo = dir / "photo.jpg";
    Spit(path, "PICTURE old");
    Spit(photo, "the user's photo");
    const HeldFile held(photo);
    SetBeforeOwnFileReplaceHook([&](const std::string&) { ASSERT_TRUE(ExchangeNames(path, photo)); });
    try {
        WriteOwnFileAtomically(path, Bytes("PICTURE new"), [](const FileDescriptor&) { return true; });
        ADD_FAILURE() << "the swapped-in file is replaced";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::nameTaken) << e.what();
        EXPECT_EQ(e.GetFileName(), path);
    }
    SetBeforeOwnFileReplaceHook(nullptr);
    EXPECT_EQ(held.Links(), 1U) << "the photo keeps its name";
    EXPECT_EQ(held.Bytes(), "the user's photo");
    EXPECT_EQ(Slurp(path), "the user's photo") << "back at the name it was swapped to";
    EXPECT_EQ(Slurp(photo), "PICTURE old") << "the checked file stays where the swap put it";
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"00001.bmp", "photo.jpg"})) << "no temporary left";

    // A file system without the exchange: the write replaces the file there.
    UseRenameExchange(false);
    WriteOwnFileAtomically(path, Bytes("PICTURE new"), [](const FileDescriptor&) { return true; });
    UseRenameExchange(true);
    EXPECT_EQ(Slurp(path), "PICTURE new");
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"00001.bmp", "photo.jpg"}));
}

// A process looping the exchange of the user's photo with a picture's name while
// pictures are written there (their check accepts only pictures): the photo is never
// replaced or removed, byte for byte; each write either puts its picture in (at one
// of the two names, as the swapping left them) or stops with a reason naming the
// file, the other name holding a picture; no temporary is left.
TEST(FileUtil, ASwappingProcessNeverGetsTheUsersFileReplaced)
{
    TempFolder dir;
    const std::string path = dir / "00001.bmp";
    const std::string photo = dir / "photo.jpg";
    const std::string photoBytes = "the user's photo";
    Spit(path, "PICTURE 0");
    Spit(photo, photoBytes);
    const HeldFile held(photo);
    std::mutex swapping; // held by the test while it reads both names
    std::atomic<bool> stop{false};
    long swaps = 0;
    std::thread swapper([&] {
        while (!stop) {
            const std::lock_guard lock(swapping);
            swaps += ExchangeNames(path, photo) ? 1 : 0;
        }
    });
    const ReplaceCheck onlyPictures = [&](const FileDescriptor& existing) {
        char text[8] = {};
        return ReadSome(existing, text, 7, path) == 7 && std::string_view(text, 7) == "PICTURE";
    };
    int written = 0;
    int stopped = 0;
    std::string picture = "PICTURE 0";
    constexpr int kWrites = 400;
    for (int i = 1; i <= kWrites && !HasFailure(); ++i) {
        const std::string bytes = "PICTURE " + std::to_string(i);
        try {
            WriteOwnFileAtomically(path, Bytes(bytes), onlyPictures);
            ++written;
            picture = bytes;
        } catch (const CFileException& e) {
            ++stopped;
            EXPECT_EQ(e.GetFileName(), path) << e.what();
            EXPECT_FALSE(e.GetReason().empty());
        }
        const std::lock_guard lock(swapping);
        std::vector<std::string> contents{Slurp(path), Slurp(photo)};
        std::sort(contents.begin(), contents.end());
        // A stopped write may still have got its picture in when the names changed
        // more than once during it.
        if (picture != bytes && contents.front() != picture)
            picture = contents.front();
        EXPECT_EQ(contents, (std::vector<std::string>{picture, photoBytes})) << "write " << i;
        EXPECT_EQ(picture.rfind("PICTURE ", 0), 0U) << "write " << i;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(held.Links(), 1U) << "the photo never loses its name (" << written << " written, " << stopped
                                << " stopped, " << swaps << " swaps)";
    EXPECT_EQ(held.Bytes(), photoBytes);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"00001.bmp", "photo.jpg"})) << "no temporary left";
    EXPECT_GT(written, 0);
}

// The folders between a base (the configuration folder) and a file follow the file's
// rule: each is looked up once and held, a link followed only one step to a folder
// of this user, a missing folder made (0700); a folder that is a link to a link, to
// nothing or to a file, or that becomes a link after its lookup, is refused naming
// that folder, and nothing is read or written where it leads.
TEST(FileUtil, FoldersBelowTheBaseFollowTheFilesLinkRule)
{
    TempFolder dir;
    const std::string base = dir / "config";
    const std::string folder = base + "/Glyphmill";
    const std::string elsewhere = dir / "elsewhere";
    const OwnPath file{base, "Glyphmill/Glyphmill.ini"};
    struct Case {
        const char* what;
        std::function<void()> before;       // what the program's folder is at its lookup
        std::function<void()> afterLookup;  // what it becomes after it
        bool followed;
        std::string refused; // the folder a refusal names
    };
    const auto swapForLink = [&] {
        fs::remove_all(folder);
        fs::create_symlink(elsewhere, folder);
    };
    const Case cases[] = {
        {"an own link to an own folder", [&] { fs::create_symlink(elsewhere, folder); }, nullptr, true, {}},
        {"a relative own link", [&] { fs::create_symlink("../elsewhere", folder); }, nullptr, true, {}},
        {"the configuration folder an own link", [&] {
             fs::remove(base);
             fs::create_symlink(elsewhere, base);
             fs::create_directory(elsewhere + "/Glyphmill");
         },
         nullptr, true, {}},
        {"a folder swapped for a link after the lookup", [&] { fs::create_directory(folder); }, swapForLink, false,
         folder},
        {"a link to a link", [&] {
             fs::create_symlink(elsewhere, dir / "middle");
             fs::create_symlink(dir / "middle", folder);
         },
         nullptr, false, folder},
        {"a link to nothing", [&] { fs::create_symlink(dir / "nothing", folder); }, nullptr, false, folder},
        {"a link to a file", [&] { fs::create_symlink(elsewhere + "/Glyphmill.ini", folder); }, nullptr, false,
         folder},
    };
    for (const Case& c : cases) {
        for (const bool reading : {true, false}) {
            for (const std::string& name : {base, dir / "middle", elsewhere, dir / "nothing"})
                fs::remove_all(name);
            fs::create_directory(base);
            fs::create_directory(elsewhere);
            Spit(elsewhere + "/Glyphmill.ini", "target");
            c.before();
            SetAfterLinkLookupHook([&](const std::string& looked) {
                if (looked == folder && c.afterLookup)
                    c.afterLookup();
            });
            const std::string target = fs::is_directory(elsewhere + "/Glyphmill")
                                           ? elsewhere + "/Glyphmill/Glyphmill.ini"
                                           : elsewhere + "/Glyphmill.ini";
            Spit(target, "target");
            try {
                if (reading) {
                    const std::vector<std::uint8_t> bytes = ReadWholeFile(file, 100);
                    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "target") << c.what;
                } else {
                    WriteFileAtomically(file, std::string_view("written"));
                    EXPECT_EQ(Slurp(target), "written") << c.what;
                }
                EXPECT_TRUE(c.followed) << c.what << ": followed";
            } catch (const CFileException& e) {
                EXPECT_FALSE(c.followed) << c.what << ": " << e.what();
                EXPECT_EQ(e.GetCause(), CFileException::linkRefused) << c.what << ": " << e.what();
                EXPECT_EQ(e.GetFileName(), c.refused) << c.what;
                EXPECT_EQ(Slurp(target), "target") << c.what;
                EXPECT_EQ(FolderNames(elsewhere), std::vector<std::string>{"Glyphmill.ini"})
                    << c.what << ": nothing made where it leads";
            }
            SetAfterLinkLookupHook(nullptr);
        }
    }

    // Missing folders are made for a write, the user's alone; a read finds no file.
    fs::remove_all(base);
    const OwnPath deep{base, "a/b/file"};
    try {
        ReadWholeFile(deep, 100);
        ADD_FAILURE() << "a missing file is read";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::fileNotFound);
    }
    WriteFileAtomically(deep, std::string_view("made"));
    EXPECT_EQ(Slurp(base + "/a/b/file"), "made");
    for (const std::string& made : {base, base + "/a", base + "/a/b"})
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
    EXPECT_THROW(WriteFileAtomically(OwnPath{base, "../escaped"}, std::string_view("x")), CFileException);
    EXPECT_FALSE(fs::exists(dir / "escaped"));
}

// The folders above a base (the configuration folder) are each opened once and held:
// a link among them is followed when this user (or root) owns it, its names taken the
// same way, absolute or relative, through ".." or through another link; a "." in the
// base is passed over; a ".." in the base refuses it as a whole; a loop of links ends
// in a refusal; and a folder swapped for a link after it was opened is not left: the
// file goes into the folder the walk holds.
TEST(FileUtil, FoldersAboveTheBaseAreHeldAndOnlyTrustedLinksFollowed)
{
    TempFolder dir;
    const std::string real = dir / "real";
    const std::string held = dir / "held";
    struct Case {
        const char* what;
        std::function<void()> make;        // the links on the way
        std::string base;
        std::function<void()> afterLookup; // run after the lookup of dir/swap
        std::string written;               // where the file lands; empty: refused
        CFileException::Cause cause;
        std::string refused;               // the path the refusal names
    };
    const auto none = [] {};
    const Case cases[] = {
        {"an own link, absolute", [&] { fs::create_symlink(real, dir / "al"); }, dir / "al/conf", nullptr,
         real + "/conf/x", {}, {}},
        {"an own link, relative through \"..\"", [&] {
             fs::create_directory(dir / "sub");
             fs::create_symlink("../real", dir / "sub/rl");
         },
         dir / "sub/rl/conf", nullptr, real + "/conf/x", {}, {}},
        {"an own link to an own link", [&] {
             fs::create_symlink(real, dir / "al");
             fs::create_symlink(dir / "al", dir / "ll");
         },
         dir / "ll/conf", nullptr, real + "/conf/x", {}, {}},
        {"\".\" parts", none, dir / "./real/./conf/.", nullptr, real + "/conf/x", {}, {}},
        {"a \"..\" part", [&] { fs::create_directory(dir / "sub"); }, dir / "sub/../real/conf", nullptr, "",
         CFileException::climbingPath, dir / "sub/../real/conf"},
        {"a loop of links", [&] {
             fs::create_symlink(dir / "loop2", dir / "loop1");
             fs::create_symlink(dir / "loop1", dir / "loop2");
         },
         dir / "loop1/conf", nullptr, "", CFileException::badPath, dir / "loop1"},
        {"a folder swapped for a link after its lookup", [&] { fs::create_directories(dir / "swap/conf"); },
         dir / "swap/conf",
         [&] {
             fs::rename(dir / "swap", held);
             fs::create_symlink(real, dir / "swap");
         },
         held + "/conf/x", {}, {}},
    };
    for (const Case& c : cases) {
        for (const char* name : {"al", "ll", "sub", "loop1", "loop2", "swap", "real", "held"})
            fs::remove_all(dir / name);
        fs::create_directories(real + "/conf");
        c.make();
        bool swapped = false;
        SetAfterLinkLookupHook([&](const std::string& looked) {
            if (looked == dir / "swap" && c.afterLookup && !swapped) {
                swapped = true;
                c.afterLookup();
            }
        });
        try {
            WriteFileAtomically(OwnPath{c.base, "x"}, std::string_view("written"));
            EXPECT_FALSE(c.written.empty()) << c.what << ": written";
            EXPECT_EQ(Slurp(c.written), "written") << c.what;
            if (!c.afterLookup) {
                const std::vector<std::uint8_t> bytes = ReadWholeFile(OwnPath{c.base, "x"}, 100);
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "written") << c.what << ": read back";
            }
        } catch (const CFileException& e) {
            EXPECT_TRUE(c.written.empty()) << c.what << ": " << e.what();
            EXPECT_EQ(e.GetCause(), c.cause) << c.what << ": " << e.what();
            EXPECT_EQ(e.GetFileName(), c.refused) << c.what;
        }
        SetAfterLinkLookupHook(nullptr);
        if (c.written.rfind(real, 0) != 0) {
            EXPECT_TRUE(FolderNames(real + "/conf").empty()) << c.what << ": nothing written where it leads";
        }
    }
}

TEST(FileUtil, FailedRenameLeavesNoTrace)
{
    TempFolder dir;
    fs::create_directory(dir / "target");
    Spit(dir / "target/inside", "keep");
    EXPECT_THROW(WriteFileAtomically(dir / "target", std::string_view("bytes")), CFileException);
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"target"});
    EXPECT_EQ(Slurp(dir / "target/inside"), "keep");
}

// A write that fails half-way (the file size limit stands in for a full disk).
TEST(FileUtil, FailedWriteKeepsTheOldFile)
{
    TempFolder dir;
    const std::string path = dir / "doc.gmd";
    Spit(path, "the old document");

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        WriteFileAtomically(path, std::string(1000, 'x'));
        ADD_FAILURE() << "the write should fail";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::diskFull);
        EXPECT_EQ(e.GetFileName(), path);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Slurp(path), "the old document");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"doc.gmd"});
}

TEST(FileUtil, ReadRefusals)
{
    TempFolder dir;
    Spit(dir / "eleven", "01234567890");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case { std::string path; std::size_t maxBytes; CFileException::Cause cause; };
    const Case cases[] = {
        {dir / "missing", 100, CFileException::fileNotFound},
        {dir / "eleven", 10, CFileException::tooLarge},
        {dir / "eleven/x", 100, CFileException::badPath},
        {dir.Path(), 100, CFileException::invalidFile},
        {dir / "fifo", 100, CFileException::invalidFile}, // and does not block
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadCause(c.path, c.maxBytes), c.cause) << c.path;
    EXPECT_EQ(ReadWholeFile(dir / "eleven", 11).size(), 11u);
}

TEST(FileUtil, OwnFilesOnly)
{
    TempFolder dir;
    Spit(dir / "own", "x");
    ::chmod((dir / "own").c_str(), 0644);
    Spit(dir / "shared", "x");
    ::chmod((dir / "shared").c_str(), 0664);
    fs::create_symlink(dir / "own", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const auto cause = [](const std::string& path) {
        try {
            OpenOwnFile(path);
            return CFileException::generic;
        } catch (const CFileException& e) {
            return e.GetCause();
        }
    };
    struct Case { std::string path; CFileException::Cause cause; };
    const Case cases[] = {
        {dir / "shared", CFileException::accessDenied},
        {dir / "link", CFileException::accessDenied}, // even to a file of our own
        {dir / "fifo", CFileException::invalidFile},
        {dir.Path(), CFileException::invalidFile},
        {dir / "missing", CFileException::fileNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cause(c.path), c.cause) << c.path;
    EXPECT_TRUE(OpenOwnFile(dir / "own").IsOpen());

    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_EQ(::chown((dir / "own").c_str(), 65534, 65534), 0);
    EXPECT_EQ(cause(dir / "own"), CFileException::accessDenied);
}

TEST(FileUtil, PrivateFileReplacesALinkAndIsClosedToOthers)
{
    TempFolder dir;
    Spit(dir / "other", "keep");
    fs::create_symlink(dir / "other", dir / "kit");
    const std::uint8_t bytes[] = {'n', 'e', 'w'};
    WritePrivateFile(dir / "kit", bytes);
    EXPECT_FALSE(fs::is_symlink(dir / "kit"));
    EXPECT_EQ(Slurp(dir / "kit"), "new");
    EXPECT_EQ(Slurp(dir / "other"), "keep");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "kit").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(FileUtil, ArchiveFileRoundTrip)
{
    TempFolder dir;
    const std::string path = dir / "a.gmd";
    CArchive out;
    out << std::string("标签") << std::int32_t{42};
    out.StoreToFile(path);

    CArchive in = CArchive::LoadFile(path);
    std::string text;
    std::int32_t value;
    in >> text >> value;
    EXPECT_EQ(text, "标签");
    EXPECT_EQ(value, 42);
    EXPECT_THROW(CArchive::LoadFile(path, 3), CFileException);
}

// A file read piece by piece gives what the whole file gives, across the pieces'
// edges, and a file cut short after it was opened ends the archive early.
TEST(FileUtil, ArchiveReadFromTheFileAsItGoes)
{
    TempFolder dir;
    const std::string path = dir / "big.gmd";
    CArchive out;
    // Several windows' worth of strings of varied lengths, so that items straddle
    // every window edge, with one string longer than a window.
    for (int i = 0; i < 60000; ++i)
        out << std::string(static_cast<std::size_t>(i % 61), static_cast<char>('a' + i % 26)) << std::int32_t{i};
    out << std::string(3'000'000, 'q') << std::int32_t{-1};
    out.StoreToFile(path);

    CArchive whole = CArchive::LoadFile(path);
    CArchive streamed = CArchive::OpenFile(path);
    EXPECT_EQ(streamed.Remaining(), whole.Remaining());
    std::string a, b;
    std::int32_t x = 0, y = 0;
    while (whole.Remaining() > 0) {
        whole >> a >> x;
        streamed >> b >> y;
        ASSERT_EQ(a, b);
        ASSERT_EQ(x, y);
        ASSERT_EQ(streamed.Remaining(), whole.Remaining());
    }
    EXPECT_EQ(y, -1);
    EXPECT_THROW(streamed >> y, CArchiveException);

    CArchive cut = CArchive::OpenFile(path);
    ASSERT_EQ(::truncate(path.c_str(), 2'000'000), 0);
    try {
        while (cut.Remaining() > 0)
            cut >> a >> x;
        ADD_FAILURE() << "read past the file's end";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    EXPECT_THROW(CArchive::OpenFile(dir / "missing.gmd"), CFileException);
    EXPECT_THROW(CArchive::OpenFile(path, 3), CFileException);
}

} // namespace
} // namespace glyph

namespace glyph {
namespace {

// Gives the file or folder an access ACL by which another user may write it, as
// setfacl -m u:<other>:rwx does: the mode's group bits become the ACL's mask.
void GrantWriteByAcl(const std::string& path, uid_t other)
{
    std::vector<std::uint8_t> bytes;
    const auto append = [&bytes](const auto& part) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&part);
        bytes.insert(bytes.end(), raw, raw + sizeof part);
    };
    append(posix_acl_xattr_header{POSIX_ACL_XATTR_VERSION});
    constexpr auto kAll = ACL_READ | ACL_WRITE | ACL_EXECUTE;
    constexpr auto kUndefined = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);
    for (const posix_acl_xattr_entry entry : {posix_acl_xattr_entry{ACL_USER_OBJ, kAll, kUndefined},
                                              posix_acl_xattr_entry{ACL_USER, kAll, other},
                                              posix_acl_xattr_entry{ACL_GROUP_OBJ, ACL_READ, kUndefined},
                                              posix_acl_xattr_entry{ACL_MASK, kAll, kUndefined},
                                              posix_acl_xattr_entry{ACL_OTHER, ACL_READ, kUndefined}})
        append(entry);
    ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0), 0)
        << path << ": " << std::strerror(errno);
}

// What a read of `name` in the folder, under the rule for files that no one else may
// change, ends with: generic when it reads.
CFileException::Cause AloneReadCause(const std::string& folder, const std::string& name)
{
    try {
        ReadWholeFile(OwnPath{folder, name}, 100, FileOwner::userOrRootAlone);
        return CFileException::generic;
    } catch (const CFileException& e) {
        return e.GetCause();
    }
}

// A file read under that rule must belong to the effective user or root, be writable
// by no one else (by its group only when its owner is the group's one member) and
// have one name: a hard link another user made to a writable file of root's, or a
// file root left open to everyone, is refused like another user's file.
TEST(FileUtil, AFileReadAloneIsOneNoOneElseMayChange)
{
    constexpr uid_t kNobody = 65534;
    TempFolder dir;
    TempFolder elsewhere;
    const bool root = ::geteuid() == 0;
    struct passwd* nobody = ::getpwuid(kNobody);
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        CFileException::Cause cause;
        bool needsRoot;
    };
    const auto withMode = [](mode_t mode) {
        return [mode](const std::string& path) {
            Spit(path, "x");
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        };
    };
    const auto owned = [](uid_t user, gid_t group, mode_t mode) {
        return [=](const std::string& path) {
            Spit(path, "x");
            ASSERT_EQ(::chown(path.c_str(), user, group), 0);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        };
    };
    const Case cases[] = {
        {"the user's own", withMode(0644), CFileException::generic, false},
        {"open to everyone", withMode(0666), CFileException::sharedFile, false},
        {"writable by others only", withMode(0602), CFileException::sharedFile, false},
        {"a second name", [&](const std::string& path) {
             Spit(elsewhere / "second", "x");
             ::chmod((elsewhere / "second").c_str(), 0644);
             ASSERT_EQ(::link((elsewhere / "second").c_str(), path.c_str()), 0);
         }, CFileException::sharedFile, false},
        {"a link of the user's own to a file of the user's", [&](const std::string& path) {
             Spit(elsewhere / "target", "x");
             ::chmod((elsewhere / "target").c_str(), 0644);
             fs::create_symlink(elsewhere / "target", path);
         }, CFileException::generic, false},
        {"another user's", owned(kNobody, kNobody, 0644), CFileException::foreignFile, true},
        {"root's, its group of one member root", owned(0, 0, 0664), CFileException::generic, true},
        {"root's, its group of one member root, and an ACL lets another user write", [&](const std::string& path) {
             owned(0, 0, 0644)(path);
             GrantWriteByAcl(path, kNobody);
         }, CFileException::sharedFile, true},
        {"root's, its group another user's too",
         owned(0, nobody != nullptr ? nobody->pw_gid : kNobody, 0664), CFileException::sharedFile, true},
        {"a hard link to root's file open to everyone", [&](const std::string& path) {
             Spit(elsewhere / "roots", "x");
             ASSERT_EQ(::chmod((elsewhere / "roots").c_str(), 0666), 0);
             ASSERT_EQ(::link((elsewhere / "roots").c_str(), path.c_str()), 0);
         }, CFileException::sharedFile, true},
        {"another user's link to root's file", [&](const std::string& path) {
             Spit(elsewhere / "rootfile", "x");
             ::chmod((elsewhere / "rootfile").c_str(), 0644);
             fs::create_symlink(elsewhere / "rootfile", path);
             ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
         }, CFileException::linkRefused, true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root)
            continue; // only root hands a file to another user or group
        const std::string path = dir / "user-dirs.dirs";
        std::error_code ignored;
        fs::remove(path, ignored);
        c.make(path);
        EXPECT_EQ(AloneReadCause(dir.Path(), "user-dirs.dirs"), c.cause) << c.what;
        for (const auto& entry : fs::directory_iterator(elsewhere.Path()))
            fs::remove(entry.path(), ignored);
    }
    if (!root)
        GTEST_SKIP() << "the cases of other users' files need root";
}

// The account files as text, one entry a line split at ':'.
std::vector<std::vector<std::string>> AccountEntries(const std::string& path)
{
    std::vector<std::vector<std::string>> entries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t colon; (colon = line.find(':', start)) != std::string::npos; start = colon + 1)
            fields.push_back(line.substr(start, colon - start));
        fields.push_back(line.substr(start));
        entries.push_back(std::move(fields));
    }
    return entries;
}

// Whether a user is the one member of a group, against the system's own account
// files read as text: every group of /etc/group, with root and each user that has it
// as primary group or is listed in it.
TEST(FileUtil, TheOneMemberOfAGroupAsTheAccountFilesShowIt)
{
    const auto users = AccountEntries("/etc/passwd");
    const auto groups = AccountEntries("/etc/group");
    ASSERT_FALSE(users.empty());
    ASSERT_FALSE(groups.empty());
    std::map<std::string, uid_t> idOf;
    for (const auto& user : users)
        if (user.size() >= 4)
            idOf.emplace(user[0], static_cast<uid_t>(std::stoul(user[2])));
    int judged = 0;
    for (const auto& group : groups) {
        if (group.size() < 4)
            continue;
        const auto gid = static_cast<gid_t>(std::stoul(group[2]));
        std::set<uid_t> members;
        for (const auto& user : users)
            if (user.size() >= 4 && static_cast<gid_t>(std::stoul(user[3])) == gid)
                members.insert(idOf[user[0]]);
        std::stringstream listed(group[3]);
        for (std::string name; std::getline(listed, name, ',');)
            if (!name.empty())
                members.insert(idOf.count(name) ? idOf[name] : static_cast<uid_t>(-1));
        std::set<uid_t> candidates = members;
        candidates.insert(0);
        candidates.erase(static_cast<uid_t>(-1)); // a listed name that is no user
        for (const uid_t user : candidates) {
            const bool sole = members.size() == 1 && *members.begin() == user;
            EXPECT_EQ(IsSoleGroupMember(gid, user), sole) << "group " << group[0] << ", user " << user;
            ++judged;
        }
    }
    EXPECT_GT(judged, 0);
}

// The walk from a folder down a path stops at the first folder that someone besides
// the effective user and root could change: open to others (sticky or not), writable
// by a group the owner shares or by an ACL's named user, another user's, a link, no
// folder. A group of the owner alone, and a missing part (made later by this user),
// pass.
TEST(FileUtil, TheFirstFolderOthersMayChangeIsFoundFromTheTop)
{
    TempFolder top;
    // Each folder on the way made 0755 whatever the umask, the last with the mode.
    const auto folder = [&](const std::string& below, mode_t mode) {
        std::string path = top.Path();
        for (const auto& name : fs::path(below)) {
            path += "/" + name.string();
            fs::create_directory(path);
            ::chmod(path.c_str(), 0755);
        }
        ::chmod(path.c_str(), mode);
    };
    folder("ok/a/b", 0755);
    folder("open/a", 0755);
    ::chmod((top / "open").c_str(), 0777);
    folder("sticky/a", 0755);
    ::chmod((top / "sticky").c_str(), 01777);
    folder("group/a", 0755);
    ::chmod((top / "group").c_str(), 0775);
    folder("acl/a", 0755);
    GrantWriteByAcl(top / "acl", 65534);
    fs::create_symlink(top / "ok", top / "link");
    Spit(top / "file", "x");
    const SoleGroupMemberCheck alone = [](gid_t, uid_t) { return true; };
    const SoleGroupMemberCheck shared = [](gid_t, uid_t) { return false; };
    struct Case {
        std::string below;
        const SoleGroupMemberCheck* soleMember;
        std::string refused; // below the top; "-" for none
    };
    const Case cases[] = {
        {"ok/a/b", &shared, "-"},
        {"ok/a/b/glib-2.0/settings", &shared, "-"},
        {"ok/missing/settings", &shared, "-"},
        {"open/a", &alone, "open"},
        {"sticky/a", &alone, "sticky"},
        {"group/a", &alone, "-"},
        {"group/a", &shared, "group"},
        {"acl/a", &alone, "acl"},
        {"link/a", &alone, "link"},
        {"file/a", &alone, "file"},
        {"ok/../open", &alone, "ok/.."},
    };
    for (const Case& c : cases) {
        const std::string expected = c.refused == "-" ? std::string() : top / c.refused;
        EXPECT_EQ(FolderOthersMayChange(top.Path(), c.below, *c.soleMember), expected) << c.below;
    }
    EXPECT_EQ(FolderOthersMayChange("relative", "a"), "relative");
    ::chmod(top.Path().c_str(), 0777);
    EXPECT_EQ(FolderOthersMayChange(top.Path(), "ok", alone), top.Path()) << "the top itself is judged";
    ::chmod(top.Path().c_str(), 0700);
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root";
    ASSERT_EQ(::chown((top / "ok/a").c_str(), 65534, 65534), 0);
    EXPECT_EQ(FolderOthersMayChange(top.Path(), "ok/a/b", alone), top / "ok/a");
    ASSERT_EQ(::chown((top / "ok/a").c_str(), 0, 0), 0);
    EXPECT_EQ(FolderOthersMayChange(top.Path(), "ok/a/b", shared), "") << "root's folder passes";
}

} // namespace
} // namespace glyph
