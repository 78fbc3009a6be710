#include "app/DesktopRegistration.h"

#include "app/DesktopIcons.h"
#include "dialogs/Language.h"
#include "document/DocumentFile.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "services/FileFilters.h"
#include "services/Resources.h"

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
constexpr const char* kMimePackage = "mime/packages/glyphmill.xml";
// Largest file of the user's desktop set-up read (a type list, an entry, an icon).
constexpr std::size_t kMaxOwnTextBytes = 1 << 20;

// The icons in the user's hicolor theme, under the data home.
struct IconFile {
    const char* path;
    std::span<const std::uint8_t> (*svg)();
};
const IconFile kIconFiles[] = {
    {"icons/hicolor/scalable/apps/glyphmill.svg", ProgramIconSvg},
    {"icons/hicolor/scalable/mimetypes/application-x-glyphmill-document.svg", DocumentIconSvg},
    {"icons/hicolor/scalable/mimetypes/application-x-glyphmill-template.svg", TemplateIconSvg},
};

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The file's text below the user's folder (a link on the way followed only to a
// folder or file of this user); empty when there is none or it cannot be read.
std::string ReadOwnText(const OwnPath& path)
{
    try {
        const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kMaxOwnTextBytes);
        return {bytes.begin(), bytes.end()};
    } catch (const CFileException&) {
        return {};
    }
}

// Writes the text below the user's folder unless the file already holds it, the
// missing folders made; a link on the way leads only to a folder or file of this
// user. True when the file holds it.
bool WriteIfDifferent(const OwnPath& path, const std::string& text, bool& changed)
{
    changed = false;
    try {
        const std::vector<std::uint8_t> now = ReadWholeFile(path, kMaxOwnTextBytes);
        if (std::string(now.begin(), now.end()) == text)
            return true;
    } catch (const CFileException&) {
    }
    try {
        WriteFileAtomically(path, text);
    } catch (const std::exception&) {
        return false;
    }
    changed = true;
    return true;
}

