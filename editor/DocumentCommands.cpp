#include "editor/DocumentCommands.h"

#include "dialogs/DataChangeDlg.h"
#include "dialogs/DataNameVarDlg.h"
#include "dialogs/ObjectSheet.h"
#include "document/DataRecords.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/DocumentView.h"
#include "document/Variable.h"
#include "editor/CommandProcessor.h"
#include "editor/MenuData.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "objects/LabelNo.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace glyph {

namespace {

std::atomic<IDocumentDialogs*> g_dialogs{nullptr};

// Zoom mode of CGMView::ZoomTo that fits the label to the window.
constexpr int ZOOM_FIT = 4;

CVariable* VariableAt(const CGMDoc& doc, int position)
{
    const std::vector<CVariable*> variables = doc.GetVariableList();
    return position >= 0 && static_cast<std::size_t>(position) < variables.size()
               ? variables[static_cast<std::size_t>(position)]
               : nullptr;
}

int Remap(int position, const std::vector<int>& newPositions)
{
    return position >= 0 && static_cast<std::size_t>(position) < newPositions.size()
               ? newPositions[static_cast<std::size_t>(position)]
               : position;
}

bool HasVariableId(const CGMDoc& doc, int id, const CVariable* except)
{
    const std::vector<CVariable*> variables = doc.GetVariableList();
    return std::any_of(variables.begin(), variables.end(),
                       [id, except](const CVariable* v) { return v != except && v->m_nId == id; });
}

void AddOnce(std::vector<CDrawObj*>& objects, CDrawObj* object)
{
    if (std::find(objects.begin(), objects.end(), object) == objects.end())
        objects.push_back(object);
}

// The notify step: the script runs once and adds the objects of script variables
// whose value changed; every listed object takes its new content; all views redraw.
void NotifyObjects(CGMDoc& doc, std::vector<CDrawObj*> objects)
{
    doc.EvaluateScriptVariables(&objects);
    for (CDrawObj* object : objects)
        object->OnContentChanged();
    doc.UpdateAllViews(nullptr);
}

CDrawObj* PrimarySelection(const IDocumentView* view)
{
    return view != nullptr && !view->GetSelection().empty() ? view->GetSelection().front() : nullptr;
}

// Shows the wait cursor for its lifetime.
class WaitCursor {
public:
    WaitCursor()
    {
        if (IDocumentDialogs* dialogs = DocumentDialogs())
            dialogs->ShowWaitCursor(true);
    }
    ~WaitCursor()
    {
        if (IDocumentDialogs* dialogs = DocumentDialogs())
            dialogs->ShowWaitCursor(false);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

IDocumentDialogs* DocumentDialogs() { return g_dialogs.load(); }
void SetDocumentDialogs(IDocumentDialogs* dialogs) { g_dialogs.store(dialogs); }

// ---- CPropetyCommand -------------------------------------------------------------

CPropetyCommand::CPropetyCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    CGMDoc* doc = GetDocument();
    CDrawObj* object = PrimarySelection(view);
    if (doc == nullptr || object == nullptr)
        return;
    m_nPosition = doc->GetObjectIndex(object);
    m_pBefore = object->Clone();
    Record(m_variablesBefore, m_bindingsBefore);
    m_strScriptBefore = doc->GetLabelFormat().GetProperty(LFPROP_SCRIPT);
}

CPropetyCommand::~CPropetyCommand()
{
    CDrawObj::Remove(std::move(m_pBefore));
    CDrawObj::Remove(std::move(m_pAfter));
}

void CPropetyCommand::Record(std::vector<PropetyCommandNote>& variables, std::vector<int>& bindings) const
{
    variables.clear();
    bindings.clear();
    const CDrawObj* object = ObjectAt(m_nPosition);
    if (object == nullptr)
        return;
    const std::vector<CVariable*>& bound = object->GetVariables();
    const std::vector<CVariable*> all = GetDocument()->GetVariableList();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (std::find(bound.begin(), bound.end(), all[i]) != bound.end())
            variables.push_back({static_cast<int>(i), all[i]->Clone()});
    for (const CVariable* variable : bound)
        bindings.push_back(GetDocument()->GetVariableIndex(variable));
}

std::vector<CDrawObj*> CPropetyCommand::ObjectsToNotify(CDrawObj& object) const
{
    std::vector<CDrawObj*> objects{&object};
    for (const CVariable* variable : object.GetVariables()) {
        if (variable->m_strName.empty() || variable->GetBoundObjects().size() < 2)
            continue;
        for (CDrawObj* other : variable->GetBoundObjects())
            AddOnce(objects, other);
    }
    return objects;
}

bool CPropetyCommand::Execute()
{
    CDrawObj* object = ObjectAt(m_nPosition);
    if (object == nullptr || !m_pBefore)
        return false;
    IDocumentDialogs* dialogs = DocumentDialogs();
    const int result = dialogs != nullptr ? dialogs->RunObjectSheet(*object) : SHEET_CANCEL;
    CGMDoc& doc = *GetDocument();
    // The data-source pages may change the script even when the sheet is cancelled.
    m_strScriptAfter = doc.GetLabelFormat().GetProperty(LFPROP_SCRIPT);
    if (result != SHEET_OK && m_strScriptAfter == m_strScriptBefore)
        return false;
    if (!m_pBefore->IsEqual(*object))
        m_pAfter = object->Clone();
    Record(m_variablesAfter, m_bindingsAfter);
    const bool sameVariables = std::equal(
        m_variablesBefore.begin(), m_variablesBefore.end(), m_variablesAfter.begin(), m_variablesAfter.end(),
        [](const PropetyCommandNote& a, const PropetyCommandNote& b) {
            return a.m_nPosition == b.m_nPosition && a.m_pVariable->IsEqual(*b.m_pVariable);
        });
    if (!m_pAfter && sameVariables && m_bindingsBefore == m_bindingsAfter && m_strScriptAfter == m_strScriptBefore)
        return false;
    NotifyObjects(doc, ObjectsToNotify(*object));
    return true;
}

bool CPropetyCommand::Apply(bool undo)
{
    CDrawObj* object = ObjectAt(m_nPosition);
    if (object == nullptr)
        return false;
    CGMDoc& doc = *GetDocument();
    if (m_pAfter)
        object->CopyFrom(undo ? *m_pBefore : *m_pAfter);
    // Unbinding the last object of a variable takes it out of the document. One that
    // other objects still hold stays: where a note names it (by its id, which a
    // variable keeps while it stays), named or not, it takes the noted settings in
    // place, so that the objects sharing it stay bound to one variable and no
    // variable after it changes position.
    const std::vector<CVariable*> bound = object->GetVariables();
    std::vector<CVariable*> kept;
    for (CVariable* variable : bound)
        if (const auto& holders = variable->GetBoundObjects();
            std::any_of(holders.begin(), holders.end(), [object](const CDrawObj* o) { return o != object; }))
            kept.push_back(variable);
    for (CVariable* variable : bound)
        object->RemoveVariable(variable);
    for (const PropetyCommandNote& note : undo ? m_variablesBefore : m_variablesAfter) {
        CVariable* there = VariableAt(doc, note.m_nPosition);
        CVariable* made = nullptr;
        if (there == nullptr)
            made = note.m_pVariable->Clone(doc);
        else if (there->m_nId == note.m_pVariable->m_nId && std::find(kept.begin(), kept.end(), there) != kept.end())
            there->Assign(*note.m_pVariable);
        else if (!note.m_pVariable->m_strName.empty() && note.m_pVariable->m_strName == there->m_strName)
            there->Assign(*note.m_pVariable);
        else
            made = doc.InsertVariableBefore(note.m_pVariable->Clone(), note.m_nPosition);
        // A variable made again takes its own id back where no other has it, so that
        // an earlier entry that saved it (a delete) finds it.
        if (made != nullptr && !HasVariableId(doc, note.m_pVariable->m_nId, made))
            made->m_nId = note.m_pVariable->m_nId;
    }
    for (const int position : undo ? m_bindingsBefore : m_bindingsAfter)
        if (CVariable* variable = VariableAt(doc, position))
            object->AddVariable(variable);
    std::vector<CDrawObj*> objects = ObjectsToNotify(*object);
    doc.GetLabelFormat().SetProperty(LFPROP_SCRIPT, undo ? m_strScriptBefore : m_strScriptAfter);
    NotifyObjects(doc, std::move(objects));
    return true;
}

void CPropetyCommand::RemapVariablePositions(const std::vector<int>& newPositions)
{
    for (auto* notes : {&m_variablesBefore, &m_variablesAfter}) {
        for (PropetyCommandNote& note : *notes)
            note.m_nPosition = Remap(note.m_nPosition, newPositions);
        // Notes are put back in document order, each insertion before a later one.
        std::stable_sort(notes->begin(), notes->end(),
                         [](const PropetyCommandNote& a, const PropetyCommandNote& b) { return a.m_nPosition < b.m_nPosition; });
    }
    for (auto* bindings : {&m_bindingsBefore, &m_bindingsAfter})
        for (int& position : *bindings)
            position = Remap(position, newPositions);
}

// ---- CLabelSetupCommand ------------------------------------------------------------

CLabelSetupCommand::CLabelSetupCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    if (const CGMDoc* doc = GetDocument())
        m_before.Assign(doc->GetLabelFormat());
}

bool CLabelSetupCommand::Execute()
{
    CGMDoc* doc = GetDocument();
    IDocumentDialogs* dialogs = DocumentDialogs();
    if (doc == nullptr || dialogs == nullptr)
        return false;
    CLabelFormat working;
    working.Assign(doc->GetLabelFormat());
    if (!dialogs->RunLabelSetup(working))
        return false;
    m_after.Assign(working);
    if (m_after.IsEqual(m_before))
        return false;
    return Apply(m_after);
}

bool CLabelSetupCommand::Apply(const CLabelFormat& format)
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    doc->GetLabelFormat().Assign(format);
    doc->RebuildStockShapes();
    doc->OnPrinterChanged();
    for (IDocumentView* view : doc->GetViews())
        view->ZoomTo(ZOOM_FIT, nullptr);
    return true;
}

