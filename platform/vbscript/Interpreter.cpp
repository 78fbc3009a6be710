/*
 * Runs parsed script programs. Define binds each parsed block's names to the interpreter's shared
 * symbols, and a Runner then walks statements and evaluates expressions inside one Frame,
 * reporting failures as ScriptError. A Frame holds a procedure's fixed slots plus variables made
 * at run time, while global variables hang off the symbols themselves. Each host entry point
 * (AddCode, Call) goes through Guarded, which refuses nesting, resets the step, depth and stack
 * counters, installs a CallBudget and turns ScriptError or bad_alloc into a ScriptFailure. The Err
 * state lives on the interpreter and is updated when a frame resumes after an error.
 */
#include "platform/vbscript/Interpreter.h"

#include "platform/vbscript/Ast.h"
#include "platform/vbscript/Builtins.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>

namespace glyph::vbs {

namespace {

// Bytes of the native stack one call may use before it raises 28, below the usual
// 8 MiB of a thread's stack even with sanitizer-sized frames.
constexpr std::ptrdiff_t kStackBytes = std::ptrdiff_t{2} << 20;
// Step reads the clock whenever the step count is a multiple of this. It must stay a power of two
// because Step masks with kStepsPerClock - 1: with 16, the clock is read at steps 16, 32, 48 and
// so on.
constexpr std::int64_t kStepsPerClock = 16;
// Blocks whose bindings an engine keeps for when they are added again.
constexpr std::size_t kKnownBlocks = 64;

// The error is thrown with its fatal flag set, so ExecBlock rethrows it even under On Error Resume
// Next and a script cannot swallow a limit being reached.
[[noreturn]] void Fatal(int number) { throw ScriptError{number, ErrorText(number), true}; }

// Lower-cases ASCII only: just A to Z change, so the bytes of multi-byte UTF-8 text pass through
// untouched. Symbols are keyed by this form.
std::string Lower(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Accepts 1 to 255 characters: an ASCII letter first, then letters, digits or underscores. "a_1"
// passes, while "1a" and an empty name fail.
bool IsIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > 255)
        return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// How a block ended. Normal goes on to the next statement. An Exit kind travels outwards until the
// matching loop, or the procedure call, absorbs it.
enum class Flow { Normal, ExitDo, ExitFor, ExitProc };

} // namespace

// One running procedure, or the global level. decl is null both for globals and for the outer
// frame of a host Call, and InProcedure relies on that.
struct Interpreter::Frame {
    // The variables a procedure's statements make as they run, without a declaration.
    struct Extras {
        // Keyed by lower-case name. Each pointer points into storage.
        std::unordered_map<std::string, Variant*> names;
        // Entries are only appended and never removed, so the pointers held in names keep pointing
        // at their variables for the life of the frame.
        std::deque<Variant> storage;
    };

    const FunctionDecl* decl = nullptr;
    // Set by On Error Resume Next for this frame only. A called procedure's frame starts with it
    // off.
    bool resumeNext = false;
    bool optionExplicit = false;
    // A procedure's fixed variables (FunctionDecl::slotCount): its own or, for a
    // parameter passed by reference, the caller's.
    Variant** slots = nullptr;
    // Made on the first AddExtra, so most procedures never allocate it.
    std::unique_ptr<Extras> extras;

    // Null when no extras exist yet or the name was never made in this frame.
    Variant* FindExtra(const std::string& name) const
    {
        if (!extras)
            return nullptr;
        const auto found = extras->names.find(name);
        return found == extras->names.end() ? nullptr : found->second;
    }
    // Returns the existing variable for a repeated name. The map entry is inserted as null first
    // and filled only after emplace_back succeeds, so a failed allocation leaves a null entry that
    // the next call fills.
    Variant* AddExtra(const std::string& name)
    {
        if (!extras)
            extras = std::make_unique<Extras>();
        Variant*& slot = extras->names[name];
        if (!slot)
            slot = &extras->storage.emplace_back();
        return slot;
    }
};

namespace {

// Storage of a few values on the native stack, on the heap past kInline; a value is
// made by Make and lives as long as the store.
template <std::size_t kInline> class ValueStore {
public:
    // With count above kInline every value goes into the heap array and m_inline is never touched.
    // Otherwise values are built in m_inline one by one, by Make.
    explicit ValueStore(std::size_t count)
    {
        if (count > kInline)
            m_heap = std::make_unique<Variant[]>(count);
    }
    // Destroys only the inline values that were built. Each round clears the lowest set bit of
    // m_made, so m_made = 0b101 destroys index 0 and then index 2. Heap values go with m_heap.
    ~ValueStore()
    {
        for (std::uint32_t made = m_made; made != 0; made &= made - 1)
            std::launder(reinterpret_cast<Variant*>(m_inline[std::countr_zero(made)]))->~Variant();
    }
    ValueStore(const ValueStore&) = delete;
    ValueStore& operator=(const ValueStore&) = delete;

    // Builds value i, or overwrites it when it already exists. i must be below the count given to
    // the constructor.
    template <typename... A> Variant& Make(std::size_t i, A&&... value)
    {
        if (m_heap)
            return m_heap[i] = Variant(std::forward<A>(value)...);
        if (m_made & (1u << i))
            return *std::launder(reinterpret_cast<Variant*>(m_inline[i])) = Variant(std::forward<A>(value)...);
        Variant* made = new (m_inline[i]) Variant(std::forward<A>(value)...);
        m_made |= 1u << i; // only once it exists: a copy may raise
        return *made;
    }

private:
    // m_made has one bit per inline value, so at most 32 can be tracked.
    static_assert(kInline <= 32);
    alignas(Variant) unsigned char m_inline[kInline][sizeof(Variant)];
    std::uint32_t m_made = 0;
    std::unique_ptr<Variant[]> m_heap;
};

// Pointers to a few values, on the native stack up to kInline, null at first.
template <typename T, std::size_t kInline> class PointerStore {
public:
    // Only the first count inline pointers are nulled, which is all Data's users index.
    // make_unique value-initializes the heap array, so it starts null as well.
    explicit PointerStore(std::size_t count)
    {
        if (count > kInline)
            m_heap = std::make_unique<T*[]>(count);
        else
            std::fill_n(m_inline, count, nullptr);
    }
    T** Data() { return m_heap ? m_heap.get() : m_inline; }

private:
    T* m_inline[kInline];
    std::unique_ptr<T*[]> m_heap;
};

// Calls with up to eight arguments or slots keep them on the native stack. A ninth moves all of
// them to the heap.
constexpr std::size_t kInlineValues = 8;

// True when evaluating the expression changes nothing: a constant, an argument left
// out, or a procedure's own variable read by name.
bool IsPure(const Expr& e)
{
    // A name with a slot and no parentheses reads a fixed variable directly. A name without a slot
    // may turn out to be a call, so it is not counted as pure.
    return e.kind == ExprKind::Literal || e.kind == ExprKind::Missing ||
           (e.kind == ExprKind::Name && !e.hasParens && e.slot >= 0);
}

} // namespace

// Runs statements and evaluates expressions in one frame of the interpreter.
class Interpreter::Runner {
public:
    // binding is indexed by Expr::nameIndex of the block this frame runs. It is null for a host
    // call's outer runner, which only ever calls CallProc.
    Runner(Interpreter& in, Frame& frame, Symbol* const* binding) : m_in(in), m_frame(frame), m_binding(binding) {}

