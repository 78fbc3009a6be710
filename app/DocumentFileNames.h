// The names of document files the windows open, judged before any document call:
// which names can be opened at all, how a refused one is shown, and whether a name
// is a document that is open already.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

inline constexpr int IDS_FILE_NAME_NOT_UTF8 = 19540; // "%1" the name, its stray bytes as \xNN

// The program holds paths as UTF-8: a name that is empty, holds a NUL or is not
// valid UTF-8 is refused before any document is made for it.
bool IsOpenableFileName(std::string_view path);
// The name as a message shows it: each byte that is no UTF-8 character as "\xNN",
// and each control character as its escape (platform/ControlCharacters.h).
std::string ShownFileName(std::string_view path);

// Whether two names lead to the same document file: the same device and inode when
// both files are there, else the same absolute path (made whole against the working
// folder and normalised by its text; "$VAR", "${VAR}", "$(VAR)" and "~" are parts
// of a name like any other).
bool SameDocumentFile(const std::string& a, const std::string& b);
// The first of the open documents' names that is the same file as `path`; npos when
// none is.
std::size_t FindOpenDocument(const std::vector<std::string>& openNames, const std::string& path);

} // namespace glyph
