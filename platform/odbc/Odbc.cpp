/*
 * Opens a read-only ODBC connection and reads a whole table or the driver's table and column
 * catalogue as text, under byte and row limits. A private Handle owns each ODBC handle and frees
 * it with its type. COdbcConnection keeps the environment and connection handles in its Handles,
 * and the readers allocate a statement handle from that connection for each call. On a failed
 * call, Fail reads that handle's diagnostic records into a COdbcError. IsSafeOdbcConnectString and
 * FindOdbcConnectItem split connection text on ';' into key=value items.
 */
#include "platform/odbc/Odbc.h"

#include "platform/FieldName.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace glyph {

namespace {

// Keys a document's connection text may hold (compared without regard to case).
constexpr std::array<std::string_view, 11> kAllowedKeys{"DSN", "DRIVER", "DATABASE", "SERVER", "PORT", "DBQ",
                                                        "DefaultDir", "DriverId", "FIL", "UID", "PWD"};

// Seconds a driver may take to connect and log in: a server that accepts the
// connection and then does not answer fails the load instead of holding it.
constexpr SQLULEN kLoginTimeoutSeconds = 10;

// Longest text piece that one SQLGetData call hands back.
constexpr SQLLEN kChunk = 4096;

// Diagnostic records read after a failure, and the longest message kept of each.
constexpr SQLSMALLINT kMaxDiagnosticRecords = 4;
// With this size the message buffer holds up to 1023 characters plus the terminating NUL.
constexpr std::size_t kDiagnosticLength = 1024;

bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Owns one ODBC handle and frees it with its own type on Reset or destruction. The declared move
// operations leave it without a copy, so only one owner can free the handle. A handle whose
// allocation failed reads as false.
class Handle {
public:
    Handle() = default;
    Handle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
    {
        if (!Succeeded(SQLAllocHandle(type, parent, &m_handle)))
            m_handle = SQL_NULL_HANDLE;
    }
    ~Handle() { Reset(); }
    Handle(Handle&& o) noexcept : m_type(o.m_type), m_handle(std::exchange(o.m_handle, SQLHANDLE{})) {}
    // The old handle is freed before the new one is taken, so a moved-into Handle does not leak
    // what it held.
    Handle& operator=(Handle&& o) noexcept
    {
        if (this != &o) {
            Reset();
            m_type = o.m_type;
            m_handle = std::exchange(o.m_handle, SQLHANDLE{});
        }
        return *this;
    }
    void Reset()
    {
        if (m_handle != SQL_NULL_HANDLE)
            SQLFreeHandle(m_type, std::exchange(m_handle, SQLHANDLE{}));
    }
    SQLHANDLE get() const { return m_handle; }
    SQLSMALLINT type() const { return m_type; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }

private:
    SQLSMALLINT m_type = 0;
    SQLHANDLE m_handle = nullptr;
};

// The ODBC 3 version is set on the environment before any connection handle is made from it,
// because ODBC requires the version first.
Handle MakeEnvironment()
{
    Handle env(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (env)
        SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return env;
}

// The diagnostic records of a handle: the first one's state, and every record as
// "SQLSTATE s: message" joined by "; ".
struct Diagnostic {
    std::string state;
    std::string text;
};

// Reads up to kMaxDiagnosticRecords records and stops at the first call that fails, usually
// SQL_NO_DATA after the last record. SQLGetDiagRec reports the full message length even when it
// truncates, so the length is clamped to the buffer.
Diagnostic ReadDiagnostic(const Handle& handle)
{
    Diagnostic diagnostic;
    if (!handle)
        return diagnostic;
    for (SQLSMALLINT record = 1; record <= kMaxDiagnosticRecords; ++record) {
        // Five characters of SQLSTATE plus the NUL.
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[kDiagnosticLength];
        SQLSMALLINT length = 0;
        if (!Succeeded(SQLGetDiagRec(handle.type(), handle.get(), record, state, &native, message, sizeof message, &length)))
            break;
        std::string text(reinterpret_cast<const char*>(message),
                         length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), sizeof message - 1));
        // Trailing whitespace is trimmed; an all-blank message gives npos, and npos + 1 is 0, so
        // the whole text is erased.
        text.erase(text.find_last_not_of(" \t\r\n") + 1);
        if (record == 1)
            diagnostic.state = reinterpret_cast<const char*>(state);
        if (!diagnostic.text.empty())
            diagnostic.text += "; ";
        diagnostic.text += "SQLSTATE " + std::string(reinterpret_cast<const char*>(state)) + ": " + text;
    }
    return diagnostic;
}

