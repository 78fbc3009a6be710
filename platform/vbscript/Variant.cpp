/*
 * Implements the script's variant value: its tagged types, the rules that convert between them,
 * the parsing and printing of numbers and dates, and the binary and unary operators. Strings and
 * arrays are charged against a memory budget before they are built. Long copies and frees are
 * counted as work one slice at a time. Arrays are shared until one side writes, when MutableArray
 * copies them. Large arrays are taken apart through a thread-local list that can be worked off a
 * bounded amount at a time. Binary tries a few common type pairs directly, then sends the rest to
 * Arithmetic, LogicalOp or Compare, and every failure leaves through Raise as a ScriptError.
 */
#include "platform/vbscript/Variant.h"

#include "platform/CodePage.h"
#include "platform/OleDate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>

namespace glyph::vbs {

// Maps a runtime error number to its message text; any number not listed gets the generic "Unknown
// runtime error" text.
std::string ErrorText(int number)
{
    switch (number) {
    case ERR_INVALID_CALL: return "Invalid procedure call or argument";
    case ERR_OVERFLOW: return "Overflow";
    case ERR_OUT_OF_MEMORY: return "Out of memory";
    case ERR_SUBSCRIPT: return "Subscript out of range";
    case ERR_FIXED_ARRAY: return "This array is fixed or temporarily locked";
    case ERR_DIVISION_BY_ZERO: return "Division by zero";
    case ERR_TYPE_MISMATCH: return "Type mismatch";
    case ERR_OUT_OF_STACK: return "Out of stack space";
    case ERR_NOT_DEFINED: return "Sub or Function not defined";
    case ERR_PERMISSION_DENIED: return "Permission denied";
    case ERR_INVALID_NULL: return "Invalid use of Null";
    case ERR_OBJECT_REQUIRED: return "Object required";
    case ERR_CANNOT_CREATE_OBJECT: return "ActiveX component can't create object";
    case ERR_NO_SUCH_METHOD: return "Object doesn't support this property or method";
    case ERR_WRONG_ARGUMENTS: return "Wrong number of arguments or invalid property assignment";
    case ERR_NOT_A_COLLECTION: return "Object not a collection";
    case ERR_UNDEFINED_VARIABLE: return "Variable is undefined";
    case ERR_ILLEGAL_ASSIGNMENT: return "Illegal assignment";
    case ERR_CLASS_NOT_DEFINED: return "Class not defined";
    case ERR_LIMIT: return "Script stopped: it ran past its step or time limit";
    default: return "Unknown runtime error";
    }
}

// Both overloads throw and never return, which lets conversion code put a Raise in a switch case
// with no return after it; the first takes its description from ErrorText.
void Raise(int number) { throw ScriptError{number, ErrorText(number), false}; }
void Raise(int number, std::string description) { throw ScriptError{number, std::move(description), false}; }

// --- Variant

Variant Variant::Str(std::u16string value)
{
    // Room is checked for the text's whole capacity before anything changes, so a refusal leaves
    // no half-made value behind.
    CheckRoom(value.capacity() * sizeof(char16_t));
    Variant v(VType::String);
    // The budget counts the bytes of the string each variant holds: give back what the fresh
    // String variant counted, move the text in, then count the new text's bytes.
    budget::Release(v.StringBytes());
    v.m_string = std::move(value);
    budget::Hold(v.StringBytes());
    return v;
}

void Variant::MoveAssignPayload(Variant& other) noexcept
{
    // other may live inside this value's array: take it out before letting go.
    Variant taken(std::move(other));
    // The old payload is dropped only after other's content has moved into taken, so dropping an
    // array that contains other cannot destroy what is being assigned.
    DropPayload();
    m_type = taken.m_type;
    m_number = taken.m_number;
    TakePayload(taken);
}

namespace {

// Arrays let go of while a call runs, waiting to be taken apart, linked through
// nextToFree; the first is the one being taken apart.
thread_local std::shared_ptr<Array> t_parked;

} // namespace

// Ends this variant's hold on its array; a large array solely owned here is parked on t_parked
// instead of being destroyed inside this call.
void Variant::ReleaseArray() noexcept
{
    // Another holder remains, so only this reference ends and the elements stay alive.
    if (m_array.use_count() != 1) {
        m_array.~shared_ptr();
        return;
    }
    // Sole owner: the array is moved into a local, so m_array is empty when its destructor runs
    // next.
    std::shared_ptr<Array> array = std::move(m_array);
    m_array.~shared_ptr();
    // A small array of short texts and numbers ends at once.
    if (array->items.size() <= kSliceItems) {
        // Rough cost of freeing: each element slot plus its string bytes. A nested array counts as
        // a whole slice, so any array holding another array is always parked, since one slot plus
        // a slice already exceeds kReleaseSliceBytes.
        std::size_t bytes = array->items.size() * sizeof(Variant);
        for (const Variant& item : array->items)
            bytes += item.m_type == VType::String ? item.StringBytes() : item.m_type == VType::Array ? kReleaseSliceBytes : 0;
        // Cheap enough: returning lets the local shared_ptr destroy the array right here.
        if (bytes <= kReleaseSliceBytes)
            return;
    }
    // The new array goes to the front of the list and becomes the one taken apart first.
    array->nextToFree = std::move(t_parked);
    t_parked = std::move(array);
    // Outside a call everything parked is freed now with an unlimited allowance; during a call the
    // arrays wait until ReleaseParkedArrays is called with a byte allowance.
    if (!budget::t_inCall)
        ReleaseParkedArrays(SIZE_MAX);
}

// Frees parked arrays until about `bytes` bytes of estimated work are done, then stops. An array
// may be left half-emptied, and the next call resumes from its remaining back elements.
void ReleaseParkedArrays(std::size_t bytes) noexcept
{
    std::size_t done = 0;
    while (t_parked && done < bytes) {
        Array& current = *t_parked;
        // Elements end from the back; an array only this one holds waits its turn
        // right after it, so a deep nest ends without recursion.
        while (!current.items.empty() && done < bytes) {
            Variant& last = current.items.back();
            done += sizeof(Variant);
            if (last.m_type == VType::String) {
                done += last.StringBytes();
            } else if (last.m_type == VType::Array && last.m_array.use_count() == 1) {
                std::shared_ptr<Array> inner = std::move(last.m_array);
                inner->nextToFree = std::move(current.nextToFree);
                current.nextToFree = std::move(inner);
            }
            current.items.pop_back();
        }
        if (current.items.empty()) {
            // Unlinks the emptied array; `ended` goes out of scope at the closing brace, which
            // frees the Array whose items are already gone.
            const std::shared_ptr<Array> ended = std::move(t_parked);
            t_parked = std::move(ended->nextToFree);
            // The vector's reserved slots are counted by capacity, because that much memory is
            // released even though no elements remain.
            done += sizeof(Array) + ended->items.capacity() * sizeof(Variant);
        }
    }
}

// A single empty string that lives for the whole program, so a reference to it never dangles.
const std::u16string& Variant::EmptyString()
{
    static const std::u16string empty;
    return empty;
}

// A single null array pointer with static lifetime, returned by reference in the same way as
// EmptyString.
const std::shared_ptr<Array>& Variant::NoArray()
{
    static const std::shared_ptr<Array> none;
    return none;
}

Variant Variant::Utf8(std::string_view value) { return Str(FromUtf8(value)); }

Variant Variant::MakeArray(std::shared_ptr<Array> array)
{
    Variant v(VType::Array);
    v.m_array = std::move(array);
    return v;
}

// Picks the narrowest type that holds the value: 100 gives Integer, 40000 gives Long, and
// 3000000000 gives Double.
Variant Variant::Whole(std::int64_t value)
{
    if (value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max())
        return Int(static_cast<std::int16_t>(value));
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        return Long(static_cast<std::int32_t>(value));
    return Double(static_cast<double>(value));
}

// Empty, Null, String, Array and Object are not numeric here; Boolean and Date are.
bool Variant::IsNumeric() const
{
    switch (m_type) {
    case VType::Boolean:
    case VType::Integer:
    case VType::Long:
    case VType::Double:
    case VType::Date:
        return true;
    default:
        return false;
    }
}

// Copy-on-write: if any other variant shares the array, this one gets its own copy first, so
// writes through the returned reference are never seen by the others. A non-array raises Type
// mismatch.
Array& Variant::MutableArray()
{
    if (m_type != VType::Array)
        Raise(ERR_TYPE_MISMATCH);
    if (m_array.use_count() > 1) {
        const auto& items = m_array->items;
        CheckRoom(items.size() * sizeof(Variant));
        auto copy = Array::New();
        copy->upper = m_array->upper;
        copy->items.reserve(items.size());
        // The copy is made in kSliceItems chunks, and each chunk is charged as work, so a huge
        // copy is counted gradually.
        for (std::size_t made = 0; made < items.size();) {
            const std::size_t next = std::min(items.size(), made + kSliceItems);
            copy->items.insert(copy->items.end(), items.begin() + static_cast<std::ptrdiff_t>(made),
                               items.begin() + static_cast<std::ptrdiff_t>(next));
            AddWork((next - made) * sizeof(Variant));
            made = next;
        }
        // Bounds, fixed flag and nesting depth travel with the copy, so the copy enforces the same
        // limits as the original.
        copy->fixed = m_array->fixed;
        copy->depth = m_array->depth;
        m_array = std::move(copy);
    }
    return *m_array;
}

// allocate_shared places the shared control block and the Array in one allocation made through
// HeldAllocator.
std::shared_ptr<Array> Array::New() { return std::allocate_shared<Array>(HeldAllocator<Array>()); }

// Each entry of `upper` is the top index of one dimension, so that dimension has bound+1 elements
// and -1 gives zero. For example, {2,3} gives 3*4 = 12 elements. The product is checked after each
// factor, so an oversized shape is refused before anything is allocated.
std::shared_ptr<Array> Array::Make(std::vector<std::int32_t> upper, bool fixed)
{
    std::size_t count = 1;
    for (std::int32_t bound : upper) {
        if (bound < -1)
            Raise(ERR_SUBSCRIPT);
        count *= static_cast<std::size_t>(bound + 1);
        if (count > kMaxArrayElements)
            Raise(ERR_OUT_OF_MEMORY);
    }
    CheckRoom(count * sizeof(Variant));
    auto array = New();
    array->upper = std::move(upper);
    array->fixed = fixed;
    // Making the elements is work of its own, a slice at a time: the system fills a
    // large array's pages as they are first touched.
    array->items.reserve(count);
    for (std::size_t made = 0; made < count;) {
        const std::size_t next = std::min(count, made + kSliceItems);
        // resize default-constructs the new slots, which start as Empty variants.
        array->items.resize(next);
        AddWork((next - made) * sizeof(Variant));
        made = next;
    }
    return array;
}

// The index is not checked here and must be below items.size(). Storing an array raises Out of
// stack space before the store if it would nest deeper than kMaxArrayNesting, and leaves this
// array unchanged.
void Array::Put(std::size_t index, Variant value)
{
    if (value.IsArray() && value.ArrayRef()) {
        const std::uint32_t nested = value.ArrayRef()->depth + 1;
        if (nested > kMaxArrayNesting)
            Raise(ERR_OUT_OF_STACK, "Out of stack space: arrays nested more than " +
                                        std::to_string(kMaxArrayNesting) + " deep");
        // depth records the deepest nesting ever stored and never shrinks when that element is
        // later overwritten.
        depth = std::max(depth, nested);
    }
    items[index] = std::move(value);
}

std::size_t Array::Index(const std::vector<std::int32_t>& subscripts) const
{
    if (subscripts.size() != upper.size())
        Raise(ERR_SUBSCRIPT);
    std::size_t index = 0, stride = 1;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        if (subscripts[i] < 0 || subscripts[i] > upper[i])
            Raise(ERR_SUBSCRIPT);
        index += static_cast<std::size_t>(subscripts[i]) * stride;
        stride *= static_cast<std::size_t>(upper[i] + 1);
    }
    return index;
}

