/*
 * Edits the list of sub-strings (variables) bound to one object, working only on clones until
 * apply. m_copies owns the clones and m_list holds the sub-strings in order. m_holder is a blank
 * draw object that SyncHolder rebinds to m_list after every list change. m_names is a
 * case-insensitively sorted list of shared names drawn from the object, the document and a
 * name-list file, each pointing at a copy, a document variable or nothing. OnInitDialog must run
 * first, and it leaves m_list with at least one entry. Each value or kind change re-runs the
 * scripts in the list and refreshes the list and the sample. OnApply binds the list to the object,
 * moves new copies into the document and assigns edited copies onto the document's variables.
 */
#include "dialogs/DataSourcePage.h"

#include "dialogs/DataAdvancedSheet.h"
#include "dialogs/DialogText.h"
#include "dialogs/FontPage.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/PageValues.h"
#include "document/DateTimeFormat.h"
#include "document/Document.h"
#include "document/DocumentFonts.h"
#include "document/GMFont.h"
#include "document/TextFileRecords.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "document/VariableSettings.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "objects/TextLayout.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <cctype>

namespace glyph {

namespace {

// Kind box lines and the label of the field row per kind.
constexpr int IDS_FIELD_NAME_LABEL = 14089;  // "字段名(&F):"
constexpr int IDS_FORMAT_LABEL = 14091;      // "格式(&F):"
constexpr int IDS_PROMPT_LABEL = 14088;      // "提示(&P):"
// Unit texts of the offset rows: LayoutForKind picks days for a date and hours for a time, and the
// minute row's unit is set once in CreateControls.
constexpr int IDS_DAYS = 14090;
constexpr int IDS_HOURS = 14092;
constexpr int IDS_MINUTES = 14093;
constexpr int IDS_ADVANCED_CAPTION = 14003;

// The name-list file is read up to this size.
constexpr std::size_t kMaxNameListBytes = 1 << 20;

// What each kind shows (every other control of the group is hidden).
struct KindLayout {
    bool fieldRow;    // label 1505 with the field or format list
    bool prompt;      // label 1505 with the prompt edit
    bool offsets;     // day or hour offset
    bool minutes;     // minute offset
    bool readOnly;    // the value comes from elsewhere
    int fieldLabel;   // text of 1505
};
// Indexed by the kind list's selection, which LayoutForKind also writes into the variable's
// m_nKind, so the row order has to follow the VARKIND_ values that the rest of the page compares
// against (database, date, time, keyboard, script).
constexpr KindLayout kKindLayouts[] = {
    {false, false, false, false, false, 0},                     // constant
    {false, false, false, false, false, 0},                     // serial number: its start value
    {true, false, false, false, true, IDS_FIELD_NAME_LABEL},   // database field
    {true, false, true, false, true, IDS_FORMAT_LABEL},        // date
    {true, false, true, true, true, IDS_FORMAT_LABEL},         // time
    {false, true, false, false, false, IDS_PROMPT_LABEL},      // keyboard input: its default value
    {false, false, false, false, true, 0},                     // script: its last result
};
// Seven rows. This count trims the kind texts loaded in OnInitDialog and bounds every index into
// kKindLayouts.
constexpr int kKindCount = static_cast<int>(std::size(kKindLayouts));

// A function-local static, so a path given to SetNameListFile holds for every page made
// afterwards. While it is empty, ReadNameListFile uses the file in the data folder.
std::string& NameListFileOverride()
{
    static std::string path;
    return path;
}

// Folds case byte by byte with tolower, so only single-byte letters compare equal across case.
// When one string is a prefix of the other, the shorter sorts first: "ab" against "AbC" gives -1,
// and "ABC" against "abc" gives 0.
int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The field list of the label format: "column\rname" entries separated by line feeds.
struct FieldEntry {
    std::string name;
    int column = 0;
};
// For example, "2\rPrice\n5\rQty" yields {Price, 2} and {Qty, 5}. An item with no carriage return,
// or with nothing after it such as "9\r", is skipped.
std::vector<FieldEntry> ParseFieldList(std::string_view list)
{
    std::vector<FieldEntry> fields;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::string_view item = list.substr(0, end);
        // A last item without a line feed takes the rest of the text, and the loop then ends on
        // the empty view.
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        const std::size_t cr = item.find('\r');
        if (cr == std::string_view::npos || cr + 1 >= item.size())
            continue;
        fields.push_back({std::string(item.substr(cr + 1)), AtoI(item.substr(0, cr))});
    }
    return fields;
}

// Linear search that returns the first variable with that m_nId, or nullptr when none has it.
CVariable* FindById(const std::vector<CVariable*>& variables, int id)
{
    const auto it = std::find_if(variables.begin(), variables.end(), [id](const CVariable* v) { return v->m_nId == id; });
    return it == variables.end() ? nullptr : *it;
}

} // namespace

// The holder is never shown. It only carries bindings to the copies in m_list, which SyncHolder
// keeps in step.
CDataSourcePage::CDataSourcePage(CObjectSheet& sheet)
    : CObjectPage(sheet, IDD_DATASOURCE_PAGE), m_holder(std::make_unique<CDrawObj>())
{
}

CDataSourcePage::~CDataSourcePage()
{
    // The holder lets go of the copies first; copies that joined the document on OK
    // stay with the objects bound to them.
    CDrawObj::Remove(std::move(m_holder));
}

void CDataSourcePage::SetNameListFile(std::string path)
{
    NameListFileOverride() = std::move(path);
}

// Everything before the first '|': "Name|more" gives "Name", and text without a '|' comes back
// whole.
std::string CDataSourcePage::GetNamePart(std::string_view entry)
{
    return std::string(entry.substr(0, entry.find('|')));
}

// Compares name parts exactly, with case, unlike the case-insensitive order AddShareName keeps.
// Returns the first match, or -1 when none matches.
int CDataSourcePage::FindShareName(std::string_view name) const
{
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (GetNamePart(m_names[i].text) == name)
            return static_cast<int>(i);
    return -1;
}

