// The pages of the variable advanced sheet: serial counting, the scripts of a
// script variable, length limits, and cutting and trimming of the value.
#pragma once

#include "dialogs/DataAdvancedSheet.h"
#include "document/ScriptHost.h"

#include <array>
#include <memory>
#include <string>

namespace glyph {

// Serial page.
inline constexpr int IDC_SERIAL_STEP_SPIN = 1502;
// The controls are told apart only by these ids, which OnCommand receives with each event.
inline constexpr int IDC_SERIAL_INCREMENT = 1514;
inline constexpr int IDC_SERIAL_DECREMENT = 1515;
inline constexpr int IDC_SERIAL_LOWER = 1540;
inline constexpr int IDC_SERIAL_UPPER = 1541;
inline constexpr int IDC_SERIAL_SEQUENCE = 1542;
inline constexpr int IDC_SERIAL_REPEAT = 1543;
inline constexpr int IDC_SERIAL_REPEAT_SPIN = 1544;
inline constexpr int IDC_SERIAL_STEP = 1545;
inline constexpr int IDC_SERIAL_UNIT = 1546;
inline constexpr int IDC_SERIAL_BASE = 1547;
inline constexpr int IDC_SERIAL_PROMPT = 1548;
inline constexpr int IDC_SERIAL_ASK = 1549;
inline constexpr int IDC_SERIAL_RESET = 1551;

// Script page.
inline constexpr int IDC_SCRIPT_LANGUAGE = 2670;
inline constexpr int IDC_SCRIPT_TEXT = 2671;
inline constexpr int IDC_SCRIPT_CHECK = 2672;
inline constexpr int IDC_SCRIPT_SCOPE = 2673;

// Limit page.
inline constexpr int IDC_LIMIT_CUT_SIDE = 1513;
inline constexpr int IDC_LIMIT_MAX_ON = 1580;
inline constexpr int IDC_LIMIT_MAX = 1581;
inline constexpr int IDC_LIMIT_MAX_SPIN = 1582;
inline constexpr int IDC_LIMIT_MIN_ON = 1583;
inline constexpr int IDC_LIMIT_PAD_SIDE = 1584;
inline constexpr int IDC_LIMIT_PAD_CHAR = 1585;
inline constexpr int IDC_LIMIT_MIN = 1586;
inline constexpr int IDC_LIMIT_MIN_SPIN = 1587;
inline constexpr int IDC_LIMIT_EXCESS = 1588;
inline constexpr int IDC_LIMIT_MIN_GROUP = 1589;
inline constexpr int IDC_LIMIT_MAX_GROUP = 1590;

// Cut page.
inline constexpr int IDC_CUT_KEEP_SIDE = 1508;
inline constexpr int IDC_CUT_ALLOWED = 1509;
inline constexpr int IDC_CUT_ALLOWED_CHARS = 1510;
inline constexpr int IDC_CUT_ILLEGAL = 1511;
inline constexpr int IDC_CUT_REPLACE = 1512;
inline constexpr int IDC_CUT_DROP_RIGHT = 1560;
inline constexpr int IDC_CUT_DROP_RIGHT_SPIN = 1561;
inline constexpr int IDC_CUT_DROP_LEFT = 1562;
inline constexpr int IDC_CUT_DROP_LEFT_SPIN = 1563;
inline constexpr int IDC_CUT_KEEP = 1564;
inline constexpr int IDC_CUT_KEEP_SPIN = 1565;
inline constexpr int IDC_CUT_TRIM_LEFT = 1566;
inline constexpr int IDC_CUT_TRIM_RIGHT = 1567;
inline constexpr int IDC_CUT_DROP_LEFT_ON = 1568;
inline constexpr int IDC_CUT_DROP_RIGHT_ON = 1569;
inline constexpr int IDC_CUT_KEEP_ON = 1570;
inline constexpr int IDC_CUT_DROP_LEFT_UNIT = 1571;
inline constexpr int IDC_CUT_DROP_RIGHT_UNIT = 1572;
inline constexpr int IDC_CUT_KEEP_UNIT = 1573;
inline constexpr int IDC_CUT_TRIM_GROUP = 1574;
inline constexpr int IDC_CUT_CHECK_GROUP = 1575;

// Messages of the pages.
inline constexpr int MSG_SYNTAX_OK = 12007;  // "语法检查通过！"

// Edits the counting settings of a serial variable; the sheet adds it first for that kind. On OK
// the sheet calls Validate on every created page before any OnApply.
class CDataSerialPage : public CDataAdvancedPage {
public:
    // The page edits the sheet's working copy by reference; the sheet owns both and declares the
    // working copy before the pages, so the pages are destroyed first.
    CDataSerialPage(CObjectSheet& owner, CVariable& working) : CDataAdvancedPage(owner, IDD_DATA_SERIAL_PAGE, working) {}
    bool Validate() override;
    void OnApply() override;
    std::vector<PageRow> Layout() const override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void OnSelchangeBase();
    void OnSelchangeMode();
    void OnKeyboardInitial();
    // Writes the settings shown; 0 when accepted, else the message refusing them.
    int WriteSettings();
};

// Edits the scripts of a script variable; the sheet adds it first for that kind.
class CDataScriptPage : public CDataAdvancedPage {
public:
    CDataScriptPage(CObjectSheet& owner, CVariable& working);
    ~CDataScriptPage() override;
    void OnApply() override;
    std::vector<PageRow> Layout() const override;
    // Whether the page's engine started (scripting is on); the check needs it.
    bool EngineStarted() const { return m_bStarted; }
    // The sheet forwards its report here; until then m_report stays empty.
    void SetReport(CDataAdvancedSheet::ScriptReport report) { m_report = std::move(report); }

    // Scopes of the scope list.
    static constexpr int kOwnScope = 0;
    static constexpr int kDocumentScope = 1;
    static constexpr int kPredefinedScope = 2;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void ShowScope(int scope);
    void OnSelchangeScope();
    void OnSyntaxCheck();

    // One script text per scope, indexed by the scope constants 0 to 2, which match the array's
    // size.
    std::array<std::string, 3> m_texts;
    // The scope whose text the edit shows; a new page starts on its own scope.
    int m_nShown = kOwnScope;
    // The page owns its engine, which is released with the page.
    std::unique_ptr<IScriptEngine> m_engine;
    // Read through EngineStarted.
    bool m_bStarted = false;
    CDataAdvancedSheet::ScriptReport m_report;
};

// Edits the length limits of the working variable; for kinds without their own page it is the
// first page shown.
class CDataLimitPage : public CDataAdvancedPage {
public:
    CDataLimitPage(CObjectSheet& owner, CVariable& working) : CDataAdvancedPage(owner, IDD_DATA_LIMIT_PAGE, working) {}
    bool Validate() override;
    void OnApply() override;
    std::vector<PageRow> Layout() const override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void OnLimitMin(bool byUser);
    void OnLimitMax(bool byUser);
};

// Edits cutting and trimming of the value; without a Validate override the sheet's check on OK
// uses the base one.
class CDataCutPage : public CDataAdvancedPage {
public:
    CDataCutPage(CObjectSheet& owner, CVariable& working) : CDataAdvancedPage(owner, IDD_DATA_CUT_PAGE, working) {}
    void OnApply() override;
    std::vector<PageRow> Layout() const override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void OnDiscardLeft(bool byUser);
    void OnDiscardRight(bool byUser);
    void OnKeep(bool byUser);
    void OnSelchangeKeepSide();
    void OnSelchangeAllowed();
    void OnSelchangeIllegal();
};

} // namespace glyph
