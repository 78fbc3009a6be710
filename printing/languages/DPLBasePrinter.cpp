// What the DPL family shares: field records, units, the Code 128 form and the
// cutting of a batch into label formats whose quantity fields hold it.
#include "printing/languages/DPLPrinter.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/languages/BatchSplit.h"
#include "printing/languages/Code128Walker.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/RotationCodes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace glyph {

namespace {

// A record ends at CR (LF too on most models); STX and SOH start commands anywhere.
// Record data has no quoting, so these bytes are never written inside a field.
constexpr FieldGuard kDplFieldGuard{"\r\n\x02\x01", 0, 0};

// Code 128 in DPL's data form: the start set as a letter, function and code-set
// characters as "&" escapes, a data "&" doubled.
constexpr std::pair<char, std::string_view> kDplCode128Data[] = {{'&', "&&"}};
const Code128Syntax kDplCode128 = {
    .start = {"A", "B", "C"},
    .fnc1 = "&G",
    .fnc2 = "&B",
    .fnc3 = "&A",
    .codeA = "&F",
    .codeB = "&E",
    .codeC = "&D",
    .shift = "&C",
    .caret = "^",
    .data = kDplCode128Data,
};

// Barcode ids by symbology (upper case: the printer prints the readable line).
constexpr std::pair<int, char> kDplBarcodeIds[] = {
    {SYM_CODE39, 'A'}, {SYM_CODE128, 'E'}, {SYM_EAN13, 'F'}, {SYM_ITF25, 'D'}, {SYM_CODE93, 'O'},
    {SYM_UPCA, 'B'},   {SYM_EAN8, 'G'},    {SYM_UPCE, 'C'},  {SYM_CODABAR, 'I'},
};

// The scalable font's listed sizes in points.
constexpr int kDplScalableSizes[] = {6, 8, 10, 12, 14, 18, 24, 30, 36, 48};

// The largest values of the "^nn" copy record and the "Qnnnn" quantity record.
constexpr int kMaxCopies = 99;
constexpr int kMaxQuantity = 9999;

char RotationDigit(int rotation) { return RotationCode(kDplRotation, rotation); }

void Write(CPrinter& printer, const std::string& text) { printer.WriteString(text); }

} // namespace

int CDPLBasePrinter::Language() const { return m_pLabelFormat->m_nPrinterLanguage; }

int CDPLBasePrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE:
        return 8;
    case PRNCAP_REVERSE_TEXT:
        return 1;
    case PRNCAP_NATIVE_SYMBOLOGY:
        if (IsGraphicOnlySymbology(argument))
            return 0;
        break;
    default:
        break;
    }
    return CPrnProcessor::GetCapability(what, argument);
}

std::vector<CDPLBasePrinter::FormatPiece> CDPLBasePrinter::SplitQuantity(int sets, int copies)
{
    // A set of more copies than "^nn" holds goes in formats of at most 99 labels of one
    // value each.
    return SplitBatch(sets, copies, kMaxCopies, kMaxQuantity);
}

bool CDPLBasePrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                                  int batchKind)
{
    for (const FormatPiece& piece : SplitQuantity(sets, copies)) {
        BeginLabelFormat(printer, columns);
        EmitColumns(printer, first, piece.firstRow * columns, columns, batchKind, piece.copies);
        const FormatEnd& end = GetFormatEnd();
        std::string out;
        if (piece.copies > 1)
            AppendCommand(out, end.copies, piece.copies); // labels per counted value
        AppendCommand(out, end.quantity, piece.sets * piece.copies);
        Write(printer, out);
        if (printer.HasFailed())
            return false;
    }
    return true;
}

void CDPLBasePrinter::WriteImage(CPrinter& printer, const char* commands, const std::string& name,
                                 const std::vector<std::uint8_t>& image, const char* after) const
{
    std::string out;
    AppendCommand(out, commands, name.c_str(), name.c_str());
    out.append(image.begin(), image.end());
    out += after;
    Write(printer, out);
}

bool CDPLBasePrinter::DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap)
{
    // Delete the old image of that name in module A, then store the PCX image there.
    if (const std::vector<std::uint8_t> image = GetBitmapData(bitmap, BITMAPDATA_PCX); !image.empty())
        WriteImage(printer, "\x02xAG%s\r\x02IAP%s\r", name, image, "\r");
    return true;
}

void CDPLBasePrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CLabelFormat& f = *m_pLabelFormat;
    if (column > 0) {
        const long long pitch = static_cast<long long>(column) * (static_cast<long long>(f.m_sizeLabel.cx) + f.m_nColumnGap);
        point.x += m_pDoc->MmToDevicePoint(CPoint{static_cast<int>(std::clamp<long long>(pitch, INT_MIN, INT_MAX)), 0},
                                           nullptr).x;
    }
    // Rows count upwards from the bottom of the label.
    point.y = m_pDoc->MmToDevicePoint(CPoint{0, f.m_sizeLabel.cy}, nullptr).y - point.y;
    AdjustPoint(point);
}

