#include "dialogs/DataAdvancedPages.h"

#include "dialogs/PageValues.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/UserInteraction.h"
#include "document/VariableSettings.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

namespace glyph {

namespace {

// String ids of the texts the pages' lists show.
constexpr int IDS_SERIAL_UNIT_LABELS = 14015;
constexpr int IDS_SERIAL_UNIT_RECORDS = 14016;
constexpr int IDS_BASE_DECIMAL = 14046;
constexpr int IDS_BASE_26_LETTERS = 14047;
constexpr int IDS_BASE_36 = 14048;
constexpr int IDS_BASE_HEX = 14049;
constexpr int IDS_BASE_CUSTOM = 14050;
constexpr int IDS_SCRIPT_SCOPE_PRIVATE = 14154;
constexpr int IDS_SCRIPT_SCOPE_PUBLIC = 14155;
constexpr int IDS_SCRIPT_SCOPE_PREDEFINED = 14156;
constexpr int IDS_SIDE_LEFT = 14094;
constexpr int IDS_SIDE_RIGHT = 14095;
constexpr int IDS_ALLOWED_ALL = 14023;
constexpr int IDS_ALLOWED_DIGITS = 14024;
constexpr int IDS_ALLOWED_LETTERS = 14025;
constexpr int IDS_ALLOWED_DIGITS_LETTERS = 14026;
constexpr int IDS_ALLOWED_CUSTOM = 14027;
constexpr int IDS_ILLEGAL_REPLACE = 14028;
constexpr int IDS_ILLEGAL_DELETE = 14029;
constexpr int IDS_KEEP_LEFT = 14021;
constexpr int IDS_KEEP_RIGHT = 14022;
constexpr int IDS_KEEP_DECIMALS = 14338;
constexpr int IDS_KEEP_INTEGER_PART = 14339;

// The fixed counting sequences of the alphabet choices 0-3; choice 4 is the user's own.
constexpr const char* kFixedSequences[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                           "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789ABCDEF"};
constexpr int kOwnSequence = 4;

constexpr int kMaxStep = 2147483647;
constexpr int kMaxRepeat = 32767;
constexpr int kMaxLength = 255;
constexpr int kMaxDrop = 255;
constexpr int KEEPMODE_INTEGER = 3;
constexpr int ALLOWED_ALL = 0;
constexpr int ALLOWED_OWN = 4;
constexpr int ILLEGAL_REPLACE = 0;

// One printable ASCII character as text; anything else shows nothing.
std::string CharText(int code)
{
    const int c = code & 0xFF;
    return c >= 32 && c <= 126 ? std::string(1, static_cast<char>(c)) : std::string();
}

// The first character of an edit as a stored character: a blank when the edit is
// empty or starts with a character the text rules cannot add as one byte.
int FirstChar(const std::string& text)
{
    if (text.empty())
        return ' ';
    const auto c = static_cast<unsigned char>(text.front());
    return c >= 32 && c <= 126 ? c : ' ';
}

void Report(const CDataAdvancedSheet::ScriptReport& report, const std::string& text, const std::string& caption,
            bool error)
{
    if (report) {
        report(text, caption, error);
        return;
    }
    UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {text}, MessageButtons::ok,
                                  error ? MessageIcon::warning : MessageIcon::information);
}

} // namespace

// ---- serial page ----

std::vector<PageRow> CDataSerialPage::Layout() const
{
    return {{0, IDC_SERIAL_BASE},
            {0, IDC_SERIAL_SEQUENCE},
            {0, IDC_SERIAL_STEP, IDC_SERIAL_STEP_SPIN},
            {0, IDC_SERIAL_INCREMENT, 0, IDC_SERIAL_DECREMENT},
            {0, IDC_SERIAL_REPEAT, IDC_SERIAL_REPEAT_SPIN, IDC_SERIAL_UNIT},
            {0, IDC_SERIAL_RESET, 0, 0, true},
            {0, IDC_SERIAL_LOWER, 0, IDC_SERIAL_UPPER},
            {0, IDC_SERIAL_ASK, 0, 0, true},
            {0, IDC_SERIAL_PROMPT}};
}

