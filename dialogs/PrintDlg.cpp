#include "dialogs/PrintDlg.h"

#include "dialogs/DialogText.h"
#include "dialogs/PageValues.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "printing/PrinterPort.h"
#include "services/Resources.h"
#include "services/StringUtil.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrnProcessor.h"
#include "printing/SpoolPrinter.h"

#include <algorithm>
#include <cctype>

namespace glyph {

namespace {

// Spin ranges of the dialog.
constexpr int kMaxQuantity = 32767;
constexpr int kMaxCopies = 256;
constexpr int kMaxStartPage = 32767;
// Print-flag bits the dialog writes.
constexpr int kFlagUpdateData = 0x1;
constexpr int kFlagBorder = 0x2;
constexpr int kFlagFormOutput = 0x10000000;
constexpr std::string_view kAutoStartOn = "Y";
// Job names of the stored-form commands.
constexpr std::string_view kDeleteFormJob = "DEL FORM";
constexpr std::string_view kRunFormJob = "RUN FORM";

// The controls of dialog 211 and their kinds; the window lays them out.
struct ControlKind {
    int id;
    CtlKind kind;
};
constexpr ControlKind kControls[] = {
    {IDC_PRINT_PRINTER, CtlKind::Label},        {IDC_PRINT_PORT, CtlKind::Label},
    {IDC_PRINT_SETTINGS, CtlKind::Button},      {IDC_PRINT_TO_FILE, CtlKind::Check},
    {IDC_PRINT_QUANTITY_LABEL, CtlKind::Label}, {IDC_PRINT_QUANTITY, CtlKind::NumberEdit},
    {IDC_PRINT_QUANTITY_SPIN, CtlKind::Spin},   {IDC_PRINT_COPIES_LABEL, CtlKind::Label},
    {IDC_PRINT_COPIES, CtlKind::NumberEdit},    {IDC_PRINT_COPIES_SPIN, CtlKind::Spin},
    {IDC_PRINT_SETS_LABEL, CtlKind::Label},     {IDC_PRINT_SETS, CtlKind::NumberEdit},
    {IDC_PRINT_SETS_SPIN, CtlKind::Spin},       {IDC_PRINT_START_RECORD_LABEL, CtlKind::Label},
    {IDC_PRINT_START_RECORD, CtlKind::NumberEdit}, {IDC_PRINT_START_RECORD_SPIN, CtlKind::Spin},
    {IDC_PRINT_DATA_STATUS, CtlKind::Label},    {IDC_PRINT_UPDATE_DATA, CtlKind::Check},
    {IDC_PRINT_BORDER, CtlKind::Check},         {IDC_PRINT_START_PAGE_LABEL, CtlKind::Label},
    {IDC_PRINT_START_PAGE, CtlKind::NumberEdit}, {IDC_PRINT_START_PAGE_SPIN, CtlKind::Spin},
    {IDC_PRINT_ADVANCED, CtlKind::Button},      {IDC_PRINT_AUTO_START, CtlKind::Check},
    {IDC_PRINT_PREVIEW_FRAME, CtlKind::Label},  {IDC_PRINT_PREVIEW, CtlKind::Button},
    {IDC_PRINT_FORM_NAME, CtlKind::Edit},       {IDC_PRINT_DELETE_FORM, CtlKind::Button},
    {IDC_PRINT_RUN_FORM, CtlKind::Button},      {IDC_PRINT_OK, CtlKind::Button},
    {IDC_PRINT_CANCEL, CtlKind::Button},        {IDC_PRINT_HELP, CtlKind::Button},
};

// Controls hidden until the dialog shows them.
constexpr int kHiddenAtStart[] = {IDC_PRINT_START_RECORD_LABEL, IDC_PRINT_START_RECORD, IDC_PRINT_START_RECORD_SPIN,
                                  IDC_PRINT_START_PAGE_LABEL,   IDC_PRINT_START_PAGE,   IDC_PRINT_START_PAGE_SPIN};
constexpr int kStartPageControls[] = {IDC_PRINT_START_PAGE_LABEL, IDC_PRINT_START_PAGE, IDC_PRINT_START_PAGE_SPIN};
constexpr int kDriverOnlyControls[] = {IDC_PRINT_PREVIEW, IDC_PRINT_BORDER, IDC_PRINT_SETS_LABEL, IDC_PRINT_SETS,
                                       IDC_PRINT_SETS_SPIN};
constexpr int kFormControls[] = {IDC_PRINT_FORM_NAME, IDC_PRINT_DELETE_FORM, IDC_PRINT_RUN_FORM};

std::string Fill(std::string text, std::string_view placeholder, std::string_view value)
{
    const auto at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

bool UsesPrinterDefaults(const CLabelFormat& format)
{
    COutputOptionInfo options;
    options.FromText(format.GetProperty(LFPROP_OUTPUTOPTIONS));
    return options.m_bUseDriverDefaults == 1 || options.m_bUseDeviceDefaults == 1;
}

bool OpenPrinterSettingsOf(CLabelFormat& format, IPrintDlgServices& services)
{
    CPrinterEnum* printers = ApplicationPrinters();
    CGMPrn* printer = printers ? printers->FindPrinter(format.m_strPrinterName) : nullptr;
    if (printer == nullptr) {
        // The settings belong to a catalogue entry: nothing opens without one.
        UserInteraction().ShowMessage(MSG_PRINTER_NOT_FOUND, {MarkedName(format.m_strPrinterName)}, MessageButtons::ok,
                                      MessageIcon::warning);
        return false;
    }
    services.OpenPrinterSettings(format, *printer);
    return true;
}

CPrintDlg::CPrintDlg(CGMDoc& doc, IPrintDlgServices& services)
    : m_doc(doc), m_format(doc.GetLabelFormat()), m_services(services)
{
    for (const ControlKind& control : kControls)
        m_controls[control.id].kind = control.kind;
    for (int id : kHiddenAtStart)
        Show(id, false);
}

std::pair<int, int> CPrintDlg::SpinRange(int spinId) const
{
    const auto it = m_spinRanges.find(spinId);
    return it == m_spinRanges.end() ? std::pair{0, 0} : it->second;
}

int CPrintDlg::ReadInt(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? 0 : ParseInt(it->second.text, 0);
}

void CPrintDlg::OnInitDialog()
{
    m_bDriverLayout = m_format.IsDriverMode();
    // 1. Layout.
    if (m_bDriverLayout) {
        m_preview.m_pLabelFormat = &m_format;
        m_preview.SetPickMode(true);
        m_preview.m_bShowStartPosition = true;
        m_preview.RecalcLayout();
        Show(IDC_PRINT_PREVIEW_FRAME, false);
        Show(IDC_PRINT_TO_FILE, false);
        for (int id : kStartPageControls)
            Show(id, true);
        m_spinRanges[IDC_PRINT_START_PAGE_SPIN] = {1, kMaxStartPage};
        if (m_format.m_nQuantity < 1)
            m_format.m_nQuantity = m_format.GetLabelsPerPage();
    } else {
        for (int id : kDriverOnlyControls)
            Show(id, false);
        for (int id : kStartPageControls)
            Show(id, false);
        Show(IDC_PRINT_PREVIEW_FRAME, false);
        Show(IDC_PRINT_AUTO_START, false);
        if (m_format.m_nQuantity < 1)
            m_format.m_nQuantity = 1;
    }
    // 2-3. Copies, or the copies the current record asks for.
    SetText(IDC_PRINT_COPIES, IntToText(m_format.m_nCopies));
    CDataCopiesInfo copies;
    const std::string copiesText = m_format.GetProperty(LFPROP_DATACOPIES);
    const int records = m_doc.GetRecordCount();
    if (records != -1 && !copiesText.empty()) {
        copies.FromText(copiesText);
        if (copies.m_bCopiesFromField) {
            const int fromField =
                AtoI(m_doc.GetFieldValue(m_format.m_nStartRecord, copies.m_strFieldName, copies.m_nFieldIndex));
            SetText(IDC_PRINT_COPIES, IntToText(std::max(1, fromField)));
            if (!copies.m_bAskFirstCopies) {
                Enable(IDC_PRINT_COPIES, false);
                Enable(IDC_PRINT_COPIES_SPIN, false);
            }
        }
    }
    // 5. Border and auto start.
    Ctl(IDC_PRINT_BORDER).checked = (m_format.m_dwPrintFlags & kFlagBorder) != 0;
    Ctl(IDC_PRINT_AUTO_START).checked = m_format.GetProperty(LFPROP_AUTOSTART) == kAutoStartOn;
    // 6. Printer and port, both as the print system or the document names them.
    SetText(IDC_PRINT_PRINTER, ShownName(m_format.m_strPrinterName));
    SetText(IDC_PRINT_PORT, ShownName(GetPrinterPort(m_format.m_strPrinterName, m_format)));
    // 7. Quantity, sets, start record.
    SetText(IDC_PRINT_QUANTITY, IntToText(m_format.m_nQuantity));
    SetText(IDC_PRINT_SETS, IntToText(m_format.m_nSets));
    SetText(IDC_PRINT_START_RECORD, IntToText(m_format.m_nStartRecord));
    m_spinRanges[IDC_PRINT_QUANTITY_SPIN] = {1, kMaxQuantity};
    m_spinRanges[IDC_PRINT_COPIES_SPIN] = {1, kMaxCopies};
    m_spinRanges[IDC_PRINT_SETS_SPIN] = {1, kMaxCopies};
    // 8. Data source.
    if (records > 0) {
        m_spinRanges[IDC_PRINT_START_RECORD_SPIN] = {1, records};
        SetText(IDC_PRINT_DATA_STATUS, Fill(LoadResourceString(IDS_RECORD_COUNT), "%d", IntToText(records)));
        Show(IDC_PRINT_START_RECORD_LABEL, true);
        Show(IDC_PRINT_START_RECORD, true);
        Show(IDC_PRINT_START_RECORD_SPIN, true);
        if (copies.m_bAutoQuantity)
            SetText(IDC_PRINT_QUANTITY, IntToText(records));
    } else if (records == 0) {
        SetText(IDC_PRINT_DATA_STATUS, LoadResourceString(IDS_DATABASE_NOT_OPEN));
    } else {
        Show(IDC_PRINT_DATA_STATUS, false);
    }
    // 9. No printer installed: only Cancel ends the dialog.
    const CPrinterEnum* printers = ApplicationPrinters();
    if (printers == nullptr || printers->m_bNoPrinterInstalled) {
        Enable(IDC_PRINT_SETTINGS, false);
        Enable(IDC_PRINT_PREVIEW, false);
        Enable(IDC_PRINT_OK, false);
    }
    // 10. The printer's own defaults leave nothing to set.
    if (UsesPrinterDefaults(m_format))
        Enable(IDC_PRINT_SETTINGS, false);
    // 11. Start page.
    UpdateStartPage();
    // 12.
    Ctl(IDC_PRINT_UPDATE_DATA).checked = (m_format.m_dwPrintFlags & kFlagUpdateData) != 0;

    Enable(IDC_PRINT_ADVANCED, m_services.HasAdvancedOptions());
    // The stored-form buttons are offered by drivers that answer both questions.
    const CPrnProcessor* driver = m_doc.GetPrinterDriver();
    const bool forms = driver && driver->GetCapability(PRNCAP_FORM_DELETE, 0) == 1
                    && driver->GetCapability(PRNCAP_FORM_RUN, 0) == 1;
    for (int id : kFormControls)
        Show(id, forms);
}

void CPrintDlg::UpdateStartPage()
{
    const bool shown = m_bDriverLayout && m_format.m_pageNumber.m_bPrint != 0;
    for (int id : kStartPageControls)
        Show(id, shown);
    if (shown) {
        SetText(IDC_PRINT_START_PAGE, IntToText(m_format.m_pageNumber.m_nStartPage));
        m_spinRanges[IDC_PRINT_START_PAGE_SPIN] = {1, kMaxStartPage};
    }
}

void CPrintDlg::UpdateSettingsButton()
{
    Enable(IDC_PRINT_SETTINGS, !UsesPrinterDefaults(m_format));
}

void CPrintDlg::WriteFields()
{
    m_format.m_nQuantity = ReadInt(IDC_PRINT_QUANTITY);
    m_format.m_nCopies = ReadInt(IDC_PRINT_COPIES);
    m_format.m_nSets = ReadInt(IDC_PRINT_SETS);
    int start = ReadInt(IDC_PRINT_START_RECORD);
    const int records = m_doc.GetRecordCount();
    if (start < 1)
        start = 1;
    if (records > 0 && start > records)
        start = records;
    m_format.m_nStartRecord = start;

    int flags = m_format.m_dwPrintFlags & ~(kFlagUpdateData | kFlagBorder);
    if (Ctl(IDC_PRINT_UPDATE_DATA).checked)
        flags |= kFlagUpdateData;
    if (Ctl(IDC_PRINT_BORDER).checked)
        flags |= kFlagBorder;
    m_format.m_dwPrintFlags = flags;
    m_format.SetProperty(LFPROP_AUTOSTART, Ctl(IDC_PRINT_AUTO_START).checked ? kAutoStartOn : "");
    if (m_bDriverLayout && Ctl(IDC_PRINT_START_PAGE).visible)
        m_format.m_pageNumber.m_nStartPage = ReadInt(IDC_PRINT_START_PAGE);
}

int CPrintDlg::OnOK()
{
    WriteFields();
    m_format.m_dwPrintFlags &= ~kFlagFormOutput;
    m_bPrintToFile = Ctl(IDC_PRINT_TO_FILE).checked;
    return IDC_PRINT_OK;
}

int CPrintDlg::OnPreview()
{
    WriteFields();
    return IDC_PRINT_PREVIEW;
}

void CPrintDlg::OnSettings()
{
    if (OpenPrinterSettingsOf(m_format, m_services))
        SetText(IDC_PRINT_PORT, ShownName(GetPrinterPort(m_format.m_strPrinterName, m_format)));
}

void CPrintDlg::OnAdvanced()
{
    if (!m_services.RunAdvancedOptions(m_doc))
        return;
    UpdateStartPage();
    UpdateSettingsButton();
    m_doc.SetModifiedFlag();
}

void CPrintDlg::SendFormCommand(int code, const std::string& jobName)
{
    const CPrnProcessor* driver = m_doc.GetPrinterDriver();
    if (!driver)
        return;
    std::string command = driver->GetFormCommand(code);
    if (command.empty())
        return;
    if (code == FORMCMD_RUN) {
        std::string name = Ctl(IDC_PRINT_FORM_NAME).text;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        command = Fill(command, "%s", name);
    }
    CSpoolPrinter printer(m_format.m_strPrinterName, jobName);
    if (printer.Open() != SINKOPEN_DONE || !printer.WriteString(command) || !printer.Close())
        UserInteraction().ShowMessage(MSG_PRINTER_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
}

void CPrintDlg::OnDeleteForm() { SendFormCommand(FORMCMD_DELETE_ALL, std::string(kDeleteFormJob)); }

void CPrintDlg::OnRunForm() { SendFormCommand(FORMCMD_RUN, std::string(kRunFormJob)); }

} // namespace glyph
