// The quick-print dialog without its window. It asks the values wanted at print time
// as input rows in pages of eight (with an optional data-query row first), moves the
// document through its data records, and prints one job per confirmation through the
// print command; it stays open until Cancel. Enter acts on the control that has the
// focus: the next box, the next page, the quantity, the copies, or Print. The wx
// dialog shows this state and forwards events; tests drive it directly.
#pragma once

#include "dialogs/ObjectPage.h"
#include "dialogs/PrintDlg.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glyph {

class CGMDoc;
class CLabelFormat;

inline constexpr int IDD_QUICK_PRINT = 238;

// Controls of the quick-print dialog.
inline constexpr int IDC_SPRINT_PRINTER = 2900;
inline constexpr int IDC_SPRINT_SETTINGS = 2901;
inline constexpr int IDC_SPRINT_QUANTITY = 2902;
inline constexpr int IDC_SPRINT_QUANTITY_SPIN = 2903;
inline constexpr int IDC_SPRINT_COPIES = 2904;
inline constexpr int IDC_SPRINT_COPIES_SPIN = 2905;
inline constexpr int IDC_SPRINT_PREV_PAGE = 2906;
inline constexpr int IDC_SPRINT_NEXT_PAGE = 2907;
inline constexpr int IDC_SPRINT_FIND = 2908;
inline constexpr int IDC_SPRINT_QUANTITY_LABEL = 2909;
inline constexpr int IDC_SPRINT_COPIES_LABEL = 2910;
inline constexpr int IDC_SPRINT_RECORD = 2911;
inline constexpr int IDC_SPRINT_PAGE = 2912;
inline constexpr int IDC_SPRINT_UPDATE = 2913;
inline constexpr int IDC_SPRINT_ADVANCED = 2914;
inline constexpr int IDC_SPRINT_BOX = 2930;      // boxes 2930-2937
inline constexpr int IDC_SPRINT_CAPTION = 2940;  // captions 2940-2947
inline constexpr int IDC_SPRINT_PREV_RECORD = 2948;
inline constexpr int IDC_SPRINT_FIRST_RECORD = 2949;
inline constexpr int IDC_SPRINT_NEXT_RECORD = 2950;
inline constexpr int IDC_SPRINT_LAST_RECORD = 2951;
inline constexpr int IDC_SPRINT_OK = 1;
inline constexpr int IDC_SPRINT_CANCEL = 2;
inline constexpr int IDC_SPRINT_HELP = 9;

inline constexpr int kQuickPrintPageRows = 8;

// Strings of the dialog.
inline constexpr int IDS_RECORD_POSITION = 13026; // "数据库记录：[%d/%d]"
inline constexpr int IDS_QUERY_FIELD = 13027;     // "查找记录[%s]："
inline constexpr int IDS_QUERY_NUMBER = 14182;    // "记录号："

// What the quick-print dialog reaches beyond itself: the printer settings and the
// advanced sheet as the Print dialog does, and one print job.
class ISPrintDlgServices : public IPrintDlgServices {
public:
    // One job with the label format's current settings (the print command's quick print).
    virtual void PrintQuick() = 0;
};

class CSPrintDlg {
public:
    // One input row: a variable asked for at print time, or the data-query row.
    struct SPromptNote {
        int m_nIndex = 0;  // variable row: the variable's list position; query row: the search mode
        int m_nKind = 0;   // 0 variable row, 1 data-query row
        std::string m_strCaption;
        std::string m_strValue;
    };
    // What a confirmation did.
    enum class Action { none, focusMoved, printed, notFound };

    CSPrintDlg(CGMDoc& doc, ISPrintDlgServices& services);

    void OnInitDialog();
    // The rows, the record indicator, the page and the quantity and copies boxes from
    // the label format's output options.
    void ApplyOutputOptions();
    void BuildPromptList();
    void ShowFieldPage(int page);
    // The boxes of the page shown into their variable rows.
    void ReadFields();
    void CommitFields();

    // Print and Enter: acts on the control that has the focus (0: none).
    Action OnOK(int focusedId);
    void OnPrevPage();
    void OnNextPage();
    // Looks the typed query value up; false when no record matches.
    bool OnFindRecord();
    void OnUpdate();
    void OnFirstRecord();
    void OnPrevRecord();
    void OnNextRecord();
    void OnLastRecord();
    void OnSettings();
    void OnAdvanced();

    CtlState& Ctl(int id) { return m_controls[id]; }
    const std::map<int, CtlState>& Controls() const { return m_controls; }
    std::pair<int, int> SpinRange(int spinId) const;
    // The control the dialog moves the focus to (its whole text selected); 0 none.
    int GetFocusRequest() const { return m_nFocusRequest; }
    void ClearFocusRequest() { m_nFocusRequest = 0; }

    const std::vector<SPromptNote>& Notes() const { return m_notes; }
    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return m_nPageCount; }
    int GetPageRows() const { return m_nPageRows; }

private:
    void Show(int id, bool visible) { m_controls[id].visible = visible; }
    void Enable(int id, bool enabled) { m_controls[id].enabled = enabled; }
    void SetText(int id, std::string text) { m_controls[id].text = std::move(text); }
    bool HasQueryRow() const { return !m_notes.empty() && m_notes.front().m_nKind == 1; }
    // The record indicator and the record buttons' states.
    void ShowRecordPosition();
    // Each variable row's value into its variable where they differ; views redrawn.
    void WriteRows();
    void Print();
    // The query row's value in the current record.
    std::string QueryValue() const;
    // After a record move: the query row follows the new record, then CommitFields.
    void AfterRecordMove();
    void MoveToRecord(int record);
    void UpdateSettingsButton();

    CGMDoc& m_doc;
    CLabelFormat& m_format;
    ISPrintDlgServices& m_services;
    std::map<int, CtlState> m_controls;
    std::map<int, std::pair<int, int>> m_spinRanges;
    int m_nFocusRequest = 0;

    std::vector<SPromptNote> m_notes;
    int m_nNoteCount = 0;
    int m_nPageCount = 0;
    int m_nPage = 0;
    int m_nPageRows = 0;
    bool m_bShowQueryField = false;
    bool m_bHideQuantity = false;
    bool m_bHideCopies = false;
    std::string m_strQueryField;
    int m_nQueryColumn = -1;
};

} // namespace glyph