// Rows in display order, each opened by its label id (0 when the row has none). The field and
// prompt rows share one label, and LayoutForKind shows only one of those two rows at a time.
std::vector<PageRow> CDataSourcePage::Layout() const
{
    return {{0, IDC_SUB_LIST},
            {0, IDC_DATA_KIND},
            {IDC_DATA_FIELD_LABEL, IDC_DATA_FIELD},
            {IDC_DATA_FIELD_LABEL, IDC_DATA_PROMPT},
            {IDC_OFFSET_LABEL, IDC_OFFSET_FIRST, IDC_OFFSET_FIRST_SPIN, IDC_OFFSET_FIRST_UNIT},
            {0, IDC_OFFSET_MINUTES, IDC_OFFSET_MINUTES_SPIN, IDC_OFFSET_MINUTES_UNIT},
            {IDC_DATA_VALUE_LABEL, IDC_DATA_VALUE, 0, 0, true},
            {0, IDC_SHARE_NAME},
            {0, IDC_DATA_ADVANCED},
            {IDC_DATA_SAMPLE_GROUP, IDC_DATA_SAMPLE, 0, 0, true}};
}

// Only the minute unit gets its text here. The first unit's text depends on the kind and is set in
// LayoutForKind.
void CDataSourcePage::CreateControls()
{
    Add(IDC_SUB_LIST, CtlKind::DropList);
    Add(IDC_DATA_KIND, CtlKind::DropList);
    Add(IDC_DATA_FIELD_LABEL, CtlKind::Label);
    Add(IDC_DATA_FIELD, CtlKind::DropList);
    Add(IDC_DATA_PROMPT, CtlKind::Edit);
    Add(IDC_OFFSET_LABEL, CtlKind::Label);
    Add(IDC_OFFSET_FIRST, CtlKind::NumberEdit);
    Add(IDC_OFFSET_FIRST_SPIN, CtlKind::Spin);
    Add(IDC_OFFSET_FIRST_UNIT, CtlKind::Label);
    Add(IDC_OFFSET_MINUTES, CtlKind::NumberEdit);
    Add(IDC_OFFSET_MINUTES_SPIN, CtlKind::Spin);
    Add(IDC_OFFSET_MINUTES_UNIT, CtlKind::Label).text = LoadResourceString(IDS_MINUTES);
    Add(IDC_DATA_VALUE_LABEL, CtlKind::Label);
    Add(IDC_DATA_VALUE, CtlKind::MultiEdit);
    Add(IDC_SHARE_NAME, CtlKind::Combo);
    Add(IDC_DATA_ADVANCED, CtlKind::Button);
    Add(IDC_DATA_SAMPLE_GROUP, CtlKind::Label);
    Add(IDC_DATA_SAMPLE, CtlKind::MultiEdit).readOnly = true;
    for (int command : kSubCommands)
        Add(command, CtlKind::Button);
}

// The clone is owned by m_copies. The returned pointer stays valid while its unique_ptr stays in
// that vector, even when the vector grows.
CVariable* CDataSourcePage::MakeCopy(const CVariable& from)
{
    m_copies.push_back(from.Clone());
    return m_copies.back().get();
}

void CDataSourcePage::SyncHolder()
{
    // A snapshot, because RemoveVariable changes the holder's own list while the loop runs. The
    // holder is then bound in m_list order, and an entry listed twice is bound twice.
    const std::vector<CVariable*> bound = m_holder->GetVariables();
    for (CVariable* variable : bound)
        m_holder->RemoveVariable(variable);
    for (CVariable* variable : m_list)
        m_holder->AddVariable(variable);
}

bool CDataSourcePage::InList(const CVariable* variable) const
{
    return std::find(m_list.begin(), m_list.end(), variable) != m_list.end();
}

// Inserts before the first entry that sorts after the text, ignoring case, so a name equal to an
// existing one apart from case goes after it. With "alpha" and "Gamma" listed, "beta" lands at
// index 1. Returns that index.
int CDataSourcePage::AddShareName(std::string text, CVariable* variable)
{
    const auto at = std::find_if(m_names.begin(), m_names.end(), [&text](const ShareNameEntry& entry) {
        return CompareNoCase(text, entry.text) < 0;
    });
    const auto it = m_names.insert(at, ShareNameEntry{std::move(text), variable});
    return static_cast<int>(it - m_names.begin());
}

void CDataSourcePage::ShowShareNames()
{
    std::vector<std::string> texts;
    for (const ShareNameEntry& entry : m_names)
        texts.push_back(entry.text);
    // Filling the combo replaces its items, so the text the user typed is saved here and put back
    // afterwards.
    const std::string typed = Text(IDC_SHARE_NAME);
    Fill(IDC_SHARE_NAME, std::move(texts));
    SetText(IDC_SHARE_NAME, typed);
}

// Each trimmed, non-blank line becomes an entry. A line whose name part matches an existing entry
// exactly replaces that entry's text but keeps its variable, so the line's full text shows while
// the binding stays. A name that differs only in case adds a second entry.
void CDataSourcePage::ReadNameListFile()
{
    std::string path = NameListFileOverride();
    if (path.empty())
        path = GetDataFolder() + "/" + std::string(kNameListFileName);
    CTextLines lines;
    try {
        // At most kMaxNameListBytes are read. Any exception ends the reading quietly and keeps the
        // names gathered so far.
        lines = CTextLines(ReadWholeFileText(path, kMaxNameListBytes));
    } catch (const std::exception&) {
        return; // no file, or none we read: the file only offers names
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view raw = lines[i];
        std::string line = TrimBlanks(raw);
        if (line.empty())
            continue;
        CVariable* variable = nullptr;
        const int found = FindShareName(GetNamePart(line));
        if (found >= 0) {
            variable = m_names[static_cast<std::size_t>(found)].variable;
            m_names.erase(m_names.begin() + found);
        }
        AddShareName(std::move(line), variable);
    }
}

