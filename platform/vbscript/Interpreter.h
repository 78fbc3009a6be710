// An interpreter of the VBScript subset that label scripts are written in. It has no
// objects, files, processes or network: the only ways out are the message and input
// boxes and the clock, which the host hands in. Every call that runs script (adding a
// block, calling a function) is bounded by a step budget, a wall-clock limit, a call
// depth and size caps, so no script can hang its caller.
#pragma once

#include "platform/vbscript/Variant.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyph::vbs {

struct Program;
struct FunctionDecl;

struct ScriptLimits {
    // Statements, loop rounds and calls one call may run.
    std::int64_t steps = 20'000'000;
    // Wall-clock time of one call, not counting time spent in a message or input box.
    std::chrono::milliseconds time{5000};
    // The clock `time` is read on; empty: the system's monotonic clock (LimitClock).
    LimitClockFn clock;
    // Script procedure calls nested deeper raise 28 "Out of stack space".
    int callDepth = 400;
    // Bytes the script values (strings, arrays and their elements) may hold at once
    // while a call runs; past it the call raises 7 "Out of memory". The values of
    // every engine of the thread count together (Budget.h).
    std::size_t memoryBytes = std::size_t{512} << 20;
    // Parsed blocks are shared through the process's cache of parsed texts.
    bool cacheBlocks = true;
};

// What the script reaches outside itself; each may be left empty.
struct ScriptHostHooks {
    // MsgBox: prompt, the buttons-and-icon number, title -> the answer number (vbOK ...).
    std::function<int(const std::string& prompt, int buttons, const std::string& title)> messageBox;
    // InputBox: prompt, title, default -> the text typed, nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText)>
        inputBox;
    // The local time as an automation date.
    std::function<double()> now;
};

// Where and what a failed call reports.
struct ScriptFailure {
    int number = 0;
    std::string description;
    int line = 0;   // 0-based within the block the failing code came from
    int column = 0; // 0-based, in UTF-16 units
    bool compile = false;
};

class Interpreter {
public:
    explicit Interpreter(ScriptHostHooks hooks = {}, ScriptLimits limits = {});
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Parses one block, defines its procedures and runs its top-level statements.
    // False with the failure when it does not parse or raises an error that is not
    // handled; procedures defined by the block stay defined.
    bool AddCode(std::string_view utf8, ScriptFailure* failure = nullptr);

    enum class CallResult { ok, notDefined, failed };
    // Calls a global procedure with the arguments (passed by value).
    CallResult Call(std::string_view name, const std::vector<Variant>& args, Variant& result,
                    ScriptFailure* failure = nullptr);
    bool HasProcedure(std::string_view name) const;

    // Sets a global variable to a String holding exactly the text, as an assignment
    // statement of the program would. A name the assignment could not take (not an
    // identifier, a keyword, a built-in function, statement or constant, or one of the
    // program's procedures) is skipped: false, nothing changes.
    bool SetStringGlobal(std::string_view name, std::string_view utf8);
    // The value of a global variable, nothing when the program has none of that name.
    std::optional<Variant> GetGlobal(std::string_view name) const;

    // True for a name an assignment statement cannot take whatever the program holds:
    // keywords and the names of built-in functions, statements and constants.
    static bool IsReservedName(std::string_view name);

    // --- for the built-in functions
    const ScriptHostHooks& Hooks() const { return m_hooks; }
    // Runs a host call (a dialog) without counting its time against the limit.
    template <typename F> auto Paused(F&& call)
    {
        struct Resume {
            LimitClock::time_point start = budget::Now();
            ~Resume() { CallBudget::ExtendDeadline(budget::Now() - start); }
        } resume;
        return call();
    }
    struct ErrState {
        std::int32_t number = 0;
        std::u16string description;
        std::u16string source;
    };
    ErrState& Err() { return m_err; }
    double Random(std::optional<double> argument);
    void Randomize(std::optional<double> seed);

    struct Frame;
    class Runner;

private:
    struct Symbol;
    // A block's names bound to this interpreter's symbols, by Program::names index.
    using Binding = std::vector<Symbol*>;
    struct ProcEntry {
        std::shared_ptr<const Program> program;
        const FunctionDecl* decl = nullptr;
        std::shared_ptr<const Binding> binding; // the names of the procedure's block
    };
    // What a global name stands for: its variable and its procedure, either or both
    // absent. Symbols are made as names are met and never removed, so a block binds
    // each of its names once.
    struct Symbol {
        Variant* global = nullptr;
        ProcEntry proc; // proc.decl is null when no procedure has the name
        bool reserved = false; // a keyword or built-in name: no assignment takes it
    };

    template <typename F> bool Guarded(F&& body, ScriptFailure* failure);
    std::shared_ptr<const Binding> Define(const std::shared_ptr<const Program>& program);
    Symbol& SymbolOf(const std::string& lowerName);
    const Symbol* FindSymbol(std::string_view name) const;
    Variant* AddGlobal(Symbol& symbol);

    ScriptHostHooks m_hooks;
    ScriptLimits m_limits;
    std::unique_ptr<Frame> m_globals;
    std::unordered_map<std::string, Symbol> m_symbols;
    // The blocks added so far with their bindings, by program.
    std::unordered_map<const Program*, std::pair<std::shared_ptr<const Program>, std::shared_ptr<const Binding>>> m_bindings;
    std::deque<Variant> m_globalStorage; // the global variables; a name's storage stays put
    ErrState m_err;
    std::int64_t m_steps = 0;
    int m_depth = 0;
    bool m_running = false;
    const char* m_stackBase = nullptr;
    int m_line = 0, m_column = 0;
    std::uint32_t m_seed = 0x50000;
    float m_lastRandom = 0;
};

} // namespace glyph::vbs
