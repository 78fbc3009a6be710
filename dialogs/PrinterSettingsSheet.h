// The printer settings editors as control pages: each shows the lists and edits of
// a settings page (PrinterSettingsPages, PortPrinterPages) as control states, hands
// the user's choices back to it, and writes the label format on Apply. The sheet
// window (dialogs/wx/PrinterSettingsWnd) holds them with caption 14004, OK and Cancel.
#pragma once

#include "dialogs/ControlPage.h"
#include "dialogs/PortPrinterPages.h"
#include "dialogs/PrinterSettingsPages.h"

#include <memory>

namespace glyph {

inline constexpr int IDD_PRNSET_DMX = 221;
inline constexpr int IDD_PRNSET_INTERMEC = 236;
inline constexpr int IDD_LABELPRN_PORT = 242;
inline constexpr int IDD_LABELPRN_SETUP = 243;

// Controls of a command-language page; the Intermec page uses its own ids.
struct LanguagePageIds {
    int speed;
    int darkness;      // the up-down that moves the darkness
    int darknessText;  // the number beside it
    int sensor;
    int afterPrint;
    int top;
    int feed;
    int method;
    int topUnit;
    int feedUnit;
};
inline constexpr LanguagePageIds kDmxPageIds{2150, 2151, 2152, 2153, 2154, 2155, 2156, 2157, 2158, 2159};
inline constexpr LanguagePageIds kIntermecPageIds{2850, 2851, 2857, 2853, 2854, 2855, 2856, 2852, 2858, 2859};

// A settings page the sheet applies on OK.
class CPrinterSettingsPage : public CControlPage {
public:
    using CControlPage::CControlPage;
    // Writes the page into the label format (only for a page that was created).
    virtual void Apply() = 0;
};

// The page of a command-language printer (Dmx or Intermec).
class CLanguageSettingsPage : public CPrinterSettingsPage {
public:
    // The page for the printer's kind, or nullptr when its editor is not a language page.
    static std::unique_ptr<CLanguageSettingsPage> ForPrinter(CLabelFormat& format, const CGMPrn& printer, int unit);

    CLanguageSettingsPage(std::unique_ptr<CPrnSetPageLanguage> logic, int dialogId, const LanguagePageIds& ids);

    std::vector<PageRow> Layout() const override;
    void Apply() override;
    const LanguagePageIds& Ids() const { return m_ids; }
    const CPrnSetPageLanguage& Logic() const { return *m_logic; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void ShowList(int id, const PageList& list);
    void ShowDarkness();

    std::unique_ptr<CPrnSetPageLanguage> m_logic;
    LanguagePageIds m_ids;
};

// Controls of the built-in port printer's driver page (dialog 243).
inline constexpr int IDC_LPS_SPEED = 3301;
inline constexpr int IDC_LPS_DARKNESS = 3302;
inline constexpr int IDC_LPS_METHOD = 3303;
inline constexpr int IDC_LPS_LABELTYPE = 3304;
inline constexpr int IDC_LPS_AFTERPRINT = 3305;
inline constexpr int IDC_LPS_DARKNESS_TEXT = 3306;
inline constexpr int IDC_LPS_BACKFEED_LABEL = 3307;
inline constexpr int IDC_LPS_BACKFEED_UNIT = 3308;
inline constexpr int IDC_LPS_BACKFEED = 3309;
inline constexpr int IDC_LPS_BACKFEED_SPIN = 3310;
inline constexpr int IDC_LPS_AFTERPRINT_LABEL = 3311;

class CPortDriverSettingsPage : public CPrinterSettingsPage {
public:
    CPortDriverSettingsPage(CLabelFormat& format, const CGMPrn& printer);

    std::vector<PageRow> Layout() const override;
    void Apply() override;
    const CLabelPrnSetupPage& Logic() const { return m_logic; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void ShowState();

    CLabelPrnSetupPage m_logic;
};

// Controls of the port page (dialog 242).
inline constexpr int IDC_LPP_PORT = 3201;
inline constexpr int IDC_LPP_PARAM1 = 3202;   // baud rate or printer
inline constexpr int IDC_LPP_PARAM2 = 3203;   // data bits or the printer's port
inline constexpr int IDC_LPP_PARITY = 3204;
inline constexpr int IDC_LPP_STOPBITS = 3205;
inline constexpr int IDC_LPP_FLOW = 3206;
inline constexpr int IDC_LPP_LABEL1 = 3208;
inline constexpr int IDC_LPP_LABEL2 = 3209;

class CPortSettingsPage : public CPrinterSettingsPage {
public:
    CPortSettingsPage(CLabelFormat& format, std::vector<std::string> printers, CLabelPrnProtSetPage::PortOf portOf);

    std::vector<PageRow> Layout() const override;
    void Apply() override;
    const CLabelPrnProtSetPage& Logic() const { return m_logic; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void ShowState();

    CLabelPrnProtSetPage m_logic;
};

} // namespace glyph
