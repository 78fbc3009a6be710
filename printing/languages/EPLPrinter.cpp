// The EPL2 driver (printer language 11): the job header, label formats with their
// print command, stored forms with printer counters, and the field commands that the
// PPLB dialect shares.
#include "printing/languages/EPLPrinter.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "objects/ObjectUnits.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/BatchSplit.h"
#include "printing/languages/Code128Walker.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/EplCommandRanges.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/FieldPlacement.h"
#include "printing/languages/RotationCodes.h"
#include "printing/languages/SettingsForm.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace glyph {

namespace {

// A command line ends at CR or LF; data fields are quoted, "\" escapes the next byte.
constexpr FieldGuard kEplFieldGuard{"\r\n", '"', '\\'};
// The counter values after "?" are plain lines.
constexpr FieldGuard kEplLineGuard{"\r\n", 0, 0};

// Code 128 data as plain characters: the printer chooses the code sets itself, so
// every annotation is dropped; "^^" is a data caret.
const Code128Syntax kEplCode128 = {
    .start = {"", "", ""},
    .caret = "^",
};

// Barcode type codes (the B command's p4).
constexpr std::pair<int, const char*> kEplBarcodeTypes[] = {
    {SYM_CODE39, "3"}, {SYM_CODE128, "1"}, {SYM_EAN13, "E30"}, {SYM_ITF25, "2"}, {SYM_CODE93, "9"},
    {SYM_UPCA, "UA0"}, {SYM_EAN8, "E80"},  {SYM_UPCE, "UE0"},  {SYM_CODABAR, "K"},
};
constexpr const char* kEplGs1_128 = "1E";

// The stored form of a printer-counted batch, and the counters EPL2 has in one form.
constexpr const char* kFormName = "GM0000";
// The largest count of "P": sets (p1) and copies of each label (p2), 1 to 65,535 in
// the maker's EPL2 programming manual.
constexpr int kMaxPrintCount = 65535;
constexpr int kMaxCounters = 10;
constexpr int kMaxCounterStep = 9;
constexpr int kMaxCounterDigits = 29;

int EplRotation(int rotation) { return RotationCode(kEplRotation, rotation) - '0'; }

// Every settings number the EPL2 header sends within the range the printer takes
// (EplCommandRanges.h).
int In(EplCommand command, long long value) { return EplCommandRange(command, 0).Clamp(value); }

void Write(CPrinter& printer, const std::string& text) { printer.WriteString(text); }

bool IsCounted(const CDrawObj& object, int batchKind)
{
    return object.m_nVariability == VARIABILITY_PRINTER_SERIAL && batchKind == BATCH_COUNTED &&
           !object.GetVariables().empty();
}

} // namespace

int CEPLPrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE:
        return IsEanUpcSymbology(argument) ? 4 : 8;
    case PRNCAP_NATIVE_SYMBOLOGY:
        if (IsGraphicOnlySymbology(argument))
            return 0;
        break;
    default:
        break;
    }
    return CPrnProcessor::GetCapability(what, argument);
}

int CEPLPrinter::ChooseLayoutMode()
{
    const int mode = CPrnProcessor::ChooseLayoutMode();
    if (mode != LAYOUT_COUNTED)
        return mode;
    int fields = 0;
    for (CDrawObj* object : m_objects) {
        if (object->m_nVariability != VARIABILITY_PRINTER_SERIAL || object->m_nPrintForm != PRINTFORM_NATIVE)
            continue;
        int counters = 1;
        if (const auto* barcode = dynamic_cast<const CDrawBarcode*>(object)) {
            const bool line = barcode->m_nTextPosition == BCTEXT_ABOVE || barcode->m_nTextPosition == BCTEXT_BELOW ||
                              (barcode->m_nTextPosition == BCTEXT_LIBRARY &&
                               GetCapability(PRNCAP_SEPARATE_READABLE, 0) == 1 && !barcode->m_strFaceName.empty());
            counters += line ? 1 : 0; // the readable line is a counted text of its own
        }
        fields += counters;
        if (!object->GetVariables().empty()) {
            const int step = object->GetVariables().front()->GetPrinterStep(m_nPrinterRepeat);
            if (std::abs(step) > kMaxCounterStep)
                return LAYOUT_VARIABLE;
        }
        if (object->GetPrintText(nullptr).size() > kMaxCounterDigits)
            return LAYOUT_VARIABLE;
    }
    const long long counters = static_cast<long long>(std::max(1, m_pLabelFormat->m_nColumns)) * fields;
    return counters > kMaxCounters ? LAYOUT_VARIABLE : mode;
}

