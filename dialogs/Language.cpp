#include "dialogs/Language.h"

#include "document/LabelStock.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace glyph {

namespace {

constexpr std::array<LANGUAGEENTRY, kLanguageRows> kLanguages{{
    {0, 14110, "GmResChs.pack", "zh_CN.UTF-8"},
    {1, 14111, "GmResCht.pack", "zh_TW.UTF-8"},
    {2, 14112, "GmResEng.pack", "en_US.UTF-8"},
    {3, 14250, "GmResRus.pack", "ru_RU.UTF-8"},
    {4, 14251, "GmResDeu.pack", "de_DE.UTF-8"},
    {5, 14252, "GmResEsp.pack", "es_ES.UTF-8"},
    {6, 14253, "GmResFra.pack", "fr_FR.UTF-8"},
    {7, 14254, "GmResCsy.pack", "cs_CZ.UTF-8"},
    {8, 14255, "GmResHun.pack", "hu_HU.UTF-8"},
    {9, 14256, "GmResIta.pack", "it_IT.UTF-8"},
}};

// Primary language codes and their rows; Chinese is decided by its region.
struct LanguageCode {
    std::string_view code;
    int row;
};
constexpr LanguageCode kLanguageCodes[] = {
    {"cs", 7}, {"de", 4}, {"es", 5}, {"fr", 6}, {"hu", 8}, {"it", 9}, {"ru", 3},
};

std::unique_ptr<CResourcePack> LoadPack(int row, const std::vector<std::string>& folders)
{
    const std::string path = FindLanguagePack(row, folders);
    if (path.empty())
        return nullptr;
    auto pack = CResourcePack::Load(path);
    if (!pack || pack->Version() != kPackVersion)
        return nullptr;
    return std::make_unique<CResourcePack>(std::move(*pack));
}

} // namespace

const LANGUAGEENTRY& GetLanguageEntry(int index)
{
    return index >= 0 && index < kLanguageRows ? kLanguages[static_cast<std::size_t>(index)] : kLanguages[0];
}

std::string SystemLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

int LanguageRowOfLocale(std::string_view localeName)
{
    const auto language = localeName.substr(0, localeName.find_first_of("_.@"));
    if (language == "zh") {
        const auto region = localeName.size() > 3 && localeName[2] == '_' ? localeName.substr(3, 2) : std::string_view{};
        return region == "TW" ? 1 : region == "CN" ? 0 : LANGUAGE_ENGLISH;
    }
    for (const LanguageCode& code : kLanguageCodes)
        if (code.code == language)
            return code.row;
    return LANGUAGE_ENGLISH;
}

bool IsAcceptedPack(const std::string& path)
{
    CFileVersionInfo info;
    return info.Read(path) && info.GetFileVersion() == kPackVersion;
}

std::string FindLanguagePack(int row, const std::vector<std::string>& folders)
{
    const std::string_view library = GetLanguageEntry(row).m_library;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::string path = (std::filesystem::path(folder) / library).string();
        if (IsAcceptedPack(path))
            return path;
    }
    return {};
}

LanguageChoice SelectUiLanguage(int languageId, int systemRow, const std::vector<std::string>& folders)
{
    LanguageChoice choice;
    const int wanted = languageId != -1 ? languageId : systemRow;
    if (wanted == LANGUAGE_CHINESE_SIMPLIFIED)
        return choice;
    if ((choice.m_pack = LoadPack(wanted, folders))) {
        choice.m_nLanguage = wanted;
        return choice;
    }
    if ((choice.m_pack = LoadPack(LANGUAGE_ENGLISH, folders)))
        choice.m_nLanguage = LANGUAGE_ENGLISH;
    return choice;
}

std::string ApplyLanguageLocale(int row)
{
    std::string locale(GetLanguageEntry(row).m_locale);
    if (!std::setlocale(LC_ALL, locale.c_str())) {
        locale = "C.UTF-8";
        std::setlocale(LC_ALL, locale.c_str());
    }
    std::setlocale(LC_NUMERIC, "C");
    return locale;
}

std::vector<std::string> LanguagePackFolders()
{
    // The program's own folder counts only where no one but the user and root may
    // change it (a program directly in /tmp reads no pack from there).
    std::string program = GetExecutableFolder();
    if (!program.empty()) {
        if (const std::string why = ProgramFolderRefusal(program); !why.empty()) {
            TellPassedOver(program, why, stderr);
            program.clear();
        }
    }
    return {program, GetDataFolder()};
}

void InstallLanguagePack(std::unique_ptr<CResourcePack> pack)
{
    static std::unique_ptr<CResourcePack> installed;
    SetResourceSource(pack.get());
    installed = std::move(pack);
}

void SelectStartLanguage(const CSettingsStore& store)
{
    const int languageId = store.GetInt(CSettingsStore::kSettingsSection, OPT_LANGUAGE_ID, -1);
    AppOptions().m_nSystemLanguage = LanguageRowOfLocale(SystemLocaleName());
    LanguageChoice choice = SelectUiLanguage(languageId, AppOptions().m_nSystemLanguage, LanguagePackFolders());
    InstallLanguagePack(std::move(choice.m_pack));
    AppOptions().m_nLanguage = choice.m_nLanguage;
    ApplyLanguageLocale(choice.m_nLanguage);
}

bool SwitchLanguage(int row, const std::vector<std::string>& folders, CSettingsStore& store)
{
    if (row == AppOptions().m_nLanguage)
        return false;
    std::unique_ptr<CResourcePack> pack;
    if (GetLanguageEntry(row).m_nIndex != LANGUAGE_CHINESE_SIMPLIFIED) {
        for (const std::string& folder : folders) {
            if (folder.empty())
                continue;
            if (auto loaded = CResourcePack::Load((std::filesystem::path(folder) / GetLanguageEntry(row).m_library).string())) {
                pack = std::make_unique<CResourcePack>(std::move(*loaded));
                break;
            }
        }
        if (!pack)
            return false;
    }
    InstallLanguagePack(std::move(pack));
    AppOptions().m_nLanguage = row;
    ReloadApplicationLabelGroups();
    store.WriteInt(CSettingsStore::kSettingsSection, OPT_LANGUAGE_ID, row);
    return true;
}

} // namespace glyph
