#include "document/Document.h"

#include "services/AppOptions.h"
#include "document/FontsEnum.h"
#include "services/Resources.h"
#include "services/StringUtil.h"
#include "document/DataRecordSource.h"
#include "document/DocumentFile.h"
#include "document/DocumentFonts.h"
#include "document/DocumentView.h"
#include "document/ScriptHost.h"
#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "objects/DrawObj.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/CatalogPrinter.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrnProcessor.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace glyph {

namespace {

// Commands a document's undo history keeps.

// 0.01 mm per inch, times ten: dots = v x dpi x 10 / 25402.
constexpr int kMmPerInchX1000 = 25402;

std::mutex g_servicesMutex;
CPrinterEnum* g_printers = nullptr;
PrinterDriverFactory g_driverFactory;

// dpi x 10 held inside int: a resolution read from a file must not overflow.
int TenTimes(int dpi)
{
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{dpi} * 10, INT32_MIN, INT32_MAX));
}

// Searches from the end: closing a document removes its objects from the back, so
// each is found at once and closing stays linear.
template <class T>
int IndexOf(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i].get() == item)
            return static_cast<int>(i);
    }
    return -1;
}

template <class T>
T* InsertAt(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item, int position)
{
    T* raw = item.get();
    if (position < 0 || static_cast<std::size_t>(position) >= list.size())
        list.push_back(std::move(item));
    else
        list.insert(list.begin() + position, std::move(item));
    return raw;
}

template <class T>
std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& list)
{
    std::vector<T*> pointers;
    pointers.reserve(list.size());
    for (const auto& item : list)
        pointers.push_back(item.get());
    return pointers;
}

void CollectInto(CDrawObj* object, std::vector<CVariable*>& out)
{
    for (CVariable* variable : object->GetVariables()) {
        if (std::find(out.begin(), out.end(), variable) == out.end())
            out.push_back(variable);
    }
    // By class, not by the stored kind number, which a damaged file could forge.
    if (const auto* group = dynamic_cast<const CDrawGroup*>(object)) {
        for (const auto& member : group->GetMembers())
            CollectInto(member.get(), out);
    }
}

} // namespace

CPrinterEnum* ApplicationPrinters()
{
    std::lock_guard lock(g_servicesMutex);
    return g_printers;
}

void SetApplicationPrinters(CPrinterEnum* printers)
{
    std::lock_guard lock(g_servicesMutex);
    g_printers = printers;
}

void SetPrinterDriverFactory(PrinterDriverFactory factory)
{
    std::lock_guard lock(g_servicesMutex);
    g_driverFactory = std::move(factory);
}

CGMDoc::CGMDoc()
{
    // The document's catalogue holds the system fonts from the start, so that its
    // objects are measured and drawn through it before any printer is applied; the
    // printer's resident fonts join it with OnPrinterChanged.
    RegisterCatalogFontService();
    auto fonts = std::make_unique<CFontsEnum>(&m_labelFormat);
    fonts->Enumerate();
    m_fonts = std::move(fonts);
}

CGMDoc::~CGMDoc()
{
    DeleteContents();
    // The driver goes before the members it may still refer to.
    m_pPrinter.reset();
}

void CGMDoc::SetFontCatalog(std::unique_ptr<IDocumentFonts> fonts) { m_fonts = std::move(fonts); }

void CGMDoc::ToggleShowObjectInfo()
{
    m_bShowObjectInfo = !m_bShowObjectInfo;
    UpdateAllViews(nullptr);
}

// --- objects and variables

CDrawObj* CGMDoc::AddObject(std::unique_ptr<CDrawObj> object) { return InsertObjectBefore(std::move(object), -1); }

CDrawObj* CGMDoc::InsertObjectBefore(std::unique_ptr<CDrawObj> object, int position)
{
    if (!object)
        return nullptr;
    object->AttachToDocument(*this);
    return InsertAt(m_objects, std::move(object), position);
}

