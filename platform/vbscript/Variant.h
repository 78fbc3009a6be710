// The value type of the label-script interpreter: VBScript's Variant with the
// subtypes label scripts meet (Empty, Null, Boolean, Integer, Long, Double, Date,
// String, arrays and the Nothing object), and the language's conversion, operator
// and comparison rules. Strings are UTF-16, as the language counts characters.
#pragma once

#include "platform/vbscript/Budget.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::vbs {

// Subtype numbers as VarType answers them.
enum class VType : std::uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Double = 5,
    Date = 7,
    String = 8,
    Object = 9, // only Nothing: the interpreter makes no objects
    Boolean = 11,
    Array = 8204, // an array of Variants
};

// A runtime error of the language: its number and description.
struct ScriptError {
    int number = 0;
    std::string description;
    // Ends the whole call, whatever On Error says: the step, time and stack limits.
    bool fatal = false;
};

// The language's own descriptions of the runtime errors the interpreter raises.
std::string ErrorText(int number);
[[noreturn]] void Raise(int number);
[[noreturn]] void Raise(int number, std::string description);

inline constexpr int ERR_INVALID_CALL = 5;
inline constexpr int ERR_OVERFLOW = 6;
inline constexpr int ERR_OUT_OF_MEMORY = 7;
inline constexpr int ERR_SUBSCRIPT = 9;
inline constexpr int ERR_FIXED_ARRAY = 10;
inline constexpr int ERR_DIVISION_BY_ZERO = 11;
inline constexpr int ERR_TYPE_MISMATCH = 13;
inline constexpr int ERR_OUT_OF_STACK = 28;
inline constexpr int ERR_NOT_DEFINED = 35;
inline constexpr int ERR_PERMISSION_DENIED = 70;
inline constexpr int ERR_INVALID_NULL = 94;
inline constexpr int ERR_OBJECT_REQUIRED = 424;
inline constexpr int ERR_CANNOT_CREATE_OBJECT = 429;
inline constexpr int ERR_NO_SUCH_METHOD = 438;
inline constexpr int ERR_WRONG_ARGUMENTS = 450;
inline constexpr int ERR_NOT_A_COLLECTION = 451;
inline constexpr int ERR_UNDEFINED_VARIABLE = 500;
inline constexpr int ERR_ILLEGAL_ASSIGNMENT = 501;
inline constexpr int ERR_CLASS_NOT_DEFINED = 506;
// Not one of the language's: a call that ran past its step or time budget.
inline constexpr int ERR_LIMIT = 1;

// Size caps: a string or an array past these raises 7 "Out of memory".
inline constexpr std::size_t kMaxStringLength = std::size_t{1} << 20;
inline constexpr std::size_t kMaxArrayElements = std::size_t{1} << 20;
// Arrays held in arrays held in arrays...: storing an array deeper than this raises
// 28 "Out of stack space".
inline constexpr std::uint32_t kMaxArrayNesting = 1000;

struct Array;

// Elements made or copied between two looks at the clock, and the bytes of elements
// and their strings let go of: a large array's pages are filled or given back as its
// elements are, which takes long enough that a step of one array would run far past
// the deadline.
inline constexpr std::size_t kSliceItems = 4096;
inline constexpr std::size_t kReleaseSliceBytes = std::size_t{256} << 10;
// Takes apart arrays a running call let go of, about that many bytes of them; all of
// them at the call's end.
void ReleaseParkedArrays(std::size_t bytes) noexcept;

