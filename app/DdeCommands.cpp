/*
 * Parses a request text into commands with a small cursor reader that refuses the whole text at
 * the first malformed part, runs the commands through caller-given actions, and builds the open
 * request that a start sends. It also derives the request socket's path: a display key from
 * DISPLAY or WAYLAND_DISPLAY, then a file name from that key, then a folder that must pass the
 * private-folder check. A digest name replaces the key when the path outgrows a socket address.
 * DdeSocketPath feeds the environment into DdeSocketPathIn.
 */
#include "app/DdeCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace glyph {

namespace {

struct VerbName {
    std::string_view name;
    DdeVerb verb;
    std::size_t minArgs;
    std::size_t maxArgs;
};

// Names are compared with the lowercased name the reader collects, so they stay lowercase here;
// open and print take exactly the file, and printto takes the file plus up to three more.
constexpr VerbName kVerbs[] = {
    {"open", DdeVerb::open, 1, 1},
    {"print", DdeVerb::print, 1, 1},
    {"printto", DdeVerb::printTo, 1, 4},
};

// Cursor over the request text; each read advances m_pos only past what it accepts, so a failed
// Take leaves the position unchanged.
class CRequestReader {
public:
    explicit CRequestReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }
    bool Take(char c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Collects letters only, lowercased, and stops at the first other byte; with none it returns
    // empty, which matches no verb.
    std::string Name()
    {
        std::string name;
        while (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos])))
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[m_pos++]))));
        return name;
    }
    // A double-quoted text with "" for a quote; nullopt when unterminated.
    std::optional<std::string> Quoted()
    {
        if (!Take('"'))
            return std::nullopt;
        std::string value;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c != '"') {
                // A NUL inside the quotes refuses the argument, so no parsed argument holds a NUL.
                if (c == '\0')
                    return std::nullopt;
                value.push_back(c);
                continue;
            }
            // A doubled quote stands for one quote and a lone quote ends the text: "a""b" gives
            // a"b.
            if (!Take('"'))
                return value;
            value.push_back('"');
        }
        return std::nullopt;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A folder (not a link) of this user that no one else may enter.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR; mode & 077 being zero
    // means no group or other permission bits.
    return !path.empty() && path.front() == '/' && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace

std::optional<std::vector<DdeCommand>> ParseDdeRequest(std::string_view request)
{
    if (request.empty() || request.size() > kMaxDdeRequestBytes)
        return std::nullopt;
    CRequestReader reader(request);
    std::vector<DdeCommand> commands;
    while (!reader.AtEnd()) {
        if (!reader.Take('['))
            return std::nullopt;
        const std::string name = reader.Name();
        const auto verb = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const VerbName& v) { return v.name == name; });
        if (verb == std::end(kVerbs) || !reader.Take('('))
            return std::nullopt;
        DdeCommand command{verb->verb, {}};
        // At least one argument is required: "[open()]" fails because Quoted finds no opening
        // quote.
        do {
            auto arg = reader.Quoted();
            if (!arg)
                return std::nullopt;
            command.args.push_back(std::move(*arg));
        } while (reader.Take(','));
        if (!reader.Take(')') || !reader.Take(']'))
            return std::nullopt;
        // The count is checked only after the closing brackets; an empty file refuses the request,
        // and args[0] exists because the loop pushed one.
        if (command.args.size() < verb->minArgs || command.args.size() > verb->maxArgs || command.args[0].empty())
            return std::nullopt;
        commands.push_back(std::move(command));
    }
    return commands;
}

bool CarryOutDdeCommands(const std::vector<DdeCommand>& commands, const DdeActions& actions)
{
    // An empty list reports not done.
    bool done = !commands.empty();
    for (const DdeCommand& command : commands) {
        const auto& action = command.verb == DdeVerb::open ? actions.open : actions.print;
        // A missing action counts as not carried out; printTo goes to the print action with the
        // file only.
        const bool carriedOut = action && action(command.args.front());
        done = carriedOut && done;
    }
    return done;
}