// ---- CChangeDatabaseCommand --------------------------------------------------------

namespace {

// The data-source command whose records are loading: a Retry of that load folds
// the reconfigured settings into it instead of submitting a second command from
// inside the first.
CChangeDatabaseCommand* g_loading = nullptr;

} // namespace

CChangeDatabaseCommand::CChangeDatabaseCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    if (const CGMDoc* doc = GetDocument())
        m_old = m_new = DATASOURCESETTINGS::From(doc->GetLabelFormat());
}

bool CChangeDatabaseCommand::Execute()
{
    if (GetDocument() == nullptr)
        return false;
    if (GetOp() == OP_DATABASE_REMOVE) {
        m_new = DATASOURCESETTINGS{};
    } else {
        DATASOURCESETTINGS edited = m_old;
        IDocumentDialogs* dialogs = DocumentDialogs();
        if (dialogs != nullptr && dialogs->RunDataSource(edited))
            m_new = edited;
    }
    if (m_new == m_old)
        return false;
    return Apply(m_new);
}

bool CChangeDatabaseCommand::Apply(const DATASOURCESETTINGS& settings)
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    settings.ApplyTo(doc->GetLabelFormat());
    const WaitCursor wait;
    CChangeDatabaseCommand* const outer = std::exchange(g_loading, this);
    doc->LoadRecords(true);
    g_loading = outer;
    return true;
}

