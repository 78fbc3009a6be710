// The label loops of the six layout modes, the graphics each batch needs, and the
// emission of one label through the driver's emitters.
#include "printing/PrnProcessor.h"

#include "document/Document.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "printing/PrinterPort.h"
#include "services/PrinterServices.h"
#include "services/Resources.h"
#include "services/StringUtil.h"
#include "printing/PrintProgress.h"
#include "printing/PrinterCatalog.h"
#include "printing/Printer.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace glyph {

namespace {

bool IsTwoDimensional(int symbology)
{
    return symbology == SYM_PDF417 || symbology == SYM_QRCODE || symbology == SYM_DATAMATRIX
        || symbology == SYM_MAXICODE || symbology == SYM_HANXIN;
}

// The text with its first "%1" (or "%u") replaced.
std::string FillPlaceholder(std::string text, std::string_view placeholder, std::string_view value)
{
    const auto at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

// The rectangle of line n of a multi-line text in the object's rectangle r, for
// lines `length` long and `height` high with `gap` between them.
CRect LineRect(const CRect& r, int rotation, int align, int n, int length, int height, int gap)
{
    const int step = n * (gap + height);
    // Position along the line by the alignment, between the edge where a left-aligned
    // line starts (`start`) and the opposite one.
    auto along = [&](int startEdge, int endEdge, bool forward) {
        switch (align) {
        case TEXTALIGN_LEFT:
            return forward ? startEdge : startEdge - length;
        case TEXTALIGN_RIGHT:
            return forward ? endEdge - length : endEdge;
        default:
            return (startEdge + endEdge) / 2 - length / 2;
        }
    };
    switch (rotation) {
    case 1: { // reads upwards, lines stack rightwards from the left edge
        const int y = align == TEXTALIGN_LEFT ? r.bottom - length
                    : align == TEXTALIGN_RIGHT ? r.top
                                               : (r.top + r.bottom) / 2 - length / 2;
        return {r.left + step, y, r.left + step + height, y + length};
    }
    case 2: { // upside down, lines stack upwards from the bottom edge
        const int x = along(r.right, r.left, false);
        return {x, r.bottom - step - height, x + length, r.bottom - step};
    }
    case 3: { // reads downwards, lines stack leftwards from the right edge
        const int y = align == TEXTALIGN_LEFT ? r.top
                    : align == TEXTALIGN_RIGHT ? r.bottom - length
                                               : (r.top + r.bottom) / 2 - length / 2;
        return {r.right - step - height, y, r.right - step, y + length};
    }
    default: {
        const int x = along(r.left, r.right, true);
        return {x, r.top + step, x + length, r.top + step + height};
    }
    }
}

} // namespace

// ---- the frame of every loop

bool CPrnProcessor::PrintLabelRun(CPrinter& printer)
{
    std::fill(std::begin(m_runCounters), std::end(m_runCounters), 0);
    if (m_nLayoutMode < LAYOUT_FIXED || m_nLayoutMode > LAYOUT_MIXED_RECORDS)
        return true;

    m_strPageFormat = LoadResourceString(IDS_PRINT_PAGE);
    m_nPage = 0;
    // Every way out, an exception included, gives the main window back (unless the
    // job's own scope around the loop keeps its status up).
    const PrintStatusScope status(JobStatusTexts());

    DownloadFixedGraphics(printer);
    switch (m_nLayoutMode) {
    case LAYOUT_FIXED:
        return PrintFixedRun(printer);
    case LAYOUT_COUNTED:
        return PrintCountedRun(printer);
    case LAYOUT_VARIABLE:
        return PrintVariableRun(printer);
    case LAYOUT_RECORD_COPIES:
        return PrintRecordCopiesRun(printer);
    default:
        return PrintMixedRun(printer);
    }
}

PrintStatusTexts CPrnProcessor::JobStatusTexts() const
{
    PrintStatusTexts texts;
    texts.document = m_pDoc->GetTitle();
    texts.printer = m_pLabelFormat->m_strPrinterName;
    texts.port = FillPlaceholder(LoadResourceString(IDS_PRINT_ON_PORT), "%1",
                                 GetPrinterPort(m_pLabelFormat->m_strPrinterName, *m_pLabelFormat));
    return texts;
}

void CPrnProcessor::ShowPage(int page)
{
    m_nPage = page;
    PrintProgress().SetPageText(FillPlaceholder(m_strPageFormat, "%u", IntToText(page)));
}

bool CPrnProcessor::PumpPrintMessages(CPrinter& printer)
{
    IPrintProgress& progress = PrintProgress();
    if (!progress.IsAborted() && !progress.Pump())
        return false;
    return !progress.IsAborted() && !printer.HasFailed();
}

bool CPrnProcessor::RunBatch(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                             int batchKind)
{
    m_nLabelsNotPrinted = 0;
    const bool ok = PrintLabels(printer, first, columns, sets, copies, batchKind);
    // The batch's labels are written: their script values are done with.
    ForgetLabelScripts();
    if (!printer.HasFailed()) {
        const std::int64_t sent = std::max<std::int64_t>(std::int64_t{columns} * sets * copies - m_nLabelsNotPrinted, 0);
        const std::int64_t labels = sent + m_jobResult.labels;
        m_jobResult.labels = static_cast<int>(std::min<std::int64_t>(labels, INT_MAX));
    }
    return ok;
}

void CPrnProcessor::RenderGraphic(CPrinter& printer, CDrawObj& object, const CLabelNo& label,
                                  const std::string& name)
{
    const CMonoBitmap bitmap = object.CreateMonoBitmap(&label);
    if (object.m_nKind == OBJKIND_TEXT && static_cast<CDrawText&>(object).WasTooLongToDraw())
        LeaveTooLongTextOut();
    if (bitmap.IsEmpty()) {
        // Nothing to place for this name until a later bitmap comes.
        m_missingGraphics.insert(name);
        return;
    }
    m_missingGraphics.erase(name);
    DownloadGraphic(printer, name, bitmap);
}

void CPrnProcessor::DownloadFixedGraphics(CPrinter& printer)
{
    const bool keeps = GetCapability(PRNCAP_KEEPS_GRAPHICS, 0) == 1;
    const CLabelNo zero;
    for (CDrawObj* object : m_objects) {
        if (object->m_nPrintForm == PRINTFORM_NATIVE)
            continue;
        if (m_nLayoutMode != LAYOUT_FIXED) {
            if (object->m_nVariability != VARIABILITY_FIXED)
                continue;
            if (m_nLayoutMode != LAYOUT_COUNTED && !keeps)
                continue;
        }
        RenderGraphic(printer, *object, zero, GetGraphicName(object->m_nId, 0));
    }
}

void CPrnProcessor::PrepareLabelGraphics(CPrinter& printer, int index, int column)
{
    CLabelNo label;
    label.m_nIndex = index;
    GetLabelNo(&label);
    // The label's script events run here only when it has a graphic to render;
    // otherwise EmitLabel runs them. Either way the label runs them once.
    bool began = false;
    bool rendered = false;
    const bool keeps = GetCapability(PRNCAP_KEEPS_GRAPHICS, 0) == 1;
    for (CDrawObj* object : m_objects) {
        if (object->m_nPrintForm == PRINTFORM_NATIVE)
            continue;
        if (object->m_nVariability == VARIABILITY_FIXED && keeps)
            continue;
        if (!rendered) {
            began = BeginLabelScript(label, 1, 1, column + 1);
            rendered = true;
        }
        RenderGraphic(printer, *object, label, GetGraphicName(object->m_nId, column));
    }
    if (began)
        EndLabelScript();
}

// ---- the loops

bool CPrnProcessor::PrintFixedRun(CPrinter& printer)
{
    const int total = GetTotalLabels();
    const int columns = std::max(1, m_pLabelFormat->m_nColumns);
    const CLabelNo first;
    if (total / columns > 0)
        RunBatch(printer, first, columns, total / columns, 1, BATCH_FIXED);
    if (total % columns > 0 && !printer.HasFailed())
        RunBatch(printer, first, total % columns, 1, 1, BATCH_FIXED);
    ShowPage(1);
    return true;
}

bool CPrnProcessor::PrintCountedRun(CPrinter& printer)
{
    const int total = GetTotalLabels();
    const int columns = std::max(1, m_pLabelFormat->m_nColumns);
    const int repeat = std::max(1, m_nPrinterRepeat);
    const std::int64_t perSet = std::int64_t{columns} * repeat;
    const int sets = static_cast<int>(total / perSet);
    int page = 0;
    if (sets > 0) {
        RunBatch(printer, CLabelNo{}, columns, sets, repeat, BATCH_COUNTED);
        ShowPage(page += sets);
        if (!PumpPrintMessages(printer))
            return false;
    }
    const int rest = static_cast<int>(total % perSet);
    const int rows = rest / columns;
    if (rows > 0) {
        // The next serial value on all remaining full rows.
        CLabelNo label;
        label.m_nIndex = static_cast<int>(std::int64_t{sets} * perSet);
        RunBatch(printer, label, columns, 1, rows, BATCH_COUNTED);
        ShowPage(page += rows);
        if (!PumpPrintMessages(printer))
            return false;
    }
    const int last = rest % columns;
    if (last > 0) {
        CLabelNo label;
        label.m_nIndex = total - last;
        RunBatch(printer, label, last, 1, 1, BATCH_COUNTED);
        ShowPage(page += 1);
        if (!PumpPrintMessages(printer))
            return false;
    }
    return true;
}

bool CPrnProcessor::PrintRowsOfLabels(CPrinter& printer, int total, int batchKind)
{
    const int columns = std::max(1, m_pLabelFormat->m_nColumns);
    const int rows = total / columns;
    int page = m_nPage;
    for (int i = 0; i < rows; ++i) {
        const int index = i * columns;
        for (int j = 0; j < columns; ++j)
            PrepareLabelGraphics(printer, index + j, j);
        CLabelNo label;
        label.m_nIndex = index;
        RunBatch(printer, label, columns, 1, 1, batchKind);
        ShowPage(++page);
        if (!PumpPrintMessages(printer))
            return false;
    }
    const int last = total % columns;
    if (last > 0) {
        const int index = rows * columns;
        for (int j = 0; j < last; ++j)
            PrepareLabelGraphics(printer, index + j, j);
        CLabelNo label;
        label.m_nIndex = index;
        RunBatch(printer, label, last, 1, 1, batchKind);
        ShowPage(++page);
        if (!PumpPrintMessages(printer))
            return false;
    }
    return true;
}

bool CPrnProcessor::PrintVariableRun(CPrinter& printer)
{
    const int columns = std::max(1, m_pLabelFormat->m_nColumns);
    const int copies = std::max(1, m_pLabelFormat->m_nCopies);
    if (copies % columns != 0)
        return PrintRowsOfLabels(printer, GetTotalLabels(), BATCH_COLUMNS);
    // Each label fills whole rows by itself: one label format per label.
    int page = 0;
    for (int i = 0; i < m_pLabelFormat->m_nQuantity; ++i) {
        const int index = static_cast<int>(std::min<std::int64_t>(std::int64_t{i} * copies, INT_MAX));
        PrepareLabelGraphics(printer, index, 0);
        CLabelNo label;
        label.m_nIndex = index;
        RunBatch(printer, label, columns, copies / columns, 1, BATCH_SAME);
        ShowPage(page += copies);
        if (!PumpPrintMessages(printer))
            return false;
    }
    return true;
}

bool CPrnProcessor::PrintRecordCopiesRun(CPrinter& printer)
{
    const int total = GetTotalLabels();
    const int columns = std::max(1, m_pLabelFormat->m_nColumns);
    const auto groups = static_cast<int>(m_recordGroups.size());
    int index = 0;  // running label index
    int offset = 0; // into the current record group
    int group = 0;
    int page = 0;
    while (group < groups && index < total) {
        const int count = m_recordGroups[static_cast<std::size_t>(group)].count;
        const int rows = (count - offset) / columns;
        CLabelNo label;
        label.m_nIndex = index;
        int written = 0;
        if (rows >= 1) {
            // Whole rows of one record: the printer repeats one label.
            PrepareLabelGraphics(printer, index, 0);
            RunBatch(printer, label, columns, rows, 1, BATCH_SAME);
            written = rows * columns;
            page += rows;
        } else {
            // A row that may run into the next records.
            written = std::min(columns, total - index);
            for (int j = 0; j < written; ++j)
                PrepareLabelGraphics(printer, index + j, j);
            RunBatch(printer, label, written, 1, 1, BATCH_COLUMNS);
            page += 1;
        }
        ShowPage(page);
        if (!PumpPrintMessages(printer))
            return false;
        index += written;
        offset += written;
        while (group < groups && offset >= m_recordGroups[static_cast<std::size_t>(group)].count) {
            offset -= m_recordGroups[static_cast<std::size_t>(group)].count;
            ++group;
        }
    }
    return true;
}

bool CPrnProcessor::PrintMixedRun(CPrinter& printer)
{
    return PrintRowsOfLabels(printer, GetTotalLabels(), m_nLayoutMode);
}

// ---- one label

std::string CPrnProcessor::JobGraphicName(const CDrawObj& object, int column, int batchKind)
{
    const bool perColumn = object.m_nVariability != VARIABILITY_FIXED && batchKind != BATCH_SAME;
    return GetGraphicName(object.m_nId, perColumn ? column : 0);
}

void CPrnProcessor::PlaceGraphic(CPrinter& printer, CDrawObj& object, CPoint point, const std::string& name)
{
    // An object that rendered no bitmap under this name places nothing, rather than
    // an older graphic the printer may still hold under it.
    if (m_missingGraphics.contains(name))
        return;
    EmitGraphic(printer, object, point.x, point.y, name);
}

CPoint CPrnProcessor::FieldPoint(const CRect& rect, int rotation, int placedColumn)
{
    CPoint point = GetReferencePoint(rect, rotation);
    ApplyLabelOrigin(point, placedColumn);
    return point;
}

void CPrnProcessor::EmitBarcodeObject(CPrinter& printer, CDrawBarcode& barcode, const CLabelNo& label, int column,
                                      int placed, int batchKind)
{
    const BarcodeRects rects = barcode.CalcLayout(nullptr, &label);
    const int rotation = barcode.m_nRotation;
    const int textPosition = barcode.m_nTextPosition;
    const bool textLine = textPosition == BCTEXT_ABOVE || textPosition == BCTEXT_BELOW;
    const bool printerDraws =
        barcode.m_nPrintForm == PRINTFORM_NATIVE || barcode.m_nPrintForm == PRINTFORM_TEXT_GRAPHIC;
    if (printerDraws && barcode.HasUnencodableData(PrintTextOf(barcode, label))) {
        // The printer would read the code page's bytes as other characters: the
        // barcode is left off and the job reports it.
        LeaveFieldOut();
        return;
    }
    switch (barcode.m_nPrintForm) {
    case PRINTFORM_NATIVE: {
        const CPoint at = FieldPoint(textPosition == BCTEXT_LIBRARY ? rects.whole : rects.symbol, rotation, placed);
        EmitBarcode(printer, barcode, at.x, at.y, label, batchKind);
        if (IsTwoDimensional(barcode.m_nSymbology))
            break;
        const bool separateLine = textPosition == BCTEXT_LIBRARY
                               && GetCapability(PRNCAP_SEPARATE_READABLE, 0) == 1 && !barcode.m_strFaceName.empty();
        if (separateLine || textLine) {
            const CPoint textAt = FieldPoint(rects.text, rotation, placed);
            EmitText(printer, textAt.x, textAt.y, barcode, barcode.GetPrintReadableText(&label), batchKind);
        }
        break;
    }
    case PRINTFORM_TEXT_GRAPHIC: {
        if (textLine)
            PlaceGraphic(printer, barcode, FieldPoint(rects.text, 0, placed),
                         JobGraphicName(barcode, column, batchKind));
        const CPoint at = FieldPoint(rects.symbol, rotation, placed);
        EmitBarcode(printer, barcode, at.x, at.y, label, batchKind);
        break;
    }
    case PRINTFORM_SYMBOL_GRAPHIC: {
        if (textPosition != BCTEXT_NONE) {
            const CPoint textAt = FieldPoint(rects.text, rotation, placed);
            EmitText(printer, textAt.x, textAt.y, barcode, barcode.GetPrintReadableText(&label), batchKind);
        }
        PlaceGraphic(printer, barcode, FieldPoint(rects.symbol, 0, placed), JobGraphicName(barcode, column, batchKind));
        break;
    }
    default: {
        const CRect rect = barcode.GetDeviceRect(nullptr, &label);
        PlaceGraphic(printer, barcode, FieldPoint(rect, 0, placed), JobGraphicName(barcode, column, batchKind));
        break;
    }
    }
}

void CPrnProcessor::EmitTextObject(CPrinter& printer, CDrawText& text, const std::string& printText,
                                   const CRect& rect, const CLabelNo& label, int placed, int batchKind)
{
    if (text.m_nTextMode == TEXTMODE_SINGLELINE) {
        const CPoint at = FieldPoint(rect, text.m_nRotation, placed);
        EmitText(printer, at.x, at.y, text, printText, batchKind);
        return;
    }
    if (text.m_nTextMode != TEXTMODE_MULTILINE)
        return; // circular text has no field of its own
    std::vector<CTextLineData> lines;
    if (text.BuildPrintLayout(lines, &label) == 0) {
        // Its lines reach past any page: printing some of them would cut the text.
        LeaveTooLongTextOut();
        return;
    }
    const int customGap = m_pDoc->MmToDevicePoint(CSize{0, text.m_nLineGap}, nullptr).cy;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const CTextLineData& line = lines[n];
        if (line.text.empty())
            continue; // keeps its place, prints nothing
        const int gap = LineGap(text.m_nLineSpacing, customGap, line.height);
        const CRect lineRect = LineRect(rect, text.m_nRotation, text.m_nAlign, static_cast<int>(n), line.width,
                                        line.height, gap);
        const CPoint at = FieldPoint(lineRect, text.m_nRotation, placed);
        EmitText(printer, at.x, at.y, text, line.text, batchKind);
    }
}

