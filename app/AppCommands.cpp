#include "app/AppCommands.h"

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace glyph {

namespace {

constexpr const char* kTemplateExtension = ".ldt";

void Write(CSettingsStore& store, std::string_view name, int value)
{
    store.WriteInt(CSettingsStore::kSettingsSection, name, value);
}

} // namespace

std::vector<std::string> TemplateFolders() { return {GetUserTemplateFolder(), GetDataFolder() + "/Template"}; }

namespace {

std::vector<std::string> TemplateNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (entry.is_directory(ec) || entry.path().extension() != kTemplateExtension)
            continue;
        names.push_back(file.substr(0, file.find('.')));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string NameList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += name + "\n";
    return list;
}

} // namespace

std::string TemplateNameList(const std::string& folder) { return NameList(TemplateNames(folder)); }

NewDocumentAction ChooseNewDocument(bool showTemplates, const std::vector<std::string>& folders,
                                    const TemplateChooser& choose)
{
    if (!showTemplates || !choose)
        return {};
    // Each name with the first folder that lists it.
    std::map<std::string, std::string> folderOf;
    for (const std::string& folder : folders)
        for (std::string& name : TemplateNames(folder))
            folderOf.try_emplace(std::move(name), folder);
    if (folderOf.empty())
        return {};
    std::vector<std::string> names;
    for (const auto& [name, folder] : folderOf)
        names.push_back(name);
    const std::optional<std::string> chosen = choose(NameList(names));
    if (!chosen)
        return {NewDocumentAction::Kind::nothing, {}};
    const auto listed = folderOf.find(*chosen);
    if (chosen->empty() || listed == folderOf.end())
        return {};
    return {NewDocumentAction::Kind::openTemplate, listed->second + "/" + *chosen + kTemplateExtension};
}

SystemOptions CurrentSystemOptions()
{
    const CAppOptions& o = AppOptions();
    return {o.m_nLanguage,         o.m_bShowTemplateOnNew, o.m_bOutputNoPrintObjects,
            o.m_bDontSelectNoPrintObjects, o.m_bEnableScript,  o.m_nUnit,
            o.m_bPrintOnly,        o.m_bQuickPrintDialog,  o.m_bSetOutFileOnPrint};
}

SystemOptionsOutcome ApplySystemOptions(const SystemOptions& chosen, CSettingsStore& store,
                                        const std::function<bool(int row)>& switchLanguage)
{
    CAppOptions& o = AppOptions();
    if (switchLanguage)
        switchLanguage(chosen.language);
    o.m_bShowTemplateOnNew = chosen.showTemplateOnNew;
    Write(store, OPT_SHOW_TEMPLATE_ON_NEW, chosen.showTemplateOnNew);
    o.m_bDontSelectNoPrintObjects = chosen.dontSelectNoPrintObjects;
    Write(store, OPT_DONT_SELECT_NOPRINT, chosen.dontSelectNoPrintObjects);
    o.m_bEnableScript = chosen.enableScript;
    Write(store, OPT_ENABLE_SCRIPT, chosen.enableScript);
    SystemOptionsOutcome outcome;
    if (chosen.unit != o.m_nUnit) {
        o.m_nUnit = chosen.unit;
        Write(store, OPT_UNIT, chosen.unit);
        outcome.unitChanged = true;
    }
    o.m_bOutputNoPrintObjects = chosen.outputNoPrintObjects;
    if (chosen.printOnly != o.m_bPrintOnly) {
        o.m_bPrintOnly = chosen.printOnly;
        Write(store, OPT_PRINT_ONLY, chosen.printOnly);
        outcome.printOnlyChanged = true;
    }
    o.m_bQuickPrintDialog = chosen.quickPrintDialog;
    Write(store, OPT_QUICK_PRINT_DIALOG, chosen.quickPrintDialog);
    o.m_bSetOutFileOnPrint = chosen.setOutFileOnPrint;
    Write(store, OPT_SET_OUTFILE_ON_PRINT, chosen.setOutFileOnPrint);
    return outcome;
}

} // namespace glyph
