#include "printing/LabelScripts.h"

#include "document/ScriptHost.h"
#include "document/Variable.h"

#include <algorithm>

namespace glyph {

const CLabelScripts::Label* CLabelScripts::FindLabel(int index) const
{
    const auto it = std::find_if(m_labels.begin(), m_labels.end(), [&](const Label& l) { return l.index == index; });
    return it == m_labels.end() ? nullptr : &*it;
}

bool CLabelScripts::HasRun(int index) const { return FindLabel(index) != nullptr; }

void CLabelScripts::Begin(IScriptEngine& engine, const std::vector<CVariable*>& variables, int index)
{
    std::string ignored;
    engine.Invoke(kScriptOnBeginLabel, ignored);
    Label& label = m_labels.emplace_back(Label{index, {}});
    for (const CVariable* variable : variables) {
        if (variable->m_nKind == VARKIND_SCRIPT)
            label.values.push_back({variable, variable->RunOnGetData(engine)});
    }
}

void CLabelScripts::End(IScriptEngine& engine)
{
    std::string ignored;
    engine.Invoke(kScriptOnEndLabel, ignored);
}

std::optional<std::string> CLabelScripts::Find(const CVariable& variable, int index) const
{
    const Label* label = FindLabel(index);
    if (label == nullptr)
        return std::nullopt;
    for (const Value& value : label->values) {
        if (value.variable == &variable)
            return value.text;
    }
    return std::nullopt;
}

} // namespace glyph