    // Runs statements in order and stops at the first flow that is not Normal. resumeNext is read
    // before each statement, so an On Error statement takes effect from the next statement on.
    // Under it, a non-fatal error skips the rest of the failing statement, is recorded in Err, and
    // execution continues.
    Flow ExecBlock(const Block& block)
    {
        for (const auto& stmt : block) {
            Flow flow = Flow::Normal;
            if (!m_frame.resumeNext) {
                flow = Exec(*stmt);
            } else {
                try {
                    flow = Exec(*stmt);
                } catch (const ScriptError& error) {
                    if (error.fatal)
                        throw;
                    SetErr(error);
                    continue;
                }
            }
            if (flow != Flow::Normal)
                return flow;
        }
        return Flow::Normal;
    }

    Variant Eval(const Expr& e)
    {
        switch (e.kind) {
        case ExprKind::Literal: return e.value;
        case ExprKind::Name:
            // Fast path: a fixed variable read directly, with no symbol lookup.
            if (e.slot >= 0 && !e.hasParens)
                return *m_frame.slots[e.slot];
            return EvalName(e);
        case ExprKind::Member: return EvalMember(e);
        case ExprKind::Negate: {
            Variant value;
            // Nothing is evaluated after the operand, so it can be read where it lives without a
            // copy.
            const Variant* operand = InPlace(*e.left, true);
            return Negate(operand ? *operand : (value = Eval(*e.left)));
        }
        case ExprKind::Not: {
            Variant value;
            const Variant* operand = InPlace(*e.left, true);
            return Not(operand ? *operand : (value = Eval(*e.left)));
        }
        case ExprKind::Binary: {
            Variant leftValue, rightValue;
            // The left operand is read in place only when evaluating the right one cannot change
            // it. In "x + f()", f could assign x, so x is copied first. In "x + 1", x is read
            // where it lives.
            const Variant* left = InPlace(*e.left, IsPure(*e.right));
            if (!left)
                left = &(leftValue = Eval(*e.left));
            const Variant* right = InPlace(*e.right, true);
            if (!right)
                right = &(rightValue = Eval(*e.right));
            // The literal flags tell Binary which operands were written as constants in the
            // source.
            return Binary(e.op, *left, *right, e.left->kind == ExprKind::Literal, e.right->kind == ExprKind::Literal);
        }
        // An argument left out is only valid directly inside a built-in call's argument list,
        // which CallName handles before Eval.
        case ExprKind::Missing: Raise(ERR_WRONG_ARGUMENTS);
        case ExprKind::NewObject: Raise(ERR_CLASS_NOT_DEFINED, "Class not defined: '" + e.spelling + "'");
        }
        Raise(ERR_TYPE_MISMATCH);
    }

    // Calls a procedure with values already evaluated (the host's calls).
    Variant CallWithValues(const ProcEntry& proc, const std::vector<Variant>& values)
    {
        // With no argument expressions, each value is copied into its parameter, so no parameter
        // is passed by reference.
        return CallProc(proc, nullptr, &values);
    }

private:
    // The value of an expression where it already is, so it need not be copied: a
    // constant, or a variable named alone when nothing evaluated after it (inPlace)
    // can change it. Null when the expression must be evaluated.
    const Variant* InPlace(const Expr& e, bool inPlace) const
    {
        // A literal is always usable in place, whatever inPlace says.
        if (e.kind == ExprKind::Literal)
            return &e.value;
        if (inPlace && e.kind == ExprKind::Name && !e.hasParens)
            return Lookup(e);
        return nullptr;
    }

    // Records a caught error in Err. Err.Clear and both On Error statements reset it.
    void SetErr(const ScriptError& error)
    {
        m_in.m_err.number = error.number;
        m_in.m_err.description = FromUtf8(error.description);
        m_in.m_err.source = u"Microsoft VBScript runtime error";
    }