// Reads the diagnostics of the handle the failed call used. If that handle was never allocated,
// the error has no state and no diagnostic text.
[[noreturn]] void Fail(const std::string& what, const Handle& handle)
{
    Diagnostic diagnostic = ReadDiagnostic(handle);
    throw COdbcError(what, std::move(diagnostic.state), std::move(diagnostic.text));
}

// The text with the password of the connection text (PWD, PASSWORD) masked.
std::string MaskPasswords(std::string text, std::string_view connect)
{
    // Each occurrence of the password value is replaced, and the search resumes past the "***".
    // For "UID=a;PWD=secret", the text "login secret failed" becomes "login *** failed". An empty
    // or absent value masks nothing.
    for (const char* key : {"PWD", "PASSWORD"}) {
        const std::string value = FindOdbcConnectItem(connect, key);
        if (value.empty())
            continue;
        for (std::size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + 3))
            text.replace(at, value.size(), "***");
    }
    return text;
}

// Runs a call again while the driver reports that it is still executing.
template <typename Call>
SQLRETURN UntilDone(Call call)
{
    // Repeats the call at once while the driver answers SQL_STILL_EXECUTING, and returns the first
    // other code.
    SQLRETURN rc;
    do
        rc = call();
    while (rc == SQL_STILL_EXECUTING);
    return rc;
}

// The text of column `column` (from 1) of the current row; NULL gives an empty text.
// Texts are read in pieces: drivers report long types without a usable size.
std::string ReadText(const Handle& stmt, SQLUSMALLINT column, std::size_t& budget)
{
    std::string text;
    // One byte more than kChunk, because SQLGetData ends each piece with a NUL.
    char buffer[kChunk + 1];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            UntilDone([&] { return SQLGetData(stmt.get(), column, SQL_C_CHAR, buffer, sizeof buffer, &indicator); });
        if (rc == SQL_NO_DATA)
            break;
        if (!Succeeded(rc))
            Fail("SQLGetData", stmt);
        if (indicator == SQL_NULL_DATA)
            break;
        // A truncated piece, or one of unknown or over-long total, fills the buffer with kChunk
        // bytes. A final piece's indicator gives its exact length. The budget is shared by the
        // caller and shrinks with each piece.
        const std::size_t got = indicator == SQL_NO_TOTAL || indicator > kChunk || indicator < 0
                                    ? static_cast<std::size_t>(kChunk)
                                    : static_cast<std::size_t>(indicator);
        if (got > budget)
            throw COdbcError("data too large", {});
        budget -= got;
        text.append(buffer, got);
        // SQL_SUCCESS marks the last piece; SQL_SUCCESS_WITH_INFO means the data was truncated and
        // more follows.
        if (rc == SQL_SUCCESS)
            break;
    }
    return text;
}

std::string ColumnText(const Handle& stmt, SQLUSMALLINT column)
{
    // Each catalogue field may take up to 65536 bytes before ReadText throws.
    std::size_t budget = 1 << 16;
    return ReadText(stmt, column, budget);
}

// Enumerates drivers or data sources: the first call uses SQL_FETCH_FIRST and later ones
// SQL_FETCH_NEXT. The loop stops at SQL_NO_DATA or any failure, and an environment that cannot be
// made gives an empty list.
std::vector<OdbcListEntry> ListFromDriverManager(bool drivers)
{
    std::vector<OdbcListEntry> list;
    Handle env = MakeEnvironment();
    if (!env)
        return list;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[512];
        SQLCHAR description[2048];
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc = drivers ? SQLDrivers(env.get(), direction, name, sizeof name, &nameLength, description,
                                                  sizeof description, &descriptionLength)
                                     : SQLDataSources(env.get(), direction, name, sizeof name, &nameLength,
                                                      description, sizeof description, &descriptionLength);
        if (!Succeeded(rc))
            break;
        // Attribute lists come back NUL-separated; keep the first attribute only.
        list.push_back({reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(description)});
        direction = SQL_FETCH_NEXT;
    }
    return list;
}

} // namespace

