// The user-interface languages: the table of ten rows, the row the system's language
// maps to, the start-up choice of a language pack and the C library locale of a row.
#pragma once

#include "services/ResourcePack.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

struct LANGUAGEENTRY {
    int m_nIndex;
    int m_nNameId;              // string id of the language's name
    std::string_view m_library; // the pack's file name
    std::string_view m_locale;  // the glibc locale of the row
};

inline constexpr int kLanguageRows = 10;
inline constexpr int LANGUAGE_CHINESE_SIMPLIFIED = 0;
inline constexpr int LANGUAGE_ENGLISH = 2;

// The row of that index; any index outside 0-9 gives row 0.
const LANGUAGEENTRY& GetLanguageEntry(int index);

// The system's locale name: the first non-empty of LC_ALL, LC_MESSAGES and LANG.
std::string SystemLocaleName();
// The row a locale name maps to: zh_TW 1, zh_CN 0, any other Chinese 2, cs 7, de 4,
// es 5, fr 6, hu 8, it 9, ru 3, everything else 2 (English).
int LanguageRowOfLocale(std::string_view localeName);

// True when the pack file is there and carries the pack version.
bool IsAcceptedPack(const std::string& path);
// The pack file of that row in the first folder that has an accepted one; empty when
// none does.
std::string FindLanguagePack(int row, const std::vector<std::string>& folders);

struct LanguageChoice {
    int m_nLanguage = LANGUAGE_CHINESE_SIMPLIFIED;   // the row in use (may be outside 0-9)
    std::unique_ptr<CResourcePack> m_pack;           // null: the built-in language
};

// The start-up choice: the wanted row is `languageId` unless it is -1 (then the
// system row). Row 0 loads nothing. Another row loads its pack when one is accepted,
// else English when its pack is, else the built-in language stays.
LanguageChoice SelectUiLanguage(int languageId, int systemRow, const std::vector<std::string>& folders);

// Sets the C library's locale to the row's (C.UTF-8 when the system lacks it), then
// LC_NUMERIC back to "C", so that numbers in files and printer streams never take a
// decimal comma. The locale set.
std::string ApplyLanguageLocale(int row);

class CSettingsStore;

// Where language packs are looked for: beside the program, then its data folder.
std::vector<std::string> LanguagePackFolders();
// Makes the pack (null: the built-in language) the source of every text, keeping it
// alive until the next one replaces it.
void InstallLanguagePack(std::unique_ptr<CResourcePack> pack);
// The start's choice (LanguageID of the store, else the system's language) installed,
// the options' rows set and the row's locale applied.
void SelectStartLanguage(const CSettingsStore& store);

// Switches the running program to a row: nothing (false) for the row in use, or when
// the row's pack cannot be loaded (a pack's version is not checked here). Otherwise
// the pack is installed, the options' row set, LanguageID written and the label-stock
// groups loaded again; the caller rebuilds its menus and texts.
bool SwitchLanguage(int row, const std::vector<std::string>& folders, CSettingsStore& store);

} // namespace glyph
