#include "document/Variable.h"

#include "services/Resources.h"
#include "services/StringUtil.h"
#include "document/DateTimeFormat.h"
#include "document/Document.h"
#include "document/DocumentFonts.h"
#include "document/ScriptHost.h"
#include "document/SerialNumber.h"
#include "document/TextRules.h"
#include "document/VariableSettings.h"
#include "objects/DrawObj.h"
#include "printing/PrnProcessor.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace glyph {

namespace {

constexpr int kSecondsPerDay = 86400;

// The print-run figures that printer-side counting depends on.
struct RunFigures {
    int quantity = 0;
    int copies = 1;
    int columns = 1;
};

RunFigures FiguresOf(const CGMDoc* doc)
{
    RunFigures figures;
    if (doc) {
        const CLabelFormat& format = doc->GetLabelFormat();
        figures.quantity = format.m_nQuantity;
        figures.copies = format.m_nCopies;
        figures.columns = format.m_nColumns;
    }
    figures.columns = std::max(figures.columns, 1);
    return figures;
}

// Printed labels in a row that show one value of a serial: in a job of one label that
// counts printed labels each printed label counts, so only the repeat shares a
// value; otherwise the copies of a label share it too.
std::int64_t LabelsPerValue(const CVariable& serial, const RunFigures& run)
{
    const std::int64_t repeat = std::max(serial.m_nRepeat, 1);
    if (serial.m_nSerialMode == SERIALMODE_PRINTED && run.quantity == 1)
        return repeat;
    return static_cast<std::int64_t>(run.copies) * repeat;
}

} // namespace

std::string CVariable::GetDisplayValue(CDrawObj* object, int clockMode)
{
    switch (m_nKind) {
    case VARKIND_DATE:
        return ApplyTextRules(GetDateValue(object, clockMode));
    case VARKIND_TIME:
        return ApplyTextRules(GetTimeValue(object, clockMode));
    default:
        return ApplyTextRules(m_strValue);
    }
}

std::string CVariable::GetValueAt(const CLabelNo* label, CDrawObj* object, int clockMode)
{
    switch (m_nKind) {
    case VARKIND_SERIAL:
        return ApplyTextRules(GetSerialAt(label));
    case VARKIND_DATABASE:
        return ApplyTextRules(GetDatabaseValue(label));
    case VARKIND_DATE:
        return ApplyTextRules(GetDateValue(object, clockMode));
    case VARKIND_TIME:
        return ApplyTextRules(GetTimeValue(object, clockMode));
    case VARKIND_SCRIPT:
        return ApplyTextRules(GetScriptValue(label));
    default:
        return ApplyTextRules(m_strValue);
    }
}

// --- serials

std::string CVariable::GetSerialAlphabet() const
{
    if (m_nSerialBase == SERIALBASE_OWN)
        return m_strAlphabet;
    return std::string(BuiltInSerialAlphabet(m_nSerialBase));
}

std::string CVariable::GetAlphabetChar(int position) const
{
    const std::vector<std::string> characters = SplitCharacters(GetSerialAlphabet());
    if (position < 0 || position >= static_cast<int>(characters.size()))
        return {};
    return characters[static_cast<std::size_t>(position)];
}

int CVariable::FindAlphabetChar(std::string_view character) const
{
    const std::vector<std::string> characters = SplitCharacters(GetSerialAlphabet());
    const auto it = std::find(characters.begin(), characters.end(), character);
    return it == characters.end() ? -1 : static_cast<int>(it - characters.begin());
}

std::string CVariable::GetSerialAt(const CLabelNo* label) const
{
    // The counting index: distinct labels, or printed labels (within the label when
    // the serial restarts per label). Other modes do not count.
    int index = 0;
    if (label) {
        if (m_nSerialMode == SERIALMODE_LABELS)
            index = label->m_nLabel;
        else if (m_nSerialMode == SERIALMODE_PRINTED)
            index = GetProperty(VARPROP_SERIALRESET) == "1" ? label->m_nCopy : label->m_nIndex;
    }
    const int repeat = std::max(m_nRepeat, 1);
    const std::int64_t steps = static_cast<std::int64_t>(index / repeat) * m_nStep;
    // Made on the first serial asked for: most variables are never serials.
    if (!m_serialMemo)
        m_serialMemo = std::make_unique<SerialMemo>();
    SerialMemo& memo = *m_serialMemo;
    const bool ownAlphabet = m_nSerialBase == SERIALBASE_OWN;
    if (memo.valid && memo.steps == steps && memo.base == m_nSerialBase && memo.start == m_strValue &&
        (!ownAlphabet || memo.alphabet == m_strAlphabet))
        return memo.value;
    memo.value = StepSerial(m_strValue, ownAlphabet ? std::string_view(m_strAlphabet)
                                                    : BuiltInSerialAlphabet(m_nSerialBase), steps);
    memo.valid = true;
    memo.steps = steps;
    memo.base = m_nSerialBase;
    memo.start = m_strValue;
    memo.alphabet = ownAlphabet ? m_strAlphabet : std::string();
    return memo.value;
}