// --- text helpers

std::u16string FromUtf8(std::string_view text)
{
    // Output units never exceed input bytes, because every sequence of 1 to 4 bytes yields at most
    // 2 UTF-16 units.
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Any byte that does not begin a valid sequence becomes U+FFFD and advances just one byte,
        // so decoding continues at the next byte.
        char32_t cp = 0xFFFD;
        std::size_t length = 1;
        auto cont = [&](std::size_t k) { return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0 && cont(1)) {
            cp = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            length = 2;
        } else if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
            cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            length = 3;
            // Overlong three-byte forms and encoded surrogates are replaced, but all three bytes
            // are consumed.
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))
                cp = 0xFFFD;
        } else if (c >= 0xF0 && c < 0xF5 && cont(1) && cont(2) && cont(3)) {
            cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3Fu);
            length = 4;
            if (cp < 0x10000 || cp > 0x10FFFF)
                cp = 0xFFFD;
        }
        i += length;
        // Code points above the BMP become a surrogate pair. For example, U+1F600 gives 0xF600,
        // and its high ten bits give D83D while its low ten bits give DE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one is joined into one code point; a lone surrogate
        // of either kind is written as U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Only ASCII letters change; every other unit, including accented letters, is copied as is.
std::u16string LowerAscii(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return out;
}