CVariable* CGMDoc::AddVariable(std::unique_ptr<CVariable> variable)
{
    return InsertVariableBefore(std::move(variable), -1);
}

CVariable* CGMDoc::InsertVariableBefore(std::unique_ptr<CVariable> variable, int position)
{
    if (!variable)
        return nullptr;
    variable->SetDocument(this);
    variable->m_nId = NewObjectId();
    return InsertAt(m_variables, std::move(variable), position);
}

std::unique_ptr<CDrawObj> CGMDoc::RemoveObject(CDrawObj* object)
{
    const int index = IndexOf(m_objects, object);
    if (index < 0)
        return nullptr;
    std::unique_ptr<CDrawObj> removed = std::move(m_objects[static_cast<std::size_t>(index)]);
    m_objects.erase(m_objects.begin() + index);
    for (IDocumentView* view : m_views)
        view->RemoveFromSelection(removed.get());
    return removed;
}

bool CGMDoc::MoveObject(int from, int to)
{
    const int count = static_cast<int>(m_objects.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    const auto first = m_objects.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    return true;
}

bool CGMDoc::RemoveVariable(CVariable* variable)
{
    const int index = IndexOf(m_variables, variable);
    if (index < 0)
        return false;
    // Out of the list first, so that nothing finds the variable while it goes.
    std::unique_ptr<CVariable> removed = std::move(m_variables[static_cast<std::size_t>(index)]);
    m_variables.erase(m_variables.begin() + index);
    return true;
}

bool CGMDoc::ReorderVariables(std::span<const int> positions, std::span<CVariable* const> variables)
{
    if (positions.size() != variables.size())
        return false;
    // Each variable must sit at one of the positions, and each position be named once.
    std::vector<std::size_t> from;
    for (CVariable* variable : variables) {
        const int index = IndexOf(m_variables, variable);
        if (index < 0 || std::find(positions.begin(), positions.end(), index) == positions.end() ||
            std::find(from.begin(), from.end(), static_cast<std::size_t>(index)) != from.end())
            return false;
        from.push_back(static_cast<std::size_t>(index));
    }
    std::vector<std::unique_ptr<CVariable>> taken;
    taken.reserve(from.size());
    for (const std::size_t index : from)
        taken.push_back(std::move(m_variables[index]));
    for (std::size_t i = 0; i < taken.size(); ++i)
        m_variables[static_cast<std::size_t>(positions[i])] = std::move(taken[i]);
    return true;
}

int CGMDoc::GetObjectIndex(const CDrawObj* object) const { return IndexOf(m_objects, object); }

int CGMDoc::GetVariableIndex(const CVariable* variable) const { return IndexOf(m_variables, variable); }

CVariable* CGMDoc::FindVariable(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& variable : m_variables) {
        if (variable->m_strName == name)
            return variable.get();
    }
    return nullptr;
}

void CGMDoc::CollectVariables(std::span<CDrawObj* const> objects, std::vector<CVariable*>& out)
{
    for (CDrawObj* object : objects)
        CollectInto(object, out);
}

CDrawObj* CGMDoc::ObjectAt(CPoint point) const
{
    const CRect probe(point.x, point.y, point.x + 1, point.y + 1);
    const bool skipNoPrint = AppOptions().m_bDontSelectNoPrintObjects;
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        CDrawObj* object = it->get();
        if (skipNoPrint && (object->m_dwFlags & OBJFLAG_NOPRINT))
            continue;
        if (object->Intersects(probe))
            return object;
    }
    return nullptr;
}

bool CGMDoc::RebuildStockShapes()
{
    m_labelFormat.CreateStockShapes(m_stockShapes);
    for (const auto& shape : m_stockShapes)
        shape->m_pDocument = this;
    return true;
}

std::vector<CDrawObj*> CGMDoc::GetObjectList() const { return Pointers(m_objects); }

