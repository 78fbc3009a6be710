// A private PostgreSQL 15 server for tests and benchmarks. Debian's initdb and pg_ctl
// run as an unprivileged user ("nobody" when the caller is root, as the server
// refuses root) in a temporary folder; the server listens on a free loopback port
// only, without a Unix socket, and asks its superuser for a password. The
// destructor stops it and removes the folder.
//
//   PostgresServer pg;
//   ASSERT_TRUE(pg.Start()) << pg.ErrorText();
//   ASSERT_TRUE(pg.RunSql("CREATE DATABASE labels;")) << pg.ErrorText();
//   ... connect to 127.0.0.1:pg.Port() as kPostgresUser with kPostgresPassword
#pragma once

#include "support/PortClaim.h"

#include <string>
#include <vector>

namespace glyph::test {

inline constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";
inline constexpr const char* kPostgresUser = "glyph";
inline constexpr const char* kPostgresPassword = "Pg-Secret-7c41";
// The psqlODBC driver of Debian's odbc-postgresql.
inline constexpr const char* kPsqlOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";

class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Makes the cluster and starts the server; false, with ErrorText naming what is
    // missing (a package by its name) or what failed, when it does not come up.
    bool Start();
    // Stops the server (at once, without waiting for clients); Start again brings it back.
    void Stop();
    // Runs the SQL text with psql in the database; false, with ErrorText, when psql fails.
    bool RunSql(const std::string& sql, const std::string& database = "postgres");
    // Runs one query with psql and gives its rows as psql prints them unaligned (NULL
    // as an empty text), each row's fields in order; false, with ErrorText, when
    // psql fails.
    bool Query(const std::string& sql, std::vector<std::vector<std::string>>& rows,
               const std::string& database = "postgres");

    int Port() const { return m_port; }
    const std::string& Folder() const { return m_folder; }
    const std::string& ErrorText() const { return m_error; }

private:
    bool RunTool(const std::string& tool, const std::vector<std::string>& args, bool asServerUser,
                 const std::vector<std::string>& env = {});

    std::string m_folder;
    std::string m_data;
    int m_port = 0;
    PortClaim m_claim;
    bool m_initialised = false;
    bool m_running = false;
    unsigned m_uid = 0, m_gid = 0;
    std::string m_error;
};

} // namespace glyph::test
