#include "app/DesktopRegistration.h"

#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace glyph {

namespace {

constexpr std::string_view kDefaultsSection = "[Default Applications]";
constexpr const char* kMimeTypes[] = {kDocumentMimeType, kTemplateMimeType};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Writes the text unless the file already holds it. True when the file holds it.
bool WriteIfDifferent(const std::string& path, const std::string& text, bool& changed)
{
    changed = false;
    if (Exists(path) && ReadText(path) == text)
        return true;
    try {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFileAtomically(path, text);
    } catch (const std::exception&) {
        return false;
    }
    changed = true;
    return true;
}

// Runs a program with fixed arguments (no shell) and waits for it; true on status 0.
bool Run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Rewrites the [Default Applications] entries of the two types; `assign` answers
// the new value (empty to drop the entry) from the old one.
template <typename Assign>
std::string EditDefaults(const std::string& mimeApps, Assign assign)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < mimeApps.size()) {
        const auto end = mimeApps.find('\n', start);
        lines.push_back(mimeApps.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? mimeApps.size() : end + 1;
    }
    // The section's range and the entries of our types in it.
    auto section = std::find(lines.begin(), lines.end(), std::string(kDefaultsSection));
    if (section == lines.end()) {
        if (!lines.empty() && !lines.back().empty())
            lines.emplace_back();
        lines.emplace_back(kDefaultsSection);
        section = lines.end() - 1;
    }
    auto sectionEnd = std::find_if(section + 1, lines.end(), [](const std::string& l) { return l.rfind('[', 0) == 0; });
    for (const char* type : kMimeTypes) {
        const std::string key = std::string(type) + "=";
        auto entry = std::find_if(section + 1, sectionEnd, [&](const std::string& l) { return l.rfind(key, 0) == 0; });
        const std::string old = entry == sectionEnd ? std::string() : entry->substr(key.size());
        const std::string value = assign(old);
        if (entry != sectionEnd) {
            if (value.empty())
                lines.erase(entry);
            else
                *entry = key + value;
        } else if (!value.empty()) {
            lines.insert(sectionEnd, key + value);
        }
        section = std::find(lines.begin(), lines.end(), std::string(kDefaultsSection));
        sectionEnd = std::find_if(section + 1, lines.end(), [](const std::string& l) { return l.rfind('[', 0) == 0; });
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

bool IsOurs(const std::string& value)
{
    return value == kDesktopFileName || value == std::string(kDesktopFileName) + ";";
}

} // namespace

RegistrationFolders UserRegistrationFolders()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    return {dataHome && *dataHome == '/' ? std::string(dataHome) : GetHomeFolder() + "/.local/share",
            GetConfigFolder()};
}

std::string QuoteExecArgument(const std::string& argument)
{
    // Inside double quotes '"', '`', '$' and '\' take a backslash; the key's value
    // escapes every backslash once more, and '%' is doubled.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '\\')
            quoted += "\\\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string DesktopEntryText(const std::string& programPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Glyphmill\n"
           "Comment=Label design and printing\n"
           "Exec=" + QuoteExecArgument(programPath) + " /dde %F\n"
           "MimeType=" + std::string(kDocumentMimeType) + ";" + kTemplateMimeType + ";\n"
           "Terminal=false\n"
           "Categories=Office;Graphics;\n";
}

std::string MimeInfoText()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + std::string(kDocumentMimeType) + "\">\n"
           "    <comment>Glyphmill Document</comment>\n"
           "    <glob pattern=\"*.gmd\"/>\n"
           "  </mime-type>\n"
           "  <mime-type type=\"" + std::string(kTemplateMimeType) + "\">\n"
           "    <comment>Glyphmill Template</comment>\n"
           "    <glob pattern=\"*.ldt\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string WithDefaultApplications(const std::string& mimeApps)
{
    return EditDefaults(mimeApps, [](const std::string& old) {
        return old.empty() || IsOurs(old) ? std::string(kDesktopFileName) : old;
    });
}

std::string WithoutDefaultApplications(const std::string& mimeApps)
{
    return EditDefaults(mimeApps, [](const std::string& old) { return IsOurs(old) ? std::string() : old; });
}

bool RegisterDesktopTypes(const RegistrationFolders& folders, const std::string& programPath, MimeRefresh refresh)
{
    bool changed = false;
    const std::string mimeFolder = folders.dataHome + "/mime";
    bool ok = WriteIfDifferent(mimeFolder + "/packages/glyphmill.xml", MimeInfoText(), changed);
    if (ok && (changed || !Exists(mimeFolder + "/mime.cache"))) {
        // Detached, the refresh runs in a session of its own (setsid forks it and ends
        // at once), so the program neither waits for it nor has to collect it.
        ok = refresh == MimeRefresh::wait ? Run({"update-mime-database", mimeFolder})
                                          : Run({"setsid", "-f", "update-mime-database", mimeFolder});
    }
    ok = ok && WriteIfDifferent(folders.dataHome + "/applications/" + kDesktopFileName, DesktopEntryText(programPath),
                                changed);
    const std::string listPath = folders.configHome + "/mimeapps.list";
    const std::string list = ReadText(listPath);
    return ok && WriteIfDifferent(listPath, WithDefaultApplications(list), changed);
}

bool UnregisterDesktopTypes(const RegistrationFolders& folders)
{
    std::error_code ec;
    bool ok = true;
    const std::string mimeFolder = folders.dataHome + "/mime";
    if (std::filesystem::remove(mimeFolder + "/packages/glyphmill.xml", ec))
        ok = Run({"update-mime-database", mimeFolder});
    std::filesystem::remove(folders.dataHome + "/applications/" + kDesktopFileName, ec);
    const std::string listPath = folders.configHome + "/mimeapps.list";
    if (!Exists(listPath))
        return ok;
    bool changed = false;
    return WriteIfDifferent(listPath, WithoutDefaultApplications(ReadText(listPath)), changed) && ok;
}

} // namespace glyph