bool CChangeDatabaseCommand::RetrySetup()
{
    CGMDoc* doc = GetDocument();
    IDocumentDialogs* dialogs = DocumentDialogs();
    if (doc == nullptr || dialogs == nullptr)
        return false;
    const DATASOURCESETTINGS current = DATASOURCESETTINGS::From(doc->GetLabelFormat());
    DATASOURCESETTINGS edited = current;
    if (!dialogs->RunDataSource(edited) || edited == current)
        return false;
    // The settings being loaded are the ones this step ends on.
    (current == m_old ? m_old : m_new) = edited;
    edited.ApplyTo(doc->GetLabelFormat());
    return true;
}

CChangeDatabaseCommand* CChangeDatabaseCommand::Loading(const CGMDoc& doc)
{
    return g_loading != nullptr && g_loading->GetDocument() == &doc ? g_loading : nullptr;
}

// ---- CInputPromptVarCommand --------------------------------------------------------

CInputPromptVarCommand::CInputPromptVarCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    const CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    const std::vector<CVariable*> variables = doc->GetVariableList();
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (variables[i]->IsPrompted())
            m_notes.push_back({static_cast<int>(i), variables[i]->m_strPrompt, variables[i]->m_strValue,
                               variables[i]->m_strValue});
}

bool CInputPromptVarCommand::Execute()
{
    IDocumentDialogs* dialogs = DocumentDialogs();
    if (m_notes.empty() || dialogs == nullptr)
        return false;
    std::vector<CPromptInputDlg::PromptNote> rows;
    rows.reserve(m_notes.size());
    for (const InputPromptVarCommandNote& note : m_notes)
        rows.push_back({note.m_nVariable, note.m_strPrompt, note.m_strOldValue});
    CPromptInputDlg dialog(std::move(rows));
    if (!dialogs->RunPromptInput(dialog) || dialog.Notes().size() != m_notes.size())
        return false;
    bool changed = false;
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        InputPromptVarCommandNote& note = m_notes[i];
        note.m_strNewValue = dialog.Notes()[i].m_strValue;
        if (note.m_strNewValue == note.m_strOldValue)
            continue;
        changed = true;
        if (CVariable* variable = VariableAt(*GetDocument(), note.m_nVariable)) {
            variable->m_strValue = note.m_strNewValue;
            variable->NotifyBoundObjects();
        }
    }
    if (changed)
        UpdateAllViews();
    return changed;
}