void CDataSerialPage::CreateControls()
{
    Add(IDC_SERIAL_BASE, CtlKind::DropList);
    Add(IDC_SERIAL_SEQUENCE, CtlKind::Edit);
    Add(IDC_SERIAL_STEP, CtlKind::NumberEdit);
    Add(IDC_SERIAL_STEP_SPIN, CtlKind::Spin);
    Add(IDC_SERIAL_INCREMENT, CtlKind::Radio);
    Add(IDC_SERIAL_DECREMENT, CtlKind::Radio);
    Add(IDC_SERIAL_REPEAT, CtlKind::NumberEdit);
    Add(IDC_SERIAL_REPEAT_SPIN, CtlKind::Spin);
    Add(IDC_SERIAL_UNIT, CtlKind::DropList);
    Add(IDC_SERIAL_RESET, CtlKind::Check);
    Add(IDC_SERIAL_LOWER, CtlKind::Edit).enabled = false;
    Add(IDC_SERIAL_UPPER, CtlKind::Edit).enabled = false;
    Add(IDC_SERIAL_ASK, CtlKind::Check);
    Add(IDC_SERIAL_PROMPT, CtlKind::Edit);
}

void CDataSerialPage::OnInitDialog()
{
    CVariable& v = Var();
    FillIds(IDC_SERIAL_UNIT, {IDS_SERIAL_UNIT_RECORDS, IDS_SERIAL_UNIT_LABELS});
    Select(IDC_SERIAL_UNIT, v.m_nSerialMode);
    SetChecked(IDC_SERIAL_RESET, AtoI(v.GetProperty(VARPROP_SERIALRESET)) != 0);
    OnSelchangeMode();
    FillIds(IDC_SERIAL_BASE, {IDS_BASE_DECIMAL, IDS_BASE_26_LETTERS, IDS_BASE_36, IDS_BASE_HEX, IDS_BASE_CUSTOM});
    Select(IDC_SERIAL_BASE, v.m_nSerialBase);
    OnSelchangeBase();
    SetText(IDC_SERIAL_STEP, IntToText(v.m_nStep < 0 ? -v.m_nStep : v.m_nStep));
    SetChecked(IDC_SERIAL_DECREMENT, v.m_nStep < 0);
    SetChecked(IDC_SERIAL_INCREMENT, v.m_nStep >= 0);
    SetText(IDC_SERIAL_REPEAT, IntToText(v.m_nRepeat < 0 ? -v.m_nRepeat : v.m_nRepeat));
    SetText(IDC_SERIAL_PROMPT, v.m_strPrompt);
    SetChecked(IDC_SERIAL_ASK, (v.m_nTextFlags & VARFLAG_PROMPTSTART) != 0);
    OnKeyboardInitial();
}

void CDataSerialPage::OnSelchangeBase()
{
    const int base = Selection(IDC_SERIAL_BASE);
    if (base >= 0 && base < kOwnSequence) {
        SetText(IDC_SERIAL_SEQUENCE, kFixedSequences[base]);
        Enable(IDC_SERIAL_SEQUENCE, false);
    } else if (base == kOwnSequence) {
        SetText(IDC_SERIAL_SEQUENCE, Var().m_strAlphabet);
        Enable(IDC_SERIAL_SEQUENCE, true);
    }
}

void CDataSerialPage::OnSelchangeMode()
{
    // Restarting the count per record only means something when labels are counted.
    Show(IDC_SERIAL_RESET, Selection(IDC_SERIAL_UNIT) == SERIALMODE_PRINTED);
}

void CDataSerialPage::OnKeyboardInitial()
{
    Enable(IDC_SERIAL_PROMPT, Checked(IDC_SERIAL_ASK));
}

void CDataSerialPage::OnCommand(int id, PageEvent event)
{
    if (StepSpin(id, event, {{IDC_SERIAL_STEP_SPIN, IDC_SERIAL_STEP, 1, kMaxStep},
                             {IDC_SERIAL_REPEAT_SPIN, IDC_SERIAL_REPEAT, 1, kMaxRepeat}}))
        return;
    switch (id) {
    case IDC_SERIAL_BASE:
        if (event == PageEvent::Changed)
            OnSelchangeBase();
        break;
    case IDC_SERIAL_UNIT:
        if (event == PageEvent::Changed)
            OnSelchangeMode();
        break;
    case IDC_SERIAL_ASK:
        if (event == PageEvent::Clicked)
            OnKeyboardInitial();
        break;
    case IDC_SERIAL_INCREMENT:
    case IDC_SERIAL_DECREMENT:
        if (event == PageEvent::Clicked) {
            SetChecked(IDC_SERIAL_INCREMENT, id == IDC_SERIAL_INCREMENT);
            SetChecked(IDC_SERIAL_DECREMENT, id == IDC_SERIAL_DECREMENT);
        }
        break;
    default:
        break;
    }
}