std::u16string UpperAscii(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return out;
}

// Checks a string length before the string is built, so a too-long result fails without first
// allocating it.
void ReserveString(std::size_t units)
{
    if (units > kMaxStringLength)
        Raise(ERR_OUT_OF_MEMORY);
    CheckRoom(units * sizeof(char16_t));
}

// Checks the length of a string already built; Str then checks the budget against its capacity.
Variant CheckedString(std::u16string value)
{
    if (value.size() > kMaxStringLength)
        Raise(ERR_OUT_OF_MEMORY);
    return Variant::Str(std::move(value));
}

// --- numbers and their texts

double RoundBankers(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::u16string DoubleText(double value)
{
    // Both 0 and -0 print as "0".
    if (value == 0)
        return u"0";
    // A whole number below 10^15 prints as its digits, as "%.15G" would write it.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        // Fifteen digits and a sign fit easily in 20 units; digits are written from the end
        // backwards.
        char16_t digits[20];
        char16_t* end = digits + std::size(digits);
        char16_t* p = end;
        auto magnitude = static_cast<std::uint64_t>(std::fabs(value));
        do {
            *--p = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            *--p = u'-';
        return std::u16string(p, end);
    }
    // Other values use 15 significant digits: 0.1 prints as "0.1", and 1e15 prints as "1E+15".
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", value);
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out.push_back(static_cast<char16_t>(*p));
    return out;
}

namespace {

// Besides ASCII blanks, U+3000, the ideographic space, counts as white space.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// "&H" and "&O" forms: up to 4 hex digits are an Integer, up to 8 a Long, as literals are.
bool ParseRadix(std::u16string_view text, double& out)
{
    if (text.size() < 3 || text[0] != u'&')
        return false;
    const char16_t kind = text[1] == u'h' || text[1] == u'H' ? 16 : (text[1] == u'o' || text[1] == u'O' ? 8 : 0);
    if (kind == 0)
        return false;
    std::uint64_t value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        int digit = -1;
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (kind == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (kind == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0 || digit >= kind)
            return false;
        value = value * kind + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull)
            return false;
    }
    // Values are reinterpreted rather than range-checked, so the top bit becomes a sign:
    // "&HFFFFFFFF" is Long -1.
    if (value <= 0xFFFF)
        out = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    else
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return true;
}

} // namespace

