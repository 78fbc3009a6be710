// The job flow of every driver: capability answers of the base, preparing a job
// (collecting, classifying, layout mode, script, record groups), Print with its
// sink, and the end of the job. The label loops and the per-label emission are in
// LabelLoops.cpp, the bitmap file images in BitmapData.cpp.
#include "printing/PrnProcessor.h"

#include "document/Document.h"
#include "document/DocumentFonts.h"
#include "document/FontsEnum.h"
#include "document/GMFont.h"
#include "document/LabelSubRecords.h"
#include "document/ScriptHost.h"
#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawText.h"
#include "services/AppOptions.h"
#include "services/PrinterServices.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace glyph {

namespace {

// Printer symbologies that no printer draws by itself in the base answer.
constexpr int kGraphicOnlySymbologies[] = {SYM_PDF417,     SYM_QRCODE,  SYM_CODE25, SYM_MATRIX25,
                                           SYM_CHINAPOST,  SYM_DATAMATRIX, SYM_MAXICODE, SYM_HANXIN,
                                           SYM_ITF14,      SYM_DATABAR, SYM_PRINTER_EANUPC_ADDON};

// Symbologies whose check-character option makes a printer-counted serial per label.
constexpr int kCheckedSerialSymbologies[] = {SYM_CODE39, SYM_ITF25, SYM_CODABAR, SYM_CODE25, SYM_MATRIX25,
                                             SYM_CHINAPOST};

constexpr int kDefaultGraphicNameLength = 8;
constexpr std::string_view kDefaultFormName = "GMFORM";
constexpr int LFPROP_FORMNAME = 290;

template <class Range>
bool Contains(const Range& range, int value)
{
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

bool IsTwoDimensional(int symbology)
{
    return symbology == SYM_PDF417 || symbology == SYM_QRCODE || symbology == SYM_DATAMATRIX
        || symbology == SYM_MAXICODE || symbology == SYM_HANXIN;
}

enum class FaceKind { missing, system, printer };

// Whether the document's catalogue holds the face, and as what.
FaceKind FindFace(const CGMDoc& doc, std::string_view face)
{
    const IDocumentFonts* fonts = doc.GetFontCatalog();
    if (fonts == nullptr || face.empty())
        return FaceKind::missing;
    if (const auto* catalog = dynamic_cast<const CFontsEnum*>(fonts)) {
        const CGMFont* font = catalog->FindFont(face);
        if (font == nullptr)
            return FaceKind::missing;
        return font->IsPrinterFont() ? FaceKind::printer : FaceKind::system;
    }
    return fonts->IsPrinterFont(face) ? FaceKind::printer : FaceKind::system;
}

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

} // namespace

CPrnProcessor::CPrnProcessor(CGMDoc& doc)
    : m_pDoc(&doc), m_pLabelFormat(&doc.GetLabelFormat())
{
    m_nLanguage = m_pLabelFormat->m_nPrinterLanguage;
    m_sizeLabel = m_pLabelFormat->GetLabelSize();
    m_nPrinterModel = doc.GetPrinterModel();
    m_nMakerGroup = doc.GetMakerGroup();
}

CPrnProcessor::~CPrnProcessor() = default;

// ---- base answers of the virtual operations

std::string CPrnProcessor::GetFormCommand(int /*formCode*/) const { return {}; }
std::string CPrnProcessor::GetClockTimeText(int /*format*/, std::time_t /*time*/) const { return {}; }
std::string CPrnProcessor::GetClockDateText(int /*format*/, std::time_t /*time*/) const { return {}; }
int CPrnProcessor::ListClockFormats(std::vector<std::string>& /*formats*/, int /*kind*/) const { return 0; }
bool CPrnProcessor::PrepareDevMode(CDevMode* /*devMode*/) { return true; }

std::string CPrnProcessor::GetFormName() const
{
    std::string name = m_pLabelFormat->GetProperty(LFPROP_FORMNAME);
    return name.empty() ? GetDefaultFormName() : name;
}

std::string CPrnProcessor::GetDefaultFormName() const { return std::string(kDefaultFormName); }

bool CPrnProcessor::LoadSettings(bool builtInPrinter)
{
    if (!builtInPrinter) {
        m_settings.Reset();
        return false;
    }
    m_settings.Parse(m_pLabelFormat->GetProperty(LFPROP_DRIVERSETTINGS));
    AdjustSettings(builtInPrinter);
    return true;
}

CLabelNo* CPrnProcessor::GetLabelNo(CLabelNo* label) const
{
    if (m_nLayoutMode == LAYOUT_RECORD_COPIES || m_nLayoutMode == LAYOUT_MIXED_RECORDS) {
        label->m_nCopy = 0;
        label->m_nLabel = static_cast<int>(m_recordGroups.size());
        for (std::size_t i = 0; i < m_recordGroups.size(); ++i) {
            const DB_SameCol_Count& group = m_recordGroups[i];
            if (label->m_nIndex >= group.first && label->m_nIndex - group.first < group.count) {
                label->m_nLabel = static_cast<int>(i);
                label->m_nCopy = label->m_nIndex - group.first;
                break;
            }
        }
        return label;
    }
    const int copies = std::max(1, m_pLabelFormat->m_nCopies);
    label->m_nLabel = label->m_nIndex / copies;
    label->m_nCopy = label->m_nIndex % copies;
    return label;
}

int CPrnProcessor::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_SYMBOLOGY:
        return Contains(kGraphicOnlySymbologies, argument) ? 0 : 1;
    case PRNCAP_KEEPS_GRAPHICS:
        return 1;
    case PRNCAP_MAX_MODULE:
        return MulDiv(100, m_pLabelFormat->m_nDpiX, 1000);
    case PRNCAP_GRAPHIC_NAME_LENGTH:
        return kDefaultGraphicNameLength;
    default:
        return 0;
    }
}