void CDPLBasePrinter::AdjustPoint(CPoint& point)
{
    const CLabelFormat& f = *m_pLabelFormat;
    point.x = MulDiv(point.x, 100, f.m_nDpiX);
    point.y = MulDiv(point.y, 100, f.m_nDpiY);
}

void CDPLBasePrinter::ToDeviceUnits(CPoint& point)
{
    point.x = MmToInchHundredths(point.x);
    point.y = MmToInchHundredths(point.y);
}

CPoint CDPLBasePrinter::GetReferencePoint(const CRect& rect, int rotation) const
{
    // The corner at which DPL begins a field of each rotation.
    switch (static_cast<unsigned>(rotation) & 3U) {
    case 0: return {rect.left, rect.bottom};
    case 1: return {rect.right, rect.bottom};
    case 2: return {rect.right, rect.top};
    default: return {rect.left, rect.top};
    }
}

std::string CDPLBasePrinter::ConvertCode128Data(std::string_view data, int code128Mode) const
{
    return ConvertCode128(data, code128Mode, kDplCode128);
}

char CDPLBasePrinter::GetSizeChar(int n) const
{
    if (n < 10)
        return static_cast<char>('0' + std::max(n, 0));
    return static_cast<char>('A' + (n - 10));
}

char CDPLBasePrinter::GetBarcodeId(int symbology, int textPosition) const
{
    for (const auto& [sym, id] : kDplBarcodeIds) {
        if (sym == symbology)
            return textPosition == 0 ? id : static_cast<char>(id - 'A' + 'a');
    }
    return 0;
}

std::string CDPLBasePrinter::FormatTextRecord(char rotation, char id, char narrow, char wide, int height, int x,
                                              int y, std::string_view data) const
{
    std::string record;
    AppendCommand(record, "%c%c%c%c%03d%04d%04d", rotation, id, wide, narrow, height, y, x);
    record += data;
    record += "\r\n";
    return record;
}

std::string CDPLBasePrinter::FormatBarcodeRecord(char rotation, char id, int /*addOn*/, char narrow, char wide,
                                                 int height, int x, int y, std::string_view data) const
{
    // The digits the printer takes; it adds the check digit itself.
    switch (id) {
    case 'B': case 'b': data = data.substr(0, 11); break;
    case 'C': case 'c': data = data.size() > 1 ? data.substr(1, 6) : std::string_view(); break;
    case 'F': case 'f': data = data.substr(0, 12); break;
    case 'G': case 'g': data = data.substr(0, 7); break;
    default: break;
    }
    // These ids begin the symbol seven modules further along its bars.
    if (id == 'G' || id == 'b' || id == 'c' || id == 'f' || id == 'g') {
        const int o = MulDiv(7 * (narrow - '0'), 100, m_pLabelFormat->m_nDpiY);
        switch (rotation) {
        case '1': x += o; break;
        case '2': y -= o; break;
        case '3': x -= o; break;
        default: y += o; break;
        }
    }
    return FormatTextRecord(rotation, id, narrow, wide, height, x, y, data);
}

std::string CDPLBasePrinter::ScalableRecord(const char* format, char rotation, std::string_view code,
                                            const ScalableSize& size, int sizeField, int y, int x,
                                            std::string_view text, const char* end) const
{
    std::string record;
    AppendCommand(record, format, rotation, std::string(code).c_str(), GetSizeChar(size.widthMul),
                  GetSizeChar(size.heightMul), sizeField, y, x);
    record += text;
    record += end;
    return record;
}

std::string CDPLBasePrinter::FormatScalableTextRecord(char rotation, std::string_view code, int size, int widthScale,
                                                      int y, int x, std::string_view text) const
{
    const ScalableSize s = MatchScalableSize(size, widthScale, kDplScalableSizes);
    return ScalableRecord("%c%s%c%cA%02d%04d%04d", rotation, code, s, s.points, y, x, text, "\r\n");
}

std::string CDPLBasePrinter::FormatFontRecord(char rotation, std::string_view code, char widthChar, char heightChar,
                                              int y, int x, std::string_view text) const
{
    std::string record;
    AppendCommand(record, "%c%s%c%c000%04d%04d", rotation, std::string(code).c_str(), widthChar, heightChar, y, x);
    record += text;
    record += "\r\n";
    return record;
}

namespace {

// "+0n" or "-0n": the printer steps a counted field by n per label.
void AppendSerialStep(std::string& out, const CDrawObj& object, int repeat, int batchKind)
{
    if (object.m_nVariability != VARIABILITY_PRINTER_SERIAL || batchKind != BATCH_COUNTED ||
        object.GetVariables().empty())
        return;
    const int step = object.GetVariables().front()->GetPrinterStep(repeat);
    AppendCommand(out, "%c0%d\r\n", step >= 1 ? '+' : '-', std::abs(step));
}

} // namespace

