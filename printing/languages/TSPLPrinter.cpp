// The TSPL driver (printer language 3): label batches between "CLS" and "PRINT",
// printer counters, and the field commands; the second form (14) shares them all.
#include "printing/languages/TSPLPrinter.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/GMFont.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "objects/ObjectUnits.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/Code128Walker.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/FieldPlacement.h"
#include "printing/languages/RotationCodes.h"
#include "printing/languages/SettingsForm.h"

#include <algorithm>

namespace glyph {

namespace {

// A command line ends at CR or LF, and a string at NUL; strings are quoted and a quote
// inside one is written as \["], so the guard only keeps those bytes out.
constexpr FieldGuard kTsplLineGuard{std::string_view("\r\n\0", 3), 0, 0};
constexpr std::string_view kTsplQuote = "\\[\"]";

// Code 128 data of the "128M" type: "!nnn" for the start, function and code-set
// characters.
const Code128Syntax kTsplCode128 = {
    .start = {"!103", "!104", "!105"},
    .fnc1 = "!102",
    .fnc2 = "!097",
    .fnc3 = "!096",
    .codeA = "!101",
    .codeB = "!100",
    .codeC = "!099",
    .shift = "!098",
    .caret = "^",
};
// The byte that begins every "128M" control code; the type has no form of it as data.
constexpr char kCode128Escape = '!';

// The quoted type of the BARCODE command.
constexpr std::pair<int, const char*> kTsplBarcodeTypes[] = {
    {SYM_CODE39, "39"}, {SYM_CODE128, "128M"}, {SYM_EAN13, "EAN13"}, {SYM_ITF25, "25"}, {SYM_CODE93, "93"},
    {SYM_UPCA, "UPCA"}, {SYM_EAN8, "EAN8"},    {SYM_UPCE, "UPCE"},   {SYM_CODABAR, "CODA"},
};

int TsplRotation(int rotation) { return RotationDegrees(kTsplRotation, rotation); }

// Data inside a quoted string: every quote as \["].
std::string QuoteInside(std::string_view data)
{
    std::string out;
    out.reserve(data.size());
    for (char c : data) {
        if (c == '"')
            out += kTsplQuote;
        else
            out += c;
    }
    return out;
}

bool IsCounted(const CDrawObj& object, int batchKind)
{
    return object.m_nVariability == VARIABILITY_PRINTER_SERIAL && batchKind == BATCH_COUNTED &&
           !object.GetVariables().empty();
}

} // namespace

std::string CTPSLPrinter::GetFormCommand(int formCode) const
{
    switch (formCode) {
    case FORMCMD_RUN: return "RUN \"%s.BAS\"\r\n";
    case FORMCMD_DELETE_ALL: return "KILL F,\"*\"\r\n";
    case FORMCMD_AUTORUN: return "AUTO";
    default: return {};
    }
}

int CTPSLPrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE:
        return IsEanUpcSymbology(argument) ? 8 : 10;
    case PRNCAP_NATIVE_SYMBOLOGY:
        if ((argument >= 10 && argument <= 13) || (argument >= 19 && argument <= 22) ||
            IsGraphicOnlySymbology(argument))
            return 0;
        break;
    case PRNCAP_FORM_RUN:
    case PRNCAP_FORM_DELETE:
    case PRNCAP_FORM_AUTORUN:
    case PRNCAP_FORM_QUANTITY:
        return 1;
    default:
        break;
    }
    return CPrnProcessor::GetCapability(what, argument);
}

bool CTPSLPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                               int batchKind)
{
    printer.WriteString("CLS\r\n");
    EmitColumns(printer, first, 0, columns, batchKind, copies);
    std::string out;
    AppendCommand(out, "PRINT %d,%d\r\n", sets, copies);
    printer.WriteString(out);
    return true;
}

bool CTPSLPrinter::DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap)
{
    // The graphic stays in the printer's memory for the rest of the job.
    const std::vector<std::uint8_t> image = GetBitmapData(bitmap, BITMAPDATA_PCX);
    if (image.empty())
        return true;
    std::string out;
    AppendCommand(out, "DOWNLOAD \"%s.PCX\",%d,", name.c_str(), static_cast<int>(image.size()));
    out.append(image.begin(), image.end());
    printer.WriteString(out);
    return true;
}

void CTPSLPrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CPoint origin = ColumnOrigin(*m_pDoc, *m_pLabelFormat, column, m_pLabelFormat->m_rectMargins.left);
    point.Offset(origin.x, origin.y);
    AdjustPoint(point);
}

void CTPSLPrinter::AdjustPoint(CPoint& /*point*/) {}

void CTPSLPrinter::ToDeviceUnits(CPoint& point) { point = m_pDoc->MmToDevicePoint(point, nullptr); }

CPoint CTPSLPrinter::GetReferencePoint(const CRect& rect, int rotation) const
{
    return RotatedFieldCorner(rect, rotation);
}

std::string CTPSLPrinter::ConvertCode128Data(std::string_view data, int code128Mode) const
{
    return ConvertCode128(data, code128Mode, kTsplCode128);
}

