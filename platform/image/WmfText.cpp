/*
 * Turns the bytes of a WMF text record into UTF-8, and records for each character how many of the
 * record's bytes it came from. Decode takes one of three paths. Symbol fonts map each byte to
 * U+F000 plus the byte. Single-byte sets use a 256-entry table built once per converter. Multibyte
 * sets give iconv growing runs of up to four bytes until a run forms a whole character.
 * ConverterFor builds converters only when first needed and keeps one for each charset number.
 */
#include "platform/image/WmfText.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <iterator>
#include <string_view>

namespace glyph {
namespace {

// The iconv name of each character set a font may name; others read as CP1252.
struct CharsetRow {
    int charset;
    const char* name;
    bool multibyte; // characters of more than one byte
};
constexpr CharsetRow kCharsets[] = {
    {kAnsiCharset, "CP1252", false},   {kDefaultCharset, "CP1252", false}, {77, "MACINTOSH", false},
    {128, "CP932", true},              {129, "CP949", true},               {130, "JOHAB", true},
    {134, "GB18030", true},            {136, "BIG5", true},                {161, "CP1253", false},
    {162, "CP1254", false},            {163, "CP1258", false},             {177, "CP1255", false},
    {178, "CP1256", false},            {186, "CP1257", false},             {204, "CP1251", false},
    {222, "CP874", false},             {238, "CP1250", false},             {255, "CP437", false},
};

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kSymbolBase = 0xF000;
constexpr std::size_t kLongestCharacter = 4; // bytes of a GB18030 four-byte character

const CharsetRow& RowFor(int charset)
{
    const auto* row = std::find_if(std::begin(kCharsets), std::end(kCharsets),
                                   [charset](const CharsetRow& r) { return r.charset == charset; });
    // An unlisted charset gets the CP1252 row, but ConverterFor still caches a separate converter
    // under that unlisted number.
    return row == std::end(kCharsets) ? kCharsets[0] : *row;
}

} // namespace

// One iconv descriptor to UTF-32; single-byte sets are read through a table of
// their 256 characters made once.
struct CWmfTextDecoder::Converter {
    explicit Converter(const CharsetRow& row) : cd(iconv_open("UTF-32LE", row.name)), multibyte(row.multibyte)
    {
        // When iconv lacks the set, CP1252 is tried as a single-byte set. If that open fails too,
        // cd stays -1, Convert returns -1 for every byte and the whole table becomes U+FFFD.
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            cd = iconv_open("UTF-32LE", "CP1252");
            multibyte = false;
        }
        if (!multibyte)
            for (int b = 0; b < 256; ++b) {
                const auto byte = static_cast<std::uint8_t>(b);
                std::size_t used = 0;
                std::array<char32_t, 2> chars{};
                // Each byte is converted on its own. A byte the set leaves undefined yields 0 or
                // -1 and maps to U+FFFD.
                const int count = Convert(std::span(&byte, 1), chars, used);
                table[static_cast<std::size_t>(b)] = count > 0 ? chars[0] : kReplacement;
            }
    }
    ~Converter()
    {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The characters the bytes make when they form whole characters (count, and
    // `used` all of them); 0 when they end inside one, -1 when they form none.
    int Convert(std::span<const std::uint8_t> in, std::array<char32_t, 2>& out, std::size_t& used)
    {
        if (cd == reinterpret_cast<iconv_t>(-1))
            return -1;
        // Resetting the shift state makes every call independent of the bytes of earlier calls.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* from = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
        std::size_t fromLeft = in.size();
        char* to = reinterpret_cast<char*>(out.data());
        std::size_t toLeft = sizeof out;
        const std::size_t result = iconv(cd, &from, &fromLeft, &to, &toLeft);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        // Characters held back to combine with the next are given out by the flush.
        iconv(cd, nullptr, nullptr, &to, &toLeft);
        used = in.size() - fromLeft;
        const int count = static_cast<int>((sizeof out - toLeft) / sizeof(char32_t));
        // EINVAL with nothing written means the run ends inside a character, so Decode tries a run
        // one byte longer.
        if (error == EINVAL && count == 0)
            return 0;
        // E2BIG is accepted because the two-character buffer may fill while still holding whole
        // characters. No output, or no input consumed, counts as a failed run.
        if ((error != 0 && error != E2BIG) || count == 0 || used == 0)
            return -1;
        return count;
    }

    iconv_t cd;
    bool multibyte;
    std::array<char32_t, 256> table{};
};

CWmfTextDecoder::CWmfTextDecoder() = default;
CWmfTextDecoder::~CWmfTextDecoder() = default;

CWmfTextDecoder::Converter& CWmfTextDecoder::ConverterFor(int charset)
{
    // The first lookup of a charset inserts an empty pointer, and the converter is then built in
    // place.
    std::unique_ptr<Converter>& converter = m_converters[charset];
    if (!converter)
        converter = std::make_unique<Converter>(RowFor(charset));
    return *converter;
}

WmfText CWmfTextDecoder::Decode(std::span<const std::uint8_t> bytes, int charset)
{
    WmfText text;
    text.utf8.reserve(bytes.size());
    text.bytes.reserve(bytes.size());
    if (charset == kSymbolCharset) {
        for (const std::uint8_t b : bytes) {
            // For example, byte 0x41 becomes U+F041, which takes three UTF-8 bytes but one entry
            // in `bytes`.
            AppendUtf8(text.utf8, kSymbolBase + b);
            text.bytes.push_back(1);
        }
        return text;
    }
    Converter& converter = ConverterFor(charset);
    if (!converter.multibyte) {
        for (const std::uint8_t b : bytes) {
            AppendUtf8(text.utf8, converter.table[b]);
            text.bytes.push_back(1);
        }
        return text;
    }
    for (std::size_t at = 0; at < bytes.size();) {
        // The shortest run of bytes from here that makes a whole character.
        std::array<char32_t, 2> chars{};
        int count = -1;
        std::size_t used = 0;
        // Bytes below 0x80 are taken as themselves without calling iconv.
        if (bytes[at] < 0x80) {
            chars[0] = bytes[at];
            count = 1;
            used = 1;
        } else {
            // For example, a CP932 lead byte 0x82 alone gives 0, so the next length is tried. With
            // its trail byte it gives one character with used = 2. A -1 stops the search at once.
            for (std::size_t length = 1; length <= kLongestCharacter && at + length <= bytes.size(); ++length) {
                count = converter.Convert(bytes.subspan(at, length), chars, used);
                if (count != 0)
                    break;
                // Resetting the count means a search that ends on 0 results, such as a lead byte
                // at the end of the record, counts as a failure.
                count = -1;
            }
        }
        // A failed run gives one U+FFFD for its first byte only, and decoding starts again at the
        // next byte.
        if (count <= 0) {
            chars[0] = kReplacement;
            count = 1;
            used = 1;
        }
        for (int i = 0; i < count; ++i) {
            AppendUtf8(text.utf8, chars[static_cast<std::size_t>(i)]);
            // Later characters made from the same bytes get 0, so the entries of `bytes` always
            // add up to the input's length.
            text.bytes.push_back(i == 0 ? static_cast<int>(used) : 0);
        }
        at += used;
    }
    return text;
}

} // namespace glyph
