#include "app/SettingsTroubleNotice.h"

#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "platform/Settings.h"
#include "services/MessageText.h"
#include "services/Resources.h"

namespace glyph {

namespace {

void TellTrouble(const SettingsTrouble& trouble)
{
    switch (trouble.kind) {
    case SettingsTrouble::linkRefused:
        UserInteraction().ShowMessage(IDS_SETTINGS_LINK_REFUSED, {MarkedName(trouble.path)}, MessageButtons::ok,
                                      MessageIcon::warning);
        return;
    case SettingsTrouble::folderLinkRefused:
        UserInteraction().ShowMessage(IDS_SETTINGS_FOLDER_LINK_REFUSED, {MarkedName(trouble.path)}, MessageButtons::ok,
                                      MessageIcon::warning);
        return;
    case SettingsTrouble::unreadable:
    case SettingsTrouble::notSaved:
        UserInteraction().ShowMessage(
            trouble.kind == SettingsTrouble::unreadable ? IDS_SETTINGS_UNREADABLE : IDS_SETTINGS_NOT_SAVED,
            {MarkedName(trouble.path), trouble.reason}, MessageButtons::ok, MessageIcon::warning);
        return;
    }
}

} // namespace

CSettingsTroubleNotice::CSettingsTroubleNotice(CSettingsStore& store) : m_store(store)
{
    m_store.SetTroubleReporter(TellTrouble);
}

CSettingsTroubleNotice::~CSettingsTroubleNotice() { m_store.SetTroubleReporter(nullptr); }

void TellToolkitSettingsRefused(const std::string& folder, std::FILE* console)
{
    std::fprintf(console, "%s: %s\n", std::string(kProgramName).c_str(),
                 LoadMessageText(IDS_TOOLKIT_SETTINGS_REFUSED, {MarkedName(folder)}, MessageMedium::terminal).c_str());
    std::fflush(console);
}

} // namespace glyph