int CPrnProcessor::GetDriverSetting(int /*setting*/) const { return -1; }
bool CPrnProcessor::AdjustSettings(bool /*builtInPrinter*/) { return true; }
bool CPrnProcessor::EndJob(CPrinter& /*printer*/) { return true; }

bool CPrnProcessor::PrintLabels(CPrinter& /*printer*/, const CLabelNo& /*first*/, int /*columns*/, int /*sets*/,
                                int /*copies*/, int /*batchKind*/)
{
    return true;
}

bool CPrnProcessor::DownloadGraphic(CPrinter& /*printer*/, const std::string& /*name*/,
                                    const CMonoBitmap& /*bitmap*/)
{
    return true;
}

void CPrnProcessor::ApplyLabelOrigin(CPoint& /*point*/, int /*column*/) {}
void CPrnProcessor::AdjustPoint(CPoint& /*point*/) {}
void CPrnProcessor::ToDeviceUnits(CPoint& /*point*/) {}
CPoint CPrnProcessor::GetReferencePoint(const CRect& /*rect*/, int /*rotation*/) const { return {0, 0}; }
bool CPrnProcessor::WriteJobHeader(CPrinter& /*printer*/) { return false; }
std::string CPrnProcessor::ConvertCode128Data(std::string_view /*data*/, int /*code128Mode*/) const { return {}; }
std::string CPrnProcessor::GetGraphicText(const CMonoBitmap& /*bitmap*/, int /*x*/, int /*y*/) const { return {}; }

bool CPrnProcessor::EmitBarcode(CPrinter& /*printer*/, CDrawBarcode& /*barcode*/, int /*x*/, int /*y*/,
                                const CLabelNo& /*label*/, int /*batchKind*/)
{
    return false;
}

bool CPrnProcessor::EmitText(CPrinter& /*printer*/, int /*x*/, int /*y*/, CDrawObj& /*object*/,
                             const std::string& /*text*/, int /*batchKind*/)
{
    return false;
}

bool CPrnProcessor::EmitLine(CPrinter& /*printer*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                             int /*direction*/)
{
    return false;
}

bool CPrnProcessor::EmitBox(CPrinter& /*printer*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                            int /*border*/)
{
    return false;
}

