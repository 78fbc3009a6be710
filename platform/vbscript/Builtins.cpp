// Built-in text, conversion, test, array, math and dialog functions and the
// language's constants. Functions that would reach outside the script (objects,
// dynamic code) raise the language's own errors instead.
#include "platform/vbscript/Builtins.h"

#include "platform/CodePage.h"
#include "platform/vbscript/Interpreter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace glyph::vbs {

const Variant kMissingArgument;

namespace {

// --- argument helpers

bool AnyNull(const Args& a, std::size_t count)
{
    for (std::size_t i = 0; i < std::min(count, a.Size()); ++i)
        if (a.Has(i) && a[i].IsNull())
            return true;
    return false;
}

std::int32_t LongArg(const Args& a, std::size_t i, std::int32_t fallback)
{
    return a.Has(i) ? ToLong(a[i]) : fallback;
}

bool TextCompare(const Args& a, std::size_t i) { return a.Has(i) && ToLong(a[i]) == 1; }

// Finds a text in another with the binary or (ignoring case) text comparison. The
// search runs in slices of starting places, each about kWorkPerClock compared
// characters at worst, and counts them as work, so a long search reads the clock.
class Finder {
public:
    Finder(std::u16string_view haystack, std::u16string_view needle, bool text)
    {
        if (text) {
            m_lowerHaystack = LowerAscii(haystack);
            m_lowerNeedle = LowerAscii(needle);
            haystack = m_lowerHaystack;
            needle = m_lowerNeedle;
        }
        m_haystack = haystack;
        m_needle = needle;
        m_slice = std::max<std::size_t>(1, budget::kWorkPerClock / std::max<std::size_t>(1, needle.size()));
    }

    // The first place at or after start, or npos.
    std::size_t Next(std::size_t start) const
    {
        while (start + m_needle.size() <= m_haystack.size()) {
            const std::size_t end = std::min(m_haystack.size(), start + m_slice + m_needle.size() - 1);
            const std::size_t found = m_haystack.substr(0, end).find(m_needle, start);
            if (found != std::u16string_view::npos)
                return found;
            AddWork(m_slice * std::max<std::size_t>(1, m_needle.size()));
            start += m_slice;
        }
        return std::u16string_view::npos;
    }

