// The IPL driver (printer language 7): the header frame, label format 3 defined anew
// for every batch, printer-counted data, the quantity frame, six-row graphic columns
// and the field frames.
#include "printing/languages/IPLPrinter.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/GMFont.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/ObjectUnits.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/BatchSplit.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/FieldPlacement.h"
#include "printing/languages/PrinterBitmap.h"
#include "printing/languages/RotationCodes.h"

#include <algorithm>
#include <cstdlib>

namespace glyph {

namespace {

// Field data goes where the printer reads it as data. Program mode ends a command
// at ";", drops "(", ")" and LF, and reads control bytes as commands, so fixed data
// ("d3,") is only data free of them. Other data is entered in print mode after the
// format is selected, where the data shift makes every control byte data: DLE goes
// before STX, ETX, DC1 and DC3, SUB before any other (DLE included). DEL clears the
// field in print mode and has no shift: text shows a space for it, symbol data
// holding it is left off.
constexpr FieldGuard kIplGuard{"\x7f", 0, 0};
constexpr std::string_view kNotFixedData = ";()";
constexpr std::string_view kDleShifted{"\x02\x03\x11\x13", 4};
constexpr char kDle = '\x10';
constexpr char kSub = '\x1a';
// NUL ends the field selection ESC "F<n>" before entered data.
constexpr char kNul = '\0';
// The most data a field entered in print mode takes ("d0,<n>").
constexpr std::size_t kMaxEnteredData = 3550;

// Program mode and format 3, written between the fields.
constexpr const char* kEnterProgram = "\x02\x1b" "P\x03";
constexpr const char* kLeaveProgram = "\x02R\x03";
constexpr const char* kCreateFormat = "\x02" "E3;F3\x03";
constexpr const char* kEndFormat = "\x02" "D0\x03\x02R\x03";
constexpr const char* kSelectFormat = "\x02\x1b" "E3,1\x18\x03";
constexpr const char* kEraseFormat = "\x02\x1b" "P\x03\x02" "E3;\x03\x02R\x03";

// Barcode fields by symbology: the template up to the data; `ratio` ones end with the
// ratio code.
struct IplBarcode {
    int symbology;
    const char* command; // field number, direction, origin, narrow, height[, ratio code]
    bool ratio;
};
constexpr IplBarcode kIplBarcodes[] = {
    {SYM_CODE39, "\x02" "B%d;f%d;o%d,%d;c0,3;w%d;h%d;r%d;", true},
    {SYM_CODE128, "\x02" "B%d;f%d;o%d,%d;c6;w%d;h%d;", false},
    {SYM_ITF25, "\x02" "B%d;f%d;o%d,%d;c2,0;w%d;h%d;r%d;", true},
    {SYM_CODE93, "\x02" "B%d;f%d;o%d,%d;c1;w%d;h%d;", false},
    {SYM_CODABAR, "\x02" "B%d;f%d;o%d,%d;c4,0;w%d;h%d;r%d;", true},
};

constexpr int kFirstField = 1;
constexpr int kLastField = 199;
// RS and US take four digits.
constexpr int kMaxCount = 9999;
// The printer's speed range in tenths of an inch per second.
constexpr int kMinSpeed = 20;
constexpr int kMaxSpeed = 80;
constexpr int kBandRows = 6;

const IplBarcode* FindBarcode(int symbology)
{
    for (const IplBarcode& b : kIplBarcodes)
        if (b.symbology == symbology)
            return &b;
    return nullptr;
}

int IplDirection(int rotation) { return RotationCode(kIplRotation, rotation) - '0'; }

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// Data that program mode takes as fixed data of its field.
bool IsFixedData(std::string_view data)
{
    return std::none_of(data.begin(), data.end(),
                        [](char c) { return IsControl(c) || kNotFixedData.find(c) != std::string_view::npos; });
}

// Data as print mode reads it back: every control byte behind its data shift.
std::string ShiftedData(std::string_view data)
{
    std::string out;
    out.reserve(data.size() + 8);
    for (const char c : data) {
        if (IsControl(c))
            out += kDleShifted.find(c) != std::string_view::npos ? kDle : kSub;
        out += c;
    }
    return out;
}

// A field whose data the printer can take: fixed data, or entered data within the
// field's limit.
bool FitsField(std::string_view data) { return IsFixedData(data) || data.size() <= kMaxEnteredData; }

// Fields whose data the printer counts in this batch.
bool IsCounted(const CDrawObj& object, int batchKind)
{
    return object.m_nVariability == VARIABILITY_PRINTER_SERIAL && batchKind == BATCH_COUNTED &&
           !object.GetVariables().empty();
}

} // namespace

int CIPLPrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE: return IsEanUpcSymbology(argument) ? 4 : 8;
    // Only the symbologies with a field template print natively.
    case PRNCAP_NATIVE_SYMBOLOGY: return FindBarcode(argument) != nullptr ? 1 : 0;
    default: break;
    }
    return CPrnProcessor::GetCapability(what, argument);
}

