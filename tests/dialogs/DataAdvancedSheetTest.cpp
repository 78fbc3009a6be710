// The variable advanced sheet driven without a window: serial counting, length
// limits, cutting, and the script page with its syntax check.
#include "SheetTestSupport.h"

#include "dialogs/DataAdvancedPages.h"
#include "dialogs/DataSourcePage.h"
#include "document/ScriptEngine.h"
#include "document/Variable.h"
#include "objects/DrawText.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

// Records the ids of messages instead of showing them. It registers itself as the user interaction
// on construction and unregisters on destruction, so only messages raised during its lifetime are
// caught.
class IdRecorder : public IUserInteraction {
public:
    IdRecorder() { SetUserInteraction(this); }
    ~IdRecorder() override { SetUserInteraction(nullptr); }
    // Every message is answered with ok; its arguments, buttons and icon are ignored.
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>&, MessageButtons, MessageIcon) override
    {
        ids.push_back(id);
        return MessageAnswer::ok;
    }
    // The message ids, in the order they were raised.
    std::vector<int> ids;
};

// The fixture adds a text object to the sheet test's document and builds an object sheet on it.
// Each Open then builds an advanced sheet over that owner.
class DataAdvancedSheetTest : public test::SheetTest {
protected:
    void SetUp() override
    {
        test::SheetTest::SetUp();
        // The app-wide scripting flag is saved because tests change it; TearDown puts it back.
        m_bScripting = AppOptions().m_bEnableScript;
        // The document owns the text object; the fixture keeps only a pointer to it.
        text = &sd.Add(std::make_unique<CDrawText>(CRect(0, 0, 2000, 500)));
        owner = std::make_unique<CObjectSheet>("", choosers);
        owner->SetObject(text);
    }
    void TearDown() override
    {
        // The advanced sheet is released before the owner sheet it was built on.
        advanced.reset();
        owner.reset();
        // Clears any script engine factory that a test installed.
        SetScriptEngineFactory({});
        AppOptions().m_bEnableScript = m_bScripting;
        test::SheetTest::TearDown();
    }
    // The sheet on a working copy of a variable of that kind, first page shown.
    CDataAdvancedSheet& Open(int kind, const std::function<void(CVariable&)>& set = {})
    {
        // Each call replaces the previous advanced sheet, so a test can reopen for another kind.
        advanced = std::make_unique<CDataAdvancedSheet>(*owner, 14003);
        CVariable& working = advanced->Working();
        // The kind, document and optional edits go onto the working copy before AddPagesFor,
        // because the pages built there read the working copy.
        working.m_nKind = kind;
        working.SetDocument(&sd.doc);
        if (set)
            set(working);
        advanced->AddPagesFor(kind);
        return *advanced;
    }
    template <class Page>
    Page& ShowPage(Page& page)
    {
        advanced->SetActivePage(advanced->IndexOf(page));
        return page;
    }
    // Setting a control's state alone does not run the page's handler; Click and Choose also
    // deliver the event, as a user's action would.
    static void Click(CObjectPage& page, int id, bool checked)
    {
        page.SetChecked(id, checked);
        page.Handle(id, PageEvent::Clicked);
    }
    static void Choose(CObjectPage& page, int id, int index)
    {
        page.SetSelection(id, index);
        page.Handle(id, PageEvent::Changed);
    }

    CDrawText* text = nullptr;
    std::unique_ptr<CObjectSheet> owner;
    std::unique_ptr<CDataAdvancedSheet> advanced;
    bool m_bScripting = false;
};

TEST_F(DataAdvancedSheetTest, PagesFollowTheKind)
{
    // The serial kind gives three pages, one of them the serial page.
    EXPECT_EQ(Open(VARKIND_SERIAL).GetCaption(), "高级选项");
    EXPECT_NE(advanced->SerialPage(), nullptr);
    EXPECT_EQ(advanced->Pages().size(), 3u);
    Open(VARKIND_SCRIPT);
    EXPECT_EQ(advanced->Pages().front(), advanced->ScriptPage());
    Open(VARKIND_DATE);
    // The date kind gets only the limit and cut pages, in that order.
    EXPECT_EQ(advanced->Pages(), (std::vector<CObjectPage*>{advanced->LimitPage(), advanced->CutPage()}));
    // The global last-page id is cleared first, so that activating advanced page 1 can be seen to
    // leave it untouched.
    g_nLastObjectPageId = 0;
    advanced->SetActivePage(1);
    EXPECT_EQ(g_nLastObjectPageId, 0) << "the object sheet does not reopen on an advanced page";
}

