// The program's script engine under the document: answers and error texts, the
// built-in scripts, variable values as string globals, limits and dialogs.
#include "document/ScriptEngine.h"

#include "document/Document.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "services/AppOptions.h"
#include "services/Resources.h"
#include "support/LimitClocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace glyph {
namespace {

// Every test runs with scripting enabled and the engine installed. TearDown clears the factory and
// puts the option back, so a test that turns scripting off or installs its own factory does not
// carry that into the next test.
class ScriptEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_wasEnabled = AppOptions().m_bEnableScript;
        AppOptions().m_bEnableScript = true;
        InstallScriptEngine();
    }
    void TearDown() override
    {
        SetScriptEngineFactory({});
        AppOptions().m_bEnableScript = m_wasEnabled;
    }

    // A started engine that holds the common functions and the block.
    std::unique_ptr<CScriptEngine> Engine(const std::string& block = {})
    {
        // The fixture's limits go to the engine's constructor, so a test changes limits before it
        // calls Engine.
        auto engine = std::make_unique<CScriptEngine>(limits);
        EXPECT_TRUE(engine->Start());
        EXPECT_TRUE(engine->AddCode(LoadScriptResource(IDR_SCRIPT_PRINT_FRAME)));
        if (!block.empty()) {
            EXPECT_TRUE(engine->AddCode(block)) << block;
        }
        return engine;
    }

    // The value of the expression, through OnGetData as a script variable's value is.
    std::string Value(CScriptEngine& engine, const std::string& expression)
    {
        // Each call defines OnGetData again in the same engine, and repeated calls rely on the
        // newest definition answering. The result starts as "(none)" to show an untouched answer,
        // and a failed Invoke gives "(failed)", as Null and Array(1) do.
        EXPECT_TRUE(engine.AddCode("Function OnGetData()\r\n OnGetData = " + expression + "\r\nEnd Function\r\n"));
        std::string result = "(none)";
        if (!engine.Invoke(kScriptOnGetData, result))
            return "(failed)";
        return result;
    }

    CVariable* AddVariable(CGMDoc& doc, const std::string& name, const std::string& value, int kind = VARKIND_CONSTANT)
    {
        // Only script variables are built by kind and get their code through VARPROP_SCRIPT. For
        // any other kind the variable comes from the value constructor, and the kind argument is
        // not used.
        auto made = kind == VARKIND_SCRIPT ? std::make_unique<CVariable>(kind) : std::make_unique<CVariable>(std::string_view(value));
        CVariable* variable = doc.AddVariable(std::move(made));
        variable->m_strName = name;
        if (kind == VARKIND_SCRIPT)
            variable->SetProperty(VARPROP_SCRIPT, value);
        return variable;
    }

    vbs::ScriptLimits limits;

private:
    bool m_wasEnabled = false;
};

TEST_F(ScriptEngineTest, NothingRunsWithScriptingOff)
{
    // Turned off after SetUp, so Start, AddCode and Invoke all refuse. Document evaluation reports
    // failure and leaves the stored value as it was.
    AppOptions().m_bEnableScript = false;
    CScriptEngine engine;
    EXPECT_FALSE(engine.Start());
    EXPECT_FALSE(engine.AddCode("x = 1"));
    std::string result;
    EXPECT_FALSE(engine.Invoke("OnGetData", result));

    CGMDoc doc;
    CVariable* script = AddVariable(doc, "Calc", "Function OnGetData() : OnGetData = 1 : End Function", VARKIND_SCRIPT);
    script->m_strValue = "stored";
    EXPECT_FALSE(doc.EvaluateScriptVariables(nullptr));
    EXPECT_EQ(script->m_strValue, "stored");
}

