// Tells the user, once, that the settings file cannot be read or saved, through the
// interaction in use (a message box with windows, stderr without).
#pragma once

#include <cstdio>
#include <string>

namespace glyph {

class CSettingsStore;

inline constexpr int IDS_SETTINGS_UNREADABLE = 19180;    // "%1" the file, "%2" the system's reason
inline constexpr int IDS_SETTINGS_NOT_SAVED = 19181;     // "%1" the file, "%2" the system's reason
inline constexpr int IDS_SETTINGS_LINK_REFUSED = 19182;  // "%1" the file
inline constexpr int IDS_SETTINGS_FOLDER_LINK_REFUSED = 20800;  // "%1" the folder
inline constexpr int IDS_TOOLKIT_SETTINGS_REFUSED = 20801;      // "%1" the folder

// While it lives, trouble with the store's file goes to UserInteraction(); trouble
// from before (the start's read) is told when it is made. Make it once the
// interaction that should show the message is installed.
class CSettingsTroubleNotice {
public:
    explicit CSettingsTroubleNotice(CSettingsStore& store);
    ~CSettingsTroubleNotice();
    CSettingsTroubleNotice(const CSettingsTroubleNotice&) = delete;
    CSettingsTroubleNotice& operator=(const CSettingsTroubleNotice&) = delete;

private:
    CSettingsStore& m_store;
};

// Tells on the console, as the program's own line, that the window toolkit's
// settings stay in memory because `folder` on the way to their file could be changed
// by another user (platform/SessionBus.h). Before the toolkit starts there is no
// window to show it in.
void TellToolkitSettingsRefused(const std::string& folder, std::FILE* console);

} // namespace glyph