bool CInputPromptVarCommand::Apply(bool undo)
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    for (const InputPromptVarCommandNote& note : m_notes) {
        if (note.m_strNewValue == note.m_strOldValue)
            continue;
        if (CVariable* variable = VariableAt(*doc, note.m_nVariable)) {
            variable->m_strValue = undo ? note.m_strOldValue : note.m_strNewValue;
            variable->NotifyBoundObjects();
        }
    }
    UpdateAllViews();
    return true;
}

void CInputPromptVarCommand::RemapVariablePositions(const std::vector<int>& newPositions)
{
    for (InputPromptVarCommandNote& note : m_notes)
        note.m_nVariable = Remap(note.m_nVariable, newPositions);
}

// ---- CChangeDataCommand ------------------------------------------------------------

CChangeDataCommand::CChangeDataCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    const CGMDoc* doc = GetDocument();
    const CDrawObj* object = PrimarySelection(view);
    if (doc == nullptr || object == nullptr)
        return;
    m_nPosition = doc->GetObjectIndex(object);
    for (const CVariable* variable : object->GetVariables())
        m_notes.push_back({doc->GetVariableIndex(variable), variable->m_nKind, variable->m_strName,
                           variable->m_strValue, variable->m_strValue});
}

bool CChangeDataCommand::Execute()
{
    CDrawObj* object = ObjectAt(m_nPosition);
    IDocumentDialogs* dialogs = DocumentDialogs();
    if (object == nullptr || dialogs == nullptr)
        return false;
    CGMDoc& doc = *GetDocument();
    CDataChangeDlg dialog;
    if (const auto* text = dynamic_cast<const CDrawText*>(object)) {
        dialog.m_bAllowReturn = text->m_nTextMode == TEXTMODE_MULTILINE;
        const LOGFONT font = text->GetObjectFont();
        dialog.m_bHasFont = true;
        dialog.m_strFaceName = font.lfFaceName;
        dialog.m_nCharSet = font.lfCharSet;
    } else if (const auto* barcode = dynamic_cast<const CDrawBarcode*>(object)) {
        const LOGFONT font = barcode->GetObjectFont();
        dialog.m_bHasFont = true;
        dialog.m_strFaceName = font.lfFaceName;
        dialog.m_nCharSet = font.lfCharSet;
    }
    for (const ChangeDataCommandNote& note : m_notes)
        dialog.m_rows.push_back({note.m_nVariable, note.m_nKind, note.m_strName, note.m_strOldValue,
                                 VariableAt(doc, note.m_nVariable)});
    if (!dialogs->RunDataChange(dialog) || dialog.m_rows.size() != m_notes.size())
        return false;
    bool changed = false;
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        m_notes[i].m_strNewValue = dialog.m_rows[i].m_strValue;
        changed = changed || m_notes[i].m_strNewValue != m_notes[i].m_strOldValue;
    }
    return changed && Apply(false);
}

