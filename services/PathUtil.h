// Path pieces by text alone (no file system access). Separators are '\', '/' and,
// where stated, ':', so that paths stored by documents made on other systems split
// the same way as ours.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

// The text after the last '\', '/' or ':'; the whole path when it holds none.
std::string GetFileNameFromPath(std::string_view path);
// The path up to and including its last '\', '/' or ':'; empty when it holds none.
std::string GetFolderFromPath(std::string_view path);
// The root of a path. A path that begins with two separators ('\' or '/') is a
// network path: the root is the two separators, the server, a separator, the share
// and the separator after it (the whole path when either separator is missing).
// Otherwise the root runs up to and including the first '\' or '/' (a ':' does not
// end it); the whole path when it has none.
std::string GetPathRoot(std::string_view path);

} // namespace glyph
