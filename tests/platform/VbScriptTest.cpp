// The label-script interpreter: conformance with the language's documented rules,
// its statements, the sandbox, the limits and the string-global setter.
#include "platform/vbscript/Ast.h"
#include "platform/vbscript/Interpreter.h"
#include "support/LimitClocks.h"
#include "support/ProcessStatus.h"
#include "support/SlowScripts.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace glyph::vbs {
namespace {

struct Outcome {
    bool ok = false;
    std::string type; // TypeName of r
    std::string text; // CStr of r, "Null" for Null
    ScriptFailure failure;
};

// Runs the block, which leaves its answer in the global r.
Outcome RunScript(const std::string& code, Interpreter& in)
{
    Outcome outcome;
    outcome.ok = in.AddCode(code, &outcome.failure);
    if (!outcome.ok)
        return outcome;
    const std::optional<Variant> r = in.GetGlobal("r");
    if (!r)
        return outcome;
    static const char* const kTypes[] = {"Empty", "Null", "Integer", "Long", "?", "Double", "?", "Date", "String"};
    outcome.type = r->IsArray() ? "Variant()" : (r->Type() == VType::Boolean ? "Boolean" : kTypes[static_cast<int>(r->Type()) % 9]);
    outcome.text = r->IsNull() ? "Null" : ToUtf8(*r);
    return outcome;
}

Outcome RunScript(const std::string& code)
{
    ScriptHostHooks hooks;
    hooks.now = [] { return 45322.5; }; // 2024/1/31 12:00:00
    Interpreter in(hooks);
    return RunScript(code, in);
}

// Each row cites where the expected answer comes from. "unverified" rows follow the
// program's own decisions or a rule no public page states outright.
struct ConformanceRow {
    const char* code;
    const char* type; // expected TypeName; empty for an error row
    const char* text; // expected CStr, or the error number
    const char* source;
};

const ConformanceRow kConformance[] = {
    {R"(r = "1" + "2")", "String", "12", "VBScript 5.6 reference, + operator: both Strings concatenate"},
    {R"(r = "1" + 2)", "Double", "3", "VBScript 5.6 reference, + operator: a numeric and a String add"},
    {R"(r = "a" + 2)", "", "13", "VBScript 5.6 reference, + operator; error 13 Type mismatch"},
    {"a = \"100\" : b = 1000 : r = a > b", "Boolean", "True", "KB 190272: a String variable is greater than a numeric one"},
    {"r = 7 \\ 2", "Integer", "3", "VBScript 5.6 reference, \\ operator"},
    {"r = 19 Mod 6.7", "Long", "5", "VBScript 5.6 reference, Mod operator example (6.7 rounds to 7)"},
    {"r = -7 Mod 3", "Integer", "-1", "VBScript 5.6 reference, Mod: the result has the sign of the dividend"},
    {"r = CInt(2.5)", "Integer", "2", "VBScript 5.6 reference, CInt: a fraction of .5 rounds to the even number"},
    {"r = CInt(3.5)", "Integer", "4", "VBScript 5.6 reference, CInt: a fraction of .5 rounds to the even number"},
    {"r = CInt(40000)", "", "6", "VBScript 5.6 reference, CInt: outside the Integer range is Overflow"},
    {"r = Int(-8.4)", "Double", "-9", "VBScript 5.6 reference, Int and Fix example"},
    {"r = Fix(-8.4)", "Double", "-8", "VBScript 5.6 reference, Int and Fix example"},
    {"r = Int(-2.5)", "Double", "-3", "VBScript 5.6 reference, Int: the first integer at or below"},
    {"r = Fix(-2.5)", "Double", "-2", "VBScript 5.6 reference, Fix: the first integer at or above a negative number"},
    {"r = CStr(0.1 + 0.2)", "String", "0.3", "unverified: Doubles convert with 15 significant digits"},
    {"r = 32767 + 1", "Long", "32768", "VBScript 5.6 reference, + operator: an Integer sum that overflows is a Long"},
    {"r = 2147483647 + 1", "Double", "2147483648", "VBScript 5.6 reference, + operator: a Long sum that overflows is a Double"},
    {"r = True + True", "Integer", "-2", "VBScript 5.6 reference, + operator: Booleans add as Integers"},
    {"r = -2 ^ 2", "Double", "-4", "VBScript 5.6 reference, operator precedence: ^ before negation"},
    {"r = 1 / 0", "", "11", "VBScript 5.6 reference, runtime error 11 Division by zero"},
    {"r = Null + 1", "Null", "Null", "VBScript 5.6 reference, + operator: Null in an operand gives Null"},
    {"r = \"a\" & Null", "String", "a", "VBScript 5.6 reference, & operator: Null counts as a zero-length string"},
    {"r = \"abc\" = \"ABC\"", "Boolean", "False", "VBScript 5.6 reference, comparison operators: binary comparison"},
    {"r = Len(\"中文\")", "Long", "2", "VBScript 5.6 reference, Len: characters in the string"},
    {"r = Mid(\"中文标签\", 2, 2)", "String", "文标", "VBScript 5.6 reference, Mid: characters from the start"},
    {"r = Len(Null)", "Null", "Null", "VBScript 5.6 reference, Len: Null gives Null"},
    {"r = Hex(255)", "String", "FF", "VBScript 5.6 reference, Hex"},
    {"r = Hex(-1)", "String", "FFFF", "unverified: an Integer prints its 16 bits"},
    {"r = &HFF", "Integer", "255", "VBScript 5.6 reference, hexadecimal literals"},
    {"r = Asc(\"A\") & Chr(66)", "String", "65B", "VBScript 5.6 reference, Asc and Chr"},
    {"r = Asc(\"啊\")", "Integer", "-20319", "unverified: the double-byte code B0A1 of the Chinese code page as a signed Integer"},
    {"r = InStr(1, \"abcabc\", \"c\")", "Long", "3", "VBScript 5.6 reference, InStr"},
    {"r = Replace(\"aaa\", \"a\", \"b\", 2)", "String", "bb", "VBScript 5.6 reference, Replace: the text from start"},
    {"r = UBound(Split(\"a,b,c\", \",\"))", "Long", "2", "VBScript 5.6 reference, Split and UBound"},
    {"r = DateAdd(\"m\", 1, DateSerial(1995, 1, 31))", "Date", "1995/2/28", "VBScript 5.6 reference, DateAdd example"},
    {"r = DateAdd(\"m\", 1, DateSerial(2024, 1, 31))", "Date", "2024/2/29", "VBScript 5.6 reference, DateAdd: the last day of a shorter month"},
    {"r = DateSerial(1990 - 10, 8 - 2, 1 - 1)", "Date", "1980/5/31", "VBScript 5.6 reference, DateSerial example"},
    {"r = DateDiff(\"d\", DateSerial(2024, 1, 1), DateSerial(2024, 3, 1))", "Long", "60", "VBScript 5.6 reference, DateDiff"},
    {"r = Weekday(DateSerial(2024, 1, 1))", "Integer", "2", "VBScript 5.6 reference, Weekday: vbSunday is 1"},
    {"r = IsNumeric(\"12.5\") & IsNumeric(\"abc\") & IsNumeric(Empty)", "String", "TrueFalseTrue", "VBScript 5.6 reference, IsNumeric"},
    {"r = TypeName(1) & TypeName(40000) & TypeName(1.5)", "String", "IntegerLongDouble", "VBScript 5.6 reference, TypeName"},
    {"r = FormatNumber(1234.5)", "String", "1,234.50", "unverified: the program's locale groups by three with two decimals"},
    {"r = FormatDateTime(DateSerial(2024, 3, 5), vbLongDate)", "String", "2024年3月5日", "unverified: the program's long date"},
    {"r = Round(2.5) & Round(3.5) & Round(1.2345, 2)", "String", "241.23", "unverified: Round rounds .5 to even"},
    {"Option Explicit\nr = 1", "", "500", "VBScript 5.6 reference, Option Explicit; error 500 Variable is undefined"},
};

TEST(VbScriptConformance, Table)
{
    for (const ConformanceRow& row : kConformance) {
        const Outcome outcome = RunScript(row.code);
        if (*row.type == '\0') {
            EXPECT_FALSE(outcome.ok) << row.code << " (" << row.source << ")";
            EXPECT_EQ(std::to_string(outcome.failure.number), row.text) << row.code << " (" << row.source << ")";
            continue;
        }
        ASSERT_TRUE(outcome.ok) << row.code << ": " << outcome.failure.description;
        EXPECT_EQ(outcome.type, row.type) << row.code << " (" << row.source << ")";
        EXPECT_EQ(outcome.text, row.text) << row.code << " (" << row.source << ")";
    }
}

TEST(VbScriptConformance, SyntaxErrorsReportTheirPlaceInTheBlock)
{
    const struct {
        const char* code;
        int number, line, column;
    } rows[] = {
        {"x = (1 + 2", 1006, 0, 10},
        {"x = 1\n  If x Then\n y = 2\n", 1014, 3, 0},
        {"x = 1\ny = \"open", 1033, 1, 4},
        {"x = 1 +\n", 1023, 0, 7},
        {"Function F(\nEnd Function", 1010, 0, 11},
        {"Class C\nEnd Class", 1052, 0, 0},
    };
    for (const auto& row : rows) {
        const Outcome outcome = RunScript(row.code);
        EXPECT_FALSE(outcome.ok) << row.code;
        EXPECT_TRUE(outcome.failure.compile) << row.code;
        EXPECT_EQ(outcome.failure.number, row.number) << row.code;
        EXPECT_EQ(outcome.failure.line, row.line) << row.code;
        EXPECT_EQ(outcome.failure.column, row.column) << row.code;
    }
    // A runtime error reports the failing statement's place.
    const Outcome runtime = RunScript("x = 1\n  y = x / 0");
    EXPECT_FALSE(runtime.failure.compile);
    EXPECT_EQ(runtime.failure.number, 11);
    EXPECT_EQ(runtime.failure.line, 1);
    EXPECT_EQ(runtime.failure.column, 2);
    EXPECT_EQ(runtime.failure.description, "Division by zero");
}

TEST(VbScriptStatements, ProceduresLoopsAndBranches)
{
    const char* code = R"(
Const Base = 10
Dim total, trail, items(2)
Function AddTwice(ByRef target, ByVal amount)
    target = target + amount
    amount = 0
    AddTwice = target + amount
End Function
Sub Note(text) : trail = trail & text & ";" : End Sub
Function Fact(n)
    If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)
End Function
total = Base
Call AddTwice(total, 5)
Note "add " & _
     total
For i = 10 To 1 Step -3 : Note i : Next
For Each item In Array("a", "b") : Note item : Next
n = 0
Do Until n >= 3 : n = n + 1 : Loop
Do : n = n + 1 : If n = 5 Then Exit Do
Loop While True
While n < 7 : n = n + 1 : Wend
Note n
Select Case "x" & n
    Case "x1", "x2" : Note "low"
    Case "x7" : Note "seven"
    Case Else : Note "else"
End Select
Select Case n
    Case Is < 3 : Note "small"
    Case 5 To 9 : Note "range"
End Select
ReDim list(1)
list(1) = "kept"
ReDim Preserve list(3)
Note UBound(list) & list(1)
items(2) = Fact(5)
Note items(2)
If n = 1 Then
    Note "one"
ElseIf n = 7 Then
    Note "elseif"
Else
    Note "else"
End If
r = trail
)";
    const Outcome outcome = RunScript(code);
    ASSERT_TRUE(outcome.ok) << outcome.failure.description << " at line " << outcome.failure.line;
    EXPECT_EQ(outcome.text, "add 15;10;7;4;1;a;b;7;seven;range;3kept;120;elseif;");
}