bool CChangeDataCommand::Apply(bool undo)
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    std::vector<CDrawObj*> objects;
    for (const ChangeDataCommandNote& note : m_notes) {
        if (note.m_strNewValue == note.m_strOldValue)
            continue;
        CVariable* variable = VariableAt(*doc, note.m_nVariable);
        if (variable == nullptr)
            continue;
        variable->m_strValue = undo ? note.m_strOldValue : note.m_strNewValue;
        for (CDrawObj* object : variable->GetBoundObjects())
            AddOnce(objects, object);
    }
    NotifyObjects(*doc, std::move(objects));
    return true;
}

void CChangeDataCommand::RemapVariablePositions(const std::vector<int>& newPositions)
{
    for (ChangeDataCommandNote& note : m_notes)
        note.m_nVariable = Remap(note.m_nVariable, newPositions);
}

// ---- CChangeDataAfterPrintCommand --------------------------------------------------

CChangeDataAfterPrintCommand::CChangeDataAfterPrintCommand(int nameId, int op, IDocumentView* view, int quantity,
                                                           int totalLabels)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId), m_nQuantity(quantity), m_nTotalLabels(totalLabels)
{
}

bool CChangeDataAfterPrintCommand::Execute()
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    // The start record stays within 1..count; without records it stays where it is.
    m_bMovedStart = false;
    const int count = doc->GetRecordCount();
    if (count >= 1) {
        int& start = doc->GetLabelFormat().m_nStartRecord;
        start = std::clamp(start + m_nQuantity, 1, count);
        m_bMovedStart = true;
    }
    UpdateVariables(m_nTotalLabels, m_nQuantity, false);
    return true;
}

bool CChangeDataAfterPrintCommand::Unexecute()
{
    CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return false;
    if (m_bMovedStart) {
        int& start = doc->GetLabelFormat().m_nStartRecord;
        start = std::max(start - m_nQuantity, 1);
    }
    UpdateVariables(-m_nTotalLabels, -m_nQuantity, true);
    return true;
}

void CChangeDataAfterPrintCommand::RemapVariablePositions(const std::vector<int>& newPositions)
{
    for (SerialNote& note : m_serials)
        note.m_nVariable = Remap(note.m_nVariable, newPositions);
}

void CChangeDataAfterPrintCommand::UpdateVariables(int index, int label, bool undo)
{
    CGMDoc& doc = *GetDocument();
    CLabelNo counters;
    counters.m_nIndex = index;
    counters.m_nLabel = label;
    counters.m_nCopy = 0;
    std::vector<SerialNote> notes;
    std::vector<CDrawObj*> objects;
    const std::vector<CVariable*> variables = doc.GetVariableList();
    for (std::size_t i = 0; i < variables.size(); ++i) {
        CVariable* variable = variables[i];
        if (variable->m_nKind == VARKIND_SERIAL) {
            const int position = static_cast<int>(i);
            const auto note = std::find_if(m_serials.begin(), m_serials.end(),
                                           [&](const SerialNote& n) { return n.m_nVariable == position; });
            if (undo && note != m_serials.end() && note->m_strAfter == variable->m_strValue) {
                variable->m_strValue = note->m_strBefore;
            } else {
                std::string before = variable->m_strValue;
                variable->AdvanceSerial(&counters);
                notes.push_back({position, std::move(before), variable->m_strValue});
            }
        } else if (variable->m_nKind == VARKIND_DATABASE)
            variable->RefreshDatabaseValue();
        else
            continue;
        for (CDrawObj* object : variable->GetBoundObjects())
            AddOnce(objects, object);
    }
    if (!undo)
        m_serials = std::move(notes);
    NotifyObjects(doc, std::move(objects));
}