void CDataSourcePage::OnInitDialog()
{
    std::vector<std::string> kinds = SplitString(LoadResourceString(IDS_VARIABLE_KINDS), '\n');
    // Surplus lines of the resource are dropped and missing ones become empty items. The item data
    // 0 to 6 are the kind numbers.
    kinds.resize(kKindCount);
    Fill(IDC_DATA_KIND, std::move(kinds), {0, 1, 2, 3, 4, 5, 6});

    // The object's variables: named ones once per name (case aside), so that a
    // variable the object binds twice shows twice as the same copy.
    const auto findNoCase = [this](std::string_view name) -> CVariable* {
        for (const ShareNameEntry& entry : m_names)
            if (CompareNoCase(entry.text, name) == 0)
                return entry.variable;
        return nullptr;
    };
    for (CVariable* variable : Object()->GetVariables()) {
        // Unnamed variables share nothing, so each one gets a copy of its own.
        if (variable->m_strName.empty()) {
            m_list.push_back(MakeCopy(*variable));
            continue;
        }
        if (CVariable* copy = findNoCase(variable->m_strName)) {
            m_list.push_back(copy);
            continue;
        }
        CVariable* copy = MakeCopy(*variable);
        m_list.push_back(copy);
        AddShareName(variable->m_strName, copy);
    }
    // The document's other named variables are offered by their own pointers, not copies.
    // OnSelchangeShareName makes the copy only once such a name is picked.
    if (CGMDoc* doc = Document()) {
        for (CVariable* variable : doc->GetVariableList()) {
            if (variable->m_strName.empty())
                continue;
            const bool known = std::any_of(m_names.begin(), m_names.end(), [variable](const ShareNameEntry& entry) {
                return CompareNoCase(entry.text, variable->m_strName) == 0;
            });
            if (!known)
                AddShareName(variable->m_strName, variable);
        }
    }
    // Read after the object's and the document's names, so that a file line can take over the
    // entry of the same name together with its variable.
    ReadNameListFile();
    ShowShareNames();
    // The page always works on a current sub-string: an object without any gets a
    // new constant, which OK then binds.
    if (m_list.empty()) {
        auto fresh = std::make_unique<CVariable>(VARKIND_CONSTANT);
        fresh->SetDocument(Document());
        m_copies.push_back(std::move(fresh));
        m_list.push_back(m_copies.back().get());
    }
    // Binds the copies to the holder before the first Repaint draws their values.
    SyncHolder();
    Repaint();
    SetSelection(IDC_SUB_LIST, 0);
    SelectSubString();
}

// An index out of range gives an empty text. When UsesPrinterFields holds, clock values render in
// driver mode, otherwise in object mode.
std::string CDataSourcePage::GetEntryText(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_list.size()))
        return {};
    return m_list[static_cast<std::size_t>(index)]->GetDisplayValue(
        nullptr, UsesPrinterFields() ? CLOCKMODE_BY_DRIVER : CLOCKMODE_BY_OBJECT);
}

// Rebuilds the list texts from m_list. The old selection is kept while it is still in range and
// becomes -1 otherwise, for example after the last entry is deleted.
void CDataSourcePage::Repaint()
{
    ++m_nListVersion;
    CtlState& list = Ctl(IDC_SUB_LIST);
    const int selection = list.selection;
    list.items.clear();
    for (int i = 0; i < static_cast<int>(m_list.size()); ++i)
        list.items.push_back(GetEntryText(i));
    list.selection = selection < static_cast<int>(m_list.size()) ? selection : -1;
}

// Does nothing without a selection. The kind is selected before LayoutForKind runs because
// LayoutForKind reads the kind from the list, not from the variable.
void CDataSourcePage::SelectSubString()
{
    const int index = CurrentIndex();
    if (index < 0)
        return;
    m_pCurrent = m_list[static_cast<std::size_t>(index)];
    const int name = m_pCurrent->m_strName.empty() ? -1 : FindShareName(m_pCurrent->m_strName);
    SetSelection(IDC_SHARE_NAME, name);
    // A name that is not in the list (a copy renamed by typing) still shows.
    if (name < 0)
        SetText(IDC_SHARE_NAME, m_pCurrent->m_strName);
    SetSelection(IDC_DATA_KIND, m_pCurrent->m_nKind);
    SetText(IDC_DATA_VALUE, m_pCurrent->m_strValue);
    LayoutForKind();
    UpdateSample();
    UpdateSubButtons();
}

// Since the kind is read from the control and then written to m_pCurrent->m_nKind, a kind picked
// in the list changes the variable here. A selection outside 0 to 6, or no current variable,
// leaves everything as it is.
void CDataSourcePage::LayoutForKind()
{
    const int kind = Selection(IDC_DATA_KIND);
    if (kind < 0 || kind >= kKindCount || m_pCurrent == nullptr)
        return;
    const KindLayout& layout = kKindLayouts[kind];
    m_bValueReadOnly = layout.readOnly;
    Ctl(IDC_DATA_VALUE).readOnly = layout.readOnly;
    Show(IDC_DATA_FIELD_LABEL, layout.fieldRow || layout.prompt);
    if (layout.fieldLabel != 0)
        Ctl(IDC_DATA_FIELD_LABEL).text = LoadResourceString(layout.fieldLabel);
    Show(IDC_DATA_FIELD, layout.fieldRow);
    Show(IDC_DATA_PROMPT, layout.prompt);
    Enable(IDC_DATA_PROMPT, layout.prompt);
    for (int id : {IDC_OFFSET_LABEL, IDC_OFFSET_FIRST, IDC_OFFSET_FIRST_SPIN, IDC_OFFSET_FIRST_UNIT})
        Show(id, layout.offsets);
    for (int id : {IDC_OFFSET_MINUTES, IDC_OFFSET_MINUTES_SPIN, IDC_OFFSET_MINUTES_UNIT})
        Show(id, layout.minutes);
    // Set even while the offset row is hidden, so it is already right once a date or time kind
    // shows it.
    Ctl(IDC_OFFSET_FIRST_UNIT).text = LoadResourceString(kind == VARKIND_DATE ? IDS_DAYS : IDS_HOURS);
    m_pCurrent->m_nKind = kind;

    switch (kind) {
    case VARKIND_DATABASE:
        FillDatabaseFields();
        break;
    case VARKIND_DATE:
    case VARKIND_TIME:
        FillFormats(kind == VARKIND_DATE);
        break;
    case VARKIND_KEYBOARD:
        SetText(IDC_DATA_PROMPT, m_pCurrent->m_strPrompt);
        break;
    default:
        break;
    }
}