int CIPLPrinter::GetDriverSetting(int /*setting*/) const { return 0; }

int CIPLPrinter::RatioCode(int narrow, int wide)
{
    const int n = narrow == 0 ? 1 : narrow;
    if (wide / n >= 3)
        return 1;
    if (2 * wide / (5 * n) >= 1)
        return 0; // from 2.5
    return 2;
}

std::string CIPLPrinter::Header() const
{
    const CLabelFormat& f = *m_pLabelFormat;
    std::string out = std::string(kLeaveProgram) + "\x02\x1b" "C";
    AppendCommand(out, "\x0fW%d\x0f" "c0\x0f" "d%d\x0fT%d\x0fg%d\x0fS%d\x0f" "F-10\x0fh\x0fI2\x03", LabelHeight(), f.m_nDplHeat,
                  f.m_nDplSensor, (f.m_dwPrintFlags >> 2) & 3, std::clamp(f.m_nDplSpeed, kMinSpeed, kMaxSpeed));
    return out;
}

bool CIPLPrinter::WriteJobHeader(CPrinter& printer)
{
    m_nField = kFirstField;
    m_graphics.clear();
    printer.WriteString(Header());
    return true;
}

bool CIPLPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                              int batchKind)
{
    // RS counts the values the printer steps between, US the labels of each value.
    // Counted: sets x copies; otherwise every row is a repeat of one value.
    const bool counting = batchKind == BATCH_COUNTED;
    const std::vector<BatchPiece> pieces =
        counting ? SplitBatch(sets, copies, kMaxCount, std::min(copies, kMaxCount) * kMaxCount)
                 : SplitBatch(1, sets * copies, kMaxCount, kMaxCount);
    for (const BatchPiece& piece : pieces) {
        m_nField = kFirstField;
        m_bFormatFull = false;
        m_printModeData.clear();
        printer.WriteString(std::string(kEnterProgram) + kCreateFormat);
        EmitColumns(printer, first, piece.firstRow * columns, columns, batchKind, copies);
        std::string out = kEndFormat;
        if (!m_bFormatFull) {
            out += kSelectFormat;
            out += m_printModeData;
            AppendCommand(out, "\x02\x1e%d\x1f%d\x17\x03", piece.sets, piece.copies);
        }
        out += kEraseFormat;
        printer.WriteString(out);
        m_nField = kFirstField;
        if (m_bFormatFull) {
            // Fields beyond the last number would overwrite earlier ones: the label is
            // not printed at all, and the job reports it.
            LeaveFieldOut();
            NoteLabelsNotPrinted(std::int64_t{columns} * piece.sets * piece.copies);
            return false;
        }
        if (printer.HasFailed())
            return false;
    }
    return true;
}