int CDataSerialPage::WriteSettings()
{
    SerialSettings settings;
    settings.mode = Selection(IDC_SERIAL_UNIT) >= 0 ? Selection(IDC_SERIAL_UNIT) : Var().m_nSerialMode;
    settings.base = Selection(IDC_SERIAL_BASE) >= 0 ? Selection(IDC_SERIAL_BASE) : Var().m_nSerialBase;
    settings.repeat = ParseInt(Text(IDC_SERIAL_REPEAT));
    settings.step = ParseInt(Text(IDC_SERIAL_STEP));
    settings.decrement = Checked(IDC_SERIAL_DECREMENT);
    settings.resetPerLabel = Checked(IDC_SERIAL_RESET);
    settings.alphabet = Text(IDC_SERIAL_SEQUENCE);
    settings.promptStart = Checked(IDC_SERIAL_ASK);
    settings.prompt = Text(IDC_SERIAL_PROMPT);
    return ApplySerialSettings(Var(), settings);
}

bool CDataSerialPage::Validate()
{
    // The counting fields are written even when the sequence is refused.
    const int message = WriteSettings();
    if (message == 0)
        return true;
    UserInteraction().ShowMessage(message, {}, MessageButtons::ok, MessageIcon::warning);
    RequestFocus(IDC_SERIAL_SEQUENCE);
    return false;
}

void CDataSerialPage::OnApply()
{
    WriteSettings();
}

// ---- script page ----

CDataScriptPage::CDataScriptPage(CObjectSheet& owner, CVariable& working)
    : CDataAdvancedPage(owner, IDD_DATA_SCRIPT_PAGE, working)
{
}

CDataScriptPage::~CDataScriptPage() = default;

std::vector<PageRow> CDataScriptPage::Layout() const
{
    return {{0, IDC_SCRIPT_LANGUAGE},
            {0, IDC_SCRIPT_SCOPE, 0, 0, true},
            {0, IDC_SCRIPT_TEXT, 0, 0, true},
            {0, IDC_SCRIPT_CHECK}};
}

void CDataScriptPage::CreateControls()
{
    Add(IDC_SCRIPT_LANGUAGE, CtlKind::DropList);
    Add(IDC_SCRIPT_SCOPE, CtlKind::DropList);
    Add(IDC_SCRIPT_TEXT, CtlKind::MultiEdit);
    Add(IDC_SCRIPT_CHECK, CtlKind::Button);
}

void CDataScriptPage::OnInitDialog()
{
    Fill(IDC_SCRIPT_LANGUAGE, {"VBScript"});
    Select(IDC_SCRIPT_LANGUAGE, 0);
    FillIds(IDC_SCRIPT_SCOPE, {IDS_SCRIPT_SCOPE_PRIVATE, IDS_SCRIPT_SCOPE_PUBLIC, IDS_SCRIPT_SCOPE_PREDEFINED});
    m_texts[kOwnScope] = Var().GetProperty(VARPROP_SCRIPT);
    const CGMDoc* doc = Var().GetDocument();
    m_texts[kDocumentScope] = doc != nullptr ? doc->GetLabelFormat().GetProperty(LFPROP_SCRIPT) : std::string();
    m_texts[kPredefinedScope] = LoadScriptResource(IDR_SCRIPT_PRINT_FRAME);
    // The page's own engine only checks syntax; it starts only while scripting is on.
    m_engine = CreateScriptEngine();
    m_bStarted = m_engine != nullptr && m_engine->Start();
    ShowScope(kOwnScope);
}

void CDataScriptPage::ShowScope(int scope)
{
    m_nShown = scope;
    Select(IDC_SCRIPT_SCOPE, scope);
    SetText(IDC_SCRIPT_TEXT, m_texts[static_cast<std::size_t>(scope)]);
    Ctl(IDC_SCRIPT_TEXT).readOnly = scope == kPredefinedScope;
    Enable(IDC_SCRIPT_CHECK, scope != kPredefinedScope && m_bStarted);
}