TEST_F(DataAdvancedSheetTest, SerialSequencesStepsAndRepeats)
{
    struct Case {
        int base;
        const char* sequence; // typed for base 4
        const char* step;
        bool decrement;
        const char* repeat;
        bool accepted;
        int wantStep;
        int wantRepeat;
        const char* wantAlphabet;
    };
    const Case cases[] = {
        {4, "ABCA", "1", false, "1", false, 0, 0, nullptr},              // a repeated letter
        {4, "0123456789", "5", true, "0", true, -5, 1, "0123456789"},   // decrement; repeat 0 stored as 1
        {4, "AB中", "1", false, "1", false, 0, 0, nullptr},              // a character above 127
        {4, "A\tB", "1", false, "1", false, 0, 0, nullptr},              // a control character
        {4, "", "1", false, "1", false, 0, 0, nullptr},                  // empty
        {3, "", "2", false, "3", true, 2, 3, "0123456789ABCDEF"},       // a fixed sequence is stored too
    };
    for (const Case& c : cases) {
        // The alphabet XYZ is set beforehand, so the sequence box can be seen to show it under
        // base 4.
        auto& page = *Open(VARKIND_SERIAL, [](CVariable& v) { v.m_strAlphabet = "XYZ"; }).SerialPage();
        Choose(page, IDC_SERIAL_BASE, c.base);
        // Only base index 4, the typed sequence, enables the sequence box.
        EXPECT_EQ(page.Control(IDC_SERIAL_SEQUENCE).enabled, c.base == 4);
        if (c.base == 4) {
            EXPECT_EQ(page.Control(IDC_SERIAL_SEQUENCE).text, "XYZ");
            page.SetText(IDC_SERIAL_SEQUENCE, c.sequence);
        }
        page.SetText(IDC_SERIAL_STEP, c.step);
        Click(page, c.decrement ? IDC_SERIAL_DECREMENT : IDC_SERIAL_INCREMENT, true);
        page.SetText(IDC_SERIAL_REPEAT, c.repeat);
        // The recorder is made after setup, so it catches only the messages raised by OnOK.
        IdRecorder messages;
        EXPECT_EQ(advanced->OnOK(), c.accepted) << c.sequence;
        // Each rejected case raises exactly one message, id 11025, and an accepted case raises
        // none.
        EXPECT_EQ(messages.ids, c.accepted ? std::vector<int>{} : std::vector<int>{11025}) << c.sequence;
        if (!c.accepted)
            continue;
        const CVariable& v = advanced->Working();
        EXPECT_EQ(v.m_nStep, c.wantStep);
        EXPECT_EQ(v.m_nRepeat, c.wantRepeat);
        EXPECT_EQ(v.m_strAlphabet, c.wantAlphabet);
        EXPECT_EQ(v.m_nSerialBase, c.base);
    }
}