TEST_F(ScriptEngineTest, AFailedBlockLeavesItsEntriesAndADeadEngine)
{
    auto engine = Engine();
    // The operand after "+" is missing. The expected texts show that lines count from zero and
    // positions are zero-based columns: position 10 is the end of "  x = (1 +", on the block's
    // second line.
    EXPECT_FALSE(engine->AddCode("Function OnBeginPrint(State)\r\n  x = (1 +\r\nEnd Function\r\n"));
    const std::vector<std::string> expected = {"COM Error: 0x80020101\nError parsing script text",
                                               "Script error in line 1, position 10", "Expected expression"};
    EXPECT_EQ(engine->GetErrors(), expected);
    std::string result;
    // After a failed block the engine is dead: calls, new code and globals are refused, and
    // GetTotalLabels answers -1 until Start is called again.
    EXPECT_FALSE(engine->Invoke("UccMode10", result));
    EXPECT_FALSE(engine->AddCode("x = 1"));
    EXPECT_FALSE(engine->SetStringGlobal("Lot", "1"));
    EXPECT_EQ(engine->GetTotalLabels(), -1);

    // A block that parses but fails as it runs.
    ASSERT_TRUE(engine->Start());
    // Start clears the errors of the dead engine and revives it.
    EXPECT_TRUE(engine->GetErrors().empty());
    EXPECT_FALSE(engine->AddCode("x = 1\r\ny = CLng(\"many\")"));
    const std::vector<std::string> running = {"COM Error: 0x80020101\nError running the script",
                                              "Script error in line 1, position 0", "Type mismatch"};
    EXPECT_EQ(engine->GetErrors(), running);

    // An error inside a call is reported without a COM entry; the engine lives on.
    ASSERT_TRUE(engine->Start());
    // Position 2 is where the statement begins after its two-space indent. A failure inside an
    // invoked function gives two entries instead of three and does not kill the engine, as the
    // AddCode that follows shows.
    ASSERT_TRUE(engine->AddCode("Function OnBeginLabel()\r\n  OnBeginLabel = 1 / 0\r\nEnd Function"));
    EXPECT_FALSE(engine->Invoke(kScriptOnBeginLabel, result));
    EXPECT_EQ(engine->GetErrors(), (std::vector<std::string>{"Script error in line 1, position 2", "Division by zero"}));
    EXPECT_TRUE(engine->AddCode("x = 1"));
}

TEST_F(ScriptEngineTest, TotalLabelsAsTheScriptLeftThem)
{
    const struct {
        const char* assignment;
        int expected;
    } rows[] = {{"V_TOTALLABELS = 5", 5}, {"V_TOTALLABELS = \"7\"", 7}, {"V_TOTALLABELS = 0", 0},
                {"V_TOTALLABELS = -3", 0}, {"V_TOTALLABELS = \"many\"", -1}, {"", 9}};
    // Each row starts with totalLabels 9, passed through SetJobValues and DefineValueVariables,
    // and then lets OnBeginPrint with state 2 set V_TOTALLABELS. Numeric text is converted ("7"
    // gives 7), a negative count becomes 0, non-numeric text gives -1, and no assignment leaves 9.
    for (const auto& row : rows) {
        auto engine = Engine();
        ScriptJobValues values;
        values.totalLabels = 9;
        engine->SetJobValues(values);
        ASSERT_TRUE(engine->DefineValueVariables());
        ASSERT_TRUE(engine->AddCode(std::string("Function OnBeginPrint(State)\r\n") + row.assignment + "\r\nEnd Function"));
        std::string ignored;
        EXPECT_TRUE(engine->Invoke(kScriptOnBeginPrint, ignored, 2));
        EXPECT_EQ(engine->GetTotalLabels(), row.expected) << row.assignment;
    }
    EXPECT_EQ(Engine()->GetTotalLabels(), -1) << "no V_ values were added";
}