    // The last place at or before start, or npos.
    std::size_t Back(std::size_t start) const
    {
        if (m_needle.size() > m_haystack.size())
            return std::u16string_view::npos;
        start = std::min(start, m_haystack.size() - m_needle.size());
        while (true) {
            const std::size_t first = start >= m_slice ? start - m_slice + 1 : 0;
            const std::size_t found = m_haystack.substr(first).rfind(m_needle, start - first);
            if (found != std::u16string_view::npos)
                return first + found;
            if (first == 0)
                return std::u16string_view::npos;
            AddWork(m_slice * std::max<std::size_t>(1, m_needle.size()));
            start = first - 1;
        }
    }

private:
    std::u16string m_lowerHaystack, m_lowerNeedle;
    std::u16string_view m_haystack, m_needle;
    std::size_t m_slice = 1;
};

Variant Text(std::u16string value) { return CheckedString(std::move(value)); }
Variant Text(std::u16string_view value) { return CheckedString(std::u16string(value)); }

// The text of a value: a String's own characters, any other value converted into scratch.
std::u16string_view TextOf(const Variant& value, std::u16string& scratch)
{
    if (value.IsString())
        return value.StringRef();
    scratch = ToStr(value);
    return scratch;
}

// --- text

Variant Len(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return Variant::Null();
    std::u16string scratch;
    return Variant::Long(static_cast<std::int32_t>(TextOf(a[0], scratch).size()));
}

Variant Left(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return Variant::Null();
    const std::int32_t n = ToLong(a[1]);
    if (n < 0)
        Raise(ERR_INVALID_CALL);
    std::u16string scratch;
    return Text(TextOf(a[0], scratch).substr(0, static_cast<std::size_t>(n)));
}

Variant Right(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return Variant::Null();
    const std::int32_t n = ToLong(a[1]);
    if (n < 0)
        Raise(ERR_INVALID_CALL);
    std::u16string scratch;
    const std::u16string_view s = TextOf(a[0], scratch);
    const std::size_t count = std::min(s.size(), static_cast<std::size_t>(n));
    return Text(s.substr(s.size() - count));
}

Variant Mid(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return Variant::Null();
    const std::int32_t start = ToLong(a[1]);
    const std::int32_t length = LongArg(a, 2, INT32_MAX);
    if (start < 1 || length < 0)
        Raise(ERR_INVALID_CALL);
    std::u16string scratch;
    const std::u16string_view s = TextOf(a[0], scratch);
    if (static_cast<std::size_t>(start) > s.size())
        return Variant::Str({});
    return Text(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

Variant InStr(Interpreter&, const Args& a)
{
    // InStr([start,] string1, string2[, compare])
    std::size_t first = 0;
    std::int32_t start = 1;
    if (a.Size() >= 3) {
        if (a[0].IsNull())
            Raise(ERR_INVALID_NULL);
        start = ToLong(a[0]);
        first = 1;
        if (start < 1)
            Raise(ERR_INVALID_CALL);
    }
    if (a[first].IsNull() || a[first + 1].IsNull())
        return Variant::Null();
    std::u16string scratch[2];
    const std::u16string_view haystack = TextOf(a[first], scratch[0]), needle = TextOf(a[first + 1], scratch[1]);
    if (static_cast<std::size_t>(start) > haystack.size())
        return Variant::Long(0);
    if (needle.empty())
        return Variant::Long(start);
    const std::size_t found = Finder(haystack, needle, TextCompare(a, first + 2)).Next(static_cast<std::size_t>(start - 1));
    return Variant::Long(found == std::u16string_view::npos ? 0 : static_cast<std::int32_t>(found + 1));
}

Variant InStrRev(Interpreter&, const Args& a)
{
    if (AnyNull(a, 2))
        return Variant::Null();
    std::u16string scratch[2];
    const std::u16string_view haystack = TextOf(a[0], scratch[0]), needle = TextOf(a[1], scratch[1]);
    std::int32_t start = LongArg(a, 2, -1);
    if (start == 0 || start < -1)
        Raise(ERR_INVALID_CALL);
    if (start == -1)
        start = static_cast<std::int32_t>(haystack.size());
    if (static_cast<std::size_t>(start) > haystack.size())
        return Variant::Long(0);
    if (needle.empty())
        return Variant::Long(start);
    if (needle.size() > static_cast<std::size_t>(start))
        return Variant::Long(0);
    const std::size_t found = Finder(haystack, needle, TextCompare(a, 3)).Back(static_cast<std::size_t>(start) - needle.size());
    return Variant::Long(found == std::u16string_view::npos ? 0 : static_cast<std::int32_t>(found + 1));
}

Variant LCase(Interpreter&, const Args& a) { return a[0].IsNull() ? a[0] : Text(LowerAscii(ToStr(a[0]))); }
Variant UCase(Interpreter&, const Args& a) { return a[0].IsNull() ? a[0] : Text(UpperAscii(ToStr(a[0]))); }

Variant TrimSides(const Args& a, bool left, bool right)
{
    if (a[0].IsNull())
        return a[0];
    std::u16string s = ToStr(a[0]);
    std::size_t begin = 0, end = s.size();
    while (left && begin < end && s[begin] == u' ')
        ++begin;
    while (right && end > begin && s[end - 1] == u' ')
        --end;
    return Text(s.substr(begin, end - begin));
}
Variant Trim(Interpreter&, const Args& a) { return TrimSides(a, true, true); }
Variant LTrim(Interpreter&, const Args& a) { return TrimSides(a, true, false); }
Variant RTrim(Interpreter&, const Args& a) { return TrimSides(a, false, true); }

std::u16string Repeat(std::int32_t count, char16_t c)
{
    if (count < 0)
        Raise(ERR_INVALID_CALL);
    ReserveString(static_cast<std::size_t>(count));
    return std::u16string(static_cast<std::size_t>(count), c);
}

Variant Space(Interpreter&, const Args& a) { return Variant::Str(Repeat(ToLong(a[0]), u' ')); }

// The character of an ANSI code: one byte below 256, else a lead and a trail byte.
std::u16string AnsiChar(std::int32_t code)
{
    if (code < -32768 || code > 65535)
        Raise(ERR_INVALID_CALL);
    if (code < 0)
        code += 65536;
    if (code < 128)
        return std::u16string(1, static_cast<char16_t>(code));
    std::string bytes;
    if (code > 255)
        bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    const std::u16string decoded = FromUtf8(FromCodePage(bytes));
    return decoded.empty() ? u"?" : decoded;
}

Variant String(Interpreter&, const Args& a)
{
    if (AnyNull(a, 2))
        return Variant::Null();
    const std::int32_t count = ToLong(a[0]);
    char16_t c = 0;
    if (a[1].IsString()) {
        if (a[1].StringRef().empty())
            Raise(ERR_INVALID_CALL);
        c = a[1].StringRef()[0];
    } else {
        c = AnsiChar(ToLong(a[1]) & 0xFF)[0];
    }
    return Variant::Str(Repeat(count, c));
}

Variant Replace(Interpreter&, const Args& a)
{
    if (AnyNull(a, 3))
        return Variant::Null();
    const std::u16string s = ToStr(a[0]), find = ToStr(a[1]), with = ToStr(a[2]);
    const std::int32_t start = LongArg(a, 3, 1), count = LongArg(a, 4, -1);
    if (start < 1 || count < -1)
        Raise(ERR_INVALID_CALL);
    if (static_cast<std::size_t>(start) > s.size())
        return Variant::Str({});
    const std::u16string rest = s.substr(static_cast<std::size_t>(start - 1));
    if (find.empty() || count == 0)
        return Text(rest);
    const Finder finder(rest, find, TextCompare(a, 5));
    std::u16string out;
    std::size_t pos = 0;
    std::int32_t done = 0;
    while (count == -1 || done < count) {
        const std::size_t found = finder.Next(pos);
        if (found == std::u16string::npos)
            break;
        ReserveString(out.size() + found - pos + with.size());
        out.append(rest, pos, found - pos);
        out += with;
        pos = found + find.size();
        ++done;
    }
    ReserveString(out.size() + rest.size() - pos);
    out.append(rest, pos, std::u16string::npos);
    return Text(std::move(out));
}

Variant StrReverse(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_INVALID_NULL);
    std::u16string s = ToStr(a[0]);
    std::reverse(s.begin(), s.end());
    return Text(std::move(s));
}

Variant StrComp(Interpreter&, const Args& a)
{
    if (AnyNull(a, 2))
        return Variant::Null();
    const std::u16string x = ToStr(a[0]), y = ToStr(a[1]);
    const int c = Compare(Variant::Str(x), Variant::Str(y), false, false, TextCompare(a, 2));
    return Variant::Int(static_cast<std::int16_t>(c));
}

Variant Split(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_INVALID_NULL);
    const std::u16string s = ToStr(a[0]);
    const std::u16string delimiter = a.Has(1) ? ToStr(a[1]) : u" ";
    const std::int32_t limit = LongArg(a, 2, -1);
    if (limit < -1)
        Raise(ERR_INVALID_CALL);
    std::vector<std::u16string> parts;
    if (!s.empty() && limit != 0) {
        const Finder finder(s, delimiter, TextCompare(a, 3));
        std::size_t pos = 0;
        while (true) {
            const std::size_t found = delimiter.empty() || (limit != -1 && static_cast<std::int32_t>(parts.size()) == limit - 1)
                                          ? std::u16string::npos
                                          : finder.Next(pos);
            if (found == std::u16string::npos) {
                parts.push_back(s.substr(pos));
                break;
            }
            parts.push_back(s.substr(pos, found - pos));
            AddWork(sizeof(std::u16string) + found - pos);
            pos = found + delimiter.size();
            if (parts.size() >= kMaxArrayElements)
                Raise(ERR_OUT_OF_MEMORY);
        }
    }
    auto array = Array::Make({static_cast<std::int32_t>(parts.size()) - 1}, false);
    for (std::size_t i = 0; i < parts.size(); ++i)
        array->items[i] = Variant::Str(std::move(parts[i]));
    return Variant::MakeArray(std::move(array));
}

Variant Join(Interpreter&, const Args& a)
{
    if (!a[0].IsArray() || a[0].ArrayRef()->upper.size() != 1)
        Raise(ERR_TYPE_MISMATCH);
    const std::u16string delimiter = a.Has(1) ? ToStr(a[1]) : u" ";
    std::u16string out;
    bool first = true;
    for (const Variant& item : a[0].ArrayRef()->items) {
        if (!first)
            out += delimiter;
        first = false;
        std::u16string scratch;
        const std::u16string_view text = TextOf(item, scratch);
        ReserveString(out.size() + text.size());
        out += text;
    }
    return Text(std::move(out));
}

// The first character of a non-empty text, as a code point (a surrogate pair joined).
char32_t FirstChar(const Variant& value)
{
    if (value.IsNull())
        Raise(ERR_INVALID_NULL);
    const std::u16string s = ToStr(value);
    if (s.empty())
        Raise(ERR_INVALID_CALL);
    if (s[0] >= 0xD800 && s[0] < 0xDC00 && s.size() > 1 && s[1] >= 0xDC00 && s[1] < 0xE000)
        return 0x10000 + ((s[0] - 0xD800u) << 10) + (s[1] - 0xDC00u);
    return s[0];
}

// The character's code in the two-byte code page: a double-byte character as a
// signed 16-bit number, one outside the code page as 63 ("?").
Variant Asc(Interpreter&, const Args& a)
{
    const char32_t c = FirstChar(a[0]);
    if (c < 0x80)
        return Variant::Int(static_cast<std::int16_t>(c));
    std::u16string one;
    if (c >= 0x10000)
        return Variant::Int(63);
    one.push_back(static_cast<char16_t>(c));
    const std::string bytes = ToCodePage(ToUtf8(one));
    if (bytes.size() == 1)
        return Variant::Int(static_cast<unsigned char>(bytes[0]));
    if (bytes.size() != 2)
        return Variant::Int(63);
    const int code = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    return Variant::Int(static_cast<std::int16_t>(code >= 32768 ? code - 65536 : code));
}

Variant AscW(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_INVALID_NULL);
    const std::u16string s = ToStr(a[0]);
    if (s.empty())
        Raise(ERR_INVALID_CALL);
    return Variant::Int(static_cast<std::int16_t>(s[0]));
}

