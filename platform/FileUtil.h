// Whole-file reads with a size cap, and replacing writes that never leave a damaged
// file behind: the bytes go to a new file in the same folder, which is flushed to
// disk and then renamed over the target. The new file is unnamed while it is written
// (O_TMPFILE) where the file system allows, so a killed write leaves nothing; else a
// named temporary, which the next write to the same target removes once it is a
// minute old.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace glyph {

// A failed file operation: what went wrong, the system's error number and the file.
class CFileException : public std::runtime_error {
public:
    enum Cause {
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile, // not a regular file
        diskFull,
        hardIO,
        tooLarge,    // more bytes than the reader accepts
        linkRefused, // a symbolic link another user made, or one to a file this user does not own
        linkNotFollowed, // a symbolic link where only a file of this user may be replaced
        foreignFile,     // a file of another user where only a file of this user may be replaced
        climbingPath,    // a path with a ".." part where only a path without one is taken
        notReplaceable,  // a file of this user that the writer does not take for its own output
        nameTaken,       // another file put at the name between its check and the write taking it
        sharedFile,      // a file that someone besides its owner may change, or one with more than one name
        stopped,         // a read given up because the run was asked to stop
    };
    CFileException(Cause cause, int osError, std::string fileName);

    Cause GetCause() const { return m_cause; }
    int GetOsError() const { return m_osError; }
    const std::string& GetFileName() const { return m_fileName; }
    // What went wrong without the file's name ("No such file or directory").
    std::string GetReason() const;

    static Cause CauseFromErrno(int osError);

private:
    Cause m_cause;
    int m_osError;
    std::string m_fileName;
};

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes now and reports the error that close() gives (a delayed write error).
    int Close();

private:
    int m_fd = -1;
};

// Twelve random hex digits, for names of temporary files and folders.
std::string RandomNameSuffix();

// How a symbolic link at a path is taken: followed wherever it leads, or only when
// the link and the file it leads to both belong to the effective user
// (CFileException linkRefused otherwise). Under that rule the path is looked up once:
// the link's owner and its target come from that lookup, a link is followed one step
// (a link to a link is refused), a missing target is not created, and a name that
// was no link at the lookup and is one later is refused, for reading and replacing
// alike. A process with more rights than the user whose files it reads (root with
// the user's HOME) must not read or replace a file through a link someone else made.
enum class LinkRule { follow, followToOwnFile };

// Opens a file for reading that only this user controls: a regular file (a symbolic
// link at the path is never followed), owned by the effective user and writable by
// no one else. Raises CFileException: accessDenied for a foreign or shared file,
// invalidFile for anything that is not a regular file.
FileDescriptor OpenOwnFile(const std::string& path);

// Opens a regular file for reading and gives its size. Raises CFileException as
// ReadWholeFile does; tooLarge when the file holds more than maxBytes bytes.
FileDescriptor OpenFileForReading(const std::string& path, std::size_t maxBytes, std::uint64_t& size,
                                  LinkRule links = LinkRule::follow);
// Reads up to size bytes at the file's position (0 at its end), reading again after
// an interrupted read; raises CFileException naming the path.
std::size_t ReadSome(const FileDescriptor& fd, void* data, std::size_t size, const std::string& path);

// The whole content of a regular file. Raises CFileException; tooLarge when the file
// holds more than maxBytes bytes.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                        LinkRule links = LinkRule::follow);
// The same into a string, for text that is kept as it was read.
std::string ReadWholeFileText(const std::string& path, std::size_t maxBytes);

// Whether a read in progress should be given up; called from the reading thread
// between the pieces of a read, so it must be cheap.
using ReadStopCheck = bool (*)();
// The whole content of a regular file as ReadWholeFile gives it (the same limits and
// exceptions), read in pieces of a few kilobytes with `stopped` asked before each:
// a file that arrives slowly (a slow network share) holds the reader no longer than
// one piece after the check answers true, and CFileException stopped is raised.
// A read that a signal interrupts is not taken up again before the check is asked.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes, ReadStopCheck stopped);