// Doubling each quote lets ParseDdeRequest read the name back unchanged; an empty list gives an
// empty request, which the parser refuses.
std::string MakeDdeOpenRequest(const std::vector<std::string>& files)
{
    std::string request;
    for (const std::string& file : files) {
        request += "[open(\"";
        for (const char c : file)
            request += c == '"' ? std::string("\"\"") : std::string(1, c);
        request += "\")]";
    }
    return request;
}

namespace {

// Letters, digits and '-' as they are; every other byte as "%XX".
std::string EscapedForName(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The byte < 0x80 test keeps non-ASCII letters escaped; "a.b" gives "a%2Eb".
        if (std::isalnum(byte) && byte < 0x80)
            escaped += c;
        else if (c == '-')
            escaped += c;
        else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The key of an X display name "[host]:number[.screen]"; nullopt when the name is
// not of that form.
std::optional<std::string> XDisplayKey(std::string_view name)
{
    // The last colon splits host from number, so the host part may itself hold colons.
    const auto colon = name.rfind(':');
    if (colon == std::string_view::npos || name.find('/') != std::string_view::npos)
        return std::nullopt;
    std::string_view number = name.substr(colon + 1);
    if (const auto dot = number.find('.'); dot != std::string_view::npos) {
        if (!AllDigits(number.substr(dot + 1)))
            return std::nullopt;
        number = number.substr(0, dot);
    }
    if (!AllDigits(number))
        return std::nullopt;
    // Drops leading zeros but keeps the last digit: "00" gives "0", "010" gives "10".
    number.remove_prefix(std::min(number.find_first_not_of('0'), number.size() - 1));
    std::string host(name.substr(0, colon));
    std::transform(host.begin(), host.end(), host.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    std::string key = "x" + std::string(number);
    // "Unix:00.1" gives "x0", while "localhost:10" gives "x10-localhost".
    if (!host.empty() && host != "unix")
        key += "-" + EscapedForName(host);
    return key;
}

// 64-bit FNV-1a of the text, as 16 hexadecimal digits.
std::string Digest(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    // 16 digits plus the terminating NUL fill the 17 bytes.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// The longest path a Unix socket's address holds.
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

} // namespace

std::string DdeDisplayKey(const std::string& xDisplay, const std::string& waylandDisplay)
{
    if (!xDisplay.empty()) {
        // A name of no known form still names a display of its own.
        const auto key = XDisplayKey(xDisplay);
        // "weird" has no colon, so its key is "d-weird".
        return key ? *key : "d-" + EscapedForName(xDisplay);
    }
    return waylandDisplay.empty() ? std::string() : "w-" + EscapedForName(waylandDisplay);
}

std::string DdeSocketNameFor(const std::string& displayKey)
{
    return displayKey.empty() ? std::string(kDdeSocketName) : "glyphmill-" + displayKey + ".dde";
}

std::string DdeSocketPathIn(const std::string& runtimeFolder, const std::string& tempFolder,
                            const std::string& displayKey)
{
    std::string folder;
    if (IsPrivateFolder(runtimeFolder)) {
        folder = runtimeFolder;
    } else {
        if (tempFolder.empty() || tempFolder.front() != '/')
            return {};
        folder = DdeFallbackFolderIn(tempFolder);
        ::mkdir(folder.c_str(), 0700); // an existing one is judged below
        if (!IsPrivateFolder(folder))
            return {};
    }
    std::string path = folder + "/" + DdeSocketNameFor(displayKey);
    // The digest name has a fixed length whatever the key, so a long escaped host name no longer
    // lengthens the path.
    if (path.size() > kMaxSocketPath)
        path = folder + "/" + DdeSocketNameFor("h" + Digest(displayKey));
    return path;
}

std::string DdeFallbackFolderIn(const std::string& tempFolder)
{
    return tempFolder + "/glyphmill-" + std::to_string(::getuid());
}

namespace {

std::string TempFolder()
{
    const char* temp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return temp && *temp ? temp : "/tmp";
}

} // namespace

std::string DdeSocketPath()
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return DdeSocketPathIn(variable("XDG_RUNTIME_DIR"), TempFolder(),
                           DdeDisplayKey(variable("DISPLAY"), variable("WAYLAND_DISPLAY")));
}

std::string DdeFallbackFolder() { return DdeFallbackFolderIn(TempFolder()); }

} // namespace glyph
