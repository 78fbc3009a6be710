#include "platform/vbscript/Lexer.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace glyph::vbs {

namespace {

constexpr std::size_t kMaxIdentifier = 255;

std::string CompileText(int number)
{
    switch (number) {
    case 1002: return "Syntax error";
    case 1005: return "Expected '('";
    case 1006: return "Expected ')'";
    case 1010: return "Expected identifier";
    case 1011: return "Expected '='";
    case 1012: return "Expected 'If'";
    case 1013: return "Expected 'To'";
    case 1014: return "Expected 'End'";
    case 1015: return "Expected 'Function'";
    case 1016: return "Expected 'Sub'";
    case 1017: return "Expected 'Then'";
    case 1018: return "Expected 'Wend'";
    case 1019: return "Expected 'Loop'";
    case 1020: return "Expected 'Next'";
    case 1021: return "Expected 'Case'";
    case 1022: return "Expected 'Select'";
    case 1023: return "Expected expression";
    case 1024: return "Expected statement";
    case 1025: return "Expected end of statement";
    case 1026: return "Expected integer constant";
    case 1027: return "Expected 'While', 'Until' or end of statement";
    case 1030: return "Identifier too long";
    case 1031: return "Invalid number";
    case 1032: return "Invalid character";
    case 1033: return "Unterminated string constant";
    case 1039: return "Invalid 'exit' statement";
    case 1042: return "Must be first statement on the line";
    case 1044: return "Cannot use parentheses when calling a Sub";
    case 1046: return "Expected 'In'";
    case 1052: return "Class definitions are not available in label scripts";
    case ERR_OUT_OF_STACK: return ErrorText(ERR_OUT_OF_STACK);
    default: return "Syntax error";
    }
}


bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

class Lexer {
public:
    explicit Lexer(std::u16string_view text) : m_text(text) {}

    std::vector<Token> Run()
    {
        std::vector<Token> tokens;
        while (true) {
            SkipBlanks();
            if (m_pos >= m_text.size())
                break;
            const char16_t c = m_text[m_pos];
            Token token;
            token.line = m_line;
            token.column = Column();
            if (c == u'\r' || c == u'\n') {
                NewLine();
                token.kind = Tok::Newline;
            } else if (c == u'\'') {
                SkipToEndOfLine();
                continue;
            } else if (c == u':') {
                ++m_pos;
                token.kind = Tok::Colon;
            } else if (c == u'"') {
                LexString(token);
            } else if (c == u'#') {
                LexDate(token);
            } else if (IsDigit(c) || (c == u'.' && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1]) &&
                                      !AfterName(tokens))) {
                LexNumber(token);
            } else if (c == u'&' && m_pos + 1 < m_text.size() &&
                       (m_text[m_pos + 1] == u'h' || m_text[m_pos + 1] == u'H' || m_text[m_pos + 1] == u'o' ||
                        m_text[m_pos + 1] == u'O') &&
                       m_pos + 2 < m_text.size() && std::isxdigit(static_cast<int>(m_text[m_pos + 2] & 0x7F)) &&
                       m_text[m_pos + 2] < 0x80) {
                LexRadix(token);
            } else if (IsLetter(c)) {
                std::size_t end = m_pos;
                while (end < m_text.size() && (IsLetter(m_text[end]) || IsDigit(m_text[end]) || m_text[end] == u'_'))
                    ++end;
                if (end - m_pos > kMaxIdentifier)
                    Fail(1030, m_line, Column());
                token.kind = Tok::Ident;
                token.spelling = ToUtf8(m_text.substr(m_pos, end - m_pos));
                token.text = token.spelling;
                std::transform(token.text.begin(), token.text.end(), token.text.begin(),
                               [](char ch) { return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch); });
                m_pos = end;
                if (token.text == "rem") {
                    SkipToEndOfLine();
                    continue;
                }
            } else {
                LexOperator(token);
            }
            tokens.push_back(std::move(token));
        }
        Token end;
        end.kind = Tok::End;
        end.line = m_line;
        end.column = Column();
        tokens.push_back(end);
        return tokens;
    }

