// The label-setup sheet without its window: the working copy of a label format that
// five pages write at once, the printer chosen on the printer page, and the status
// line that tells the layout's conflicts with the printer. The sheet never refuses
// OK; the caller takes the working copy back when the sheet ends with OK.
#pragma once

#include "dialogs/ControlPage.h"
#include "dialogs/LabelPreview.h"
#include "document/LabelFormat.h"
#include "document/LabelPreset.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CGMPrn;
class CPrinterEnum;
class CLabelFormatSheet;

// Dialog ids of the pages, in tab order.
inline constexpr int IDD_SETUP_PRINTER_PAGE = 202;
inline constexpr int IDD_SETUP_PAGE_PAGE = 200;
inline constexpr int IDD_SETUP_LABEL_PAGE = 201;
inline constexpr int IDD_SETUP_BLOCK_PAGE = 233;
inline constexpr int IDD_SETUP_OTHER_PAGE = 203;

// Controls of the pages.
inline constexpr int IDC_PRINTER_LIST = 1026;
inline constexpr int IDC_PRINTER_SETTINGS = 1027;
inline constexpr int IDC_USE_DRIVER = 1028;
inline constexpr int IDC_USE_COMMANDS = 1029;
inline constexpr int IDC_PRINTER_TEXT = 1030;
inline constexpr int IDC_OUTPUT_CAPTION = 1059;
inline constexpr int IDC_PAPER_LIST = 1000;
inline constexpr int IDC_PAGE_WIDTH = 1001;
inline constexpr int IDC_PAGE_HEIGHT = 1002;
inline constexpr int IDC_LANDSCAPE_ICON = 1003;
inline constexpr int IDC_PORTRAIT_ICON = 1004;
inline constexpr int IDC_MARGIN_LEFT = 1005;
inline constexpr int IDC_MARGIN_TOP = 1006;
inline constexpr int IDC_PORTRAIT = 1007;
inline constexpr int IDC_LANDSCAPE = 1008;
inline constexpr int IDC_CALC_PAGE = 1031;
inline constexpr int IDC_PAGE_HEIGHT_CAPTION = 1033;
inline constexpr int IDC_MARGIN_TOP_CAPTION = 1034;
inline constexpr int IDC_LABEL_WIDTH = 1009;
inline constexpr int IDC_LABEL_HEIGHT = 1010;
inline constexpr int IDC_COLUMN_GAP = 1011;
inline constexpr int IDC_ROW_GAP = 1012;
inline constexpr int IDC_SHAPE = 1013;
inline constexpr int IDC_HOLE_KIND = 1014;
inline constexpr int IDC_ROWS = 1015;
inline constexpr int IDC_COLUMNS = 1016;
inline constexpr int IDC_HOLE_SIZE = 1017;
inline constexpr int IDC_ROWS_SPIN = 1018;
inline constexpr int IDC_COLUMNS_SPIN = 1019;
inline constexpr int IDC_ROWS_CAPTION = 1036;
inline constexpr int IDC_USE_BLOCKS = 2700;
inline constexpr int IDC_BLOCK_FIRST = 2701;
inline constexpr int IDC_BLOCK_ROWS = 2702;
inline constexpr int IDC_BLOCK_ROW_GAP = 2703;
inline constexpr int IDC_BLOCK_COLUMNS = 2704;
inline constexpr int IDC_BLOCK_COLUMN_GAP = 2705;
inline constexpr int IDC_BLOCK_ROWS_SPIN = 2706;
inline constexpr int IDC_BLOCK_COLUMNS_SPIN = 2707;
inline constexpr int IDC_START_CORNER = 1021;
inline constexpr int IDC_DIRECTION = 1022;
inline constexpr int IDC_OFFSET_LEFT = 1023;
inline constexpr int IDC_OFFSET_TOP = 1020;
inline constexpr int IDC_SAVE_PRESET = 1024;
inline constexpr int IDC_IMPORT = 1025;
inline constexpr int IDC_START_CORNER_CAPTION = 1035;

inline constexpr int IDS_LABEL_SETUP_CAPTION = 14001;
inline constexpr int MSG_LABEL_EXISTS = 12006;

