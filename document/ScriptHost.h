// What the document and its variables need of a script engine. The engine itself
// (an interpreter of label scripts) implements IScriptEngine; the document, the
// variables and the print engine only assemble programs through it, always in the
// same order: Start, the job values, one line per visible variable, the common
// functions, the document script, then the events and the OnGetData calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CVariable;

// The V_ values a program sees. The counters start at 1; the print total has no
// meaning until whoever starts the program sets it.
struct ScriptJobValues {
    int page = 1;
    int copy = 1;
    int row = 1;
    int column = 1;
    int labelNo = 1;
    int totalLabels = 1;
    int startNo = 1;
    int printTotal = 0;
    std::string title;
    std::string printer;
};

class IScriptEngine {
public:
    virtual ~IScriptEngine() = default;

    // False, doing nothing, while scripting is switched off or the engine cannot start.
    virtual bool Start() = 0;
    // Adds and runs one block of script; false when it does not parse or run.
    virtual bool AddCode(std::string_view code) = 0;
    // The values DefineValueVariables writes into the program.
    virtual void SetJobValues(const ScriptJobValues& values) = 0;
    // Adds the block that assigns the V_ values.
    virtual bool DefineValueVariables() = 0;
    // Calls a global function of the program; argument -1 calls it without one.
    // False when the function is not defined or fails.
    virtual bool Invoke(std::string_view name, std::string& result, int argument = -1) = 0;
    virtual bool Close() = 0;
};

// Makes a new engine; installed by the program (and by tests). Without a factory no
// script runs.
using ScriptEngineFactory = std::function<std::unique_ptr<IScriptEngine>()>;
void SetScriptEngineFactory(ScriptEngineFactory factory);
// A new engine from the installed factory, or nullptr.
std::unique_ptr<IScriptEngine> CreateScriptEngine();

// The value as a string literal of the script language: a double quote doubled, a
// carriage return or line feed joined in as Chr(13) or Chr(10).
std::string ScriptStringLiteral(std::string_view value);
// "name = <literal>\r\n".
std::string ScriptAssignmentLine(std::string_view name, std::string_view value);
// Adds one assignment block per variable of the list that is not a script variable
// and whose name is a valid identifier: the variable's display value under its name.
void AddVariableLines(IScriptEngine& engine, const std::vector<CVariable*>& variables);

// Event names of the program.
inline constexpr std::string_view kScriptOnBeginPrint = "OnBeginPrint";
inline constexpr std::string_view kScriptOnBeginLabel = "OnBeginLabel";
inline constexpr std::string_view kScriptOnEndLabel = "OnEndLabel";
inline constexpr std::string_view kScriptOnEndPrint = "OnEndPrint";
inline constexpr std::string_view kScriptOnGetData = "OnGetData";

// The state argument of OnBeginPrint for an evaluation outside printing.
inline constexpr int SCRIPTSTATE_UPDATE = 0;

} // namespace glyph