Variant Chr(Interpreter&, const Args& a) { return Variant::Str(AnsiChar(ToLong(a[0]))); }

Variant ChrW(Interpreter&, const Args& a)
{
    std::int32_t code = ToLong(a[0]);
    if (code < -32768 || code > 65535)
        Raise(ERR_INVALID_CALL);
    if (code < 0)
        code += 65536;
    return Variant::Str(std::u16string(1, static_cast<char16_t>(code)));
}

// Hex and Oct: Integer values in 16 bits, anything else as a Long.
Variant Radix(const Variant& value, int bits)
{
    if (value.IsNull())
        return value;
    const Variant number = ToNumber(value);
    std::uint32_t v = 0;
    if (number.Type() == VType::Integer || number.Type() == VType::Boolean)
        v = static_cast<std::uint16_t>(static_cast<std::int16_t>(number.RawNumber()));
    else
        v = static_cast<std::uint32_t>(ToLong(number));
    std::u16string out;
    do {
        const unsigned digit = v % (bits == 4 ? 16 : 8);
        out.insert(out.begin(), static_cast<char16_t>(digit < 10 ? u'0' + digit : u'A' + digit - 10));
        v /= (bits == 4 ? 16 : 8);
    } while (v != 0);
    return Variant::Str(std::move(out));
}
Variant Hex(Interpreter&, const Args& a) { return Radix(a[0], 4); }
Variant Oct(Interpreter&, const Args& a) { return Radix(a[0], 3); }