    // Every statement, loop round and call is counted, and the clock read every few of
    // them. Whatever can make one step slow (allocating, copying, building or searching
    // text) counts its work and reads the clock itself, so the steps between two
    // readings are short and a script stops close to its deadline. Letting go of large
    // values counts too, and is followed by a reading at the next step.
    void Step()
    {
        // m_steps starts from zero at each Guarded entry, and going past limits.steps is fatal.
        // Besides every kStepsPerClock steps, the clock is also read whenever budget::ClockDue
        // returns true.
        if (++m_in.m_steps > m_in.m_limits.steps)
            Fatal(ERR_LIMIT);
        if ((m_in.m_steps & (kStepsPerClock - 1)) == 0 || budget::ClockDue())
            CheckClock();
    }

    bool Explicit() const { return m_frame.optionExplicit; }
    bool InProcedure() const { return m_frame.decl != nullptr; }

    // The interpreter's symbol of a Name expression's name.
    Symbol& Sym(const Expr& e) const { return *m_binding[e.nameIndex]; }

    // The variable a Name expression names: the procedure's fixed variable, one it
    // made as it ran, or the global.
    Variant* Lookup(const Expr& e) const
    {
        // Lookup order: the fixed slot first; then, inside a procedure, a variable the procedure
        // made as it ran; then the global, which is null when the name has none.
        if (e.slot >= 0)
            return m_frame.slots[e.slot];
        if (InProcedure())
            if (Variant* v = m_frame.FindExtra(e.name))
                return v;
        return Sym(e).global;
    }

    const ProcEntry* FindProc(const Expr& e) const
    {
        // A proc entry whose decl is null means there is no procedure by that name.
        const ProcEntry& proc = Sym(e).proc;
        return proc.decl ? &proc : nullptr;
    }

    // The variable a name assigns to, made when the program may make it.
    Variant* AssignSlot(const Expr& e)
    {
        // An existing variable is reused. Procedure and built-in names are refused before Option
        // Explicit is checked, so assigning to a function's name raises illegal assignment even
        // without Option Explicit. A new variable goes into the frame's extras inside a procedure,
        // and into the globals otherwise.
        if (Variant* v = Lookup(e))
            return v;
        if (FindProc(e) || IsBuiltinName(e.name))
            Raise(ERR_ILLEGAL_ASSIGNMENT, "Illegal assignment: '" + e.spelling + "'");
        if (Explicit())
            Raise(ERR_UNDEFINED_VARIABLE, "Variable is undefined: '" + e.spelling + "'");
        return InProcedure() ? m_frame.AddExtra(e.name) : m_in.AddGlobal(Sym(e));
    }

    std::vector<std::int32_t> Subscripts(const std::vector<ExprPtr>& args)
    {
        // Subscripts are evaluated left to right, each converted with ToLong.
        std::vector<std::int32_t> subscripts;
        subscripts.reserve(args.size());
        for (const auto& arg : args)
            subscripts.push_back(ToLong(Eval(*arg)));
        return subscripts;
    }

    Variant EvalName(const Expr& e)
    {
        // A variable with parentheses is either an array element read or, inside a function, a
        // call to that same function.
        if (Variant* v = Lookup(e)) {
            if (!e.hasParens)
                return *v;
            if (v->IsArray()) {
                const Array& array = *v->ArrayRef();
                return array.items[array.Index(Subscripts(e.args))];
            }
            // Inside a function its own name with arguments is a recursive call.
            if (!(InProcedure() && m_frame.decl->name == e.name))
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + e.spelling + "'");
        }
        // Reached when no variable exists, or for a recursive call by the function's own name.
        return CallName(e, true);
    }