int CTPSLPrinter::CountedField(std::string& out, const CDrawObj& object, const std::string& quotedValue,
                               int batchKind)
{
    if (!IsCounted(object, batchKind))
        return -1;
    const int step = object.GetVariables().front()->GetPrinterStep(m_nPrinterRepeat);
    const int counter = m_runCounters[0]++;
    AppendCommand(out, "SET COUNTER @%d %d\r\n@%d= \"%s\"\r\n", counter, step, counter, quotedValue.c_str());
    return counter;
}

bool CTPSLPrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                               int batchKind)
{
    const CLabelFormat& f = *m_pLabelFormat;
    const int symbology = barcode.m_nSymbology;
    const char* type = nullptr;
    for (const auto& [sym, name] : kTsplBarcodeTypes)
        if (sym == symbology)
            type = name;
    if (type == nullptr)
        return true; // not native: such barcodes reach the driver as graphics

    const int narrow = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const int wide = MulDiv(narrow, barcode.m_nRatio, 100);
    int height = MmToDots(barcode.m_nHeight, f.m_nDpiY);
    const char readable = barcode.m_nTextPosition == 0 ? '1' : '0';
    const int rotation = barcode.m_nRotation;

    std::string data = NativeSymbolData(barcode, &label);
    if (symbology == SYM_CODE39)
        std::transform(data.begin(), data.end(), data.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    else if (symbology == SYM_CODE128) {
        if (data.find(kCode128Escape) != std::string::npos) {
            LeaveFieldOut(); // the printer would read a data "!" and the digits after it as a control code
            return false;
        }
        data = ConvertCode128Data(data, barcode.GetCode128Mode());
    }
    else if (symbology == SYM_UPCE && !data.empty())
        data.erase(0, 1); // the number-system digit is the printer's
    const std::optional<std::string> guarded = GuardedSymbolData(data, kTsplLineGuard);
    if (!guarded) {
        LeaveFieldOut(); // a line end inside the data would run the rest as commands
        return false;
    }
    const std::string quoted = QuoteInside(*guarded);

    PlaceEanUpcSymbol(symbology, rotation, narrow, readable == '1', x, y, height);

    std::string out;
    const int counter = CountedField(out, barcode, quoted, batchKind);
    AppendCommand(out, "BARCODE %d,%d,\"%s\",%d,%c,%d,%d,%d,", x, y, type, height, readable, TsplRotation(rotation),
                  narrow, wide);
    if (counter >= 0)
        AppendCommand(out, "@%d\r\n", counter);
    else
        AppendCommand(out, "\"%s\"\r\n", quoted.c_str());
    printer.WriteString(out);
    return true;
}

bool CTPSLPrinter::EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind)
{
    const FieldFont field = ResidentFontOf(*m_pDoc, object);
    if (field.font == nullptr)
        return true; // only resident fonts print as text commands
    const CPrinterFontInfo& info = field.font->GetPrinterFont();
    const FontMagnification m = ResidentFontMagnification(field, *m_pLabelFormat, object.m_nRotation);
    const std::string quoted = QuoteInside(GuardedText(PrinterTextBytes(text), kTsplLineGuard));

    std::string out;
    const int counter = CountedField(out, object, quoted, batchKind);
    AppendCommand(out, "TEXT %d,%d,\"%s\",%d,%d,%d,", x, y, info.code.c_str(), TsplRotation(object.m_nRotation),
                  m.horizontal, m.vertical);
    if (counter >= 0)
        AppendCommand(out, "@%d\r\n", counter);
    else
        AppendCommand(out, "\"%s\"\r\n", quoted.c_str());
    printer.WriteString(out);
    return true;
}

bool CTPSLPrinter::EmitLine(CPrinter& printer, int x, int y, int width, int height, int /*direction*/)
{
    std::string out;
    AppendCommand(out, "BAR %d,%d,%d,%d\r\n", x, y, width, height); // the thickness is in the width or height
    printer.WriteString(out);
    return true;
}

bool CTPSLPrinter::EmitBox(CPrinter& printer, int x, int y, int width, int height, int border)
{
    // The engine hands the border in dots, like the rest of the geometry.
    std::string out;
    AppendCommand(out, "BOX %d,%d,%d,%d,%d\r\n", x, y, x + width, y + height, border);
    printer.WriteString(out);
    return true;
}

bool CTPSLPrinter::EmitGraphic(CPrinter& printer, CDrawObj& /*object*/, int x, int y, const std::string& name)
{
    std::string out;
    AppendCommand(out, "PUTPCX %d,%d,\"%s.PCX\"\r\n", x, y, name.c_str());
    printer.WriteString(out);
    return true;
}

void RegisterTsplPrinters()
{
    RegisterPrinterDriver(PL_TSPL, [](CGMDoc& doc) { return std::make_unique<CTPSLPrinter>(doc); });
    RegisterPrinterDriver(PL_TSC, [](CGMDoc& doc) { return std::make_unique<CTSCPrinter>(doc); });
    RegisterSettingsForm(PL_TSPL, TsplSettingsForm());
    RegisterSettingsForm(PL_TSC, TscSettingsForm());
}

} // namespace glyph
