// Text is UTF-8 in memory. The "ANSI" code page of stored files, printer streams and
// barcode data is GB18030 (a superset of GBK with the same bytes for every GBK
// character); conversion happens only at those byte boundaries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyph {

// UTF-8 -> GB18030 bytes. Invalid UTF-8 sequences become '?'.
std::string ToCodePage(std::string_view utf8);
// GB18030 bytes -> UTF-8. Bytes that form no character become U+FFFD.
std::string FromCodePage(std::string_view bytes);
// The same in place: ASCII text (most stored text) stays as it is, with no copy.
void FromCodePageInPlace(std::string& text);
// Length in bytes of the text in the code page.
std::size_t CodePageLength(std::string_view utf8);
// The longest prefix of the text whose code-page form has at most maxBytes bytes;
// never splits a character.
std::string CutToCodePageBytes(std::string_view utf8, std::size_t maxBytes);

// UTF-8 helpers that never split a character. A byte that does not start a valid
// UTF-8 sequence (a stray continuation byte, an overlong form, a surrogate, a cut-off
// sequence) counts as one character of its own.
std::size_t Utf8CharCount(std::string_view utf8);
// Byte length of the character starting at utf8[pos] (1 for a stray byte, 0 at the end).
std::size_t Utf8CharLength(std::string_view utf8, std::size_t pos);
// Byte length of the character starting at utf8[pos] with the combining marks that
// follow it: one letter as a reader sees it, which a line never splits.
std::size_t Utf8LetterLength(std::string_view utf8, std::size_t pos);
// The first / last n characters.
std::string Utf8Left(std::string_view utf8, std::size_t n);
std::string Utf8Right(std::string_view utf8, std::size_t n);

// Appends the code point in UTF-8; a surrogate or a value past U+10FFFF as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16LE bytes -> UTF-8. Unpaired surrogates become U+FFFD; an odd last byte is dropped.
std::string Utf16LeToUtf8(std::string_view bytes);

} // namespace glyph
