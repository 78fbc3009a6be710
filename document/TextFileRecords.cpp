#include "document/TextFileRecords.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

namespace glyph {

namespace {

constexpr std::string_view kUtf8Bom{"\xEF\xBB\xBF", 3};
constexpr std::string_view kUtf16LeBom{"\xFF\xFE", 2};
constexpr std::string_view kUtf16BeBom{"\xFE\xFF", 2};
// Most pieces of one line kept between reads; a line may hold millions of delimiters.
constexpr std::size_t kMaxKeptPieces = 1024;

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8CharLength(text, pos);
        if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80)
            return false;
        pos += length;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// The file's bytes as UTF-8, by their byte-order mark (UTF-16 or UTF-8), else as
// UTF-8 when they are valid UTF-8 and as GB18030 when not.
void DecodeText(std::string& bytes)
{
    const std::string_view head = bytes;
    if (head.starts_with(kUtf8Bom)) {
        bytes.erase(0, kUtf8Bom.size());
    } else if (head.starts_with(kUtf16LeBom)) {
        bytes = Utf16LeToUtf8(head.substr(kUtf16LeBom.size()));
    } else if (head.starts_with(kUtf16BeBom)) {
        bytes.erase(0, kUtf16BeBom.size());
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        bytes = Utf16LeToUtf8(bytes);
    } else if (!IsValidUtf8(bytes)) {
        bytes = FromCodePage(bytes);
    }
}

// Where the field that starts at `pos` ends: at the next delimiter, at the next line
// break when `atBreaks`, or at the end of the text. A field whose first character
// after blanks is a double quote is quoted up to its closing quote (a doubled quote
// stays inside), and delimiters and line breaks inside the quotes do not end it.
std::size_t QuotedFieldEnd(std::string_view text, std::size_t pos, char delimiter, bool atBreaks)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos < text.size() && text[pos] == '"') {
        for (++pos; pos < text.size(); ++pos) {
            if (text[pos] != '"')
                continue;
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
                ++pos;
                continue;
            }
            ++pos; // past the closing quote
            break;
        }
    }
    while (pos < text.size() && text[pos] != delimiter && !(atBreaks && IsLineBreak(text[pos])))
        ++pos;
    return pos;
}

// A quoted field's text: what stands between its quotes, a doubled quote read as one,
// and what follows the closing quote as it stands. Other fields stay as they are.
std::string Unquote(std::string_view field)
{
    if (!field.starts_with('"'))
        return std::string(field);
    std::string text;
    for (std::size_t pos = 1; pos < field.size(); ++pos) {
        if (field[pos] != '"') {
            text += field[pos];
        } else if (pos + 1 < field.size() && field[pos + 1] == '"') {
            text += '"';
            ++pos;
        } else {
            text += field.substr(pos + 1);
            break;
        }
    }
    return text;
}

} // namespace

TextFileFormat TextFileFormat::Parse(std::string_view text)
{
    TextFileFormat format;
    std::string_view items[4];
    for (auto& item : items) {
        const std::size_t end = text.find('\n');
        item = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    format.fixedLength = std::atoi(std::string(items[0]).c_str()) != 0;
    format.firstLineIsData = std::atoi(std::string(items[1]).c_str()) != 0;
    format.delimiterKind = std::atoi(std::string(items[2]).c_str());
    const unsigned char own = items[3].empty() ? ',' : static_cast<unsigned char>(items[3].front());
    format.ownDelimiter = own < 0x80 && std::isprint(own) ? static_cast<char>(own) : ',';
    return format;
}

char TextFileFormat::Delimiter() const
{
    switch (delimiterKind) {
    case 1:
        return '\t';
    case 3:
        return ownDelimiter;
    default:
        return ',';
    }
}

CTextLines::CTextLines(std::string bytes, bool quotedFields)
{
    DecodeText(bytes);
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text file too large");
    m_text = std::move(bytes);
    const std::string_view text = m_text;
    m_starts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    for (std::size_t start = 0; start < text.size();) {
        m_starts.push_back(static_cast<std::uint32_t>(start));
        std::size_t end = start;
        if (quotedFields) {
            for (end = QuotedFieldEnd(text, start, ',', true); end < text.size() && text[end] == ',';)
                end = QuotedFieldEnd(text, end + 1, ',', true);
        } else {
            end = text.find_first_of("\r\n", start);
        }
        if (end >= text.size())
            break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

std::string_view CTextLines::operator[](std::size_t index) const
{
    const std::size_t at = m_first + index;
    const std::size_t start = m_starts[at];
    std::string_view line = std::string_view(m_text).substr(start, (at + 1 < m_starts.size() ? m_starts[at + 1] : m_text.size()) - start);
    // The line break that ends it: CR LF, LF or CR.
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

void CTextLines::DropFirst()
{
    if (!empty())
        ++m_first;
}

CTextRecordSource::CTextRecordSource(CTextLines lines, TextFileFormat format)
    : m_lines(std::move(lines)), m_format(format)
{
}

bool CTextRecordSource::Cut(std::string_view& rest, std::string_view& piece) const
{
    const char delimiter = m_format.Delimiter();
    std::size_t pos = m_format.QuotedFields() ? QuotedFieldEnd(rest, 0, delimiter, false) : rest.find(delimiter);
    if (pos >= rest.size())
        pos = std::string_view::npos;
    piece = rest.substr(0, pos);
    rest = pos == std::string_view::npos ? std::string_view{} : rest.substr(pos + 1);
    return pos != std::string_view::npos;
}

std::size_t CTextRecordSource::GetFieldCount(int record) const
{
    if (record < 1 || record > GetRecordCount())
        return 0;
    std::string_view rest = m_lines[static_cast<std::size_t>(record - 1)], piece;
    std::size_t count = 1;
    while (Cut(rest, piece))
        ++count;
    return count;
}

std::string_view CTextRecordSource::Piece(int record, std::size_t column)
{
    const auto cut = [this](std::string_view& rest, std::string_view& piece) { return Cut(rest, piece); };
    if (record != m_nSplitRecord) {
        m_nSplitRecord = record;
        m_pieces.clear();
        m_rest = m_lines[static_cast<std::size_t>(record - 1)];
        m_bMorePieces = true;
    }
    while (m_bMorePieces && m_pieces.size() <= column && m_pieces.size() < kMaxKeptPieces) {
        std::string_view piece;
        m_bMorePieces = cut(m_rest, piece);
        m_pieces.push_back(piece);
    }
    if (column < m_pieces.size())
        return m_pieces[column];
    // Far columns are walked to from the last piece kept, without keeping more.
    std::string_view rest = m_rest, piece;
    bool more = m_bMorePieces;
    for (std::size_t index = m_pieces.size(); more; ++index) {
        more = cut(rest, piece);
        if (index == column)
            return piece;
    }
    return {};
}

std::string CTextRecordSource::GetFieldValue(int record, std::string_view, int column)
{
    if (m_format.fixedLength || record < 1 || record > GetRecordCount() || column < 0)
        return {};
    const std::string_view field = Trim(Piece(record, static_cast<std::size_t>(column)));
    return m_format.QuotedFields() ? Unquote(field) : std::string(field);
}

} // namespace glyph