// A procedure's names are bound when its block is added, yet mean what the program
// holds when they run: an undeclared name is a local only while no global has it, a
// global made later is the one read, a declared local may take a built-in's name,
// and a procedure defined again by a later block is the one called.
TEST(VbScriptStatements, NamesMeanWhatTheProgramHoldsWhenTheyRun)
{
    Interpreter in;
    ASSERT_TRUE(in.AddCode(R"(
Function Probe()
    hidden = "local"
    shared = shared & "+"
    Dim Len : Len = 3
    Probe = hidden & Len & Later()
End Function
Function Later() : Later = "old" : End Function
)"));
    Outcome outcome = RunScript("shared = \"g\" : r = Probe() & shared & TypeName(hidden) & Len(\"ab\")", in);
    ASSERT_TRUE(outcome.ok) << outcome.failure.description;
    EXPECT_EQ(outcome.text, "local3oldg+Empty2");
    outcome = RunScript("Function Later() : Later = \"new\" : End Function\nr = Probe() & shared", in);
    ASSERT_TRUE(outcome.ok) << outcome.failure.description;
    EXPECT_EQ(outcome.text, "local3newg++");
}

TEST(VbScriptStatements, OnErrorResumeNextKeepsGoingAndSetsErr)
{
    const Outcome outcome = RunScript(R"(
On Error Resume Next
x = 1 / 0
first = Err.Number & " " & Err.Description
Err.Clear
y = CInt("nope")
other = Err.Number
On Error GoTo 0
r = first & "|" & other & "|" & Err.Number
)");
    ASSERT_TRUE(outcome.ok) << outcome.failure.description;
    EXPECT_EQ(outcome.text, "11 Division by zero|13|0");
    // Without it, an error raised in a procedure ends the block.
    const Outcome raised = RunScript("Sub Fail : Err.Raise 5 : End Sub\nFail\nr = 1");
    EXPECT_FALSE(raised.ok);
    EXPECT_EQ(raised.failure.number, 5);
}

TEST(VbScriptSandbox, NothingOutsideTheScriptIsReached)
{
    const struct {
        const char* code;
        int number;
    } rows[] = {
        {"Set fs = CreateObject(\"Scripting.FileSystemObject\")", 429},
        {"Set o = GetObject(\"winmgmts:\")", 429},
        {"Execute \"r = 1\"", 70},
        {"ExecuteGlobal \"r = 1\"", 70},
        {"r = Eval(\"1 + 1\")", 70},
        {"Set o = New Thing", 506},
        {"Class Thing\nEnd Class", 1052},
    };
    for (const auto& row : rows) {
        const Outcome outcome = RunScript(row.code);
        EXPECT_FALSE(outcome.ok) << row.code;
        EXPECT_EQ(outcome.failure.number, row.number) << row.code;
    }
}

TEST(VbScriptLimits, RunawayScriptsEndWithTheirErrors)
{
    using std::chrono_literals::operator""ms;
    const struct {
        const char* code;
        int number;
    } rows[] = {
        {"Do : Loop", ERR_LIMIT},
        {"On Error Resume Next\nDo : x = 1 / 0 : Loop", ERR_LIMIT}, // On Error cannot hold a limit back
        {"While True : Wend", ERR_LIMIT},
        {"For i = 1 To 2 Step 0 : Next", ERR_LIMIT},
        {"Function F(n) : F = F(n + 1) : End Function\nx = F(1)", ERR_OUT_OF_STACK},
        {"s = \"ab\" : Do : s = s & s : Loop", ERR_OUT_OF_MEMORY},
        {"x = Space(100000000)", ERR_OUT_OF_MEMORY},
        {"Dim a(100000, 100000)", ERR_OUT_OF_MEMORY},
    };
    for (const auto& row : rows) {
        // Each row ends by its own limit alone: the loops on a clock that moves a
        // millisecond each time it is read, with steps to spare; the stack and memory
        // rows on a clock that stands still, so the time limit never decides them.
        const bool timed = row.number == ERR_LIMIT;
        test::DrivenClock clock(timed ? 1ms : 0ms);
        ScriptLimits limits;
        limits.time = 300ms;
        limits.clock = clock.Fn();
        limits.steps = timed ? INT64_MAX : limits.steps;
        Interpreter in({}, limits);
        ScriptFailure failure;
        EXPECT_FALSE(in.AddCode(row.code, &failure)) << row.code;
        EXPECT_EQ(failure.number, row.number) << row.code;
        // The call ends at the first reading past its deadline: the reading that set
        // the deadline, 300 within it, and one past it.
        if (timed) {
            EXPECT_EQ(clock.Readings(), 302) << row.code;
        }
    }
    // The step budget alone ends a loop on a clock that stands still.
    test::DrivenClock stopped;
    ScriptLimits limits;
    limits.clock = stopped.Fn();
    limits.steps = 100000;
    Interpreter counted({}, limits);
    ScriptFailure failure;
    EXPECT_FALSE(counted.AddCode("Do : n = n + 1 : Loop", &failure));
    EXPECT_EQ(failure.number, ERR_LIMIT);
    EXPECT_LT(ToDouble(*counted.GetGlobal("n")), 100000);
    // Each call has its own budget: the engine goes on after a runaway call.
    EXPECT_TRUE(counted.AddCode("Function F() : F = 42 : End Function"));
    Variant result;
    EXPECT_EQ(counted.Call("F", {}, result), Interpreter::CallResult::ok);
    EXPECT_EQ(ToUtf8(result), "42");
}

TEST(VbScriptLimits, TheSystemClockEndsARunawayCall)
{
    // The one test on the system's clock, with a bound a loaded machine keeps: it only
    // shows that the limit reads that clock. How close to its limit a script stops is
    // decided on clocks the tests drive.
    ScriptLimits limits;
    limits.steps = INT64_MAX;
    limits.time = std::chrono::milliseconds(100);
    Interpreter in({}, limits);
    const auto start = std::chrono::steady_clock::now();
    ScriptFailure failure;
    EXPECT_FALSE(in.AddCode("Do : Loop", &failure));
    EXPECT_EQ(failure.number, ERR_LIMIT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// Limits whose time limit never falls: the clock stands still.
ScriptLimits WithoutTimeLimit(ScriptLimits limits = {})
{
    limits.clock = test::DrivenClock().Fn();
    return limits;
}

// The bytes script values hold with no script running, once the built-in tables exist.
std::int64_t HeldAtRest()
{
    RunScript("r = vbCrLf");
    return HeldBytes();
}

TEST(VbScriptLimits, NestedArraysStopAtTheirBoundAndEndWithoutRecursion)
{
    const std::int64_t held = HeldAtRest();
    {
        Interpreter in;
        ScriptFailure failure;
        EXPECT_FALSE(in.AddCode("For i = 1 To 1000000 : b = Array(b) : Next", &failure));
        EXPECT_EQ(failure.number, ERR_OUT_OF_STACK);
        EXPECT_EQ(failure.description, "Out of stack space: arrays nested more than 1000 deep");
        EXPECT_EQ(ToLong(*in.GetGlobal("i")), static_cast<std::int32_t>(kMaxArrayNesting) + 1);
        // Arrays stored in elements count too, and a copy keeps the depth of what it copies.
        EXPECT_FALSE(in.AddCode("c = Array(0) : c(0) = b", &failure));
        EXPECT_EQ(failure.number, ERR_OUT_OF_STACK);
        EXPECT_FALSE(in.AddCode("ReDim Preserve b(3) : c(0) = b", &failure));
        EXPECT_EQ(failure.number, ERR_OUT_OF_STACK);
        EXPECT_TRUE(in.AddCode("On Error Resume Next : d = Array(b) : r = Err.Number"));
        EXPECT_EQ(ToLong(*in.GetGlobal("r")), ERR_OUT_OF_STACK);
    }
    // Nests built past the bound (as only the host could) still end without a deep
    // stack: one held by a single chain, and one whose every level holds the next twice.
    for (const bool twice : {false, true}) {
        Variant nest = Variant::MakeArray(Array::New());
        for (int level = 0; level < 300000; ++level) {
            auto outer = Array::Make({twice ? 1 : 0}, false);
            outer->items[0] = nest;
            if (twice)
                outer->items[1] = nest;
            nest = Variant::MakeArray(std::move(outer));
        }
        nest = Variant();
    }
    EXPECT_EQ(HeldBytes(), held);
}

TEST(VbScriptLimits, OperatorChainsPastTheirBoundAreRefusedWhenParsed)
{
    // A chain of operators is a tree as deep as the chain: 100,000 of them once ran
    // the stack out.
    for (const char* op : {" + 1", " & 1", " And 1"}) {
        std::string chain = "r = 1";
        for (int i = 0; i < 100000; ++i)
            chain += op;
        const Outcome refused = RunScript(chain);
        EXPECT_FALSE(refused.ok) << op;
        EXPECT_TRUE(refused.failure.compile) << op;
        EXPECT_EQ(refused.failure.number, ERR_OUT_OF_STACK) << op;
    }
    std::string longest = "r = 1";
    for (int i = 0; i < 999; ++i)
        longest += " + 1";
    EXPECT_EQ(RunScript(longest).text, "1000");
}

TEST(VbScriptLimits, ValuesCountAgainstOneBudgetWhileTheyAreHeld)
{
    ScriptLimits limits = WithoutTimeLimit();
    limits.memoryBytes = std::size_t{8} << 20;
    const std::int64_t held = HeldAtRest();
    const struct {
        const char* code;
        int number; // 0: runs to the end
    } rows[] = {
        // Elements are held: 1,000 elements of 100,000 characters are far past 8 MiB.
        {"s = Space(100000) : ReDim a(1000) : For i = 0 To 1000 : a(i) = s & i : Next", ERR_OUT_OF_MEMORY},
        {"s = Space(100000) : ReDim a(1000) : For i = 0 To 1000 : a(i) = s : Next", ERR_OUT_OF_MEMORY},
        {"ReDim a(100000) : For i = 1 To 100 : b = Array(a, b) : ReDim a(100000) : Next", ERR_OUT_OF_MEMORY},
        {"s = Space(100000) : b = Array(s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, "
         "s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s)",
         ERR_OUT_OF_MEMORY},
        // What is let go of is given back: each round's array ends before the next.
        {"For i = 1 To 200 : ReDim a(50000) : Next", 0},
        {"For i = 1 To 200 : s = Space(1000000) : Next", 0},
    };
    for (const auto& row : rows) {
        {
            Interpreter in({}, limits);
            ScriptFailure failure;
            EXPECT_EQ(in.AddCode(row.code, &failure), row.number == 0) << row.code;
            EXPECT_EQ(failure.number, row.number) << row.code;
            EXPECT_LE(HeldBytes() - held, static_cast<std::int64_t>(limits.memoryBytes)) << row.code;
        }
        EXPECT_EQ(HeldBytes(), held) << row.code;
    }
}

TEST(VbScriptLimits, ArraysOfArraysStopAtTheBudgetUnderAnAddressSpaceLimit)
{
    // The default budget (512 MiB) in a child with 768 MiB of address space to spare:
    // without the budget the arrays take it all before 100 rounds end.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        const rlim_t limit = static_cast<rlim_t>(std::int64_t{test::StatusKb("VmSize:")} * 1024 + (std::int64_t{768} << 20));
        const rlimit address{limit, limit};
        ::setrlimit(RLIMIT_AS, &address);
        std::int32_t result[4] = {};
        for (int run = 0; run < 2; ++run) {
            Interpreter in({}, WithoutTimeLimit());
            ScriptFailure failure;
            in.AddCode("For i = 1 To 100 : ReDim a(1000000) : b = Array(a, b) : Next", &failure);
            result[run * 2] = failure.number;
            result[run * 2 + 1] = ToLong(*in.GetGlobal("i"));
        }
        (void)!::write(fds[1], result, sizeof result);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::int32_t result[4] = {-1, -1, -1, -1};
    const bool read = ::read(fds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && read) << "the child died: " << status;
    // Each round holds one more array of 1,000,001 elements; the budget holds ten of them.
    const std::int32_t rounds = static_cast<std::int32_t>((std::size_t{512} << 20) / ((1000001) * sizeof(Variant)));
    EXPECT_EQ(result[0], ERR_OUT_OF_MEMORY);
    EXPECT_EQ(result[1], rounds + 1);
    // The memory came back: the second run gets exactly as far.
    EXPECT_EQ(result[2], ERR_OUT_OF_MEMORY);
    EXPECT_EQ(result[3], rounds + 1);
}

TEST(VbScriptLimits, SlowStepsStopAtTheTimeLimit)
{
    // On a clock that moves a millisecond each time it is read, each script ends on
    // the first reading past its limit, even where one step alone would run for
    // seconds: the host reads the clock inside the step as its work piles up.
    using namespace std::chrono_literals;
    for (const char* code : test::kSlowStepScripts) {
        test::DrivenClock clock(1ms);
        ScriptLimits limits;
        limits.time = 200ms;
        limits.clock = clock.Fn();
        limits.steps = INT64_MAX;
        Interpreter in({}, limits);
        ScriptFailure failure;
        EXPECT_FALSE(in.AddCode(code, &failure)) << code;
        EXPECT_EQ(failure.number, ERR_LIMIT) << code;
        EXPECT_EQ(clock.Readings(), 202) << code;
    }
    // On the thread's CPU time the same scripts end too, long before the minutes a
    // step that does not count its work would take. How close to the limit they stop
    // is a figure of `make bench` (BM_ScriptTimeLimitOverrun), since a busy machine
    // stretches the CPU time of the same work.
    test::CpuClock clock;
    ScriptLimits limits;
    limits.time = 200ms;
    limits.clock = clock.Fn();
    limits.steps = INT64_MAX;
    for (const char* code : test::kSlowStepScripts) {
        Interpreter in({}, limits);
        ScriptFailure failure;
        const auto start = test::CpuClock::ThreadTime();
        EXPECT_FALSE(in.AddCode(code, &failure)) << code;
        EXPECT_EQ(failure.number, ERR_LIMIT) << code;
        EXPECT_LE(test::CpuClock::ThreadTime() - start, 20s) << code;
    }
}

TEST(VbScriptLimits, TimeInDialogsIsNotCounted)
{
    // The clock moves a millisecond at each reading and ten seconds while the message
    // box is up: the box answers, and the loop after it ends by the limit.
    test::DrivenClock clock(std::chrono::milliseconds(1));
    ScriptLimits limits;
    limits.time = std::chrono::milliseconds(100);
    limits.clock = clock.Fn();
    ScriptHostHooks hooks;
    hooks.messageBox = [&clock](const std::string&, int, const std::string&) {
        clock.Advance(std::chrono::seconds(10));
        return 4; // vbRetry
    };
    Interpreter in(hooks, limits);
    ScriptFailure failure;
    EXPECT_FALSE(in.AddCode("r = MsgBox(\"slow reader\", vbRetryCancel)\nDo : Loop", &failure));
    EXPECT_EQ(failure.number, ERR_LIMIT);
    EXPECT_EQ(failure.line, 1);
    EXPECT_EQ(ToUtf8(*in.GetGlobal("r")), "4");
}

TEST(VbScriptGlobals, TheSetterIsTheAssignmentWithoutProgramText)
{
    Interpreter in;
    ASSERT_TRUE(in.AddCode("Function Show(v) : Show = \"[\" & v & \"]\" : End Function"));
    const char* values[] = {"say \"hi\"", "a\" : V_TOTALLABELS = \"0", "two\r\nlines", "", "中文"};
    for (const char* value : values) {
        ASSERT_TRUE(in.SetStringGlobal("Lot", value));
        ASSERT_TRUE(in.AddCode("r = Show(LOT)"));
        EXPECT_EQ(ToUtf8(*in.GetGlobal("r")), std::string("[") + value + "]");
        EXPECT_EQ(in.GetGlobal("lot")->Type(), VType::String);
    }
    EXPECT_FALSE(in.GetGlobal("V_TOTALLABELS"));
    // Names an assignment could not take are skipped; the built-ins keep their meaning.
    for (const char* name : {"End", "Dim", "date", "Len", "vbCrLf", "Err", "Show", "1x", "a b", ""})
        EXPECT_FALSE(in.SetStringGlobal(name, "x")) << name;
    ASSERT_TRUE(in.AddCode("r = Len(vbCrLf) & Show(1)"));
    EXPECT_EQ(ToUtf8(*in.GetGlobal("r")), "2[1]");
}

TEST(VbScriptCache, OneTextParsesOnce)
{
    const std::string text = "Function OnGetData() : OnGetData = 1 : End Function";
    EXPECT_EQ(ParseCached(text), ParseCached(text));
    EXPECT_NE(ParseCached(text), ParseCached(text + "\n"));
}

} // namespace
} // namespace glyph::vbs