std::vector<CDrawObj*> CGMDoc::GetStockShapes() const { return Pointers(m_stockShapes); }

std::vector<CVariable*> CGMDoc::GetVariableList() const { return Pointers(m_variables); }

void CGMDoc::DeleteContents()
{
    // Each object lets its variables go; a variable left without objects leaves the
    // list on its own.
    while (!m_objects.empty())
        CDrawObj::Remove(RemoveObject(m_objects.back().get()));
    for (auto& shape : m_stockShapes)
        CDrawObj::Remove(std::move(shape));
    m_stockShapes.clear();
    // Variables bound to nothing (read from a file that binds them to no object).
    m_variables.clear();
    CloseDataSource();
}

// --- drawing and geometry

void CGMDoc::Draw(CDC& dc, IDocumentView* view, bool printing,
                  const std::function<bool(const CDrawObj&)>& skip) const
{
    for (const auto& shape : m_stockShapes)
        shape->Draw(dc, view);
    const bool showSelection = view && view->IsActiveView() && !printing;
    for (const auto& object : m_objects) {
        if (skip && skip(*object))
            continue;
        object->Draw(dc, view);
        int state = TRACKER_NORMAL;
        if (showSelection && view->IsPrimarySelection(object.get()))
            state = TRACKER_PRIMARY;
        else if (showSelection && view->IsSelected(object.get()))
            state = TRACKER_SELECTED;
        object->DrawTracker(view, dc, state);
    }
}

bool CGMDoc::RotateObjects(std::span<CDrawObj* const> objects, int newRotation, int oldRotation) const
{
    if (newRotation == oldRotation)
        return false;
    const CSize label = m_labelFormat.GetLabelSize();
    CRect reference;
    if (newRotation == 0 || newRotation == 2)
        reference = CRect(0, 0, label.cx, label.cy);
    else if (newRotation == 1 || newRotation == 3)
        reference = CRect(0, 0, label.cy, label.cx);
    const int turns = ((newRotation - oldRotation) % 4 + 4) % 4;
    const CPoint centre = reference.CenterPoint();
    for (CDrawObj* object : objects)
        object->Rotate(turns, centre.x, centre.y, &reference);
    return true;
}

CPoint CGMDoc::MmToInch(CPoint point)
{
    return {MulDiv(point.x, 1000, kMmPerInchX1000), MulDiv(point.y, 1000, kMmPerInchX1000)};
}

CPoint CGMDoc::MmToDevicePoint(CPoint point, const CDC* dc) const
{
    const int dpiX = dc ? dc->GetDeviceCaps(LOGPIXELSX) : m_labelFormat.m_nDpiX;
    const int dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : m_labelFormat.m_nDpiY;
    return {MulDiv(point.x, TenTimes(dpiX), kMmPerInchX1000), MulDiv(point.y, TenTimes(dpiY), kMmPerInchX1000)};
}

CSize CGMDoc::MmToDevicePoint(CSize size, const CDC* dc) const
{
    const CPoint p = MmToDevicePoint(CPoint{size.cx, size.cy}, dc);
    return {p.x, p.y};
}

CRect CGMDoc::MmToDeviceRect(CRect rect, const CDC* dc) const
{
    return CRect(MmToDevicePoint(rect.TopLeft(), dc), MmToDevicePoint(rect.BottomRight(), dc));
}

// --- printer

CGMPrn* CGMDoc::FindPrinterRecord() const
{
    CPrinterEnum* printers = ApplicationPrinters();
    return printers ? printers->FindPrinter(m_labelFormat.m_strPrinterName) : nullptr;
}

int CGMDoc::GetPrinterCapability(int what, int argument) const
{
    return m_pPrinter != nullptr ? m_pPrinter->GetCapability(what, argument) : NoPrinterCapability(what);
}

std::string CGMDoc::GetPrinterBrand() const
{
    const CGMPrn* printer = FindPrinterRecord();
    return printer != nullptr ? printer->GetBrand() : std::string();
}