// Returns false for text that is not a number. Raises Overflow for a well-formed number too large
// for a double, such as "1e400".
bool ParseNumber(std::u16string_view text, double& out)
{
    text = Trimmed(text);
    // A sign and up to 15 digits: a whole number a double holds exactly.
    if (!text.empty() && text.size() <= 16) {
        const bool negative = text[0] == u'-';
        std::size_t i = text[0] == u'-' || text[0] == u'+' ? 1 : 0;
        std::uint64_t whole = 0;
        const std::size_t first = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            whole = whole * 10 + static_cast<std::uint64_t>(text[i++] - u'0');
        if (i == text.size() && i > first) {
            out = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
            return true;
        }
    }
    if (ParseRadix(text, out))
        return true;
    // The general form is copied into a plain ASCII buffer for strtod: sign, digits, an optional
    // fraction, and an exponent marked by e or d.
    std::string ascii;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ascii.push_back(static_cast<char>(text[i++]));
    bool digits = false;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        ascii.push_back(static_cast<char>(text[i++]));
        digits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        ascii.push_back('.');
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            ascii.push_back(static_cast<char>(text[i++]));
            digits = true;
        }
    }
    // At least one digit is needed before or after the point, so ".5" and "5." are numbers but "."
    // is not.
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        ascii.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ascii.push_back(static_cast<char>(text[i++]));
        bool expDigits = false;
        // Exponent digits are copied only while the buffer is under 400 characters; any digits
        // left over then fail the end-of-text test below.
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && ascii.size() < 400) {
            ascii.push_back(static_cast<char>(text[i++]));
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    // Trailing characters or an over-long buffer make the text not a number.
    if (i != text.size() || ascii.size() > 350)
        return false;
    out = std::strtod(ascii.c_str(), nullptr);
    if (!std::isfinite(out))
        Raise(ERR_OVERFLOW);
    return true;
}

// Reads up to six numbers of at most six digits each, an optional AM or PM anywhere, and the
// separators / - : space . and the CJK year, month and day marks. Any other character, a seventh
// number or a seventh digit returns false.
bool ParseDate(std::u16string_view text, double& out)
{
    text = Trimmed(text);
    // Numbers with the separator that follows each.
    std::int64_t numbers[6] = {};
    char16_t separators[6] = {};
    int count = 0;
    bool pm = false, am = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            if (count == 6)
                return false;
            std::int64_t n = 0;
            int length = 0;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && length < 6) {
                n = n * 10 + (text[i++] - u'0');
                ++length;
            }
            if (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
                return false;
            numbers[count] = n;
            separators[count] = i < text.size() ? text[i] : 0;
            ++count;
            continue;
        }
        const std::u16string rest = UpperAscii(text.substr(i, 2));
        if (rest == u"AM" || rest == u"PM") {
            (rest == u"PM" ? pm : am) = true;
            i += 2;
            continue;
        }
        const char16_t c = text[i];
        if (c != u'/' && c != u'-' && c != u':' && c != u' ' && c != u'.' && c != u'年' && c != u'月' && c != u'日')
            return false;
        ++i;
    }
    // A number begins the time part when it is followed by ':' or preceded by one. In "12/25/2023
    // 3:45 PM", the 3 is followed by ':', so datePart is 3 and timePart is 2.
    int datePart = 0; // numbers before the first time number
    while (datePart < count && separators[datePart] != u':' && !(datePart > 0 && separators[datePart - 1] == u':'))
        ++datePart;
    // A single number is neither a date nor a time, so "45000" returns false; dates need 2 or 3
    // numbers and times 2 or 3.
    if (datePart == 1 || datePart > 3)
        return false;
    const int timePart = count - datePart;
    if (timePart == 1 || timePart > 3)
        return false;
    double day = 0;
    if (datePart >= 2) {
        std::int64_t y = 0, m = 0, d = 1;
        // A first number above 31 can only be a year, so "2023-12-25" reads as year, month, day.
        if (datePart == 3 && numbers[0] > 31) {
            y = numbers[0], m = numbers[1], d = numbers[2];
        } else if (datePart == 3) {
            // m/d/y, the form of date literals.
            m = numbers[0], d = numbers[1], y = numbers[2];
            // Two-digit years: 0 to 29 become 2000s, and 30 to 99 become 1900s; 29 gives 2029 and
            // 30 gives 1930.
            if (y < 30)
                y += 2000;
            else if (y < 100)
                y += 1900;
        } else if (numbers[0] > 31) {
            // A year and month with no day means the first of the month.
            y = numbers[0], m = numbers[1];
        } else {
            m = numbers[0], d = numbers[1];
            y = 2000; // a month and day alone need the current year; callers of this form are rare
        }
        if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, static_cast<int>(m)) || y < 100 || y > 9999)
            return false;
        day = SerialDay(y, m, d);
    }
    double time = 0;
    if (timePart >= 2) {
        std::int64_t h = numbers[datePart], n = numbers[datePart + 1], s = timePart == 3 ? numbers[datePart + 2] : 0;
        // With AM or PM the hour must be 1 to 12. Then 3 PM becomes 15 and 12 AM becomes 0, while
        // 12 PM stays 12.
        if ((am || pm) && (h < 1 || h > 12))
            return false;
        if (pm && h < 12)
            h += 12;
        if (am && h == 12)
            h = 0;
        if (h > 23 || n > 59 || s > 59)
            return false;
        time = SerialTime(h, n, s);
    }
    // Text holding only AM, PM or separators has no numbers and is rejected.
    if (datePart == 0 && timePart == 0)
        return false;
    out = JoinDate(day, time);
    return true;
}

