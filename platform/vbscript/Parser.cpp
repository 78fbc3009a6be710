// Lexer and recursive-descent parser of the script language, and the cache of parsed
// blocks.
#include "platform/vbscript/Ast.h"
#include "platform/vbscript/Builtins.h"
#include "platform/vbscript/Lexer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

namespace glyph::vbs {

namespace {

constexpr int kMaxNesting = 200;
// Binary operators in one statement: a chain of them is a tree as deep as it is long,
// which running and freeing walk recursively.
constexpr int kMaxOperators = 1000;

constexpr std::array kKeywords = {
    "and", "byref", "byval", "call", "case", "class", "const", "dim", "do", "each", "else", "elseif", "empty",
    "end", "eqv", "erase", "error", "exit", "false", "for", "function", "get", "goto", "if", "imp", "in", "is",
    "let", "loop", "me", "mod", "new", "next", "not", "nothing", "null", "on", "option", "or", "preserve",
    "private", "property", "public", "redim", "rem", "resume", "select", "set", "step", "stop", "sub", "then",
    "to", "true", "until", "wend", "while", "with", "xor"};

// --- fixed variables of a procedure: each name of its body that is a parameter, the
// result or a declared local gets the index of that variable in the call's frame.

using SlotNames = std::unordered_map<std::string_view, int>;

void ResolveExpr(Expr* expr, const SlotNames& slots)
{
    if (!expr)
        return;
    if (expr->kind == ExprKind::Name) {
        const auto found = slots.find(expr->name);
        expr->slot = found == slots.end() ? -1 : found->second;
    }
    ResolveExpr(expr->left.get(), slots);
    ResolveExpr(expr->right.get(), slots);
    for (const ExprPtr& arg : expr->args)
        ResolveExpr(arg.get(), slots);
}

void ResolveBlock(Block& block, const SlotNames& slots)
{
    for (const auto& stmt : block) {
        for (Expr* expr : {stmt->target.get(), stmt->value.get(), stmt->to.get(), stmt->step.get()})
            ResolveExpr(expr, slots);
        for (DimItem& item : stmt->dims) {
            ResolveExpr(item.target.get(), slots);
            for (const ExprPtr& bound : item.bounds)
                ResolveExpr(bound.get(), slots);
        }
        for (ConstItem& item : stmt->consts) {
            ResolveExpr(item.target.get(), slots);
            ResolveExpr(item.value.get(), slots);
        }
        for (IfBranch& branch : stmt->branches) {
            ResolveExpr(branch.condition.get(), slots);
            ResolveBlock(branch.body, slots);
        }
        ResolveBlock(stmt->elseBlock, slots);
        for (CaseClause& clause : stmt->cases) {
            for (CaseTest& test : clause.tests) {
                ResolveExpr(test.first.get(), slots);
                ResolveExpr(test.second.get(), slots);
            }
            ResolveBlock(clause.body, slots);
        }
        ResolveBlock(stmt->body, slots);
    }
}

// Slots in the order a call makes its variables: parameters, the result, the locals;
// a name met again shares the slot of its first place.
void AssignSlots(FunctionDecl& decl)
{
    SlotNames slots;
    auto slotOf = [&](const std::string& name) {
        return slots.try_emplace(name, static_cast<int>(slots.size())).first->second;
    };
    for (Param& param : decl.params)
        param.slot = slotOf(param.name);
    decl.resultSlot = slotOf(decl.name);
    for (const std::string& local : decl.locals)
        slotOf(local);
    decl.slotCount = static_cast<int>(slots.size());
    ResolveBlock(decl.body, slots);
}

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    std::shared_ptr<Program> Run()
    {
        auto program = std::make_shared<Program>();
        m_program = program.get();
        SkipSeparators();
        if (IsWord("option")) {
            Next();
            ExpectWord("explicit", 1002);
            program->optionExplicit = true;
            EndOfStatement();
        }
        while (Peek().kind != Tok::End) {
            SkipSeparators();
            if (Peek().kind == Tok::End)
                break;
            std::size_t save = m_pos;
            if (IsWord("public") || IsWord("private"))
                Next();
            if (IsWord("function") || IsWord("sub")) {
                program->functions.push_back(ParseProcedure());
                continue;
            }
            if (IsWord("class"))
                Fail(1052, Peek().line, Peek().column);
            m_pos = save;
            program->statements.push_back(ParseStatement(true));
            EndOfStatement();
        }
        return program;
    }

private:
    const Token& Peek(std::size_t ahead = 0) const { return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)]; }
    const Token& Next() { return m_tokens[std::min(m_pos++, m_tokens.size() - 1)]; }
    bool IsWord(std::string_view word, std::size_t ahead = 0) const
    {
        return Peek(ahead).kind == Tok::Ident && Peek(ahead).text == word;
    }
    bool IsOp(std::string_view op) const { return Peek().kind == Tok::Op && Peek().text == op; }
    [[noreturn]] void FailHere(int number) const { Fail(number, Peek().line, Peek().column); }
    void ExpectWord(std::string_view word, int error)
    {
        if (!IsWord(word))
            FailHere(error);
        Next();
    }
    void ExpectOp(std::string_view op, int error)
    {
        if (!IsOp(op))
            FailHere(error);
        Next();
    }
    bool AtStatementEnd() const
    {
        const Tok kind = Peek().kind;
        return kind == Tok::Newline || kind == Tok::Colon || kind == Tok::End;
    }
    void SkipSeparators()
    {
        while (Peek().kind == Tok::Newline || Peek().kind == Tok::Colon)
            Next();
    }
    void EndOfStatement()
    {
        if (m_singleLineIf > 0 && IsWord("else"))
            return;
        if (!AtStatementEnd())
            FailHere(1025);
    }

    std::string ExpectName()
    {
        if (Peek().kind != Tok::Ident || IsKeyword(Peek().text))
            FailHere(1010);
        return Next().text;
    }

    struct DepthGuard {
        explicit DepthGuard(Parser& parser) : p(parser)
        {
            if (++p.m_depth > kMaxNesting)
                p.FailHere(ERR_OUT_OF_STACK);
        }
        ~DepthGuard() { --p.m_depth; }
        Parser& p;
    };

    // The name's entry in the block's table of names.
    int Intern(const std::string& name)
    {
        const auto [found, added] = m_nameIndex.try_emplace(name, static_cast<int>(m_program->names.size()));
        if (added)
            m_program->names.push_back(name);
        return found->second;
    }

    // A Name expression of a name already read (a declared or counted variable).
    ExprPtr NameExpr(const std::string& name, std::string spelling, const Token& at)
    {
        auto expr = std::make_unique<Expr>();
        expr->kind = ExprKind::Name;
        expr->line = at.line;
        expr->column = at.column;
        expr->name = name;
        expr->spelling = std::move(spelling);
        BindName(*expr);
        return expr;
    }

    void BindName(Expr& expr)
    {
        expr.nameIndex = Intern(expr.name);
        expr.builtin = FindBuiltin(expr.name);
        expr.constant = FindConstant(expr.name);
    }

    void Declare(const std::string& name)
    {
        if (m_function && std::find(m_function->locals.begin(), m_function->locals.end(), name) == m_function->locals.end())
            m_function->locals.push_back(name);
    }

    std::unique_ptr<FunctionDecl> ParseProcedure()
    {
        auto decl = std::make_unique<FunctionDecl>();
        decl->isSub = IsWord("sub");
        decl->line = Peek().line;
        decl->column = Peek().column;
        Next();
        decl->name = ExpectName();
        decl->optionExplicit = m_program->optionExplicit;
        if (IsOp("(")) {
            Next();
            while (!IsOp(")")) {
                Param param;
                if (IsWord("byval")) {
                    param.byRef = false;
                    Next();
                } else if (IsWord("byref")) {
                    Next();
                }
                param.name = ExpectName();
                if (IsOp("(")) { // an array parameter: a(
                    Next();
                    ExpectOp(")", 1006);
                }
                decl->params.push_back(std::move(param));
                if (!IsOp(","))
                    break;
                Next();
            }
            ExpectOp(")", 1006);
        }
        EndOfStatement();
        m_function = decl.get();
        m_exitKind = decl->isSub ? ExitKind::Sub : ExitKind::Function;
        decl->body = ParseBlock({"end"});
        m_function = nullptr;
        AssignSlots(*decl);
        ExpectWord("end", 1014);
        ExpectWord(decl->isSub ? "sub" : "function", decl->isSub ? 1016 : 1015);
        EndOfStatement();
        return decl;
    }

    // Statements up to one of the closing words (not consumed).
    Block ParseBlock(std::initializer_list<std::string_view> closers)
    {
        DepthGuard guard(*this);
        Block block;
        while (true) {
            SkipSeparators();
            if (Peek().kind == Tok::End)
                return block;
            for (std::string_view closer : closers)
                if (IsWord(closer))
                    return block;
            block.push_back(ParseStatement(false));
            EndOfStatement();
        }
    }

    std::unique_ptr<Stmt> NewStmt(StmtKind kind, const Token& at)
    {
        auto stmt = std::make_unique<Stmt>();
        stmt->kind = kind;
        stmt->line = at.line;
        stmt->column = at.column;
        return stmt;
    }

    std::unique_ptr<Stmt> ParseStatement(bool topLevel)
    {
        m_operators = 0;
        const Token start = Peek();
        if (start.kind != Tok::Ident)
            FailHere(1024);
        const std::string& word = start.text;
        if (word == "dim" || ((word == "public" || word == "private") && topLevel)) {
            Next();
            if (IsWord("const"))
                return ParseConst(start);
            return ParseDim(start, StmtKind::Dim);
        }
        if (word == "redim") {
            Next();
            return ParseDim(start, StmtKind::ReDim);
        }
        if (word == "const") {
            return ParseConst(start);
        }
        if (word == "if")
            return ParseIf();
        if (word == "select")
            return ParseSelect();
        if (word == "for")
            return ParseFor();
        if (word == "do")
            return ParseDo();
        if (word == "while") {
            Next();
            auto stmt = NewStmt(StmtKind::While, start);
            stmt->value = ParseExpression();
            EndOfStatement();
            stmt->body = ParseBlock({"wend"});
            ExpectWord("wend", 1018);
            return stmt;
        }
        if (word == "exit") {
            Next();
            auto stmt = NewStmt(StmtKind::Exit, start);
            if (IsWord("do"))
                stmt->exitKind = ExitKind::Do;
            else if (IsWord("for"))
                stmt->exitKind = ExitKind::For;
            else if (IsWord("function") && m_function && !m_function->isSub)
                stmt->exitKind = ExitKind::Function;
            else if (IsWord("sub") && m_function && m_function->isSub)
                stmt->exitKind = ExitKind::Sub;
            else
                FailHere(1039);
            if ((stmt->exitKind == ExitKind::Do && m_doDepth == 0) || (stmt->exitKind == ExitKind::For && m_forDepth == 0))
                FailHere(1039);
            Next();
            return stmt;
        }
        if (word == "on") {
            Next();
            ExpectWord("error", 1002);
            if (IsWord("resume")) {
                Next();
                ExpectWord("next", 1002);
                return NewStmt(StmtKind::OnErrorResumeNext, start);
            }
            ExpectWord("goto", 1002);
            if (Peek().kind != Tok::Number || Peek().value.RawNumber() != 0)
                FailHere(1002);
            Next();
            return NewStmt(StmtKind::OnErrorGoto0, start);
        }
        if (word == "call") {
            Next();
            auto stmt = NewStmt(StmtKind::Call, start);
            stmt->target = ParseTarget();
            return stmt;
        }
        if (word == "set" || word == "let") {
            Next();
            auto stmt = NewStmt(word == "set" ? StmtKind::Set : StmtKind::Assign, start);
            stmt->target = ParseTarget();
            ExpectOp("=", 1011);
            stmt->value = ParseExpression();
            return stmt;
        }
        if (word == "erase") {
            Next();
            auto stmt = NewStmt(StmtKind::Erase, start);
            const Token& at = Peek();
            stmt->name = ExpectName();
            stmt->target = NameExpr(stmt->name, stmt->name, at);
            return stmt;
        }
        if (word == "randomize") {
            Next();
            auto stmt = NewStmt(StmtKind::Randomize, start);
            if (!AtStatementEnd())
                stmt->value = ParseExpression();
            return stmt;
        }
        if (word == "stop") {
            Next();
            return NewStmt(StmtKind::Randomize, start); // a breakpoint: nothing to do without a debugger
        }
        if (word == "option")
            FailHere(1042);
        if (word == "class")
            FailHere(1052);
        if (IsKeyword(word))
            FailHere(1024);
        return ParseAssignOrCall(start);
    }

    std::unique_ptr<Stmt> ParseAssignOrCall(const Token& start)
    {
        const std::size_t save = m_pos;
        ExprPtr target = ParseTarget();
        if (IsOp("=")) {
            Next();
            auto stmt = NewStmt(StmtKind::Assign, start);
            stmt->target = std::move(target);
            stmt->value = ParseExpression();
            return stmt;
        }
        auto stmt = NewStmt(StmtKind::Call, start);
        if (AtStatementEnd() || (m_singleLineIf > 0 && IsWord("else"))) {
            // f or f(x): one argument in parentheses is passed by value.
            if (target->hasParens && target->args.size() > 1)
                Fail(1044, start.line, start.column);
            if (target->hasParens && target->args.size() == 1 && target->args[0])
                target->args[0]->parenthesized = true;
            stmt->target = std::move(target);
            return stmt;
        }
        // f a, b: the arguments follow without parentheses; reparse them from after the name.
        m_pos = save;
        stmt->target = ParseTarget(true);
        std::vector<ExprPtr> args;
        while (true) {
            if (IsOp(","))
                args.push_back(MissingArg());
            else
                args.push_back(ParseExpression());
            if (!IsOp(","))
                break;
            Next();
            if (AtStatementEnd())
                args.push_back(MissingArg());
        }
        stmt->target->args = std::move(args);
        stmt->target->hasParens = true;
        return stmt;
    }

    ExprPtr MissingArg()
    {
        auto expr = std::make_unique<Expr>();
        expr->kind = ExprKind::Missing;
        expr->line = Peek().line;
        expr->column = Peek().column;
        return expr;
    }

    // name, name(args), name.member, name.member(args); bareCall stops before the
    // arguments of the last name.
    ExprPtr ParseTarget(bool bareCall = false)
    {
        const Token& at = Peek();
        auto expr = std::make_unique<Expr>();
        expr->kind = ExprKind::Name;
        expr->line = at.line;
        expr->column = at.column;
        expr->spelling = Peek().spelling;
        expr->name = ExpectName();
        BindName(*expr);
        if (IsOp(".")) {
            Next();
            auto member = std::make_unique<Expr>();
            member->kind = ExprKind::Member;
            member->line = at.line;
            member->column = at.column;
            member->spelling = Peek().spelling;
            if (Peek().kind != Tok::Ident)
                FailHere(1010);
            member->name = Next().text;
            member->left = std::move(expr);
            expr = std::move(member);
        }
        if (!bareCall && IsOp("(")) {
            ParseArgs(*expr);
        }
        return expr;
    }

    void ParseArgs(Expr& expr)
    {
        ExpectOp("(", 1005);
        expr.hasParens = true;
        if (IsOp(")")) {
            Next();
            return;
        }
        while (true) {
            if (IsOp(",") || IsOp(")"))
                expr.args.push_back(MissingArg());
            else
                expr.args.push_back(ParseExpression());
            if (!IsOp(","))
                break;
            Next();
        }
        ExpectOp(")", 1006);
    }

    std::unique_ptr<Stmt> ParseDim(const Token& start, StmtKind kind)
    {
        auto stmt = NewStmt(kind, start);
        if (kind == StmtKind::ReDim && IsWord("preserve")) {
            Next();
            stmt->preserve = true;
        }
        while (true) {
            DimItem item;
            const Token& at = Peek();
            item.name = ExpectName();
            item.target = NameExpr(item.name, at.spelling, at);
            if (IsOp("(")) {
                Next();
                item.isArray = true;
                while (!IsOp(")")) {
                    item.bounds.push_back(ParseExpression());
                    if (!IsOp(","))
                        break;
                    Next();
                }
                ExpectOp(")", 1006);
            }
            if (kind == StmtKind::ReDim && item.bounds.empty())
                FailHere(1005);
            Declare(item.name);
            stmt->dims.push_back(std::move(item));
            if (!IsOp(","))
                break;
            Next();
        }
        return stmt;
    }

    std::unique_ptr<Stmt> ParseConst(const Token& start)
    {
        Next(); // const
        auto stmt = NewStmt(StmtKind::Const, start);
        while (true) {
            ConstItem item;
            const Token& at = Peek();
            item.name = ExpectName();
            item.target = NameExpr(item.name, at.spelling, at);
            ExpectOp("=", 1011);
            item.value = ParseExpression();
            Declare(item.name);
            stmt->consts.push_back(std::move(item));
            if (!IsOp(","))
                break;
            Next();
        }
        return stmt;
    }

    std::unique_ptr<Stmt> ParseIf()
    {
        const Token start = Next();
        auto stmt = NewStmt(StmtKind::If, start);
        IfBranch first;
        first.condition = ParseExpression();
        ExpectWord("then", 1017);
        if (!AtStatementEnd() || Peek().kind == Tok::Colon) {
            // One line: If c Then a : b Else d : e
            if (Peek().kind == Tok::Colon)
                Next();
            ++m_singleLineIf;
            first.body = ParseLineStatements();
            stmt->branches.push_back(std::move(first));
            if (IsWord("else")) {
                Next();
                stmt->hasElse = true;
                stmt->elseBlock = ParseLineStatements();
            }
            --m_singleLineIf;
            if (IsWord("end") && IsWord("if", 1)) { // tolerated after a one-line If
                Next();
                Next();
            }
            return stmt;
        }
        first.body = ParseBlock({"elseif", "else", "end"});
        stmt->branches.push_back(std::move(first));
        while (IsWord("elseif")) {
            Next();
            IfBranch branch;
            branch.condition = ParseExpression();
            ExpectWord("then", 1017);
            branch.body = ParseBlock({"elseif", "else", "end"});
            stmt->branches.push_back(std::move(branch));
        }
        if (IsWord("else")) {
            Next();
            stmt->hasElse = true;
            stmt->elseBlock = ParseBlock({"end"});
        }
        ExpectWord("end", 1014);
        ExpectWord("if", 1012);
        return stmt;
    }

    Block ParseLineStatements()
    {
        DepthGuard guard(*this);
        Block block;
        while (Peek().kind != Tok::Newline && Peek().kind != Tok::End && !IsWord("else")) {
            if (Peek().kind == Tok::Colon) {
                Next();
                continue;
            }
            if (IsWord("end") && IsWord("if", 1))
                break;
            block.push_back(ParseStatement(false));
            EndOfStatement();
        }
        return block;
    }

    std::unique_ptr<Stmt> ParseSelect()
    {
        const Token start = Next();
        ExpectWord("case", 1021);
        auto stmt = NewStmt(StmtKind::Select, start);
        stmt->value = ParseExpression();
        EndOfStatement();
        SkipSeparators();
        while (IsWord("case")) {
            Next();
            CaseClause clause;
            if (IsWord("else")) {
                Next();
                clause.isElse = true;
            } else {
                while (true) {
                    CaseTest test;
                    if (IsWord("is")) {
                        Next();
                        test.kind = CaseTest::Kind::Is;
                        test.op = ComparisonOp();
                        test.first = ParseConcat();
                    } else {
                        test.first = ParseExpression();
                        if (IsWord("to")) {
                            Next();
                            test.kind = CaseTest::Kind::Range;
                            test.second = ParseExpression();
                        }
                    }
                    clause.tests.push_back(std::move(test));
                    if (!IsOp(","))
                        break;
                    Next();
                }
            }
            clause.body = ParseBlock({"case", "end"});
            const bool wasElse = clause.isElse;
            stmt->cases.push_back(std::move(clause));
            if (wasElse)
                break;
        }
        ExpectWord("end", 1014);
        ExpectWord("select", 1022);
        return stmt;
    }

    BinOp ComparisonOp()
    {
        static const std::pair<std::string_view, BinOp> kOps[] = {{"=", BinOp::Eq}, {"<>", BinOp::Ne}, {"<", BinOp::Lt},
                                                                 {"<=", BinOp::Le}, {">", BinOp::Gt}, {">=", BinOp::Ge}};
        for (const auto& [text, op] : kOps) {
            if (IsOp(text)) {
                Next();
                return op;
            }
        }
        FailHere(1002);
    }

    std::unique_ptr<Stmt> ParseFor()
    {
        const Token start = Next();
        if (IsWord("each")) {
            Next();
            auto stmt = NewStmt(StmtKind::ForEach, start);
            const Token& at = Peek();
            stmt->name = ExpectName();
            stmt->target = NameExpr(stmt->name, stmt->name, at);
            ExpectWord("in", 1046);
            stmt->value = ParseExpression();
            EndOfStatement();
            ++m_forDepth;
            stmt->body = ParseBlock({"next"});
            --m_forDepth;
            ExpectWord("next", 1020);
            return stmt;
        }
        auto stmt = NewStmt(StmtKind::For, start);
        const Token& at = Peek();
        stmt->name = ExpectName();
        stmt->target = NameExpr(stmt->name, stmt->name, at);
        ExpectOp("=", 1011);
        stmt->value = ParseExpression();
        ExpectWord("to", 1013);
        stmt->to = ParseExpression();
        if (IsWord("step")) {
            Next();
            stmt->step = ParseExpression();
        }
        EndOfStatement();
        ++m_forDepth;
        stmt->body = ParseBlock({"next"});
        --m_forDepth;
        ExpectWord("next", 1020);
        if (Peek().kind == Tok::Ident && !IsKeyword(Peek().text))
            Next(); // Next i
        return stmt;
    }

    std::unique_ptr<Stmt> ParseDo()
    {
        const Token start = Next();
        auto stmt = NewStmt(StmtKind::Do, start);
        if (IsWord("while") || IsWord("until")) {
            stmt->until = IsWord("until");
            Next();
            stmt->value = ParseExpression();
        }
        EndOfStatement();
        ++m_doDepth;
        stmt->body = ParseBlock({"loop"});
        --m_doDepth;
        ExpectWord("loop", 1019);
        if (!stmt->value && (IsWord("while") || IsWord("until"))) {
            stmt->until = IsWord("until");
            stmt->conditionAtEnd = true;
            Next();
            stmt->value = ParseExpression();
        } else if (!AtStatementEnd()) {
            FailHere(1027);
        }
        return stmt;
    }

    // --- expressions, lowest precedence first

    ExprPtr MakeBinary(BinOp op, ExprPtr left, ExprPtr right, const Token& at)
    {
        if (++m_operators > kMaxOperators)
            Fail(ERR_OUT_OF_STACK, at.line, at.column);
        auto expr = std::make_unique<Expr>();
        expr->kind = ExprKind::Binary;
        expr->op = op;
        expr->line = at.line;
        expr->column = at.column;
        expr->left = std::move(left);
        expr->right = std::move(right);
        return expr;
    }

    ExprPtr ParseExpression()
    {
        DepthGuard guard(*this);
        return ParseWordLevel(0);
    }

    // Imp, Eqv, Xor, Or, And: left-associative, lowest first.
    ExprPtr ParseWordLevel(int level)
    {
        static constexpr std::pair<std::string_view, BinOp> kLevels[] = {
            {"imp", BinOp::Imp}, {"eqv", BinOp::Eqv}, {"xor", BinOp::Xor}, {"or", BinOp::Or}, {"and", BinOp::And}};
        if (level == 5)
            return ParseNot();
        ExprPtr left = ParseWordLevel(level + 1);
        while (IsWord(kLevels[level].first)) {
            const Token at = Next();
            left = MakeBinary(kLevels[level].second, std::move(left), ParseWordLevel(level + 1), at);
        }
        return left;
    }

    ExprPtr ParseNot()
    {
        if (IsWord("not")) {
            DepthGuard guard(*this);
            const Token at = Next();
            auto expr = std::make_unique<Expr>();
            expr->kind = ExprKind::Not;
            expr->line = at.line;
            expr->column = at.column;
            expr->left = ParseNot();
            return expr;
        }
        return ParseComparison();
    }

    ExprPtr ParseComparison()
    {
        ExprPtr left = ParseConcat();
        while (true) {
            BinOp op;
            if (IsWord("is"))
                op = BinOp::Is;
            else if (IsOp("="))
                op = BinOp::Eq;
            else if (IsOp("<>"))
                op = BinOp::Ne;
            else if (IsOp("<"))
                op = BinOp::Lt;
            else if (IsOp("<="))
                op = BinOp::Le;
            else if (IsOp(">"))
                op = BinOp::Gt;
            else if (IsOp(">="))
                op = BinOp::Ge;
            else
                return left;
            const Token at = Next();
            left = MakeBinary(op, std::move(left), ParseConcat(), at);
        }
    }

    // &, then + -, Mod, \\, * /: left-associative, lowest first.
    ExprPtr ParseConcat() { return ParseArithmetic(0); }

    ExprPtr ParseArithmetic(int level)
    {
        struct Level {
            std::string_view first, second; // operators; a word operator is spelt in lower case
            BinOp firstOp, secondOp;
        };
        static constexpr Level kLevels[] = {{"&", "", BinOp::Concat, BinOp::Concat},
                                            {"+", "-", BinOp::Add, BinOp::Sub},
                                            {"mod", "", BinOp::Mod, BinOp::Mod},
                                            {"\\", "", BinOp::IntDiv, BinOp::IntDiv},
                                            {"*", "/", BinOp::Mul, BinOp::Div}};
        if (level == static_cast<int>(std::size(kLevels)))
            return ParseUnary();
        const Level& l = kLevels[level];
        auto matches = [&](std::string_view text) {
            return !text.empty() && (text == "mod" ? IsWord(text) : IsOp(text));
        };
        ExprPtr left = ParseArithmetic(level + 1);
        while (matches(l.first) || matches(l.second)) {
            const BinOp op = matches(l.first) ? l.firstOp : l.secondOp;
            const Token at = Next();
            left = MakeBinary(op, std::move(left), ParseArithmetic(level + 1), at);
        }
        return left;
    }

    ExprPtr ParseUnary()
    {
        if (IsOp("-") || IsOp("+")) {
            DepthGuard guard(*this);
            const Token at = Next();
            ExprPtr operand = ParseUnary();
            if (at.text == "+")
                return operand;
            if (operand->kind == ExprKind::Literal && operand->value.IsNumeric()) {
                operand->value = Negate(operand->value);
                return operand;
            }
            auto expr = std::make_unique<Expr>();
            expr->kind = ExprKind::Negate;
            expr->line = at.line;
            expr->column = at.column;
            expr->left = std::move(operand);
            return expr;
        }
        return ParsePower();
    }

    ExprPtr ParsePower()
    {
        ExprPtr left = ParsePrimary();
        while (IsOp("^")) {
            const Token at = Next();
            ExprPtr right;
            if (IsOp("-") || IsOp("+")) {
                DepthGuard guard(*this);
                const Token sign = Next();
                right = ParsePrimary();
                if (sign.text == "-") {
                    auto negate = std::make_unique<Expr>();
                    negate->kind = ExprKind::Negate;
                    negate->line = sign.line;
                    negate->column = sign.column;
                    negate->left = std::move(right);
                    right = std::move(negate);
                }
            } else {
                right = ParsePrimary();
            }
            left = MakeBinary(BinOp::Pow, std::move(left), std::move(right), at);
        }
        return left;
    }

    ExprPtr ParsePrimary()
    {
        const Token& at = Peek();
        auto expr = std::make_unique<Expr>();
        expr->line = at.line;
        expr->column = at.column;
        switch (at.kind) {
        case Tok::Number:
        case Tok::String:
        case Tok::Date:
            expr->kind = ExprKind::Literal;
            expr->value = Next().value;
            return expr;
        case Tok::Op:
            if (at.text == "(") {
                DepthGuard guard(*this);
                Next();
                ExprPtr inner = ParseExpression();
                ExpectOp(")", 1006);
                inner->parenthesized = true;
                return inner;
            }
            FailHere(1023);
        case Tok::Ident:
            break;
        default:
            FailHere(1023);
        }
        const std::string& word = at.text;
        if (word == "true" || word == "false") {
            expr->kind = ExprKind::Literal;
            expr->value = Variant::Bool(word == "true");
            Next();
            return expr;
        }
        if (word == "empty" || word == "null" || word == "nothing") {
            expr->kind = ExprKind::Literal;
            expr->value = word == "empty" ? Variant() : (word == "null" ? Variant::Null() : Variant::Nothing());
            Next();
            return expr;
        }
        if (word == "new") {
            Next();
            expr->kind = ExprKind::NewObject;
            expr->spelling = Peek().spelling;
            expr->name = ExpectName();
            return expr;
        }
        if (IsKeyword(word))
            FailHere(1023);
        return ParseTarget();
    }

    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    int m_depth = 0;
    int m_operators = 0; // binary operators of the statement being parsed
    int m_singleLineIf = 0;
    int m_doDepth = 0;
    int m_forDepth = 0;
    ExitKind m_exitKind = ExitKind::Function;
    FunctionDecl* m_function = nullptr;
    Program* m_program = nullptr;
    std::unordered_map<std::string, int> m_nameIndex;
};

