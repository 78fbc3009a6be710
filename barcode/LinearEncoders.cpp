// Encoders of the general linear symbologies: Code 39 (and its full-ASCII form),
// Code 93, Codabar, the 2 of 5 family and China Post, with their codecs; Code 128's
// codecs, whose encoder lives in Code128.cpp.
#include "barcode/LinearCodec.h"

#include "barcode/CheckDigits.h"
#include "barcode/Code128.h"

#include <cstring>

namespace glyph {
namespace {

// Code 39 characters in value order (Code39Value) with their 9 elements, bar first,
// bit 8 the first element, 1 wide: character table of ISO/IEC 16388; "*" last.
constexpr unsigned short kCode39Patterns[44] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064, // 0-9
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C, // A-J
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, // K-T
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0,                             // U-Z
    0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A,                      // - . space $ / + %
    0x094,                                                                // *
};
constexpr int kCode39Star = 43;

// Code 93 values 0-47 as 9 modules, bit 8 the first, 1 bar: values 0-42 as Code 39's
// characters, 43-46 the shifts ($) (%) (/) (+), 47 start/stop.
constexpr unsigned short kCode93Patterns[48] = {
    0x114, 0x148, 0x144, 0x142, 0x128, 0x124, 0x122, 0x150, 0x112, 0x10A, // 0-9
    0x1A8, 0x1A4, 0x1A2, 0x194, 0x192, 0x18A, 0x168, 0x164, 0x162, 0x134, // A-J
    0x11A, 0x158, 0x14C, 0x146, 0x12C, 0x116, 0x1B4, 0x1B2, 0x1AC, 0x1A6, // K-T
    0x196, 0x19A, 0x16C, 0x166, 0x136, 0x13A,                             // U-Z
    0x12E, 0x1D4, 0x1D2, 0x1CA, 0x16E, 0x176, 0x1AE,                      // - . space $ / + %
    0x126, 0x1DA, 0x1D6, 0x132,                                           // ($) (%) (/) (+)
    0x15E,                                                                // start/stop
};
constexpr int kCode93StartStop = 47;

// Codabar: the characters and their 7 elements (4 bars, 3 spaces), bit 6 the first,
// 1 wide.
constexpr char kCodabarChars[] = "0123456789-$:/.+ABCD";
constexpr unsigned char kCodabarPatterns[20] = {
    0x03, 0x06, 0x09, 0x60, 0x12, 0x42, 0x21, 0x24, 0x30, 0x48, // 0-9
    0x0C, 0x18, 0x45, 0x51, 0x54, 0x15, 0x1A, 0x29, 0x0B, 0x0E, // - $ : / . + A B C D
};

// The 2 of 5 digits: five elements each, bit 4 the first, 1 wide. Matrix 2 of 5
// starts and stops with 10000.
constexpr unsigned char kTwoOfFive[10] = {0x06, 0x11, 0x09, 0x18, 0x05, 0x14, 0x0C, 0x03, 0x12, 0x0A};
constexpr unsigned char kMatrix25StartStop = 0x10;

// Appends `count` alternating elements (bar first when firstBar), the most
// significant of the `count` bits first; a 1 bit is wide.
void AppendWidths(BarRow& row, unsigned pattern, int count, int n, int w, bool firstBar = true)
{
    bool bar = firstBar;
    for (int bit = count - 1; bit >= 0; --bit, bar = !bar)
        row.Append((pattern >> bit) & 1 ? w : n, bar);
}

// Appends 9 modules, 1 bar, most significant first.
void AppendModules9(BarRow& row, unsigned pattern, int n)
{
    for (int bit = 8; bit >= 0; --bit)
        row.Append(n, ((pattern >> bit) & 1) != 0);
}

// The full-ASCII form of a code 0-127 as Code 39 writes it (ISO/IEC 16388): one or
// two characters of the Code 39 set, "$", "%", "/" and "+" acting as shifts.
void FullAsciiForm(unsigned code, char out[3])
{
    out[1] = out[2] = '\0';
    const auto pair = [&](char shift, int letter) {
        out[0] = shift;
        out[1] = static_cast<char>('A' + letter);
    };
    if (code == 0)                       pair('%', 'U' - 'A');
    else if (code <= 26)                 pair('$', static_cast<int>(code) - 1);
    else if (code <= 31)                 pair('%', static_cast<int>(code) - 27);
    else if (code == ' ' || code == '-' || code == '.' || (code >= '0' && code <= '9') ||
             (code >= 'A' && code <= 'Z'))
        out[0] = static_cast<char>(code);
    else if (code <= 47)                 pair('/', static_cast<int>(code) - 33);
    else if (code == ':')                pair('/', 'Z' - 'A');
    else if (code <= 63)                 pair('%', static_cast<int>(code) - 59 + 5);
    else if (code == '@')                pair('%', 'V' - 'A');
    else if (code <= 95)                 pair('%', static_cast<int>(code) - 91 + 10);
    else if (code == '`')                pair('%', 'W' - 'A');
    else if (code <= 122)                pair('+', static_cast<int>(code) - 'a');
    else                                 pair('%', static_cast<int>(code) - 123 + 15);
}

void AppendCode39Char(BarRow& row, int value, int n, int w)
{
    AppendWidths(row, kCode39Patterns[value], 9, n, w);
}

BarRow EncodeCode39Values(std::string_view values, int n, int w)
{
    BarRow row;
    AppendCode39Char(row, kCode39Star, n, w);
    for (char value : values) {
        row.Space(n);
        AppendCode39Char(row, value, n, w);
    }
    row.Space(n);
    AppendCode39Char(row, kCode39Star, n, w);
    return row;
}

// The Code 93 values of a text: its own characters directly, the rest as a shift and
// a letter of the full-ASCII table; codes from 128 add nothing.
std::string Code93Values(std::string_view text)
{
    std::string values;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 128)
            continue;
        const int direct = (c >= 'a' && c <= 'z') ? -1 : Code39Value(c);
        if (direct >= 0) {
            values += static_cast<char>(direct);
            continue;
        }
        char form[3];
        FullAsciiForm(code, form);
        static constexpr char kShifts[] = "$%/+";
        values += static_cast<char>(43 + (std::strchr(kShifts, form[0]) - kShifts));
        values += static_cast<char>(Code39Value(form[1]));
    }
    return values;
}