// --- conversions

double ToDouble(const Variant& value)
{
    switch (value.Type()) {
    case VType::Empty: return 0;
    case VType::Null: Raise(ERR_INVALID_NULL);
    case VType::String: {
        double out = 0;
        if (!ParseNumber(value.StringRef(), out))
            Raise(ERR_TYPE_MISMATCH);
        return out;
    }
    case VType::Array:
    case VType::Object: Raise(ERR_TYPE_MISMATCH);
    default: return value.RawNumber();
    }
}

// An Integer passes through directly. Other values are rounded to even first, so 2.5 gives 2, and
// 32767.5 rounds to 32768 and overflows. The negated range test also sends NaN to Overflow.
std::int16_t ToInteger(const Variant& value)
{
    if (value.Type() == VType::Integer)
        return static_cast<std::int16_t>(value.RawNumber());
    const double d = RoundBankers(ToDouble(value));
    if (!(d >= -32768.0 && d <= 32767.0))
        Raise(ERR_OVERFLOW);
    return static_cast<std::int16_t>(d);
}

// Same scheme as ToInteger with the 32-bit range; both Integer and Long pass through unrounded.
std::int32_t ToLong(const Variant& value)
{
    if (value.Type() == VType::Integer || value.Type() == VType::Long)
        return static_cast<std::int32_t>(value.RawNumber());
    const double d = RoundBankers(ToDouble(value));
    if (!(d >= -2147483648.0 && d <= 2147483647.0))
        Raise(ERR_OVERFLOW);
    return static_cast<std::int32_t>(d);
}

bool ToBool(const Variant& value)
{
    // "True" and "False" in any ASCII case, with surrounding spaces, are accepted. Other strings
    // must be numbers, so "1" is true and "abc" raises Type mismatch.
    if (value.IsString()) {
        const std::u16string lower = LowerAscii(Trimmed(value.StringRef()));
        if (lower == u"true")
            return true;
        if (lower == u"false")
            return false;
    }
    return ToDouble(value) != 0;
}

double ToDate(const Variant& value)
{
    double out = 0;
    // A string is read only as a date, never as a number, so the string "45000" raises Type
    // mismatch while the number 45000 is accepted.
    if (value.IsString()) {
        if (!ParseDate(value.StringRef(), out))
            Raise(ERR_TYPE_MISMATCH);
    } else {
        out = ToDouble(value);
    }
    // The negated test also catches NaN.
    if (!(out >= kMinDate && out <= kMaxDate))
        Raise(ERR_OVERFLOW);
    return out;
}

std::u16string ToStr(const Variant& value)
{
    switch (value.Type()) {
    case VType::Empty: return {};
    case VType::Null: Raise(ERR_INVALID_NULL);
    case VType::Boolean: return value.RawNumber() != 0 ? u"True" : u"False";
    case VType::Integer:
    case VType::Long:
    case VType::Double: return DoubleText(value.RawNumber());
    // Dates are formatted as UTF-8 text, then widened to UTF-16.
    case VType::Date: return FromUtf8(FormatOleDate(value.RawNumber()));
    case VType::String: return value.StringRef();
    default: Raise(ERR_TYPE_MISMATCH);
    }
}

std::string ToUtf8(const Variant& value) { return ToUtf8(ToStr(value)); }

// A string becomes a Double even when it holds a whole number, so "5" gives Double 5 and not
// Integer. Empty gives Integer 0; Null, Boolean and the other numbers are returned unchanged.
Variant ToNumber(const Variant& value)
{
    switch (value.Type()) {
    case VType::Empty: return Variant::Int(0);
    case VType::Null: return value;
    case VType::String: return Variant::Double(ToDouble(value));
    case VType::Array:
    case VType::Object: Raise(ERR_TYPE_MISMATCH);
    default: return value;
    }
}

