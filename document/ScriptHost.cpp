#include "document/ScriptHost.h"

#include "services/StringUtil.h"
#include "document/Variable.h"

#include <mutex>

namespace glyph {

namespace {

std::mutex g_factoryMutex;
ScriptEngineFactory g_factory;

} // namespace

void SetScriptEngineFactory(ScriptEngineFactory factory)
{
    std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<IScriptEngine> CreateScriptEngine()
{
    std::lock_guard lock(g_factoryMutex);
    return g_factory ? g_factory() : nullptr;
}

std::string ScriptStringLiteral(std::string_view value)
{
    std::string literal = "\"";
    for (const char c : value) {
        switch (c) {
        case '"':
            literal += "\"\"";
            break;
        case '\r':
            literal += "\" & Chr(13) & \"";
            break;
        case '\n':
            literal += "\" & Chr(10) & \"";
            break;
        default:
            literal += c;
            break;
        }
    }
    literal += '"';
    return literal;
}

std::string ScriptAssignmentLine(std::string_view name, std::string_view value)
{
    std::string line(name);
    line += " = ";
    line += ScriptStringLiteral(value);
    line += "\r\n";
    return line;
}

void AddVariableLines(IScriptEngine& engine, const std::vector<CVariable*>& variables)
{
    for (CVariable* variable : variables) {
        if (variable->m_nKind == VARKIND_SCRIPT || !IsValidIdentifier(variable->m_strName))
            continue;
        engine.AddCode(ScriptAssignmentLine(variable->m_strName,
                                            variable->GetDisplayValue(nullptr, CLOCKMODE_BY_OBJECT)));
    }
}

} // namespace glyph
