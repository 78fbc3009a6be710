// The Print dialog without its window: the print-run fields of the document's label
// format in control states, the two layouts (driver: page preview, sets, border,
// start page and Preview; command: print to file, narrowed to the left column), and
// what Print, Preview, Settings, Advanced and the stored-form buttons do. The wx
// dialog shows this state and forwards events; tests drive it directly.
#pragma once

#include "dialogs/LabelPreview.h"
#include "dialogs/ObjectPage.h"
#include "document/DocumentFile.h" // MSG_PRINTER_NOT_FOUND

#include <map>
#include <utility>

namespace glyph {

class CGMDoc;
class CGMPrn;
class CLabelFormat;

inline constexpr int IDD_PRINT = 211;

// Controls of the Print dialog.
inline constexpr int IDC_PRINT_QUANTITY = 1701;
inline constexpr int IDC_PRINT_QUANTITY_SPIN = 1702;
inline constexpr int IDC_PRINT_PRINTER = 1703;
inline constexpr int IDC_PRINT_UPDATE_DATA = 1704;
inline constexpr int IDC_PRINT_COPIES = 1705;
inline constexpr int IDC_PRINT_COPIES_SPIN = 1706;
inline constexpr int IDC_PRINT_BORDER = 1707;
inline constexpr int IDC_PRINT_START_RECORD = 1708;
inline constexpr int IDC_PRINT_START_RECORD_SPIN = 1709;
inline constexpr int IDC_PRINT_PORT = 1710;
inline constexpr int IDC_PRINT_TO_FILE = 1711;
inline constexpr int IDC_PRINT_DATA_STATUS = 1712;
inline constexpr int IDC_PRINT_START_RECORD_LABEL = 1713;
inline constexpr int IDC_PRINT_SETS = 1714;
inline constexpr int IDC_PRINT_SETS_SPIN = 1715;
inline constexpr int IDC_PRINT_SETS_LABEL = 1716;
inline constexpr int IDC_PRINT_AUTO_START = 1717;
inline constexpr int IDC_PRINT_PREVIEW_FRAME = 1718;
inline constexpr int IDC_PRINT_START_PAGE_LABEL = 1719;
inline constexpr int IDC_PRINT_START_PAGE = 1720;
inline constexpr int IDC_PRINT_START_PAGE_SPIN = 1721;
inline constexpr int IDC_PRINT_FORM_NAME = 1723;
inline constexpr int IDC_PRINT_COPIES_LABEL = 1724;
inline constexpr int IDC_PRINT_QUANTITY_LABEL = 1725;
inline constexpr int IDC_PRINT_SETTINGS = 1727;
inline constexpr int IDC_PRINT_ADVANCED = 1728;
inline constexpr int IDC_PRINT_PREVIEW = 1729;
inline constexpr int IDC_PRINT_DELETE_FORM = 1730;
inline constexpr int IDC_PRINT_RUN_FORM = 1731;
inline constexpr int IDC_PRINT_OK = 1;
inline constexpr int IDC_PRINT_CANCEL = 2;
inline constexpr int IDC_PRINT_HELP = 9;
inline constexpr int IDC_PRINT_PREVIEW_WINDOW = 4096;

// Messages of the dialog.
inline constexpr int IDS_DATABASE_NOT_OPEN = 11012;
inline constexpr int IDS_RECORD_COUNT = 13004;      // "%d" records

// What the dialog reaches beyond itself; the window answers with the printer settings
// and the advanced sheet, tests with fakes.
class IPrintDlgServices {
public:
    virtual ~IPrintDlgServices() = default;
    // The printer settings of the catalogue entry for this label format.
    virtual void OpenPrinterSettings(CLabelFormat& format, CGMPrn& printer) = 0;
    // Whether the advanced print options sheet exists; the button is disabled without it.
    virtual bool HasAdvancedOptions() const { return false; }
    // Runs the advanced print options sheet on the document's label format; true on OK.
    virtual bool RunAdvancedOptions(CGMDoc& /*doc*/) { return false; }
};

// The label format prints with the printer driver's or the device's own settings,
// which leaves the Settings buttons nothing to set.
bool UsesPrinterDefaults(const CLabelFormat& format);
// Settings of both print dialogs: the printer settings of the catalogue entry of the
// label format's printer; a printer missing from the catalogue is reported and
// nothing opens (false).
bool OpenPrinterSettingsOf(CLabelFormat& format, IPrintDlgServices& services);

class CPrintDlg {
public:
    CPrintDlg(CGMDoc& doc, IPrintDlgServices& services);

    // Builds the control states from the label format (the dialog opening).
    void OnInitDialog();
    bool IsDriverLayout() const { return m_bDriverLayout; }

    CtlState& Ctl(int id) { return m_controls[id]; }
    const std::map<int, CtlState>& Controls() const { return m_controls; }
    // The range of a spin control; (0, 0) for others.
    std::pair<int, int> SpinRange(int spinId) const;
    CLabelPreviewWnd& Preview() { return m_preview; }

    // Print: writes the fields and answers the result 1; m_bPrintToFile takes 1711.
    int OnOK();
    // Preview (driver layout): writes the fields and answers 1729.
    int OnPreview();
    void OnSettings();
    void OnAdvanced();
    // The stored-form buttons: the driver's form command to the printer.
    void OnDeleteForm();
    void OnRunForm();

    bool m_bPrintToFile = false;

private:
    void Show(int id, bool visible) { m_controls[id].visible = visible; }
    void Enable(int id, bool enabled) { m_controls[id].enabled = enabled; }
    void SetText(int id, std::string text) { m_controls[id].text = std::move(text); }
    int ReadInt(int id) const;
    // Quantity, copies, sets and start record, bounded; bits 0 and 1 of the print
    // flags; the auto-start property; the start page while its box is shown.
    void WriteFields();
    void UpdateStartPage();
    void UpdateSettingsButton();
    void SendFormCommand(int code, const std::string& jobName);

    CGMDoc& m_doc;
    CLabelFormat& m_format;
    IPrintDlgServices& m_services;
    bool m_bDriverLayout = false;
    std::map<int, CtlState> m_controls;
    std::map<int, std::pair<int, int>> m_spinRanges;
    CLabelPreviewWnd m_preview;
};

} // namespace glyph