TEST_F(ScriptEngineTest, CommonFunctionsOfTheBuiltInPack)
{
    auto engine = Engine();
    const struct {
        const char* call;
        const char* expected;
    } rows[] = {
        {"UccMode10(\"12345\")", "7"},          // 1*3 + 2 + 3*3 + 4 + 5*3 = 33
        {"UccMode10(\"629104150021\")", "3"},   // the GTIN-13 6291041500213
        {"UccMode10(\"0\")", "0"},
        {"UccMode10(\"\")", ""},
        {"UccMode10(\"12a45\")", ""},
        {"UccMode10(\"12 45\")", ""},
        {"Mode43(\"ABC\")", "X"},               // 10 + 11 + 12 = 33
        {"Mode43(\"abc\")", "X"},
        {"Mode43(\"CODE 39\")", "R"},           // 12 + 24 + 13 + 14 + 38 + 3 + 9 = 113 = 2 * 43 + 27
        {"Mode43(\"-. $/+%\")", "F"},           // 36 + ... + 42 = 273 = 6 * 43 + 15
        {"Mode43(\"\")", ""},
        {"Mode43(\"A*B\")", ""},
        {"Mode43(\"中\")", ""},
    };
    // The UccMode10 digit is the step from the weighted sum up to the next multiple of ten: 33
    // rises to 40, which gives 7. The Mode43 digit is the character at the sum mod 43 in the Code
    // 39 set: 33 is X. Empty input or any character outside the set gives empty text, and lower
    // case counts as upper case.
    for (const auto& row : rows)
        EXPECT_EQ(Value(*engine, row.call), row.expected) << row.call;
}

TEST_F(ScriptEngineTest, TheDefaultDocumentScriptAnswersEveryEvent)
{
    // The default script answers every print event with empty text. OnGetData is not defined, so
    // that Invoke fails but records no error.
    auto engine = Engine(LoadScriptResource(IDR_SCRIPT_DEFAULT));
    for (int state = 0; state <= 2; ++state) {
        std::string result = "x";
        EXPECT_TRUE(engine->Invoke(kScriptOnBeginPrint, result, state)) << state;
        EXPECT_EQ(result, "");
    }
    for (std::string_view event : {kScriptOnBeginLabel, kScriptOnEndLabel, kScriptOnEndPrint}) {
        std::string result = "x";
        EXPECT_TRUE(engine->Invoke(event, result)) << event;
        EXPECT_EQ(result, "");
    }
    std::string result;
    EXPECT_FALSE(engine->Invoke(kScriptOnGetData, result)) << "not defined";
    EXPECT_TRUE(engine->GetErrors().empty());
}

TEST_F(ScriptEngineTest, InvokeAnswersAsCStr)
{
    auto engine = Engine();
    // Answers are converted as CStr would convert them: dates in the order shown, booleans as
    // True, Empty as empty text, and 0.1 + 0.2 as "0.3". Null and arrays make the call fail.
    EXPECT_EQ(Value(*engine, "1 + 2"), "3");
    EXPECT_EQ(Value(*engine, "DateSerial(2024, 1, 31)"), "2024/1/31");
    EXPECT_EQ(Value(*engine, "1 = 1"), "True");
    EXPECT_EQ(Value(*engine, "Empty"), "");
    EXPECT_EQ(Value(*engine, "0.1 + 0.2"), "0.3");
    EXPECT_EQ(Value(*engine, "Null"), "(failed)");
    EXPECT_EQ(Value(*engine, "Array(1)"), "(failed)");
}

TEST_F(ScriptEngineTest, VariableValuesReachTheScriptAsTheirExactText)
{
    CGMDoc doc;
    doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, LoadScriptResource(IDR_SCRIPT_DEFAULT));
    // This value holds a quote and a colon that would close the string and start a statement if
    // the text were pasted in as code. The expected result shows it arrives whole, and
    // V_TOTALLABELS keeps its value of 1.
    AddVariable(doc, "Lot", "a\" : V_TOTALLABELS = \"0");
    AddVariable(doc, "Quote", "say \"hi\"");
    AddVariable(doc, "Lines", "one\r\ntwo");
    AddVariable(doc, "End", "reserved");
    AddVariable(doc, "Date", "not a date");
    // Variables named after a keyword, a built-in or a common function do not hide them:
    // TypeName(Date) still answers Date and UccMode10 still computes 7.
    AddVariable(doc, "UccMode10", "shadow");
    CVariable* calc = AddVariable(doc, "Calc",
                                  "Function OnGetData()\r\n"
                                  "  OnGetData = Lot & \"|\" & Quote & \"|\" & Replace(Lines, vbCrLf, \"/\") & \"|\" & _\r\n"
                                  "    V_TOTALLABELS & \"|\" & TypeName(Date) & \"|\" & UccMode10(\"12345\")\r\n"
                                  "End Function",
                                  VARKIND_SCRIPT);
    ASSERT_TRUE(doc.EvaluateScriptVariables(nullptr));
    EXPECT_EQ(calc->m_strValue, "a\" : V_TOTALLABELS = \"0|say \"hi\"|one/two|1|Date|7");
    const std::vector<CVariable*> all = doc.GetVariableList();
    calc->m_strValue.clear();
    // Evaluating the one variable against the list gives the same text as evaluating the whole
    // document.
    ASSERT_TRUE(calc->EvaluateScript(&all));
    EXPECT_EQ(calc->m_strValue, "a\" : V_TOTALLABELS = \"0|say \"hi\"|one/two|1|Date|7");
}

