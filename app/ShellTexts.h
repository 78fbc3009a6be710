// Texts and small decisions of the shell's windows that need no window: the title,
// the fields of the document type's string and a new document's title, the name a
// document window goes by,
// the version line of the About box and the splash window, the maker's web address,
// the help data passed to the help system, and what became of opening a web address.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glyph {

inline constexpr int IDS_PRINT_ONLY = 10026;   // "只打印模式"
inline constexpr int IDS_LEGAL_NOTICE = 10006;
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 27;
inline constexpr int kVersionBuild = 1339;

// " [<print-only tag>]" ("Print Only" when the string is missing or empty), or empty.
std::string PrintOnlyTag(bool printOnly);
// "Glyphmill 2.27", with the print-only tag.
std::string MainFrameTitle(bool printOnly);
// "Glyphmill 2.27  Build  1339", with the print-only tag.
std::string VersionLine(bool printOnly);

// The maker's web address (stored scrambled), and the web-page command's address.
std::string MakerWebAddress();
std::string HelpWebPageAddress();

// A field of the document type's string (129): 1 the name of a new document, 3 the
// filter name, 4 the extension, 5 the type id, 6 the type name; empty when missing.
std::string DocumentStringField(int field);
// The title of the n-th new document: the type's document name and the number
// ("Label1"), or string 14000 when the type names no new document.
std::string NewDocumentTitle(int number);

// The name a document window shows on its tab, in its title and in the Window menu:
// the document's name, with a "*" after it while the document is modified.
std::string DocumentWindowName(std::string_view name, bool modified);
// The Window menu's entry for the window at `index` (from 0): "&1 " and the window's
// name, each "&" of the name doubled so that it shows as itself, not as a mnemonic.
std::string WindowMenuEntry(std::size_t index, std::string_view windowName);

// Help data passes unchanged when it is 0 or one of the framework's help ids of
// resources 200 to 241 (131272-131313); anything else becomes 0.
int FilterHelpData(int data);

struct OpenerResult;

// "Unable to open hyperlink:\n\n" and the text of the shell's error code.
std::string HyperlinkErrorText(int code);
// What the user is told when the desktop's opener did not open a web address: the
// first line of HyperlinkErrorText and the opener's true cause (none installed, no
// program found for the address, its failure, a missing file); nothing when it
// opened the address.
std::optional<std::string> HyperlinkTrouble(const OpenerResult& result);

} // namespace glyph