bool CPrnProcessor::EmitGraphic(CPrinter& /*printer*/, CDrawObj& /*object*/, int /*x*/, int /*y*/,
                                const std::string& /*name*/)
{
    return false;
}

bool CPrnProcessor::EmitRfid(CPrinter& /*printer*/, CDrawObj& /*object*/, const std::string& /*data*/,
                             int /*batchKind*/)
{
    return false;
}

// ---- preparing a job

void CPrnProcessor::CollectAll(std::vector<CDrawObj*>& target, std::span<CDrawObj* const> source) const
{
    for (CDrawObj* object : source) {
        if ((object->m_dwFlags & OBJFLAG_NOPRINT) != 0 && !AppOptions().m_bOutputNoPrintObjects)
            continue;
        if (object->m_nKind == OBJKIND_GROUP) {
            std::vector<CDrawObj*> members;
            for (const auto& member : static_cast<CDrawGroup*>(object)->GetMembers())
                members.push_back(member.get());
            CollectAll(target, members);
            continue;
        }
        target.push_back(object);
    }
}

bool CPrnProcessor::CollectObjects(std::vector<CDrawObj*>& target, std::span<CDrawObj* const> source)
{
    bool ok = true;
    for (CDrawObj* object : source) {
        if ((object->m_dwFlags & OBJFLAG_NOPRINT) != 0 && !AppOptions().m_bOutputNoPrintObjects)
            continue;
        if (object->m_nKind == OBJKIND_GROUP) {
            std::vector<CDrawObj*> members;
            for (const auto& member : static_cast<CDrawGroup*>(object)->GetMembers())
                members.push_back(member.get());
            if (!CollectObjects(target, members)) {
                ok = false;
                break;
            }
            continue;
        }
        object->m_rect.NormalizeRect();
        const CRect& r = object->m_rect;
        if (r.left >= 0 && r.top >= 0 && r.right <= m_sizeLabel.cx && r.bottom <= m_sizeLabel.cy) {
            target.push_back(object);
            continue;
        }
        if (m_bLeaveOutside)
            continue;
        if (UserInteraction().ShowMessage(MSG_OBJECT_OUTSIDE_LABEL, {}, MessageButtons::yesNo, MessageIcon::warning)
            != MessageAnswer::yes) {
            ok = false;
            break;
        }
        m_bLeaveOutside = true;
    }
    return ok;
}