// --- conversions

Variant CStr(Interpreter&, const Args& a) { return Variant::Str(ToStr(a[0])); }
Variant CInt(Interpreter&, const Args& a) { return Variant::Int(ToInteger(a[0])); }
Variant CLng(Interpreter&, const Args& a) { return Variant::Long(ToLong(a[0])); }
Variant CDbl(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_INVALID_NULL);
    return Variant::Double(ToDouble(a[0]));
}
Variant CBool(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_INVALID_NULL);
    return Variant::Bool(ToBool(a[0]));
}
Variant CDate(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_INVALID_NULL);
    return Variant::Date(ToDate(a[0]));
}
Variant CByte(Interpreter&, const Args& a)
{
    const std::int16_t value = ToInteger(a[0]);
    if (value < 0 || value > 255)
        Raise(ERR_OVERFLOW);
    return Variant::Int(value);
}

// Int and Fix keep the type of a number: Integer stays Integer, Double Double.
Variant WholePart(const Variant& value, bool floor)
{
    if (value.IsNull())
        return value;
    const Variant number = ToNumber(value);
    const double d = floor ? std::floor(number.RawNumber()) : std::trunc(number.RawNumber());
    switch (number.Type()) {
    case VType::Boolean:
    case VType::Integer: return Variant::Int(static_cast<std::int16_t>(d));
    case VType::Long: return Variant::Long(static_cast<std::int32_t>(d));
    case VType::Date: return Variant::Date(d);
    default: return Variant::Double(d);
    }
}
Variant Int(Interpreter&, const Args& a) { return WholePart(a[0], true); }
Variant Fix(Interpreter&, const Args& a) { return WholePart(a[0], false); }

