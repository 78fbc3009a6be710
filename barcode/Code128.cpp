#include "barcode/Code128.h"

#include "barcode/CheckDigits.h"
#include "barcode/Symbology.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace glyph {
namespace {

// Symbol characters 0-105 and the stop character of the Code 128 symbol-character
// table of ISO/IEC 15417, as element widths in modules (bar first).
constexpr const char* kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int kStop = 106;
constexpr int kFnc1 = 102, kFnc2 = 97, kFnc3 = 96, kShift = 98;
constexpr int kCodeA = 101, kCodeB = 100, kCodeC = 99;
constexpr int kCaret = 62; // "^" in sets A and B

// Length limits of the annotated texts the conversion makes.
constexpr std::size_t kMaxOptimized = 203;
constexpr std::size_t kMaxPiece = 199;
constexpr std::size_t kMaxConverted = 403;
constexpr std::size_t kMaxFixedSet = 401;
constexpr std::size_t kMaxFixedSetGs1 = 397;

int DigitRun(std::string_view text, std::size_t from)
{
    std::size_t i = from;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return static_cast<int>(i - from);
}

// A run of 4 or more digits of even length packs into set C.
constexpr bool IsEvenRun(int run) { return run >= 4 && run % 2 == 0; }

void AppendData(std::string& out, char c)
{
    if (c == '^')
        out += "^^";
    else
        out += c;
}

// The code set a text of annotated form ends in: its start set changed by every
// "^A", "^B", "^C" ("^^" is data).
char LastSet(std::string_view annotated)
{
    char set = annotated[1];
    for (std::size_t i = 2; i + 1 < annotated.size(); ++i) {
        if (annotated[i] != '^')
            continue;
        const char e = annotated[i + 1];
        if (e == 'A' || e == 'B' || e == 'C')
            set = e;
        ++i;
    }
    return set;
}

std::string FixedSet(const char* start, std::string_view text)
{
    std::string out(start);
    out.append(text);
    return out;
}

std::optional<std::string> ConvertGs1Auto(std::string_view text)
{
    std::string out;
    std::string piece;
    char inForce = 0;
    const auto flush = [&]() {
        if (piece.empty())
            return true;
        if (piece.size() > kMaxPiece)
            return false;
        const std::optional<std::string> optimized = OptimizeCode128Text(piece);
        if (!optimized)
            return false;
        const char startSet = (*optimized)[1];
        if (inForce == 0) {
            out += '^';
            out += startSet;
            out += "^1";
        } else {
            out += "^1";
            if (startSet != inForce) {
                out += '^';
                out += startSet;
            }
        }
        out.append(*optimized, 2);
        inForce = LastSet(*optimized);
        piece.clear();
        return true;
    };
    bool endsWithFnc1 = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        endsWithFnc1 = false;
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] == '1') {
            if (!flush())
                return std::nullopt;
            ++i;
            endsWithFnc1 = true;
            continue;
        }
        piece += text[i];
    }
    if (!flush())
        return std::nullopt;
    // Nothing but FNC1: there is no data to start a symbol with.
    if (inForce == 0)
        return std::nullopt;
    if (endsWithFnc1)
        out += "^1";
    if (out.size() > kMaxConverted)
        return std::nullopt;
    return out;
}

} // namespace

int ClassifyCode128Char(char c)
{
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code >= 128)
        return 1;
    if (code >= 96)
        return 2;
    return IsDigit(c) ? 3 : 4;
}

int MeasureCode128Run(std::string_view text, int kind, int remaining)
{
    const std::size_t limit = std::min(text.size(), static_cast<std::size_t>(std::max(remaining, 0)));
    text = text.substr(0, limit);
    if (kind == 3)
        return DigitRun(text, 0);
    std::size_t i = 0;
    for (; i < limit; ++i) {
        const int cls = ClassifyCode128Char(text[i]);
        if (cls == 3) {
            if (IsEvenRun(DigitRun(text, i)))
                break;
            continue;
        }
        if ((kind == 1 && cls == 2) || (kind == 2 && cls == 1) || (kind == 4 && cls != 4))
            break;
    }
    return static_cast<int>(i);
}