private:
    int Column() const { return static_cast<int>(m_pos - m_lineStart); }

    static bool AfterName(const std::vector<Token>& tokens)
    {
        return !tokens.empty() && (tokens.back().kind == Tok::Ident || (tokens.back().kind == Tok::Op && tokens.back().text == ")"));
    }

    void NewLine()
    {
        if (m_text[m_pos] == u'\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
        m_lineStart = m_pos;
    }

    void SkipToEndOfLine()
    {
        while (m_pos < m_text.size() && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n')
            ++m_pos;
    }

    // Blanks and line continuations: " _" at the end of a line joins the next one.
    void SkipBlanks()
    {
        while (m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos];
            if (c == u' ' || c == u'\t' || c == 0xFEFF) {
                ++m_pos;
                continue;
            }
            if (c == u'_' && (m_pos == 0 || m_text[m_pos - 1] == u' ' || m_text[m_pos - 1] == u'\t')) {
                std::size_t next = m_pos + 1;
                while (next < m_text.size() && (m_text[next] == u' ' || m_text[next] == u'\t'))
                    ++next;
                if (next < m_text.size() && (m_text[next] == u'\r' || m_text[next] == u'\n')) {
                    m_pos = next;
                    NewLine();
                    continue;
                }
            }
            break;
        }
    }

    void LexString(Token& token)
    {
        std::u16string value;
        ++m_pos;
        while (true) {
            if (m_pos >= m_text.size() || m_text[m_pos] == u'\r' || m_text[m_pos] == u'\n')
                Fail(1033, token.line, token.column);
            if (m_text[m_pos] == u'"') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'"') {
                    value.push_back(u'"');
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            value.push_back(m_text[m_pos++]);
        }
        token.kind = Tok::String;
        token.value = Variant::Str(std::move(value));
    }

    void LexDate(Token& token)
    {
        const std::size_t start = ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != u'#' && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n')
            ++m_pos;
        double date = 0;
        if (m_pos >= m_text.size() || m_text[m_pos] != u'#' || !ParseDate(m_text.substr(start, m_pos - start), date))
            Fail(1002, token.line, token.column);
        ++m_pos;
        token.kind = Tok::Date;
        token.value = Variant::Date(date);
    }

    void LexNumber(Token& token)
    {
        const std::size_t start = m_pos;
        bool whole = true;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == u'.') {
            whole = false;
            ++m_pos;
            while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
                ++m_pos;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
            std::size_t p = m_pos + 1;
            if (p < m_text.size() && (m_text[p] == u'+' || m_text[p] == u'-'))
                ++p;
            if (p < m_text.size() && IsDigit(m_text[p])) {
                whole = false;
                m_pos = p;
                while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
                    ++m_pos;
            }
        }
        if (m_pos < m_text.size() && (IsLetter(m_text[m_pos]) || m_text[m_pos] == u'_'))
            Fail(1025, m_line, Column());
        double value = 0;
        try {
            if (!ParseNumber(m_text.substr(start, m_pos - start), value))
                Fail(1031, token.line, token.column);
        } catch (const ScriptError&) {
            Fail(1031, token.line, token.column);
        }
        token.kind = Tok::Number;
        token.value = whole && value <= 2147483647.0 ? Variant::Whole(static_cast<std::int64_t>(value)) : Variant::Double(value);
    }

    void LexRadix(Token& token)
    {
        const std::size_t start = m_pos;
        m_pos += 2;
        while (m_pos < m_text.size() && m_text[m_pos] < 0x80 && std::isxdigit(static_cast<int>(m_text[m_pos])))
            ++m_pos;
        double value = 0;
        if (!ParseNumber(m_text.substr(start, m_pos - start), value))
            Fail(1031, token.line, token.column);
        if (m_pos < m_text.size() && m_text[m_pos] == u'&')
            ++m_pos; // the Long type suffix
        token.kind = Tok::Number;
        token.value = Variant::Whole(static_cast<std::int64_t>(value));
    }

    void LexOperator(Token& token)
    {
        static constexpr std::array kTwo = {"<>", "<=", ">=", "=<", "=>"};
        const char16_t c = m_text[m_pos];
        if (c >= 0x80)
            Fail(1032, token.line, token.column);
        if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] < 0x80) {
            const std::string two{static_cast<char>(c), static_cast<char>(m_text[m_pos + 1])};
            for (const char* op : kTwo) {
                if (two == op) {
                    token.kind = Tok::Op;
                    token.text = two == "=<" ? "<=" : (two == "=>" ? ">=" : two);
                    m_pos += 2;
                    return;
                }
            }
        }
        static constexpr std::string_view kOne = "()+-*/\\^&=<>,.";
        if (kOne.find(static_cast<char>(c)) == std::string_view::npos)
            Fail(1032, token.line, token.column);
        token.kind = Tok::Op;
        token.text = std::string(1, static_cast<char>(c));
        ++m_pos;
    }

    std::u16string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_lineStart = 0;
    int m_line = 0;
};

} // namespace

void Fail(int number, int line, int column) { throw CompileError{number, CompileText(number), line, column}; }

std::vector<Token> Tokenize(std::u16string_view text)
{
    Lexer lexer(text);
    return lexer.Run();
}

} // namespace glyph::vbs
