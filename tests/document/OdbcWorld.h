// The ODBC drivers and data sources of the document tests: the SQLite ODBC driver
// with its data sources and a SQLite database of test tables, and psqlODBC as
// "PostgreSQL Unicode" for tests that start their own PostgreSQL server. The driver
// manager reads its files once per process, so one folder serves every test.
#pragma once

#include "support/PostgresServer.h"
#include "support/SqliteOdbc.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace glyph::test {

inline constexpr const char* kPsqlOdbcName = "PostgreSQL Unicode";

class OdbcWorld {
public:
    static OdbcWorld& Get()
    {
        static OdbcWorld world;
        return world;
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // The package of a driver or tool the tests need that is missing; empty when all are there.
    static std::string MissingPackage()
    {
        if (!HasSqliteOdbcDriver())
            return "libsqliteodbc";
        if (!std::filesystem::exists("/usr/bin/sqlite3"))
            return "sqlite3";
        if (!std::filesystem::exists(kPsqlOdbcDriver))
            return "odbc-postgresql";
        return {};
    }
    // The connection text of a database on a test's PostgreSQL server.
    static std::string PostgresConnection(const PostgresServer& server, const std::string& database)
    {
        return std::string("DRIVER={") + kPsqlOdbcName + "};SERVER=127.0.0.1;PORT=" + std::to_string(server.Port())
               + ";DATABASE=" + database + ";UID=" + kPostgresUser + ";PWD=" + kPostgresPassword;
    }

private:
    OdbcWorld() : m_dir(std::filesystem::temp_directory_path() / ("glyph-odbc-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        RegisterSqliteOdbc(m_dir, {{"Labels", Path("labels.db")}, {"Missing", Path("missing.db")}});
        std::ofstream(m_dir / "odbcinst.ini", std::ios::app) << "\n[" << kPsqlOdbcName << "]\nDriver=" << kPsqlOdbcDriver << "\n";
        // A library whose loading leaves a marker file: nothing a document holds may load it.
        Write("marker.c", "#include <stdio.h>\n__attribute__((constructor)) static void mark(void) {"
                          " FILE* f = fopen(\"" + Path("LOADED") + "\", \"w\"); if (f) fclose(f); }\n"
                          "int sqlite3_extension_init(void* a, char** b, const void* c) { (void)a; (void)b; (void)c; return 0; }\n");
        std::system(("cc -shared -fPIC -o " + Path("libmarker.so") + " " + Path("marker.c")).c_str());
        Write("evil.dsn", "[ODBC]\nDRIVER=" + Path("libmarker.so") + "\n");
        Write("make.sql", "CREATE TABLE items(name TEXT, price REAL, qty INTEGER);\n"
                          "INSERT INTO items VALUES('甲乙', 2.50, 100), ('丙', 4.0, 7);\n"
                          "CREATE TABLE \"we]ird\"\"name\"(a TEXT);\nINSERT INTO \"we]ird\"\"name\" VALUES('found');\n"
                          "CREATE VIEW cheap AS SELECT name FROM items WHERE price < 3;\n"
                          "CREATE TABLE empty(a TEXT);\n"
                          "CREATE TABLE broken(\"two\nlines\" TEXT, b TEXT);\nINSERT INTO broken VALUES('x', 'y');\n"
                          "CREATE VIEW evil AS SELECT load_extension('" + Path("libmarker.so") + "') AS x;\n");
        std::system(("sqlite3 " + Path("labels.db") + " < " + Path("make.sql")).c_str());
    }
    ~OdbcWorld() { std::filesystem::remove_all(m_dir); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(m_dir / name) << text; }

    std::filesystem::path m_dir;
};

} // namespace glyph::test
