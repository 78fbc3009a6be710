// The program started as a user starts it, in a process of its own, and its windows
// as the desktop sees them: the window manager's client list and the windows'
// properties read with xprop (package x11-utils), on this test's display or another.
#pragma once

#include "support/ProgramChild.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace glyph::test {

// What a command run through the shell wrote on its standard output.
inline std::string CommandOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// xprop's option for a display ("" for this test's own).
inline std::string XpropDisplay(const std::string& display)
{
    return display.empty() ? std::string() : " -display '" + display + "'";
}

// The windows the window manager holds on the display, as "0x..." ids.
inline std::vector<std::string> ClientWindows(const std::string& display = "")
{
    std::istringstream clients(CommandOutput("xprop" + XpropDisplay(display) + " -root _NET_CLIENT_LIST 2>/dev/null"));
    std::vector<std::string> windows;
    std::string word;
    while (clients >> word) {
        if (word.rfind("0x", 0) != 0)
            continue;
        if (word.back() == ',')
            word.pop_back();
        windows.push_back(word);
    }
    return windows;
}

// The properties of a window as xprop writes them.
inline std::string WindowProperties(const std::string& window, const std::string& names, const std::string& display = "")
{
    return CommandOutput("xprop" + XpropDisplay(display) + " -id " + window + " " + names + " 2>/dev/null");
}

inline bool WindowOfProcess(const std::string& properties, pid_t pid)
{
    return properties.find("_NET_WM_PID(CARDINAL) = " + std::to_string(pid) + "\n") != std::string::npos;
}

// The windows the window manager holds of process `pid`.
inline std::vector<std::string> ProcessWindows(pid_t pid, const std::string& display = "")
{
    std::vector<std::string> windows;
    for (const std::string& window : ClientWindows(display))
        if (WindowOfProcess(WindowProperties(window, "_NET_WM_PID", display), pid))
            windows.push_back(window);
    return windows;
}

// Whether the window manager holds a window of process `pid` titled "Glyphmill..."
// that it has maximised (the test program's own main window has the same title).
inline bool MainWindowMaximised(pid_t pid, const std::string& display = "")
{
    for (const std::string& window : ClientWindows(display)) {
        const std::string props = WindowProperties(window, "_NET_WM_PID _NET_WM_NAME _NET_WM_STATE", display);
        if (WindowOfProcess(props, pid) && props.find("_NET_WM_NAME(UTF8_STRING) = \"Glyphmill") != std::string::npos &&
            props.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
            props.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos)
            return true;
    }
    return false;
}

// Whether the window the window manager made active is one of process `pid`.
inline bool ProcessWindowActive(pid_t pid, const std::string& display = "")
{
    std::istringstream active(CommandOutput("xprop" + XpropDisplay(display) + " -root _NET_ACTIVE_WINDOW 2>/dev/null"));
    std::string word;
    while (active >> word)
        if (word.rfind("0x", 0) == 0)
            return WindowOfProcess(WindowProperties(word, "_NET_WM_PID", display), pid);
    return false;
}

// Asks each window of process `pid` on the display to close, as a window's close
// button does (WM_DELETE_WINDOW); false when the display cannot be opened.
bool CloseProcessWindows(pid_t pid, const std::string& display);
// Asks the window manager to make the first window of process `pid` the active one,
// as a task bar does (_NET_ACTIVE_WINDOW); false when the display cannot be opened
// or the process shows no window.
bool ActivateProcessWindow(pid_t pid, const std::string& display);

// Starts a program with exactly this environment, its standard error going to
// `errorPath`; the process, or -1 when it could not be started.
inline pid_t StartProgram(std::vector<std::string> args, std::vector<std::string> environment,
                          const std::string& errorPath)
{
    const std::vector<char*> argv = ExecList(args);
    const std::vector<char*> envp = ExecList(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

} // namespace glyph::test
