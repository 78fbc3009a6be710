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

class CLabelNo;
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

    // Sets a global of the program to a string holding exactly the value, as an
    // assignment "name = value" in the program would, without any program text being
    // built from the data. A name the language keeps for itself (a keyword, or a
    // built-in function, statement or constant) is skipped: false, nothing changes.
    virtual bool SetStringGlobal(std::string_view /*name*/, std::string_view /*value*/) { return false; }
    // V_TOTALLABELS as the program left it: -1 when the program has none, values
    // below 1 give 0. The print engine reads it after OnBeginPrint.
    virtual int GetTotalLabels() { return -1; }
    // The errors since the last Start: setup failures and script errors, one line each.
    virtual std::vector<std::string> GetErrors() const { return {}; }
};

// Makes a new engine; installed by the program (and by tests). Without a factory no
// script runs.
using ScriptEngineFactory = std::function<std::unique_ptr<IScriptEngine>()>;
void SetScriptEngineFactory(ScriptEngineFactory factory);
// A new engine from the installed factory, or nullptr.
std::unique_ptr<IScriptEngine> CreateScriptEngine();

// For every variable of the list that is not a script variable and whose name is a
// valid identifier, sets the global of its name (IScriptEngine::SetStringGlobal) to
// its display value, or with a label to its value for that label.
void AddVariableLines(IScriptEngine& engine, const std::vector<CVariable*>& variables,
                      const CLabelNo* label = nullptr);

// Event names of the program.
inline constexpr std::string_view kScriptOnBeginPrint = "OnBeginPrint";
inline constexpr std::string_view kScriptOnBeginLabel = "OnBeginLabel";
inline constexpr std::string_view kScriptOnEndLabel = "OnEndLabel";
inline constexpr std::string_view kScriptOnEndPrint = "OnEndPrint";
inline constexpr std::string_view kScriptOnGetData = "OnGetData";

// The state argument of OnBeginPrint for an evaluation outside printing.
inline constexpr int SCRIPTSTATE_UPDATE = 0;

} // namespace glyph
