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

// The file name of the socket the running program takes requests on.
inline constexpr const char* kDdeSocketName = "glyphmill.dde";
// The socket in `runtimeFolder` when that is an absolute path to a folder of this
// user that no one else may enter; else in a folder "glyphmill-<uid>" under
// `tempFolder`, made with mode 0700 when missing and refused when it is a link, not
// this user's or open to others. Empty when neither serves.
std::string DdeSocketPathIn(const std::string& runtimeFolder, const std::string& tempFolder);
// The same for $XDG_RUNTIME_DIR and $TMPDIR (else /tmp).
std::string DdeSocketPath();
// The private folder the socket goes to under `tempFolder`, and the one under $TMPDIR
// (else /tmp): what a message names when no socket can be made.
std::string DdeFallbackFolderIn(const std::string& tempFolder);
std::string DdeFallbackFolder();

} // namespace glyph