void CDataScriptPage::OnSelchangeScope()
{
    const int scope = Selection(IDC_SCRIPT_SCOPE);
    if (scope < kOwnScope || scope > kPredefinedScope)
        return;
    if (m_nShown != kPredefinedScope)
        m_texts[static_cast<std::size_t>(m_nShown)] = Text(IDC_SCRIPT_TEXT);
    ShowScope(scope);
}

void CDataScriptPage::OnSyntaxCheck()
{
    const std::string& text = Text(IDC_SCRIPT_TEXT);
    if (text.empty() || m_nShown == kPredefinedScope || !m_bStarted)
        return;
    // Each check runs in a fresh program, so that an earlier check leaves nothing
    // behind (a function checked twice is not defined twice).
    m_engine->Start();
    if (m_engine->AddCode(text)) {
        Report(m_report, LoadResourceString(MSG_SYNTAX_OK), "Script", false);
        return;
    }
    std::string lines;
    for (const std::string& line : m_engine->GetErrors()) {
        if (!lines.empty())
            lines += "\r\n";
        lines += line;
    }
    m_engine->Start();
    Report(m_report, lines, "Script Error", true);
}

void CDataScriptPage::OnCommand(int id, PageEvent event)
{
    if (id == IDC_SCRIPT_SCOPE && event == PageEvent::Changed)
        OnSelchangeScope();
    else if (id == IDC_SCRIPT_CHECK && event == PageEvent::Clicked)
        OnSyntaxCheck();
}

void CDataScriptPage::OnApply()
{
    if (m_nShown != kPredefinedScope)
        m_texts[static_cast<std::size_t>(m_nShown)] = Text(IDC_SCRIPT_TEXT);
    Var().SetProperty(VARPROP_SCRIPT, m_texts[kOwnScope]);
    // The document script is the document's at once: it stays even when the object
    // sheet is cancelled afterwards.
    if (CGMDoc* doc = Var().GetDocument())
        doc->GetLabelFormat().SetProperty(LFPROP_SCRIPT, m_texts[kDocumentScope]);
}

// ---- limit page ----

std::vector<PageRow> CDataLimitPage::Layout() const
{
    return {{0, IDC_LIMIT_MIN_GROUP, 0, 0, true},
            {0, IDC_LIMIT_MIN_ON, 0, 0, true},
            {0, IDC_LIMIT_MIN, IDC_LIMIT_MIN_SPIN},
            {0, IDC_LIMIT_PAD_SIDE},
            {0, IDC_LIMIT_PAD_CHAR},
            {0, IDC_LIMIT_MAX_GROUP, 0, 0, true},
            {0, IDC_LIMIT_MAX_ON, 0, 0, true},
            {0, IDC_LIMIT_MAX, IDC_LIMIT_MAX_SPIN},
            {0, IDC_LIMIT_CUT_SIDE, 0, IDC_LIMIT_EXCESS}};
}

void CDataLimitPage::CreateControls()
{
    Add(IDC_LIMIT_MIN_GROUP, CtlKind::Label);
    Add(IDC_LIMIT_MIN_ON, CtlKind::Check);
    Add(IDC_LIMIT_MIN, CtlKind::NumberEdit);
    Add(IDC_LIMIT_MIN_SPIN, CtlKind::Spin);
    Add(IDC_LIMIT_PAD_SIDE, CtlKind::DropList);
    Add(IDC_LIMIT_PAD_CHAR, CtlKind::Edit);
    Add(IDC_LIMIT_MAX_GROUP, CtlKind::Label);
    Add(IDC_LIMIT_MAX_ON, CtlKind::Check);
    Add(IDC_LIMIT_MAX, CtlKind::NumberEdit);
    Add(IDC_LIMIT_MAX_SPIN, CtlKind::Spin);
    Add(IDC_LIMIT_CUT_SIDE, CtlKind::DropList);
    Add(IDC_LIMIT_EXCESS, CtlKind::Label);
}

void CDataLimitPage::OnInitDialog()
{
    SetChecked(IDC_LIMIT_MIN_ON, (Var().m_nTextFlags & VARFLAG_MINLENGTH) != 0);
    SetChecked(IDC_LIMIT_MAX_ON, (Var().m_nTextFlags & VARFLAG_MAXLENGTH) != 0);
    OnLimitMin(false);
    OnLimitMax(false);
}