// Results of the label-stock chooser, also used by the sheet's Import.
inline constexpr int CHOOSER_OK = 1;
inline constexpr int CHOOSER_CANCEL = 2;
inline constexpr int CHOOSER_NEW = 2125;

// The status line: its text and whether it is a warning (red) or the summary (black).
struct SetupStatus {
    std::string text;
    bool warning = false;
    friend bool operator==(const SetupStatus&, const SetupStatus&) = default;
};

// The first conflict of the label format with the printer, else the summary of
// printer and label name, whole. Without a
// printer the printer limits and the bottom check are skipped; a limit of 0 (not
// known) is never exceeded.
SetupStatus CheckLabelSetup(const CLabelFormat& format, const CGMPrn* printer);
// The summary text of printer and label name, uncut.
std::string LabelSetupSummary(const CLabelFormat& format);

// What the sheet's pages ask of the program around them; the wx sheet answers with
// dialogs, tests with fixed answers.
class ILabelSetupServices {
public:
    virtual ~ILabelSetupServices() = default;
    // A Yes/No question with the message of that id; true for Yes.
    virtual bool AskYesNo(int messageId) = 0;
    // The label-name dialog on `name`; nothing unless it ended with OK.
    virtual std::optional<std::string> AskLabelName(const std::string& name) = 0;
    // The label-stock chooser with its printer fixed to the one `chosen` names and
    // sheet stock asked for when `driverMode`; its result and, on OK, the stock.
    virtual int ChooseStock(CLabelFormat& chosen, bool driverMode) = 0;
    // Whether the program has printer settings to open; the Settings button is
    // disabled without them.
    virtual bool HasPrinterSettings() const = 0;
    // The printer settings of that printer on the label format.
    virtual void OpenPrinterSettings(CGMPrn& printer, CLabelFormat& format) = 0;
};

// Shared by the sheet's pages: the working label format and the sheet.
class CSetupPage : public CControlPage {
public:
    CSetupPage(CLabelFormatSheet& sheet, int dialogId);

protected:
    CLabelFormat& Format() const { return *m_pLabelFormat; }
    CLabelFormatSheet& Sheet() const { return *m_pSheet; }
    // The length as the page shows it: sizes without trailing zeros, else 2 decimals.
    static std::string ShowSize(int hundredthsMm);
    static std::string ShowLength(int hundredthsMm);
    // The edit's text read in the user's unit (0 when it does not parse).
    int ReadLength(int id) const;
    // The edit's whole number; 0 when it does not start with one.
    int ReadCount(int id) const;
    // The unit name into each label.
    void ShowUnitNames(std::initializer_list<int> ids);

private:
    CLabelFormat* m_pLabelFormat;
    CLabelFormatSheet* m_pSheet;
};

class CSelectPrinterPage : public CSetupPage {
public:
    explicit CSelectPrinterPage(CLabelFormatSheet& sheet);
    void OnSetActive() override;
    std::vector<PageRow> Layout() const override;

    // The driver settings last seen for the document's own printer.
    const std::optional<CDevMode>& SavedDevMode() const { return m_savedDevMode; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void ChoosePrinter();
    void SaveDevMode();

    std::string m_strOrigPrinter;
    std::optional<CDevMode> m_savedDevMode;
};

class CPageFormatPage : public CSetupPage {
public:
    explicit CPageFormatPage(CLabelFormatSheet& sheet);
    void OnSetActive() override;
    std::vector<PageRow> Layout() const override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void ChoosePaper();
    void SetOrientation(int orientation);
    void ShowOrientation();
    void ShowPageSize();
    void CalcPageSize();