// The list and m_fieldNames are cleared first. Without a document, or when its record count is
// negative, the list stays empty and the stored field is left untouched.
void CDataSourcePage::FillDatabaseFields()
{
    Fill(IDC_DATA_FIELD, {});
    m_fieldNames.clear();
    const CGMDoc* doc = Document();
    if (doc == nullptr || doc->GetRecordCount() < 0)
        return;
    std::vector<std::string> names;
    std::vector<int> columns;
    // The item data hold the column numbers, which OnSelchangeField stores together with the field
    // name.
    for (FieldEntry& field : ParseFieldList(doc->GetLabelFormat().m_strFieldList)) {
        names.push_back(std::move(field.name));
        columns.push_back(field.column);
    }
    // The entries show the names replaced (ShownName); the field is bound by its own.
    Fill(IDC_DATA_FIELD, ShownNames(names), std::move(columns));
    m_fieldNames = names;
    // The field of that name (case aside); a field that only begins with it is taken
    // only when no field has the whole name, so "Price" never becomes "PriceOld".
    const std::string stored(ParseDatabaseField(m_pCurrent->m_strField).name);
    // For example, a stored "Price" with fields "PriceOld" and "price" takes index 1 in the first
    // loop. With "PriceOld" alone it takes index 0 in the second. An empty stored field takes the
    // first field, or nothing when there are no fields.
    int chosen = -1;
    if (m_pCurrent->m_strField.empty()) {
        chosen = names.empty() ? -1 : 0;
    } else {
        for (std::size_t i = 0; i < names.size() && chosen < 0; ++i)
            if (CompareNoCase(names[i], stored) == 0)
                chosen = static_cast<int>(i);
        for (std::size_t i = 0; i < names.size() && chosen < 0; ++i)
            if (names[i].size() >= stored.size() && CompareNoCase(std::string_view(names[i]).substr(0, stored.size()), stored) == 0)
                chosen = static_cast<int>(i);
    }
    SetSelection(IDC_DATA_FIELD, chosen);
    // No field fits: the stored one is kept as it is.
    if (chosen >= 0)
        OnSelchangeField();
}

// A date offset counts only in whole days, truncated toward zero: 90000 seconds move the date by
// one day, and -90000 seconds by minus one day. A time offset is added to the clock in full
// seconds.
std::string CDataSourcePage::RenderClockValue(const CVariable& variable) const
{
    const std::time_t now = CurrentTime();
    if (variable.m_nKind == VARKIND_DATE) {
        const std::time_t t = now + static_cast<std::time_t>(variable.m_nOffset / 86400) * 86400;
        return FormatDateValue(variable.m_nFormat, DateFormatString(variable.m_nFormat), t);
    }
    return FormatTimeValue(TimeFormatString(variable.m_nFormat), now + variable.m_nOffset);
}

// Lists every format index until the format text comes back empty. Each entry is the current value
// in that format, followed by the text after the format's first line feed. A format that starts
// with a line feed gets no explanation appended.
void CDataSourcePage::FillFormats(bool date)
{
    const std::time_t now = CurrentTime();
    const std::time_t t = date ? now + static_cast<std::time_t>(m_pCurrent->m_nOffset / 86400) * 86400
                               : now + m_pCurrent->m_nOffset;
    std::vector<std::string> entries;
    for (int i = 0;; ++i) {
        const std::string format = date ? DateFormatString(i) : TimeFormatString(i);
        if (format.empty())
            break;
        // The value, then the explanation after the format's line feed.
        std::string entry = date ? FormatDateValue(i, format, t) : FormatTimeValue(format, t);
        const std::size_t lf = format.find('\n');
        if (lf != std::string::npos && lf != 0)
            entry += ' ' + format.substr(lf + 1);
        entries.push_back(std::move(entry));
    }
    // An out-of-range format index falls back to 0 before it is selected, so OnSelchangeField
    // always gets a valid selection.
    if (m_pCurrent->m_nFormat < 0 || m_pCurrent->m_nFormat >= static_cast<int>(entries.size()))
        m_pCurrent->m_nFormat = 0;
    Fill(IDC_DATA_FIELD, std::move(entries));
    SetSelection(IDC_DATA_FIELD, m_pCurrent->m_nFormat);
    OnSelchangeField();
    ShowOffsets();
}

void CDataSourcePage::ShowOffsets()
{
    const int offset = m_pCurrent->m_nOffset;
    if (m_pCurrent->m_nKind == VARKIND_DATE) {
        SetText(IDC_OFFSET_FIRST, IntToText(DateOffsetDays(offset)));
        return;
    }
    // Whole days of a time offset do not show: 25 hours show as 1.
    SetText(IDC_OFFSET_FIRST, IntToText(offset / 3600 - 24 * (offset / 86400)));
    // For example, 5460 seconds show as 1 hour and 31 minutes. Because the division truncates,
    // -5460 seconds show as -1 and -31.
    SetText(IDC_OFFSET_MINUTES, IntToText(offset / 60 - 60 * (offset / 3600)));
}