std::optional<std::string> OptimizeCode128Text(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::size_t n = text.size();
    const auto classAt = [&](std::size_t i) { return ClassifyCode128Char(text[i]); };
    // After a run that cannot stay in set C: B at the end of the text, A when a set-A
    // character follows, B otherwise.
    const auto setAfterRun = [&](std::size_t end) { return end >= n || classAt(end) != 1 ? 'B' : 'A'; };

    char set = 'B';
    const int first = classAt(0);
    if (first == 1) {
        set = 'A';
    } else if (first == 2) {
        set = 'B';
    } else {
        const int run = MeasureCode128Run(text, first, static_cast<int>(n));
        if (first == 3 && run >= 4)
            set = (run % 2 == 1 && static_cast<std::size_t>(run) == n) ? 'B' : 'C';
        else
            set = setAfterRun(static_cast<std::size_t>(run));
    }

    std::string out;
    out.reserve(2 * n + 4);
    out += '^';
    out += set;
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        const int cls = classAt(i);
        if (set == 'C') {
            char next = 0;
            if (cls == 1) {
                next = 'A';
            } else if (cls == 2) {
                next = 'B';
            } else if (cls == 3) {
                const int run = DigitRun(text, i);
                if (run >= 4) {
                    const std::size_t take = static_cast<std::size_t>(run - run % 2);
                    out.append(text.substr(i, take));
                    i += take;
                    continue;
                }
                next = setAfterRun(i + static_cast<std::size_t>(run));
            } else {
                const int run = MeasureCode128Run(text.substr(i), 4, static_cast<int>(n - i));
                next = setAfterRun(i + static_cast<std::size_t>(run));
            }
            out += '^';
            out += next;
            set = next;
            continue;
        }
        // Sets A and B: the class only the other set holds is shifted when it stands
        // alone, and changes the set when a second one follows.
        const int otherOnly = set == 'A' ? 2 : 1;
        if (cls == otherOnly) {
            if (i + 1 < n && classAt(i + 1) == otherOnly) {
                set = set == 'A' ? 'B' : 'A';
                out += '^';
                out += set;
                continue;
            }
            out += "^S";
            out += c;
            ++i;
            continue;
        }
        if (cls == 3 && IsEvenRun(DigitRun(text, i))) {
            out += "^C";
            set = 'C';
            continue;
        }
        AppendData(out, c);
        ++i;
    }
    if (out.size() > kMaxOptimized)
        return std::nullopt;
    return out;
}

std::optional<std::string> SymConvertCode128Text(const char* text, int mode)
{
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    const std::string_view data(text);
    switch (mode) {
    case C128_AUTO:
        return OptimizeCode128Text(data);
    case C128_SET_A: case C128_SET_B: case C128_SET_C: {
        if (data.size() > kMaxFixedSet)
            return std::nullopt;
        static constexpr const char* kStarts[] = {"^A", "^B", "^C"};
        return FixedSet(kStarts[mode - C128_SET_A], data);
    }
    case GS1_128_SET_A: case GS1_128_SET_B: case GS1_128_SET_C: {
        if (data.size() > kMaxFixedSetGs1)
            return std::nullopt;
        static constexpr const char* kStarts[] = {"^A^1", "^B^1", "^C^1"};
        const std::string_view rest = data.starts_with("^1") ? data.substr(2) : data;
        return FixedSet(kStarts[mode - GS1_128_SET_A], rest);
    }
    case C128_ANNOTATED: case GS1_128_ANNOTATED:
        return std::string(data);
    default:
        return ConvertGs1Auto(data);
    }
}

