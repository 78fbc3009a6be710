// The script events of the labels of a print job. A label runs them once, however
// often the job prepares, emits or draws it: OnBeginLabel, the OnGetData of every
// script variable, OnEndLabel. What OnGetData answered stays with the label, so every
// object and every read on it shows the same value, until the labels are forgotten.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CVariable;
class IScriptEngine;

class CLabelScripts {
public:
    // True when the label (by its running index) began its events since the last Forget.
    bool HasRun(int index) const;
    // OnBeginLabel, then each script variable of the list adds its script and calls
    // OnGetData; the answers are kept for the label. The caller has set the label's
    // values before and calls End after.
    void Begin(IScriptEngine& engine, const std::vector<CVariable*>& variables, int index);
    static void End(IScriptEngine& engine);
    // The variable's value on the label; nothing when the label has not run or the
    // variable was not among its script variables.
    std::optional<std::string> Find(const CVariable& variable, int index) const;
    void Forget() { m_labels.clear(); }

private:
    struct Value {
        const CVariable* variable;
        std::string text;
    };
    struct Label {
        int index;
        std::vector<Value> values;
    };
    const Label* FindLabel(int index) const;

    // The labels of the running batch (a few columns at most).
    std::vector<Label> m_labels;
};

} // namespace glyph