// A database field is bound by its name and its column from the item data, and the value is read
// again through GetDatabaseValue. For a date or time the selection is the format index. Other
// kinds return before anything is refreshed.
void CDataSourcePage::OnSelchangeField()
{
    const int selection = Selection(IDC_DATA_FIELD);
    if (m_pCurrent == nullptr || selection < 0)
        return;
    const CtlState& fields = Control(IDC_DATA_FIELD);
    switch (m_pCurrent->m_nKind) {
    case VARKIND_DATABASE:
        if (static_cast<std::size_t>(selection) >= m_fieldNames.size())
            return;
        m_pCurrent->m_strField = MakeDatabaseField(m_fieldNames[static_cast<std::size_t>(selection)],
                                                   fields.itemData[static_cast<std::size_t>(selection)]);
        m_pCurrent->m_strValue = m_pCurrent->GetDatabaseValue(nullptr);
        break;
    case VARKIND_DATE:
    case VARKIND_TIME:
        m_pCurrent->m_nFormat = selection;
        m_pCurrent->m_strValue = RenderClockValue(*m_pCurrent);
        break;
    default:
        return;
    }
    SetText(IDC_DATA_VALUE, m_pCurrent->m_strValue);
    UpdateDependentScripts();
    Repaint();
    UpdateSample();
}

void CDataSourcePage::OnChangeOffset(int id)
{
    if (m_pCurrent == nullptr)
        return;
    const int kind = m_pCurrent->m_nKind;
    if (kind != VARKIND_DATE && kind != VARKIND_TIME)
        return;
    // A time offset comes from both edits together. A date offset uses only the first edit, read
    // as days.
    const int first = ParseInt(Text(IDC_OFFSET_FIRST));
    OffsetSetting setting;
    if (kind == VARKIND_DATE) {
        setting = DateOffsetFromDays(first);
    } else {
        setting = TimeOffsetFrom(first, ParseInt(Text(IDC_OFFSET_MINUTES)));
    }
    if (setting.message != 0) {
        UserInteraction().ShowMessage(setting.message, {}, MessageButtons::ok, MessageIcon::warning);
        // The field out of range goes back to 0, and the offset follows it.
        const bool hoursBad = kind == VARKIND_DATE || first < -kMaxTimeOffsetHours || first > kMaxTimeOffsetHours;
        SetText(hoursBad ? IDC_OFFSET_FIRST : IDC_OFFSET_MINUTES, "0");
        // Runs again with the reset field, so the stored offset and value follow the corrected
        // text.
        OnChangeOffset(id);
        return;
    }
    m_pCurrent->m_nOffset = setting.seconds;
    m_pCurrent->m_strValue = RenderClockValue(*m_pCurrent);
    SetText(IDC_DATA_VALUE, m_pCurrent->m_strValue);
    UpdateDependentScripts();
    Repaint();
    UpdateSample();
    SetModified();
}

void CDataSourcePage::OnChangeData()
{
    // Kinds whose layout is read-only get their value elsewhere, so text typed into the edit is
    // not stored for them.
    if (m_pCurrent == nullptr || m_bValueReadOnly)
        return;
    m_pCurrent->m_strValue = Text(IDC_DATA_VALUE);
    UpdateDependentScripts();
    Repaint();
    UpdateSample();
    SetModified();
}

void CDataSourcePage::OnChangePrompt()
{
    if (m_pCurrent == nullptr)
        return;
    // The prompt is stored only for keyboard input, or for a serial number that has
    // VARFLAG_PROMPTSTART set.
    if (m_pCurrent->m_nKind == VARKIND_KEYBOARD ||
        (m_pCurrent->m_nKind == VARKIND_SERIAL && (m_pCurrent->m_nTextFlags & VARFLAG_PROMPTSTART)))
        m_pCurrent->m_strPrompt = Text(IDC_DATA_PROMPT);
}

void CDataSourcePage::OnSelchangeDataKind()
{
    LayoutForKind();
    if (m_pCurrent != nullptr)
        SetText(IDC_DATA_VALUE, m_pCurrent->m_strValue);
    UpdateDependentScripts();
    Repaint();
    UpdateSample();
    SetModified();
}

// False when the variable is bound to more than one object. Otherwise true when the document has
// no variable of that name, or when every object bound to that variable is this page's object,
// which also covers an empty binding list.
bool CDataSourcePage::IsOnlyBoundHere(const CVariable& variable) const
{
    if (variable.GetBoundObjects().size() > 1)
        return false;
    const CGMDoc* doc = Document();
    const CVariable* shared = doc != nullptr ? doc->FindVariable(variable.m_strName) : nullptr;
    if (shared == nullptr)
        return true;
    const auto& objects = shared->GetBoundObjects();
    return std::all_of(objects.begin(), objects.end(), [this](const CDrawObj* o) { return o == Object(); });
}

// With removeName set, a name that came from the file keeps its entry but loses its variable, so
// picking it again builds a fresh constant. Any other such name is erased from the list.
void CDataSourcePage::ReleaseName(CVariable* previous, bool removeName)
{
    if (previous->m_strName.empty())
        return;
    const int index = FindShareName(previous->m_strName);
    if (index < 0)
        return;
    ShareNameEntry& entry = m_names[static_cast<std::size_t>(index)];
    if (removeName) {
        if (previous->m_nTextFlags & VARFLAG_FROM_NAMELIST)
            entry.variable = nullptr;
        else
            m_names.erase(m_names.begin() + index);
    } else if (entry.variable == previous && !InList(previous)) {
        // The name stays because other objects use it: picking it again must start
        // from the document's variable, not from the copy that left the list.
        const CGMDoc* doc = Document();
        CVariable* shared = doc != nullptr ? FindById(doc->GetVariableList(), previous->m_nId) : nullptr;
        // Looks up by id first and then by name. When both fail, the entry is left without a
        // variable and behaves like a file name.
        if (shared == nullptr && doc != nullptr)
            shared = doc->FindVariable(previous->m_strName);
        entry.variable = shared;
    }
    ShowShareNames();
}