Variant Round(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    const Variant number = ToNumber(a[0]);
    const std::int32_t digits = LongArg(a, 1, 0);
    if (digits < 0)
        Raise(ERR_INVALID_CALL);
    if (number.Type() == VType::Integer || number.Type() == VType::Long)
        return number;
    if (number.Type() == VType::Boolean)
        return Variant::Int(static_cast<std::int16_t>(number.RawNumber()));
    if (digits > 15)
        return Variant::Double(number.RawNumber());
    const double scale = std::pow(10.0, digits);
    // The scaled value at 15 significant digits, so 2.5 stored as 2.4999... still halves.
    double scaled = number.RawNumber() * scale;
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", scaled);
    scaled = std::strtod(text, nullptr);
    return Variant::Double(RoundBankers(scaled) / scale);
}

Variant Abs(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    const Variant number = ToNumber(a[0]);
    if (number.RawNumber() >= 0)
        return number.Type() == VType::Boolean ? Variant::Int(0) : number;
    return Negate(number.Type() == VType::Boolean ? Variant::Int(-1) : number);
}

Variant Sgn(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_INVALID_NULL);
    const double d = ToDouble(a[0]);
    return Variant::Int(static_cast<std::int16_t>(d > 0 ? 1 : (d < 0 ? -1 : 0)));
}

template <double (*F)(double), bool Positive, bool NonNegative> Variant MathFunction(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_INVALID_NULL);
    const double d = ToDouble(a[0]);
    if ((Positive && d <= 0) || (NonNegative && d < 0))
        Raise(ERR_INVALID_CALL);
    const double result = F(d);
    if (!std::isfinite(result))
        Raise(ERR_OVERFLOW);
    return Variant::Double(result);
}
double Sqrt(double d) { return std::sqrt(d); }
double Exp(double d) { return std::exp(d); }
double Log(double d) { return std::log(d); }
double Sin(double d) { return std::sin(d); }
double Cos(double d) { return std::cos(d); }
double Tan(double d) { return std::tan(d); }
double Atan(double d) { return std::atan(d); }

Variant Rnd(Interpreter& in, const Args& a)
{
    return Variant::Double(in.Random(a.Has(0) ? std::optional<double>(ToDouble(a[0])) : std::nullopt));
}

Variant Rgb(Interpreter&, const Args& a)
{
    auto part = [&](std::size_t i) { return std::clamp(ToLong(a[i]), 0, 255); };
    return Variant::Long(part(0) | (part(1) << 8) | (part(2) << 16));
}

// --- tests

