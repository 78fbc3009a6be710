// The script engine of the program: IScriptEngine over the label-script interpreter.
// Setup failures and script errors become entries of its error list, never messages;
// a block that fails to parse or run leaves a dead engine that answers false until
// it is started again.
#pragma once

#include "document/ScriptHost.h"
#include "platform/vbscript/Interpreter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The failure code the engine reports for a block that does not parse or run.
inline constexpr unsigned long SCRIPT_E_REPORTED = 0x80020101ul;

class CScriptEngine final : public IScriptEngine {
public:
    explicit CScriptEngine(vbs::ScriptLimits limits = {});
    ~CScriptEngine() override;

    bool Start() override;
    bool AddCode(std::string_view code) override;
    void SetJobValues(const ScriptJobValues& values) override;
    bool DefineValueVariables() override;
    bool Invoke(std::string_view name, std::string& result, int argument = -1) override;
    bool Close() override;
    bool SetStringGlobal(std::string_view name, std::string_view value) override;
    int GetTotalLabels() override;
    std::vector<std::string> GetErrors() const override { return m_errors; }

    // A failure code adds "COM Error: 0x%08lx\n" with the code and the message to the
    // error list and answers false; success answers true.
    bool CheckResult(unsigned long code, std::string_view message);

private:
    void ReportScriptError(const vbs::ScriptFailure& failure);

    ScriptJobValues m_values;
    vbs::ScriptLimits m_limits;
    std::unique_ptr<vbs::Interpreter> m_interpreter; // none until Start, after Close and after a failed block
    std::vector<std::string> m_errors;
};

// Installs CScriptEngine as the factory of CreateScriptEngine.
void InstallScriptEngine();

} // namespace glyph