// Handles on which the connection is made; `connected` tells Close whether SQLDisconnect is due
// before the handles are freed.
struct COdbcConnection::Handles {
    Handle env;
    Handle dbc;
    bool connected = false;
};

// Builds the message as, for example, "ODBC error: connect (08001)", or without the parentheses
// when there is no state.
COdbcError::COdbcError(const std::string& what, std::string sqlState, std::string diagnostic)
    : std::runtime_error("ODBC error: " + what + (sqlState.empty() ? "" : " (" + sqlState + ")")), m_what(what),
      m_sqlState(std::move(sqlState)), m_diagnostic(std::move(diagnostic))
{
}

// Prefers the driver's diagnostic text and falls back to the short name of the failed step.
std::string COdbcError::GetReason() const { return m_diagnostic.empty() ? m_what : m_diagnostic; }

std::vector<OdbcListEntry> ListOdbcDataSources() { return ListFromDriverManager(false); }
std::vector<OdbcListEntry> ListOdbcDrivers() { return ListFromDriverManager(true); }

COdbcConnection::COdbcConnection() : m_handles(std::make_unique<Handles>()) {}

COdbcConnection::~COdbcConnection() { Close(); }

void COdbcConnection::Open(const std::string& connectString)
{
    // Reopening first closes and frees whatever an earlier Open left.
    Close();
    m_handles->env = MakeEnvironment();
    if (!m_handles->env)
        throw COdbcError("no environment", {});
    m_handles->dbc = Handle(SQL_HANDLE_DBC, m_handles->env.get());
    if (!m_handles->dbc)
        Fail("no connection handle", m_handles->env);
    // Both attributes are set before SQLDriverConnect, since the login timeout must be in place
    // before connecting; their return codes are not checked.
    SQLSetConnectAttr(m_handles->dbc.get(), SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLSetConnectAttr(m_handles->dbc.get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
    // The length is passed as an SQLSMALLINT, whose largest value is 0x7FFF.
    if (connectString.size() > 0x7FFF)
        throw COdbcError("connection text too long", {});
    std::string text = connectString;
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(m_handles->dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()),
                                          out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    // The completed connection text may hold the password: forget it at once.
    std::fill(std::begin(out), std::end(out), SQLCHAR{0});
    std::fill(text.begin(), text.end(), '\0');
    if (!Succeeded(rc)) {
        // Diagnostics are read from the connection handle before Close frees it. The password is
        // masked, taken from the caller's text, since the working copy is already zeroed.
        Diagnostic diagnostic = ReadDiagnostic(m_handles->dbc);
        Close();
        throw COdbcError("connect", std::move(diagnostic.state), MaskPasswords(std::move(diagnostic.text), connectString));
    }
    m_handles->connected = true;
}

bool COdbcConnection::IsOpen() const { return m_handles->connected; }

// Frees the connection handle before the environment it was allocated from; safe to call on a
// closed or never-opened connection.
void COdbcConnection::Close()
{
    if (m_handles->connected)
        SQLDisconnect(m_handles->dbc.get());
    m_handles->connected = false;
    m_handles->dbc.Reset();
    m_handles->env.Reset();
}

std::string COdbcConnection::GetOdbcInfoString(unsigned short infoType) const
{
    if (!IsOpen())
        return {};
    char buffer[1024] = {};
    SQLSMALLINT length = 0;
    // One byte is held back so the text stays terminated. The reported length can exceed what was
    // written when the answer is truncated, so it is clamped.
    if (!Succeeded(SQLGetInfo(m_handles->dbc.get(), infoType, buffer, sizeof buffer - 1, &length)))
        return {};
    return std::string(buffer, std::clamp<SQLSMALLINT>(length, 0, sizeof buffer - 1));
}

// Doubles each quote occurring in the name: with quote '"', a"b becomes "a""b". A driver reporting
// no quote character (empty or a space) admits only names of letters, digits and '_', which are
// returned bare; anything else throws.
std::string COdbcConnection::QuoteIdentifier(std::string_view name) const
{
    std::string quote = GetOdbcInfoString(SQL_IDENTIFIER_QUOTE_CHAR);
    if (quote.empty() || quote == " ") {
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
        if (!plain)
            throw COdbcError("identifier cannot be quoted", {});
        return std::string(name);
    }
    std::string quoted = quote;
    for (std::size_t pos = 0; pos < name.size();) {
        if (name.compare(pos, quote.size(), quote) == 0) {
            quoted += quote;
            quoted += quote;
            pos += quote.size();
        } else {
            quoted += name[pos++];
        }
    }
    quoted += quote;
    return quoted;
}

OdbcResult COdbcConnection::ReadTable(std::string_view table, std::size_t maxBytes, std::size_t maxRows) const
{
    if (!IsOpen())
        throw COdbcError("not connected", {});
    // The name is rejected if it holds a NUL.
    if (table.find('\0') != std::string_view::npos)
        throw COdbcError("bad table name", {});
    Handle stmt(SQL_HANDLE_STMT, m_handles->dbc.get());
    if (!stmt)
        Fail("no statement handle", m_handles->dbc);
    std::string query = "SELECT * FROM " + QuoteIdentifier(table);
    if (!Succeeded(UntilDone([&] {
            return SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(query.data()), static_cast<SQLINTEGER>(query.size()));
        })))
        Fail("query", stmt);
    SQLSMALLINT count = 0;
    if (!Succeeded(SQLNumResultCols(stmt.get(), &count)) || count < 0)
        Fail("columns", stmt);

    OdbcResult result;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        SQLCHAR name[1024] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!Succeeded(SQLDescribeCol(stmt.get(), i, name, sizeof name, &nameLength, &type, &size, &digits, &nullable)))
            Fail("describe", stmt);
        result.columns.push_back({reinterpret_cast<const char*>(name), type});
    }
    // maxBytes bounds the text of all cells together with a fixed cost per row; maxRows stops
    // fetching early without an error.
    std::size_t budget = maxBytes;
    while (result.rows.size() < maxRows) {
        const SQLRETURN rc = UntilDone([&] { return SQLFetch(stmt.get()); });
        if (rc == SQL_NO_DATA)
            break;
        if (!Succeeded(rc))
            Fail("fetch", stmt);
        std::vector<std::string> row;
        row.reserve(result.columns.size());
        for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i)
            row.push_back(ReadText(stmt, i, budget));
        // Every row costs something even when its texts are empty.
        const std::size_t rowCost = sizeof(std::string) * (row.size() + 1);
        if (rowCost > budget)
            throw COdbcError("data too large", {});
        budget -= rowCost;
        result.rows.push_back(std::move(row));
    }
    return result;
}

