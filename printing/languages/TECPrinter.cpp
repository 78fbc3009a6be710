// The TEC driver (printer language 10): label formats closed by issue frames, the
// "PC", "XB", "LC" and "SG" field frames, and the graphic encodings. The settings and
// the header are in TecSettings.cpp.
#include "printing/languages/TECPrinter.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/GMFont.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/BatchSplit.h"
#include "printing/languages/Code128Walker.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/FieldPlacement.h"
#include "printing/languages/PrinterBitmap.h"
#include "printing/languages/RotationCodes.h"
#include "printing/languages/SettingsForm.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace glyph {

namespace {

// A frame ends at "|}", and CR or LF would end the command line: text shows them as
// spaces, symbol data holding one is left off.
constexpr FieldGuard kTecGuard{"\r\n", 0, 0, "|}"};

// In a frame the printer reads "{", "|" and "}" as the frame's own control codes and
// drops the bytes 00H-1FH, and its commands have no escape for them: a field whose
// data holds one is left off, and the job reports it.
bool TecFrameCarries(std::string_view data)
{
    return std::none_of(data.begin(), data.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '{' || c == '|' || c == '}';
    });
}

// Code 128 data: ">" and a digit for the start, function and code-set characters.
const Code128Syntax kTecCode128 = {
    .start = {">7", ">6", ">5"},
    .fnc1 = ">8",
    .fnc2 = ">3",
    .fnc3 = ">2",
    .codeA = ">7",
    .codeB = ">6",
    .codeC = ">5",
    .shift = ">4",
    .caret = "^",
};
// The byte that begins every Code 128 escape: a data ">" would be read as one.
constexpr char kCode128Escape = '>';

// "XB" barcode types and the parameter form each takes after the position: the
// ratio form gives narrow and wide bars and spaces, the module form one module width.
enum class BarForm { ratio, module };
struct TecBarcode {
    int symbology;
    char type;
    BarForm form;
};
constexpr TecBarcode kTecBarcodes[] = {
    {SYM_CODE39, '3', BarForm::ratio},  {SYM_CODE128, 'A', BarForm::module}, {SYM_ITF25, '2', BarForm::ratio},
    {SYM_CODE93, 'C', BarForm::module}, {SYM_CODABAR, '4', BarForm::ratio},
};

// Object rotation 0-3 as TEC writes it: 0, 3, 2, 1 (the EPL2 digits).
char TecRotation(int rotation) { return RotationCode(kEplRotation, rotation); }

// "LC" frame types and the widest line one frame draws, in 0.1 mm.
constexpr int kLineType = 0;
constexpr int kBoxType = 1;
constexpr int kMaxLineWidth = 9;
// Box borders wider than this are drawn as nested rectangles 8 apart.
constexpr int kBoxStep = 8;

// Positions are four digits of 0.1 mm from the label's corner: a field or line that a
// negative fine offset moves past the edge starts at the edge, as the printer cannot
// read a sign there.
constexpr int kMaxPosition = 9999;
int FramePosition(int tenths) { return std::clamp(tenths, 0, kMaxPosition); }

// Text magnifications are one digit.
constexpr int kMaxMagnification = 9;

// Issue counts the "XS" frame takes.
constexpr int kMaxIssue = 9999;

// Graphic encodings by the low byte of the graphic-mode setting; any other value is
// the compressed mode 3.
constexpr std::pair<int, int> kGraphicModes[] = {{0, 0}, {16, 1}, {64, 4}, {80, 5}};
constexpr int kCompressedMode = 3;
// Compressed rows are built in a 4096-byte area and counted in 16 bits.
constexpr int kMaxCompressedRow = 3584;
constexpr std::size_t kMaxCompressedData = 65535;
// The "SG" resolution of compressed graphics: 600 dpi for the B-452H (model 10 of
// the TEC maker group), else 300.
constexpr int kTecMakerGroup = 1;
constexpr int kModel600Dpi = 10;