Variant IsNumeric(Interpreter&, const Args& a)
{
    const Variant& v = a[0];
    switch (v.Type()) {
    case VType::Empty:
    case VType::Boolean:
    case VType::Integer:
    case VType::Long:
    case VType::Double: return Variant::Bool(true);
    case VType::String: {
        double ignored = 0;
        try {
            return Variant::Bool(ParseNumber(v.StringRef(), ignored));
        } catch (const ScriptError&) {
            return Variant::Bool(true); // numeric, only too large for a Double
        }
    }
    default: return Variant::Bool(false);
    }
}

Variant IsDate(Interpreter&, const Args& a)
{
    double ignored = 0;
    if (a[0].Type() == VType::Date)
        return Variant::Bool(true);
    return Variant::Bool(a[0].IsString() && ParseDate(a[0].StringRef(), ignored));
}

Variant IsEmpty(Interpreter&, const Args& a) { return Variant::Bool(a[0].IsEmpty()); }
Variant IsNull(Interpreter&, const Args& a) { return Variant::Bool(a[0].IsNull()); }
Variant IsArray(Interpreter&, const Args& a) { return Variant::Bool(a[0].IsArray()); }
Variant IsObject(Interpreter&, const Args& a) { return Variant::Bool(a[0].Type() == VType::Object); }
Variant VarType(Interpreter&, const Args& a) { return Variant::Int(static_cast<std::int16_t>(a[0].Type())); }

Variant TypeName(Interpreter&, const Args& a)
{
    switch (a[0].Type()) {
    case VType::Empty: return Variant::Str(u"Empty");
    case VType::Null: return Variant::Str(u"Null");
    case VType::Integer: return Variant::Str(u"Integer");
    case VType::Long: return Variant::Str(u"Long");
    case VType::Double: return Variant::Str(u"Double");
    case VType::Date: return Variant::Str(u"Date");
    case VType::String: return Variant::Str(u"String");
    case VType::Object: return Variant::Str(u"Nothing");
    case VType::Boolean: return Variant::Str(u"Boolean");
    case VType::Array: return Variant::Str(u"Variant()");
    }
    return Variant::Str(u"Unknown");
}

// --- arrays

Variant MakeArrayOf(Interpreter&, const Args& a)
{
    auto array = Array::Make({static_cast<std::int32_t>(a.Size()) - 1}, false);
    for (std::size_t i = 0; i < a.Size(); ++i)
        array->Put(i, a.Has(i) ? a[i] : Variant());
    return Variant::MakeArray(std::move(array));
}

Variant Bound(const Args& a, bool upper)
{
    if (!a[0].IsArray())
        Raise(ERR_TYPE_MISMATCH);
    const Array& array = *a[0].ArrayRef();
    const std::int32_t dimension = LongArg(a, 1, 1);
    if (dimension < 1 || static_cast<std::size_t>(dimension) > array.upper.size())
        Raise(ERR_SUBSCRIPT);
    return Variant::Long(upper ? array.upper[static_cast<std::size_t>(dimension - 1)] : 0);
}
Variant UBound(Interpreter&, const Args& a) { return Bound(a, true); }
Variant LBound(Interpreter&, const Args& a) { return Bound(a, false); }

// --- dialogs

Variant MsgBox(Interpreter& in, const Args& a)
{
    const std::string prompt = a[0].IsNull() ? std::string() : ToUtf8(a[0]);
    const int buttons = LongArg(a, 1, 0);
    const std::string title = a.Has(2) && !a[2].IsNull() ? ToUtf8(a[2]) : std::string("VBScript");
    if (!in.Hooks().messageBox)
        return Variant::Int(1);
    const int answer = in.Paused([&] { return in.Hooks().messageBox(prompt, buttons, title); });
    return Variant::Int(static_cast<std::int16_t>(answer));
}

Variant InputBox(Interpreter& in, const Args& a)
{
    const std::string prompt = ToUtf8(a[0]);
    const std::string title = a.Has(1) ? ToUtf8(a[1]) : std::string("VBScript");
    const std::string fallback = a.Has(2) ? ToUtf8(a[2]) : std::string();
    if (!in.Hooks().inputBox)
        return Variant::Utf8(fallback);
    const std::optional<std::string> answer = in.Paused([&] { return in.Hooks().inputBox(prompt, title, fallback); });
    return Text(FromUtf8(answer.value_or(std::string())));
}

