// Records of a delimited text file: one line per record, split into fields when a
// field is read. The file's bytes are UTF-16 when they start with a UTF-16
// byte-order mark (little or big endian), UTF-8 when they start with a UTF-8 one or
// are valid UTF-8, else GB18030.
#pragma once

#include "document/DataRecordSource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The text-file description "%d\n%d\n%d\n%c\n" of the label format.
struct TextFileFormat {
    bool fixedLength = false;
    bool firstLineIsData = false;
    int delimiterKind = 0;  // 0 comma, 1 tab, 2 comma with quoted fields, 3 own character
    char ownDelimiter = ',';

    static TextFileFormat Parse(std::string_view text);
    char Delimiter() const;
    // Kind 2: a field that starts with a double quote (after blanks) runs to its
    // closing quote, delimiters and line breaks inside it included, and "" in it is
    // one quote.
    bool QuotedFields() const { return !fixedLength && delimiterKind == 2; }
};

// The lines of a text file as UTF-8: a line ends at CR LF, LF or CR, and a final line
// break adds no line. With quoted fields, a line break inside a quoted field belongs
// to the line. The text is kept whole and each line is the offset of its start, so a
// file costs its bytes and four more per line, however short its lines are.
class CTextLines {
public:
    CTextLines() = default;
    // Takes the file's bytes. Raises std::bad_alloc when memory runs out and
    // std::length_error for text past 4 GiB.
    explicit CTextLines(std::string bytes, bool quotedFields = false);

    std::size_t size() const { return m_starts.size() - m_first; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t index) const;
    // Drops the first line (a line of field names).
    void DropFirst();

private:
    std::string m_text;
    std::vector<std::uint32_t> m_starts; // where each line starts in m_text
    std::size_t m_first = 0; // lines dropped from the front
};

class CTextRecordSource final : public IDataRecordSource {
public:
    CTextRecordSource(CTextLines lines, TextFileFormat format);
    int GetRecordCount() const override { return static_cast<int>(m_lines.size()); }
    // The column-th piece of the record's line, blanks trimmed; for kind 2 a quoted
    // field without its quotes, "" in it read as one quote; empty for fixed-length files.
    std::string GetFieldValue(int record, std::string_view fieldName, int column) override;
    // The number of pieces of the record's line (1 for an empty line).
    std::size_t GetFieldCount(int record) const;
    const CTextLines& GetTextLines() const { return m_lines; }

private:
    // The column-th piece of the record's line (empty beyond the last delimiter).
    std::string_view Piece(int record, std::size_t column);
    // Cuts the next piece off `rest`; false when it was the last one.
    bool Cut(std::string_view& rest, std::string_view& piece) const;

    CTextLines m_lines;
    TextFileFormat m_format;
    // The pieces of the record read last, cut as far as fields were asked for: a
    // label reads several fields of one record.
    int m_nSplitRecord = 0;
    std::vector<std::string_view> m_pieces;
    std::string_view m_rest; // the line after the last piece cut
    bool m_bMorePieces = false;
};

} // namespace glyph