    // Calls the procedure or built-in function the expression names.
    Variant CallName(const Expr& e, bool wantValue)
    {
        // Resolution order: user procedure, built-in function, built-in constant, Err, then an
        // undeclared plain name.
        if (const ProcEntry* proc = FindProc(e)) {
            // A Sub used where a value is wanted is a type mismatch. As a statement (wantValue
            // false) it is allowed.
            if (wantValue && proc->decl->isSub)
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + e.spelling + "'");
            return CallProc(*proc, &e.args, nullptr);
        }
        if (const Builtin* builtin = e.builtin) {
            const std::size_t count = e.args.size();
            ValueStore<kInlineValues> temps(count);
            PointerStore<const Variant, kInlineValues> pointers(count);
            const Variant** values = pointers.Data();
            // An argument is read in place when every argument after it changes nothing.
            std::size_t pureFrom = count;
            // For f(a, b + 1, c, 2), pureFrom ends at 2, because c and 2 are pure and b + 1 is
            // not. Argument i may be read in place when i + 1 >= pureFrom: c and 2 qualify, b + 1
            // is not a plain name and is evaluated, and a (1 >= 2 fails) is copied, because
            // evaluating b + 1 could change a.
            while (pureFrom > 0 && IsPure(*e.args[pureFrom - 1]))
                --pureFrom;
            for (std::size_t i = 0; i < count; ++i) {
                const Expr& arg = *e.args[i];
                // Pointing at kMissingArgument is how Args::Has tells an argument left out from an
                // Empty value.
                if (arg.kind == ExprKind::Missing)
                    values[i] = &kMissingArgument;
                else if (!(values[i] = InPlace(arg, i + 1 >= pureFrom)))
                    values[i] = &temps.Make(i, Eval(arg));
            }
            const Args args{values, count};
            // The counts are checked only after every argument has been evaluated, so side effects
            // of the arguments happen even when the count is wrong.
            if (static_cast<int>(count) < builtin->minArgs || static_cast<int>(count) > builtin->maxArgs)
                Raise(ERR_WRONG_ARGUMENTS, "Wrong number of arguments or invalid property assignment: '" + e.spelling + "'");
            // The leading required arguments must be present. With minArgs 1, "f(, 2)" raises
            // wrong arguments.
            for (int i = 0; i < builtin->minArgs; ++i)
                if (!args.Has(static_cast<std::size_t>(i)))
                    Raise(ERR_WRONG_ARGUMENTS);
            return builtin->call(m_in, args);
        }
        // A constant can only be read as a value: with parentheses, or used as a statement, it is
        // a mismatch.
        if (const Variant* constant = e.constant) {
            if (e.hasParens || !wantValue)
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + e.spelling + "'");
            return *constant;
        }
        // Err on its own, with no member, evaluates to its number.
        if (e.name == "err") {
            if (e.hasParens)
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: 'Err'");
            return Variant::Long(m_in.m_err.number);
        }
        // An undeclared plain name reads as Empty unless Option Explicit is on.
        if (!e.hasParens && wantValue) {
            if (Explicit())
                Raise(ERR_UNDEFINED_VARIABLE, "Variable is undefined: '" + e.spelling + "'");
            return {};
        }
        Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + e.spelling + "'");
    }

    // Exactly one of argExprs and values is non-null: expressions from a script call, values from
    // the host.
    Variant CallProc(const ProcEntry& proc, const std::vector<ExprPtr>* argExprs, const std::vector<Variant>* values)
    {
        const FunctionDecl& decl = *proc.decl;
        const std::size_t count = argExprs ? argExprs->size() : values->size();
        // The count must match exactly; a procedure has no optional parameters.
        if (count != decl.params.size())
            Raise(ERR_WRONG_ARGUMENTS, "Wrong number of arguments or invalid property assignment: '" + decl.name + "'");
        Step();
        // Both the configured call depth and the native stack distance are fatal, so On Error
        // Resume Next cannot hide runaway recursion.
        if (m_in.m_depth >= m_in.m_limits.callDepth)
            Fatal(ERR_OUT_OF_STACK);
        // Measures how far this frame lies from the address Guarded recorded. abs allows stacks
        // growing either way, and passing kStackBytes (2 MiB) is fatal.
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (m_in.m_stackBase && std::abs(m_in.m_stackBase - here) > kStackBytes)
            Fatal(ERR_OUT_OF_STACK);

        Frame frame;
        frame.decl = &decl;
        frame.optionExplicit = decl.optionExplicit;
        const auto slotCount = static_cast<std::size_t>(decl.slotCount);
        ValueStore<kInlineValues> own(slotCount);
        PointerStore<Variant, kInlineValues> slots(slotCount);
        frame.slots = slots.Data();
        // The fixed variable of a slot, made on first use unless a parameter passed by
        // reference stands there.
        auto add = [&](int slot) {
            Variant*& variable = frame.slots[slot];
            if (!variable)
                variable = &own.Make(static_cast<std::size_t>(slot));
            return variable;
        };
        // Arguments are evaluated left to right in the caller's runner and frame, before the
        // callee's body starts.
        for (std::size_t i = 0; i < count; ++i) {
            const Param& param = decl.params[i];
            if (argExprs) {
                const Expr& arg = *(*argExprs)[i];
                if (arg.kind == ExprKind::Missing)
                    Raise(ERR_WRONG_ARGUMENTS);
                // A variable named alone is passed by reference to a ByRef parameter.
                if (param.byRef && arg.kind == ExprKind::Name && !arg.hasParens && !arg.parenthesized) {
                    // A name with no variable yet falls through and is passed as a copy of its
                    // value.
                    if (Variant* target = Lookup(arg)) {
                        frame.slots[param.slot] = target;
                        continue;
                    }
                }
                *add(param.slot) = Eval(arg);
            } else {
                *add(param.slot) = (*values)[i];
            }
        }
        // The result variable is made before the remaining slots. The loop that follows gives
        // every other slot its own value, so no slot is null when the body runs.
        Variant* result = add(decl.resultSlot);
        for (int slot = 0; slot < decl.slotCount; ++slot)
            add(slot);

        // The position is restored only on a normal return. When the body throws, the callee's
        // position stays for the failure report.
        const int line = m_in.m_line, column = m_in.m_column;
        ++m_in.m_depth;
        // Decrements the depth on the way out, whether the body returns or throws.
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_in.m_depth};
        // The callee resolves names through the binding of the block that defined it, not the
        // caller's.
        Runner runner(m_in, frame, proc.binding->data());
        // The flow is ignored: Exit Function, or a stray Exit Do or Exit For, just ends the body.
        runner.ExecBlock(decl.body);
        m_in.m_line = line;
        m_in.m_column = column;
        // A Sub returns Empty. A function's result is moved out, since own is destroyed when this
        // call returns.
        return decl.isSub ? Variant() : std::move(*result);
    }

    Variant EvalMember(const Expr& e)
    {
        // Only Err has members, and a variable named err hides the object.
        if (e.left->name != "err" || Lookup(*e.left))
            Raise(ERR_OBJECT_REQUIRED, "Object required: '" + e.left->spelling + "'");
        const Interpreter::ErrState& err = m_in.m_err;
        if (e.name == "number" && !e.hasParens)
            return Variant::Long(err.number);
        if (e.name == "description" && !e.hasParens)
            return Variant::Str(err.description);
        if (e.name == "source" && !e.hasParens)
            return Variant::Str(err.source);
        // Clear and Raise used inside an expression run as calls and yield Empty.
        if (e.name == "clear" || e.name == "raise") {
            CallErrMethod(e);
            return {};
        }
        Raise(ERR_NO_SUCH_METHOD, "Object doesn't support this property or method: 'Err." + e.spelling + "'");
    }

    void CallErrMethod(const Expr& e)
    {
        if (e.left->name != "err" || Lookup(*e.left))
            Raise(ERR_OBJECT_REQUIRED, "Object required: '" + e.left->spelling + "'");
        if (e.name == "clear" && e.args.empty()) {
            m_in.m_err = {};
            return;
        }
        // Raise takes 1 to 5 arguments and needs the first one. Only the first and the third are
        // evaluated. The number must be from 1 to 65535, and the third argument, when given,
        // replaces the standard description.
        if (e.name == "raise" && !e.args.empty() && e.args.size() <= 5 && e.args[0]->kind != ExprKind::Missing) {
            const std::int32_t number = ToLong(Eval(*e.args[0]));
            if (number <= 0 || number > 65535)
                Raise(ERR_INVALID_CALL);
            std::string description = ErrorText(number);
            if (e.args.size() > 2 && e.args[2]->kind != ExprKind::Missing)
                description = ToUtf8(Eval(*e.args[2]));
            // Raised as an ordinary, non-fatal error, so On Error Resume Next can catch it.
            Raise(number, description);
        }
        Raise(ERR_NO_SUCH_METHOD, "Object doesn't support this property or method: 'Err." + e.spelling + "'");
    }

    void Assign(const Expr& target, Variant&& value)
    {
        // Only Number, Description and Source of Err can be assigned.
        if (target.kind == ExprKind::Member) {
            if (target.left->name != "err" || Lookup(*target.left))
                Raise(ERR_OBJECT_REQUIRED, "Object required: '" + target.left->spelling + "'");
            if (target.name == "number")
                m_in.m_err.number = ToLong(value);
            else if (target.name == "description")
                m_in.m_err.description = ToStr(value);
            else if (target.name == "source")
                m_in.m_err.source = ToStr(value);
            else
                Raise(ERR_NO_SUCH_METHOD);
            return;
        }
        if (target.kind != ExprKind::Name)
            Raise(ERR_ILLEGAL_ASSIGNMENT);
        // Without parentheses the target is a plain variable, made if the program may make it.
        if (!target.hasParens) {
            Variant* slot = AssignSlot(target);
            *slot = std::move(value);
            return;
        }
        // With parentheses the target must already be an array; no variable is made here.
        Variant* slot = Lookup(target);
        if (!slot) {
            if (Explicit())
                Raise(ERR_UNDEFINED_VARIABLE, "Variable is undefined: '" + target.spelling + "'");
            // Without a variable, a procedure or built-in name is an illegal assignment, and
            // anything else is a mismatch.
            Raise(FindProc(target) || IsBuiltinName(target.name) ? ERR_ILLEGAL_ASSIGNMENT : ERR_TYPE_MISMATCH);
        }
        if (!slot->IsArray())
            Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + target.spelling + "'");
        const std::vector<std::int32_t> subscripts = Subscripts(target.args);
        Array& array = slot->MutableArray();
        array.Put(array.Index(subscripts), std::move(value));
    }

    // At the global level, Dim reuses an existing global. Inside a procedure it uses the fixed
    // slot, or a run-time extra for a name without one.
    Variant* DeclareSlot(const Expr& name)
    {
        if (!InProcedure())
            return m_in.AddGlobal(Sym(name));
        return name.slot >= 0 ? m_frame.slots[name.slot] : m_frame.AddExtra(name.name);
    }

    // A Dim with bounds makes a fixed array (the second argument is true). "Dim a()" makes a
    // dynamic one that ReDim may resize. A Dim without parentheses leaves any existing value as it
    // is.
    void Dim(const Stmt& s)
    {
        for (const DimItem& item : s.dims) {
            Variant* slot = DeclareSlot(*item.target);
            if (!item.isArray)
                continue;
            std::vector<std::int32_t> upper = Subscripts(item.bounds);
            *slot = Variant::MakeArray(Array::Make(std::move(upper), !item.bounds.empty()));
        }
    }

    void ReDim(const Stmt& s)
    {
        for (const DimItem& item : s.dims) {
            Variant* slot = Lookup(*item.target);
            if (!slot) {
                if (FindProc(*item.target) || IsBuiltinName(item.name))
                    Raise(ERR_ILLEGAL_ASSIGNMENT);
                slot = DeclareSlot(*item.target);
            }
            // Only dynamic arrays can be resized.
            if (slot->IsArray() && slot->ArrayRef()->fixed)
                Raise(ERR_FIXED_ARRAY);
            std::vector<std::int32_t> upper = Subscripts(item.bounds);
            std::shared_ptr<Array> fresh = Array::Make(upper, false);
            // Preserve applies only to an old array that has dimensions. The dimension count must
            // match, and every bound but the last must be equal: ReDim Preserve a(3, 9) over a(3,
            // 4) is accepted, a(2, 4) is not. The first keep items are copied in storage order,
            // keep being the smaller of the two item counts.
            if (s.preserve && slot->IsArray() && !slot->ArrayRef()->upper.empty()) {
                const Array& old = *slot->ArrayRef();
                if (old.upper.size() != upper.size() ||
                    !std::equal(upper.begin(), upper.end() - 1, old.upper.begin()))
                    Raise(ERR_SUBSCRIPT);
                const std::size_t keep = std::min(old.items.size(), fresh->items.size());
                std::copy(old.items.begin(), old.items.begin() + static_cast<std::ptrdiff_t>(keep), fresh->items.begin());
                fresh->depth = old.depth;
            }
            *slot = Variant::MakeArray(std::move(fresh));
        }
    }

    // Null counts as false in every condition.
    static bool Truth(const Variant& value) { return !value.IsNull() && ToBool(value); }

    Flow Exec(const Stmt& s)
    {
        // The step is counted first, and the position recorded so a failure reports this
        // statement.
        Step();
        m_in.m_line = s.line;
        m_in.m_column = s.column;
        switch (s.kind) {
        case StmtKind::Assign: {
            Variant value = Eval(*s.value);
            // An object value needs Set, not plain assignment.
            if (value.Type() == VType::Object)
                Raise(ERR_OBJECT_REQUIRED);
            const Expr& target = *s.target;
            // Fast path for a fixed variable, skipping Assign's checks.
            if (target.kind == ExprKind::Name && !target.hasParens && target.slot >= 0)
                *m_frame.slots[target.slot] = std::move(value);
            else
                Assign(target, std::move(value));
            return Flow::Normal;
        }
        case StmtKind::Set: {
            Variant value = Eval(*s.value);
            if (value.Type() != VType::Object)
                Raise(ERR_OBJECT_REQUIRED);
            Assign(*s.target, std::move(value));
            return Flow::Normal;
        }
        case StmtKind::Call: ExecCall(*s.target); return Flow::Normal;
        case StmtKind::Dim: Dim(s); return Flow::Normal;
        case StmtKind::ReDim: ReDim(s); return Flow::Normal;
        case StmtKind::Const:
            // A constant is stored like a declared variable, in the same place Dim would use.
            for (const ConstItem& item : s.consts)
                *DeclareSlot(*item.target) = Eval(*item.value);
            return Flow::Normal;
        case StmtKind::If:
            // Branches are tested in order, and only the first true one runs.
            for (const IfBranch& branch : s.branches)
                if (Truth(Eval(*branch.condition)))
                    return ExecBlock(branch.body);
            return s.hasElse ? ExecBlock(s.elseBlock) : Flow::Normal;
        case StmtKind::Select: return ExecSelect(s);
        case StmtKind::For: return ExecFor(s);
        case StmtKind::ForEach: return ExecForEach(s);
        case StmtKind::Do: return ExecDo(s);
        case StmtKind::While:
            while (Truth(Eval(*s.value))) {
                // Counted each round, so a loop with an empty body still reaches the step limit.
                Step();
                const Flow flow = ExecBlock(s.body);
                if (flow != Flow::Normal)
                    return flow;
            }
            return Flow::Normal;
        case StmtKind::Exit:
            switch (s.exitKind) {
            case ExitKind::Do: return Flow::ExitDo;
            case ExitKind::For: return Flow::ExitFor;
            default: return Flow::ExitProc;
            }
        case StmtKind::OnErrorResumeNext:
            // Turning error handling on or off also clears Err.
            m_frame.resumeNext = true;
            m_in.m_err = {};
            return Flow::Normal;
        case StmtKind::OnErrorGoto0:
            m_frame.resumeNext = false;
            m_in.m_err = {};
            return Flow::Normal;
        case StmtKind::Erase: {
            Variant* slot = Lookup(*s.target);
            if (!slot || !slot->IsArray())
                Raise(ERR_TYPE_MISMATCH);
            // A fixed array keeps its size and has its items reset to Empty. A dynamic one is
            // replaced by an empty array.
            if (slot->ArrayRef()->fixed) {
                Array& array = slot->MutableArray();
                std::fill(array.items.begin(), array.items.end(), Variant());
            } else {
                *slot = Variant::MakeArray(Array::New());
            }
            return Flow::Normal;
        }
        case StmtKind::Randomize:
            // Without an argument, Randomize seeds from the current time.
            m_in.Randomize(s.value ? std::optional<double>(ToDouble(Eval(*s.value))) : std::nullopt);
            return Flow::Normal;
        }
        return Flow::Normal;
    }

    void ExecCall(const Expr& target)
    {
        if (target.kind == ExprKind::Member) {
            CallErrMethod(target);
            return;
        }
        if (Variant* v = Lookup(target)) {
            // A name that is a variable can be called only when it is the running function's own
            // name, meaning a recursive call from inside it.
            if (!(InProcedure() && m_frame.decl->name == target.name && FindProc(target)))
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + target.spelling + "'");
            (void)v;
        }
        CallName(target, false);
    }

    // Flow of a loop body seen from the loop: its own Exit ends it, others pass out.
    static bool EndsLoop(Flow flow, Flow own, Flow& out)
    {
        // An Exit Do inside a For passes out as ExitDo to the enclosing Do. An Exit For inside a
        // For ends it with Normal.
        if (flow == Flow::Normal)
            return false;
        out = flow == own ? Flow::Normal : flow;
        return true;
    }

    Flow ExecFor(const Stmt& s)
    {
        // The bounds and the step are evaluated once, before the counter is first set.
        const Variant from = ToNumber(Eval(*s.value));
        const Variant to = ToNumber(Eval(*s.to));
        const Variant step = s.step ? ToNumber(Eval(*s.step)) : Variant::Int(1);
        if (from.IsNull() || to.IsNull() || step.IsNull())
            Raise(ERR_INVALID_NULL);
        const Expr& counter = *s.target;
        Variant* slot = AssignSlot(counter);
        *slot = from;
        // The direction is fixed by the step's sign, and a step of 0 counts as upward.
        const bool up = step.RawNumber() >= 0;
        while (true) {
            // The counter is looked up again each round instead of being kept across the body.
            slot = AssignSlot(counter);
            const double current = ToDouble(*slot);
            // For i = 1 To 3 runs with 1, 2 and 3, and stops when i reaches 4, which the counter
            // keeps afterwards.
            if (up ? current > to.RawNumber() : current < to.RawNumber())
                return Flow::Normal;
            Step();
            Flow out;
            if (EndsLoop(ExecBlock(s.body), Flow::ExitFor, out))
                return out;
            slot = AssignSlot(counter);
            *slot = Binary(BinOp::Add, *slot, step);
        }
    }

    Flow ExecForEach(const Stmt& s)
    {
        // Only arrays can be iterated. The array is held by shared_ptr, so reassigning the
        // variable in the body does not end the iteration.
        const Variant collection = Eval(*s.value);
        if (!collection.IsArray())
            Raise(ERR_NOT_A_COLLECTION);
        const Expr& counter = *s.target;
        const std::shared_ptr<Array> items = collection.ArrayRef();
        // Items are copied into the counter one by one, in storage order.
        for (const Variant& item : items->items) {
            Step();
            *AssignSlot(counter) = item;
            Flow out;
            if (EndsLoop(ExecBlock(s.body), Flow::ExitFor, out))
                return out;
        }
        return Flow::Normal;
    }

    Flow ExecDo(const Stmt& s)
    {
        // Do Until inverts the condition.
        auto keepGoing = [&] {
            const bool truth = Truth(Eval(*s.value));
            return s.until ? !truth : truth;
        };
        // Without a condition, only Exit Do, another Exit, an error or a limit ends the loop.
        while (true) {
            if (s.value && !s.conditionAtEnd && !keepGoing())
                return Flow::Normal;
            Step();
            Flow out;
            if (EndsLoop(ExecBlock(s.body), Flow::ExitDo, out))
                return out;
            if (s.value && s.conditionAtEnd && !keepGoing())
                return Flow::Normal;
        }
    }

    Flow ExecSelect(const Stmt& s)
    {
        // The subject is evaluated once. Clauses are tried in order, and only the first match
        // runs. Inside a clause, the tests after the first matching one are not evaluated.
        const Variant subject = Eval(*s.value);
        for (const CaseClause& clause : s.cases) {
            bool match = clause.isElse;
            for (const CaseTest& test : clause.tests) {
                if (match)
                    break;
                const Variant first = Eval(*test.first);
                const bool literal = test.first->kind == ExprKind::Literal;
                switch (test.kind) {
                case CaseTest::Kind::Value: match = Compare(subject, first, false, literal) == 0; break;
                case CaseTest::Kind::Is: match = Truth(Binary(test.op, subject, first, false, literal)); break;
                case CaseTest::Kind::Range: {
                    const Variant second = Eval(*test.second);
                    const int low = Compare(subject, first, false, literal);
                    const int high = Compare(subject, second, false, test.second->kind == ExprKind::Literal);
                    // A result of 2 from Compare on either bound never matches.
                    match = low != 2 && high != 2 && low >= 0 && high <= 0;
                    break;
                }
                }
            }
            if (match)
                return ExecBlock(clause.body);
        }
        return Flow::Normal;
    }

    Interpreter& m_in;
    Frame& m_frame;
    Symbol* const* m_binding; // the names of the block the frame runs
};