// --- what label scripts may not do

Variant NoObjects(Interpreter&, const Args&) { Raise(ERR_CANNOT_CREATE_OBJECT); }
Variant NoDynamicCode(Interpreter&, const Args&) { Raise(ERR_PERMISSION_DENIED); }

const std::unordered_map<std::string_view, Builtin>& Table()
{
    static const std::unordered_map<std::string_view, Builtin> table = [] {
        std::vector<std::pair<std::string_view, Builtin>> list = {
            {"len", {1, 1, Len}},
            {"left", {2, 2, Left}},
            {"right", {2, 2, Right}},
            {"mid", {2, 3, Mid}},
            {"instr", {2, 4, InStr}},
            {"instrrev", {2, 4, InStrRev}},
            {"lcase", {1, 1, LCase}},
            {"ucase", {1, 1, UCase}},
            {"trim", {1, 1, Trim}},
            {"ltrim", {1, 1, LTrim}},
            {"rtrim", {1, 1, RTrim}},
            {"space", {1, 1, Space}},
            {"string", {2, 2, String}},
            {"replace", {3, 6, Replace}},
            {"strreverse", {1, 1, StrReverse}},
            {"strcomp", {2, 3, StrComp}},
            {"split", {1, 4, Split}},
            {"join", {1, 2, Join}},
            {"asc", {1, 1, Asc}},
            {"ascw", {1, 1, AscW}},
            {"chr", {1, 1, Chr}},
            {"chrw", {1, 1, ChrW}},
            {"hex", {1, 1, Hex}},
            {"oct", {1, 1, Oct}},
            {"cstr", {1, 1, CStr}},
            {"cint", {1, 1, CInt}},
            {"clng", {1, 1, CLng}},
            {"cdbl", {1, 1, CDbl}},
            {"csng", {1, 1, CDbl}},
            {"ccur", {1, 1, CDbl}},
            {"cbool", {1, 1, CBool}},
            {"cdate", {1, 1, CDate}},
            {"cbyte", {1, 1, CByte}},
            {"int", {1, 1, Int}},
            {"fix", {1, 1, Fix}},
            {"round", {1, 2, Round}},
            {"abs", {1, 1, Abs}},
            {"sgn", {1, 1, Sgn}},
            {"sqr", {1, 1, MathFunction<Sqrt, false, true>}},
            {"exp", {1, 1, MathFunction<Exp, false, false>}},
            {"log", {1, 1, MathFunction<Log, true, false>}},
            {"sin", {1, 1, MathFunction<Sin, false, false>}},
            {"cos", {1, 1, MathFunction<Cos, false, false>}},
            {"tan", {1, 1, MathFunction<Tan, false, false>}},
            {"atn", {1, 1, MathFunction<Atan, false, false>}},
            {"rnd", {0, 1, Rnd}},
            {"rgb", {3, 3, Rgb}},
            {"isnumeric", {1, 1, IsNumeric}},
            {"isdate", {1, 1, IsDate}},
            {"isempty", {1, 1, IsEmpty}},
            {"isnull", {1, 1, IsNull}},
            {"isarray", {1, 1, IsArray}},
            {"isobject", {1, 1, IsObject}},
            {"vartype", {1, 1, VarType}},
            {"typename", {1, 1, TypeName}},
            {"array", {0, 1 << 16, MakeArrayOf}},
            {"ubound", {1, 2, UBound}},
            {"lbound", {1, 2, LBound}},
            {"msgbox", {1, 5, MsgBox}},
            {"inputbox", {1, 7, InputBox}},
            {"createobject", {1, 2, NoObjects}},
            {"getobject", {0, 2, NoObjects}},
            {"execute", {1, 1, NoDynamicCode}},
            {"executeglobal", {1, 1, NoDynamicCode}},
            {"eval", {1, 1, NoDynamicCode}},
            {"getref", {1, 1, NoDynamicCode}},
        };
        AddDateBuiltins(list);
        return std::unordered_map<std::string_view, Builtin>(list.begin(), list.end());
    }();
    return table;
}