PRINTLANGUAGE CGMDoc::ChooseDriverLanguage(const CLabelFormat& format, const CGMPrn* printer)
{
    PRINTLANGUAGE language = format.IsDriverMode() ? PL_WINDOWS : format.m_nPrinterLanguage;
    if (language == PL_WINDOWS) {
        // A printer missing from the catalogue has no driver-mode language to offer.
        if (printer && printer->GetDriverModeLanguage() != PL_NONE)
            language = printer->GetDriverModeLanguage();
    }
    return language;
}

void CGMDoc::ClampPrintSpeed(const CGMPrn& printer)
{
    // A printer without a speed range (both ends 0) leaves the speed alone.
    const int lowest = printer.GetSpeedRange()[0];
    const int highest = printer.GetSpeedRange()[1];
    if (highest <= 0 || lowest > highest)
        return;
    m_labelFormat.m_nDplSpeed = std::clamp(m_labelFormat.m_nDplSpeed, lowest, highest);
}

bool CGMDoc::CreatePrinterDriver()
{
    m_pPrinter.reset();
    const CGMPrn* printer = FindPrinterRecord();
    const PRINTLANGUAGE language = ChooseDriverLanguage(m_labelFormat, printer);
    PrinterDriverFactory factory;
    {
        std::lock_guard lock(g_servicesMutex);
        factory = g_driverFactory;
    }
    if (factory)
        m_pPrinter = factory(*this, language);
    const bool fromLabelFormat = !m_labelFormat.IsDriverMode() && m_labelFormat.m_nPrinterLanguage != PL_WINDOWS;
    if (fromLabelFormat && printer)
        ClampPrintSpeed(*printer);
    return true;
}

void CGMDoc::OnPrinterChanged(bool thenRecalc)
{
    if (m_fonts)
        m_fonts->RemovePrinterFonts();
    const CGMPrn* printer = FindPrinterRecord();
    m_nPrinterModel = printer ? printer->GetModelNumber() : 0;
    m_nMakerGroup = printer ? printer->GetMakerGroup() : 0;
    CreatePrinterDriver();
    const bool driverMode = m_labelFormat.IsDriverMode();
    if (!driverMode && printer)
        ClampPrintSpeed(*printer);
    if (m_fonts) {
        if (driverMode)
            m_fonts->AddPrinterFonts(PL_WINDOWS, m_labelFormat.m_nDpiX, {});
        else
            m_fonts->AddPrinterFonts(m_labelFormat.m_nPrinterLanguage, m_labelFormat.m_nDpiX,
                                     printer ? printer->GetBrand() : std::string());
    }
    if (IDocumentShell* shell = DocumentShell())
        shell->SetFormatBarDocument(this);
    for (const auto& object : m_objects) {
        object->OnPrinterChanged(this);
        if (thenRecalc)
            object->RecalcRect();
    }
    for (const auto& shape : m_stockShapes)
        shape->OnPrinterChanged(this);
}

// --- scripts and data

IScriptEngine* CGMDoc::GetScriptEngine()
{
    // Made on first use, so that a document made before the program installed its
    // engine still gets one.
    if (!m_scriptEngine)
        m_scriptEngine = CreateScriptEngine();
    return m_scriptEngine.get();
}

