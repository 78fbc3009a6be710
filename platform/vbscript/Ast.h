// The parse tree of one block of label script. A parsed block never changes after
// parsing, so one tree serves every engine that adds the same text.
#pragma once

#include "platform/vbscript/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace glyph::vbs {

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
    std::vector<ExprPtr> bounds; // Dim a(3, 4); empty with isArray: Dim a()
    bool isArray = false;
};

struct ConstItem {
    std::string name;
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
    ExprPtr target, value, to, step;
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
};

struct FunctionDecl {
    std::string name; // lower case
    bool isSub = false;
    std::vector<Param> params;
    std::vector<std::string> locals; // every name a Dim, ReDim or Const of the body declares
    Block body;
    bool optionExplicit = false;
    int line = 0, column = 0;
};

struct Program {
    std::vector<std::unique_ptr<FunctionDecl>> functions;
    Block statements;
    bool optionExplicit = false;
};

// Parses one block; throws CompileError.
std::shared_ptr<const Program> Parse(std::u16string_view text);

// Parsed blocks by their text: a bounded cache shared by every engine of the process.
std::shared_ptr<const Program> ParseCached(std::u16string_view text);

// True for the words the language keeps for itself.
bool IsKeyword(std::string_view lowerName);

} // namespace glyph::vbs