bool CDPLBasePrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                                  int batchKind)
{
    const int symbology = barcode.m_nSymbology;
    const char id = GetBarcodeId(symbology, barcode.m_nTextPosition);
    if (id == 0)
        return true;
    const CLabelFormat& f = *m_pLabelFormat;
    CPoint size{0, barcode.m_nHeight};
    ToDeviceUnits(size);
    const int height = size.y;
    const int m = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const char narrow = GetSizeChar(m);
    const char wide = GetSizeChar(MulDiv(barcode.m_nRatio, m, 100));
    std::string data = NativeSymbolData(barcode, &label);
    if (symbology == SYM_CODE39)
        std::transform(data.begin(), data.end(), data.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    else if (symbology == SYM_CODE128)
        data = ConvertCode128Data(data, barcode.GetCode128Mode());
    const std::optional<std::string> guarded = GuardedSymbolData(data, kDplFieldGuard);
    if (!guarded) {
        LeaveFieldOut(); // a record end inside the data would run the rest as commands
        return false;
    }
    const char rotation = RotationDigit(barcode.m_nRotation);
    std::string out;
    if (barcode.m_bTransparent == 0)
        out += "A3\r\n"; // opaque: the field clears what lies under it
    if (IsEanUpcSymbology(symbology)) {
        const int band = (Language() == PL_DPL4 ? 4 : 3) * m;
        const int h = barcode.m_nTextPosition != 0 ? height : height - band;
        out += FormatBarcodeRecord(rotation, id, barcode.m_nAddOn, narrow, wide, h, x, y, *guarded);
    } else {
        out += FormatTextRecord(rotation, id, narrow, wide, height, x, y, *guarded);
    }
    AppendSerialStep(out, barcode, m_nPrinterRepeat, batchKind);
    if (barcode.m_bTransparent == 0)
        out += "A2\r\n";
    Write(printer, out);
    return true;
}

bool CDPLBasePrinter::EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text,
                               int batchKind)
{
    const FieldFont field = ResidentFontOf(*m_pDoc, object);
    if (field.font == nullptr)
        return true; // only resident fonts print as text records
    const CPrinterFontInfo& info = field.font->GetPrinterFont();
    const char rotation = RotationDigit(object.m_nRotation);
    const std::string data = GuardedText(PrinterTextBytes(text), kDplFieldGuard);

    // Attribute 3 writes opaque, 5 reversed; "A2" restores the transparent default.
    const auto* textObject = dynamic_cast<const CDrawText*>(&object);
    const char* attribute = object.m_bTransparent == 0                   ? "A3\r\n"
                          : textObject != nullptr && (textObject->m_nFontStyle & FONTSTYLE_REVERSE) != 0 ? "A5\r\n"
                                                                              : nullptr;
    std::string out;
    if (attribute != nullptr)
        out += attribute;
    if (info.code != "9") {
        const CSize cell = field.font->GetCellSize(field.widthScale, field.size, *m_pLabelFormat);
        const int heightMul = info.cellHeight > 0 ? cell.cy / info.cellHeight : 1;
        const int widthMul = info.cellWidth > 0 ? cell.cx / info.cellWidth : 1;
        out += FormatFontRecord(rotation, info.code, GetSizeChar(std::max(widthMul, 1)),
                                GetSizeChar(std::max(heightMul, 1)), y, x, data);
    } else {
        out += FormatScalableTextRecord(rotation, info.code, field.size, field.widthScale, y, x, data);
    }
    AppendSerialStep(out, object, m_nPrinterRepeat, batchKind);
    if (attribute != nullptr)
        out += "A2\r\n";
    Write(printer, out);
    return true;
}

bool CDPLBasePrinter::EmitLine(CPrinter& printer, int x, int y, int width, int height, int /*direction*/)
{
    std::string out;
    AppendCommand(out, "1X11000%04d%04dl%04d%04d\r\n", y, x, width, height);
    Write(printer, out);
    return true;
}

bool CDPLBasePrinter::EmitBox(CPrinter& printer, int x, int y, int width, int height, int border)
{
    // The border comes in dots; the record takes hundredths of an inch like the rest.
    const int b = MulDiv(border, 100, m_pLabelFormat->m_nDpiX);
    std::string out;
    AppendCommand(out, "1X11000%04d%04db%04d%04d%04d%04d\r\n", y, x, width, height, b, b);
    Write(printer, out);
    return true;
}

bool CDPLBasePrinter::EmitGraphic(CPrinter& printer, CDrawObj& object, int x, int y, const std::string& name)
{
    std::string out;
    if (object.m_bTransparent == 0)
        out += "A3\r\n";
    AppendCommand(out, "1Y11000%04d%04d%s\r\n", y, x, name.c_str());
    if (object.m_bTransparent == 0)
        out += "A2\r\n";
    Write(printer, out);
    return true;
}

} // namespace glyph