bool CGMDoc::EvaluateScriptVariables(std::vector<CDrawObj*>* changed)
{
    if (!GetScriptEngine() || !m_scriptEngine->Start())
        return false;
    IScriptEngine& engine = *m_scriptEngine;
    ScriptJobValues values;
    values.printTotal = AtoI(m_labelFormat.GetProperty(LFPROP_PRINTTOTAL));
    values.title = m_strTitle;
    values.printer = m_labelFormat.m_strPrinterName;
    engine.SetJobValues(values);
    engine.DefineValueVariables();
    const std::vector<CVariable*> variables = GetVariableList();
    AddVariableLines(engine, variables);
    engine.AddCode(LoadScriptResource(IDR_SCRIPT_PRINT_FRAME));
    engine.AddCode(m_labelFormat.GetProperty(LFPROP_SCRIPT));
    std::string ignored;
    engine.Invoke(kScriptOnBeginPrint, ignored, SCRIPTSTATE_UPDATE);
    engine.Invoke(kScriptOnBeginLabel, ignored);
    for (CVariable* variable : variables) {
        if (variable->m_nKind != VARKIND_SCRIPT)
            continue;
        const std::string before = variable->GetDisplayValue(nullptr, CLOCKMODE_BY_OBJECT);
        variable->EvaluateScript(nullptr);
        const std::string after = variable->GetDisplayValue(nullptr, CLOCKMODE_BY_OBJECT);
        if (before == after || !changed)
            continue;
        for (CDrawObj* object : variable->GetBoundObjects()) {
            if (std::find(changed->begin(), changed->end(), object) == changed->end())
                changed->push_back(object);
        }
    }
    engine.Invoke(kScriptOnEndLabel, ignored);
    engine.Invoke(kScriptOnEndPrint, ignored);
    engine.Close();
    return true;
}

void CGMDoc::RefreshData(bool notify)
{
    for (CVariable* variable : GetVariableList()) {
        if (variable->m_nKind != VARKIND_DATABASE)
            continue;
        variable->RefreshDatabaseValue();
        if (notify)
            variable->NotifyBoundObjects();
    }
    std::vector<CDrawObj*> changed;
    EvaluateScriptVariables(&changed);
    for (CDrawObj* object : changed)
        object->OnContentChanged();
    UpdateAllViews(nullptr);
    if (notify)
        SetModifiedFlag();
}

void CGMDoc::SetDataSource(std::unique_ptr<IDataRecordSource> source)
{
    m_dataSource = std::move(source);
    m_nRecordCount = m_dataSource ? m_dataSource->GetRecordCount() : RECORDS_CLOSED;
}

void CGMDoc::CloseDataSource()
{
    m_dataSource.reset();
    m_nRecordCount = RECORDS_CLOSED;
    m_loadFailure = {};
}

void CGMDoc::LoadRecords(bool notify)
{
    if (IDocumentData* data = DocumentData())
        data->LoadRecords(*this, notify);
}

std::string CGMDoc::GetFieldValue(int record, std::string_view fieldName, int column) const
{
    if (!m_dataSource || m_nRecordCount < 1 || record < 1 || record > m_nRecordCount)
        return {};
    return m_dataSource->GetFieldValue(record, fieldName, column);
}

bool CGMDoc::IsEditableInPrintOnlyMode() const
{
    COutputOptionInfo options;
    options.FromText(m_labelFormat.GetProperty(LFPROP_OUTPUTOPTIONS));
    return options.m_bEditInPrintOnlyMode == 1;
}

void CGMDoc::OnDocRemark()
{
    IDocumentShell* shell = DocumentShell();
    if (!shell)
        return;
    const std::optional<std::string> edited = shell->EditRemark(m_labelFormat.m_strRemark);
    if (edited && *edited != m_labelFormat.m_strRemark) {
        m_labelFormat.m_strRemark = *edited;
        SetModifiedFlag();
    }
}

// --- views

void CGMDoc::AddView(IDocumentView* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CGMDoc::RemoveView(IDocumentView* view) { std::erase(m_views, view); }

void CGMDoc::UpdateAllViews(IDocumentView* sender, int hint, CDrawObj* hintObject)
{
    for (IDocumentView* view : m_views) {
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

void CGMDoc::UpdateAllViews(IDocumentView* sender, int hint, std::span<CDrawObj* const> objects)
{
    for (IDocumentView* view : m_views) {
        if (view != sender)
            view->OnUpdateObjects(sender, hint, objects);
    }
}

} // namespace glyph
