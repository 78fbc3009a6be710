#include "platform/vbscript/Interpreter.h"

#include "platform/vbscript/Ast.h"
#include "platform/vbscript/Builtins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace glyph::vbs {

namespace {

// Bytes of the native stack one call may use before it raises 28, below the usual
// 8 MiB of a thread's stack even with sanitizer-sized frames.
constexpr std::ptrdiff_t kStackBytes = std::ptrdiff_t{2} << 20;
constexpr std::int64_t kClockEvery = 1024;

[[noreturn]] void Fatal(int number) { throw ScriptError{number, ErrorText(number), true}; }

std::string Lower(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

bool IsIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > 255)
        return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

enum class Flow { Normal, ExitDo, ExitFor, ExitProc };

} // namespace

struct Interpreter::Frame {
    std::unordered_map<std::string, Variant*> names;
    std::deque<Variant> storage;
    const FunctionDecl* decl = nullptr;
    bool resumeNext = false;
    bool optionExplicit = false;

    Variant* Find(const std::string& name) const
    {
        const auto found = names.find(name);
        return found == names.end() ? nullptr : found->second;
    }
    Variant* Add(const std::string& name)
    {
        Variant*& slot = names[name];
        if (!slot)
            slot = &storage.emplace_back();
        return slot;
    }
};

// Runs statements and evaluates expressions in one frame of the interpreter.
class Interpreter::Runner {
public:
    Runner(Interpreter& in, Frame& frame) : m_in(in), m_frame(frame) {}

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
        case ExprKind::Name: return EvalName(e);
        case ExprKind::Member: return EvalMember(e);
        case ExprKind::Negate: return Negate(Eval(*e.left));
        case ExprKind::Not: return Not(Eval(*e.left));
        case ExprKind::Binary: {
            const Variant left = Eval(*e.left);
            const Variant right = Eval(*e.right);
            return Binary(e.op, left, right, e.left->kind == ExprKind::Literal, e.right->kind == ExprKind::Literal);
        }
        case ExprKind::Missing: Raise(ERR_WRONG_ARGUMENTS);
        case ExprKind::NewObject: Raise(ERR_CLASS_NOT_DEFINED, "Class not defined: '" + e.spelling + "'");
        }
        Raise(ERR_TYPE_MISMATCH);
    }

    // Calls a procedure with values already evaluated (the host's calls).
    Variant CallWithValues(const ProcEntry& proc, const std::vector<Variant>& values)
    {
        return CallProc(proc, nullptr, &values);
    }

