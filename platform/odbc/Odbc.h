// A small RAII layer over the ODBC driver manager (unixODBC): the environment, one
// read-only connection opened without any prompt, a whole table read into memory as
// texts, the catalogue (tables and columns) and the driver manager's lists of data
// sources and drivers. Nothing here reports to the user; failures are results or
// COdbcError, whose text never carries a connection text or a password (a password
// that a driver repeats in its diagnostic is masked there).
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class COdbcError : public std::runtime_error {
public:
    // `what` says which call failed; `sqlState` is the first diagnostic's state, if
    // any; `diagnostic` the driver's diagnostic records ("SQLSTATE s: message", joined
    // by "; "), as the driver or the driver manager wrote them.
    COdbcError(const std::string& what, std::string sqlState, std::string diagnostic = {});
    const std::string& GetSqlState() const { return m_sqlState; }
    // Why it failed, for the user: the diagnostic records, else which call failed.
    std::string GetReason() const;

private:
    std::string m_what;
    std::string m_sqlState;
    std::string m_diagnostic;
};

// A data source or a driver as the driver manager lists it.
struct OdbcListEntry {
    std::string name;
    std::string description; // the data source's driver, or the driver's attributes
};
// The data sources (user and system) and the registered drivers; empty when the
// driver manager answers nothing.
std::vector<OdbcListEntry> ListOdbcDataSources();
std::vector<OdbcListEntry> ListOdbcDrivers();

// One column of a result, with its ODBC SQL type (SQL_INTEGER, SQL_DOUBLE ...).
struct OdbcColumn {
    std::string name;
    int sqlType = 0;
};

// A result read whole: the columns and, per row, one text per column (NULL reads as
// an empty text).
struct OdbcResult {
    std::vector<OdbcColumn> columns;
    std::vector<std::vector<std::string>> rows;
};

class COdbcConnection {
public:
    COdbcConnection();
    ~COdbcConnection();
    COdbcConnection(const COdbcConnection&) = delete;
    COdbcConnection& operator=(const COdbcConnection&) = delete;

    // Connects read-only, never letting the driver prompt, within the driver's
    // login timeout (10 seconds). Raises COdbcError when the driver manager or the
    // driver refuses or the server does not answer in time. The caller checks the
    // text first (IsSafeOdbcConnectString).
    void Open(const std::string& connectString);
    bool IsOpen() const;
    void Close();

    // SQLGetInfo of a string item (SQL_DBMS_NAME, SQL_IDENTIFIER_QUOTE_CHAR ...);
    // empty when the driver does not answer.
    std::string GetOdbcInfoString(unsigned short infoType) const;
    // The name as a quoted identifier in the driver's quote, the quote doubled
    // inside. Raises COdbcError when the driver quotes nothing and the name is not a
    // plain identifier.
    std::string QuoteIdentifier(std::string_view name) const;
    // Every column of the table's rows, at most maxRows of them from the first, read
    // as texts. Raises COdbcError on a driver error and when the texts pass maxBytes
    // in all.
    OdbcResult ReadTable(std::string_view table, std::size_t maxBytes,
                         std::size_t maxRows = static_cast<std::size_t>(-1)) const;

    struct Handles;
    const Handles& GetHandles() const { return *m_handles; }

private:
    std::unique_ptr<Handles> m_handles;
};

// The catalogue of an open connection, read whole. Catalogue calls that a driver
// answers asynchronously are repeated until they finish.
class CTables {
public:
    struct Entry {
        std::string qualifier, owner, name, type, remarks;
    };
    // The tables of the given types ("'TABLE','VIEW'"; empty for all).
    static std::vector<Entry> Read(const COdbcConnection& connection, std::string_view types);
};

// The columns of the table of that exact name, in the catalogue's order; column
// names come in the form field lists use (line breaks as blanks).
class CColumns {
public:
    struct Entry {
        std::string table, name, typeName;
        int dataType = 0;
        int precision = 0;
    };
    static std::vector<Entry> Read(const COdbcConnection& connection, std::string_view table);
};

// The value of the first item "KEY=value" of a connection text (items separated by
// ';') whose key is `key`, case aside; empty when there is none.
std::string FindOdbcConnectItem(std::string_view connect, std::string_view key);

// The connection texts a document may hand to the driver manager: the driver
// manager loads every DRIVER value that is not a registered driver as a library and
// follows FILEDSN and SAVEFILE to files, and drivers take further keys that load
// code. Accepted: items "KEY=value" separated by ';' whose keys (case aside) are
// DSN, DRIVER, DATABASE, SERVER, PORT, DBQ, DefaultDir, DriverId, FIL, UID or PWD;
// a DRIVER value (one surrounding brace pair aside) that names one of the
// registered drivers; other values without '{', '}' or NUL. A text with neither a
// DSN nor a DRIVER item is refused too.
bool IsSafeOdbcConnectString(std::string_view connect, const std::vector<std::string>& registeredDrivers);

} // namespace glyph
