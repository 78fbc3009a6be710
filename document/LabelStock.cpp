#include "document/LabelStock.h"

#include "document/UserInteraction.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace glyph {

namespace {

constexpr const char* kUserFileHeader = ";Glyphmill User Define Labels";
// A preset file larger than this is not a preset file.
constexpr std::size_t kMaxPresetFileBytes = 4 * 1024 * 1024;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// One line of a preset source; false when the line is a comment or not a preset.
// A "[NAME]" line sets the group name unless the source is the user's file.
void ReadPresetLine(std::string_view rawLine, bool isUserFile, LABELGROUP& group)
{
    const std::string line = TrimBlanks(rawLine);
    const auto equals = line.find('=');
    if (line.empty() || line.front() == ';' || equals == std::string::npos || equals == 0)
        return;
    if (!isUserFile && Upper(TrimBlanks(line.substr(0, equals))) == "[NAME]") {
        const std::string rest = line.substr(equals + 1);
        group.m_strName = TrimBlanks(rest.substr(0, rest.find('=')));
        return;
    }
    PREDEFINELABEL preset;
    if (preset.FromText(line))
        group.Add(preset);
}

// The second line of a preset with background shapes: items of numbers joined by
// '|' ("kind,left,top,right,bottom|..."), no '=' and no comment.
bool IsShapesLine(std::string_view line)
{
    if (line.empty() || line.front() == ';' || line.find('=') != std::string_view::npos)
        return false;
    return std::all_of(line.begin(), line.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == ',' || c == '|' || c == '-' || c == '.' || c == ' ';
    });
}

} // namespace

std::vector<LABELGROUP>& ApplicationLabelGroups()
{
    static std::vector<LABELGROUP> groups;
    return groups;
}

std::string UserLabelsPath() { return GetConfigFolder() + "/Glyphmill/" + kUserLabelsFileName; }

void ReloadApplicationLabelGroups()
{
    auto& groups = ApplicationLabelGroups();
    groups.clear();
    LoadLabelStock(groups, GetDataFolder(), UserLabelsPath());
}

bool SaveApplicationUserLabels() { return SaveUserLabels(ApplicationLabelGroups(), UserLabelsPath()); }

void LoadLabelStockStrings(std::vector<LABELGROUP>& groups, int nameId)
{
    const IResourceSource& source = CurrentResources();
    const auto name = source.String(nameId);
    if (!name)
        return;
    LABELGROUP group;
    group.m_strName = *name;
    for (int id = nameId + 1;; ++id) {
        const auto line = source.String(id);
        if (!line)
            break;
        ReadPresetLine(*line, false, group);
    }
    if (!group.m_sheets.empty())
        groups.push_back(std::move(group));
}

namespace {

// The user's file below the configuration folder when it lies there (each folder on
// the way, and the file, followed through a link only to one of this user's), else
// below its own folder.
OwnPath UserFileBelow(const std::string& userFile)
{
    const std::string config = GetConfigFolder();
    if (userFile.size() > config.size() + 1 && userFile.starts_with(config + "/"))
        return {config, userFile.substr(config.size() + 1)};
    const std::filesystem::path path(userFile);
    return {path.parent_path().string(), path.filename().string()};
}

} // namespace

bool ReadLabelStockFile(const std::string& path, LABELGROUP& group)
{
    const bool isUserFile = Upper(std::filesystem::path(path).filename().string()) == Upper(kUserLabelsFileName);
    std::string bytes;
    try {
        const auto content = isUserFile ? ReadWholeFile(UserFileBelow(path), kMaxPresetFileBytes)
                                        : ReadWholeFile(path, kMaxPresetFileBytes);
        bytes.assign(content.begin(), content.end());
    } catch (const std::exception&) {
        return false;
    }
    group = LABELGROUP{};
    if (isUserFile)
        group.m_strName = LoadResourceString(IDS_LABELGROUP_USER);
    const std::string text = FromCodePage(bytes);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(TrimBlanks(
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A preset with background shapes is written as two lines: the shapes follow
        // on a line of their own, which holds no '='.
        const auto equals = lines[i].find('=');
        const bool preset = !lines[i].empty() && lines[i].front() != ';' && equals != std::string::npos
                         && (isUserFile || Upper(TrimBlanks(lines[i].substr(0, equals))) != "[NAME]");
        if (preset && i + 1 < lines.size() && IsShapesLine(lines[i + 1])) {
            ReadPresetLine(lines[i] + '\n' + lines[i + 1], isUserFile, group);
            ++i;
            continue;
        }
        ReadPresetLine(lines[i], isUserFile, group);
    }
    return !group.m_sheets.empty() || !group.m_rolls.empty();
}

void LoadLabelStockFiles(std::vector<LABELGROUP>& groups, const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".lft" && entry.is_regular_file(ec))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        LABELGROUP group;
        if (ReadLabelStockFile(file.string(), group))
            groups.push_back(std::move(group));
    }
}

void LoadLabelStock(std::vector<LABELGROUP>& groups, const std::string& dataFolder, const std::string& userFile)
{
    LoadLabelStockStrings(groups, IDS_LABELGROUP_BUILTIN);
    LoadLabelStockFiles(groups, dataFolder);
    LABELGROUP user;
    if (ReadLabelStockFile(userFile, user))
        groups.push_back(std::move(user));
}

bool SaveUserLabels(const std::vector<LABELGROUP>& groups, const std::string& userFile)
{
    const std::string userName = LoadResourceString(IDS_LABELGROUP_USER);
    const auto group = std::find_if(groups.rbegin(), groups.rend(),
                                     [&](const LABELGROUP& g) { return g.m_strName == userName; });
    if (group == groups.rend())
        return true;
    std::string text = std::string(kUserFileHeader) + "\r\n\r\n";
    for (const PREDEFINELABEL& preset : group->m_sheets)
        text += preset.ToText() + "\r\n";
    text += "\r\n";
    for (const PREDEFINELABEL& preset : group->m_rolls)
        text += preset.ToText() + "\r\n";
    try {
        WriteFileAtomically(UserFileBelow(userFile), ToCodePage(text));
    } catch (const std::exception&) {
        UserInteraction().ShowMessage(MSG_SAVE_USER_LABELS_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
        return false;
    }
    return true;
}

} // namespace glyph