bool IsCounted(const CDrawObj& object, int batchKind)
{
    return object.m_nVariability == VARIABILITY_PRINTER_SERIAL && batchKind == BATCH_COUNTED &&
           !object.GetVariables().empty();
}

const TecBarcode* FindBarcode(int symbology)
{
    for (const TecBarcode& b : kTecBarcodes)
        if (b.symbology == symbology)
            return &b;
    return nullptr;
}

// One row of the compressed mode: the changes against the previous row indexed by
// three levels of flag bytes, one level-1 byte per 512 bytes of row.
void CompressRow(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> row, std::span<const std::uint8_t> previous)
{
    const std::size_t bytes = row.size();
    for (std::size_t section = 0; section < bytes; section += 512) {
        const std::size_t level1At = out.size();
        out.push_back(0);
        for (std::size_t block = section; block < std::min(section + 512, bytes); block += 64) {
            std::uint8_t level2 = 0;
            for (std::size_t group = block; group < std::min(block + 64, bytes); group += 8)
                for (std::size_t i = group; i < std::min(group + 8, bytes); ++i)
                    if (row[i] != previous[i])
                        level2 |= static_cast<std::uint8_t>(0x80U >> ((group - block) / 8));
            if (level2 == 0)
                continue;
            out[level1At] |= static_cast<std::uint8_t>(0x80U >> ((block - section) / 64));
            out.push_back(level2);
            for (std::size_t group = block; group < std::min(block + 64, bytes); group += 8) {
                if ((level2 & (0x80U >> ((group - block) / 8))) == 0)
                    continue;
                const std::size_t level3At = out.size();
                out.push_back(0);
                for (std::size_t i = group; i < std::min(group + 8, bytes); ++i) {
                    if (row[i] == previous[i])
                        continue;
                    out[level3At] |= static_cast<std::uint8_t>(0x80U >> (i - group));
                    out.push_back(static_cast<std::uint8_t>(row[i] ^ previous[i]));
                }
            }
        }
    }
}

} // namespace

int CTECPrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE: return 10;
    case PRNCAP_NATIVE_SYMBOLOGY: return FindBarcode(argument) != nullptr ? 1 : 0; // every other one as a graphic
    case PRNCAP_SEPARATE_READABLE: return 1;
    default: break;
    }
    return CPrnProcessor::GetCapability(what, argument);
}

std::vector<CTECPrinter::IssuePiece> CTECPrinter::SplitIssue(int sets, int copies, bool counted)
{
    std::vector<IssuePiece> pieces;
    const auto add = [&](const BatchPiece& p, int offset, bool counting) {
        pieces.push_back({offset + p.firstRow, p.sets * p.copies, counting});
    };
    if (!counted || copies == 1) {
        for (const BatchPiece& p : SplitBatch(sets, copies, kMaxIssue, kMaxIssue))
            add(p, 0, counted);
        return pieces;
    }
    for (int s = 0; s < sets; ++s)
        for (const BatchPiece& p : SplitBatch(1, copies, kMaxIssue, kMaxIssue))
            add(p, s * copies, false);
    return pieces;
}

bool CTECPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                              int batchKind)
{
    const bool counted = std::any_of(m_objects.begin(), m_objects.end(),
                                     [&](const CDrawObj* object) { return IsCounted(*object, batchKind); });
    for (const IssuePiece& piece : SplitIssue(sets, copies, counted)) {
        m_bCounting = piece.counting;
        EmitColumns(printer, first, piece.firstRow * columns, columns, batchKind, copies);
        printer.WriteString(IssueFrame(m_settings, piece.rows));
        m_nTextField = 0;
        m_nBarcodeField = 0;
        if (printer.HasFailed())
            break;
    }
    m_bCounting = false;
    return !printer.HasFailed();
}