// --- Interpreter

Interpreter::Interpreter(ScriptHostHooks hooks, ScriptLimits limits)
    : m_hooks(std::move(hooks)), m_limits(limits), m_globals(std::make_unique<Frame>())
{
}

// Defined here, where Frame is complete, so the unique_ptr of globals can be destroyed.
Interpreter::~Interpreter() = default;

// True for keywords and built-in names, whatever the case of the name.
bool Interpreter::IsReservedName(std::string_view name)
{
    const std::string lower = Lower(name);
    return IsKeyword(lower) || IsBuiltinName(lower);
}

template <typename F> bool Interpreter::Guarded(F&& body, ScriptFailure* failure)
{
    if (m_running) {
        // A dialog's handler calling back into the same engine: refused, never nested.
        if (failure)
            *failure = {ERR_PERMISSION_DENIED, ErrorText(ERR_PERMISSION_DENIED), 0, 0, false};
        return false;
    }
    m_running = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{m_running};
    // Each entry starts fresh: position, step count and call depth belong to one host call.
    m_line = m_column = 0;
    m_steps = 0;
    m_depth = 0;
    // The native stack distance CallProc measures is taken from this frame.
    m_stackBase = static_cast<const char*>(__builtin_frame_address(0));
    try {
        // The budget lasts exactly as long as the body runs.
        const CallBudget budget(m_limits.memoryBytes, m_limits.time, &m_limits.clock);
        body();
        return true;
    } catch (const ScriptError& error) {
        if (failure)
            *failure = {error.number, error.description, m_line, m_column, false};
    } catch (const std::bad_alloc&) {
        if (failure)
            *failure = {ERR_OUT_OF_MEMORY, ErrorText(ERR_OUT_OF_MEMORY), m_line, m_column, false};
    }
    return false;
}

