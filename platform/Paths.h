// Where the program finds its own data and where the user's files go. Every answer is
// an absolute folder path without a trailing '/', computed afresh from the
// environment on each call.
#pragma once

#include "platform/FileUtil.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The read-only data folder (string tables, scripts, presets, the fontconfig file):
// $GLYPHMILL_DATA when set; else <program folder>/../share/glyphmill when it exists
// (an installed program); else the data folder of the configured install prefix when
// it exists; else the source tree's resources/ (a program run from its build tree).
// Each of the last three counts only when ProgramFolderRefusal accepts it (judged
// once a run); one refused is passed over, and told (TellPassedOver). When the
// source tree's is refused too, kNoDataFolder.
std::string GetDataFolder();
// The data folder when no folder may be taken: a path below /dev/null, where no file
// can ever be, so that every file read from it is missing.
inline constexpr const char* kNoDataFolder = "/dev/null/glyphmill";
// The running program's own file, as an absolute path without symbolic links: from
// /proc/self/exe; where /proc is missing (a chroot, some sandboxes), the path the
// program was started by when it is absolute, else the installed program's path,
// each taken only when the file there is this very program (platform/BuildId.h).
// Empty when unknown: never a relative path or a bare name.
std::string GetExecutablePath();
// The folder of GetExecutablePath; empty when unknown.
std::string GetExecutableFolder();
// Where a library the program opens as part of itself (its windows, its picture
// module) is looked for, in order: beside the program (the build folder), then the
// installed library folder relative to it. Never the working folder, the loader's
// search path or a folder the environment names. None when `programFolder` is not
// absolute (the program's folder is unknown).
std::vector<std::string> ProgramModulePaths(const std::string& programFolder, std::string_view fileName);

// Whether the program may take code or data from `folder` (the folder of a module it
// opens, its data folder): no one but the effective user and root may change the
// folders from / down to it (FolderOthersMayChange, a group of the owner's alone
// counting as the owner's). A folder with the sticky bit that the user or root owns
// (as /tmp) may lie on the way, but never be `folder` itself, and a name missing right
// below it is refused. Empty when the folder may be used; else why not, naming the
// folder others may change. A few lookups: one a folder on the way.
std::string ProgramFolderRefusal(const std::string& folder);
// The same for a module file: its folder as ProgramFolderRefusal judges it, and the
// file itself a regular file (a link is refused) that the effective user or root owns
// and no one else may write (NoOneElseMayWrite). Empty when it may be opened.
std::string ProgramModuleRefusal(const std::string& path);
// Says on `console` that the module or folder at `path` was passed over and why
// ("Glyphmill: <path> is passed over: <why>"), once a run for each path; the names
// are shown as names from outside are (MarkedName, EscapeControlCharacters).
void TellPassedOver(const std::string& path, const std::string& why, std::FILE* console);

struct ProgramModuleChoice {
    std::string path;   // the module to open; empty when none may be opened
    int passedOver = 0; // how many existing ones ProgramModuleRefusal refused
};
// The first of `candidates` (ProgramModulePaths) that exists and that
// ProgramModuleRefusal accepts; each existing one refused on the way is passed over
// and told on `console`.
ProgramModuleChoice ChooseProgramModule(const std::vector<std::string>& candidates, std::FILE* console);

// $HOME, else the home folder of the user in the password database, else "/".
std::string GetHomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string GetConfigFolder();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
std::string GetCacheFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string GetDataHomeFolder();
// The user's own label templates: "Glyphmill/Template" in the data home folder
// (the data folder's templates are read-only). The folder may not exist.
std::string GetUserTemplateFolder();
// The same below the data home folder, for MakeOwnFolders: the folders on the way
// are followed through a link only to a folder of this user.
OwnPath UserTemplateFolderPath();
// The user's documents and desktop folders as user-dirs.dirs in the config folder
// names them (XDG_DOCUMENTS_DIR, XDG_DESKTOP_DIR), else ~/Documents and ~/Desktop.
// The file counts only when this user or root owns it, no one else may write it and
// it has one name (FileOwner::userOrRootAlone). The folders may not exist.
std::string GetDocumentsFolder();
std::string GetDesktopFolder();
// The documents folder as a walk from the home folder (the folder below it; the
// documents folder itself as the base when it is not under the home folder), so that
// a link on the way is followed only to a folder of this user (OwnPath).
OwnPath DocumentsFolderPath();
// $TMPDIR when it names an existing folder, else /tmp.
std::string GetTempFolder();

// A folder that only this user can reach, for files the program later loads as code:
// "glyphmill" in $XDG_RUNTIME_DIR, else in the cache folder; created when missing.
// A folder of that name that EnsurePrivateFolder refuses (another user's, or holding
// another user's files from a time it was open to others) is moved aside as
// "glyphmill.untrusted-<random>" and a fresh one made. Empty when neither gives a
// safe folder.
std::string GetPrivateFolder();
// Makes `path` a private folder: creates it with mode 0700 when missing; accepts an
// existing one only when it is a real folder (not a symbolic link) owned by this
// user, takes group and other access away from it, and then accepts it only when
// everything in it is this user's too. False when refused.
bool EnsurePrivateFolder(const std::string& path);

} // namespace glyph