bool CTECPrinter::DownloadGraphic(CPrinter& /*printer*/, const std::string& name, const CMonoBitmap& bitmap)
{
    StoreGraphic(name, bitmap); // sent with every placement
    return true;
}

void CTECPrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CPoint origin = ColumnOrigin(*m_pDoc, *m_pLabelFormat, column, m_pLabelFormat->m_rectMargins.left);
    point.Offset(origin.x, origin.y);
    AdjustPoint(point);
}

void CTECPrinter::AdjustPoint(CPoint& point)
{
    // Dots back to 0.01 mm.
    const CLabelFormat& f = *m_pLabelFormat;
    if (f.m_nDpiX > 0)
        point.x = MulDiv(point.x, 25402, f.m_nDpiX * 10);
    if (f.m_nDpiY > 0)
        point.y = MulDiv(point.y, 25402, f.m_nDpiY * 10);
}

void CTECPrinter::ToDeviceUnits(CPoint& point) { point = m_pDoc->MmToDevicePoint(point, nullptr); }

CPoint CTECPrinter::GetReferencePoint(const CRect& rect, int rotation) const
{
    return RotatedFieldCorner(rect, rotation);
}

std::string CTECPrinter::ConvertCode128Data(std::string_view data, int code128Mode) const
{
    return ConvertCode128(data, code128Mode, kTecCode128);
}

std::string CTECPrinter::IncrementField(const CDrawObj& object, int batchKind, bool alwaysWritten) const
{
    std::string out;
    if (IsCounted(object, batchKind) && m_bCounting) {
        // The sign and ten digits of the step between two issued labels.
        const long long step = object.GetVariables().front()->GetPrinterStep(m_nPrinterRepeat);
        const std::string digits = std::to_string(std::llabs(step));
        out = std::string(",") + (step < 0 ? '-' : '+') + std::string(10 - std::min<std::size_t>(digits.size(), 10), '0') +
              digits;
    } else if (alwaysWritten || IsCounted(object, batchKind)) {
        out = ",+0000000000"; // the same data on every label of the issue
    }
    return out;
}

