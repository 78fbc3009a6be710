// The SQLite ODBC driver under unixODBC for one test process: the driver and its
// data sources registered only in odbcinst.ini and odbc.ini of a test folder, which
// the driver manager finds through ODBCSYSINI and ODBCINI (it reads them once per
// process, so one folder serves every test of a program).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace glyph::test {

inline constexpr const char* kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

inline bool HasSqliteOdbcDriver() { return std::filesystem::exists(kSqliteOdbcDriver); }

// Registers the driver as "SQLite3" and each data source (name, database file); a
// database that does not exist is never created.
inline void RegisterSqliteOdbc(const std::filesystem::path& folder,
                               const std::vector<std::pair<std::string, std::string>>& sources)
{
    std::ofstream(folder / "odbcinst.ini") << "[SQLite3]\nDriver=" << kSqliteOdbcDriver << "\n";
    std::ofstream ini(folder / "odbc.ini");
    for (const auto& [name, database] : sources)
        ini << "[" << name << "]\nDriver=SQLite3\nDatabase=" << database << "\nNoCreat=1\n\n";
    ::setenv("ODBCSYSINI", folder.c_str(), 1);
    ::setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
}

} // namespace glyph::test