std::optional<std::string> Code128Values(std::string_view annotated)
{
    if (annotated.size() < 2 || annotated[0] != '^')
        return std::nullopt;
    static constexpr std::string_view kSets = "ABC";
    const std::size_t startIndex = kSets.find(annotated[1]);
    if (startIndex == std::string_view::npos)
        return std::nullopt;
    char set = annotated[1];
    std::string values;
    values.reserve(annotated.size() + 1);
    values += static_cast<char>(103 + startIndex);

    bool shifted = false;
    bool hasData = false; // a symbol of nothing but start, function and code-set characters reads as nothing
    const std::size_t n = annotated.size();
    std::size_t i = 2;
    while (i < n) {
        const char c = annotated[i];
        if (c == '^') {
            // "^^" is a caret, and so is a lone caret at the end: it begins no escape,
            // and the readable text keeps it.
            const char e = i + 1 < n ? annotated[i + 1] : '^';
            i += 2;
            if (e == '^') {
                if (set == 'C')
                    return std::nullopt;
                values += static_cast<char>(kCaret);
                shifted = false;
                hasData = true;
                continue;
            }
            if (shifted) // a shift applies to a data character only
                return std::nullopt;
            int value = -1;
            switch (e) {
            case '1': value = kFnc1; break;
            case '2': value = set == 'C' ? -2 : kFnc2; break;
            case '3': value = set == 'C' ? -2 : kFnc3; break;
            case 'S': value = set == 'C' ? -2 : kShift; shifted = true; break;
            // Changing to the set in force would be FNC4 in A and B and "99" in C.
            case 'A': case 'B': case 'C':
                value = set == e ? -2 : (e == 'A' ? kCodeA : e == 'B' ? kCodeB : kCodeC);
                set = e;
                break;
            default: break; // an unknown escape is dropped with its character
            }
            if (value == -2)
                return std::nullopt;
            if (value >= 0)
                values += static_cast<char>(value);
            continue;
        }
        const auto code = static_cast<unsigned char>(c);
        if (code >= 128)
            return std::nullopt;
        if (set == 'C') {
            if (!IsDigit(c) || i + 1 >= n || !IsDigit(annotated[i + 1]))
                return std::nullopt;
            values += static_cast<char>(10 * (c - '0') + (annotated[i + 1] - '0'));
            hasData = true;
            i += 2;
            continue;
        }
        const char effective = shifted ? (set == 'A' ? 'B' : 'A') : set;
        shifted = false;
        if (effective == 'A') {
            if (code >= 96)
                return std::nullopt;
            values += static_cast<char>(code < 32 ? code + 64 : code - 32);
        } else {
            if (code < 32)
                return std::nullopt;
            values += static_cast<char>(code - 32);
        }
        hasData = true;
        ++i;
    }
    if (shifted || !hasData)
        return std::nullopt;

    int sum = static_cast<unsigned char>(values[0]);
    for (std::size_t k = 1; k < values.size(); ++k)
        sum += static_cast<int>(k) * static_cast<unsigned char>(values[k]);
    values += static_cast<char>(sum % 103);
    return values;
}

std::optional<BarRow> EncodeCode128Annotated(std::string_view annotated, int narrow)
{
    const std::optional<std::string> values = Code128Values(annotated);
    if (!values || narrow < 1)
        return std::nullopt;
    BarRow row;
    row.Reserve(narrow * (11 * static_cast<int>(values->size()) + 13));
    const auto append = [&](const char* widths) {
        bool bar = true;
        for (const char* w = widths; *w != '\0'; ++w, bar = !bar)
            row.Append((*w - '0') * narrow, bar);
    };
    for (char v : *values)
        append(kPatterns[static_cast<unsigned char>(v)]);
    append(kPatterns[kStop]);
    return row;
}

std::optional<int> Code128AnnotatedModules(std::string_view annotated)
{
    const std::optional<std::string> values = Code128Values(annotated);
    if (!values)
        return std::nullopt;
    return 11 * static_cast<int>(values->size()) + 13;
}

std::optional<int> Code128AutoModules(std::string_view text)
{
    const std::optional<std::string> annotated = OptimizeCode128Text(text);
    if (!annotated)
        return std::nullopt;
    return Code128AnnotatedModules(*annotated);
}

std::optional<BarRow> EncodeCode128Auto(std::string_view text, int narrow)
{
    const std::optional<std::string> annotated = OptimizeCode128Text(text);
    if (!annotated)
        return std::nullopt;
    return EncodeCode128Annotated(*annotated, narrow);
}

} // namespace glyph