// ---- CChangePromptVarOrderCommand --------------------------------------------------

CChangePromptVarOrderCommand::CChangePromptVarOrderCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    const CGMDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    const std::vector<CVariable*> variables = doc->GetVariableList();
    for (std::size_t i = 0; i < variables.size(); ++i)
        if (variables[i]->IsPrompted())
            m_notes.push_back({static_cast<int>(i), variables[i]});
}

bool CChangePromptVarOrderCommand::Execute()
{
    CGMDoc* doc = GetDocument();
    IDocumentDialogs* dialogs = DocumentDialogs();
    if (doc == nullptr || dialogs == nullptr || m_notes.empty())
        return false;
    CDataNameVarDlg dialog;
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const CVariable& variable = *m_notes[i].m_pVariable;
        dialog.m_rows.push_back({static_cast<int>(i), variable.m_nKind, variable.m_strName, variable.m_strValue,
                                 m_notes[i].m_pVariable});
    }
    if (!dialogs->RunPromptOrder(dialog) || dialog.m_rows.size() != m_notes.size())
        return false;
    std::vector<int> positions;
    std::vector<CVariable*> order;
    bool moved = false;
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        positions.push_back(m_notes[i].m_nPosition);
        order.push_back(dialog.m_rows[i].m_pVariable);
        moved = moved || order.back() != m_notes[i].m_pVariable;
    }
    if (!moved || !doc->ReorderVariables(positions, order))
        return false;
    // Entries of the history reach their variables by position: they follow the move.
    std::vector<int> newPositions(doc->GetVariableList().size());
    for (std::size_t i = 0; i < newPositions.size(); ++i)
        newPositions[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < m_notes.size(); ++i)
        newPositions[static_cast<std::size_t>(m_notes[i].m_nPosition)] = doc->GetVariableIndex(m_notes[i].m_pVariable);
    CommandProcessorOf(*doc).RemapVariablePositions(newPositions);
    doc->SetModifiedFlag(true);
    return false;
}

// ---- submissions -------------------------------------------------------------------

bool SubmitDataAfterPrint(IDocumentView& view, int quantity, int totalLabels)
{
    CGMDoc* doc = view.GetDocument();
    if (doc == nullptr || totalLabels <= 0 || (doc->GetLabelFormat().m_dwPrintFlags & PRINTFLAG_UPDATE_DATA) == 0)
        return false;
    return CommandProcessorOf(*doc).Submit(std::make_unique<CChangeDataAfterPrintCommand>(
        IDS_CMD_DATA_AFTER_PRINT, OP_DATA_AFTER_PRINT, &view, quantity, totalLabels));
}

bool SubmitPromptInput(IDocumentView& view)
{
    CGMDoc* doc = view.GetDocument();
    return doc != nullptr && CommandProcessorOf(*doc).Submit(
                                 std::make_unique<CInputPromptVarCommand>(IDS_CMD_PROMPT_INPUT, OP_PROMPT_INPUT, &view));
}

namespace {

IDocumentView* ViewOf(const CGMDoc& doc)
{
    const std::vector<IDocumentView*>& views = doc.GetViews();
    const auto active = std::find_if(views.begin(), views.end(), [](const IDocumentView* v) { return v->IsActiveView(); });
    return active != views.end() ? *active : views.empty() ? nullptr : views.front();
}

} // namespace

bool SubmitDataAfterPrint(CGMDoc& doc, int quantity, int totalLabels)
{
    IDocumentView* view = ViewOf(doc);
    return view != nullptr && SubmitDataAfterPrint(*view, quantity, totalLabels);
}

bool SubmitPromptInput(CGMDoc& doc)
{
    IDocumentView* view = ViewOf(doc);
    return view != nullptr && SubmitPromptInput(*view);
}

bool SubmitChangeDatabase(IDocumentView& view, int op)
{
    CGMDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return false;
    if (op == OP_DATABASE_SETUP)
        if (CChangeDatabaseCommand* loading = CChangeDatabaseCommand::Loading(*doc))
            return loading->RetrySetup();
    const int nameId = op == OP_DATABASE_REMOVE ? IDS_CMD_DATABASE_REMOVE : IDS_CMD_DATABASE_SETUP;
    return CommandProcessorOf(*doc).Submit(std::make_unique<CChangeDatabaseCommand>(nameId, op, &view));
}

