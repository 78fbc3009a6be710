// Text data files are whatever the user points the document at. The first byte of
// an input chooses the description (fixed length, first line data, delimiter kind,
// own delimiter); the rest are the file's bytes. Splitting into lines and reading
// every field must neither crash nor hang, lines never hold a line break and fields
// never hold the delimiter (nor outer blanks, quotes aside) unless the kind quotes
// fields, and a file without a byte-order mark always reads as UTF-8.
#include "document/TextFileRecords.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool IsUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = glyph::Utf8CharLength(text, pos);
        if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80)
            return false;
        pos += length;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    if (size == 0)
        return 0;
    const unsigned char choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const char own = static_cast<char>(choice & 0x80 ? ';' : '|');
    const std::string description = std::to_string((choice >> 4) & 1) + "\n" + std::to_string((choice >> 3) & 1) + "\n" +
                                    std::to_string(choice & 3) + "\n" + own + "\n";
    const TextFileFormat format = TextFileFormat::Parse(description);

    CTextLines lines{std::string(bytes), format.QuotedFields()};
    const bool bom = bytes.starts_with("\xEF\xBB\xBF");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if ((!format.QuotedFields() && lines[i].find_first_of("\r\n") != std::string_view::npos) || (!bom && !IsUtf8(lines[i])))
            std::abort();
    }
    CTextRecordSource source(std::move(lines), format);
    const int count = source.GetRecordCount();
    for (int record : {0, 1, 2, count, count + 1}) {
        for (int column : {-1, 0, 1, 2, 3, 5, 1023, 1024, 1500, 3, 0}) {
            const std::string field = source.GetFieldValue(record, "", column);
            if ((record < 1 || record > count || column < 0 || format.fixedLength) && !field.empty())
                std::abort();
            // Kind 2 trims before it takes the quotes off, so only its other kinds are bare.
            if (format.delimiterKind != 2 && !field.empty() && (IsBlank(field.front()) || IsBlank(field.back())))
                std::abort();
            if (!format.QuotedFields() && field.find(format.Delimiter()) != std::string::npos)
                std::abort();
        }
    }
    return 0;
}