std::vector<std::string> CIPLPrinter::GraphicColumns(const CMonoBitmap& bitmap)
{
    const PackedBitmap packed = PackBlackRows(bitmap);
    std::vector<std::string> columns;
    if (packed.IsEmpty())
        return columns;
    const int bands = (packed.height + kBandRows - 1) / kBandRows;
    columns.reserve(static_cast<std::size_t>(packed.width));
    for (int c = 0; c < packed.width; ++c) {
        const std::size_t byte = static_cast<std::size_t>(c / 8);
        const auto mask = static_cast<std::uint8_t>(0x80U >> (c % 8));
        std::string text(static_cast<std::size_t>(bands), '\x40');
        for (int y = 0; y < packed.height; ++y)
            if ((packed.Row(y)[byte] & mask) != 0)
                text[static_cast<std::size_t>(y / kBandRows)] |= static_cast<char>(1 << (y % kBandRows));
        columns.push_back(std::move(text));
    }
    return columns;
}

bool CIPLPrinter::DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap)
{
    const std::vector<std::string> columns = GraphicColumns(bitmap);
    if (columns.empty())
        return true;
    auto slot = std::find(m_graphics.begin(), m_graphics.end(), name);
    if (slot == m_graphics.end())
        slot = m_graphics.insert(m_graphics.end(), name);
    const auto number = static_cast<int>(slot - m_graphics.begin());
    std::string out = kEnterProgram;
    AppendCommand(out, "\x02G%d;x%d;y%d\x03", number, bitmap.Width(), bitmap.Height());
    for (std::size_t u = 0; u < columns.size(); ++u)
        AppendCommand(out, "\x02u%d,%s\x03", static_cast<int>(u), columns[u].c_str());
    out += kLeaveProgram;
    printer.WriteString(out);
    return true;
}

void CIPLPrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CPoint origin = ColumnOrigin(*m_pDoc, *m_pLabelFormat, column, m_pLabelFormat->m_rectMargins.left);
    point.Offset(origin.x, origin.y);
    AdjustPoint(point);
}

void CIPLPrinter::AdjustPoint(CPoint& /*point*/) {}

void CIPLPrinter::ToDeviceUnits(CPoint& point) { point = m_pDoc->MmToDevicePoint(point, nullptr); }

CPoint CIPLPrinter::GetReferencePoint(const CRect& rect, int rotation) const
{
    return RotatedFieldCorner(rect, rotation);
}

int CIPLPrinter::TakeField()
{
    if (m_nField > kLastField) {
        m_bFormatFull = true;
        return 0;
    }
    return m_nField++;
}

int CIPLPrinter::LabelHeight() const
{
    return m_pDoc->MmToDevicePoint(CPoint{0, m_pLabelFormat->m_sizeLabel.cy}, nullptr).y;
}

CPoint CIPLPrinter::Origin(int x, int y) const { return {LabelHeight() - y, x}; }

void CIPLPrinter::EndField(std::string& out, int field, const CDrawObj& object, const std::string& data,
                           int batchKind)
{
    // Entered data is written byte by byte: it may hold NUL.
    const std::string select = "\x02\x1b" "F" + std::to_string(field);
    if (IsCounted(object, batchKind)) {
        // The printer takes the data in print mode and counts it from there.
        out += "d0,200\x03";
        const int step = object.GetVariables().front()->GetPrinterStep(m_nPrinterRepeat);
        m_printModeData += select + '\x1c' + ShiftedData(data) + '\x1c';
        AppendCommand(m_printModeData, "\x1b%c%d\x03", step < 0 ? 'D' : 'I', std::abs(step));
    } else if (IsFixedData(data)) {
        out += "d3," + data + "\x03";
    } else {
        AppendCommand(out, "d0,%d\x03", static_cast<int>(data.size()));
        m_printModeData += select + kNul + ShiftedData(data) + '\x03';
    }
}