int CPrnProcessor::ClassifyObject(CDrawObj* object)
{
    const int v = object->GetDataVariability();
    const int vPerLabel = v == VARIABILITY_PRINTER_SERIAL ? VARIABILITY_PER_LABEL : v;
    int form = PRINTFORM_WHOLE;
    int variability = v;

    switch (object->m_nKind) {
    case OBJKIND_BARCODE: {
        auto& barcode = static_cast<CDrawBarcode&>(*object);
        const int s = barcode.m_nSymbology;
        const int p = barcode.GetPrinterSymbology();
        const bool native = p != 0 && GetCapability(PRNCAP_NATIVE_SYMBOLOGY, p) != 0;
        const bool twoD = IsTwoDimensional(s);
        if (twoD)
            barcode.m_nTextPosition = BCTEXT_NONE;
        const FaceKind face = FindFace(*m_pDoc, barcode.m_strFaceName);
        switch (barcode.m_nTextPosition) {
        case BCTEXT_LIBRARY:
            form = native ? PRINTFORM_NATIVE
                 : (s != SYM_PDF417 && face == FaceKind::printer) ? PRINTFORM_SYMBOL_GRAPHIC
                                                                 : PRINTFORM_WHOLE;
            break;
        case BCTEXT_NONE:
            form = native ? PRINTFORM_NATIVE : PRINTFORM_WHOLE;
            break;
        default: // above or below
            if (face == FaceKind::printer)
                form = native ? PRINTFORM_NATIVE : PRINTFORM_SYMBOL_GRAPHIC;
            else
                form = native ? PRINTFORM_TEXT_GRAPHIC : PRINTFORM_WHOLE;
            break;
        }
        if (twoD && form != PRINTFORM_NATIVE)
            form = PRINTFORM_WHOLE;
        const int moduleDots = MulDiv(barcode.m_nModuleWidth, m_pLabelFormat->m_nDpiX, kModuleUnitsPerInch);
        if (moduleDots > GetCapability(PRNCAP_NATIVE_MODULE, s)) {
            if (form == PRINTFORM_NATIVE)
                form = PRINTFORM_SYMBOL_GRAPHIC;
            else if (form == PRINTFORM_TEXT_GRAPHIC)
                form = PRINTFORM_WHOLE;
        }
        if ((barcode.m_nFontStyle & BCSTYLE_REVERSE) != 0 || barcode.GetMirrorMode() != 0)
            form = PRINTFORM_WHOLE;
        const bool printerShowsAsIs =
            form == PRINTFORM_NATIVE && !(s == SYM_CODE39 && barcode.m_bShowStartStop) && s != SYM_CODABAR;
        variability = printerShowsAsIs ? v : vPerLabel;
        if (Contains(kCheckedSerialSymbologies, s) && barcode.m_nCheckOption != BCCHECK_NONE
            && variability == VARIABILITY_PRINTER_SERIAL)
            variability = VARIABILITY_PER_LABEL;
        break;
    }
    case OBJKIND_TEXT: {
        auto& text = static_cast<CDrawText&>(*object);
        form = FindFace(*m_pDoc, text.m_strFaceName) == FaceKind::printer ? PRINTFORM_NATIVE : PRINTFORM_WHOLE;
        if (text.GetMirrorMode() != 0)
            form = PRINTFORM_WHOLE;
        variability = text.m_nTextMode == TEXTMODE_SINGLELINE ? v : vPerLabel;
        if (form != PRINTFORM_NATIVE && variability == VARIABILITY_PRINTER_SERIAL)
            variability = VARIABILITY_PER_LABEL;
        break;
    }
    case OBJKIND_LINE: {
        const auto& line = static_cast<const CDrawLine&>(*object);
        form = !line.IsSlanted() || GetCapability(PRNCAP_SLANTED_LINES, 0) != 0 ? PRINTFORM_NATIVE
                                                                                : PRINTFORM_WHOLE;
        break;
    }
    case OBJKIND_RECT:
    case OBJKIND_RFID:
        form = PRINTFORM_NATIVE;
        break;
    default: // pictures
        form = PRINTFORM_WHOLE;
        break;
    }
    object->m_nPrintForm = form;
    object->m_nVariability = variability;
    return variability;
}

int CPrnProcessor::ChooseLayoutMode()
{
    int mode = LAYOUT_FIXED;
    if (m_nLanguage != PL_WINDOWS) {
        for (CDrawObj* object : m_objects) {
            switch (ClassifyObject(object)) {
            case VARIABILITY_PRINTER_SERIAL:
                if (mode == LAYOUT_FIXED) {
                    m_nPrinterRepeat = object->m_nPrinterRepeat;
                    mode = LAYOUT_COUNTED;
                } else if (mode == LAYOUT_COUNTED) {
                    if (object->m_nPrinterRepeat != m_nPrinterRepeat)
                        mode = LAYOUT_VARIABLE;
                } else if (mode != LAYOUT_MIXED) {
                    // Once a label-count serial made the labels mixed they stay so: a
                    // printer serial after it must not drop the per-label counting.
                    mode = LAYOUT_VARIABLE;
                }
                break;
            case VARIABILITY_PER_LABEL:
                mode = mode == LAYOUT_MIXED ? LAYOUT_MIXED : LAYOUT_VARIABLE;
                break;
            case VARIABILITY_LABEL_COUNT_SERIAL:
                mode = LAYOUT_MIXED;
                break;
            default:
                break;
            }
        }
    }
    CDataCopiesInfo copies;
    copies.FromText(m_pLabelFormat->GetProperty(LFPROP_DATACOPIES));
    if (copies.m_bCopiesFromField != 0)
        mode = mode == LAYOUT_MIXED ? LAYOUT_MIXED_RECORDS : LAYOUT_RECORD_COPIES;
    if (mode == LAYOUT_COUNTED && GetCapability(PRNCAP_NO_SERIAL_COUNT, 0) == 1)
        return LAYOUT_VARIABLE;
    return mode;
}