// reserved is computed once, when the symbol is created.
Interpreter::Symbol& Interpreter::SymbolOf(const std::string& lowerName)
{
    const auto [found, added] = m_symbols.try_emplace(lowerName);
    if (added)
        found->second.reserved = IsKeyword(lowerName) || IsBuiltinName(lowerName);
    return found->second;
}

const Interpreter::Symbol* Interpreter::FindSymbol(std::string_view name) const
{
    const auto found = m_symbols.find(Lower(name));
    return found == m_symbols.end() ? nullptr : &found->second;
}

// A symbol gets one storage cell, made on first use and reused afterwards. Define nulls the
// pointer when a procedure takes the name, so a later AddGlobal makes a fresh cell.
Variant* Interpreter::AddGlobal(Symbol& symbol)
{
    if (!symbol.global)
        symbol.global = &m_globalStorage.emplace_back();
    return symbol.global;
}

std::shared_ptr<const Interpreter::Binding> Interpreter::Define(const std::shared_ptr<const Program>& program)
{
    // A block added again (a script variable's, once per label) keeps the binding it
    // had: symbols stay where they are.
    auto& known = m_bindings[program.get()];
    if (!known.second) {
        // operator[] has already inserted this block. With more than kKnownBlocks entries, the
        // whole cache is dropped and the call repeats on an empty map, which keeps the symbols
        // themselves.
        if (m_bindings.size() > kKnownBlocks) {
            m_bindings.clear();
            return Define(program);
        }
        auto binding = std::make_shared<Binding>();
        binding->reserve(program->names.size());
        for (const std::string& name : program->names)
            binding->push_back(&SymbolOf(name));
        known = {program, std::move(binding)};
    }
    const std::shared_ptr<const Binding>& binding = known.second;
    // Procedures are rebound every time a block is added, so adding a block again restores its
    // procedures over any defined since.
    for (const auto& decl : program->functions) {
        // A procedure takes the place of a global variable of its name.
        Symbol& symbol = SymbolOf(decl->name);
        symbol.global = nullptr;
        symbol.proc = ProcEntry{program, decl.get(), binding};
    }
    return binding;
}

