#include "dialogs/SPrintDlg.h"

#include "dialogs/DialogText.h"
#include "dialogs/PageValues.h"
#include "dialogs/RecordSearchDlg.h"
#include "document/DataRecords.h"
#include "document/DataSourceShell.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "printing/PrinterCatalog.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>

namespace glyph {

namespace {

// Spin ranges of the dialog.
constexpr int kMaxQuantity = 32767;
constexpr int kMaxCopies = 256;
// Search modes of the data-query row.
constexpr int kQueryByField = 1;

// The controls of dialog 238 and their kinds; the window lays them out.
struct ControlKind {
    int id;
    CtlKind kind;
};
constexpr ControlKind kControls[] = {
    {IDC_SPRINT_PRINTER, CtlKind::Label},        {IDC_SPRINT_SETTINGS, CtlKind::Button},
    {IDC_SPRINT_ADVANCED, CtlKind::Button},      {IDC_SPRINT_PREV_PAGE, CtlKind::Button},
    {IDC_SPRINT_NEXT_PAGE, CtlKind::Button},     {IDC_SPRINT_PAGE, CtlKind::Label},
    {IDC_SPRINT_FIND, CtlKind::Button},          {IDC_SPRINT_UPDATE, CtlKind::Button},
    {IDC_SPRINT_RECORD, CtlKind::Label},         {IDC_SPRINT_FIRST_RECORD, CtlKind::Button},
    {IDC_SPRINT_PREV_RECORD, CtlKind::Button},   {IDC_SPRINT_NEXT_RECORD, CtlKind::Button},
    {IDC_SPRINT_LAST_RECORD, CtlKind::Button},   {IDC_SPRINT_QUANTITY_LABEL, CtlKind::Label},
    {IDC_SPRINT_QUANTITY, CtlKind::NumberEdit},  {IDC_SPRINT_QUANTITY_SPIN, CtlKind::Spin},
    {IDC_SPRINT_COPIES_LABEL, CtlKind::Label},   {IDC_SPRINT_COPIES, CtlKind::NumberEdit},
    {IDC_SPRINT_COPIES_SPIN, CtlKind::Spin},     {IDC_SPRINT_OK, CtlKind::Button},
    {IDC_SPRINT_CANCEL, CtlKind::Button},        {IDC_SPRINT_HELP, CtlKind::Button},
};
constexpr int kRecordButtons[] = {IDC_SPRINT_FIRST_RECORD, IDC_SPRINT_PREV_RECORD, IDC_SPRINT_NEXT_RECORD,
                                  IDC_SPRINT_LAST_RECORD};
constexpr int kQuantityControls[] = {IDC_SPRINT_QUANTITY_LABEL, IDC_SPRINT_QUANTITY, IDC_SPRINT_QUANTITY_SPIN};
constexpr int kCopiesControls[] = {IDC_SPRINT_COPIES_LABEL, IDC_SPRINT_COPIES, IDC_SPRINT_COPIES_SPIN};

bool PrinterInstalled()
{
    const CPrinterEnum* printers = ApplicationPrinters();
    return printers != nullptr && !printers->m_bNoPrinterInstalled;
}

bool IsBox(int id) { return id >= IDC_SPRINT_BOX && id < IDC_SPRINT_BOX + kQuickPrintPageRows; }

} // namespace

CSPrintDlg::CSPrintDlg(CGMDoc& doc, ISPrintDlgServices& services)
    : m_doc(doc), m_format(doc.GetLabelFormat()), m_services(services)
{
    for (const ControlKind& control : kControls)
        m_controls[control.id].kind = control.kind;
    for (int k = 0; k < kQuickPrintPageRows; ++k) {
        m_controls[IDC_SPRINT_CAPTION + k].kind = CtlKind::Label;
        m_controls[IDC_SPRINT_BOX + k].kind = CtlKind::Edit;
    }
}

std::pair<int, int> CSPrintDlg::SpinRange(int spinId) const
{
    const auto it = m_spinRanges.find(spinId);
    return it == m_spinRanges.end() ? std::pair{0, 0} : it->second;
}

void CSPrintDlg::OnInitDialog()
{
    SetText(IDC_SPRINT_PRINTER, ShownName(m_format.m_strPrinterName));
    if (m_format.m_nQuantity < 1)
        m_format.m_nQuantity = m_format.IsDriverMode() ? m_format.GetLabelsPerPage() : 1;
    ApplyOutputOptions();
    Enable(IDC_SPRINT_ADVANCED, m_services.HasAdvancedOptions());
    if (!PrinterInstalled()) {
        Enable(IDC_SPRINT_SETTINGS, false);
        Enable(IDC_SPRINT_OK, false);
    }
}

void CSPrintDlg::UpdateSettingsButton()
{
    // Without a printer there is nothing to set, whatever the options say.
    Enable(IDC_SPRINT_SETTINGS, PrinterInstalled() && !UsesPrinterDefaults(m_format));
}

void CSPrintDlg::ApplyOutputOptions()
{
    COutputOptionInfo options;
    options.FromText(m_format.GetProperty(LFPROP_OUTPUTOPTIONS));
    m_bShowQueryField = options.m_bShowQueryFields != 0;
    m_bHideQuantity = options.m_bHideQuantity != 0;
    m_bHideCopies = options.m_bHideCopies != 0;
    BuildPromptList();
    if (UsesPrinterDefaults(m_format))
        Enable(IDC_SPRINT_SETTINGS, false);

    if (m_notes.empty()) {
        for (int k = 0; k < kQuickPrintPageRows; ++k) {
            Show(IDC_SPRINT_CAPTION + k, false);
            Show(IDC_SPRINT_BOX + k, false);
        }
        for (int id : {IDC_SPRINT_PREV_PAGE, IDC_SPRINT_NEXT_PAGE, IDC_SPRINT_FIND, IDC_SPRINT_UPDATE})
            Show(id, false);
        SetText(IDC_SPRINT_PAGE, "");
    } else {
        Show(IDC_SPRINT_UPDATE, !(m_notes.size() == 1 && HasQueryRow()));
        m_nPage = 0;
        ShowFieldPage(0);
    }

    for (int id : kQuantityControls)
        Show(id, !m_bHideQuantity);
    if (!m_bHideQuantity) {
        m_spinRanges[IDC_SPRINT_QUANTITY_SPIN] = {1, kMaxQuantity};
        SetText(IDC_SPRINT_QUANTITY, IntToText(m_format.m_nQuantity));
    }
    for (int id : kCopiesControls)
        Show(id, !m_bHideCopies);
    if (!m_bHideCopies) {
        m_spinRanges[IDC_SPRINT_COPIES_SPIN] = {1, kMaxCopies};
        SetText(IDC_SPRINT_COPIES, IntToText(m_format.m_nCopies));
    }
}

void CSPrintDlg::ShowRecordPosition()
{
    const int count = m_doc.GetRecordCount();
    const int current = m_format.m_nStartRecord;
    SetText(IDC_SPRINT_RECORD, FormatMessageText(LoadResourceString(IDS_RECORD_POSITION), {current, count}));
    for (int id : kRecordButtons)
        Show(id, true);
    Enable(IDC_SPRINT_FIRST_RECORD, current > 1);
    Enable(IDC_SPRINT_PREV_RECORD, current > 1);
    Enable(IDC_SPRINT_NEXT_RECORD, current < count);
    Enable(IDC_SPRINT_LAST_RECORD, current < count);
}

void CSPrintDlg::BuildPromptList()
{
    m_notes.clear();
    const bool hasSource = m_doc.GetRecordCount() != RECORDS_CLOSED;
    if (hasSource) {
        ShowRecordPosition();
    } else {
        SetText(IDC_SPRINT_RECORD, "");
        for (int id : kRecordButtons)
            Show(id, false);
    }

    if (m_bShowQueryField && hasSource) {
        const std::vector<std::string> parts = SplitString(m_format.m_strStartRecordSearch, '\r');
        SPromptNote query;
        query.m_nKind = 1;
        query.m_nIndex = parts.empty() ? 0 : AtoI(parts[0]);
        if (query.m_nIndex == kQueryByField) {
            m_strQueryField = parts.size() > 2 ? parts[2] : std::string();
            m_nQueryColumn = -1;
            for (const std::string& line : SplitString(m_format.m_strFieldList, '\n')) {
                const std::size_t cr = line.find('\r');
                if (cr != std::string::npos && line.substr(cr + 1) == m_strQueryField) {
                    m_nQueryColumn = AtoI(line.substr(0, cr));
                    break;
                }
            }
            query.m_strCaption = FormatMessageText(LoadResourceString(IDS_QUERY_FIELD), {m_strQueryField});
            query.m_strValue = m_doc.GetFieldValue(m_format.m_nStartRecord, m_strQueryField, m_nQueryColumn);
        } else {
            query.m_strCaption = LoadResourceString(IDS_QUERY_NUMBER);
            query.m_strValue = IntToText(m_format.m_nStartRecord);
        }
        m_notes.push_back(std::move(query));
    }

    for (const CVariable* variable : m_doc.GetVariableList()) {
        if (!variable->IsPrompted())
            continue;
        SPromptNote row;
        row.m_nIndex = m_doc.GetVariableIndex(variable);
        row.m_strCaption = variable->m_strPrompt;
        row.m_strValue = variable->m_strValue;
        m_notes.push_back(std::move(row));
    }
    m_nNoteCount = static_cast<int>(m_notes.size());
    m_nPageCount = (m_nNoteCount + kQuickPrintPageRows - 1) / kQuickPrintPageRows;
}

void CSPrintDlg::ShowFieldPage(int page)
{
    if (page < 0 || page >= m_nPageCount)
        return;
    m_nPage = page;
    if (m_nPageCount == 1) {
        Show(IDC_SPRINT_PREV_PAGE, false);
        Show(IDC_SPRINT_NEXT_PAGE, false);
        SetText(IDC_SPRINT_PAGE, "");
    } else {
        Show(IDC_SPRINT_PREV_PAGE, true);
        Show(IDC_SPRINT_NEXT_PAGE, true);
        Enable(IDC_SPRINT_PREV_PAGE, page > 0);
        Enable(IDC_SPRINT_NEXT_PAGE, page < m_nPageCount - 1);
        SetText(IDC_SPRINT_PAGE, "[" + IntToText(page + 1) + "/" + IntToText(m_nPageCount) + "]");
    }
    Show(IDC_SPRINT_FIND, page == 0 && HasQueryRow());

    const int rest = m_nNoteCount % kQuickPrintPageRows;
    m_nPageRows = page == m_nPageCount - 1 && rest != 0 ? rest : kQuickPrintPageRows;
    for (int k = 0; k < kQuickPrintPageRows; ++k) {
        const bool shown = k < m_nPageRows;
        Show(IDC_SPRINT_CAPTION + k, shown);
        Show(IDC_SPRINT_BOX + k, shown);
        if (!shown)
            continue;
        const SPromptNote& row = m_notes[static_cast<std::size_t>(kQuickPrintPageRows * page + k)];
        SetText(IDC_SPRINT_CAPTION + k, row.m_strCaption);
        SetText(IDC_SPRINT_BOX + k, row.m_strValue);
    }
}

void CSPrintDlg::ReadFields()
{
    for (int k = 0; k < m_nPageRows; ++k) {
        const std::size_t row = static_cast<std::size_t>(kQuickPrintPageRows * m_nPage + k);
        if (row < m_notes.size() && m_notes[row].m_nKind == 0)
            m_notes[row].m_strValue = Ctl(IDC_SPRINT_BOX + k).text;
    }
}

void CSPrintDlg::WriteRows()
{
    const std::vector<CVariable*> variables = m_doc.GetVariableList();
    for (const SPromptNote& row : m_notes) {
        if (row.m_nKind != 0 || row.m_nIndex < 0 || row.m_nIndex >= static_cast<int>(variables.size()))
            continue;
        CVariable* variable = variables[static_cast<std::size_t>(row.m_nIndex)];
        if (variable->m_strValue == row.m_strValue)
            continue;
        variable->m_strValue = row.m_strValue;
        variable->NotifyBoundObjects();
    }
    m_doc.UpdateAllViews(nullptr, 0);
}

void CSPrintDlg::CommitFields()
{
    ReadFields();
    WriteRows();
    ShowRecordPosition();
}

CSPrintDlg::Action CSPrintDlg::OnOK(int focusedId)
{
    if (focusedId == IDC_SPRINT_QUANTITY) {
        if (!m_bHideCopies) {
            m_nFocusRequest = IDC_SPRINT_COPIES;
            return Action::focusMoved;
        }
        Print();
        return Action::printed;
    }
    if (IsBox(focusedId) && focusedId - IDC_SPRINT_BOX < m_nPageRows) {
        if (focusedId == IDC_SPRINT_BOX && m_nPage == 0 && HasQueryRow() && !OnFindRecord())
            return Action::notFound;
        const int k = focusedId - IDC_SPRINT_BOX;
        if (k + 1 < m_nPageRows) {
            m_nFocusRequest = focusedId + 1;
            return Action::focusMoved;
        }
        if (m_nPage < m_nPageCount - 1) {
            OnNextPage();
            m_nFocusRequest = IDC_SPRINT_BOX;
            return Action::focusMoved;
        }
        if (!m_bHideQuantity) {
            m_nFocusRequest = IDC_SPRINT_QUANTITY;
            return Action::focusMoved;
        }
        if (!m_bHideCopies) {
            m_nFocusRequest = IDC_SPRINT_COPIES;
            return Action::focusMoved;
        }
    }
    Print();
    return Action::printed;
}

void CSPrintDlg::Print()
{
    ReadFields();
    WriteRows();
    if (!m_bHideQuantity)
        m_format.m_nQuantity = ParseInt(Ctl(IDC_SPRINT_QUANTITY).text, 0);
    if (!m_bHideCopies)
        m_format.m_nCopies = ParseInt(Ctl(IDC_SPRINT_COPIES).text, 0);
    m_services.PrintQuick();
    // The job may have moved the current record: the indicator and the query row
    // follow it, so that the next Enter in the query box does not go back.
    if (m_doc.GetRecordCount() != RECORDS_CLOSED)
        ShowRecordPosition();
    if (HasQueryRow())
        m_notes.front().m_strValue = QueryValue();
    if (!m_notes.empty()) {
        ShowFieldPage(0);
        m_nFocusRequest = IDC_SPRINT_BOX;
    } else if (!m_bHideQuantity) {
        m_nFocusRequest = IDC_SPRINT_QUANTITY;
    } else if (!m_bHideCopies) {
        m_nFocusRequest = IDC_SPRINT_COPIES;
    }
}

bool CSPrintDlg::OnFindRecord()
{
    if (!HasQueryRow())
        return false;
    SPromptNote& query = m_notes.front();
    const std::string typed = Ctl(IDC_SPRINT_BOX).text;
    if (!SetStartRecord(m_doc, typed)) {
        UserInteraction().ShowMessage(MSG_RECORD_NOT_FOUND, {}, MessageButtons::ok, MessageIcon::warning);
        SetText(IDC_SPRINT_BOX, query.m_strValue);
        m_nFocusRequest = IDC_SPRINT_BOX;
        return false;
    }
    query.m_strValue = query.m_nIndex == kQueryByField ? typed : IntToText(m_format.m_nStartRecord);
    SetText(IDC_SPRINT_BOX, query.m_strValue);
    CommitFields();
    return true;
}

void CSPrintDlg::OnPrevPage()
{
    ReadFields();
    ShowFieldPage(std::max(m_nPage - 1, 0));
}

void CSPrintDlg::OnNextPage()
{
    ReadFields();
    ShowFieldPage(std::min(m_nPage + 1, m_nPageCount - 1));
}

void CSPrintDlg::OnUpdate()
{
    ReadFields();
    WriteRows();
}

void CSPrintDlg::MoveToRecord(int record)
{
    // A source without records has no record to move to.
    if (m_doc.GetRecordCount() < 1)
        return;
    m_format.m_nStartRecord = record;
    m_doc.RefreshData(true);
    if (IDataSourceShell* shell = DataSourceShell())
        shell->RefreshStatusBar();
    AfterRecordMove();
}

std::string CSPrintDlg::QueryValue() const
{
    return m_notes.front().m_nIndex == kQueryByField
               ? m_doc.GetFieldValue(m_format.m_nStartRecord, m_strQueryField, m_nQueryColumn)
               : IntToText(m_format.m_nStartRecord);
}

void CSPrintDlg::AfterRecordMove()
{
    if (HasQueryRow()) {
        SPromptNote& query = m_notes.front();
        query.m_strValue = QueryValue();
        if (m_nPage == 0)
            SetText(IDC_SPRINT_BOX, query.m_strValue);
    }
    CommitFields();
}

void CSPrintDlg::OnFirstRecord() { MoveToRecord(1); }

void CSPrintDlg::OnLastRecord() { MoveToRecord(m_doc.GetRecordCount()); }

void CSPrintDlg::OnNextRecord()
{
    if (m_format.m_nStartRecord >= m_doc.GetRecordCount())
        return;
    MoveToRecord(m_format.m_nStartRecord + 1);
}

void CSPrintDlg::OnPrevRecord()
{
    if (m_format.m_nStartRecord <= 1)
        return;
    MoveToRecord(m_format.m_nStartRecord - 1);
}

void CSPrintDlg::OnSettings() { OpenPrinterSettingsOf(m_format, m_services); }

void CSPrintDlg::OnAdvanced()
{
    if (!m_services.RunAdvancedOptions(m_doc))
        return;
    UpdateSettingsButton();
    ApplyOutputOptions();
    m_doc.SetModifiedFlag();
}

} // namespace glyph