// Replaces the file's content with the bytes, or raises CFileException and leaves the
// file as it was. A new file takes the usual permissions (0666 less the umask); a
// replacing one is a new file (a hard link to the old one keeps the old content)
// with the old file's mode, and its owner and group where the process may set them.
// A symbolic link is followed (as the rule allows) and stays in place: its target is
// replaced in the target's own folder.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         LinkRule links = LinkRule::follow);
void WriteFileAtomically(const std::string& path, std::string_view bytes, LinkRule links = LinkRule::follow);

// Writes a file that only this user may read and write (mode 0600) in the same way,
// except that a symbolic link at the path is replaced, never followed.
void WritePrivateFile(const std::string& path, std::span<const std::uint8_t> bytes);

// True when the path names an existing file (a link followed) that must not be
// replaced: this user may not write it, or it has no write permission for anyone.
bool IsReadOnlyFile(const std::string& path);

// Whether replacing writes may use unnamed files (on by default); tests turn it off
// to write as on a file system without them.
void UseUnnamedTemporaries(bool use);

// A function called after the first lookup of each path read or replaced under
// LinkRule::followToOwnFile, and of each folder on the way to an OwnPath, with the
// path; tests change the path there. nullptr: none.
void SetAfterLinkLookupHook(std::function<void(const std::string&)> hook);

// Replacing only a file of one's own, for output whose folder someone else may have
// chosen (a folder named in a received document): writes the bytes as
// WriteFileAtomically does, as a new file or in place of a regular file of the
// effective user, and never through a symbolic link. Anything else at the path is
// refused and left as it is: CFileException linkNotFollowed for a link (whoever
// made it), foreignFile for a file of another user, invalidFile for what is no
// regular file. The name is checked again just before the new file takes it, and a
// file that was missing is never put over a name taken meanwhile. A file that is
// replaced leaves the name by exchanging names with the new file, and only when it is
// the very file checked (its device and inode): a file put at the name after the
// check goes back and stays (CFileException nameTaken). Where the file system has no
// exchange of names, the new file is renamed over the name.
// With `mayReplace`, a regular file of the user is replaced only when it answers true
// for the file, opened for reading just before the new file takes the name;
// CFileException notReplaceable otherwise, with the file left as it is.
using ReplaceCheck = std::function<bool(const FileDescriptor& existing)>;
void WriteOwnFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                            const ReplaceCheck& mayReplace = {});

// A function called in WriteOwnFileAtomically after the new file is written and
// before it takes the name, with the path; tests change the name there. nullptr: none.
void SetBeforeOwnFileRenameHook(std::function<void(const std::string&)> hook);
// A function called in WriteOwnFileAtomically after a file at the name was checked
// and before the new file takes its place, with the path; tests swap files there.
// nullptr: none.
void SetBeforeOwnFileReplaceHook(std::function<void(const std::string&)> hook);
// Whether a checked file is replaced by exchanging names (on by default, where the
// file system offers it); tests turn it off to write as on a file system without.
void UseRenameExchange(bool use);

// A file or folder below a folder of the user's own files (the configuration or the
// data folder): `base`, a folder's path, and `below`, the path under it ("Glyphmill/
// Glyphmill.ini"). Every name is looked up once and held open, a link never followed
// by a later lookup, so that a link someone else made (for root with a user's HOME)
// leads nowhere:
// - the folders above `base`, from the root (or the working folder for a relative
//   base): a link among them is followed only when the effective user or root owns
//   it, and the names in it are taken the same way (a ".." there is the link owner's
//   own and climbs from the folder the link is in);
// - `base` itself, each folder under it and the file, as LinkRule::followToOwnFile
//   takes a file: a link followed one step only when it and the folder (or file) it
//   leads to belong to the effective user.
// A refused link raises CFileException linkRefused naming that folder; a `base` or
// `below` with a ".." part is refused as a whole (climbingPath naming the path), since
// it would climb out of what the names show. A "." part names the folder it is in and
// is passed over.
struct OwnPath {
    std::string base;
    std::string below;
    // base/below.
    std::string Whole() const;
};
// Whose file a read takes: anyone's, or only one that the effective user or root
// owns (foreignFile otherwise) and that no one else may change: no one else may write
// it (NoOneElseMayWrite) and it has one name, since a hard link another user made
// to a file that user may write would lend it the owner of the file (sharedFile
// otherwise). Judged on the file as it was opened.
enum class FileOwner { anyone, userOrRootAlone };
// The whole content of the file, as ReadWholeFile under LinkRule::followToOwnFile.
std::vector<std::uint8_t> ReadWholeFile(const OwnPath& path, std::size_t maxBytes,
                                        FileOwner owner = FileOwner::anyone);