bool Interpreter::AddCode(std::string_view utf8, ScriptFailure* failure)
{
    std::shared_ptr<const Program> program;
    try {
        // Parse errors are reported with the compile flag set, before any symbol changes.
        program = m_limits.cacheBlocks ? ParseCached(utf8) : Parse(FromUtf8(utf8));
    } catch (const CompileError& error) {
        if (failure)
            *failure = {error.number, error.description, error.line, error.column, true};
        return false;
    }
    // While a script is running, the call is refused through Guarded, so the failure reads
    // permission denied and Define never runs.
    if (m_running)
        return Guarded([] {}, failure);
    const std::shared_ptr<const Binding> binding = Define(program);
    return Guarded(
        [&] {
            // Each added block starts with error handling off and with its own Option Explicit.
            m_globals->resumeNext = false;
            m_globals->optionExplicit = program->optionExplicit;
            Runner runner(*this, *m_globals, binding->data());
            runner.ExecBlock(program->statements);
        },
        failure);
}

bool Interpreter::HasProcedure(std::string_view name) const
{
    const Symbol* symbol = FindSymbol(name);
    return symbol && symbol->proc.decl;
}

Interpreter::CallResult Interpreter::Call(std::string_view name, const std::vector<Variant>& args, Variant& result,
                                          ScriptFailure* failure)
{
    const Symbol* symbol = FindSymbol(name);
    if (!symbol || !symbol->proc.decl)
        return CallResult::notDefined;
    const ProcEntry proc = symbol->proc; // the entry may be replaced while it runs
    const bool ok = Guarded(
        [&] {
            // The outer frame has a null decl and no binding. CallProc builds the callee's own
            // runner from the procedure's binding.
            Frame frame;
            Runner runner(*this, frame, nullptr);
            result = runner.CallWithValues(proc, args);
        },
        failure);
    return ok ? CallResult::ok : CallResult::failed;
}