int Code93Check(std::string_view values, int maxWeight)
{
    int sum = 0;
    int weight = 1;
    for (std::size_t i = values.size(); i-- > 0;) {
        sum += static_cast<unsigned char>(values[i]) * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 47;
}

// ---- text rules --------------------------------------------------------------

bool ValidCode39(std::string_view text)
{
    for (char c : text)
        if (Code39Value(c) < 0)
            return false;
    return true;
}

bool ValidAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 128)
            return false;
    return true;
}

bool ValidDigits(std::string_view text) { return IsAllDigits(text); }

// Start and stop letters A-D at both ends, data characters between them. A text of a
// single character would be a start without a stop, so it fails.
bool ValidCodabar(std::string_view text)
{
    const auto startStop = [](char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); };
    if (text.size() < 2 || !startStop(text.front()) || !startStop(text.back()))
        return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (!IsDigit(text[i]) && std::strchr("$-:/.+", text[i]) == nullptr)
            return false;
    return true;
}

// ---- codec adapters ----------------------------------------------------------

std::optional<BarRows> Code39Rows(std::string& t, int n, int w) { return BarRows{EncodeCode39(t, n, w), {}}; }
std::optional<BarRows> Code39FullRows(std::string& t, int n, int w) { return BarRows{EncodeCode39FullAscii(t, n, w), {}}; }
std::optional<BarRows> Code93Rows(std::string& t, int n, int) { return BarRows{EncodeCode93(t, n), {}}; }
std::optional<BarRows> CodabarRows(std::string& t, int n, int w) { return BarRows{EncodeCodabar(t, n, w), {}}; }
std::optional<BarRows> Itf25Rows(std::string& t, int n, int w) { return BarRows{EncodeItf25(t, n, w), {}}; }
std::optional<BarRows> Code25Rows(std::string& t, int n, int w) { return BarRows{EncodeCode25(t, n, w), {}}; }
std::optional<BarRows> Matrix25Rows(std::string& t, int n, int w) { return BarRows{EncodeMatrix25(t, n, w), {}}; }
std::optional<BarRows> ChinaPostRows(std::string& t, int n, int w) { return BarRows{EncodeChinaPost(t, n, w), {}}; }

std::optional<BarRows> Code128Rows(std::string& t, int n, int)
{
    std::optional<BarRow> row = EncodeCode128Auto(t, n);
    if (!row)
        return std::nullopt;
    return BarRows{std::move(*row), {}};
}

std::optional<BarRows> Code128AnnotatedRows(std::string& t, int n, int)
{
    std::optional<BarRow> row = EncodeCode128Annotated(t, n);
    if (!row)
        return std::nullopt;
    return BarRows{std::move(*row), {}};
}

} // namespace

BarRow EncodeCode39(std::string& text, int n, int w)
{
    std::string values;
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        values += static_cast<char>(Code39Value(c));
    }
    return EncodeCode39Values(values, n, w);
}

BarRow EncodeCode39FullAscii(std::string_view text, int n, int w)
{
    std::string values;
    for (char c : text) {
        char form[3];
        FullAsciiForm(static_cast<unsigned char>(c) & 0x7F, form);
        for (const char* f = form; *f != '\0'; ++f)
            values += static_cast<char>(Code39Value(*f));
    }
    return EncodeCode39Values(values, n, w);
}

