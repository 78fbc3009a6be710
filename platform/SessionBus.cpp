/*
 * Decides whether the toolkit's GSettings store must be redirected, by probing the session bus the
 * way GLib looks for it. ChooseToolkitSettingsBackend reads the three variables, and
 * ToolkitSettingsBackend and SessionBusReachable judge them. SessionBusReachable walks each ';'
 * entry of the bus address through EntryReachable, which unescapes the socket name and hands it to
 * the SocketAnswers probe. When the process chooses for itself, that probe is SocketAccepts. Only
 * ChooseToolkitSettingsBackend touches the process environment, and only to set GSETTINGS_BACKEND.
 */
#include "platform/SessionBus.h"

#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace glyph {

namespace {

constexpr const char* kKeyfileBackend = "keyfile";
constexpr const char* kMemoryBackend = "memory";
constexpr const char* kKeyfileFolderBelowConfig = "glib-2.0/settings";

// A value of a D-Bus address with its "%XX" escapes undone; nullopt when an escape
// is broken.
std::optional<std::string> Unescaped(std::string_view value)
{
    // Gives a hex digit's value in either case, or -1 for any other character, and that -1 refuses
    // the whole value.
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            text += value[i];
            continue;
        }
        // An escape needs two more characters: in "ab%4" the '%' at index 2 has only one after it,
        // so the value is refused rather than read past its end.
        if (i + 2 >= value.size())
            return std::nullopt;
        const int high = digit(value[i + 1]);
        const int low = digit(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Example: "%2F" gives 2*16+15 = 47, the character '/', and i then skips both digits.
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return text;
}

// Whether one entry of an address ("transport:key=value,...") can be reached.
bool EntryReachable(std::string_view entry, const SocketAnswers& answers)
{
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos)
        return false; // not an address: GLib refuses it too
    // Only unix entries are tried; any other transport counts as reachable, so the environment is
    // left to dconf.
    if (entry.substr(0, colon) != "unix")
        return true; // a transport that cannot be tried here
    std::string_view keys = entry.substr(colon + 1);
    while (!keys.empty()) {
        const auto comma = keys.find(',');
        const std::string_view pair = keys.substr(0, comma);
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract")
            continue;
        const auto name = Unescaped(pair.substr(equals + 1));
        // The first path or abstract key decides the entry; an empty or badly escaped name, or an
        // empty probe, makes it unreachable.
        return name && !name->empty() && answers && answers(*name, key == "abstract");
    }
    return false; // a unix address to listen on (dir, tmpdir), not to connect to
}

bool SocketAccepts(const std::string& name, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // The name and the NUL that goes with it (a trailing one for a path, the leading marker for an
    // abstract name) must fit in sun_path; address{} zero-filled it, so sun_path[0] is already
    // that marker.
    if (name.empty() || name.size() + offset >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    // A path counts its trailing NUL and an abstract name does not: "/tmp/s" gives the offset of
    // sun_path plus 7, the abstract "x" plus 2.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool accepted = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return accepted;
}

std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

bool SessionBusReachable(const SessionBusEnvironment& environment, const SocketAnswers& answers)
{
    // A set, non-empty address is the only place looked, and XDG_RUNTIME_DIR is then ignored; an
    // empty entry, such as the one after a trailing ';', has no colon and counts as unreachable.
    if (environment.busAddress && !environment.busAddress->empty()) {
        std::string_view entries = *environment.busAddress;
        while (!entries.empty()) {
            const auto semicolon = entries.find(';');
            if (EntryReachable(entries.substr(0, semicolon), answers))
                return true;
            entries = semicolon == std::string_view::npos ? std::string_view() : entries.substr(semicolon + 1);
        }
        return false;
    }
    const std::string& runtime = environment.runtimeFolder.value_or("");
    // Without an address, only an absolute runtime folder is tried, at its socket "bus".
    return !runtime.empty() && runtime.front() == '/' && answers && answers(runtime + "/bus", false);
}

std::string ToolkitKeyfileFolder() { return GetConfigFolder() + "/" + kKeyfileFolderBelowConfig; }

std::string ToolkitSettingsBackend(const SessionBusEnvironment& environment, const SocketAnswers& answers)
{
    // Any store the user named, even "memory", is kept as it is.
    if (environment.settingsBackend && !environment.settingsBackend->empty())
        return {};
    return SessionBusReachable(environment, answers) ? std::string() : std::string(kKeyfileBackend);
}

ToolkitSettingsChoice ChooseToolkitSettingsBackend()
{
    const SessionBusEnvironment environment{Variable("DBUS_SESSION_BUS_ADDRESS"), Variable("XDG_RUNTIME_DIR"),
                                            Variable("GSETTINGS_BACKEND")};
    ToolkitSettingsChoice choice;
    choice.backend = ToolkitSettingsBackend(environment, SocketAccepts);
    // The folders are judged only where the keyfile would be used.
    if (choice.backend == kKeyfileBackend) {
        // An empty result means no folder was refused; otherwise the keyfile store gives way to
        // the memory store, and the folder is returned for the caller to report.
        choice.refusedFolder = FolderOthersMayChange("/", ToolkitKeyfileFolder());
        if (!choice.refusedFolder.empty())
            choice.backend = kMemoryBackend;
    }
    if (!choice.backend.empty())
        ::setenv("GSETTINGS_BACKEND", choice.backend.c_str(), 1);
    return choice;
}

} // namespace glyph
