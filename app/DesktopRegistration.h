// Registration of the program with the desktop: a shared-mime-info description of
// label documents (.gmd) and label templates (.ldt), a desktop entry that opens them
// ("Exec": the quoted program path, /dde and the files) and, where the user has chosen
// no other program, the program as their default application. Everything goes to the
// user's own XDG folders; a file is written only when its content differs, so a
// second start changes nothing. Failures are silent: the program then runs
// unregistered.
#pragma once

#include <string>

namespace glyph {

inline constexpr const char* kDocumentMimeType = "application/x-glyphmill-document";
inline constexpr const char* kTemplateMimeType = "application/x-glyphmill-template";
inline constexpr const char* kDesktopFileName = "glyphmill.desktop";

struct RegistrationFolders {
    std::string dataHome;    // $XDG_DATA_HOME (applications/, mime/)
    std::string configHome;  // $XDG_CONFIG_HOME (mimeapps.list)
};

// The user's folders from the environment ($XDG_DATA_HOME else ~/.local/share).
RegistrationFolders UserRegistrationFolders();

// The desktop entry for the program at that path.
std::string DesktopEntryText(const std::string& programPath);
// The shared-mime-info description of the two file types.
std::string MimeInfoText();
// One argument of a desktop entry's Exec key, quoted as the desktop entry format asks.
std::string QuoteExecArgument(const std::string& argument);
// mimeapps.list with the program as the default for both types, where the default is
// absent, empty or already the program; everything else kept as it was.
std::string WithDefaultApplications(const std::string& mimeApps);
// mimeapps.list without the program as a default.
std::string WithoutDefaultApplications(const std::string& mimeApps);

// How the MIME database is refreshed: waited for, or left to run on its own (a
// start with windows does not wait for it; a refresh that did not finish runs again
// at the next start, since the database's cache is then missing).
enum class MimeRefresh { wait, detached };

// Writes the files that differ and refreshes the user's MIME database when its
// description changed. True when every step succeeded (a detached refresh counts
// once it started).
bool RegisterDesktopTypes(const RegistrationFolders& folders, const std::string& programPath,
                          MimeRefresh refresh = MimeRefresh::wait);
// Removes the program's files and defaults.
bool UnregisterDesktopTypes(const RegistrationFolders& folders);

} // namespace glyph