BarRow EncodeCode93(std::string_view text, int n)
{
    std::string values = Code93Values(text);
    const int c = Code93Check(values, 20);
    values += static_cast<char>(c);
    const int k = Code93Check(values, 15);
    values += static_cast<char>(k);

    BarRow row;
    row.Reserve(n * (9 * static_cast<int>(values.size()) + 19));
    AppendModules9(row, kCode93Patterns[kCode93StartStop], n);
    for (char v : values)
        AppendModules9(row, kCode93Patterns[static_cast<unsigned char>(v)], n);
    AppendModules9(row, kCode93Patterns[kCode93StartStop], n);
    row.Bar(n); // termination bar
    return row;
}

BarRow EncodeCodabar(std::string_view text, int n, int w)
{
    BarRow row;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'd')
            c = static_cast<char>(c - 'a' + 'A');
        const char* found = std::strchr(kCodabarChars, c);
        if (i > 0)
            row.Space(n);
        AppendWidths(row, kCodabarPatterns[found - kCodabarChars], 7, n, w);
    }
    return row;
}

void AppendInterleaved25(BarRow& row, std::string_view evenDigits, int n, int w)
{
    row.Bar(n);
    row.Space(n);
    row.Bar(n);
    row.Space(n);
    for (std::size_t i = 0; i + 1 < evenDigits.size(); i += 2) {
        const unsigned bars = kTwoOfFive[evenDigits[i] - '0'];
        const unsigned spaces = kTwoOfFive[evenDigits[i + 1] - '0'];
        for (int bit = 4; bit >= 0; --bit) {
            row.Bar((bars >> bit) & 1 ? w : n);
            row.Space((spaces >> bit) & 1 ? w : n);
        }
    }
    row.Bar(w);
    row.Space(n);
    row.Bar(n);
}

BarRow EncodeItf25(std::string_view text, int n, int w)
{
    std::string digits;
    if (text.size() % 2 == 1)
        digits += '0';
    digits.append(text);
    BarRow row;
    AppendInterleaved25(row, digits, n, w);
    return row;
}

BarRow EncodeCode25(std::string_view text, int n, int w)
{
    // Every bar is followed by a narrow space, except the last of the stop.
    BarRow row;
    const auto bars = [&](unsigned pattern, int count) {
        for (int bit = count - 1; bit >= 0; --bit) {
            row.Bar((pattern >> bit) & 1 ? w : n);
            row.Space(n);
        }
    };
    bars(0x6, 3); // start: wide, wide, narrow
    for (char c : text)
        bars(kTwoOfFive[c - '0'], 5);
    row.Bar(w);   // stop: wide, narrow, wide
    row.Space(n);
    row.Bar(n);
    row.Space(n);
    row.Bar(w);
    return row;
}

BarRow EncodeMatrix25(std::string_view text, int n, int w)
{
    BarRow row;
    AppendWidths(row, kMatrix25StartStop, 5, n, w);
    for (char c : text) {
        row.Space(n);
        AppendWidths(row, kTwoOfFive[c - '0'], 5, n, w);
    }
    row.Space(n);
    AppendWidths(row, kMatrix25StartStop, 5, n, w);
    return row;
}

BarRow EncodeChinaPost(std::string_view text, int n, int w)
{
    BarRow row;
    row.Bar(n);
    row.Space(n);
    row.Bar(n);
    row.Space(n);
    for (char c : text) {
        AppendWidths(row, kTwoOfFive[c - '0'], 5, n, w);
        row.Space(n);
    }
    row.Bar(w);
    row.Space(n);
    row.Bar(n);
    return row;
}

const LinearCodec kCode39Codec{1, 100, true, ValidCode39, Code39Rows, nullptr, nullptr};
const LinearCodec kCode39FullCodec{1, 100, true, ValidAscii, Code39FullRows, nullptr, nullptr};
const LinearCodec kCode93Codec{1, 100, false, ValidAscii, Code93Rows, nullptr, nullptr};
const LinearCodec kCodabarCodec{1, 100, true, ValidCodabar, CodabarRows, nullptr, nullptr};
const LinearCodec kItf25Codec{1, 100, true, ValidDigits, Itf25Rows, nullptr, nullptr};
const LinearCodec kCode25Codec{1, 100, true, ValidDigits, Code25Rows, nullptr, nullptr};
const LinearCodec kMatrix25Codec{1, 100, true, ValidDigits, Matrix25Rows, nullptr, nullptr};
const LinearCodec kChinaPostCodec{1, 100, true, ValidDigits, ChinaPostRows, nullptr, nullptr};
const LinearCodec kCode128Codec{1, 100, false, ValidAscii, Code128Rows, nullptr, Code128AutoModules};
const LinearCodec kCode128AnnotatedCodec{1, 100, false, ValidAscii, Code128AnnotatedRows, nullptr,
                                         Code128AnnotatedModules};

} // namespace glyph