void CVariable::AdvanceSerial(const CLabelNo* label) { m_strValue = GetSerialAt(label); }

int CVariable::GetPrinterRepeat() const
{
    const RunFigures run = FiguresOf(m_pDoc);
    const std::int64_t labels = LabelsPerValue(*this, run);
    if (labels < 1)
        return 0; // no copies: nothing for the printer to count
    if (labels % run.columns == 0)
        return static_cast<int>(labels / run.columns);
    if (run.columns >= labels)
        return run.columns % labels == 0 ? 1 : 0;
    return 0;
}

int CVariable::GetPrinterStep(int n) const
{
    const RunFigures run = FiguresOf(m_pDoc);
    // Copies of 0 or less from a file must not divide by zero: count as one label.
    const std::int64_t labels = std::max<std::int64_t>(LabelsPerValue(*this, run), 1);
    // Columns x step x n can pass even 64 bits with values from a file: saturate.
    std::int64_t product = 0;
    if (__builtin_mul_overflow(std::int64_t{run.columns} * m_nStep, std::int64_t{n}, &product))
        product = ((run.columns < 0) != (m_nStep < 0)) != (n < 0) ? INT64_MIN : INT64_MAX;
    return static_cast<int>(std::clamp<std::int64_t>(product / labels, INT32_MIN, INT32_MAX));
}

// --- database

std::string CVariable::GetDatabaseValue(const CLabelNo* label) const
{
    if (!m_pDoc)
        return {};
    const std::int64_t record =
        static_cast<std::int64_t>(m_pDoc->GetLabelFormat().m_nStartRecord) + (label ? label->m_nLabel : 0);
    if (record > m_pDoc->GetRecordCount() || record < 1)
        return {};
    const DatabaseField field = ParseDatabaseField(m_strField);
    return m_pDoc->GetFieldValue(static_cast<int>(record), field.name, field.column);
}

void CVariable::RefreshDatabaseValue() { m_strValue = GetDatabaseValue(nullptr); }

// --- dates and times

std::string CVariable::GetDateValue(CDrawObj* object, int clockMode) { return ComputeClockValue(object, clockMode, true); }

std::string CVariable::GetTimeValue(CDrawObj* object, int clockMode) { return ComputeClockValue(object, clockMode, false); }

bool CVariable::UsesPrinterClock(CDrawObj* object, int clockMode) const
{
    if (clockMode <= CLOCKMODE_BY_OBJECT) {
        // The printer's clock shows only in a text object drawn in a printer-resident font.
        if (!object || !m_pDoc || object->m_nKind != OBJKIND_TEXT || !object->UsesPrinterClock())
            return false;
        const IDocumentFonts* fonts = m_pDoc->GetFontCatalog();
        const auto* text = dynamic_cast<const IObjectFontFace*>(object);
        return fonts && text && fonts->IsPrinterFont(text->GetFontFace());
    }
    if (clockMode == CLOCKMODE_BY_DRIVER) {
        const CPrnProcessor* driver = m_pDoc ? m_pDoc->GetPrinterDriver() : nullptr;
        return driver && driver->GetCapability(PRNCAP_PRINTER_CLOCK, 0) != 0 &&
               AtoI(GetProperty(VARPROP_PRINTERDATE)) != 0;
    }
    return false;
}

