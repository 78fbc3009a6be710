/*
 * Runs a throw-away PostgreSQL cluster in a temporary folder. The constructor makes the folder and
 * picks the user that the tools run as. Start checks for the tools; on its first success it writes
 * the password file, hands the folder to that user and runs initdb. It then tries up to three
 * times to claim a port, write it into the configuration and start the server. RunSql and Query
 * write their SQL into the folder and run psql over TCP with the password in its environment.
 * Every tool runs through RunTool, which forks, logs to a per-tool file, drops privileges, waits
 * and turns a failure's log into ErrorText.
 */
#include "support/PostgresServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace glyph::test {

namespace {

namespace fs = std::filesystem;

// Settings that keep a throw-away server small and quick; durability does not matter.
constexpr const char* kServerSettings = "listen_addresses = '127.0.0.1'\n"
                                        "unix_socket_directories = ''\n"
                                        "fsync = off\n"
                                        "synchronous_commit = off\n"
                                        "full_page_writes = off\n"
                                        "max_connections = 20\n"
                                        "shared_buffers = 32MB\n";

// Reads the whole file; a missing file gives an empty text.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

PostgresServer::PostgresServer()
{
    // mkdtemp replaces the six Xs in place. On failure m_folder stays empty, Start reports it, and
    // m_data becomes just "/data".
    std::string pattern = (fs::temp_directory_path() / "glyphmill-pg-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
        m_folder = pattern;
    m_data = m_folder + "/data";
    m_uid = ::getuid();
    m_gid = ::getgid();
    // Only a root caller switches to "nobody"; any other caller keeps its own user and group.
    if (::geteuid() == 0)
        if (const passwd* nobody = ::getpwnam("nobody")) {
            m_uid = nobody->pw_uid;
            m_gid = nobody->pw_gid;
        }
}

PostgresServer::~PostgresServer()
{
    // The server is stopped before its data directory, inside the folder, is deleted.
    Stop();
    std::error_code ignored;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ignored);
}

bool PostgresServer::RunTool(const std::string& tool, const std::vector<std::string>& args, bool asServerUser,
                             const std::vector<std::string>& env)
{
    const std::string path = std::string(kPostgresBin) + "/" + tool;
    const std::string log = m_folder + "/" + tool + ".log";
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    // The tool gets a small fixed environment rather than this process's; `env` entries are
    // appended to it.
    std::vector<std::string> environment{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=" + m_folder};
    environment.insert(environment.end(), env.begin(), env.end());

    const pid_t pid = ::fork();
    if (pid < 0) {
        m_error = "cannot start " + tool;
        return false;
    }
    if (pid == 0) {
        // The pointers point into the child's copy of argv and environment after fork, which stays
        // alive until execve.
        std::vector<char*> av, ev;
        for (std::string& a : argv)
            av.push_back(a.data());
        av.push_back(nullptr);
        for (std::string& e : environment)
            ev.push_back(e.data());
        ev.push_back(nullptr);
        // The log is truncated on each run of a tool, so it holds only that run's output.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        // Exit code 126 marks a failed redirection, privilege drop or chdir, and 127 a failed
        // execve. Both count as failures in the parent.
        if (out < 0 || in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0
            || ::dup2(out, STDERR_FILENO) < 0)
            ::_exit(126);
        // Supplementary groups and the group are dropped before the user, because after setuid the
        // process can no longer change its group.
        if (asServerUser && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(m_gid) != 0 || ::setuid(m_uid) != 0))
            ::_exit(126);
        if (::chdir(m_folder.c_str()) != 0)
            ::_exit(126);
        ::execve(av[0], av.data(), ev.data());
        ::_exit(127);
    }
    int status = 0;
    // Any non-zero exit, or death by a signal, fails and puts the tool's log into m_error.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        m_error = tool + " failed: " + ReadText(log);
        return false;
    }
    return true;
}