void CDataSourcePage::ReplaceCurrent(CVariable* replacement)
{
    const int index = CurrentIndex();
    CVariable* previous = m_pCurrent;
    // Decided before the list changes. ReleaseName runs after SyncHolder, so its InList check
    // already sees the replacement in place.
    const bool removeName = !previous->m_strName.empty() && IsOnlyBoundHere(*previous);
    m_list[static_cast<std::size_t>(index)] = replacement;
    SyncHolder();
    ReleaseName(previous, removeName);
    Repaint();
    SetModified();
    SelectSubString();
}

void CDataSourcePage::OnSelchangeShareName()
{
    const int selection = Selection(IDC_SHARE_NAME);
    if (selection < 0 || m_pCurrent == nullptr)
        return;
    ShareNameEntry& entry = m_names[static_cast<std::size_t>(selection)];
    CVariable* chosen = entry.variable;
    // Picking the current variable's own name only reloads the controls.
    if (chosen == m_pCurrent) {
        SelectSubString();
        return;
    }
    if (chosen != nullptr && !InList(chosen)) {
        // A document variable: the page works on a copy with its id, which the
        // entry then stands for, so that picking the name again shares that copy.
        chosen = MakeCopy(*chosen);
        entry.variable = chosen;
    } else if (chosen == nullptr) {
        // A name from the file: a new constant of that name holding the whole line.
        auto fresh = std::make_unique<CVariable>(VARKIND_CONSTANT);
        fresh->SetDocument(Document());
        fresh->m_strName = GetNamePart(entry.text);
        fresh->m_strValue = entry.text;
        fresh->m_nTextFlags = VARFLAG_FROM_NAMELIST;
        m_copies.push_back(std::move(fresh));
        chosen = m_copies.back().get();
        entry.variable = chosen;
    }
    ReplaceCurrent(chosen);
}

void CDataSourcePage::OnKillfocusShareName()
{
    // Acts only when the combo text matches no selected item, that is, when the user typed a name.
    // Only the part before '|' counts as the name.
    if (Selection(IDC_SHARE_NAME) >= 0 || m_pCurrent == nullptr)
        return;
    const std::string name = GetNamePart(Text(IDC_SHARE_NAME));
    if (name == m_pCurrent->m_strName)
        return;
    // A typed name that already exists is treated like picking that entry from the list.
    const int found = name.empty() ? -1 : FindShareName(name);
    if (found >= 0) {
        SetSelection(IDC_SHARE_NAME, found);
        OnSelchangeShareName();
        return;
    }
    if (!m_pCurrent->m_strName.empty()) {
        // Renaming makes a new variable: the shared one stays as it is for the others.
        CVariable* renamed = MakeCopy(*m_pCurrent);
        // Id 0 makes OnApply add the renamed copy as a new document variable. Clearing the name of
        // a named variable this way gives an unnamed copy.
        renamed->m_nId = 0;
        renamed->m_strName = name;
        renamed->m_nTextFlags &= ~VARFLAG_FROM_NAMELIST;
        ReplaceCurrent(renamed);
        return;
    }
    // An unnamed variable is simply named in place, and its name joins the sorted list.
    m_pCurrent->m_strName = name;
    AddShareName(name, m_pCurrent);
    ShowShareNames();
    SetSelection(IDC_SHARE_NAME, FindShareName(name));
    SetModified();
}

// Gathers the variables of all named entries, skipping file names that have no variable yet. Page
// copies and listed entries are passed as they are. Document variables are cloned into `keep`,
// which owns those clones and must outlive the use of the returned pointers.
std::vector<CVariable*> CDataSourcePage::ScriptVariables(std::vector<std::unique_ptr<CVariable>>& keep) const
{
    std::vector<CVariable*> variables;
    for (const ShareNameEntry& entry : m_names) {
        if (entry.variable == nullptr)
            continue;
        const bool ours = std::any_of(m_copies.begin(), m_copies.end(),
                                      [&entry](const auto& copy) { return copy.get() == entry.variable; });
        if (ours || InList(entry.variable)) {
            variables.push_back(entry.variable);
        } else {
            keep.push_back(entry.variable->Clone());
            variables.push_back(keep.back().get());
        }
    }
    return variables;
}

void CDataSourcePage::UpdateDependentScripts()
{
    // Does nothing when the current entry is itself a script, or when its name fails
    // IsValidIdentifier.
    if (m_pCurrent == nullptr || m_pCurrent->m_nKind == VARKIND_SCRIPT || !IsValidIdentifier(m_pCurrent->m_strName))
        return;
    std::vector<std::unique_ptr<CVariable>> keep;
    const std::vector<CVariable*> variables = ScriptVariables(keep);
    std::vector<CVariable*> done;
    // Evaluates each script in the list once, even when the same copy is listed twice.
    for (CVariable* entry : m_list) {
        if (entry->m_nKind != VARKIND_SCRIPT || std::find(done.begin(), done.end(), entry) != done.end())
            continue;
        done.push_back(entry);
        entry->EvaluateScript(&variables);
    }
}

// The sample joins every entry's value without separators and records where the current entry sits
// in it. With "AB" and "CDE" and the second entry current, the selection runs from 2 to 5.
void CDataSourcePage::UpdateSample()
{
    std::string sample;
    const int current = CurrentIndex();
    for (int i = 0; i < static_cast<int>(m_list.size()); ++i) {
        if (i == current)
            m_nSampleSelStart = sample.size();
        sample += GetEntryText(i);
        if (i == current)
            m_nSampleSelEnd = sample.size();
    }
    SetText(IDC_DATA_SAMPLE, std::move(sample));
}