// Removes the file below the user's folder, its folders taken as above; true when
// it was there.
bool RemoveOwn(const OwnPath& path)
{
    try {
        return RemoveOwnFile(path);
    } catch (const CFileException&) {
        return false;
    }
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

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

bool IsHeader(const std::string& line) { return line.rfind('[', 0) == 0; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsBlank(const std::string& line) { return std::all_of(line.begin(), line.end(), IsSpace); }

// Rewrites the [Default Applications] entries of the two types; `assign` answers
// the new value (empty to drop the entry) from the old one. A missing section is
// added only when an entry is to be written into it.
template <typename Assign>
std::string EditDefaults(const std::string& mimeApps, Assign assign)
{
    std::vector<std::string> lines = Lines(mimeApps);
    const auto findSection = [&lines] { return std::find(lines.begin(), lines.end(), std::string(kDefaultsSection)); };
    for (const char* type : kMimeTypes) {
        const std::string key = std::string(type) + "=";
        const auto section = findSection();
        const bool hasSection = section != lines.end();
        auto sectionEnd = hasSection ? std::find_if(section + 1, lines.end(), IsHeader) : lines.end();
        const auto isEntry = [&key](const std::string& l) { return l.rfind(key, 0) == 0; };
        const auto entry = hasSection ? std::find_if(section + 1, sectionEnd, isEntry) : lines.end();
        const bool found = entry != sectionEnd;
        const std::string value = assign(found ? entry->substr(key.size()) : std::string());
        if (found) {
            if (value.empty())
                lines.erase(entry);
            else
                *entry = key + value;
        } else if (!value.empty()) {
            if (!hasSection) {
                if (!lines.empty() && !lines.back().empty())
                    lines.emplace_back();
                lines.emplace_back(kDefaultsSection);
                sectionEnd = lines.end();
            }
            lines.insert(sectionEnd, key + value);
        }
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// The text without a [Default Applications] header that has nothing but blank lines
// under it; when that section ended the text, the blank lines that parted it from
// the section before it go too.
std::string WithoutEmptyDefaultsSection(const std::string& mimeApps)
{
    std::vector<std::string> lines = Lines(mimeApps);
    const auto section = std::find(lines.begin(), lines.end(), std::string(kDefaultsSection));
    if (section == lines.end())
        return mimeApps;
    const auto sectionEnd = std::find_if(section + 1, lines.end(), IsHeader);
    if (!std::all_of(section + 1, sectionEnd, IsBlank))
        return mimeApps;
    auto first = section;
    if (sectionEnd == lines.end())
        while (first != lines.begin() && IsBlank(*(first - 1)))
            --first;
    lines.erase(first, sectionEnd);
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// A filter name without its pattern: "Label Files (*.gmd)" gives "Label Files".
std::string WithoutPattern(std::string name)
{
    name = name.substr(0, name.find('('));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

std::string XmlText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// A value of a desktop entry's key: line breaks and backslashes escaped.
std::string EntryValue(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string MimeTypesLine()
{
    return "MimeType=" + std::string(kDocumentMimeType) + ";" + kTemplateMimeType + ";\n";
}

// A list of defaults with nothing left in it but blank lines.
bool HoldsNothing(const std::string& mimeApps) { return std::all_of(mimeApps.begin(), mimeApps.end(), IsSpace); }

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
    // The characters the desktop entry format reserves: an argument with any of them
    // (or an empty one) is quoted.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    if (!argument.empty() && argument.find_first_of(kReserved) == std::string::npos) {
        std::string plain;
        for (const char c : argument) {
            if (c == '%')
                plain += '%';
            plain += c;
        }
        return plain;
    }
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

DesktopTexts LoadDesktopTexts()
{
    const IResourceSource& chinese = BuiltInResources();
    const auto text = [](const IResourceSource& source, int id) { return source.String(id).value_or(std::string()); };
    DesktopTexts texts;
    texts.printNameChinese = text(chinese, IDS_DESKTOP_PRINT_NAME);
    texts.documentTypeChinese =
        WithoutPattern(DocumentStringField(text(chinese, IDS_DOCUMENT_FILTER), DOCSTRING_FILTER_NAME));
    texts.templateTypeChinese = WithoutPattern(text(chinese, IDS_TEMPLATE_FILTER));
    texts.printName = texts.printNameChinese;
    const std::string englishPack = FindLanguagePack(LANGUAGE_ENGLISH, LanguagePackFolders());
    if (!englishPack.empty())
        if (const auto english = CResourcePack::Load(englishPack))
            texts.printName = english->String(IDS_DESKTOP_PRINT_NAME).value_or(texts.printName);
    return texts;
}

std::string DesktopEntryText(const std::string& programPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Glyphmill\n"
           "Comment=Label design and printing\n"
           "Icon=" + std::string(kProgramIconName) + "\n"
           "Exec=" + QuoteExecArgument(programPath) + " /dde %F\n" +
           MimeTypesLine() +
           "Terminal=false\n"
           "Categories=Office;\n";
}

std::string PrintDesktopEntryText(const std::string& programPath, const DesktopTexts& texts)
{
    // One file a start: /p prints one document (the running program's windows show
    // its questions) and ends.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + EntryValue(texts.printName) + "\n"
           "Name[zh_CN]=" + EntryValue(texts.printNameChinese) + "\n"
           "Icon=" + kProgramIconName + "\n"
           "Exec=" + QuoteExecArgument(programPath) + " /p %f\n" +
           MimeTypesLine() +
           "NoDisplay=true\n"
           "Terminal=false\n";
}

std::string MimeInfoText(const DesktopTexts& texts)
{
    const auto type = [](const char* name, const char* english, const std::string& chinese, const char* icon,
                         const char* glob) {
        return "  <mime-type type=\"" + std::string(name) + "\">\n"
               "    <comment>" + english + "</comment>\n" +
               (chinese.empty() ? std::string() : "    <comment xml:lang=\"zh_CN\">" + XmlText(chinese) + "</comment>\n") +
               "    <icon name=\"" + icon + "\"/>\n"
               "    <glob pattern=\"" + glob + "\"/>\n"
               "  </mime-type>\n";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
           type(kDocumentMimeType, "Glyphmill Document", texts.documentTypeChinese, kDocumentIconName, "*.gmd") +
           type(kTemplateMimeType, "Glyphmill Template", texts.templateTypeChinese, kTemplateIconName, "*.ldt") +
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
    const std::string edited =
        EditDefaults(mimeApps, [](const std::string& old) { return IsOurs(old) ? std::string() : old; });
    // Only a section this edit emptied goes: one the user left empty stays as it was.
    if (Lines(edited) == Lines(mimeApps))
        return mimeApps;
    return WithoutEmptyDefaultsSection(edited);
}

bool RegisterDesktopTypes(const RegistrationFolders& folders, const std::string& programPath, MimeRefresh refresh)
{
    // A database the desktop reads (MIME types, the types' programs) is made again by
    // its tool when what it is made from changed, or when it is missing (a refresh
    // that never finished). Detached, the refresh runs in a session of its own
    // (setsid forks it and ends at once), so the program neither waits for it nor
    // has to collect it.
    const auto refreshed = [refresh](bool changed, const std::string& database, const char* tool,
                                     const std::string& folder) {
        if (!changed && Exists(database))
            return true;
        return refresh == MimeRefresh::wait ? Run({tool, folder}) : Run({"setsid", "-f", tool, folder});
    };
    bool changed = false;
    const DesktopTexts texts = LoadDesktopTexts();
    const auto data = [&folders](const std::string& below) { return OwnPath{folders.dataHome, below}; };
    // The icons first: the type description and the entries name them.
    bool ok = true;
    for (const IconFile& icon : kIconFiles) {
        const auto svg = icon.svg();
        ok = ok && WriteIfDifferent(data(icon.path), std::string(svg.begin(), svg.end()), changed);
    }
    const std::string mimeFolder = folders.dataHome + "/mime";
    ok = ok && WriteIfDifferent(data(kMimePackage), MimeInfoText(texts), changed);
    ok = ok && refreshed(changed, mimeFolder + "/mime.cache", "update-mime-database", mimeFolder);
    // The desktop finds the programs of a type through the entries' cache.
    const std::string applications = folders.dataHome + "/applications";
    bool entryChanged = false;
    ok = ok && WriteIfDifferent(data(std::string("applications/") + kDesktopFileName), DesktopEntryText(programPath),
                                entryChanged);
    ok = ok && WriteIfDifferent(data(std::string("applications/") + kPrintDesktopFileName),
                                PrintDesktopEntryText(programPath, texts), changed);
    // The print entry's former name sorted ahead of the open entry in the entries' cache.
    if (RemoveOwn(data(std::string("applications/") + kFormerPrintDesktopFileName)))
        changed = true;
    ok = ok && refreshed(entryChanged || changed, applications + "/mimeinfo.cache", "update-desktop-database",
                         applications);
    const OwnPath listPath{folders.configHome, "mimeapps.list"};
    const std::string list = ReadOwnText(listPath);
    return ok && WriteIfDifferent(listPath, WithDefaultApplications(list), changed);
}

bool UnregisterDesktopTypes(const RegistrationFolders& folders)
{
    const auto data = [&folders](const std::string& below) { return OwnPath{folders.dataHome, below}; };
    bool ok = true;
    const std::string mimeFolder = folders.dataHome + "/mime";
    if (RemoveOwn(data(kMimePackage)))
        ok = Run({"update-mime-database", mimeFolder});
    const std::string applications = folders.dataHome + "/applications";
    bool removed = false;
    for (const char* entry : {kDesktopFileName, kPrintDesktopFileName, kFormerPrintDesktopFileName})
        removed = RemoveOwn(data(std::string("applications/") + entry)) || removed;
    if (removed)
        ok = Run({"update-desktop-database", applications}) && ok;
    for (const IconFile& icon : kIconFiles)
        RemoveOwn(data(icon.path));
    const OwnPath listPath{folders.configHome, "mimeapps.list"};
    if (!Exists(listPath.Whole()))
        return ok;
    const std::string before = ReadOwnText(listPath);
    const std::string after = WithoutDefaultApplications(before);
    if (after == before)
        return ok;
    if (HoldsNothing(after))
        return RemoveOwn(listPath) && ok;
    bool changed = false;
    return WriteIfDifferent(listPath, after, changed) && ok;
}

} // namespace glyph