void CDataLimitPage::OnLimitMin(bool byUser)
{
    CVariable& v = Var();
    if (Checked(IDC_LIMIT_MIN_ON)) {
        EnableGroup({IDC_LIMIT_MIN, IDC_LIMIT_MIN_SPIN, IDC_LIMIT_PAD_SIDE, IDC_LIMIT_PAD_CHAR}, true);
        SetText(IDC_LIMIT_MIN, IntToText(v.m_nMinLength));
        FillIds(IDC_LIMIT_PAD_SIDE, {IDS_SIDE_LEFT, IDS_SIDE_RIGHT});
        Select(IDC_LIMIT_PAD_SIDE, v.m_nPadSide);
        SetText(IDC_LIMIT_PAD_CHAR, CharText(v.m_nPadChar));
        return;
    }
    if (byUser && Control(IDC_LIMIT_MIN).enabled) {
        v.m_nMinLength = NumberIn(IDC_LIMIT_MIN, 1, kMaxLength);
        if (Selection(IDC_LIMIT_PAD_SIDE) >= 0)
            v.m_nPadSide = Selection(IDC_LIMIT_PAD_SIDE);
        v.m_nPadChar = FirstChar(Text(IDC_LIMIT_PAD_CHAR));
    }
    EnableGroup({IDC_LIMIT_MIN, IDC_LIMIT_MIN_SPIN, IDC_LIMIT_PAD_SIDE, IDC_LIMIT_PAD_CHAR}, false);
    Fill(IDC_LIMIT_PAD_SIDE, {});
}

void CDataLimitPage::OnLimitMax(bool byUser)
{
    CVariable& v = Var();
    if (Checked(IDC_LIMIT_MAX_ON)) {
        EnableGroup({IDC_LIMIT_MAX, IDC_LIMIT_MAX_SPIN, IDC_LIMIT_CUT_SIDE}, true);
        SetText(IDC_LIMIT_MAX, IntToText(v.m_nMaxLength));
        FillIds(IDC_LIMIT_CUT_SIDE, {IDS_SIDE_RIGHT, IDS_SIDE_LEFT});
        Select(IDC_LIMIT_CUT_SIDE, v.m_nCutSide);
        return;
    }
    if (byUser && Control(IDC_LIMIT_MAX).enabled) {
        v.m_nMaxLength = NumberIn(IDC_LIMIT_MAX, 1, kMaxLength);
        if (Selection(IDC_LIMIT_CUT_SIDE) >= 0)
            v.m_nCutSide = Selection(IDC_LIMIT_CUT_SIDE);
    }
    EnableGroup({IDC_LIMIT_MAX, IDC_LIMIT_MAX_SPIN, IDC_LIMIT_CUT_SIDE}, false);
    Fill(IDC_LIMIT_CUT_SIDE, {});
}

void CDataLimitPage::OnCommand(int id, PageEvent event)
{
    if (StepSpin(id, event, {{IDC_LIMIT_MIN_SPIN, IDC_LIMIT_MIN, 1, kMaxLength},
                             {IDC_LIMIT_MAX_SPIN, IDC_LIMIT_MAX, 1, kMaxLength}}))
        return;
    if (event != PageEvent::Clicked)
        return;
    if (id == IDC_LIMIT_MIN_ON)
        OnLimitMin(true);
    else if (id == IDC_LIMIT_MAX_ON)
        OnLimitMax(true);
}

bool CDataLimitPage::Validate()
{
    const int flags = (Checked(IDC_LIMIT_MIN_ON) ? VARFLAG_MINLENGTH : 0) | (Checked(IDC_LIMIT_MAX_ON) ? VARFLAG_MAXLENGTH : 0);
    const int message =
        CheckLengthLimits(flags, NumberIn(IDC_LIMIT_MIN, 1, kMaxLength), NumberIn(IDC_LIMIT_MAX, 1, kMaxLength));
    if (message == 0)
        return true;
    UserInteraction().ShowMessage(message, {}, MessageButtons::ok, MessageIcon::warning);
    RequestFocus(IDC_LIMIT_MAX);
    return false;
}