CEPLPrinter::HeaderDots CEPLPrinter::GetHeaderDots() const
{
    const CLabelFormat& f = *m_pLabelFormat;
    const int columns = std::max(f.m_nColumns, 1);
    const long long width = static_cast<long long>(columns) * f.m_sizeLabel.cx +
                            static_cast<long long>(columns - 1) * f.m_nColumnGap;
    HeaderDots dots;
    dots.width = m_pDoc->MmToDevicePoint(CPoint{static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)), 0},
                                         nullptr).x;
    const CPoint size = m_pDoc->MmToDevicePoint(CPoint{0, f.m_sizeLabel.cy}, nullptr);
    dots.height = size.y;
    dots.gap = m_pDoc->MmToDevicePoint(CPoint{0, f.m_nRowGap}, nullptr).y;
    dots.offset = m_pDoc->MmToDevicePoint(f.m_ptOffset, nullptr);
    return dots;
}

bool CEPLPrinter::WriteJobHeader(CPrinter& printer)
{
    const DRIVERSETTINGS& s = S();
    const HeaderDots dots = GetHeaderDots();
    std::string out = "I8,1,001\r\n"; // 8-bit Latin 1 character set, country code 001
    if (s[EPLS_SKIP_SPEED] == 0)
        AppendCommand(out, "S%d\r\n", In(EplCommand::Speed, s[EPLS_SPEED]));
    AppendCommand(out, "q%d\r\n", dots.width); // print width
    out += "WN\r\nZB\r\n";                      // no Windows mode; print from the bottom
    if (s[EPLS_SKIP_DENSITY] == 0)
        AppendCommand(out, "D%d\r\n", In(EplCommand::Density, s[EPLS_DENSITY]));
    std::string options = s[EPLS_S_OPTION] != 0 ? "S" : "";
    if (s[EPLS_NO_D_OPTION] == 0)
        options += options.empty() ? "D" : ",D";
    if (s[EPLS_SKIP_MODE] == 0) {
        switch (s[EPLS_MODE]) {
        case 0:
            AppendCommand(out, "O%s\r\nJB\r\n", options.c_str()); // tear off, no top-of-form backup
            break;
        case 1:
        case 5:
            if (s[EPLS_MODE] == 1)
                options += options.empty() ? "N" : ",N";
            AppendCommand(out, "O%s\r\nJF\r\nj%d\r\n", options.c_str(), In(EplCommand::Backup, s[EPLS_MODE1_J]));
            break;
        case 2:
            AppendCommand(out, "O%s\r\nJF\r\nj%d\r\n", options.c_str(), In(EplCommand::Backup, s[EPLS_MODE2_J]));
            break;
        case 4: // cutter
            options += options.empty() ? "N,C" : ",N,C";
            AppendCommand(out, "O%s\r\nf%d\r\n", options.c_str(), In(EplCommand::CutPosition, s[EPLS_MODE4_F]));
            break;
        default:
            break;
        }
    }
    if (s[EPLS_SKIP_MEDIA] == 0) {
        // p3 with its sign: gap sensing takes only positive offsets (a stored negative
        // one goes out as +0), black-line sensing either sign.
        const auto p3 = [](EplCommand command, int v) {
            const int offset = In(command, v);
            return std::pair{offset < 0 ? '-' : '+', std::abs(offset)};
        };
        switch (s[EPLS_SENSING]) {
        case 0: AppendCommand(out, "Q%d,%d\r\n", In(EplCommand::FormLength, s[EPLS_FORM_LENGTH]), 0); break;
        case 1: {
            const auto [sign, offset] = p3(EplCommand::GapOffset, s[EPLS_GAP_OFFSET]);
            AppendCommand(out, "Q%d,%d%c%d\r\n", dots.height, dots.gap, sign, offset);
            break;
        }
        case 2: {
            const auto [sign, offset] = p3(EplCommand::MarkOffset, s[EPLS_MARK_OFFSET]);
            AppendCommand(out, "Q%d,B%d%c%d\r\n", dots.height, dots.gap, sign, offset);
            break;
        }
        default: break;
        }
    }
    if (dots.offset.x != 0 || dots.offset.y != 0)
        AppendCommand(out, "R%d,%d\r\n", std::max(dots.offset.x, 0), std::max(dots.offset.y, 0)); // reference point
    Write(printer, out);
    return true;
}

