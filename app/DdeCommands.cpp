#include "app/DdeCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace glyph {

namespace {

struct VerbName {
    std::string_view name;
    DdeVerb verb;
    std::size_t minArgs;
    std::size_t maxArgs;
};

constexpr VerbName kVerbs[] = {
    {"open", DdeVerb::open, 1, 1},
    {"print", DdeVerb::print, 1, 1},
    {"printto", DdeVerb::printTo, 1, 4},
};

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
                if (c == '\0')
                    return std::nullopt;
                value.push_back(c);
                continue;
            }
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
        do {
            auto arg = reader.Quoted();
            if (!arg)
                return std::nullopt;
            command.args.push_back(std::move(*arg));
        } while (reader.Take(','));
        if (!reader.Take(')') || !reader.Take(']'))
            return std::nullopt;
        if (command.args.size() < verb->minArgs || command.args.size() > verb->maxArgs || command.args[0].empty())
            return std::nullopt;
        commands.push_back(std::move(command));
    }
    return commands;
}

bool CarryOutDdeCommands(const std::vector<DdeCommand>& commands, const DdeActions& actions)
{
    bool done = !commands.empty();
    for (const DdeCommand& command : commands) {
        const auto& action = command.verb == DdeVerb::open ? actions.open : actions.print;
        const bool carriedOut = action && action(command.args.front());
        done = carriedOut && done;
    }
    return done;
}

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

std::string DdeSocketPathIn(const std::string& runtimeFolder, const std::string& tempFolder)
{
    if (IsPrivateFolder(runtimeFolder))
        return runtimeFolder + "/" + kDdeSocketName;
    if (tempFolder.empty() || tempFolder.front() != '/')
        return {};
    const std::string folder = DdeFallbackFolderIn(tempFolder);
    ::mkdir(folder.c_str(), 0700); // an existing one is judged below
    return IsPrivateFolder(folder) ? folder + "/" + kDdeSocketName : std::string();
}

std::string DdeFallbackFolderIn(const std::string& tempFolder)
{
    return tempFolder + "/glyphmill-" + std::to_string(::getuid());
}

namespace {

std::string TempFolder()
{
    const char* temp = std::getenv("TMPDIR");
    return temp && *temp ? temp : "/tmp";
}

} // namespace

std::string DdeSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return DdeSocketPathIn(runtime ? runtime : "", TempFolder());
}

std::string DdeFallbackFolder() { return DdeFallbackFolderIn(TempFolder()); }

} // namespace glyph
