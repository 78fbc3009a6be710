#include "dialogs/OptionPages.h"

#include "dialogs/Language.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

namespace glyph {

namespace {

constexpr int IDS_INCHES = 14178;
constexpr int IDS_MILLIMETRES = 14179;
// The captions of the pages' groups.
constexpr int IDS_GROUP_LANGUAGE = 19481;
constexpr int IDS_GROUP_UNIT = 19482;
constexpr int IDS_GROUP_NOPRINT = 19483;
constexpr int IDS_GROUP_OTHER = 19484;
constexpr int IDS_GROUP_PRINT_ONLY = 19485;
constexpr int IDS_GROUP_PRINT_TO_FILE = 19486;
constexpr int IDS_GROUP_2D_CODE = 19487;
const std::vector<std::string> kEncodings{"ANSI", "UTF-8"};

} // namespace

// ---- general page ----

COptionGeneralPage::COptionGeneralPage(std::vector<std::string> packFolders)
    : COptionPage(IDD_OPTION_GENERAL), m_packFolders(std::move(packFolders))
{
}

std::vector<PageRow> COptionGeneralPage::Layout() const
{
    return {{0, IDC_OPT_LANGUAGE, 0, 0, false, IDS_GROUP_LANGUAGE},
            {0, IDC_OPT_UNIT, 0, 0, false, IDS_GROUP_UNIT},
            {0, IDC_OPT_OUTPUT_NOPRINT, 0, 0, true, IDS_GROUP_NOPRINT},
            {0, IDC_OPT_SELECT_NOPRINT, 0, 0, true},
            {0, IDC_OPT_SCRIPT, 0, 0, true, IDS_GROUP_OTHER},
            {0, IDC_OPT_TEMPLATES, 0, 0, true}};
}

void COptionGeneralPage::CreateControls()
{
    Add(IDC_OPT_LANGUAGE, CtlKind::DropList);
    Add(IDC_OPT_UNIT, CtlKind::DropList);
    for (int id : {IDC_OPT_OUTPUT_NOPRINT, IDC_OPT_SELECT_NOPRINT, IDC_OPT_SCRIPT, IDC_OPT_TEMPLATES})
        Add(id, CtlKind::Check);
}

void COptionGeneralPage::OnInitDialog()
{
    // Another language is offered only when its pack is there with the program's stamp.
    std::vector<std::string> names;
    std::vector<int> rows;
    for (int row = 0; row < kLanguageRows; ++row) {
        if (row != 0 && row != m_nLanguage && FindLanguagePack(row, m_packFolders).empty())
            continue;
        names.push_back(LoadResourceString(GetLanguageEntry(row).m_nNameId));
        rows.push_back(row);
    }
    Fill(IDC_OPT_LANGUAGE, names, rows);
    int selected = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == m_nLanguage)
            selected = static_cast<int>(i);
    Select(IDC_OPT_LANGUAGE, selected);
    FillIds(IDC_OPT_UNIT, {IDS_MILLIMETRES, IDS_INCHES});
    Select(IDC_OPT_UNIT, m_nUnit);
    SetChecked(IDC_OPT_TEMPLATES, m_bShowTemplateOnNew);
    SetChecked(IDC_OPT_OUTPUT_NOPRINT, m_bOutputNoPrintObjects);
    SetChecked(IDC_OPT_SELECT_NOPRINT, m_bDontSelectNoPrintObjects);
    SetChecked(IDC_OPT_SCRIPT, m_bEnableScript);
}

void COptionGeneralPage::OnApply()
{
    if (!IsCreated())
        return;
    const CtlState& language = Control(IDC_OPT_LANGUAGE);
    if (language.selection >= 0)
        m_nLanguage = language.itemData[language.selection];
    m_nUnit = std::max(Selection(IDC_OPT_UNIT), 0);
    m_bShowTemplateOnNew = Checked(IDC_OPT_TEMPLATES);
    m_bOutputNoPrintObjects = Checked(IDC_OPT_OUTPUT_NOPRINT);
    m_bDontSelectNoPrintObjects = Checked(IDC_OPT_SELECT_NOPRINT);
    m_bEnableScript = Checked(IDC_OPT_SCRIPT);
}

// ---- print page ----

COptionPrintPage::COptionPrintPage(CSettingsStore& store,
                                   std::function<std::optional<std::string>(const std::string&)> chooseFile)
    : COptionPage(IDD_OPTION_PRINT), m_store(store), m_chooseFile(std::move(chooseFile))
{
}