bool CEPLPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                              int batchKind)
{
    // "P" takes at most kMaxPrintCount sets of at most kMaxPrintCount copies: a larger
    // batch goes in several label formats, each from the data of its first row.
    for (const BatchPiece& piece :
         SplitBatch(sets, copies, kMaxPrintCount, std::int64_t{kMaxPrintCount} * copies)) {
        m_bStoringForm = false;
        m_strFormData.clear();
        const bool counted = batchKind == BATCH_COUNTED;
        if (counted) {
            // The form is stored anew for this label format: its counters number from 0.
            m_bStoringForm = true;
            m_runCounters[0] = 0;
            std::string out;
            AppendCommand(out, "FK\"%s\"\r\nFS\"%s\"\r\n", kFormName, kFormName); // delete, then store
            Write(printer, out);
        } else {
            Write(printer, "N\r\n"); // clear the image buffer
        }
        EmitColumns(printer, first, piece.firstRow * columns, columns, batchKind, piece.copies);
        if (counted) {
            std::string out;
            AppendCommand(out, "FE\r\nN\r\nFR\"%s\"\r\n?\r\n", kFormName); // end, run it, the counters' values
            out += m_strFormData;
            Write(printer, out);
            m_bStoringForm = false;
        }
        WritePrintCommand(printer, piece.sets, piece.copies);
        if (printer.HasFailed())
            return false;
    }
    return true;
}

void CEPLPrinter::WritePrintCommand(CPrinter& printer, int sets, int copies)
{
    std::string out;
    AppendCommand(out, "P%d,%d\r\n", sets, copies); // sets, each label copies times
    Write(printer, out);
}

bool CEPLPrinter::DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap)
{
    const std::vector<std::uint8_t> image = GetBitmapData(bitmap, BITMAPDATA_PCX);
    if (image.empty())
        return true;
    std::string out;
    AppendCommand(out, "GK\"%s\"\r\nGM\"%s\"%d\n", name.c_str(), name.c_str(), static_cast<int>(image.size()));
    out.append(image.begin(), image.end());
    out += "\r\n";
    Write(printer, out);
    return true;
}

void CEPLPrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    // Neither margin is added: the fine offset places the label.
    const CPoint origin = ColumnOrigin(*m_pDoc, *m_pLabelFormat, column, 0);
    point.Offset(origin.x, origin.y);
    AdjustPoint(point);
}

void CEPLPrinter::AdjustPoint(CPoint& /*point*/) {}

void CEPLPrinter::ToDeviceUnits(CPoint& point) { point = m_pDoc->MmToDevicePoint(point, nullptr); }

CPoint CEPLPrinter::GetReferencePoint(const CRect& rect, int rotation) const
{
    return RotatedFieldCorner(rect, rotation);
}

std::string CEPLPrinter::ConvertCode128Data(std::string_view data, int code128Mode) const
{
    return ConvertCode128(data, code128Mode, kEplCode128);
}

std::string CEPLPrinter::FormatLinearBarcode(int rotation, int x, int y, int code, int narrow, int wide, int height,
                                             char readable) const
{
    const bool code128 = code >= C128_AUTO && code <= GS1_128_ANNOTATED;
    const int symbology = code128 ? SYM_CODE128 : code;
    const char* type = "";
    for (const auto& [sym, name] : kEplBarcodeTypes)
        if (sym == symbology)
            type = code128 && code >= GS1_128_AUTO ? kEplGs1_128 : name;
    return FormatBarcodeCommand(rotation, x, y, symbology, type, narrow, wide, height, readable);
}

std::string CEPLPrinter::FormatBarcodeCommand(int rotation, int x, int y, int symbology, const char* type, int narrow,
                                              int wide, int height, char readable) const
{
    PlaceEanUpcSymbol(symbology, rotation, narrow, readable == '1', x, y, height);
    std::string out;
    AppendCommand(out, "B%d,%d,%d,%s,%d,%d,%d,%c,", x, y, EplRotation(rotation), type, narrow, wide, height,
                  readable == '1' ? 'B' : 'N');
    return out;
}

std::string CEPLPrinter::QuotedText(std::string_view text) { return GuardedText(text, kEplFieldGuard); }

std::optional<std::string> CEPLPrinter::QuotedSymbolData(std::string_view data)
{
    return GuardedSymbolData(data, kEplFieldGuard);
}

bool CEPLPrinter::CountedField(std::string& out, const CDrawObj& object, std::string_view value, int batchKind,
                               int& counter)
{
    counter = -1;
    if (!IsCounted(object, batchKind))
        return true;
    const std::optional<std::string> line = GuardedSymbolData(value, kEplLineGuard);
    if (!line || m_runCounters[0] >= kMaxCounters)
        return false;
    const int step = object.GetVariables().front()->GetPrinterStep(m_nPrinterRepeat);
    counter = m_runCounters[0]++;
    // Counter n: as many digits as the value, no justification, the step, no prompt.
    AppendCommand(out, "C%d,%d,N,%c%d,\"\"\r\n", counter, static_cast<int>(value.size()), step >= 0 ? '+' : '-',
                  std::abs(step));
    m_strFormData += *line;
    m_strFormData += "\r\n";
    return true;
}

