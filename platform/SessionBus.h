// Whether the desktop session's message bus (D-Bus) can be reached, and where the
// window toolkit keeps its own settings (GLib's GSettings: the file chooser's view,
// sort order and size) when it cannot.
//
// GSettings keeps them in dconf, which writes through the session bus. A session
// without one (a bare X session, a remote display) gets a warning on the standard
// error for every setting a chooser writes ("failed to commit changes to dconf"),
// and the settings are lost. There the program chooses GSettings' keyfile store
// (GSETTINGS_BACKEND=keyfile), which keeps them in a file of the user's
// ($XDG_CONFIG_HOME/glib-2.0/settings/keyfile), but only where no one else can
// change the way to that file: GLib writes it by its path at every change, long after
// the start, so every folder from the root down to glib-2.0/settings must belong to
// the effective user or root, be no link and be writable by no one else. Otherwise
// (root with another user's HOME, a home under /tmp) the settings stay in memory for
// the session (GSETTINGS_BACKEND=memory). Where a bus answers, or the user chose a
// store, the environment is left alone.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace glyph {

// The environment the choice reads.
struct SessionBusEnvironment {
    std::optional<std::string> busAddress;      // DBUS_SESSION_BUS_ADDRESS
    std::optional<std::string> runtimeFolder;   // XDG_RUNTIME_DIR
    std::optional<std::string> settingsBackend; // GSETTINGS_BACKEND
};

// True when a Unix socket accepts a connection: a path, or a name in the abstract
// namespace when `abstract` is set.
using SocketAnswers = std::function<bool(const std::string& name, bool abstract)>;

// Whether the session bus can be reached, as GLib looks for it: the addresses in
// DBUS_SESSION_BUS_ADDRESS (entries separated by ';', values %-escaped) when it is
// set, else the socket "bus" in $XDG_RUNTIME_DIR. An address whose transport cannot
// be tried here (tcp, launchd, autolaunch, ...) counts as reachable.
bool SessionBusReachable(const SessionBusEnvironment& environment, const SocketAnswers& answers);

// The folder of the keyfile store's file: glib-2.0/settings in the configuration
// folder (GetConfigFolder, which is the one GLib takes).
std::string ToolkitKeyfileFolder();

// The GSettings store to set for the toolkit: "keyfile" when no session bus can be
// reached and the environment names no store; empty to leave the environment alone.
std::string ToolkitSettingsBackend(const SessionBusEnvironment& environment, const SocketAnswers& answers);

struct ToolkitSettingsChoice {
    std::string backend;       // the store set, empty when the environment was left alone
    std::string refusedFolder; // with "memory": the folder that kept the keyfile store out
};

// Reads this process's environment and sets GSETTINGS_BACKEND when
// ToolkitSettingsBackend asks for a store: "keyfile" when no folder from the root
// down to ToolkitKeyfileFolder is refused (FolderOthersMayChange), else "memory".
// Called before the toolkit starts, while no other thread reads the environment; the
// caller tells a refused folder.
ToolkitSettingsChoice ChooseToolkitSettingsBackend();

} // namespace glyph