// A value holds its number in place and only a String or an Array has a payload, so
// numbers copy, move and end without touching a string or a shared pointer. A string
// payload counts its bytes as held by script values (Budget.h) for as long as it
// lives, and a new one is checked against the running call's budget first.
class Variant {
public:
    Variant() noexcept {}
    Variant(const Variant& other) : m_type(other.m_type), m_number(other.m_number)
    {
        if (m_type == VType::String) {
            CheckRoom(other.m_string.size() * sizeof(char16_t));
            new (&m_string) std::u16string(other.m_string);
            budget::Hold(StringBytes());
        } else if (m_type == VType::Array) {
            new (&m_array) std::shared_ptr<Array>(other.m_array);
        }
    }
    Variant(Variant&& other) noexcept : m_type(other.m_type), m_number(other.m_number) { TakePayload(other); }
    Variant& operator=(const Variant& other)
    {
        if (this != &other) {
            Variant copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        if (!HasPayload() && !other.HasPayload()) [[likely]] {
            m_type = other.m_type;
            m_number = other.m_number;
            return *this;
        }
        if (this != &other)
            MoveAssignPayload(other);
        return *this;
    }
    ~Variant() { DropPayload(); }

    static Variant Null() { return Variant(VType::Null); }
    static Variant Nothing() { return Variant(VType::Object); }
    static Variant Bool(bool value) { return Variant(VType::Boolean, value ? -1 : 0); }
    static Variant Int(std::int16_t value) { return Variant(VType::Integer, value); }
    static Variant Long(std::int32_t value) { return Variant(VType::Long, value); }
    static Variant Double(double value) { return Variant(VType::Double, value); }
    static Variant Date(double value) { return Variant(VType::Date, value); }
    static Variant Str(std::u16string value);
    static Variant Utf8(std::string_view value);
    static Variant MakeArray(std::shared_ptr<Array> array);
    // The smallest of Integer, Long or Double that holds the whole number.
    static Variant Whole(std::int64_t value);

    VType Type() const { return m_type; }
    bool IsEmpty() const { return m_type == VType::Empty; }
    bool IsNull() const { return m_type == VType::Null; }
    bool IsString() const { return m_type == VType::String; }
    bool IsArray() const { return m_type == VType::Array; }
    // Boolean, Integer, Long, Double or Date.
    bool IsNumeric() const;

    const std::u16string& StringRef() const { return m_type == VType::String ? m_string : EmptyString(); }
    double RawNumber() const { return m_number; }
    const std::shared_ptr<Array>& ArrayRef() const { return m_type == VType::Array ? m_array : NoArray(); }
    // The array, copied first when another Variant shares it, so changes stay here.
    Array& MutableArray();

private:
    explicit Variant(VType type) : m_type(type)
    {
        if (m_type == VType::String) {
            new (&m_string) std::u16string();
            budget::Hold(StringBytes());
        } else if (m_type == VType::Array) {
            new (&m_array) std::shared_ptr<Array>();
        }
    }
    // A number of a subtype without payload.
    Variant(VType type, double number) noexcept : m_type(type), m_number(number) {}
    bool HasPayload() const { return m_type == VType::String || m_type == VType::Array; }
    // Moves other's payload into this value, whose type is already other's; other
    // keeps its type with an emptied payload, as a moved-from member would.
    void TakePayload(Variant& other) noexcept
    {
        if (m_type == VType::String) {
            const std::size_t before = other.StringBytes();
            new (&m_string) std::u16string(std::move(other.m_string));
            budget::Hold(StringBytes() + other.StringBytes());
            budget::Release(before);
        } else if (m_type == VType::Array) {
            new (&m_array) std::shared_ptr<Array>(std::move(other.m_array));
        }
    }
    void DropPayload() noexcept
    {
        if (m_type == VType::String) {
            budget::Release(StringBytes());
            budget::AddReleaseWork(StringBytes());
            m_string.~basic_string();
        } else if (m_type == VType::Array) {
            ReleaseArray();
        }
    }
    // The move assignment where either side has a payload.
    void MoveAssignPayload(Variant& other) noexcept;
    std::size_t StringBytes() const noexcept { return (m_string.capacity() + 1) * sizeof(char16_t); }
    // Lets go of the array payload; an array this value alone holds is taken apart
    // with a work list, so a deep nest of arrays ends without recursion. While a call
    // runs, a large array or one holding arrays waits for the call's next looks at the
    // clock and is taken apart a slice at each.
    void ReleaseArray() noexcept;
    friend void ReleaseParkedArrays(std::size_t bytes) noexcept;
    static const std::u16string& EmptyString();
    static const std::shared_ptr<Array>& NoArray();

    VType m_type = VType::Empty;
    double m_number = 0;
    union {
        std::u16string m_string;       // VType::String
        std::shared_ptr<Array> m_array; // VType::Array
    };
};

struct Array {
    std::vector<std::int32_t> upper; // upper bound of each dimension; lower bounds are 0
    std::vector<Variant, HeldAllocator<Variant>> items; // the first subscript runs fastest
    bool fixed = false;              // dimensioned by Dim: ReDim refuses it
    // 1 + the deepest nesting of an array ever stored in it: stored arrays never change
    // (a change copies them first), so this bounds the nest below it.
    std::uint32_t depth = 1;
    // While a nest of arrays is taken apart: the next array waiting to be.
    std::shared_ptr<Array> nextToFree;

    // An empty array whose memory counts against the budget.
    static std::shared_ptr<Array> New();
    // An array of Empty elements, raising 9 for a bound below -1 and 7 past the caps.
    static std::shared_ptr<Array> Make(std::vector<std::int32_t> upper, bool fixed);
    // The element's index, raising 9 for a wrong count or a subscript out of range.
    std::size_t Index(const std::vector<std::int32_t>& subscripts) const;
    // Stores an element, raising 28 when it would nest arrays past kMaxArrayNesting.
    void Put(std::size_t index, Variant value);
};

// Conversions with the language's rules; each raises 13, 6 or 94 as the language does.
double ToDouble(const Variant& value);
std::int16_t ToInteger(const Variant& value);
std::int32_t ToLong(const Variant& value);
bool ToBool(const Variant& value);
double ToDate(const Variant& value);
std::u16string ToStr(const Variant& value);
std::string ToUtf8(const Variant& value);
// The value as a number Variant (strings parsed, Empty as Integer 0), for arithmetic.
Variant ToNumber(const Variant& value);
// Parses a numeric text ("&H" and "&O" forms too); false when it is none.
bool ParseNumber(std::u16string_view text, double& out);
// Parses a date text in this program's forms; false when it is none.
bool ParseDate(std::u16string_view text, double& out);
// The language's text of a Double: 15 significant digits.
std::u16string DoubleText(double value);
// Round half to even, the language's rounding of conversions and Round.
double RoundBankers(double value);

std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);
std::u16string LowerAscii(std::u16string_view text);
std::u16string UpperAscii(std::u16string_view text);

// A string value, raising 7 when it is past the size cap or the budget.
Variant CheckedString(std::u16string value);
// Raises 7 when a string of that many characters would be past the size cap or
// take the script's values past the budget; called before the string is built.
void ReserveString(std::size_t units);

// Operators.
enum class BinOp { Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Xor, Eqv, Imp, Is };
// leftLiteral/rightLiteral: the operand was a constant written in the source; a
// comparison converts such a constant to the type of the other side.
Variant Binary(BinOp op, const Variant& left, const Variant& right, bool leftLiteral = false, bool rightLiteral = false);
Variant Negate(const Variant& value);
Variant Not(const Variant& value);
// -1, 0 or 1; Null when either side is Null (returned as 2).
int Compare(const Variant& left, const Variant& right, bool leftLiteral, bool rightLiteral, bool textCompare = false);

} // namespace glyph::vbs