void CPrnProcessor::EmitColumns(CPrinter& printer, const CLabelNo& first, int offset, int columns, int batchKind,
                                int copies)
{
    for (int c = 0; c < columns; ++c) {
        CLabelNo label;
        label.CopyFrom(first);
        label.m_nIndex += offset + c;
        GetLabelNo(&label);
        EmitLabel(printer, label, c, batchKind, copies);
    }
}

bool CPrnProcessor::EmitLabel(CPrinter& printer, const CLabelNo& label, int column, int batchKind, int /*copies*/)
{
    const bool began = BeginLabelScript(label, 1, 1, column + 1);
    const int placed = m_pLabelFormat->m_nDirection == 1 ? m_pLabelFormat->m_nColumns - 1 - column : column;

    for (CDrawObj* object : m_objects) {
        m_emitted = {};
        if (object->m_nKind == OBJKIND_BARCODE || object->m_nKind == OBJKIND_TEXT) {
            m_emitted = {object, label.m_nIndex, object->GetPrintText(&label)};
            if (m_emitted.text.empty())
                continue;
        }
        const std::string& printText = m_emitted.text;
        if (object->m_nKind == OBJKIND_BARCODE) {
            EmitBarcodeObject(printer, static_cast<CDrawBarcode&>(*object), label, column, placed, batchKind);
            continue;
        }
        const CRect rect = object->GetDeviceRect(nullptr, &label);
        if (object->m_nPrintForm != PRINTFORM_NATIVE) {
            if (object->m_nKind != OBJKIND_RFID)
                PlaceGraphic(printer, *object, FieldPoint(rect, 0, placed), JobGraphicName(*object, column, batchKind));
            continue;
        }
        switch (object->m_nKind) {
        case OBJKIND_TEXT:
            EmitTextObject(printer, static_cast<CDrawText&>(*object), printText, rect, label, placed, batchKind);
            break;
        case OBJKIND_LINE:
        case OBJKIND_RECT: {
            const CPoint at = FieldPoint(rect, 0, placed);
            CPoint size{rect.Width(), rect.Height()};
            AdjustPoint(size);
            if (object->m_nKind == OBJKIND_LINE) {
                EmitLine(printer, at.x, at.y, size.x, size.y, static_cast<CDrawLine&>(*object).m_nDirection);
            } else {
                const int lineWidth = static_cast<CDrawRect&>(*object).m_nLineWidth;
                const int border = m_pDoc->MmToDevicePoint(CSize{lineWidth, 0}, nullptr).cx;
                EmitBox(printer, at.x, at.y, size.x, size.y, border);
            }
            break;
        }
        case OBJKIND_RFID:
            EmitRfid(printer, *object, object->GetPrintText(&label), batchKind);
            break;
        default:
            break;
        }
    }
    m_emitted = {};
    if (began)
        EndLabelScript();
    return true;
}

std::string CPrnProcessor::PrintTextOf(CDrawObj& object, const CLabelNo& label) const
{
    if (m_emitted.object == &object && m_emitted.index == label.m_nIndex)
        return m_emitted.text;
    return object.GetPrintText(&label);
}

} // namespace glyph