// Replaces the file as WriteFileAtomically under LinkRule::followToOwnFile; missing
// folders on the way are made (mode 0700), the base's parents among them.
void WriteFileAtomically(const OwnPath& path, std::span<const std::uint8_t> bytes);
void WriteFileAtomically(const OwnPath& path, std::string_view bytes);
// Makes the folder `base`/`below` and the missing ones on the way in the same manner,
// with the mode (less the umask).
void MakeOwnFolders(const OwnPath& folder, mode_t mode = 0700);
// Writes the file as WriteOwnFileAtomically does, in its folder reached in the same
// manner (the folders on the way must exist).
void WriteOwnFileAtomically(const OwnPath& path, std::span<const std::uint8_t> bytes,
                            const ReplaceCheck& mayReplace = {});
// Removes the file (a link there is removed itself), its folders taken in the same
// manner; false when there is none. Raises CFileException.
bool RemoveOwnFile(const OwnPath& path);

// True when `user` is the one member of the group: the group lists no other user
// (by name, looked up to a user id), no other user has it as primary group, and
// `user` is one of the two. A group with no members, or a group or user the system
// does not know, gives false.
bool IsSoleGroupMember(gid_t group, uid_t user);
using SoleGroupMemberCheck = std::function<bool(gid_t group, uid_t user)>;

// Whether the file or folder held open (`fd`, O_PATH will do; `st` its fstat) is one
// that only the effective user or root may change: it belongs to one of them, no
// other user may write it, and its group may write it only when its owner is the
// group's one member (a user's private group under umask 002), as an ssh server judges
// the files of a login, and it has no access ACL (whose named users and groups the
// group bits then only bound; one that cannot be looked for counts as there). Links
// and hard links are the caller's to judge.
bool NoOneElseMayWrite(int fd, const struct stat& st, const SoleGroupMemberCheck& soleMember = IsSoleGroupMember);

// How FolderOthersMayChange takes a folder with the sticky bit (as /tmp), in which
// anyone may add a name but only the owner of a name (or of the folder) may remove or
// rename it:
// - refused: as any folder others may write;
// - onTheWay: passed when the effective user or root owns it and it is not the last
//   folder of the walk, since the folder below it, judged in turn, cannot be swapped;
//   a name missing right below it is refused, as anyone may make it.
enum class StickyFolders { refused, onTheWay };

// The first folder on the way from `top` down through the names of `below` ("a/b/c"),
// `top` itself included, that someone besides the effective user and root could
// change or swap: a symbolic link, no folder, or a folder that NoOneElseMayWrite
// refuses (a sticky one as `sticky` says). Each name is opened in the folder above it
// without following a link, so the folders judged are the ones the path leads
// through. The walk ends at the first name that does not exist: what is made from
// there on is the effective user's. A name that cannot be looked up, a relative `top`
// and a ".." part refuse the path at that point. Empty when no folder is refused;
// else the refused folder's path.
std::string FolderOthersMayChange(const std::string& top, const std::string& below,
                                  const SoleGroupMemberCheck& soleMember = IsSoleGroupMember,
                                  StickyFolders sticky = StickyFolders::refused);

} // namespace glyph
