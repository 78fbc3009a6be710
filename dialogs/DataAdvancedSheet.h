// The advanced settings of one variable, without a window: a sheet over a working
// copy of the variable with the pages for serial counting or scripts, length limits,
// and cutting and trimming. The caller fills the working copy, runs the sheet and
// copies the working copy back only when the sheet closes with OK.
#pragma once

#include "dialogs/ObjectPage.h"
#include "document/Variable.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace glyph {

class CDataCutPage;
class CDataLimitPage;
class CDataScriptPage;
class CDataSerialPage;

// Dialog ids of the pages.
inline constexpr int IDD_DATA_CUT_PAGE = 213;
inline constexpr int IDD_DATA_LIMIT_PAGE = 214;
inline constexpr int IDD_DATA_SERIAL_PAGE = 215;
inline constexpr int IDD_DATA_SCRIPT_PAGE = 231;

// A page of the advanced sheet: a page of the page base that edits the working
// variable. It is no object page, so the object sheet does not reopen it.
class CDataAdvancedPage : public CObjectPage {
public:
    CDataAdvancedPage(CObjectSheet& owner, int dialogId, CVariable& working)
        : CObjectPage(owner, dialogId), m_var(working)
    {
    }
    void OnSetActive() override {}

protected:
    CVariable& Var() const { return m_var; }
    // An up-down control and the number edit it steps within its range.
    struct SpinBinding {
        int spin;
        int edit;
        int min;
        int max;
    };
    // Steps the edit of a spin event; false when the event is no spin step of these.
    bool StepSpin(int id, PageEvent event, std::initializer_list<SpinBinding> spins);
    // Enables the controls, or disables and empties them (texts and selections).
    void EnableGroup(std::initializer_list<int> ids, bool on);
    // A number edit's value held to the range.
    int NumberIn(int id, int min, int max) const;

private:
    CVariable& m_var;
};

class CDataAdvancedSheet {
public:
    // Shows a syntax check's outcome: text, caption, whether it is an error.
    using ScriptReport = std::function<void(const std::string&, const std::string&, bool)>;

    CDataAdvancedSheet(CObjectSheet& owner, int captionId);
    ~CDataAdvancedSheet();
    CDataAdvancedSheet(const CDataAdvancedSheet&) = delete;
    CDataAdvancedSheet& operator=(const CDataAdvancedSheet&) = delete;

    const std::string& GetCaption() const { return m_strCaption; }
    CVariable& Working() { return m_working; }
    // The pages for a variable of that kind: the serial page (serials) or the script
    // page (scripts), then the limit and cut pages. The first page is shown.
    void AddPagesFor(int kind);

    const std::vector<CObjectPage*>& Pages() const { return m_pages; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int IndexOf(const CObjectPage& page) const;
    bool SetActivePage(int index);
    int GetActiveIndex() const { return m_nActive; }
    CObjectPage* GetActivePage() const;
    // OK: every shown page checks its values (the first that refuses comes
    // forward), then each writes them into the working copy.
    bool OnOK();

    CDataSerialPage* SerialPage() const { return m_serial.get(); }
    CDataScriptPage* ScriptPage() const { return m_script.get(); }
    CDataLimitPage* LimitPage() const { return m_limit.get(); }
    CDataCutPage* CutPage() const { return m_cut.get(); }

    void SetScriptReport(ScriptReport report);

private:
    CObjectSheet& m_owner;
    std::string m_strCaption;
    CVariable m_working;
    std::unique_ptr<CDataSerialPage> m_serial;
    std::unique_ptr<CDataScriptPage> m_script;
    std::unique_ptr<CDataLimitPage> m_limit;
    std::unique_ptr<CDataCutPage> m_cut;
    std::vector<CObjectPage*> m_pages;
    int m_nActive = -1;
};

} // namespace glyph
