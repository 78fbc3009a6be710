// The lexer of the script language: tokens with their place in the block, and the
// compile errors the lexer and the parser raise.
#pragma once

#include "platform/vbscript/Ast.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph::vbs {

enum class Tok { Ident, Number, String, Date, Op, Newline, Colon, End };

struct Token {
    Tok kind = Tok::End;
    std::string text; // identifiers in lower case; operators as written
    std::string spelling;
    Variant value;
    int line = 0, column = 0;
};

// Throws CompileError with the language's description of the number.
[[noreturn]] void Fail(int number, int line, int column);

// The tokens of a block, ending with Tok::End; throws CompileError.
std::vector<Token> Tokenize(std::u16string_view text);

} // namespace glyph::vbs
