#include "services/AppOptions.h"

#include "services/DefaultValues.h"
#include "platform/Settings.h"

namespace glyph {

void CAppOptions::Load(const CSettingsStore& store)
{
    const auto section = CSettingsStore::kSettingsSection;
    auto flag = [&](std::string_view name) { return store.GetInt(section, name, 0) != 0; };
    m_bShowTemplateOnNew = flag(OPT_SHOW_TEMPLATE_ON_NEW);
    m_bDontSelectNoPrintObjects = flag(OPT_DONT_SELECT_NOPRINT);
    m_bEnableScript = flag(OPT_ENABLE_SCRIPT);
    m_nUnit = store.GetInt(section, OPT_UNIT, 0);
    m_bPrintOnly = flag(OPT_PRINT_ONLY);
    m_bQuickPrintDialog = flag(OPT_QUICK_PRINT_DIALOG);
    m_bSetOutFileOnPrint = flag(OPT_SET_OUTFILE_ON_PRINT);
    m_n2DBarcodeCode = store.GetInt(section, OPT_2D_BARCODE_CODE, 0);
}

CAppOptions& AppOptions()
{
    static CAppOptions options;
    return options;
}

std::string GetDefaultString(int id, bool useSystemLanguage)
{
    const auto& options = AppOptions();
    return GetDefaultStringForRow(id, useSystemLanguage ? options.m_nSystemLanguage : options.m_nLanguage);
}

int GetDefaultInt(int id, bool useSystemLanguage)
{
    const auto& options = AppOptions();
    return GetDefaultIntForRow(id, useSystemLanguage ? options.m_nSystemLanguage : options.m_nLanguage);
}

std::string ReadRegistryString(const CSettingsStore& store, std::string_view section, std::string_view name)
{
    std::string value = store.GetString(section, name);
    if (const auto nul = value.find('\0'); nul != std::string::npos)
        value.resize(nul);
    return value;
}

std::string ReadRegistryString(std::string_view section, std::string_view name)
{
    return ReadRegistryString(CSettingsStore::Global(), section, name);
}

} // namespace glyph