bool Interpreter::SetStringGlobal(std::string_view name, std::string_view utf8)
{
    // Refused for malformed names, keywords, built-ins, procedure names and text longer than
    // kMaxStringLength.
    if (!IsIdentifier(name))
        return false;
    Symbol& symbol = SymbolOf(Lower(name));
    if (symbol.reserved || symbol.proc.decl)
        return false;
    std::u16string text = FromUtf8(utf8);
    if (text.size() > kMaxStringLength)
        return false;
    *AddGlobal(symbol) = Variant::Str(std::move(text));
    return true;
}

std::optional<Variant> Interpreter::GetGlobal(std::string_view name) const
{
    if (const Symbol* symbol = FindSymbol(name); symbol && symbol->global)
        return *symbol->global;
    return std::nullopt;
}

double Interpreter::Random(std::optional<double> argument)
{
    // The language's generator: a 24-bit linear congruence.
    if (argument && *argument == 0)
        return m_lastRandom;
    if (argument && *argument < 0) {
        const float f = static_cast<float>(*argument);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        // Seeds from the single-precision bit pattern of the argument, so the same negative number
        // always restarts the same sequence.
        m_seed = (bits + (bits >> 24)) & 0xFFFFFF;
    }
    m_seed = (m_seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
    // The 24-bit seed divided by 2^24, so the result lies in [0, 1).
    m_lastRandom = static_cast<float>(m_seed) / 16777216.0f;
    return m_lastRandom;
}

void Interpreter::Randomize(std::optional<double> seed)
{
    // Without a seed, the seconds into the current UTC day are used.
    const double value = seed ? *seed : static_cast<double>(std::time(nullptr) % 86400);
    const auto bits = static_cast<std::uint64_t>(std::llround(std::fabs(value) * 1000.0));
    // Keeps the old seed's low 8 bits and puts the low 16 bits of |value| × 1000 (rounded) above
    // them. A seed of 2.5 gives 2500, 0x9C4, which is shifted to 0x9C400 and combined with the old
    // low byte.
    m_seed = static_cast<std::uint32_t>((m_seed & 0xFF) | ((bits & 0xFFFF) << 8)) & 0xFFFFFF;
}

} // namespace glyph::vbs