    // The papers of the list's entries, by place, as the queue names them.
    std::vector<std::string> m_paperNames;
};

class CLabelFormatPage : public CSetupPage {
public:
    explicit CLabelFormatPage(CLabelFormatSheet& sheet);
    void OnSetActive() override;
    std::vector<PageRow> Layout() const override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void ChooseHole();
    void SetCount(int id, int value);
};

class CLabelBlockPage : public CSetupPage {
public:
    explicit CLabelBlockPage(CLabelFormatSheet& sheet);
    void OnSetActive() override;
    std::vector<PageRow> Layout() const override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void EnableBlockControls(bool enable);
    void SetCount(int id, int value);
};

class CLabelOtherPage : public CSetupPage {
public:
    explicit CLabelOtherPage(CLabelFormatSheet& sheet);
    void OnSetActive() override;
    std::vector<PageRow> Layout() const override;
    // Takes the offset of that edit as its focus loss does.
    void TakeOffset(int id);

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void Import();
    void SaveAs();
};

class CLabelFormatSheet {
public:
    // The catalogue, the application's label-stock groups and the user's preset file.
    CLabelFormatSheet(CPrinterEnum& printers, std::vector<LABELGROUP>& groups, std::string userFile,
                      ILabelSetupServices& services);
    ~CLabelFormatSheet();
    CLabelFormatSheet(const CLabelFormatSheet&) = delete;
    CLabelFormatSheet& operator=(const CLabelFormatSheet&) = delete;

    // The pages in tab order.
    const std::vector<CSetupPage*>& Pages() const { return m_pages; }
    CSelectPrinterPage& PrinterPage() { return m_printerPage; }
    CPageFormatPage& PageFormatPage() { return m_pagePage; }
    CLabelFormatPage& LabelPage() { return m_labelPage; }
    CLabelBlockPage& BlockPage() { return m_blockPage; }
    CLabelOtherPage& OtherPage() { return m_otherPage; }
    // Creates the page if needed and brings it forward.
    void Activate(CSetupPage& page);

    // Opening: the first page is activated, the preview attached to the working copy
    // (no picking, no start position; `redraw` repaints it) and the status set.
    void OnInitDialog(std::function<void()> redraw);
    // Recomputes the preview's layout and the status line and redraws the preview;
    // nothing before opening.
    void UpdatePreview();
    // OK: the offset edit that has the focus (its id, 0 for none) is taken first.
    void OnOK(int focusedId);

    const SetupStatus& Status() const { return m_status; }
    void SetStatus(SetupStatus status);

    CPrinterEnum& Printers() { return m_printers; }
    std::vector<LABELGROUP>& Groups() { return m_groups; }
    const std::string& UserFile() const { return m_strUserFile; }
    ILabelSetupServices& Services() { return m_services; }

    // The preview of the working copy, shown above the pages.
    CLabelPreviewWnd m_wndPreview;
    CLabelFormat m_labelFormat;
    CGMPrn* m_pPrinter = nullptr;

private:
    CPrinterEnum& m_printers;
    std::vector<LABELGROUP>& m_groups;
    std::string m_strUserFile;
    ILabelSetupServices& m_services;
    std::function<void()> m_redraw;
    bool m_bAttached = false;
    SetupStatus m_status;
    CSelectPrinterPage m_printerPage;
    CPageFormatPage m_pagePage;
    CLabelFormatPage m_labelPage;
    CLabelBlockPage m_blockPage;
    CLabelOtherPage m_otherPage;
    std::vector<CSetupPage*> m_pages;
};

// The label-name dialog: the name (in and out), a prompt and a window title, each
// shown only when not empty (the resource's own texts stay otherwise).
inline constexpr int IDD_INPUT_LABEL_NAME = 222;
inline constexpr int IDC_LABEL_NAME = 2200;
inline constexpr int IDC_LABEL_NAME_PROMPT = 2201;

class CInputLabelNameDlg : public CControlPage {
public:
    CInputLabelNameDlg();
    std::vector<PageRow> Layout() const override;
    // The window caption.
    std::string GetCaption() const;
    // OK: the edit into the name; false (the dialog stays) when the name is empty.
    bool OnOK();

    std::string m_strName;
    std::string m_strPrompt;
    std::string m_strTitle;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int, PageEvent) override {}
};

// Saves the working label format as a user preset named `name`: into the last group
// named by string 20399 (appended when missing), replacing the last preset of that
// name and kind only when `overwrite` answers yes. False when nothing was saved.
bool SaveUserPreset(std::vector<LABELGROUP>& groups, const CLabelFormat& format, const std::string& name,
                    const std::function<bool()>& overwrite);

} // namespace glyph
