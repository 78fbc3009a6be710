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

void AddVariableLines(IScriptEngine& engine, const std::vector<CVariable*>& variables, const CLabelNo* label)
{
    for (CVariable* variable : variables) {
        if (variable->m_nKind == VARKIND_SCRIPT || !IsValidIdentifier(variable->m_strName))
            continue;
        engine.SetStringGlobal(variable->m_strName, label != nullptr
                                                        ? variable->GetValueAt(label, nullptr, CLOCKMODE_BY_OBJECT)
                                                        : variable->GetDisplayValue(nullptr, CLOCKMODE_BY_OBJECT));
    }
}

} // namespace glyph