TEST_F(DataAdvancedSheetTest, RestartPerUnitShowsOnlyForLabelsAndWritesOnlyThen)
{
    // The restart flag is stored as "1" before the page reads it.
    auto& page = *Open(VARKIND_SERIAL, [](CVariable& v) { v.SetProperty(VARPROP_SERIALRESET, "1"); }).SerialPage();
    // The default unit counts records, so the restart box is hidden even though it shows ticked.
    EXPECT_FALSE(page.Control(IDC_SERIAL_RESET).visible) << "counting records";
    EXPECT_TRUE(page.Control(IDC_SERIAL_RESET).checked);
    Click(page, IDC_SERIAL_RESET, false);
    ASSERT_TRUE(advanced->OnOK());
    // Unticking a hidden box is not written, so the stored "1" remains.
    EXPECT_EQ(advanced->Working().GetProperty(VARPROP_SERIALRESET), "1") << "left as it was";

    // Once the unit is printed labels, the box shows, and its unticked state is written as an
    // empty property.
    Choose(page, IDC_SERIAL_UNIT, SERIALMODE_PRINTED);
    EXPECT_TRUE(page.Control(IDC_SERIAL_RESET).visible);
    ASSERT_TRUE(advanced->OnOK());
    EXPECT_EQ(advanced->Working().GetProperty(VARPROP_SERIALRESET), "");
    EXPECT_EQ(advanced->Working().m_nSerialMode, SERIALMODE_PRINTED);

    // Asking for a start value enables the prompt box; OnOK then sets the prompt flag and stores
    // the prompt text.
    Click(page, IDC_SERIAL_ASK, true);
    EXPECT_TRUE(page.Control(IDC_SERIAL_PROMPT).enabled);
    page.SetText(IDC_SERIAL_PROMPT, "Start:");
    ASSERT_TRUE(advanced->OnOK());
    EXPECT_TRUE(advanced->Working().m_nTextFlags & VARFLAG_PROMPTSTART);
    EXPECT_EQ(advanced->Working().m_strPrompt, "Start:");
}

TEST_F(DataAdvancedSheetTest, LengthLimits)
{
    struct Case {
        bool minOn;
        const char* min;
        bool maxOn;
        const char* max;
        const char* fill;
        bool accepted;
        int flags;
        int pad;
    };
    const Case cases[] = {
        {true, "10", true, "5", "*", false, 0, 0},
        {true, "10", false, "5", "*", true, VARFLAG_MINLENGTH, '*'},
        {false, "10", true, "5", "*", true, VARFLAG_MAXLENGTH, '0'},
        {true, "5", true, "10", "", true, VARFLAG_MINLENGTH | VARFLAG_MAXLENGTH, ' '},  // empty fill: a blank
        {true, "3", false, "", "中", true, VARFLAG_MINLENGTH, ' '},  // no one-byte fill: a blank
    };
    for (const Case& c : cases) {
        auto& page = ShowPage(*Open(VARKIND_CONSTANT).LimitPage());
        // The minimum box stays disabled until its tick box is clicked.
        EXPECT_FALSE(page.Control(IDC_LIMIT_MIN).enabled);
        Click(page, IDC_LIMIT_MIN_ON, c.minOn);
        Click(page, IDC_LIMIT_MAX_ON, c.maxOn);
        if (c.minOn) {
            // Ticking the minimum fills in a length of 1 and a fill of "0" before the case's
            // values are typed.
            EXPECT_EQ(page.Control(IDC_LIMIT_MIN).text, "1");
            EXPECT_EQ(page.Control(IDC_LIMIT_PAD_CHAR).text, "0");
            page.SetText(IDC_LIMIT_MIN, c.min);
            page.SetText(IDC_LIMIT_PAD_CHAR, c.fill);
        }
        if (c.maxOn)
            page.SetText(IDC_LIMIT_MAX, c.max);
        IdRecorder messages;
        EXPECT_EQ(advanced->OnOK(), c.accepted) << c.min << "/" << c.max;
        // Any rejection raises exactly one message, id 11014.
        EXPECT_EQ(messages.ids, c.accepted ? std::vector<int>{} : std::vector<int>{11014});
        if (!c.accepted)
            continue;
        EXPECT_EQ(advanced->Working().m_nTextFlags, c.flags);
        EXPECT_EQ(advanced->Working().m_nPadChar, c.pad);
    }

    // Clearing a limit keeps what it showed, so that ticking it again brings it back.
    auto& page = ShowPage(*Open(VARKIND_CONSTANT).LimitPage());
    Click(page, IDC_LIMIT_MAX_ON, true);
    page.SetText(IDC_LIMIT_MAX, "42");
    Click(page, IDC_LIMIT_MAX_ON, false);
    // Unticking shows an empty, disabled box while the page keeps the typed value for a later
    // tick.
    EXPECT_EQ(page.Control(IDC_LIMIT_MAX).text, "");
    EXPECT_FALSE(page.Control(IDC_LIMIT_MAX).enabled);
    Click(page, IDC_LIMIT_MAX_ON, true);
    EXPECT_EQ(page.Control(IDC_LIMIT_MAX).text, "42");
}

