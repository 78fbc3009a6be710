// Registration of the program with the desktop: a shared-mime-info description of
// label documents (.gmd) and label templates (.ldt) with their icons, a desktop entry
// that opens them ("Exec": the program path, /dde and the files), a hidden second
// entry that prints one (the program path, /p and the file: offered among the
// programs a file manager opens the types with, never their default, and named so
// that it comes after the open entry wherever the desktop lists the types' programs
// by their entries' names), the
// icons in the user's hicolor icon theme and, where the user has chosen no other
// program, the program as their default application. Everything goes to the user's
// own XDG folders; a file is written only when its content differs, so a second start
// changes nothing. Failures are silent: the program then runs unregistered.
#pragma once

#include <string>

namespace glyph {

inline constexpr const char* kDocumentMimeType = "application/x-glyphmill-document";
inline constexpr const char* kTemplateMimeType = "application/x-glyphmill-template";
inline constexpr const char* kDesktopFileName = "glyphmill.desktop";
// A desktop without a list of defaults takes the first program its entries' cache
// names for a type, and that cache lists the entries in the byte order of their
// names: "_" sorts after ".", so the print entry comes after glyphmill.desktop.
inline constexpr const char* kPrintDesktopFileName = "glyphmill_print.desktop";
// The print entry's name in earlier registrations, which sorted before the open
// entry: removed where it is found.
inline constexpr const char* kFormerPrintDesktopFileName = "glyphmill-print.desktop";
// The icon names in the icon theme: the program's, and each type's under the name the
// desktop derives from the type ("/" as "-").
inline constexpr const char* kProgramIconName = "glyphmill";
inline constexpr const char* kDocumentIconName = "application-x-glyphmill-document";
inline constexpr const char* kTemplateIconName = "application-x-glyphmill-template";

// The print entry's name.
inline constexpr int IDS_DESKTOP_PRINT_NAME = 19125;

struct RegistrationFolders {
    std::string dataHome;    // $XDG_DATA_HOME (applications/, mime/)
    std::string configHome;  // $XDG_CONFIG_HOME (mimeapps.list)
};

// The texts the desktop shows besides the program's name: English (the desktop's
// default) and Simplified Chinese.
struct DesktopTexts {
    std::string printName;          // the print entry's name
    std::string printNameChinese;
    std::string documentTypeChinese; // the types' descriptions in Chinese
    std::string templateTypeChinese;
};

// The user's folders from the environment ($XDG_DATA_HOME else ~/.local/share).
RegistrationFolders UserRegistrationFolders();
// The texts from the string tables: English from the English pack (the built-in
// table's text when no pack is found), Chinese from the built-in table; a type's
// description is its filter name in the file dialogs, without the pattern.
DesktopTexts LoadDesktopTexts();

// The desktop entry for the program at that path.
std::string DesktopEntryText(const std::string& programPath);
// The hidden entry that prints a file of either type.
std::string PrintDesktopEntryText(const std::string& programPath, const DesktopTexts& texts);
// The shared-mime-info description of the two file types.
std::string MimeInfoText(const DesktopTexts& texts);
// One argument of a desktop entry's Exec key: as it is when it holds none of the
// format's reserved characters (tools that read the program from the key take its
// first word as it stands), else in double quotes as the format asks; "%" is doubled
// either way.
std::string QuoteExecArgument(const std::string& argument);
// mimeapps.list with the program as the default for both types, where the default is
// absent, empty or already the program; everything else kept as it was.
std::string WithDefaultApplications(const std::string& mimeApps);
// mimeapps.list without the program as a default.
std::string WithoutDefaultApplications(const std::string& mimeApps);

// How the MIME database and the desktop entries' cache are refreshed: waited for, or
// left to run on their own (a start with windows does not wait for them; a refresh
// that did not finish runs again
// at the next start, since the database's cache is then missing).
enum class MimeRefresh { wait, detached };

// Writes the files that differ and refreshes the user's MIME database and entries'
// cache when what they are made from changed. True when every step succeeded (a detached refresh counts
// once it started).
bool RegisterDesktopTypes(const RegistrationFolders& folders, const std::string& programPath,
                          MimeRefresh refresh = MimeRefresh::wait);
// Removes the program's files (entries, icons, type description) and defaults.
bool UnregisterDesktopTypes(const RegistrationFolders& folders);

} // namespace glyph
