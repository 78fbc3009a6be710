// The data-source page of the object property sheet: the sub-strings of a text,
// barcode, RFID or data-source picture object, one per bound variable, in order.
// The user builds the list, sets each sub-string's kind and settings, gives it a
// share name under which other objects use the same variable, and opens its
// advanced settings. The page works on private copies of the variables, bound to a
// working holder of its own; only OnApply (the sheet's OK) writes them into the
// document and binds them to the object, so Cancel leaves the document untouched.
#pragma once

#include "dialogs/ObjectPage.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDataAdvancedSheet;
class CVariable;

// Controls of the page.
inline constexpr int IDC_DATA_VALUE = 1500;          // the value edit
inline constexpr int IDC_SUB_LIST = 1501;            // the sub-strings
inline constexpr int IDC_DATA_SAMPLE = 1503;         // all sub-strings joined
inline constexpr int IDC_DATA_FIELD = 1504;          // field or format list
inline constexpr int IDC_DATA_FIELD_LABEL = 1505;
inline constexpr int IDC_DATA_VALUE_LABEL = 1506;
inline constexpr int IDC_SHARE_NAME = 1507;          // the name list
inline constexpr int IDC_DATA_KIND = 1516;           // the kind box
inline constexpr int IDC_DATA_ADVANCED = 1517;
inline constexpr int IDC_OFFSET_MINUTES = 1518;
inline constexpr int IDC_OFFSET_FIRST_SPIN = 1519;
inline constexpr int IDC_OFFSET_MINUTES_SPIN = 1520;
inline constexpr int IDC_OFFSET_LABEL = 1521;
inline constexpr int IDC_OFFSET_FIRST_UNIT = 1522;
inline constexpr int IDC_OFFSET_MINUTES_UNIT = 1523;
inline constexpr int IDC_OFFSET_FIRST = 1524;        // days of a date, hours of a time
inline constexpr int IDC_DATA_PROMPT = 1525;
inline constexpr int IDC_SUB_TOOLBAR = 1527;
inline constexpr int IDC_DATA_SAMPLE_GROUP = 1528;

// Sub-string commands of the tool bar and the list's context menu, in button order.
inline constexpr int ID_SUB_NEW = 32820;
inline constexpr int ID_SUB_COPY = 32821;
inline constexpr int ID_SUB_PASTE = 32822;
inline constexpr int ID_SUB_DELETE = 32823;
inline constexpr int ID_SUB_MOVEUP = 32824;
inline constexpr int ID_SUB_MOVEDOWN = 32825;
inline constexpr int kSubCommands[] = {ID_SUB_NEW, ID_SUB_COPY, ID_SUB_PASTE, ID_SUB_DELETE, ID_SUB_MOVEUP,
                                       ID_SUB_MOVEDOWN};

// Variable flag: the variable was made from an entry of the name-list file.
inline constexpr int VARFLAG_FROM_NAMELIST = 0x10000000;

// The name-list file in the program's data folder: one share name a line, an
// optional description after '|'.
inline constexpr std::string_view kNameListFileName = "FieldConvertP.txt";

// String shown for a sub-string with an empty value.
inline constexpr int IDS_EMPTY_SUBSTRING = 14100;

// One entry of the name list: its text (the name, optionally '|' and a description)
// and the variable of that name, or none for a file entry no variable bears yet.
struct ShareNameEntry {
    std::string text;
    CVariable* variable = nullptr;
};

class CDataSourcePage : public CObjectPage {
public:
    // Runs the advanced sheet modally; true when it was closed with OK.
    using AdvancedRunner = std::function<bool(CDataAdvancedSheet&)>;

    explicit CDataSourcePage(CObjectSheet& sheet);
    ~CDataSourcePage() override;

    void OnSetActive() override;
    void OnApply() override;
    std::vector<PageRow> Layout() const override;

    // The name of a name-list entry: its text before the first '|'.
    static std::string GetNamePart(std::string_view entry);
    // The entry whose name is exactly `name` (case counts), or -1.
    int FindShareName(std::string_view name) const;
    // The list and sample show printer clock fields: a text object in a resident
    // printer font, printed through a language driver, with one sub-string.
    bool UsesPrinterFields() const;
    // The sub-string's name may leave the name list when it leaves this object.
    bool IsOnlyBoundHere(const CVariable& variable) const;