TEST_F(DataAdvancedSheetTest, CutPageWritesTrimDropAndKeep)
{
    auto& page = ShowPage(*Open(VARKIND_CONSTANT, [](CVariable& v) {
        // The drop-left and minimum-length flags start set, with a drop count of 4 and an allowed
        // set of 0.
        v.m_nTextFlags = VARFLAG_DROPLEFT | VARFLAG_MINLENGTH;
        v.m_nDropLeft = 4;
        v.m_nAllowedSet = 0;
    }).CutPage());
    // The drop-left box is enabled because its flag is set, while the keep side stays disabled
    // until keep is ticked.
    EXPECT_TRUE(page.Control(IDC_CUT_DROP_LEFT).enabled);
    EXPECT_EQ(page.Control(IDC_CUT_DROP_LEFT).text, "4");
    EXPECT_FALSE(page.Control(IDC_CUT_KEEP_SIDE).enabled);
    EXPECT_FALSE(page.Control(IDC_CUT_ALLOWED).enabled) << "the character check only shows";
    EXPECT_FALSE(page.Control(IDC_CUT_REPLACE).visible);

    Click(page, IDC_CUT_TRIM_RIGHT, true);
    Click(page, IDC_CUT_KEEP_ON, true);
    // Keep side 3 hides the count box and side 2 shows it again, so the count typed next applies
    // to side 2.
    Choose(page, IDC_CUT_KEEP_SIDE, 3);
    EXPECT_FALSE(page.Control(IDC_CUT_KEEP).visible) << "the integer part needs no count";
    Choose(page, IDC_CUT_KEEP_SIDE, 2);
    EXPECT_TRUE(page.Control(IDC_CUT_KEEP).visible);
    page.SetText(IDC_CUT_KEEP, "2");
    // Unticking drop-left removes its flag. The minimum-length flag, which this page does not
    // show, is carried through unchanged.
    Click(page, IDC_CUT_DROP_LEFT_ON, false);
    ASSERT_TRUE(advanced->OnOK());
    const CVariable& v = advanced->Working();
    EXPECT_EQ(v.m_nTextFlags, VARFLAG_TRIMRIGHT | VARFLAG_KEEP | VARFLAG_MINLENGTH);
    EXPECT_EQ(v.m_nKeepMode, 2);
    EXPECT_EQ(v.m_nKeepCount, 2);
    // Keep mode 2 with a count of 2 keeps two characters after the decimal point: "3.14159"
    // becomes "3.14".
    EXPECT_EQ(v.ApplyTextRules("3.14159"), "3.14");
}