private:
    void SetErr(const ScriptError& error)
    {
        m_in.m_err.number = error.number;
        m_in.m_err.description = FromUtf8(error.description);
        m_in.m_err.source = u"Microsoft VBScript runtime error";
    }

    void Step()
    {
        if (++m_in.m_steps > m_in.m_limits.steps)
            Fatal(ERR_LIMIT);
        if (m_in.m_steps % kClockEvery == 0 && std::chrono::steady_clock::now() > m_in.m_deadline)
            Fatal(ERR_LIMIT);
    }

    bool Explicit() const { return m_frame.optionExplicit; }
    bool InProcedure() const { return m_frame.decl != nullptr; }
    Frame& Globals() const { return *m_in.m_globals; }

    Variant* Lookup(const std::string& name) const
    {
        if (InProcedure())
            if (Variant* v = m_frame.Find(name))
                return v;
        return Globals().Find(name);
    }

    const ProcEntry* FindProc(const std::string& name) const
    {
        const auto found = m_in.m_procs.find(name);
        return found == m_in.m_procs.end() ? nullptr : &found->second;
    }

    // The variable a name assigns to, made when the program may make it.
    Variant* AssignSlot(const Expr& e)
    {
        if (Variant* v = Lookup(e.name))
            return v;
        if (FindProc(e.name) || IsBuiltinName(e.name))
            Raise(ERR_ILLEGAL_ASSIGNMENT, "Illegal assignment: '" + e.spelling + "'");
        if (Explicit())
            Raise(ERR_UNDEFINED_VARIABLE, "Variable is undefined: '" + e.spelling + "'");
        return InProcedure() ? m_frame.Add(e.name) : Globals().Add(e.name);
    }

    std::vector<std::int32_t> Subscripts(const std::vector<ExprPtr>& args)
    {
        std::vector<std::int32_t> subscripts;
        subscripts.reserve(args.size());
        for (const auto& arg : args)
            subscripts.push_back(ToLong(Eval(*arg)));
        return subscripts;
    }

    Variant EvalName(const Expr& e)
    {
        if (Variant* v = Lookup(e.name)) {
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
        return CallName(e, true);
    }

    // Calls the procedure or built-in function the expression names.
    Variant CallName(const Expr& e, bool wantValue)
    {
        if (const ProcEntry* proc = FindProc(e.name)) {
            if (wantValue && proc->decl->isSub)
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + e.spelling + "'");
            return CallProc(*proc, &e.args, nullptr);
        }
        if (const Builtin* builtin = FindBuiltin(e.name)) {
            Args args;
            for (const auto& arg : e.args) {
                args.present.push_back(arg->kind != ExprKind::Missing);
                args.values.push_back(arg->kind == ExprKind::Missing ? Variant() : Eval(*arg));
            }
            const int count = static_cast<int>(args.Size());
            if (count < builtin->minArgs || count > builtin->maxArgs)
                Raise(ERR_WRONG_ARGUMENTS, "Wrong number of arguments or invalid property assignment: '" + e.spelling + "'");
            for (int i = 0; i < builtin->minArgs; ++i)
                if (!args.present[static_cast<std::size_t>(i)])
                    Raise(ERR_WRONG_ARGUMENTS);
            return builtin->call(m_in, args);
        }
        if (const Variant* constant = FindConstant(e.name)) {
            if (e.hasParens || !wantValue)
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + e.spelling + "'");
            return *constant;
        }
        if (e.name == "err") {
            if (e.hasParens)
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: 'Err'");
            return Variant::Long(m_in.m_err.number);
        }
        if (!e.hasParens && wantValue) {
            if (Explicit())
                Raise(ERR_UNDEFINED_VARIABLE, "Variable is undefined: '" + e.spelling + "'");
            return {};
        }
        Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + e.spelling + "'");
    }

    Variant CallProc(const ProcEntry& proc, const std::vector<ExprPtr>* argExprs, const std::vector<Variant>* values)
    {
        const FunctionDecl& decl = *proc.decl;
        const std::size_t count = argExprs ? argExprs->size() : values->size();
        if (count != decl.params.size())
            Raise(ERR_WRONG_ARGUMENTS, "Wrong number of arguments or invalid property assignment: '" + decl.name + "'");
        Step();
        if (m_in.m_depth >= m_in.m_limits.callDepth)
            Fatal(ERR_OUT_OF_STACK);
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (m_in.m_stackBase && std::abs(m_in.m_stackBase - here) > kStackBytes)
            Fatal(ERR_OUT_OF_STACK);

        Frame frame;
        frame.decl = &decl;
        frame.optionExplicit = decl.optionExplicit;
        for (std::size_t i = 0; i < count; ++i) {
            const Param& param = decl.params[i];
            if (argExprs) {
                const Expr& arg = *(*argExprs)[i];
                if (arg.kind == ExprKind::Missing)
                    Raise(ERR_WRONG_ARGUMENTS);
                // A variable named alone is passed by reference to a ByRef parameter.
                if (param.byRef && arg.kind == ExprKind::Name && !arg.hasParens && !arg.parenthesized) {
                    if (Variant* target = Lookup(arg.name)) {
                        frame.names[param.name] = target;
                        continue;
                    }
                }
                *frame.Add(param.name) = Eval(arg);
            } else {
                *frame.Add(param.name) = (*values)[i];
            }
        }
        Variant* result = frame.Add(decl.name);
        for (const std::string& local : decl.locals)
            frame.Add(local);

        const int line = m_in.m_line, column = m_in.m_column;
        ++m_in.m_depth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_in.m_depth};
        Runner runner(m_in, frame);
        runner.ExecBlock(decl.body);
        m_in.m_line = line;
        m_in.m_column = column;
        return decl.isSub ? Variant() : std::move(*result);
    }

    Variant EvalMember(const Expr& e)
    {
        if (e.left->name != "err" || Lookup("err"))
            Raise(ERR_OBJECT_REQUIRED, "Object required: '" + e.left->spelling + "'");
        const Interpreter::ErrState& err = m_in.m_err;
        if (e.name == "number" && !e.hasParens)
            return Variant::Long(err.number);
        if (e.name == "description" && !e.hasParens)
            return Variant::Str(err.description);
        if (e.name == "source" && !e.hasParens)
            return Variant::Str(err.source);
        if (e.name == "clear" || e.name == "raise") {
            CallErrMethod(e);
            return {};
        }
        Raise(ERR_NO_SUCH_METHOD, "Object doesn't support this property or method: 'Err." + e.spelling + "'");
    }

    void CallErrMethod(const Expr& e)
    {
        if (e.left->name != "err" || Lookup("err"))
            Raise(ERR_OBJECT_REQUIRED, "Object required: '" + e.left->spelling + "'");
        if (e.name == "clear" && e.args.empty()) {
            m_in.m_err = {};
            return;
        }
        if (e.name == "raise" && !e.args.empty() && e.args.size() <= 5 && e.args[0]->kind != ExprKind::Missing) {
            const std::int32_t number = ToLong(Eval(*e.args[0]));
            if (number <= 0 || number > 65535)
                Raise(ERR_INVALID_CALL);
            std::string description = ErrorText(number);
            if (e.args.size() > 2 && e.args[2]->kind != ExprKind::Missing)
                description = ToUtf8(Eval(*e.args[2]));
            Raise(number, description);
        }
        Raise(ERR_NO_SUCH_METHOD, "Object doesn't support this property or method: 'Err." + e.spelling + "'");
    }

    void Assign(const Expr& target, Variant value)
    {
        if (target.kind == ExprKind::Member) {
            if (target.left->name != "err" || Lookup("err"))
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
        if (!target.hasParens) {
            Variant* slot = AssignSlot(target);
            *slot = std::move(value);
            return;
        }
        Variant* slot = Lookup(target.name);
        if (!slot) {
            if (Explicit())
                Raise(ERR_UNDEFINED_VARIABLE, "Variable is undefined: '" + target.spelling + "'");
            Raise(FindProc(target.name) || IsBuiltinName(target.name) ? ERR_ILLEGAL_ASSIGNMENT : ERR_TYPE_MISMATCH);
        }
        if (!slot->IsArray())
            Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + target.spelling + "'");
        const std::vector<std::int32_t> subscripts = Subscripts(target.args);
        Array& array = slot->MutableArray();
        array.items[array.Index(subscripts)] = std::move(value);
    }

    Variant* DeclareSlot(const std::string& name)
    {
        return InProcedure() ? m_frame.Add(name) : Globals().Add(name);
    }

    void Dim(const Stmt& s)
    {
        for (const DimItem& item : s.dims) {
            Variant* slot = DeclareSlot(item.name);
            if (!item.isArray)
                continue;
            std::vector<std::int32_t> upper = Subscripts(item.bounds);
            *slot = Variant::MakeArray(Array::Make(std::move(upper), !item.bounds.empty()));
        }
    }

    void ReDim(const Stmt& s)
    {
        for (const DimItem& item : s.dims) {
            Variant* slot = Lookup(item.name);
            if (!slot) {
                if (FindProc(item.name) || IsBuiltinName(item.name))
                    Raise(ERR_ILLEGAL_ASSIGNMENT);
                slot = DeclareSlot(item.name);
            }
            if (slot->IsArray() && slot->ArrayRef()->fixed)
                Raise(ERR_FIXED_ARRAY);
            std::vector<std::int32_t> upper = Subscripts(item.bounds);
            std::shared_ptr<Array> fresh = Array::Make(upper, false);
            if (s.preserve && slot->IsArray() && !slot->ArrayRef()->upper.empty()) {
                const Array& old = *slot->ArrayRef();
                if (old.upper.size() != upper.size() ||
                    !std::equal(upper.begin(), upper.end() - 1, old.upper.begin()))
                    Raise(ERR_SUBSCRIPT);
                const std::size_t keep = std::min(old.items.size(), fresh->items.size());
                std::copy(old.items.begin(), old.items.begin() + static_cast<std::ptrdiff_t>(keep), fresh->items.begin());
            }
            *slot = Variant::MakeArray(std::move(fresh));
        }
    }

    static bool Truth(const Variant& value) { return !value.IsNull() && ToBool(value); }

    Flow Exec(const Stmt& s)
    {
        Step();
        m_in.m_line = s.line;
        m_in.m_column = s.column;
        switch (s.kind) {
        case StmtKind::Assign: {
            Variant value = Eval(*s.value);
            if (value.Type() == VType::Object)
                Raise(ERR_OBJECT_REQUIRED);
            Assign(*s.target, std::move(value));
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
            for (const ConstItem& item : s.consts)
                *DeclareSlot(item.name) = Eval(*item.value);
            return Flow::Normal;
        case StmtKind::If:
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
            m_frame.resumeNext = true;
            m_in.m_err = {};
            return Flow::Normal;
        case StmtKind::OnErrorGoto0:
            m_frame.resumeNext = false;
            m_in.m_err = {};
            return Flow::Normal;
        case StmtKind::Erase: {
            Variant* slot = Lookup(s.name);
            if (!slot || !slot->IsArray())
                Raise(ERR_TYPE_MISMATCH);
            if (slot->ArrayRef()->fixed) {
                Array& array = slot->MutableArray();
                std::fill(array.items.begin(), array.items.end(), Variant());
            } else {
                *slot = Variant::MakeArray(std::make_shared<Array>());
            }
            return Flow::Normal;
        }
        case StmtKind::Randomize:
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
        if (Variant* v = Lookup(target.name)) {
            if (!(InProcedure() && m_frame.decl->name == target.name && FindProc(target.name)))
                Raise(ERR_TYPE_MISMATCH, "Type mismatch: '" + target.spelling + "'");
            (void)v;
        }
        CallName(target, false);
    }

    // Flow of a loop body seen from the loop: its own Exit ends it, others pass out.
    static bool EndsLoop(Flow flow, Flow own, Flow& out)
    {
        if (flow == Flow::Normal)
            return false;
        out = flow == own ? Flow::Normal : flow;
        return true;
    }

    Flow ExecFor(const Stmt& s)
    {
        const Variant from = ToNumber(Eval(*s.value));
        const Variant to = ToNumber(Eval(*s.to));
        const Variant step = s.step ? ToNumber(Eval(*s.step)) : Variant::Int(1);
        if (from.IsNull() || to.IsNull() || step.IsNull())
            Raise(ERR_INVALID_NULL);
        const Expr counter = [&] {
            Expr e;
            e.kind = ExprKind::Name;
            e.name = s.name;
            e.spelling = s.name;
            return e;
        }();
        Variant* slot = AssignSlot(counter);
        *slot = from;
        const bool up = step.RawNumber() >= 0;
        while (true) {
            slot = AssignSlot(counter);
            const double current = ToDouble(*slot);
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
        const Variant collection = Eval(*s.value);
        if (!collection.IsArray())
            Raise(ERR_NOT_A_COLLECTION);
        Expr counter;
        counter.kind = ExprKind::Name;
        counter.name = s.name;
        counter.spelling = s.name;
        const std::shared_ptr<Array> items = collection.ArrayRef();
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
        auto keepGoing = [&] {
            const bool truth = Truth(Eval(*s.value));
            return s.until ? !truth : truth;
        };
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
};

// --- Interpreter

Interpreter::Interpreter(ScriptHostHooks hooks, ScriptLimits limits)
    : m_hooks(std::move(hooks)), m_limits(limits), m_globals(std::make_unique<Frame>())
{
}

Interpreter::~Interpreter() = default;

bool Interpreter::IsReservedName(std::string_view name)
{
    const std::string lower = Lower(name);
    return IsKeyword(lower) || IsBuiltinName(lower);
}

void Interpreter::BeginCall()
{
    m_steps = 0;
    m_depth = 0;
    m_deadline = std::chrono::steady_clock::now() + m_limits.time;
    m_stackBase = static_cast<const char*>(__builtin_frame_address(0));
    ResetStringBudget(m_limits.stringBytes);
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
    m_line = m_column = 0;
    try {
        BeginCall();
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

void Interpreter::Define(const std::shared_ptr<const Program>& program)
{
    for (const auto& decl : program->functions) {
        // A procedure takes the place of a global variable of its name.
        m_globals->names.erase(decl->name);
        m_procs[decl->name] = ProcEntry{program, decl.get()};
    }
}

bool Interpreter::AddCode(std::string_view utf8, ScriptFailure* failure)
{
    std::shared_ptr<const Program> program;
    try {
        const std::u16string text = FromUtf8(utf8);
        program = m_limits.cacheBlocks ? ParseCached(text) : Parse(text);
    } catch (const CompileError& error) {
        if (failure)
            *failure = {error.number, error.description, error.line, error.column, true};
        return false;
    }
    if (m_running)
        return Guarded([] {}, failure);
    Define(program);
    return Guarded(
        [&] {
            m_globals->resumeNext = false;
            m_globals->optionExplicit = program->optionExplicit;
            Runner runner(*this, *m_globals);
            runner.ExecBlock(program->statements);
        },
        failure);
}

bool Interpreter::HasProcedure(std::string_view name) const { return m_procs.count(Lower(name)) != 0; }

Interpreter::CallResult Interpreter::Call(std::string_view name, const std::vector<Variant>& args, Variant& result,
                                          ScriptFailure* failure)
{
    const auto found = m_procs.find(Lower(name));
    if (found == m_procs.end())
        return CallResult::notDefined;
    const ProcEntry proc = found->second; // the entry may be replaced while it runs
    const bool ok = Guarded(
        [&] {
            Frame frame;
            Runner runner(*this, frame);
            result = runner.CallWithValues(proc, args);
        },
        failure);
    return ok ? CallResult::ok : CallResult::failed;
}

bool Interpreter::SetStringGlobal(std::string_view name, std::string_view utf8)
{
    if (!IsIdentifier(name))
        return false;
    const std::string lower = Lower(name);
    if (IsKeyword(lower) || IsBuiltinName(lower) || m_procs.count(lower))
        return false;
    std::u16string text = FromUtf8(utf8);
    if (text.size() > kMaxStringLength)
        return false;
    *m_globals->Add(lower) = Variant::Str(std::move(text));
    return true;
}

std::optional<Variant> Interpreter::GetGlobal(std::string_view name) const
{
    if (const Variant* v = m_globals->Find(Lower(name)))
        return *v;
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
        m_seed = (bits + (bits >> 24)) & 0xFFFFFF;
    }
    m_seed = (m_seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
    m_lastRandom = static_cast<float>(m_seed) / 16777216.0f;
    return m_lastRandom;
}

void Interpreter::Randomize(std::optional<double> seed)
{
    const double value = seed ? *seed : static_cast<double>(std::time(nullptr) % 86400);
    const auto bits = static_cast<std::uint64_t>(std::llround(std::fabs(value) * 1000.0));
    m_seed = static_cast<std::uint32_t>((m_seed & 0xFF) | ((bits & 0xFFFF) << 8)) & 0xFFFFFF;
}

} // namespace glyph::vbs