const std::unordered_map<std::string_view, Variant>& Constants()
{
    static const std::unordered_map<std::string_view, Variant> constants = [] {
        std::unordered_map<std::string_view, Variant> c;
        c.emplace("vbcrlf", Variant::Str(u"\r\n"));
        c.emplace("vbnewline", Variant::Str(u"\r\n"));
        c.emplace("vbcr", Variant::Str(u"\r"));
        c.emplace("vblf", Variant::Str(u"\n"));
        c.emplace("vbtab", Variant::Str(u"\t"));
        c.emplace("vbback", Variant::Str(u"\b"));
        c.emplace("vbformfeed", Variant::Str(u"\f"));
        c.emplace("vbverticaltab", Variant::Str(u"\v"));
        c.emplace("vbnullstring", Variant::Str(u""));
        c.emplace("vbnullchar", Variant::Str(std::u16string(1, u'\0')));
        c.emplace("vbobjecterror", Variant::Long(INT32_MIN + 0x40000));
        const std::pair<std::string_view, std::int32_t> numbers[] = {
            {"vbtrue", -1}, {"vbfalse", 0}, {"vbusedefault", -2}, {"vbbinarycompare", 0}, {"vbtextcompare", 1},
            {"vbokonly", 0}, {"vbokcancel", 1}, {"vbabortretryignore", 2}, {"vbyesnocancel", 3}, {"vbyesno", 4},
            {"vbretrycancel", 5}, {"vbcritical", 16}, {"vbquestion", 32}, {"vbexclamation", 48},
            {"vbinformation", 64}, {"vbdefaultbutton1", 0}, {"vbdefaultbutton2", 256}, {"vbdefaultbutton3", 512},
            {"vbdefaultbutton4", 768}, {"vbapplicationmodal", 0}, {"vbsystemmodal", 4096}, {"vbok", 1},
            {"vbcancel", 2}, {"vbabort", 3}, {"vbretry", 4}, {"vbignore", 5}, {"vbyes", 6}, {"vbno", 7},
            {"vbusesystemdayofweek", 0}, {"vbsunday", 1}, {"vbmonday", 2}, {"vbtuesday", 3}, {"vbwednesday", 4},
            {"vbthursday", 5}, {"vbfriday", 6}, {"vbsaturday", 7}, {"vbusesystem", 0}, {"vbfirstjan1", 1},
            {"vbfirstfourdays", 2}, {"vbfirstfullweek", 3}, {"vbgeneraldate", 0}, {"vblongdate", 1},
            {"vbshortdate", 2}, {"vblongtime", 3}, {"vbshorttime", 4}, {"vbempty", 0}, {"vbnull", 1},
            {"vbinteger", 2}, {"vblong", 3}, {"vbsingle", 4}, {"vbdouble", 5}, {"vbcurrency", 6}, {"vbdate", 7},
            {"vbstring", 8}, {"vbobject", 9}, {"vberror", 10}, {"vbboolean", 11}, {"vbvariant", 12},
            {"vbdataobject", 13}, {"vbdecimal", 14}, {"vbbyte", 17}, {"vbarray", 8192}, {"vbblack", 0},
            {"vbred", 0xFF}, {"vbgreen", 0xFF00}, {"vbyellow", 0xFFFF}, {"vbblue", 0xFF0000},
            {"vbmagenta", 0xFF00FF}, {"vbcyan", 0xFFFF00}, {"vbwhite", 0xFFFFFF}};
        for (const auto& [name, value] : numbers)
            c.emplace(name, Variant::Whole(value));
        return c;
    }();
    return constants;
}

} // namespace

const Builtin* FindBuiltin(std::string_view lowerName)
{
    const auto& table = Table();
    const auto found = table.find(lowerName);
    return found == table.end() ? nullptr : &found->second;
}

const Variant* FindConstant(std::string_view lowerName)
{
    const auto& constants = Constants();
    const auto found = constants.find(lowerName);
    return found == constants.end() ? nullptr : &found->second;
}

bool IsBuiltinName(std::string_view lowerName)
{
    return lowerName == "err" || lowerName == "randomize" || FindBuiltin(lowerName) || FindConstant(lowerName);
}

} // namespace glyph::vbs
