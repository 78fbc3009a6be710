// ODBC connection texts as documents store them: "KEY=value" items joined by ';'.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

// The value of the first item whose key (given with its '=', case counts) starts
// the text or follows a ';': the text after the key up to the next ';' or the end
// of the text. Empty when no item has that key.
std::string GetConnectStringItem(std::string_view connection, std::string_view key);

// The connection reduced to the items the program keeps: "DSN=" and its value, then
// ";KEY=value" for each of DBQ, DefaultDir, DriverId, FIL, UID and PWD that has a
// value, in that order, and a closing ';'. A text whose DSN has no value comes back
// unchanged.
std::string ParseConnectString(std::string_view connection);

} // namespace glyph