void CDataSourcePage::UpdateSubButtons()
{
    const int count = static_cast<int>(m_list.size());
    const int selection = CurrentIndex();
    Enable(ID_SUB_NEW, true);
    Enable(ID_SUB_COPY, true);
    Enable(ID_SUB_PASTE, m_clipboard != nullptr);
    // Delete needs two entries because the page always keeps at least one sub-string.
    Enable(ID_SUB_DELETE, count > 1);
    Enable(ID_SUB_MOVEUP, selection >= 1 && count >= 2);
    Enable(ID_SUB_MOVEDOWN, selection >= 0 && selection < count - 1 && count > 1);
}

void CDataSourcePage::InsertSubString(CVariable* variable, int position)
{
    // Any position outside 0 to size appends, including the -1 that OnSubNew passes.
    if (position < 0 || position > static_cast<int>(m_list.size()))
        position = static_cast<int>(m_list.size());
    m_list.insert(m_list.begin() + position, variable);
    SyncHolder();
    Repaint();
    SetModified();
    SetSelection(IDC_SUB_LIST, position);
    SelectSubString();
}

void CDataSourcePage::OnSubNew()
{
    auto fresh = std::make_unique<CVariable>(VARKIND_CONSTANT);
    fresh->SetDocument(Document());
    m_copies.push_back(std::move(fresh));
    InsertSubString(m_copies.back().get(), -1);
}

void CDataSourcePage::OnSubCopy()
{
    if (m_pCurrent == nullptr)
        return;
    m_clipboard = m_pCurrent->Clone();
    UpdateSubButtons();
}

void CDataSourcePage::OnSubPaste()
{
    if (m_clipboard == nullptr)
        return;
    // The paste clears both id and name, so it is a new unnamed variable that OnApply adds to the
    // document. It goes before the current entry.
    CVariable* pasted = MakeCopy(*m_clipboard);
    pasted->m_nId = 0;
    pasted->m_strName.clear();
    InsertSubString(pasted, CurrentIndex());
}

void CDataSourcePage::OnSubDelete()
{
    const int index = CurrentIndex();
    if (index < 0 || m_list.size() < 2)
        return;
    CVariable* deleted = m_list[static_cast<std::size_t>(index)];
    const bool removeName = !deleted->m_strName.empty() && IsOnlyBoundHere(*deleted);
    m_list.erase(m_list.begin() + index);
    SyncHolder();
    ReleaseName(deleted, removeName);
    Repaint();
    SetModified();
    // The selection stays at the same place, or moves to the new last entry when the deleted one
    // was last.
    SetSelection(IDC_SUB_LIST, std::min(index, static_cast<int>(m_list.size()) - 1));
    SelectSubString();
}

void CDataSourcePage::OnSubMove(int by)
{
    const int index = CurrentIndex();
    const int target = index + by;
    // A move beyond either end of the list is ignored.
    if (index < 0 || target < 0 || target >= static_cast<int>(m_list.size()))
        return;
    std::swap(m_list[static_cast<std::size_t>(index)], m_list[static_cast<std::size_t>(target)]);
    SyncHolder();
    Repaint();
    SetModified();
    SetSelection(IDC_SUB_LIST, target);
    SelectSubString();
}

void CDataSourcePage::OnAdvanced()
{
    if (m_pCurrent == nullptr || !m_advancedRunner)
        return;
    // The sheet edits its own working variable. When the runner returns false, the current
    // variable stays unchanged.
    CDataAdvancedSheet sheet(Sheet(), IDS_ADVANCED_CAPTION);
    sheet.Working().Assign(*m_pCurrent);
    sheet.AddPagesFor(m_pCurrent->m_nKind);
    if (!m_advancedRunner(sheet))
        return;
    m_pCurrent->Assign(sheet.Working());
    // A script's own result is evaluated again. Any other kind instead refreshes the scripts that
    // may depend on it.
    if (m_pCurrent->m_nKind == VARKIND_SCRIPT) {
        std::vector<std::unique_ptr<CVariable>> keep;
        const std::vector<CVariable*> variables = ScriptVariables(keep);
        m_pCurrent->EvaluateScript(&variables);
    } else {
        UpdateDependentScripts();
    }
    Repaint();
    SetText(IDC_DATA_VALUE, m_pCurrent->m_strValue);
    UpdateSample();
    SetModified();
}

void CDataSourcePage::OnSelchangeSubList()
{
    SelectSubString();
}

void CDataSourcePage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_SUB_LIST:
        if (event == PageEvent::Changed)
            OnSelchangeSubList();
        break;
    case IDC_DATA_KIND:
        if (event == PageEvent::Changed)
            OnSelchangeDataKind();
        break;
    case IDC_DATA_FIELD:
        if (event == PageEvent::Changed) {
            OnSelchangeField();
            SetModified();
        }
        break;
    case IDC_DATA_VALUE:
        if (event == PageEvent::Changed)
            OnChangeData();
        break;
    case IDC_OFFSET_FIRST:
    case IDC_OFFSET_MINUTES:
        if (event == PageEvent::Changed)
            OnChangeOffset(id);
        break;
    case IDC_OFFSET_FIRST_SPIN:
    case IDC_OFFSET_MINUTES_SPIN: {
        if (event != PageEvent::SpinUp && event != PageEvent::SpinDown)
            break;
        // The spin steps by 1 and clamps to the limit of its field: minutes for the minute row,
        // days for a date, and hours otherwise. One step past the limit stays at the limit.
        const int edit = id == IDC_OFFSET_FIRST_SPIN ? IDC_OFFSET_FIRST : IDC_OFFSET_MINUTES;
        const int limit = id == IDC_OFFSET_MINUTES_SPIN ? kMaxTimeOffsetMinutes
                          : m_pCurrent != nullptr && m_pCurrent->m_nKind == VARKIND_DATE ? kMaxDateOffsetDays
                                                                                          : kMaxTimeOffsetHours;
        const int value = ParseInt(Text(edit)) + (event == PageEvent::SpinUp ? 1 : -1);
        SetText(edit, IntToText(std::clamp(value, -limit, limit)));
        OnChangeOffset(edit);
        break;
    }
    case IDC_DATA_PROMPT:
        if (event == PageEvent::Changed)
            OnChangePrompt();
        break;
    case IDC_SHARE_NAME:
        // Picking a list item switches at once. Typed text waits until the combo loses focus.
        if (event == PageEvent::Changed && Selection(IDC_SHARE_NAME) >= 0)
            OnSelchangeShareName();
        else if (event == PageEvent::KillFocus)
            OnKillfocusShareName();
        break;
    case IDC_DATA_ADVANCED:
        if (event == PageEvent::Clicked)
            OnAdvanced();
        break;
    // The sub-string buttons act on any event they report.
    case ID_SUB_NEW:
        OnSubNew();
        break;
    case ID_SUB_COPY:
        OnSubCopy();
        break;
    case ID_SUB_PASTE:
        OnSubPaste();
        break;
    case ID_SUB_DELETE:
        OnSubDelete();
        break;
    case ID_SUB_MOVEUP:
        OnSubMove(-1);
        break;
    case ID_SUB_MOVEDOWN:
        OnSubMove(1);
        break;
    default:
        break;
    }
}

