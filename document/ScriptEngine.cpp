#include "document/ScriptEngine.h"

#include "document/DateTimeFormat.h"
#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "platform/OleDate.h"
#include "services/AppOptions.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace glyph {

namespace {

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The local time of the program's clock as an automation date.
double ScriptNow()
{
    const std::time_t now = CurrentTime();
    std::tm local{};
    localtime_r(&now, &local);
    return SerialDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           SerialTime(local.tm_hour, local.tm_min, local.tm_sec);
}

// MsgBox through the question interface: the button set and icon of the language's
// number, and the language's answer number (vbOK 1 ... vbNo 7) of the button chosen.
int ScriptMessageBox(const std::string& prompt, int buttons, const std::string& /*title*/)
{
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s\n", EscapeControlCharacters(prompt, TextLayout::keep).c_str());
        std::fflush(stderr);
        return 1;
    }
    MessageButtons set = MessageButtons::ok;
    const int kind = buttons & 0xF;
    switch (kind) {
    case 1: set = MessageButtons::okCancel; break;
    case 2: // Abort, Retry, Ignore: retry or abort
    case 5: set = MessageButtons::retryCancel; break;
    case 3: set = MessageButtons::yesNoCancel; break;
    case 4: set = MessageButtons::yesNo; break;
    default: break;
    }
    MessageIcon icon = MessageIcon::none;
    switch (buttons & 0x70) {
    case 16: icon = MessageIcon::error; break;
    case 32: icon = MessageIcon::question; break;
    case 48: icon = MessageIcon::warning; break;
    case 64: icon = MessageIcon::information; break;
    default: break;
    }
    switch (UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {prompt}, set, icon)) {
    case MessageAnswer::ok: return 1;
    case MessageAnswer::cancel: return kind == 2 ? 3 : 2;
    case MessageAnswer::retry: return 4;
    case MessageAnswer::yes: return 6;
    case MessageAnswer::no: return 7;
    }
    return 2;
}

std::optional<std::string> ScriptInputBox(const std::string& prompt, const std::string& title, const std::string& fallback)
{
    if (!HasDisplay())
        return fallback;
    return UserInteraction().AskText(prompt, title, fallback);
}

} // namespace

CScriptEngine::CScriptEngine(vbs::ScriptLimits limits) : m_limits(limits) {}

CScriptEngine::~CScriptEngine() { Close(); }

bool CScriptEngine::CheckResult(unsigned long code, std::string_view message)
{
    if ((code & 0x80000000ul) == 0)
        return true;
    char text[32];
    std::snprintf(text, sizeof text, "COM Error: 0x%08lx\n", code);
    m_errors.push_back(text + std::string(message));
    return false;
}

void CScriptEngine::ReportScriptError(const vbs::ScriptFailure& failure)
{
    char text[80];
    std::snprintf(text, sizeof text, "Script error in line %ld, position %ld", static_cast<long>(failure.line),
                  static_cast<long>(failure.column));
    m_errors.emplace_back(text);
    if (!failure.description.empty())
        m_errors.push_back(failure.description);
}

bool CScriptEngine::Start()
{
    if (!AppOptions().m_bEnableScript)
        return false;
    m_errors.clear();
    vbs::ScriptHostHooks hooks;
    hooks.messageBox = ScriptMessageBox;
    hooks.inputBox = ScriptInputBox;
    hooks.now = ScriptNow;
    m_interpreter = std::make_unique<vbs::Interpreter>(std::move(hooks), m_limits);
    return true;
}

bool CScriptEngine::AddCode(std::string_view code)
{
    if (!m_interpreter)
        return false;
    vbs::ScriptFailure failure;
    if (m_interpreter->AddCode(code, &failure))
        return true;
    CheckResult(SCRIPT_E_REPORTED, failure.compile ? "Error parsing script text" : "Error running the script");
    ReportScriptError(failure);
    // As a failed block leaves the engine: nothing more runs until the next Start.
    m_interpreter.reset();
    return false;
}

void CScriptEngine::SetJobValues(const ScriptJobValues& values) { m_values = values; }

bool CScriptEngine::DefineValueVariables()
{
    if (!m_interpreter)
        return false;
    const std::pair<std::string_view, std::string> values[] = {
        {"V_PAGE", std::to_string(m_values.page)},
        {"V_COPY", std::to_string(m_values.copy)},
        {"V_ROW", std::to_string(m_values.row)},
        {"V_COL", std::to_string(m_values.column)},
        {"V_LABELNO", std::to_string(m_values.labelNo)},
        {"V_TOTALLABELS", std::to_string(m_values.totalLabels)},
        {"V_STARTNO", std::to_string(m_values.startNo)},
        {"V_TITLE", m_values.title},
        {"V_PRINTER", m_values.printer},
        {"V_PRINTTOTAL", std::to_string(m_values.printTotal)},
    };
    for (const auto& [name, value] : values)
        m_interpreter->SetStringGlobal(name, value);
    return true;
}

bool CScriptEngine::SetStringGlobal(std::string_view name, std::string_view value)
{
    return m_interpreter && m_interpreter->SetStringGlobal(name, value);
}

bool CScriptEngine::Invoke(std::string_view name, std::string& result, int argument)
{
    if (!m_interpreter)
        return false;
    std::vector<vbs::Variant> args;
    if (argument != -1)
        args.push_back(vbs::Variant::Long(argument));
    vbs::Variant value;
    vbs::ScriptFailure failure;
    switch (m_interpreter->Call(name, args, value, &failure)) {
    case vbs::Interpreter::CallResult::notDefined: return false;
    case vbs::Interpreter::CallResult::failed:
        ReportScriptError(failure);
        // Out of memory: the engine lets go of everything the script holds at once,
        // and ends as a failed block leaves it.
        if (failure.number == vbs::ERR_OUT_OF_MEMORY)
            m_interpreter.reset();
        return false;
    case vbs::Interpreter::CallResult::ok: break;
    }
    // The answer as CStr gives it; Null (and a value with no text) is no answer.
    if (value.IsNull())
        return false;
    try {
        result = vbs::ToUtf8(value);
    } catch (const vbs::ScriptError& error) {
        ReportScriptError({error.number, error.description, 0, 0, false});
        return false;
    }
    return true;
}

int CScriptEngine::GetTotalLabels()
{
    if (!m_interpreter)
        return -1;
    const std::optional<vbs::Variant> total = m_interpreter->GetGlobal("V_TOTALLABELS");
    if (!total)
        return -1;
    try {
        const std::int32_t value = vbs::ToLong(*total);
        return value < 1 ? 0 : value;
    } catch (const vbs::ScriptError&) {
        return -1;
    }
}

bool CScriptEngine::Close()
{
    m_interpreter.reset();
    return true;
}

void InstallScriptEngine()
{
    SetScriptEngineFactory([] { return std::make_unique<CScriptEngine>(); });
}

} // namespace glyph