TEST_F(DataAdvancedSheetTest, SyntaxCheckNeedsScriptingAndShowsTheEngineLines)
{
    // Installs a script engine factory for this test; TearDown clears it again.
    InstallScriptEngine();
    struct Report {
        std::string text;
        std::string caption;
        bool error;
    };
    // The same steps run once with scripting off and once with it on.
    for (bool scripting : {false, true}) {
        AppOptions().m_bEnableScript = scripting;
        auto& page = *Open(VARKIND_SCRIPT, [](CVariable& v) { v.SetProperty(VARPROP_SCRIPT, "Function OnGetData()\r\nOnGetData = 1\r\nEnd Function"); }).ScriptPage();
        std::vector<Report> reports;
        // Syntax-check results go to this callback instead of a message box, so their text,
        // caption and error flag can be checked.
        advanced->SetScriptReport([&reports](const std::string& t, const std::string& c, bool e) { reports.push_back({t, c, e}); });
        // The check button is enabled only while the app-wide scripting option is on.
        EXPECT_EQ(page.Control(IDC_SCRIPT_CHECK).enabled, scripting);
        page.Handle(IDC_SCRIPT_CHECK, PageEvent::Clicked);
        // With scripting on, both clicks report, and checking the same function a second time
        // still passes.
        page.Handle(IDC_SCRIPT_CHECK, PageEvent::Clicked); // the same function checked twice
        // With scripting off, clicking the disabled check produces no report at all.
        if (!scripting) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[1].text, "语法检查通过！");
        EXPECT_EQ(reports[1].caption, "Script");
        EXPECT_FALSE(reports[1].error);

        // A broken script gives an error report whose text holds the engine's message lines joined
        // by CRLF.
        page.SetText(IDC_SCRIPT_TEXT, "Function OnGetData(\r\nEnd");
        page.Handle(IDC_SCRIPT_CHECK, PageEvent::Clicked);
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[2].caption, "Script Error");
        EXPECT_TRUE(reports[2].error);
        EXPECT_NE(reports[2].text.find("Error parsing script text"), std::string::npos) << reports[2].text;
        EXPECT_NE(reports[2].text.find("\r\n"), std::string::npos) << "the engine's lines, joined";

        // The predefined scope makes the text read-only and disables the check, and the box shows
        // the script resource.
        Choose(page, IDC_SCRIPT_SCOPE, CDataScriptPage::kPredefinedScope);
        EXPECT_TRUE(page.Control(IDC_SCRIPT_TEXT).readOnly);
        EXPECT_FALSE(page.Control(IDC_SCRIPT_CHECK).enabled);
        EXPECT_EQ(page.Control(IDC_SCRIPT_TEXT).text, LoadScriptResource(IDR_SCRIPT_PRINT_FRAME));
    }
}

TEST_F(DataAdvancedSheetTest, TheDocumentScriptStaysWhenTheObjectSheetIsCancelled)
{
    // The document owns the script variable; the text object is only given a pointer to it, and
    // its own script is kept for comparison.
    CVariable* script = sd.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SCRIPT));
    text->AddVariable(script);
    const std::string ownScript = script->GetProperty(VARPROP_SCRIPT);
    sd.doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, "' old");
    // The owner sheet is rebuilt after the variable is attached, so its data-source page sees that
    // variable.
    owner = std::make_unique<CObjectSheet>("", choosers);
    owner->SetObject(text);
    CDataSourcePage& page = owner->DataSource();
    // The runner takes the place of showing the advanced sheet. It edits the object's script,
    // switches to the document scope, which shows the document script "' old", edits that, and
    // confirms.
    page.SetAdvancedRunner([](CDataAdvancedSheet& sheet) {
        CDataScriptPage& scripts = *sheet.ScriptPage();
        scripts.SetText(IDC_SCRIPT_TEXT, "Function OnGetData()\r\nOnGetData = \"x\"\r\nEnd Function");
        scripts.SetSelection(IDC_SCRIPT_SCOPE, CDataScriptPage::kDocumentScope);
        scripts.Handle(IDC_SCRIPT_SCOPE, PageEvent::Changed);
        EXPECT_EQ(scripts.Control(IDC_SCRIPT_TEXT).text, "' old");
        scripts.SetText(IDC_SCRIPT_TEXT, "' new");
        return sheet.OnOK();
    });
    // Clicking Advanced on the data-source page calls the runner with a sheet over the page's
    // current variable.
    page.Handle(IDC_DATA_ADVANCED, PageEvent::Clicked);
    // The advanced sheet's OK has already reached the data page's current copy of the variable.
    EXPECT_EQ(page.GetCurrent()->GetProperty(VARPROP_SCRIPT), "Function OnGetData()\r\nOnGetData = \"x\"\r\nEnd Function");
    owner.reset(); // the object sheet cancelled
    // The document script was written by the advanced sheet's OK, so it survives the object sheet
    // being dropped without OK.
    EXPECT_EQ(sd.doc.GetLabelFormat().GetProperty(LFPROP_SCRIPT), "' new");
    EXPECT_EQ(script->GetProperty(VARPROP_SCRIPT), ownScript) << "the variable's own script waits for OK";
}

} // namespace
} // namespace glyph