void CPrnProcessor::LeaveTooLongTextOut()
{
    LeaveFieldOut();
    if (m_bTooLongTextTold)
        return;
    m_bTooLongTextTold = true;
    UserInteraction().ShowMessage(MSG_TEXT_TOO_LONG, {kMaxTextExtent}, MessageButtons::ok, MessageIcon::warning);
}

bool CPrnProcessor::BeginPrint(bool real)
{
    CLabelFormat& format = *m_pLabelFormat;
    m_nLanguage = format.m_nPrinterLanguage;
    const bool commandMode = m_nLanguage != PL_WINDOWS && !format.IsDriverMode();
    if (commandMode && (format.m_nDpiX <= 0 || format.m_nDpiY <= 0)) {
        // Positions and sizes become printer dots at the label's resolution: none is
        // known when neither the document (a damaged one) nor the printer gives one.
        const std::string& name = m_pDoc->GetPathName().empty() ? m_pDoc->GetTitle() : m_pDoc->GetPathName();
        UserInteraction().ShowMessage(MSG_NO_RESOLUTION, {MarkedName(name), format.m_nDpiX, format.m_nDpiY}, MessageButtons::ok,
                                      MessageIcon::warning);
        return false;
    }
    if (format.m_nCopies < 1)
        format.m_nCopies = 1;
    m_pDoc->RotateObjects(m_pDoc->GetObjectList(), 0, format.GetRotation());
    m_sizeLabel = format.GetLabelSize();
    m_jobResult = {};
    m_bFieldLeftOut = false;
    m_bTooLongTextTold = false;

    m_objects.clear();
    m_bLeaveOutside = false;
    const std::vector<CDrawObj*> documentObjects = m_pDoc->GetObjectList();
    if (commandMode) {
        if (!CollectObjects(m_objects, documentObjects)) {
            m_objects.clear();
            if (m_pDoc->RotateObjects(m_pDoc->GetObjectList(), format.GetRotation(), 0))
                m_pDoc->UpdateAllViews(nullptr);
            return false;
        }
    } else {
        CollectAll(m_objects, documentObjects);
    }

    if (m_objects.empty()) {
        // Nothing to classify: the job is one fixed label format, whatever the last
        // job was.
        m_nLayoutMode = LAYOUT_FIXED;
        m_recordGroups.clear();
        return true;
    }

    m_rcObjects = CRect();
    bool first = true;
    for (const CDrawObj* object : m_objects) {
        const CRect r = object->m_rect.Normalized();
        if (first) {
            m_rcObjects = r;
            first = false;
            continue;
        }
        m_rcObjects.left = std::min(m_rcObjects.left, r.left);
        m_rcObjects.top = std::min(m_rcObjects.top, r.top);
        m_rcObjects.right = std::max(m_rcObjects.right, r.right);
        m_rcObjects.bottom = std::max(m_rcObjects.bottom, r.bottom);
    }
    m_nLayoutMode = ChooseLayoutMode();

    StartScript(real, commandMode);

    if (format.m_nQuantity > 0) {
        const int records = m_pDoc->GetRecordCount();
        if (records > 0) {
            m_pDoc->RefreshData(true);
            const std::int64_t left = std::int64_t{records} - format.m_nStartRecord + 1;
            if (left < format.m_nQuantity)
                format.m_nQuantity = ClampToInt(std::max<std::int64_t>(left, 0));
        }
        if (m_nLayoutMode == LAYOUT_RECORD_COPIES || m_nLayoutMode == LAYOUT_MIXED_RECORDS)
            BuildRecordGroups();
        if (format.m_nQuantity > 0 && GetTotalLabels() > 0)
            return true;
    }
    EndPrint();
    return false;
}