std::string CVariable::ComputeClockValue(CDrawObj* object, int clockMode, bool isDate)
{
    // Dates move by whole calendar days only; times by the full offset in elapsed time.
    const std::time_t now = CurrentTime();
    const std::time_t t = isDate ? AddLocalDays(now, m_nOffset / kSecondsPerDay) : now + m_nOffset;
    std::string text;
    if (UsesPrinterClock(object, clockMode)) {
        const CPrnProcessor* driver = m_pDoc->GetPrinterDriver();
        const int format = AtoI(GetProperty(VARPROP_PRINTERTIME));
        if (driver)
            text = isDate ? driver->GetClockDateText(format, t) : driver->GetClockTimeText(format, t);
    } else if (isDate) {
        text = FormatDateValue(m_nFormat, DateFormatString(m_nFormat), t);
    } else {
        text = FormatTimeValue(TimeFormatString(m_nFormat), t);
    }
    text = CutBeforeLineFeed(text);
    StoreClockValue(text);
    return text;
}

void CVariable::StoreClockValue(const std::string& text)
{
    if (text == m_strValue)
        return;
    m_strValue = text;
    // An object that resizes asks for this value again; it is stored by then, so the
    // guard only matters when the clock moves on in between.
    if (m_bResizingObjects)
        return;
    m_bResizingObjects = true;
    const std::vector<CDrawObj*> objects = m_boundObjects;
    for (CDrawObj* object : objects)
        object->RecalcRect();
    m_bResizingObjects = false;
}

// --- scripts

std::string CVariable::GetScriptValue(const CLabelNo* label) const
{
    CPrnProcessor* driver = m_pDoc ? m_pDoc->GetPrinterDriver() : nullptr;
    if (driver && label && driver->IsScriptActive()) {
        if (std::optional<std::string> value = driver->GetLabelScriptValue(*this, *label))
            return *std::move(value);
    }
    IScriptEngine* engine = driver ? driver->GetScriptEngine() : nullptr;
    return engine ? RunOnGetData(*engine) : std::string();
}

std::string CVariable::RunOnGetData(IScriptEngine& engine) const
{
    std::string result;
    if (!engine.AddCode(GetProperty(VARPROP_SCRIPT)) || !engine.Invoke(kScriptOnGetData, result))
        return {};
    return result;
}

bool CVariable::EvaluateScript(const std::vector<CVariable*>* variables)
{
    if (!variables) {
        IScriptEngine* engine = m_pDoc ? m_pDoc->GetScriptEngine() : nullptr;
        if (!engine || !engine->AddCode(GetProperty(VARPROP_SCRIPT)))
            return false;
        std::string result;
        engine->Invoke(kScriptOnGetData, result);
        m_strValue = result;
        return true;
    }

    std::unique_ptr<IScriptEngine> engine = CreateScriptEngine();
    if (!engine || !engine->Start())
        return false;
    ScriptJobValues values;
    if (m_pDoc) {
        const CLabelFormat& format = m_pDoc->GetLabelFormat();
        values.title = m_pDoc->GetTitle();
        values.printer = format.m_strPrinterName;
        // The running print total, as the document's own evaluation gives it.
        values.printTotal = AtoI(format.GetProperty(LFPROP_PRINTTOTAL));
    }
    engine->SetJobValues(values);
    engine->DefineValueVariables();
    AddVariableLines(*engine, *variables);
    engine->AddCode(LoadScriptResource(IDR_SCRIPT_PRINT_FRAME));
    if (m_pDoc)
        engine->AddCode(m_pDoc->GetLabelFormat().GetProperty(LFPROP_SCRIPT));
    std::string ignored;
    engine->Invoke(kScriptOnBeginPrint, ignored, SCRIPTSTATE_UPDATE);
    engine->Invoke(kScriptOnBeginLabel, ignored);
    std::string result;
    const bool evaluated = engine->AddCode(GetProperty(VARPROP_SCRIPT)) && engine->Invoke(kScriptOnGetData, result);
    engine->Invoke(kScriptOnEndLabel, ignored);
    engine->Invoke(kScriptOnEndPrint, ignored);
    engine->Close();
    // A failed evaluation leaves an empty value, as a print job would.
    m_strValue = evaluated ? result : std::string();
    return evaluated;
}

// --- text rules

std::string CVariable::ApplyTextRules(std::string_view value) const
{
    TextRuleSettings rules;
    rules.flags = m_nTextFlags;
    rules.minLength = m_nMinLength;
    rules.padSide = m_nPadSide;
    rules.padChar = m_nPadChar;
    rules.maxLength = m_nMaxLength;
    rules.cutSide = m_nCutSide;
    rules.dropLeft = m_nDropLeft;
    rules.dropRight = m_nDropRight;
    rules.keepMode = m_nKeepMode;
    rules.keepCount = m_nKeepCount;
    return glyph::ApplyTextRules(value, rules);
}

} // namespace glyph
