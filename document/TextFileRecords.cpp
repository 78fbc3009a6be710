#include "document/TextFileRecords.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace glyph {

namespace {

constexpr std::string_view kUtf8Bom{"\xEF\xBB\xBF", 3};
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

CTextLines::CTextLines(std::string bytes)
{
    if (bytes.starts_with(kUtf8Bom))
        bytes.erase(0, kUtf8Bom.size());
    else if (!IsValidUtf8(bytes))
        bytes = FromCodePage(bytes);
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text file too large");
    m_text = std::move(bytes);
    const std::string_view text = m_text;
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n')
        ++lines;
    m_starts.reserve(lines);
    for (std::size_t start = 0; start < text.size();) {
        m_starts.push_back(static_cast<std::uint32_t>(start));
        const std::size_t end = text.find('\n', start);
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
}

std::string_view CTextLines::operator[](std::size_t index) const
{
    const std::size_t at = m_first + index;
    const std::size_t start = m_starts[at];
    const std::string_view text = m_text;
    if (at + 1 == m_starts.size() && text.back() != '\n')
        return text.substr(start); // the last line, without a line break
    std::string_view line = text.substr(start, (at + 1 < m_starts.size() ? m_starts[at + 1] : text.size()) - start - 1);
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

std::string_view CTextRecordSource::Piece(int record, std::size_t column)
{
    const char delimiter = m_format.Delimiter();
    // Cuts the next piece off `rest`; false when it was the last one.
    const auto cut = [delimiter](std::string_view& rest, std::string_view& piece) {
        const std::size_t pos = rest.find(delimiter);
        piece = rest.substr(0, pos);
        rest = pos == std::string_view::npos ? std::string_view{} : rest.substr(pos + 1);
        return pos != std::string_view::npos;
    };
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
    std::string_view field = Trim(Piece(record, static_cast<std::size_t>(column)));
    if (m_format.delimiterKind == 2 && field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    return std::string(field);
}

} // namespace glyph