void CPrnProcessor::StartScript(bool real, bool commandMode)
{
    m_bScriptActive = false;
    if (!AppOptions().m_bEnableScript)
        return;
    const std::vector<CVariable*> variables = m_pDoc->GetVariableList();
    const bool hasScript = std::any_of(variables.begin(), variables.end(),
                                       [](const CVariable* v) { return v->m_nKind == VARKIND_SCRIPT; });
    if (!hasScript)
        return;
    IScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr || !engine->Start())
        return;
    m_bScriptActive = true;
    CLabelFormat& format = *m_pLabelFormat;
    m_nPrintTotal = AtoI(format.GetProperty(LFPROP_PRINTTOTAL));
    ScriptJobValues values;
    values.totalLabels = format.m_nQuantity;
    values.printTotal = m_nPrintTotal;
    values.startNo = commandMode ? 1 : format.m_nStartPosition + 1;
    values.title = m_pDoc->GetTitle();
    values.printer = format.m_strPrinterName;
    engine->SetJobValues(values);
    engine->DefineValueVariables();
    // Values go in as strings, never as program text.
    const CLabelNo first;
    AddVariableLines(*engine, m_pDoc->GetVariableList(), &first);
    engine->AddCode(LoadScriptResource(IDR_SCRIPT_PRINT_FRAME));
    engine->AddCode(format.GetProperty(LFPROP_SCRIPT));
    std::string result;
    engine->Invoke(kScriptOnBeginPrint, result, real ? 2 : 1);
    if (const int total = engine->GetTotalLabels(); total != -1)
        format.m_nQuantity = total;
}

void CPrnProcessor::BuildRecordGroups()
{
    m_recordGroups.clear();
    CDataCopiesInfo copies;
    copies.FromText(m_pLabelFormat->GetProperty(LFPROP_DATACOPIES));
    const CLabelFormat& format = *m_pLabelFormat;
    std::int64_t first = 0;
    for (int i = 0; i < format.m_nQuantity; ++i) {
        int count = 0;
        if (i == 0 && copies.m_bAskFirstCopies != 0)
            count = format.m_nCopies;
        else
            count = AtoI(m_pDoc->GetFieldValue(format.m_nStartRecord + i, copies.m_strFieldName,
                                               copies.m_nFieldIndex));
        // A negative count in the data is no labels; the running index never wraps.
        count = std::max(count, 0);
        m_recordGroups.push_back({count, ClampToInt(first)});
        first = std::min<std::int64_t>(first + count, INT_MAX);
    }
}

PrintedCounts CPrnProcessor::CountPrinted(int written) const
{
    PrintedCounts counts;
    if (written <= 0)
        return counts;
    counts.labels = std::min(written, GetTotalLabels());
    if (m_nLayoutMode == LAYOUT_RECORD_COPIES || m_nLayoutMode == LAYOUT_MIXED_RECORDS) {
        for (const DB_SameCol_Count& group : m_recordGroups) {
            if (std::int64_t{group.first} + group.count > written)
                break;
            ++counts.quantity;
        }
        return counts;
    }
    const std::int64_t copies = std::max(1, m_pLabelFormat->m_nCopies);
    counts.quantity = ClampToInt(std::min<std::int64_t>(written / copies, std::max(0, m_pLabelFormat->m_nQuantity)));
    return counts;
}

int CPrnProcessor::GetTotalLabels() const
{
    if (m_nLayoutMode == LAYOUT_RECORD_COPIES || m_nLayoutMode == LAYOUT_MIXED_RECORDS) {
        if (m_recordGroups.empty())
            return 0;
        const DB_SameCol_Count& last = m_recordGroups.back();
        return ClampToInt(std::int64_t{last.first} + last.count);
    }
    return ClampToInt(std::int64_t{m_pLabelFormat->m_nCopies} * m_pLabelFormat->m_nQuantity);
}

int CPrnProcessor::GetCopiesPerLabel(const CLabelNo& label) const
{
    if (m_nLayoutMode == LAYOUT_RECORD_COPIES || m_nLayoutMode == LAYOUT_MIXED_RECORDS) {
        if (label.m_nLabel >= 0 && label.m_nLabel < static_cast<int>(m_recordGroups.size()))
            return m_recordGroups[static_cast<std::size_t>(label.m_nLabel)].count;
        return 0;
    }
    return m_pLabelFormat->m_nCopies;
}