bool PostgresServer::Start()
{
    if (m_running)
        return true;
    // All three tools must exist before anything is written.
    for (const char* tool : {"initdb", "pg_ctl", "psql"})
        if (!fs::exists(std::string(kPostgresBin) + "/" + tool)) {
            m_error = std::string("the package postgresql-15 (postgresql) is not installed: no ") + kPostgresBin + "/" + tool;
            return false;
        }
    if (m_folder.empty()) {
        m_error = "no temporary folder";
        return false;
    }
    // The cluster is made once per object, so a Start after Stop reuses it.
    if (!m_initialised) {
        const std::string passwordFile = m_folder + "/password";
        // initdb reads the superuser's password from this file through --pwfile.
        std::ofstream(passwordFile) << kPostgresPassword << "\n";
        // The server's user owns the folder; its parent is the system's temporary folder.
        if (::chmod(m_folder.c_str(), 0700) != 0 || ::chown(m_folder.c_str(), m_uid, m_gid) != 0
            || ::chown(passwordFile.c_str(), m_uid, m_gid) != 0) {
            m_error = "cannot hand the folder to the server's user";
            return false;
        }
        if (!RunTool("initdb", {"-D", m_data, "-U", kPostgresUser, "--pwfile=" + passwordFile, "--auth=scram-sha-256",
                                "--encoding=UTF8", "--locale=C", "--no-sync", "--no-instructions"},
                     true))
            return false;
        m_initialised = true;
    }
    // Each attempt takes a new port claim. Assigning it to m_claim releases the claim of the
    // previous attempt, and the claim is kept while the server runs.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_claim = PortClaim::Take();
        m_port = m_claim.Port();
        // The file is rewritten on each attempt with the settings followed by that attempt's port.
        std::ofstream(m_data + "/postgresql.auto.conf") << kServerSettings << "port = " << m_port << "\n";
        // -w waits for the server to accept connections, for up to 60 seconds with -t 60.
        m_running = RunTool("pg_ctl", {"-D", m_data, "-l", m_folder + "/server.log", "-w", "-t", "60", "-s", "start"}, true);
        if (!m_running)
            m_error += ReadText(m_folder + "/server.log");
    }
    return m_running;
}

void PostgresServer::Stop()
{
    if (m_running)
        RunTool("pg_ctl", {"-D", m_data, "-m", "immediate", "-w", "-s", "stop"}, true);
    m_running = false;
}

bool PostgresServer::RunSql(const std::string& sql, const std::string& database)
{
    const std::string script = m_folder + "/script.sql";
    // The script is overwritten on each call and given to the server user so psql can read it.
    std::ofstream(script) << sql;
    ::chown(script.c_str(), m_uid, m_gid);
    // ON_ERROR_STOP makes psql exit non-zero at the first failing statement, which RunTool reports
    // as a failure.
    return RunTool("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p", std::to_string(m_port), "-U",
                            kPostgresUser, "-d", database, "-f", script},
                   true, {std::string("PGPASSWORD=") + kPostgresPassword});
}

bool PostgresServer::Query(const std::string& sql, std::vector<std::vector<std::string>>& rows,
                           const std::string& database)
{
    // Fields and rows are separated by the ASCII unit and record separators, which
    // no test value holds.
    const std::string script = m_folder + "/query.sql";
    const std::string output = m_folder + "/query.out";
    std::ofstream(script) << sql;
    // An empty output file is created and handed to the server user so that psql, running as that
    // user, can write it.
    std::ofstream{output};
    ::chown(script.c_str(), m_uid, m_gid);
    ::chown(output.c_str(), m_uid, m_gid);
    // -A and -t print bare unaligned rows, with -F and -R setting the field and record separators.
    if (!RunTool("psql", {"-X", "-q", "-A", "-t", "-F", "\x1f", "-R", "\x1e", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1",
                          "-p", std::to_string(m_port), "-U", kPostgresUser, "-d", database, "-f", script, "-o", output},
                 true, {std::string("PGPASSWORD=") + kPostgresPassword}))
        return false;
    rows.clear();
    std::string text = ReadText(output);
    // psql ends its output with a newline, which is dropped. For example, "1\x1fa\x1e2\x1fb\n"
    // becomes the rows {"1","a"} and {"2","b"}.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    // A query with no rows gives an empty `rows` and succeeds.
    if (text.empty())
        return true;
    std::istringstream records(text);
    for (std::string record; std::getline(records, record, '\x1e');) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits at each unit separator; the text after the last one becomes the last field, so an
        // empty field, as for NULL, is kept.
        for (std::size_t end; (end = record.find('\x1f', start)) != std::string::npos; start = end + 1)
            fields.push_back(record.substr(start, end - start));
        fields.push_back(record.substr(start));
        rows.push_back(std::move(fields));
    }
    return true;
}

} // namespace glyph::test