void CDataLimitPage::OnApply()
{
    CVariable& v = Var();
    if (Checked(IDC_LIMIT_MAX_ON)) {
        if (Selection(IDC_LIMIT_CUT_SIDE) >= 0)
            v.m_nCutSide = Selection(IDC_LIMIT_CUT_SIDE);
        v.m_nMaxLength = NumberIn(IDC_LIMIT_MAX, 1, kMaxLength);
        v.m_nTextFlags |= VARFLAG_MAXLENGTH;
    } else {
        v.m_nTextFlags &= ~VARFLAG_MAXLENGTH;
    }
    if (Checked(IDC_LIMIT_MIN_ON)) {
        if (Selection(IDC_LIMIT_PAD_SIDE) >= 0)
            v.m_nPadSide = Selection(IDC_LIMIT_PAD_SIDE);
        v.m_nMinLength = NumberIn(IDC_LIMIT_MIN, 1, kMaxLength);
        v.m_nPadChar = FirstChar(Text(IDC_LIMIT_PAD_CHAR));
        v.m_nTextFlags |= VARFLAG_MINLENGTH;
    } else {
        v.m_nTextFlags &= ~VARFLAG_MINLENGTH;
    }
}

// ---- cut page ----

std::vector<PageRow> CDataCutPage::Layout() const
{
    return {{0, IDC_CUT_TRIM_GROUP, 0, 0, true},
            {0, IDC_CUT_TRIM_LEFT, 0, 0, true},
            {0, IDC_CUT_TRIM_RIGHT, 0, 0, true},
            {IDC_CUT_DROP_LEFT_ON, IDC_CUT_DROP_LEFT, IDC_CUT_DROP_LEFT_SPIN, IDC_CUT_DROP_LEFT_UNIT},
            {IDC_CUT_DROP_RIGHT_ON, IDC_CUT_DROP_RIGHT, IDC_CUT_DROP_RIGHT_SPIN, IDC_CUT_DROP_RIGHT_UNIT},
            {IDC_CUT_KEEP_ON, IDC_CUT_KEEP_SIDE},
            {0, IDC_CUT_KEEP, IDC_CUT_KEEP_SPIN, IDC_CUT_KEEP_UNIT},
            {0, IDC_CUT_CHECK_GROUP, 0, 0, true},
            {0, IDC_CUT_ALLOWED},
            {0, IDC_CUT_ALLOWED_CHARS},
            {0, IDC_CUT_ILLEGAL},
            {0, IDC_CUT_REPLACE}};
}

void CDataCutPage::CreateControls()
{
    Add(IDC_CUT_TRIM_GROUP, CtlKind::Label);
    Add(IDC_CUT_TRIM_LEFT, CtlKind::Check);
    Add(IDC_CUT_TRIM_RIGHT, CtlKind::Check);
    Add(IDC_CUT_DROP_LEFT_ON, CtlKind::Check);
    Add(IDC_CUT_DROP_LEFT, CtlKind::NumberEdit);
    Add(IDC_CUT_DROP_LEFT_SPIN, CtlKind::Spin);
    Add(IDC_CUT_DROP_LEFT_UNIT, CtlKind::Label);
    Add(IDC_CUT_DROP_RIGHT_ON, CtlKind::Check);
    Add(IDC_CUT_DROP_RIGHT, CtlKind::NumberEdit);
    Add(IDC_CUT_DROP_RIGHT_SPIN, CtlKind::Spin);
    Add(IDC_CUT_DROP_RIGHT_UNIT, CtlKind::Label);
    Add(IDC_CUT_KEEP_ON, CtlKind::Check);
    Add(IDC_CUT_KEEP_SIDE, CtlKind::DropList);
    Add(IDC_CUT_KEEP, CtlKind::NumberEdit);
    Add(IDC_CUT_KEEP_SPIN, CtlKind::Spin);
    Add(IDC_CUT_KEEP_UNIT, CtlKind::Label);
    Add(IDC_CUT_CHECK_GROUP, CtlKind::Label);
    // The character check only shows what is stored: its settings take no part in
    // the text rules and the page writes none of them.
    Add(IDC_CUT_ALLOWED, CtlKind::DropList).enabled = false;
    Add(IDC_CUT_ALLOWED_CHARS, CtlKind::Edit);
    Add(IDC_CUT_ILLEGAL, CtlKind::DropList);
    Add(IDC_CUT_REPLACE, CtlKind::Edit);
}