bool CTECPrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                              int batchKind)
{
    const TecBarcode* type = FindBarcode(barcode.m_nSymbology);
    if (type == nullptr)
        return true; // not native: such barcodes reach the driver as graphics
    const CLabelFormat& f = *m_pLabelFormat;
    const int narrow = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const int wide = MulDiv(barcode.m_nRatio, narrow, 100);
    const int height = barcode.m_nHeight / 10; // 0.1 mm
    const char rotation = TecRotation(barcode.m_nRotation);

    std::string data = NativeSymbolData(barcode, &label);
    if (barcode.m_nSymbology == SYM_CODE39) {
        std::transform(data.begin(), data.end(), data.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    } else if (barcode.m_nSymbology == SYM_CODE128) {
        if (data.find(kCode128Escape) != std::string::npos) {
            LeaveFieldOut(); // the printer would read a data ">" as a start or code change
            return false;
        }
        data = ConvertCode128Data(data, barcode.GetCode128Mode());
    }
    const std::optional<std::string> guarded = GuardedSymbolData(data, kTecGuard);
    if (!guarded || !TecFrameCarries(*guarded)) {
        LeaveFieldOut(); // a frame end or line end would run the rest of the data as commands
        return false;
    }

    std::string out;
    AppendCommand(out, "{XB%02d;%04d,%04d,", m_nBarcodeField, FramePosition(x / 10), FramePosition(y / 10));
    if (type->form == BarForm::ratio) {
        // Check digit, narrow bar, narrow space, wide bar, wide space, gap, rotation, height.
        AppendCommand(out, "%c,%01d,%02d,%02d,%02d,%02d,%02d,%c,%04d", type->type, 1, narrow, narrow, wide, wide, narrow,
                      rotation, height);
    } else {
        // Check digit, module width, rotation, height.
        AppendCommand(out, "%c,%01d,%02d,%c,%04d", type->type, 1, narrow, rotation, height);
    }
    out += IncrementField(barcode, batchKind, true);
    // No digits under the bars (the readable line is a field of its own), no zero suppression.
    if (type->form == BarForm::ratio)
        AppendCommand(out, ",%01d,%02d", 0, 0);
    else
        AppendCommand(out, ",%03d,%01d,%02d", 0, 0, 0);
    out += "=" + *guarded + "|}\r\n";
    printer.WriteString(out);
    ++m_nBarcodeField;
    return true;
}

bool CTECPrinter::EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind)
{
    const FieldFont field = ResidentFontOf(*m_pDoc, object);
    if (field.font == nullptr)
        return true; // only resident fonts print as text commands
    const FontMagnification m = ResidentFontMagnification(field, *m_pLabelFormat, object.m_nRotation);
    // The printer anchors a text at its base line, a fifth of the cell above its foot.
    CPoint cell{m.cell.cx, m.cell.cy};
    AdjustPoint(cell);
    const int h = cell.y;
    switch (static_cast<unsigned>(object.m_nRotation) & 3U) {
    case 0: y += h - h / 5; break;
    case 1: x += h - h / 5; break;
    case 2: y += h / 5 - h; break;
    default: x += h / 5 - h; break;
    }
    const std::string data = GuardedText(PrinterTextBytes(text), kTecGuard);
    if (!TecFrameCarries(data)) {
        LeaveFieldOut();
        return false;
    }
    const char rotation = TecRotation(object.m_nRotation);
    std::string out;
    // Position, magnifications, font, rotation of the characters and of the line, black.
    AppendCommand(out, "{PC%03d;%04d,%04d,%01d,%01d,%s,%c%c,B", m_nTextField, FramePosition(x / 10), FramePosition(y / 10),
                  std::min(m.horizontal, kMaxMagnification), std::min(m.vertical, kMaxMagnification),
                  field.font->GetPrinterFont().code.c_str(), rotation, rotation);
    out += IncrementField(object, batchKind, false);
    out += "=" + data + "|}\r\n";
    printer.WriteString(out);
    ++m_nTextField;
    return true;
}

void CTECPrinter::WriteLineFrame(std::string& out, int x0, int y0, int x1, int y1, int type, int width) const
{
    AppendCommand(out, "{LC;%04d,%04d,%04d,%04d,%01d,%01d|}\r\n", FramePosition(x0), FramePosition(y0),
                  FramePosition(x1), FramePosition(y1), type, width);
}

bool CTECPrinter::EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction)
{
    // A line wider than one frame draws is laid as lines of the widest width side by
    // side, the rest as one more line.
    const bool vertical = direction == LINEDIR_VERTICAL;
    const int t = std::max((vertical ? width : height) / 10, 1);
    const int full = t > kMaxLineWidth ? t / kMaxLineWidth : 0;
    const int rest = t > kMaxLineWidth ? t % kMaxLineWidth : t;
    std::string out;
    const auto line = [&](int offset, int lineWidth) {
        if (vertical)
            WriteLineFrame(out, x / 10 + offset, y / 10, x / 10 + offset, (y + height) / 10, kLineType, lineWidth);
        else
            WriteLineFrame(out, x / 10, y / 10 + offset, (x + width) / 10, y / 10 + offset, kLineType, lineWidth);
    };
    for (int k = 0; k < full; ++k)
        line(kMaxLineWidth * k, kMaxLineWidth);
    if (rest != 0)
        line(kMaxLineWidth * full, rest);
    printer.WriteString(out);
    return true;
}

