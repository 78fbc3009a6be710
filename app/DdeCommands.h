// The shell's commands to a running program, as the desktop entry's verbs send them:
// "[open("file")]", "[print("file")]" and "[printto("file","printer","driver","port")]",
// one or more in a row. Command names ignore case; each argument is a double-quoted
// text in which a double quote is written twice. Anything else refuses the whole
// request: the program acts on none of it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

enum class DdeVerb { open, print, printTo };

struct DdeCommand {
    DdeVerb verb = DdeVerb::open;
    std::vector<std::string> args;  // the file first; print-to adds printer, driver, port
    friend bool operator==(const DdeCommand&, const DdeCommand&) = default;
};

// Requests longer than this are refused.
inline constexpr std::size_t kMaxDdeRequestBytes = 256 * 1024;

// The commands of a request; nullopt when any part of it is malformed.
std::optional<std::vector<DdeCommand>> ParseDdeRequest(std::string_view request);

// What the running program does for each verb, with the command's file: true when
// it was carried out (the file opened; the print sent to the printer), false when
// not (the file cannot be opened, the print failed or was cancelled).
struct DdeActions {
    std::function<bool(const std::string& file)> open;
    std::function<bool(const std::string& file)> print; // print and print-to
};
// Carries out a request's commands in order, each whatever became of the ones
// before it; true only when every one was carried out. The answer on the socket.
bool CarryOutDdeCommands(const std::vector<DdeCommand>& commands, const DdeActions& actions);
// The request that opens these files.
std::string MakeDdeOpenRequest(const std::vector<std::string>& files);

// The file name of the socket of a program that shows no display (no display key).
inline constexpr const char* kDdeSocketName = "glyphmill.dde";
// The display a program's windows are on, as its request socket is named by it: a
// program takes only requests of starts on its own display. The X display (DISPLAY)
// when one is named, else the Wayland one. One display's spellings give one key: the
// screen number, leading zeros of the display number and the host "unix" (the local
// socket) are left out, and a host name's case does not count (":0", ":0.0",
// "unix:0" and ":00" alike). A host that is named ("localhost:10") is another display
// than the local one of that number (":10"): a forwarded display of a remote login is
// reached over TCP, and the local socket of that number may be another server's.
// The key holds only letters, digits, '-' and "%XX" escapes of every other byte,
// so a display name never brings a '/', a '.' or a NUL into the socket's path.
// Empty when neither names a display.
std::string DdeDisplayKey(const std::string& xDisplay, const std::string& waylandDisplay);
// The socket's file name for a display key: "glyphmill-<key>.dde", kDdeSocketName
// for none.
std::string DdeSocketNameFor(const std::string& displayKey);
// The socket for the display key in `runtimeFolder` when that is an absolute path to
// a folder of this user that no one else may enter; else in a folder
// "glyphmill-<uid>" under `tempFolder`, made with mode 0700 when missing and refused
// when it is a link, not this user's or open to others. Empty when neither serves.
// A name too long for a socket address is shortened to a digest of the key
// ("glyphmill-h<16 hex digits>.dde").
std::string DdeSocketPathIn(const std::string& runtimeFolder, const std::string& tempFolder,
                            const std::string& displayKey);
// The same for $XDG_RUNTIME_DIR, $TMPDIR (else /tmp) and the display of $DISPLAY
// (else $WAYLAND_DISPLAY).
std::string DdeSocketPath();
// The private folder the socket goes to under `tempFolder`, and the one under $TMPDIR
// (else /tmp): what a message names when no socket can be made.
std::string DdeFallbackFolderIn(const std::string& tempFolder);
std::string DdeFallbackFolder();

} // namespace glyph