void CDataCutPage::OnInitDialog()
{
    const CVariable& v = Var();
    SetChecked(IDC_CUT_TRIM_LEFT, (v.m_nTextFlags & VARFLAG_TRIMLEFT) != 0);
    SetChecked(IDC_CUT_TRIM_RIGHT, (v.m_nTextFlags & VARFLAG_TRIMRIGHT) != 0);
    SetChecked(IDC_CUT_DROP_LEFT_ON, (v.m_nTextFlags & VARFLAG_DROPLEFT) != 0);
    SetChecked(IDC_CUT_DROP_RIGHT_ON, (v.m_nTextFlags & VARFLAG_DROPRIGHT) != 0);
    SetChecked(IDC_CUT_KEEP_ON, (v.m_nTextFlags & VARFLAG_KEEP) != 0);
    OnDiscardLeft(false);
    OnDiscardRight(false);
    OnKeep(false);
    FillIds(IDC_CUT_ALLOWED, {IDS_ALLOWED_ALL, IDS_ALLOWED_DIGITS, IDS_ALLOWED_LETTERS, IDS_ALLOWED_DIGITS_LETTERS,
                              IDS_ALLOWED_CUSTOM});
    FillIds(IDC_CUT_ILLEGAL, {IDS_ILLEGAL_REPLACE, IDS_ILLEGAL_DELETE});
    Select(IDC_CUT_ALLOWED, v.m_nAllowedSet);
    SetText(IDC_CUT_ALLOWED_CHARS, v.m_strAllowedChars);
    SetText(IDC_CUT_REPLACE, CharText(v.m_nReplaceChar));
    OnSelchangeAllowed();
}

void CDataCutPage::OnDiscardLeft(bool byUser)
{
    if (Checked(IDC_CUT_DROP_LEFT_ON)) {
        EnableGroup({IDC_CUT_DROP_LEFT, IDC_CUT_DROP_LEFT_SPIN, IDC_CUT_DROP_LEFT_UNIT}, true);
        SetText(IDC_CUT_DROP_LEFT, IntToText(Var().m_nDropLeft));
        return;
    }
    if (byUser && Control(IDC_CUT_DROP_LEFT).enabled)
        Var().m_nDropLeft = NumberIn(IDC_CUT_DROP_LEFT, 0, kMaxDrop);
    EnableGroup({IDC_CUT_DROP_LEFT, IDC_CUT_DROP_LEFT_SPIN, IDC_CUT_DROP_LEFT_UNIT}, false);
}

void CDataCutPage::OnDiscardRight(bool byUser)
{
    if (Checked(IDC_CUT_DROP_RIGHT_ON)) {
        EnableGroup({IDC_CUT_DROP_RIGHT, IDC_CUT_DROP_RIGHT_SPIN, IDC_CUT_DROP_RIGHT_UNIT}, true);
        SetText(IDC_CUT_DROP_RIGHT, IntToText(Var().m_nDropRight));
        return;
    }
    if (byUser && Control(IDC_CUT_DROP_RIGHT).enabled)
        Var().m_nDropRight = NumberIn(IDC_CUT_DROP_RIGHT, 0, kMaxDrop);
    EnableGroup({IDC_CUT_DROP_RIGHT, IDC_CUT_DROP_RIGHT_SPIN, IDC_CUT_DROP_RIGHT_UNIT}, false);
}

void CDataCutPage::OnKeep(bool byUser)
{
    if (Checked(IDC_CUT_KEEP_ON)) {
        EnableGroup({IDC_CUT_KEEP_SIDE, IDC_CUT_KEEP, IDC_CUT_KEEP_SPIN, IDC_CUT_KEEP_UNIT}, true);
        FillIds(IDC_CUT_KEEP_SIDE, {IDS_KEEP_LEFT, IDS_KEEP_RIGHT, IDS_KEEP_DECIMALS, IDS_KEEP_INTEGER_PART});
        Select(IDC_CUT_KEEP_SIDE, Var().m_nKeepMode);
        SetText(IDC_CUT_KEEP, IntToText(Var().m_nKeepCount));
        OnSelchangeKeepSide();
        return;
    }
    if (byUser && Control(IDC_CUT_KEEP).enabled) {
        if (Selection(IDC_CUT_KEEP_SIDE) >= 0)
            Var().m_nKeepMode = Selection(IDC_CUT_KEEP_SIDE);
        Var().m_nKeepCount = NumberIn(IDC_CUT_KEEP, 1, kMaxDrop);
    }
    EnableGroup({IDC_CUT_KEEP_SIDE, IDC_CUT_KEEP, IDC_CUT_KEEP_SPIN, IDC_CUT_KEEP_UNIT}, false);
    Fill(IDC_CUT_KEEP_SIDE, {});
}