// Lists the catalogue's tables through SQLTables, keeping its first five result columns
// (catalogue, schema, name, type, remarks) as text. `types` is the driver's type list, such as
// "'TABLE','VIEW'", and an empty one asks for every type. An unopened connection or an unmade
// statement gives an empty list, while a failed SQLTables call throws.
std::vector<CTables::Entry> CTables::Read(const COdbcConnection& connection, std::string_view types)
{
    std::vector<Entry> entries;
    if (!connection.IsOpen())
        return entries;
    Handle stmt(SQL_HANDLE_STMT, connection.GetHandles().dbc.get());
    if (!stmt)
        return entries;
    std::string typeText(types);
    const SQLRETURN rc = UntilDone([&] {
        return SQLTables(stmt.get(), nullptr, 0, nullptr, 0, nullptr, 0,
                         typeText.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(typeText.data()),
                         typeText.empty() ? 0 : static_cast<SQLSMALLINT>(typeText.size()));
    });
    if (!Succeeded(rc))
        Fail("tables", stmt);
    // Fetching stops at SQL_NO_DATA and also at any fetch error, keeping the entries read so far.
    while (Succeeded(UntilDone([&] { return SQLFetch(stmt.get()); })))
        entries.push_back({ColumnText(stmt, 1), ColumnText(stmt, 2), ColumnText(stmt, 3), ColumnText(stmt, 4),
                           ColumnText(stmt, 5)});
    return entries;
}