    // What the window shows.
    const std::vector<CVariable*>& SubStrings() const { return m_list; }
    CVariable* GetCurrent() const { return m_pCurrent; }
    // The text of a list entry: its display value (empty for an empty value).
    std::string GetEntryText(int index) const;
    const std::vector<ShareNameEntry>& ShareNames() const { return m_names; }
    bool HasClipboard() const { return m_clipboard != nullptr; }
    bool IsValueReadOnly() const { return m_bValueReadOnly; }
    // Return in the value edit inserts a line break (a multi-line text object).
    bool AllowsReturn() const { return m_bAllowReturn; }
    // The face for the value edit, list and sample; empty keeps the dialog's font.
    const std::string& GetValueFontFace() const { return m_strValueFace; }
    // The sample's selection: the current entry's characters (byte offsets).
    std::size_t GetSampleSelStart() const { return m_nSampleSelStart; }
    std::size_t GetSampleSelEnd() const { return m_nSampleSelEnd; }
    // Counts up whenever the list's entries or their texts change.
    int GetListVersion() const { return m_nListVersion; }
    // The object the copies are bound to while the page lives.
    CDrawObj& Holder() const { return *m_holder; }

    void SetAdvancedRunner(AdvancedRunner runner) { m_advancedRunner = std::move(runner); }
    // The name-list file read by pages made from now on (tests); empty: the one in
    // the program's data folder.
    static void SetNameListFile(std::string path);

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    // A private copy owned by the page: the variable's settings and id.
    CVariable* MakeCopy(const CVariable& from);
    // Binds the holder to the list's entries, in list order.
    void SyncHolder();
    bool InList(const CVariable* variable) const;
    int CurrentIndex() const { return Selection(IDC_SUB_LIST); }
    // The name list's entries kept sorted, case aside, as the window shows them.
    int AddShareName(std::string text, CVariable* variable);
    void ShowShareNames();
    void ReadNameListFile();
    // The sub-string leaves this object: its name leaves the name list (an entry
    // from the file only loses its variable), or, when the name stays because others
    // use it, the entry goes back to the document's variable.
    void ReleaseName(CVariable* previous, bool removeName);
    // Puts `replacement` in place of the current entry and lets the previous one go.
    void ReplaceCurrent(CVariable* replacement);
    // The variables of the name list for script evaluation; document variables are
    // given as throw-away copies so that evaluating never touches the document.
    std::vector<CVariable*> ScriptVariables(std::vector<std::unique_ptr<CVariable>>& keep) const;

    void SelectSubString();
    void LayoutForKind();
    void FillDatabaseFields();
    void FillFormats(bool date);
    // The current date or time sub-string's value for its format and offset now.
    std::string RenderClockValue(const CVariable& variable) const;
    void ShowOffsets();
    void UpdateSample();
    void UpdateSubButtons();
    void UpdateDependentScripts();
    // The list's entries changed or show other texts now.
    void Repaint();
    void UpdateValueFont();

    void OnSelchangeSubList();
    void OnSelchangeDataKind();
    void OnSelchangeField();
    void OnChangeData();
    void OnChangeOffset(int id);
    void OnChangePrompt();
    void OnSelchangeShareName();
    void OnKillfocusShareName();
    void OnAdvanced();
    void OnSubNew();
    void OnSubCopy();
    void OnSubPaste();
    void OnSubDelete();
    void OnSubMove(int by);
    // Appends or inserts an entry, binds it and shows it.
    void InsertSubString(CVariable* variable, int position);

    std::unique_ptr<CDrawObj> m_holder;
    std::vector<std::unique_ptr<CVariable>> m_copies;  // every copy the page made
    std::vector<CVariable*> m_list;                    // the entries; one copy may be there twice
    std::vector<ShareNameEntry> m_names;
    std::vector<std::string> m_fieldNames;             // the data source's fields of the field list, by place
    std::unique_ptr<CVariable> m_clipboard;
    CVariable* m_pCurrent = nullptr;
    AdvancedRunner m_advancedRunner;
    bool m_bValueReadOnly = false;
    bool m_bAllowReturn = false;
    std::string m_strValueFace;
    std::size_t m_nSampleSelStart = 0;
    std::size_t m_nSampleSelEnd = 0;
    int m_nListVersion = 0;
};

} // namespace glyph
