// The parse tree of one block of label script. A parsed block never changes after
// parsing, so one tree serves every engine that adds the same text.
#pragma once

#include "platform/vbscript/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace glyph::vbs {

struct Builtin;

// An error the parser reports: the language's compile error and where, 0-based
// within the block (column in UTF-16 units).
struct CompileError {
    int number = 0;
    std::string description;
    int line = 0;
    int column = 0;
};

enum class ExprKind {
    Literal,  // value
    Name,     // name, with args when written with parentheses
    Member,   // object.member: only Err has members
    Negate,   // left
    Not,      // left
    Binary,   // op, left, right
    Missing,  // an argument left out: f(1, , 3)
    NewObject // New Name: no classes exist
};

struct Expr {
    ExprKind kind = ExprKind::Literal;
    int line = 0, column = 0;
    Variant value;
    std::string name; // lower case
    std::string spelling; // as written, for messages
    BinOp op = BinOp::Add;
    // Name: resolved when the block is parsed. slot: the fixed variable of the enclosing
    // procedure (a parameter, its result or a declared local), -1 for any other name;
    // nameIndex: the name's entry in Program::names; builtin and constant: the built-in
    // function and constant of the name (used when no variable or procedure has it).
    int slot = -1;
    int nameIndex = -1;
    const Builtin* builtin = nullptr;
    const Variant* constant = nullptr;
    bool hasParens = false; // Name/Member written with an argument list
    bool parenthesized = false; // the whole expression stood in parentheses
    std::unique_ptr<Expr> left, right;
    std::vector<std::unique_ptr<Expr>> args;
};
using ExprPtr = std::unique_ptr<Expr>;

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

enum class StmtKind {
    Assign,   // target = value
    Set,      // Set target = value
    Call,     // target as a call
    Dim,      // dims
    ReDim,    // dims, preserve
    Const,    // consts
    If,       // branches, elseBlock
    Select,   // value, cases
    For,      // name, value (from), to, step, body
    ForEach,  // name, value (collection), body
    Do,       // value (condition or null), conditionAtEnd, until, body
    While,    // value, body
    Exit,     // exitKind
    OnErrorResumeNext,
    OnErrorGoto0,
    Erase,    // name
    Randomize // value (seed or null)
};

enum class ExitKind { Do, For, Function, Sub };

struct DimItem {
    std::string name;
    ExprPtr target; // the name as a Name expression
    std::vector<ExprPtr> bounds; // Dim a(3, 4); empty with isArray: Dim a()
    bool isArray = false;
};

struct ConstItem {
    std::string name;
    ExprPtr target; // the name as a Name expression
    ExprPtr value;
};

struct IfBranch {
    ExprPtr condition;
    Block body;
};

struct CaseTest {
    enum class Kind { Value, Range, Is } kind = Kind::Value;
    BinOp op = BinOp::Eq;
    ExprPtr first, second;
};

struct CaseClause {
    bool isElse = false;
    std::vector<CaseTest> tests;
    Block body;
};

struct Stmt {
    StmtKind kind = StmtKind::Call;
    int line = 0, column = 0;
    ExprPtr target, value, to, step; // For, For Each and Erase: target is the variable's name
    std::string name;
    std::vector<DimItem> dims;
    std::vector<ConstItem> consts;
    bool preserve = false;
    std::vector<IfBranch> branches;
    Block elseBlock;
    bool hasElse = false;
    std::vector<CaseClause> cases;
    Block body;
    bool conditionAtEnd = false;
    bool until = false;
    ExitKind exitKind = ExitKind::Do;
};

struct Param {
    std::string name;
    bool byRef = true;
    int slot = 0;
};

struct FunctionDecl {
    std::string name; // lower case
    bool isSub = false;
    std::vector<Param> params;
    std::vector<std::string> locals; // every name a Dim, ReDim or Const of the body declares
    // The fixed variables of a call, one per distinct name of the parameters, the
    // result and the locals, in that order.
    int slotCount = 0;
    int resultSlot = 0;
    Block body;
    bool optionExplicit = false;
    int line = 0, column = 0;
};

struct Program {
    // Every distinct (lower-case) name the block's expressions use; Expr::nameIndex
    // points here, so an engine binds each name once per block.
    std::vector<std::string> names;
    std::vector<std::unique_ptr<FunctionDecl>> functions;
    Block statements;
    bool optionExplicit = false;
};

// Parses one block; throws CompileError.
std::shared_ptr<const Program> Parse(std::u16string_view text);

// Parsed blocks by their (UTF-8) text: a bounded cache shared by every engine of the
// process.
std::shared_ptr<const Program> ParseCached(std::string_view utf8);

// True for the words the language keeps for itself.
bool IsKeyword(std::string_view lowerName);

} // namespace glyph::vbs