void CDataCutPage::OnSelchangeKeepSide()
{
    const bool count = Selection(IDC_CUT_KEEP_SIDE) != KEEPMODE_INTEGER;
    for (int id : {IDC_CUT_KEEP, IDC_CUT_KEEP_SPIN, IDC_CUT_KEEP_UNIT})
        Show(id, count);
}

void CDataCutPage::OnSelchangeAllowed()
{
    const int allowed = Selection(IDC_CUT_ALLOWED);
    Enable(IDC_CUT_ALLOWED_CHARS, allowed == ALLOWED_OWN);
    Enable(IDC_CUT_ILLEGAL, allowed != ALLOWED_ALL);
    if (allowed == ALLOWED_ALL) {
        Enable(IDC_CUT_REPLACE, false);
        Show(IDC_CUT_REPLACE, false);
        return;
    }
    Enable(IDC_CUT_REPLACE, true);
    Select(IDC_CUT_ILLEGAL, Var().m_nIllegalAction);
    OnSelchangeIllegal();
}

void CDataCutPage::OnSelchangeIllegal()
{
    Show(IDC_CUT_REPLACE, Selection(IDC_CUT_ILLEGAL) == ILLEGAL_REPLACE);
}

void CDataCutPage::OnCommand(int id, PageEvent event)
{
    if (StepSpin(id, event, {{IDC_CUT_DROP_LEFT_SPIN, IDC_CUT_DROP_LEFT, 0, kMaxDrop},
                             {IDC_CUT_DROP_RIGHT_SPIN, IDC_CUT_DROP_RIGHT, 0, kMaxDrop},
                             {IDC_CUT_KEEP_SPIN, IDC_CUT_KEEP, 1, kMaxDrop}}))
        return;
    switch (id) {
    case IDC_CUT_DROP_LEFT_ON:
        if (event == PageEvent::Clicked)
            OnDiscardLeft(true);
        break;
    case IDC_CUT_DROP_RIGHT_ON:
        if (event == PageEvent::Clicked)
            OnDiscardRight(true);
        break;
    case IDC_CUT_KEEP_ON:
        if (event == PageEvent::Clicked)
            OnKeep(true);
        break;
    case IDC_CUT_KEEP_SIDE:
        if (event == PageEvent::Changed)
            OnSelchangeKeepSide();
        break;
    case IDC_CUT_ILLEGAL:
        if (event == PageEvent::Changed)
            OnSelchangeIllegal();
        break;
    default:
        break;
    }
}

void CDataCutPage::OnApply()
{
    CVariable& v = Var();
    const auto set = [&v](int flag, bool on) {
        if (on)
            v.m_nTextFlags |= flag;
        else
            v.m_nTextFlags &= ~flag;
    };
    set(VARFLAG_TRIMLEFT, Checked(IDC_CUT_TRIM_LEFT));
    set(VARFLAG_TRIMRIGHT, Checked(IDC_CUT_TRIM_RIGHT));
    set(VARFLAG_DROPLEFT, Checked(IDC_CUT_DROP_LEFT_ON));
    if (Checked(IDC_CUT_DROP_LEFT_ON))
        v.m_nDropLeft = NumberIn(IDC_CUT_DROP_LEFT, 0, kMaxDrop);
    set(VARFLAG_DROPRIGHT, Checked(IDC_CUT_DROP_RIGHT_ON));
    if (Checked(IDC_CUT_DROP_RIGHT_ON))
        v.m_nDropRight = NumberIn(IDC_CUT_DROP_RIGHT, 0, kMaxDrop);
    set(VARFLAG_KEEP, Checked(IDC_CUT_KEEP_ON));
    if (Checked(IDC_CUT_KEEP_ON)) {
        if (Selection(IDC_CUT_KEEP_SIDE) >= 0)
            v.m_nKeepMode = Selection(IDC_CUT_KEEP_SIDE);
        v.m_nKeepCount = NumberIn(IDC_CUT_KEEP, 1, kMaxDrop);
    }
}

} // namespace glyph