TEST_F(ScriptEngineTest, RunawayScriptsEndAndTheEvaluationGoesOn)
{
    // A clock that moves a millisecond at each reading: a runaway call ends after 200
    // readings, however busy the machine.
    limits.time = std::chrono::milliseconds(200);
    limits.clock = test::DrivenClock(std::chrono::milliseconds(1)).Fn();
    // Engines made during document evaluation come from this factory, so they use the driven clock
    // and the 200 ms budget.
    SetScriptEngineFactory([this] { return std::make_unique<CScriptEngine>(limits); });
    const struct {
        const char* documentScript;
        const char* variableScript;
        const char* expected;
    } rows[] = {
        // The document script never finishes: the engine is dead and the value stays.
        {"Do : Loop", "Function OnGetData() : OnGetData = 1 : End Function", "stale"},
        {"Function OnBeginLabel() : While True : Wend : End Function",
         "Function OnGetData() : OnGetData = \"after\" : End Function", "after"},
        {"Function R(n) : R = R(n + 1) : End Function\r\nFunction OnBeginLabel() : R 1 : End Function",
         "Function OnGetData() : OnGetData = \"after\" : End Function", "after"},
        {"", "Function OnGetData()\r\n s = \"ab\" : Do : s = s & s : Loop\r\nEnd Function", ""},
    };
    // A top-level loop in the document script runs while the code is added, so the engine dies and
    // Calc keeps "stale". Endless loops or recursion inside OnBeginLabel end that call only, and
    // Calc still gets "after". A string that doubles until the budget ends leaves empty text.
    // Every case still counts as a successful evaluation.
    for (const auto& row : rows) {
        CGMDoc doc;
        doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, row.documentScript);
        CVariable* calc = AddVariable(doc, "Calc", row.variableScript, VARKIND_SCRIPT);
        calc->m_strValue = "stale";
        EXPECT_TRUE(doc.EvaluateScriptVariables(nullptr)) << row.documentScript;
        EXPECT_EQ(calc->m_strValue, row.expected) << row.documentScript;
    }
}

TEST_F(ScriptEngineTest, AnEventOutOfMemoryGivesBackWhatTheScriptHeld)
{
    // 8 MiB budget. Each pass allocates an array of 100001 elements and nests it with the earlier
    // ones, so the held size grows until the budget ends OnBeginLabel.
    limits.memoryBytes = std::size_t{8} << 20;
    limits.clock = test::DrivenClock().Fn(); // stands still: only the budget ends the call
    auto engine = Engine("Function OnBeginLabel()\r\n For i = 1 To 100 : ReDim a(100000) : b = Array(a, b) : Next\r\n"
                         "End Function\r\nFunction OnEndLabel() : OnEndLabel = 1 : End Function\r\n");
    const std::int64_t held = vbs::HeldBytes();
    std::string result;
    EXPECT_FALSE(engine->Invoke(kScriptOnBeginLabel, result));
    const std::vector<std::string> errors = engine->GetErrors();
    // Two entries, the position and then the description, as for the other failures inside a call.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Out of memory");
    // The engine let go of the arrays at once and answers nothing more until restarted.
    EXPECT_EQ(vbs::HeldBytes(), held);
    EXPECT_FALSE(engine->Invoke(kScriptOnEndLabel, result));
    EXPECT_TRUE(engine->Start());
    EXPECT_TRUE(engine->AddCode("Function OnEndLabel() : OnEndLabel = 1 : End Function"));
    EXPECT_TRUE(engine->Invoke(kScriptOnEndLabel, result));
}

