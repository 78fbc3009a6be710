// The two pages of the program's options sheet and the document remark dialog,
// without their windows. The options command copies the options into the pages'
// members before the sheet opens and takes them back after OK; the print page
// writes the fixed output file name and the 2D barcode text encoding itself on OK.
#pragma once

#include "dialogs/ControlPage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CSettingsStore;

inline constexpr int IDD_OPTION_GENERAL = 218;
inline constexpr int IDD_OPTION_PRINT = 237;
inline constexpr int IDD_DOC_REMARK = 227;
inline constexpr int IDS_OPTIONS_CAPTION = 14008;

inline constexpr int IDC_OPT_LANGUAGE = 2300;
inline constexpr int IDC_OPT_TEMPLATES = 2301;
inline constexpr int IDC_OPT_OUTPUT_NOPRINT = 2302;
inline constexpr int IDC_OPT_SELECT_NOPRINT = 2303;
inline constexpr int IDC_OPT_SCRIPT = 2304;
inline constexpr int IDC_OPT_UNIT = 2305;
inline constexpr int IDC_OPT_PRINT_ONLY = 2320;
inline constexpr int IDC_OPT_QUICK_PRINT = 2321;
inline constexpr int IDC_OPT_FILE_AT_PRINT = 2322;
inline constexpr int IDC_OPT_OUTFILE = 2323;
inline constexpr int IDC_OPT_BROWSE = 2324;
inline constexpr int IDC_OPT_OUTFILE_CAPTION = 2325;
inline constexpr int IDC_OPT_2D_CODE = 6280;
inline constexpr int IDC_REMARK_TEXT = 2550;
inline constexpr int IDC_REMARK_SHOW = 2551;

// The pages of a sheet: made when first shown, stored on OK.
class COptionPage : public CControlPage {
public:
    using CControlPage::CControlPage;
    virtual void OnApply() = 0;
};

class COptionGeneralPage : public COptionPage {
public:
    // Language packs are looked for in these folders.
    explicit COptionGeneralPage(std::vector<std::string> packFolders);
    std::vector<PageRow> Layout() const override;
    void OnApply() override;

    int m_nLanguage = 0;
    bool m_bShowTemplateOnNew = false;
    bool m_bOutputNoPrintObjects = false;
    bool m_bDontSelectNoPrintObjects = false;
    bool m_bEnableScript = false;
    int m_nUnit = 0;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int, PageEvent) override {}

private:
    std::vector<std::string> m_packFolders;
};

class COptionPrintPage : public COptionPage {
public:
    // The settings store it reads and writes; `chooseFile` is the save-file dialog
    // of the output file (nothing on Cancel).
    COptionPrintPage(CSettingsStore& store, std::function<std::optional<std::string>(const std::string&)> chooseFile);
    std::vector<PageRow> Layout() const override;
    void OnApply() override;

    bool m_bPrintOnly = false;
    bool m_bQuickPrintDialog = false;
    bool m_bSetOutFileOnPrint = false;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    void OnFileNameAtPrint();

    CSettingsStore& m_store;
    std::function<std::optional<std::string>(const std::string&)> m_chooseFile;
};

// The remark dialog: a flag character ('Y' show when the document opens, 'N') and
// the text.
class CDocRemarkDlg : public CControlPage {
public:
    CDocRemarkDlg();
    std::vector<PageRow> Layout() const override;
    // OK: the remark from the box and the text.
    void OnOK();

    std::string m_strRemark;

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int, PageEvent) override {}
};

} // namespace glyph