// Applies only to a text object with a single entry whose label format is not in driver mode. The
// font page's current font, when that page is present, decides before the face stored in the
// object.
bool CDataSourcePage::UsesPrinterFields() const
{
    const CDrawObj* object = Object();
    const CGMDoc* doc = Document();
    if (object == nullptr || doc == nullptr || object->m_nKind != OBJKIND_TEXT || m_list.size() != 1 ||
        doc->GetLabelFormat().IsDriverMode())
        return false;
    const CFontPage& fonts = Sheet().FontPage();
    if (Sheet().HasPage(fonts) && fonts.GetCurrentFont() != nullptr)
        return !fonts.GetCurrentFont()->IsWindowsFont();
    const IDocumentFonts* catalog = doc->GetFontCatalog();
    return catalog != nullptr && catalog->IsPrinterFont(static_cast<const CDrawText*>(object)->m_strFaceName);
}

void CDataSourcePage::UpdateValueFont()
{
    // Values in the object's writing system: the object's face for the default and
    // symbol character sets; any other set keeps the interface's own face.
    const CDrawObj* object = Object();
    // The font page's font comes first, then a text object's face, then a barcode's font. Any
    // other object leaves the face empty.
    std::string face;
    int charSet = 0;
    const CFontPage& fonts = Sheet().FontPage();
    if (Sheet().HasPage(fonts) && fonts.GetCurrentFont() != nullptr) {
        face = fonts.GetCurrentFont()->GetFaceName();
        charSet = fonts.Record().charSet;
    } else if (object != nullptr && object->m_nKind == OBJKIND_TEXT) {
        const auto& text = static_cast<const CDrawText&>(*object);
        face = text.m_strFaceName;
        charSet = text.m_nCharSet;
    } else if (object != nullptr && object->m_nKind == OBJKIND_BARCODE) {
        const LOGFONT font = static_cast<const CDrawBarcode&>(*object).GetObjectFont();
        face = font.lfFaceName;
        charSet = font.lfCharSet;
    }
    m_strValueFace = (charSet == 1 || charSet == 2) ? face : std::string();
}

void CDataSourcePage::OnSetActive()
{
    CObjectPage::OnSetActive();
    const CDrawObj* object = Object();
    // Return keys may go into the value only for a text object in multi-line mode.
    m_bAllowReturn = object != nullptr && object->m_nKind == OBJKIND_TEXT &&
                     Sheet().GetTextAttrib().textType == TEXTMODE_MULTILINE;
    UpdateValueFont();
    // The font page may have changed the face since: entries may show printer fields now.
    Repaint();
    UpdateSample();
}

void CDataSourcePage::OnApply()
{
    // Commits a name still being typed before the list is bound.
    OnKillfocusShareName();
    CDrawObj* object = Object();
    CGMDoc* doc = Document();
    if (object == nullptr || doc == nullptr)
        return;
    // The former variables wait in a holder of their own, so that none goes while
    // the list is bound.
    auto former = std::make_unique<CDrawObj>();
    const std::vector<CVariable*> bound = object->GetVariables();
    for (CVariable* variable : bound) {
        former->AddVariable(variable);
        object->RemoveVariable(variable);
    }
    std::vector<CVariable*> changed;
    for (CVariable* entry : m_list) {
        // An id below 1 marks a copy made on this page, which moves out of m_copies into the
        // document. An entry not owned by m_copies is skipped.
        if (entry->m_nId < 1) {
            // A new variable: the copy itself joins the document.
            const auto owned = std::find_if(m_copies.begin(), m_copies.end(),
                                            [entry](const auto& copy) { return copy.get() == entry; });
            if (owned == m_copies.end())
                continue;
            std::unique_ptr<CVariable> moved = std::move(*owned);
            m_copies.erase(owned);
            doc->AddVariable(std::move(moved));
            object->AddVariable(entry);
            continue;
        }
        // The former binding is searched before the document's list. When a match is found, the
        // copy's data are assigned onto that variable and the copy itself stays on the page.
        CVariable* target = FindById(former->GetVariables(), entry->m_nId);
        if (target == nullptr)
            target = FindById(doc->GetVariableList(), entry->m_nId);
        if (target == nullptr) {
            // Its variable went meanwhile: the copy becomes a new one.
            target = doc->AddVariable(entry->Clone());
        } else if (target != entry) {
            target->Assign(*entry);
            changed.push_back(target);
        }
        object->AddVariable(target);
    }
    CDrawObj::Remove(std::move(former));
    // Objects that share a changed variable take its new value.
    for (CVariable* variable : changed)
        for (CDrawObj* other : variable->GetBoundObjects())
            if (other != object && other != m_holder.get())
                other->OnContentChanged();
}

} // namespace glyph