// Records each message and prompt it is given, and answers with answer and typed. Resetting typed
// makes InputBox see a cancel. The first message argument must hold a string.
class AskingInteraction : public IUserInteraction {
public:
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons buttons, MessageIcon icon) override
    {
        shown.push_back({id, std::get<std::string>(args.at(0)), buttons, icon});
        return answer;
    }
    std::optional<std::string> AskText(const std::string& prompt, const std::string&, const std::string&) override
    {
        asked.push_back(prompt);
        return typed;
    }
    struct Shown {
        int id;
        std::string text;
        MessageButtons buttons;
        MessageIcon icon;
    };
    std::vector<Shown> shown;
    std::vector<std::string> asked;
    MessageAnswer answer = MessageAnswer::retry;
    std::optional<std::string> typed = "typed";
};

// Sets or clears DISPLAY for one test.
class ScopedDisplay {
public:
    // WAYLAND_DISPLAY is also cleared for the scope, so only DISPLAY decides whether dialogs can
    // appear. The destructor puts WAYLAND_DISPLAY back only if it was set.
    explicit ScopedDisplay(const char* value)
    {
        if (const char* old = std::getenv("DISPLAY"))
            m_old = old;
        if (value)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
        if (const char* wayland = std::getenv("WAYLAND_DISPLAY"))
            m_wayland = wayland;
        unsetenv("WAYLAND_DISPLAY");
    }
    ~ScopedDisplay()
    {
        if (m_old)
            setenv("DISPLAY", m_old->c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (m_wayland)
            setenv("WAYLAND_DISPLAY", m_wayland->c_str(), 1);
    }

private:
    std::optional<std::string> m_old, m_wayland;
};

TEST_F(ScriptEngineTest, DialogsGoThroughTheQuestionInterface)
{
    AskingInteraction interaction;
    SetUserInteraction(&interaction);
    {
        ScopedDisplay display(":0");
        auto engine = Engine();
        // A retry answer maps to the VBScript value 4 (vbRetry) and a no answer to 7 (vbNo).
        EXPECT_EQ(Value(*engine, "MsgBox(\"Again?\", vbRetryCancel + vbQuestion, \"Lot\")"), "4");
        interaction.answer = MessageAnswer::no;
        EXPECT_EQ(Value(*engine, "MsgBox(\"Sure?\", vbYesNo)"), "7");
        ASSERT_EQ(interaction.shown.size(), 2u);
        EXPECT_EQ(interaction.shown[0].id, MSG_PLAIN_TEXT);
        EXPECT_EQ(interaction.shown[0].text, "Again?");
        EXPECT_EQ(interaction.shown[0].buttons, MessageButtons::retryCancel);
        EXPECT_EQ(interaction.shown[0].icon, MessageIcon::question);
        EXPECT_EQ(interaction.shown[1].buttons, MessageButtons::yesNo);
        EXPECT_EQ(Value(*engine, "InputBox(\"Lot?\", \"Title\", \"L1\")"), "typed");
        interaction.typed.reset();
        EXPECT_EQ(Value(*engine, "InputBox(\"Lot?\", \"Title\", \"L1\")"), "") << "cancelled";
        EXPECT_EQ(interaction.asked, (std::vector<std::string>{"Lot?", "Lot?"}));
    }
    {
        ScopedDisplay display(nullptr);
        auto engine = Engine();
        // Without a display nothing reaches the interface: MsgBox answers 1 (vbOK), InputBox gives
        // its default, and both record counts stay at 2.
        EXPECT_EQ(Value(*engine, "MsgBox(\"Sure?\", vbYesNo)"), "1") << "OK without a display";
        EXPECT_EQ(Value(*engine, "InputBox(\"Lot?\", \"Title\", \"L1\")"), "L1");
        EXPECT_EQ(interaction.shown.size(), 2u);
        EXPECT_EQ(interaction.asked.size(), 2u);
    }
    // Clears the global pointer before the stack object it points to goes away.
    SetUserInteraction(nullptr);
}

} // namespace
} // namespace glyph