bool CEPLPrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                              int batchKind)
{
    const CLabelFormat& f = *m_pLabelFormat;
    const int symbology = barcode.m_nSymbology;
    const int h = MmToDots(barcode.m_nHeight, f.m_nDpiY);
    const int n = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const int w = MulDiv(barcode.m_nRatio, n, 100);
    const char readable = barcode.m_nTextPosition == 0 ? '1' : '0';
    std::string data = NativeSymbolData(barcode, &label);
    if (symbology == SYM_CODE39)
        std::transform(data.begin(), data.end(), data.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    else if (symbology == SYM_UPCE && !data.empty())
        data.erase(0, 1); // the number system digit is the printer's
    const int code = symbology == SYM_CODE128 ? barcode.GetCode128Mode() : symbology;
    const std::string command = FormatLinearBarcode(barcode.m_nRotation, x, y, code, n, w, h, readable);

    std::string out;
    int counter = -1;
    if (!CountedField(out, barcode, data, batchKind, counter)) {
        LeaveFieldOut();
        return false;
    }
    if (counter >= 0) {
        AppendCommand(out, "%sC%d\r\n", command.c_str(), counter);
    } else {
        if (symbology == SYM_CODE128)
            data = ConvertCode128Data(data, barcode.GetCode128Mode());
        const std::optional<std::string> quoted = QuotedSymbolData(data);
        if (!quoted) {
            LeaveFieldOut(); // a line end inside the data would run the rest as commands
            return false;
        }
        out += command;
        out += '"';
        out += *quoted;
        out += "\"\r\n";
    }
    Write(printer, out);
    return true;
}

bool CEPLPrinter::EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind)
{
    const FieldFont field = ResidentFontOf(*m_pDoc, object);
    if (field.font == nullptr)
        return true; // only resident fonts print as text commands
    const CPrinterFontInfo& info = field.font->GetPrinterFont();
    const CSize cell = field.font->GetCellSize(field.widthScale, field.size, *m_pLabelFormat);
    const int across = info.cellWidth > 0 ? std::max(cell.cx / info.cellWidth, 1) : 1;
    const int along = info.cellHeight > 0 ? std::max(cell.cy / info.cellHeight, 1) : 1;
    // Multipliers are along the printer's axes: a quarter turn exchanges them.
    const bool turned = (static_cast<unsigned>(object.m_nRotation) & 1U) != 0;
    const int horizontal = turned ? along : across;
    const int vertical = turned ? across : along;
    const int rotation = EplRotation(object.m_nRotation);
    const std::string bytes = PrinterTextBytes(text);

    std::string out;
    int counter = -1;
    if (!CountedField(out, object, bytes, batchKind, counter)) {
        LeaveFieldOut();
        return false;
    }
    if (counter >= 0) {
        AppendCommand(out, "A%d,%d,%d,%s,%d,%d,N,C%d\r\n", x, y, rotation, info.code.c_str(), horizontal, vertical,
                      counter);
    } else {
        AppendCommand(out, "A%d,%d,%d,%s,%d,%d,N,\"", x, y, rotation, info.code.c_str(), horizontal, vertical);
        out += QuotedText(bytes);
        out += "\"\r\n";
    }
    Write(printer, out);
    return true;
}

bool CEPLPrinter::EmitLine(CPrinter& printer, int x, int y, int width, int height, int /*direction*/)
{
    std::string out;
    AppendCommand(out, "LO%d,%d,%d,%d\r\n", x, y, width, height); // line drawn black
    Write(printer, out);
    return true;
}

bool CEPLPrinter::EmitBox(CPrinter& printer, int x, int y, int width, int height, int border)
{
    std::string out;
    AppendCommand(out, "X%d,%d,%d,%d,%d\r\n", x, y, border, x + width, y + height);
    Write(printer, out);
    return true;
}

bool CEPLPrinter::EmitGraphic(CPrinter& printer, CDrawObj& /*object*/, int x, int y, const std::string& name)
{
    std::string out;
    AppendCommand(out, "GG%d,%d,\"%s\"\r\n", x, y, name.c_str());
    Write(printer, out);
    return true;
}

void RegisterEplPrinters()
{
    RegisterPrinterDriver(PL_EPL, [](CGMDoc& doc) { return std::make_unique<CEPLPrinter>(doc); });
    RegisterPrinterDriver(PL_PPLB, [](CGMDoc& doc) { return std::make_unique<CPPLBPrinter>(doc); });
    RegisterSettingsForm(PL_EPL, EplSettingsForm());
    RegisterSettingsForm(PL_PPLB, PplbSettingsForm());
}

} // namespace glyph