bool CIPLPrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                              int batchKind)
{
    const IplBarcode* type = FindBarcode(barcode.m_nSymbology);
    if (type == nullptr)
        return true; // not native: such barcodes reach the driver as graphics
    const CLabelFormat& f = *m_pLabelFormat;
    const int height = MmToDots(barcode.m_nHeight, f.m_nDpiY);
    const int narrow = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const int wide = MulDiv(barcode.m_nRatio, narrow, 100);

    // Code 128 data goes as it is: the printer chooses its code sets.
    std::string data = NativeSymbolData(barcode, &label);
    if (barcode.m_nSymbology == SYM_CODE39)
        std::transform(data.begin(), data.end(), data.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    const std::optional<std::string> guarded = GuardedSymbolData(data, kIplGuard);
    if (!guarded || !FitsField(*guarded)) {
        LeaveFieldOut();
        return false;
    }
    const int field = TakeField();
    if (field == 0)
        return false;
    const CPoint at = Origin(x, y);
    std::string out;
    AppendCommand(out, type->command, field, IplDirection(barcode.m_nRotation), at.x, at.y, narrow, height,
                  RatioCode(narrow, wide));
    EndField(out, field, barcode, *guarded, batchKind);
    printer.WriteString(out);
    return true;
}

bool CIPLPrinter::EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind)
{
    const FieldFont font = ResidentFontOf(*m_pDoc, object);
    if (font.font == nullptr)
        return true; // only resident fonts print as text fields
    const CPrinterFontInfo& info = font.font->GetPrinterFont();
    const CSize cell = font.font->GetCellSize(font.widthScale, font.size, *m_pLabelFormat);
    // A multiplier below 1 would ask for no text at all.
    const int across = info.cellWidth > 0 ? std::max(cell.cx / info.cellWidth, 1) : 1;
    const int along = info.cellHeight > 0 ? std::max(cell.cy / info.cellHeight, 1) : 1;
    // Multipliers are along the printer's axes: a quarter turn exchanges them.
    const bool turned = (static_cast<unsigned>(object.m_nRotation) & 1U) != 0;
    const std::string data = GuardedText(PrinterTextBytes(text), kIplGuard);
    if (!FitsField(data)) {
        LeaveFieldOut();
        return false;
    }
    const int field = TakeField();
    if (field == 0)
        return true;
    const CPoint at = Origin(x, y);
    std::string out;
    AppendCommand(out, "\x02H%d;f%d;o%d,%d;c%s;b0;w%d;h%d;", field, IplDirection(object.m_nRotation), at.x, at.y,
                  info.code.c_str(), turned ? along : across, turned ? across : along);
    EndField(out, field, object, data, batchKind);
    printer.WriteString(out);
    return true;
}

bool CIPLPrinter::EmitLine(CPrinter& printer, int x, int y, int width, int height, int /*direction*/)
{
    const int field = TakeField();
    if (field == 0)
        return true;
    const CPoint at = Origin(x, y);
    std::string out;
    AppendCommand(out, "\x02L%d;f3;o%d,%d;l%d;w%d\x03", field, at.x, at.y, width, height);
    printer.WriteString(out);
    return true;
}

bool CIPLPrinter::EmitBox(CPrinter& printer, int x, int y, int width, int height, int border)
{
    // The engine hands the border in dots, like the rest of the geometry.
    const int field = TakeField();
    if (field == 0)
        return true;
    const CPoint at = Origin(x, y);
    std::string out;
    AppendCommand(out, "\x02W%d;f3;o%d,%d;l%d;h%d;w%d\x03", field, at.x, at.y, width, height, border);
    printer.WriteString(out);
    return true;
}

bool CIPLPrinter::EmitGraphic(CPrinter& printer, CDrawObj& /*object*/, int x, int y, const std::string& name)
{
    const auto slot = std::find(m_graphics.begin(), m_graphics.end(), name);
    if (slot == m_graphics.end())
        return false; // never downloaded in this job
    const int field = TakeField();
    if (field == 0)
        return true;
    const CPoint at = Origin(x, y);
    std::string out;
    AppendCommand(out, "\x02U%d;f3;o%d,%d;c%d\x03", field, at.x, at.y, static_cast<int>(slot - m_graphics.begin()));
    printer.WriteString(out);
    return true;
}

void RegisterIplPrinter()
{
    RegisterPrinterDriver(PL_IPL, [](CGMDoc& doc) { return std::make_unique<CIPLPrinter>(doc); });
}

} // namespace glyph