IScriptEngine* CPrnProcessor::GetScriptEngine()
{
    if (!m_scriptEngine)
        m_scriptEngine = CreateScriptEngine();
    return m_scriptEngine.get();
}

void CPrnProcessor::SetLabelVariables(int page, int row, int column, const CLabelNo& label)
{
    IScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
        return;
    const std::pair<std::string_view, int> values[] = {
        {"V_PAGE", page},
        {"V_COPY", GetCopiesPerLabel(label)},
        {"V_ROW", row},
        {"V_COL", column},
        {"V_LABELNO", ClampToInt(std::int64_t{label.m_nLabel} + 1)},
        {"V_PRINTTOTAL", ClampToInt(std::int64_t{m_nPrintTotal} + label.m_nLabel)},
    };
    for (const auto& [name, value] : values)
        engine->SetStringGlobal(name, IntToText(value));
    AddVariableLines(*engine, m_pDoc->GetVariableList(), &label);
}

bool CPrnProcessor::BeginLabelScript(const CLabelNo& label, int page, int row, int column)
{
    IScriptEngine* engine = m_bScriptActive ? GetScriptEngine() : nullptr;
    if (engine == nullptr || m_labelScripts.HasRun(label.m_nIndex))
        return false;
    SetLabelVariables(page, row, column, label);
    m_labelScripts.Begin(*engine, m_pDoc->GetVariableList(), label.m_nIndex);
    return true;
}

void CPrnProcessor::EndLabelScript()
{
    if (IScriptEngine* engine = m_bScriptActive ? GetScriptEngine() : nullptr)
        CLabelScripts::End(*engine);
}

std::optional<std::string> CPrnProcessor::GetLabelScriptValue(const CVariable& variable, const CLabelNo& label)
{
    // A read outside the label's events (none of the loops makes one) runs them here.
    if (BeginLabelScript(label, 1, 1, 1))
        EndLabelScript();
    return m_labelScripts.Find(variable, label.m_nIndex);
}

// ---- the end of a job

bool CPrnProcessor::EndPrint()
{
    const CLabelFormat& format = *m_pLabelFormat;
    if (m_pDoc->RotateObjects(m_pDoc->GetObjectList(), format.GetRotation(), 0))
        m_pDoc->UpdateAllViews(nullptr);
    m_objects.clear();
    m_graphicCache.clear();
    m_graphicNumbers.clear();
    m_missingGraphics.clear();
    m_labelScripts.Forget();
    if (m_bScriptActive) {
        if (IScriptEngine* engine = GetScriptEngine()) {
            std::string result;
            engine->Invoke(kScriptOnEndPrint, result);
            engine->Close();
        }
        m_bScriptActive = false;
    }
    return true;
}

// ---- graphics kept by name

const CPrnProcessor::NameToBitmap* CPrnProcessor::FindGraphic(std::string_view name) const
{
    for (const NameToBitmap& entry : m_graphicCache)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

void CPrnProcessor::StoreGraphic(const std::string& name, const CMonoBitmap& bitmap)
{
    for (NameToBitmap& entry : m_graphicCache) {
        if (entry.name == name) {
            entry.bits = bitmap.Clone();
            return;
        }
    }
    m_graphicCache.push_back({name, bitmap.Clone()});
}

std::string CPrnProcessor::GetGraphicName(int objectId, int column)
{
    const long long key = static_cast<long long>(m_pLabelFormat->m_nColumns) * objectId + column;
    auto [it, added] = m_graphicNumbers.try_emplace(key, static_cast<int>(m_graphicNumbers.size()) + 1);
    int number = it->second;
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[number % 36]);
        number /= 36;
    } while (number > 0);
    const int length = std::max(0, GetCapability(PRNCAP_GRAPHIC_NAME_LENGTH, 0));
    const auto size = static_cast<int>(digits.size());
    if (size > length)
        return digits.substr(static_cast<std::size_t>(size - length));
    constexpr std::string_view prefix = "GRAPHIC";
    return std::string(prefix.substr(0, static_cast<std::size_t>(length - size))) + digits;
}

} // namespace glyph
