/*
 * Runs a program of this build as a child process with a home folder of its own and collects its
 * standard error. ChildEnvironment filters this process's environment and appends the overrides.
 * ExecList turns strings into the null-terminated pointer lists that posix_spawn takes. RunChild
 * combines them, optionally puts xvfb-run in front, spawns the child with standard error on a
 * pipe, reads the pipe to its end and then waits. ProgramLines keeps only the program's own lines
 * of that text.
 */
#include "support/ProgramChild.h"

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glyph::test {

namespace {

// Compares the entries up to and including the first '=', so "HOME=/a" matches "HOME=/b" but
// "HOMEDIR=/a" does not match "HOME=".
bool StartsWithName(const std::string& entry, const std::string& named)
{
    const std::size_t equals = named.find('=');
    return entry.compare(0, equals + 1, named, 0, equals + 1) == 0;
}

} // namespace

std::vector<std::string> ChildEnvironment(const std::string& home, const std::vector<std::string>& extra,
                                          const std::vector<std::string>& dropped)
{
    std::vector<std::string> env;
    // Drops the display and home variables, any name in `dropped` and any name that `extra` sets,
    // so the appended values are not shadowed by earlier ones.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool drop = false;
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "HOME="})
            drop = drop || entry.rfind(name, 0) == 0;
        for (const std::string& name : dropped)
            drop = drop || StartsWithName(entry, name);
        for (const std::string& added : extra)
            drop = drop || StartsWithName(entry, added);
        if (!drop)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    // The three home-based entries come last, after `extra`.
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    return env;
}

std::vector<char*> ExecList(std::vector<std::string>& strings)
{
    // The pointers stay valid only while `strings` lives and is neither resized nor modified.
    std::vector<char*> list;
    for (std::string& entry : strings)
        list.push_back(entry.data());
    list.push_back(nullptr);
    return list;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& home,
                     const std::vector<std::string>& extra, ChildDisplay display)
{
    std::vector<std::string> env = ChildEnvironment(home, extra);
    const std::vector<char*> envp = ExecList(env);

    std::vector<std::string> args{program};
    // xvfb-run becomes argv[0] and the program its argument; -a picks a free server number, and -s
    // passes the screen size and depth.
    if (display == ChildDisplay::xvfb)
        args.insert(args.begin(), {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"});
    args.insert(args.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = ExecList(args);

    int pipeFds[2];
    ChildResult result;
    // Without a pipe nothing runs, and the result keeps status -1 and an empty text.
    if (::pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // The child closes its copy of the read end, so it holds only the write end, as its standard
    // error.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n = 0;
        // The pipe is drained before waitpid, so a child that writes a lot is not blocked on a
        // full pipe.
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.errorText.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        // A child ended by a signal keeps status -1.
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    ::close(pipeFds[0]);
    return result;
}

std::vector<std::string> ProgramLines(const std::string& errorText)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < errorText.size()) {
        // A last line without a newline ends at the text's end, and the next `at` then passes the
        // size, which ends the loop.
        const std::size_t end = std::min(errorText.find('\n', at), errorText.size());
        // Only lines that start with the 11-character prefix are kept; shorter lines never match.
        if (errorText.compare(at, 11, "Glyphmill: ") == 0)
            lines.push_back(errorText.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

} // namespace glyph::test