// --- operators

namespace {

// Rank of the result type of + - *: Integer (Boolean, Empty) < Long < Double.
int Rank(VType type)
{
    switch (type) {
    case VType::Long: return 1;
    case VType::Double:
    case VType::Date: return 2;
    default: return 0;
    }
}

// The whole number typed as the operands demand, widening when it does not fit.
Variant Widening(double result, int rank)
{
    if (!std::isfinite(result))
        Raise(ERR_OVERFLOW);
    if (rank == 0 && result >= -32768 && result <= 32767)
        return Variant::Int(static_cast<std::int16_t>(result));
    if (rank <= 1 && result >= -2147483648.0 && result <= 2147483647.0)
        return Variant::Long(static_cast<std::int32_t>(result));
    return Variant::Double(result);
}

// The value itself when it is a number (or Null), else its number made in scratch.
const Variant& AsNumber(const Variant& value, Variant& scratch)
{
    switch (value.Type()) {
    case VType::Empty:
    case VType::String:
    case VType::Array:
    case VType::Object: scratch = ToNumber(value); return scratch;
    default: return value;
    }
}

Variant Arithmetic(BinOp op, const Variant& leftIn, const Variant& rightIn)
{
    Variant scratch[2];
    const Variant& left = AsNumber(leftIn, scratch[0]);
    const Variant& right = AsNumber(rightIn, scratch[1]);
    // Null in either operand makes every arithmetic result Null, checked after conversion, so a
    // bad string still raises first.
    if (left.IsNull() || right.IsNull())
        return Variant::Null();
    const double a = left.RawNumber(), b = right.RawNumber();
    const bool leftDate = left.Type() == VType::Date, rightDate = right.Type() == VType::Date;
    const int rank = std::max(Rank(left.Type()), Rank(right.Type()));
    switch (op) {
    case BinOp::Add:
    case BinOp::Sub: {
        const double result = op == BinOp::Add ? a + b : a - b;
        if (!std::isfinite(result))
            Raise(ERR_OVERFLOW);
        // Date plus or minus a number stays a Date and must stay within the date range; Date minus
        // Date is a plain Double count of days.
        if ((leftDate || rightDate) && !(op == BinOp::Sub && leftDate && rightDate)) {
            if (!(result >= kMinDate && result <= kMaxDate))
                Raise(ERR_OVERFLOW);
            return Variant::Date(result);
        }
        if (rank == 2)
            return Variant::Double(result);
        return Widening(result, rank);
    }
    case BinOp::Mul: {
        const double result = a * b;
        if (rank == 2) {
            if (!std::isfinite(result))
                Raise(ERR_OVERFLOW);
            return Variant::Double(result);
        }
        return Widening(result, rank);
    }
    case BinOp::Div: {
        // 0/0 raises Overflow, while any other value divided by zero raises Division by zero; /
        // always yields a Double.
        if (b == 0)
            Raise(a == 0 || std::isnan(a) ? ERR_OVERFLOW : ERR_DIVISION_BY_ZERO);
        const double result = a / b;
        if (!std::isfinite(result))
            Raise(ERR_OVERFLOW);
        return Variant::Double(result);
    }
    case BinOp::IntDiv:
    case BinOp::Mod: {
        const std::int32_t x = ToLong(left), y = ToLong(right);
        if (y == 0)
            Raise(ERR_DIVISION_BY_ZERO);
        const std::int64_t result = op == BinOp::IntDiv ? std::int64_t{x} / y : std::int64_t{x} % y;
        return Widening(static_cast<double>(result), std::min(rank, 1));
    }
    case BinOp::Pow: {
        const double result = std::pow(a, b);
        // Zero to a negative power, and results that are not real such as (-8)^(1/3), raise
        // Invalid procedure call.
        if (std::isnan(result) || (a == 0 && b < 0))
            Raise(ERR_INVALID_CALL);
        if (!std::isfinite(result))
            Raise(ERR_OVERFLOW);
        return Variant::Double(result);
    }
    default: Raise(ERR_TYPE_MISMATCH);
    }
}

// The operand of a logical operator: Boolean stays Boolean, anything else a whole number.
struct Logical {
    bool isBool;
    // True is held as all bits set (-1), False as 0; rank chooses Integer (0) or Long (1) for a
    // numeric result.
    std::int64_t bits;
    int rank;
};

Logical ToLogical(const Variant& value)
{
    if (value.Type() == VType::Boolean)
        return {true, value.RawNumber() != 0 ? -1 : 0, 0};
    // The strings "true" and "false" behave as Booleans; other strings become Doubles and so rank
    // as Long.
    if (value.IsString()) {
        const std::u16string lower = LowerAscii(Trimmed(value.StringRef()));
        if (lower == u"true" || lower == u"false")
            return {true, lower == u"true" ? -1 : 0, 0};
    }
    const Variant number = ToNumber(value);
    return {false, ToLong(number), Rank(number.Type()) == 0 ? 0 : 1};
}

Variant LogicalOp(BinOp op, const Variant& left, const Variant& right)
{
    // With one Null side: x And Null is False or 0 when x is False or 0, True Or Null is True,
    // Null Imp True is True, and False Imp Null is True. Every other case, including a nonzero
    // number with Or, gives Null.
    if (left.IsNull() || right.IsNull()) {
        const Variant& other = left.IsNull() ? right : left;
        if (other.IsNull())
            return Variant::Null();
        const Logical o = ToLogical(other);
        if (op == BinOp::And && o.bits == 0)
            return o.isBool ? Variant::Bool(false) : Widening(0, o.rank);
        if (op == BinOp::Or && o.isBool && o.bits != 0)
            return Variant::Bool(true);
        if (op == BinOp::Imp && ((left.IsNull() && o.bits == -1) || (right.IsNull() && o.bits == 0)))
            return Variant::Bool(true);
        return Variant::Null();
    }
    const Logical a = ToLogical(left), b = ToLogical(right);
    std::int64_t bits = 0;
    switch (op) {
    case BinOp::And: bits = a.bits & b.bits; break;
    case BinOp::Or: bits = a.bits | b.bits; break;
    case BinOp::Xor: bits = a.bits ^ b.bits; break;
    case BinOp::Eqv: bits = ~(a.bits ^ b.bits); break;
    // The remaining operator is Imp, computed as (not a) or b.
    default: bits = ~a.bits | b.bits; break;
    }
    // Two Booleans give a Boolean. A Boolean with a number gives a number, so True And 5 is -1 & 5
    // = Integer 5.
    if (a.isBool && b.isBool)
        return Variant::Bool(bits != 0);
    const int rank = std::max(a.isBool ? 0 : a.rank, b.isBool ? 0 : b.rank);
    if (rank == 0)
        return Variant::Int(static_cast<std::int16_t>(bits));
    return Variant::Long(static_cast<std::int32_t>(bits));
}

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Charges work in proportion to the shorter text. Text comparison lowercases only ASCII letters
// before comparing code units.
int CompareText(const std::u16string& a, const std::u16string& b, bool textCompare)
{
    AddWork(std::min(a.size(), b.size()));
    const int c = textCompare ? LowerAscii(a).compare(LowerAscii(b)) : a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

// Returns -1, 0 or 1, or 2 when either side is Null. Empty counts as "" against a string and as 0
// against anything else.
int Compare(const Variant& left, const Variant& right, bool leftLiteral, bool rightLiteral, bool textCompare)
{
    if (left.IsNull() || right.IsNull())
        return 2;
    const VType lt = left.Type(), rt = right.Type();
    if (lt == VType::Array || rt == VType::Array || lt == VType::Object || rt == VType::Object)
        Raise(ERR_TYPE_MISMATCH);
    if (lt == VType::String && rt == VType::String)
        return CompareText(left.StringRef(), right.StringRef(), textCompare);
    if (lt == VType::Empty && rt == VType::String)
        return CompareText(u"", right.StringRef(), textCompare);
    if (lt == VType::String && rt == VType::Empty)
        return CompareText(left.StringRef(), u"", textCompare);
    if (lt != VType::String && rt != VType::String)
        return Sign(ToDouble(left) - ToDouble(right));
    // A number against a string. A constant written in the source takes the type of
    // the other side; between two variables the number is the smaller.
    const bool stringLeft = lt == VType::String;
    const bool stringIsLiteral = stringLeft ? leftLiteral : rightLiteral;
    const bool numberIsLiteral = stringLeft ? rightLiteral : leftLiteral;
    const Variant& text = stringLeft ? left : right;
    const Variant& number = stringLeft ? right : left;
    double parsed = 0;
    // Against a Date the string is read as a date, otherwise as a number.
    const bool parses = number.Type() == VType::Date ? ParseDate(text.StringRef(), parsed) : ParseNumber(text.StringRef(), parsed);
    if (stringIsLiteral && !numberIsLiteral && parses) {
        const int c = Sign(parsed - ToDouble(number));
        return stringLeft ? c : -c;
    }
    if (numberIsLiteral && !stringIsLiteral) {
        const int c = CompareText(text.StringRef(), ToStr(number), textCompare);
        return stringLeft ? c : -c;
    }
    // Two variables, two literals, or a literal string that does not parse: the number is always
    // the smaller side.
    return stringLeft ? 1 : -1;
}

namespace {

bool IsWhole(VType type) { return type == VType::Integer || type == VType::Long; }

Variant CompareResult(BinOp op, int c)
{
    switch (op) {
    case BinOp::Eq: return Variant::Bool(c == 0);
    case BinOp::Ne: return Variant::Bool(c != 0);
    case BinOp::Lt: return Variant::Bool(c < 0);
    case BinOp::Le: return Variant::Bool(c <= 0);
    case BinOp::Gt: return Variant::Bool(c > 0);
    default: return Variant::Bool(c >= 0);
    }
}

bool IsComparison(BinOp op)
{
    return op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le || op == BinOp::Gt ||
           op == BinOp::Ge;
}

} // namespace

// leftLiteral and rightLiteral mark operands written as constants in the source; they matter only
// when a number is compared with a string.
Variant Binary(BinOp op, const Variant& left, const Variant& right, bool leftLiteral, bool rightLiteral)
{
    // The common cases first, with the results the general rules below give them:
    // Integer and Long arithmetic and comparison, two Strings compared, two Booleans
    // joined by And or Or.
    const VType lt = left.Type(), rt = right.Type();
    // Values from 16 or 32 bits are added, subtracted and multiplied exactly in 64 bits before
    // Widening picks the type.
    if (IsWhole(lt) && IsWhole(rt)) {
        const auto a = static_cast<std::int64_t>(left.RawNumber());
        const auto b = static_cast<std::int64_t>(right.RawNumber());
        const int rank = lt == VType::Long || rt == VType::Long ? 1 : 0;
        switch (op) {
        case BinOp::Add: return Widening(static_cast<double>(a + b), rank);
        case BinOp::Sub: return Widening(static_cast<double>(a - b), rank);
        case BinOp::Mul: return Widening(static_cast<double>(a * b), rank);
        default:
            if (IsComparison(op))
                return CompareResult(op, a < b ? -1 : (a > b ? 1 : 0));
            break;
        }
    } else if (lt == VType::String && rt == VType::String && IsComparison(op)) {
        // The fast string comparison is always binary, not case-insensitive.
        return CompareResult(op, CompareText(left.StringRef(), right.StringRef(), false));
    } else if (lt == VType::Boolean && rt == VType::Boolean && (op == BinOp::And || op == BinOp::Or)) {
        const bool a = left.RawNumber() != 0, b = right.RawNumber() != 0;
        return Variant::Bool(op == BinOp::And ? a && b : a || b);
    }
    switch (op) {
    case BinOp::Add:
        if (left.IsNull() || right.IsNull())
            return Variant::Null();
        // + joins text only when the left side is a String and the right is a String or Empty; "2"
        // + 3 goes to Arithmetic and yields Double 5.
        if (left.IsString() && (right.IsString() || right.IsEmpty()))
            return CheckedString(left.StringRef() + right.StringRef());
        if (left.IsEmpty() && right.IsString())
            return right;
        return Arithmetic(op, left, right);
    case BinOp::Sub:
    case BinOp::Mul:
    case BinOp::Div:
    case BinOp::IntDiv:
    case BinOp::Mod:
    case BinOp::Pow:
        return Arithmetic(op, left, right);
    case BinOp::Concat: {
        // Null & Null is Null; a single Null side contributes "", so "a" & Null gives "a".
        if (left.IsNull() && right.IsNull())
            return Variant::Null();
        // Strings join without a converted copy of either side.
        std::u16string converted[2];
        auto text = [](const Variant& v, std::u16string& scratch) -> const std::u16string& {
            if (v.IsString())
                return v.StringRef();
            if (!v.IsNull())
                scratch = ToStr(v);
            return scratch;
        };
        const std::u16string& a = text(left, converted[0]);
        const std::u16string& b = text(right, converted[1]);
        // The joined length is checked before the joined text is allocated.
        ReserveString(a.size() + b.size());
        std::u16string joined;
        joined.reserve(a.size() + b.size());
        joined.append(a).append(b);
        return Variant::Str(std::move(joined));
    }
    case BinOp::Is:
        // Raises Object required unless both sides are objects.
        if (left.Type() != VType::Object || right.Type() != VType::Object)
            Raise(ERR_OBJECT_REQUIRED);
        return Variant::Bool(true);
    case BinOp::And:
    case BinOp::Or:
    case BinOp::Xor:
    case BinOp::Eqv:
    case BinOp::Imp:
        return LogicalOp(op, left, right);
    default: break;
    }
    // Comparisons, and fast-path whole numbers with an operator not handled above, reach here; a
    // Null side gives Null.
    const int c = Compare(left, right, leftLiteral, rightLiteral);
    if (c == 2)
        return Variant::Null();
    return CompareResult(op, c);
}

// Negating Integer -32768 gives 32768, which Widening turns into a Long. Null stays Null, and
// Empty becomes Integer 0.
Variant Negate(const Variant& value)
{
    Variant scratch;
    const Variant& number = AsNumber(value, scratch);
    if (number.IsNull())
        return number;
    if (number.Type() == VType::Double)
        return Variant::Double(-number.RawNumber());
    if (number.Type() == VType::Date)
        return Variant::Date(-number.RawNumber());
    return Widening(-number.RawNumber(), Rank(number.Type()));
}

// Computed as value Imp False, that is, the bits of value inverted. Not True gives False, Not
// Integer 5 gives Integer -6, and a Long stays Long.
Variant Not(const Variant& value)
{
    if (value.IsNull())
        return value;
    return LogicalOp(BinOp::Imp, value, Variant::Bool(false));
}

} // namespace glyph::vbs