std::vector<PageRow> COptionPrintPage::Layout() const
{
    return {{0, IDC_OPT_PRINT_ONLY, 0, 0, true, IDS_GROUP_PRINT_ONLY},
            {0, IDC_OPT_QUICK_PRINT, 0, 0, true},
            {0, IDC_OPT_FILE_AT_PRINT, 0, 0, true, IDS_GROUP_PRINT_TO_FILE},
            {IDC_OPT_OUTFILE_CAPTION, IDC_OPT_OUTFILE, IDC_OPT_BROWSE},
            {0, IDC_OPT_2D_CODE, 0, 0, false, IDS_GROUP_2D_CODE}};
}

void COptionPrintPage::CreateControls()
{
    for (int id : {IDC_OPT_PRINT_ONLY, IDC_OPT_QUICK_PRINT, IDC_OPT_FILE_AT_PRINT})
        Add(id, CtlKind::Check);
    Add(IDC_OPT_OUTFILE_CAPTION, CtlKind::Label);
    Add(IDC_OPT_OUTFILE, CtlKind::Edit);
    Add(IDC_OPT_BROWSE, CtlKind::Button);
    Add(IDC_OPT_2D_CODE, CtlKind::DropList);
}

void COptionPrintPage::OnInitDialog()
{
    SetChecked(IDC_OPT_PRINT_ONLY, m_bPrintOnly);
    SetChecked(IDC_OPT_QUICK_PRINT, m_bQuickPrintDialog);
    SetChecked(IDC_OPT_FILE_AT_PRINT, m_bSetOutFileOnPrint);
    OnFileNameAtPrint();
    Fill(IDC_OPT_2D_CODE, kEncodings);
    Select(IDC_OPT_2D_CODE, AppOptions().m_n2DBarcodeCode);
}

void COptionPrintPage::OnFileNameAtPrint()
{
    const bool atPrint = Checked(IDC_OPT_FILE_AT_PRINT);
    for (int id : {IDC_OPT_OUTFILE_CAPTION, IDC_OPT_OUTFILE, IDC_OPT_BROWSE})
        Enable(id, !atPrint);
    SetText(IDC_OPT_OUTFILE, atPrint ? std::string() : ReadRegistryString(m_store, CSettingsStore::kSettingsSection,
                                                                          OPT_OUTFILE_NAME));
}

void COptionPrintPage::OnCommand(int id, PageEvent event)
{
    if (event != PageEvent::Clicked)
        return;
    if (id == IDC_OPT_FILE_AT_PRINT) {
        OnFileNameAtPrint();
    } else if (id == IDC_OPT_BROWSE && m_chooseFile) {
        if (const auto path = m_chooseFile(Text(IDC_OPT_OUTFILE)))
            SetText(IDC_OPT_OUTFILE, *path);
    }
}

void COptionPrintPage::OnApply()
{
    if (!IsCreated())
        return;
    m_bPrintOnly = Checked(IDC_OPT_PRINT_ONLY);
    m_bQuickPrintDialog = Checked(IDC_OPT_QUICK_PRINT);
    m_bSetOutFileOnPrint = Checked(IDC_OPT_FILE_AT_PRINT);
    if (!m_bSetOutFileOnPrint)
        m_store.WriteString(CSettingsStore::kSettingsSection, OPT_OUTFILE_NAME, Text(IDC_OPT_OUTFILE));
    AppOptions().m_n2DBarcodeCode = std::max(Selection(IDC_OPT_2D_CODE), 0);
    m_store.WriteInt(CSettingsStore::kSettingsSection, OPT_2D_BARCODE_CODE, AppOptions().m_n2DBarcodeCode);
}

// ---- remark ----

CDocRemarkDlg::CDocRemarkDlg() : CControlPage(IDD_DOC_REMARK) {}

std::vector<PageRow> CDocRemarkDlg::Layout() const
{
    return {{0, IDC_REMARK_TEXT, 0, 0, true}, {0, IDC_REMARK_SHOW, 0, 0, true}};
}

void CDocRemarkDlg::CreateControls()
{
    Add(IDC_REMARK_TEXT, CtlKind::MultiEdit);
    Add(IDC_REMARK_SHOW, CtlKind::Check);
}

void CDocRemarkDlg::OnInitDialog()
{
    if (m_strRemark.empty())
        return;
    SetChecked(IDC_REMARK_SHOW, m_strRemark[0] == 'Y');
    SetText(IDC_REMARK_TEXT, m_strRemark.substr(1));
}

void CDocRemarkDlg::OnOK()
{
    m_strRemark = (Checked(IDC_REMARK_SHOW) ? "Y" : "N") + Text(IDC_REMARK_TEXT);
}

} // namespace glyph