bool EditObjectProperties(IDocumentView& view, CDrawObj& object)
{
    CGMDoc* doc = view.GetDocument();
    if (doc == nullptr || doc->GetObjectIndex(&object) < 0)
        return false;
    if (!view.IsPrimarySelection(&object))
        view.Select(&object, view.IsSelected(&object), true);
    return CommandProcessorOf(*doc).Submit(std::make_unique<CPropetyCommand>(IDS_CMD_PROPERTIES, OP_PROPERTIES, &view));
}

namespace {

constexpr std::array kDocumentCommandIds{
    ID_OBJECT_PROPERTIES, ID_LABEL_SETUP,           ID_DATABASE_SETUP,   ID_DATABASE_REMOVE, ID_PROMPT_ORDER,
    ID_DOC_REMARK,        ID_FILE_SAVE_AS_TEMPLATE, ID_VIEW_OBJECT_INFO, ID_RECORD_SEARCH,   ID_RECORD_FIRST,
    ID_RECORD_PREVIOUS,   ID_RECORD_NEXT,           ID_RECORD_LAST,      ID_RECORD_RELOAD,
};

int PromptedCount(const CGMDoc& doc)
{
    const std::vector<CVariable*> variables = doc.GetVariableList();
    return static_cast<int>(std::count_if(variables.begin(), variables.end(), [](const CVariable* v) { return v->IsPrompted(); }));
}

} // namespace

std::span<const int> DocumentCommandIds() { return kDocumentCommandIds; }

bool IsDocumentCommandEnabled(const IDocumentView& view, int id)
{
    const CGMDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return false;
    switch (id) {
    case ID_OBJECT_PROPERTIES:
        return !view.GetSelection().empty();
    case ID_LABEL_SETUP:
    case ID_DATABASE_SETUP:
    case ID_DATABASE_REMOVE:
    case ID_DOC_REMARK:
    case ID_FILE_SAVE_AS_TEMPLATE:
    case ID_VIEW_OBJECT_INFO:
        return true;
    case ID_PROMPT_ORDER:
        return PromptedCount(*doc) >= 2;
    default:
        return IsRecordCommandEnabled(*doc, id);
    }
}

std::optional<bool> DocumentCommandCheck(const IDocumentView& view, int id)
{
    const CGMDoc* doc = view.GetDocument();
    if (id != ID_VIEW_OBJECT_INFO || doc == nullptr)
        return std::nullopt;
    return doc->GetShowObjectInfo();
}

bool OnDocumentCommand(IDocumentView& view, int id)
{
    CGMDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return false;
    CCommandProcessor& history = CommandProcessorOf(*doc);
    switch (id) {
    case ID_OBJECT_PROPERTIES:
        if (CDrawObj* object = PrimarySelection(&view))
            EditObjectProperties(view, *object);
        return true;
    case ID_LABEL_SETUP:
        history.Submit(std::make_unique<CLabelSetupCommand>(IDS_CMD_LABEL_SETUP, OP_LABEL_SETUP, &view));
        return true;
    case ID_DATABASE_SETUP:
        SubmitChangeDatabase(view, OP_DATABASE_SETUP);
        return true;
    case ID_DATABASE_REMOVE:
        SubmitChangeDatabase(view, OP_DATABASE_REMOVE);
        return true;
    case ID_PROMPT_ORDER:
        history.Submit(std::make_unique<CChangePromptVarOrderCommand>(IDS_CMD_PROMPT_ORDER, OP_PROMPT_ORDER, &view));
        return true;
    case ID_DOC_REMARK:
        doc->OnDocRemark();
        return true;
    case ID_FILE_SAVE_AS_TEMPLATE:
        OnSaveAsTemplate(*doc);
        return true;
    case ID_VIEW_OBJECT_INFO:
        doc->ToggleShowObjectInfo();
        return true;
    default:
        return OnRecordCommand(*doc, id);
    }
}

} // namespace glyph