bool CTECPrinter::EmitBox(CPrinter& printer, int x, int y, int width, int height, int border)
{
    // The engine hands the border in dots across; the frames take 0.1 mm.
    CPoint thickness{border, 0};
    AdjustPoint(thickness);
    int t = std::max(std::min({thickness.x, width, height}) / 10, 1);
    std::string out;
    const auto box = [&](int inset, int lineWidth) {
        WriteLineFrame(out, x / 10 + inset, y / 10 + inset, (x + width) / 10 - inset, (y + height) / 10 - inset, kBoxType,
                       lineWidth);
    };
    // A border wider than one frame draws is nested rectangles inward.
    int n = 0;
    if (t > kBoxStep) {
        for (int k = 0; k < t / kBoxStep; ++k)
            box(kBoxStep + kBoxStep * k, kMaxLineWidth);
        n = kBoxStep * (t / kBoxStep);
        t %= kBoxStep;
    }
    if (t != 0)
        box(n + t / 2, t);
    printer.WriteString(out);
    return true;
}

CTECPrinter::Graphic CTECPrinter::EncodeGraphic(const CMonoBitmap& bitmap, int modeSetting)
{
    Graphic g;
    const PackedBitmap packed = PackBlackRows(bitmap);
    if (packed.IsEmpty())
        return g;
    g.mode = kCompressedMode;
    for (const auto& [setting, mode] : kGraphicModes)
        if ((modeSetting & 0xFF) == setting)
            g.mode = mode;
    g.width = packed.rowBytes * 8;
    g.height = packed.height;
    if (g.mode == kCompressedMode && packed.rowBytes <= kMaxCompressedRow) {
        std::vector<std::uint8_t> data = {0, 0};
        const std::vector<std::uint8_t> blank(static_cast<std::size_t>(packed.rowBytes), 0);
        std::span<const std::uint8_t> previous = blank;
        for (int row = 0; row < packed.height; ++row) {
            CompressRow(data, packed.Row(row), previous);
            previous = packed.Row(row);
        }
        const std::size_t count = data.size() - 2;
        if (count <= kMaxCompressedData) {
            data[0] = static_cast<std::uint8_t>(count >> 8);
            data[1] = static_cast<std::uint8_t>(count & 0xFF);
            g.data = std::move(data);
            return g;
        }
    }
    if (g.mode == kCompressedMode)
        g.mode = 0; // rows or data the compressed mode cannot count go as nibbles
    if (g.mode == 1 || g.mode == 5) {
        g.data = packed.bits;
        return g;
    }
    // Nibble modes: each byte as two characters, the high nibble first, + 0x30.
    g.data.reserve(packed.bits.size() * 2);
    for (const std::uint8_t b : packed.bits) {
        g.data.push_back(static_cast<std::uint8_t>(0x30 + (b >> 4)));
        g.data.push_back(static_cast<std::uint8_t>(0x30 + (b & 0x0F)));
    }
    return g;
}

bool CTECPrinter::EmitGraphic(CPrinter& printer, CDrawObj& /*object*/, int x, int y, const std::string& name)
{
    const NameToBitmap* entry = FindGraphic(name);
    if (entry == nullptr)
        return !m_graphicCache.empty();
    const Graphic g = EncodeGraphic(entry->bits, m_settings[TECS_GRAPHIC_MODE]);
    if (g.data.empty())
        return true;
    // Compressed data counts its own rows; the frame names the resolution instead.
    const bool dpi600 = m_nMakerGroup == kTecMakerGroup && m_nPrinterModel == kModel600Dpi;
    const int heightOrResolution = g.mode == kCompressedMode ? (dpi600 ? 600 : 300) : g.height;
    std::string out;
    AppendCommand(out, "{SG;%04d,%04d,%04d,%04d,%01d,", FramePosition(x / 10), FramePosition(y / 10), g.width,
                  heightOrResolution, g.mode);
    out.append(g.data.begin(), g.data.end());
    out += "|}\r\n";
    printer.WriteString(out);
    return true;
}

void RegisterTecPrinter()
{
    RegisterPrinterDriver(PL_TEC, [](CGMDoc& doc) { return std::make_unique<CTECPrinter>(doc); });
    RegisterSettingsForm(PL_TEC, TecSettingsForm());
}

} // namespace glyph
