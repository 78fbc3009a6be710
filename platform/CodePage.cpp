#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <glib.h>
#include <iconv.h>
#include <stdexcept>

namespace glyph {
namespace {

constexpr std::string_view kCodePageName = "GB18030";
constexpr std::string_view kUnknownCodePageChar = "?";
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD"; // U+FFFD

// One conversion descriptor per direction and thread: iconv_t carries state and
// opening one costs far more than a conversion of a short text.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (Valid())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const
    {
        if (!Valid())
            throw std::runtime_error("the system has no GB18030 converter (iconv)");
        return m_cd;
    }

private:
    iconv_t m_cd;
};

iconv_t Encoder()
{
    thread_local IconvHandle handle(kCodePageName.data(), "UTF-8");
    return handle.Get();
}

iconv_t Decoder()
{
    thread_local IconvHandle handle("UTF-8", kCodePageName.data());
    return handle.Get();
}

bool IsAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Output is produced through a buffer of this size: each call of iconv costs what it
// converts, never what is left of the input, so a text full of bad bytes (one call
// each) still converts in linear time.
constexpr std::size_t kConvertBufferBytes = 4096;

// Converts `in` with iconv, appending to `out`. Input that iconv refuses is replaced
// by `replacement`, skipping `skip(in, offset)` bytes, and the conversion goes on.
void Convert(iconv_t cd, std::string_view in, std::string& out, std::string_view replacement,
             std::size_t (*skip)(std::string_view, std::size_t))
{
    // iconv never writes through its input pointer; the interface is just not const.
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[kConvertBufferBytes];
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        // EILSEQ (no character here) or EINVAL (a character cut off at the end).
        out += replacement;
        const std::size_t n = std::min(inLeft, std::max<std::size_t>(1, skip(in, in.size() - inLeft)));
        inPtr += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

std::size_t SkipOneByte(std::string_view, std::size_t) { return 1; }

// Code-page bytes of one valid UTF-8 character.
std::size_t CodePageCharLength(std::string_view utf8Char)
{
    if (utf8Char.size() == 1)
        return 1;
    std::string encoded;
    Convert(Encoder(), utf8Char, encoded, kUnknownCodePageChar, &Utf8CharLength);
    return encoded.size();
}

} // namespace

std::size_t Utf8CharLength(std::string_view s, std::size_t pos)
{
    if (pos >= s.size())
        return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    const unsigned char b0 = at(0);
    if (b0 < 0x80)
        return 1;
    std::size_t length;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            lo = 0x90; // overlong
        else if (b0 == 0xF4)
            hi = 0x8F; // beyond U+10FFFF
    } else {
        return 1;
    }
    if (s.size() - pos < length)
        return 1;
    if (at(1) < lo || at(1) > hi)
        return 1;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(at(i)))
            return 1;
    return length;
}

std::size_t Utf8LetterLength(std::string_view s, std::size_t pos)
{
    std::size_t end = pos + Utf8CharLength(s, pos);
    while (end < s.size()) {
        const std::size_t len = Utf8CharLength(s, end);
        const gunichar c = g_utf8_get_char_validated(s.data() + end, static_cast<gssize>(len));
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) || !g_unichar_ismark(c))
            break;
        end += len;
    }
    return end - pos;
}

std::string ToCodePage(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 2);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // A run of valid characters goes to iconv in one piece; a stray byte becomes '?'.
        const std::size_t runStart = pos;
        for (std::size_t n; pos < utf8.size(); pos += n) {
            n = Utf8CharLength(utf8, pos);
            if (n == 1 && static_cast<unsigned char>(utf8[pos]) >= 0x80)
                break;
        }
        if (pos > runStart)
            Convert(Encoder(), utf8.substr(runStart, pos - runStart), out, kUnknownCodePageChar,
                    &Utf8CharLength);
        if (pos < utf8.size()) {
            out += kUnknownCodePageChar;
            ++pos;
        }
    }
    return out;
}

std::string FromCodePage(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    Convert(Decoder(), bytes, out, kReplacementUtf8, &SkipOneByte);
    return out;
}

void FromCodePageInPlace(std::string& text)
{
    if (!IsAscii(text))
        text = FromCodePage(text);
}

std::size_t CodePageLength(std::string_view utf8)
{
    return IsAscii(utf8) ? utf8.size() : ToCodePage(utf8).size();
}

std::string CutToCodePageBytes(std::string_view utf8, std::size_t maxBytes)
{
    std::size_t pos = 0;
    std::size_t bytes = 0;
    while (pos < utf8.size()) {
        const std::size_t n = Utf8CharLength(utf8, pos);
        const std::size_t encoded = CodePageCharLength(utf8.substr(pos, n));
        if (bytes + encoded > maxBytes)
            break;
        bytes += encoded;
        pos += n;
    }
    return std::string(utf8.substr(0, pos));
}

std::size_t Utf8CharCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); pos += Utf8CharLength(utf8, pos))
        ++count;
    return count;
}

std::string Utf8Left(std::string_view utf8, std::size_t n)
{
    std::size_t pos = 0;
    for (; n > 0 && pos < utf8.size(); --n)
        pos += Utf8CharLength(utf8, pos);
    return std::string(utf8.substr(0, pos));
}

std::string Utf8Right(std::string_view utf8, std::size_t n)
{
    const std::size_t count = Utf8CharCount(utf8);
    if (n >= count)
        return std::string(utf8);
    std::size_t pos = 0;
    for (std::size_t skip = count - n; skip > 0; --skip)
        pos += Utf8CharLength(utf8, pos);
    return std::string(utf8.substr(pos));
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Utf16LeToUtf8(std::string_view bytes)
{
    const auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    const std::size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(units * 3);
    for (std::size_t i = 0; i < units; ++i) {
        char32_t cp = unitAt(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 &&
            unitAt(i + 1) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace glyph