// --- the cache of parsed blocks

constexpr std::size_t kCacheEntries = 64;
constexpr std::size_t kCacheMaxText = 256 * 1024; // longer blocks are parsed each time

struct Cache {
    std::mutex mutex;
    std::list<std::pair<std::string, std::shared_ptr<const Program>>> order; // most recent first
    std::unordered_map<std::string_view, decltype(order)::iterator> index;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

} // namespace

bool IsKeyword(std::string_view lowerName)
{
    return std::find(kKeywords.begin(), kKeywords.end(), lowerName) != kKeywords.end();
}

std::shared_ptr<const Program> Parse(std::u16string_view text)
{
    Parser parser(Tokenize(text));
    return parser.Run();
}

std::shared_ptr<const Program> ParseCached(std::string_view text)
{
    if (text.size() > kCacheMaxText)
        return Parse(FromUtf8(text));
    Cache& cache = TheCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto found = cache.index.find(text); found != cache.index.end()) {
            cache.order.splice(cache.order.begin(), cache.order, found->second);
            return found->second->second;
        }
    }
    // Blocks that fail to parse are not kept: the error is thrown again each time.
    std::shared_ptr<const Program> program = Parse(FromUtf8(text));
    std::lock_guard lock(cache.mutex);
    if (cache.index.find(text) == cache.index.end()) {
        cache.order.emplace_front(std::string(text), program);
        cache.index.emplace(cache.order.front().first, cache.order.begin());
        if (cache.order.size() > kCacheEntries) {
            cache.index.erase(cache.order.back().first);
            cache.order.pop_back();
        }
    }
    return program;
}

} // namespace glyph::vbs