std::vector<CColumns::Entry> CColumns::Read(const COdbcConnection& connection, std::string_view table)
{
    std::vector<Entry> entries;
    if (!connection.IsOpen())
        return entries;
    Handle stmt(SQL_HANDLE_STMT, connection.GetHandles().dbc.get());
    if (!stmt)
        return entries;
    // The table argument of the catalogue call is a pattern, where '_' and '%' match
    // any character: written with the driver's escape, and the answer kept to the
    // table itself, so that "my_t" does not bring the columns of "myXt" too.
    const std::string escape = connection.GetOdbcInfoString(SQL_SEARCH_PATTERN_ESCAPE);
    std::string tableText;
    for (const char c : table) {
        // With escape "\", "my_t" becomes "my\_t" and "a\b" becomes "a\\b"; a driver that reports
        // no escape gets the name unchanged.
        if (!escape.empty() && (c == '_' || c == '%' || c == escape.front()))
            tableText += escape;
        tableText += c;
    }
    const SQLRETURN rc = UntilDone([&] {
        return SQLColumns(stmt.get(), nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(tableText.data()),
                          static_cast<SQLSMALLINT>(tableText.size()), nullptr, 0);
    });
    if (!Succeeded(rc))
        Fail("columns", stmt);
    while (Succeeded(UntilDone([&] { return SQLFetch(stmt.get()); }))) {
        Entry entry;
        entry.table = ColumnText(stmt, 3);
        // Rows naming another table are skipped; rows with an empty table name are kept.
        if (!entry.table.empty() && entry.table != table)
            continue;
        entry.name = MakeFieldName(ColumnText(stmt, 4));
        // SQLColumns gives DATA_TYPE in column 5 and COLUMN_SIZE in column 7; atoi turns a NULL
        // (empty text) into 0.
        entry.dataType = std::atoi(ColumnText(stmt, 5).c_str());
        entry.typeName = ColumnText(stmt, 6);
        entry.precision = std::atoi(ColumnText(stmt, 7).c_str());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Returns the value of the first item whose key matches case-insensitively, untrimmed and with any
// braces left in place. For "DSN=a;pwd=x" and key "PWD" it returns "x". An absent key and an empty
// value both give an empty text.
std::string FindOdbcConnectItem(std::string_view connect, std::string_view key)
{
    for (std::size_t pos = 0; pos < connect.size();) {
        std::size_t end = connect.find(';', pos);
        if (end == std::string_view::npos)
            end = connect.size();
        const std::string_view item = connect.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t equals = item.find('=');
        if (equals != std::string_view::npos && EqualNoCase(item.substr(0, equals), key))
            return std::string(item.substr(equals + 1));
    }
    return {};
}

// Accepts only text whose items are empty or key=value with a key from kAllowedKeys. A DRIVER
// value, stripped of one pair of outer braces, must equal a registered driver name exactly, case
// included. No value may otherwise contain a brace, and the text must name a driver or a non-empty
// DSN. "DRIVER={SQLite3};DATABASE=x" passes only if "SQLite3" is registered, while "DATABASE=x"
// alone fails.
bool IsSafeOdbcConnectString(std::string_view connect, const std::vector<std::string>& registeredDrivers)
{
    if (connect.find('\0') != std::string_view::npos)
        return false;
    bool named = false;
    std::size_t pos = 0;
    while (pos < connect.size()) {
        std::size_t end = connect.find(';', pos);
        if (end == std::string_view::npos)
            end = connect.size();
        const std::string_view item = connect.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty())
            continue;
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = item.substr(0, equals);
        std::string_view value = item.substr(equals + 1);
        if (std::none_of(kAllowedKeys.begin(), kAllowedKeys.end(), [&](std::string_view k) { return EqualNoCase(k, key); }))
            return false;
        if (EqualNoCase(key, "DRIVER")) {
            if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
                value = value.substr(1, value.size() - 2);
            if (value.empty() || std::find(registeredDrivers.begin(), registeredDrivers.end(), value) == registeredDrivers.end())
                return false;
            named = true;
        } else if (EqualNoCase(key, "DSN")) {
            named = named || !value.empty();
        }
        // Checked after the DRIVER braces are stripped, so "{A}" passes this check but "{A" or
        // "x}y" fails.
        if (value.find_first_of("{}") != std::string_view::npos)
            return false;
    }
    return named;
}

} // namespace glyph
