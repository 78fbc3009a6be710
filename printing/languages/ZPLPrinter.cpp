#include "printing/languages/ZPLPrinter.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "objects/ObjectUnits.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/RotationCodes.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/ZplCommandRanges.h"
#include "printing/languages/ZplFormat.h"

#include <algorithm>

namespace glyph {

namespace {

// Every field begins with the SI byte, then its origin.
constexpr const char* kFieldOrigin = "\x0F^FO%d,%d";

// ZPL's own interpretation line is left to the printer only for text position 0.
constexpr int kTextPositionDefault = 0;

// Native field commands by symbology, after the origin: the linear symbologies with
// module, ratio, orientation, height and interpretation line; EAN/UPC without ratio.
struct ZplSymbol {
    int symbology;
    const char* command;
    bool eanUpc;
    int sentDigits; // EAN/UPC: the digits sent, the printer adds the check digit
};
constexpr ZplSymbol kZplSymbols[] = {
    {SYM_CODE39, "^BY%d,%s^B3%c,N,%d,%c,N", false, 0},
    {SYM_CODE128, "^BY%d,%s^BC%c,%d,%c", false, 0},
    {SYM_ITF25, "^BY%d,%s^B2%c,%d,%c,N,N", false, 0},
    {SYM_CODE93, "^BY%d,%s^BA%c,%d,%c,N,N", false, 0},
    {SYM_CODABAR, "^BY%d,%s^BK%c,N,%d,%c,N", false, 0},
    {SYM_EAN13, "^BY%d^BE%c,%d,%c", true, 12},
    {SYM_UPCA, "^BY%d^BU%c,%d,%c", true, 11},
    {SYM_EAN8, "^BY%d^B8%c,%d,%c", true, 7},
    {SYM_UPCE, "^BY%d^B9%c,%d,%c", true, 7},
};

// Symbologies the library can draw that ZPL has no command for here: printed as graphics.

// The band the printer's interpretation line takes below an EAN/UPC symbol.
int InterpretationBand(int module)
{
    if (module <= 1)
        return 14;
    return module <= 3 ? 9 * module : 27;
}

// p of ^PQ: labels per pause or cut as label rows, at least 1 and no more than ^PQ takes.
int RowsOf(int labels, int columns)
{
    return ZplCommandRange(ZplCommand::PauseCount, 0).Clamp(labels < columns ? 1 : labels / std::max(columns, 1));
}

void Write(CPrinter& printer, const std::string& text) { printer.WriteString(text); }

} // namespace

int CZPLPrinter::GetCapability(int what, int argument) const
{
    if (what == PRNCAP_NATIVE_MODULE)
        return 10;
    if (what == PRNCAP_NATIVE_SYMBOLOGY && IsGraphicOnlySymbology(argument))
        return 0;
    return CPrnProcessor::GetCapability(what, argument);
}

bool CZPLPrinter::WriteJobHeader(CPrinter& printer)
{
    static constexpr const char* kBackfeed[] = {"~JSN", "~JSB", "~JSA", "~JSO"};
    static constexpr const char* kPrintMode[] = {"^MMT", "^MMP", "^MMR", "^MMC"};
    static constexpr char kFeedAction[] = {'F', 'N', 'L', 'C'};
    const DRIVERSETTINGS& s = S();
    const CLabelFormat& f = *m_pLabelFormat;
    // Every number within the range the printer takes (ZplCommandRanges.h).
    const auto in = [&f](ZplCommand command, int value) { return ZplCommandRange(command, f.m_nDpiX).Clamp(value); };
    std::string out = "^XA^SZ2^MCY"; // ZPL II, map clear
    if (s[ZPLS_WRITE_MEDIA_TYPE] == 0 && (s[ZPLS_MEDIA_TYPE] == 0 || s[ZPLS_MEDIA_TYPE] == 1))
        out += s[ZPLS_MEDIA_TYPE] == 0 ? "^MTD" : "^MTT";
    if (s[ZPLS_WRITE_TEAR_OFF] == 0)
        AppendCommand(out, "~TA%03d", in(ZplCommand::TearOff, s[ZPLS_TEAR_OFF])); // fewer than 3 characters are ignored
    if (s[ZPLS_BACKFEED] >= 0 && s[ZPLS_BACKFEED] <= 3) {
        out += kBackfeed[s[ZPLS_BACKFEED]];
    } else if (s[ZPLS_BACKFEED] == 4) {
        AppendCommand(out, "~JS%d", in(ZplCommand::BackfeedPercent, s[ZPLS_BACKFEED_PERCENT])); // steps of ten
    }
    if (s[ZPLS_WRITE_DARKNESS] == 0) {
        if (s[ZPLS_DARKNESS_IS_RELATIVE] != 0)
            AppendCommand(out, "^MD%d", in(ZplCommand::MediaDarkness, s[ZPLS_RELATIVE_DARKNESS]));
        else // ZPL II sets the absolute darkness with ~SD; ^MD0 drops a relative one
            AppendCommand(out, "~SD%02d^MD0", in(ZplCommand::SetDarkness, s[ZPLS_ABSOLUTE_DARKNESS]));
    }
    if (s[ZPLS_WRITE_LABEL_TOP] == 0)
        AppendCommand(out, "^LT%d", in(ZplCommand::LabelTop, s[ZPLS_LABEL_TOP]));
    if (s[ZPLS_PRINT_MODE] >= 1 && s[ZPLS_PRINT_MODE] <= 4)
        out += kPrintMode[s[ZPLS_PRINT_MODE] - 1];
    if (s[ZPLS_WRITE_MEDIA_FEED] == 0) {
        out += "^MF";
        if (s[ZPLS_FEED_AT_POWER_UP] >= 0 && s[ZPLS_FEED_AT_POWER_UP] <= 3) {
            out += kFeedAction[s[ZPLS_FEED_AT_POWER_UP]];
            out += ',';
        }
        if (s[ZPLS_FEED_AT_HEAD_CLOSE] >= 0 && s[ZPLS_FEED_AT_HEAD_CLOSE] <= 3)
            out += kFeedAction[s[ZPLS_FEED_AT_HEAD_CLOSE]];
    }
    if (s[ZPLS_REPRINT] == 0 || s[ZPLS_REPRINT] == 1)
        out += s[ZPLS_REPRINT] == 0 ? "^JZY" : "^JZN";
    // The print width is the labels' width. Where the left margin and the fine offset
    // move the columns right (ApplyLabelOrigin), it reaches the right edge of the
    // last column as its fields are placed: the printer prints nothing past ^PW.
    const int columns = std::max(f.m_nColumns, 1);
    const long long labels = static_cast<long long>(columns) * f.m_sizeLabel.cx +
                             static_cast<long long>(columns - 1) * f.m_nColumnGap;
    long long width = MmToDots(static_cast<int>(std::clamp<long long>(labels, INT_MIN, INT_MAX)), f.m_nDpiX);
    if (static_cast<long long>(f.m_ptOffset.x) + f.m_rectMargins.left > 0) {
        CPoint lastColumn{0, 0};
        ApplyLabelOrigin(lastColumn, columns - 1);
        width = std::max(width, static_cast<long long>(lastColumn.x) + MmToDots(f.m_sizeLabel.cx, f.m_nDpiX));
    }
    AppendCommand(out, "^PW%d", static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)));
    if (s[ZPLS_WRITE_TRACKING] == 0) {
        if (s[ZPLS_TRACKING] == 0)
            AppendCommand(out, "^MNN^LL%d", MmToDots(f.m_sizeLabel.cy + f.m_nRowGap, f.m_nDpiX));
        else if (s[ZPLS_TRACKING] == 1)
            out += "^MNW";
        else if (s[ZPLS_TRACKING] == 2)
            out += "^MNM";
    }
    if (s[ZPLS_WRITE_SPEEDS] == 0)
        AppendCommand(out, "^PR%d,%d,%d", in(ZplCommand::PrintSpeed, s[ZPLS_PRINT_SPEED]),
                      in(ZplCommand::SlewSpeed, s[ZPLS_SLEW_SPEED]), in(ZplCommand::BackfeedSpeed, s[ZPLS_BACKFEED_SPEED]));
    out += "^PMN^PON^JMA^LH0,0^LRN^XZ\n"; // no mirror, normal orientation, full dots, home 0,0
    Write(printer, out);
    return true;
}

bool CZPLPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                              int batchKind)
{
    Write(printer, "^XA");
    for (int c = 0; c < columns; ++c) {
        CLabelNo label;
        label.CopyFrom(first);
        label.m_nIndex += c;
        GetLabelNo(&label);
        EmitLabel(printer, label, c, batchKind, copies);
    }
    const DRIVERSETTINGS& s = S();
    const int formats = sets * copies;
    const int labelCopies = m_pLabelFormat->m_nCopies;
    std::string out;
    if (s[ZPLS_PRINT_MODE] == 4) {
        // A cut mode the printer does not know would lose the quantity: cut every row.
        const int cut = s[ZPLS_CUT_MODE] >= 0 && s[ZPLS_CUT_MODE] <= 3 ? s[ZPLS_CUT_MODE] : 0;
        switch (cut) {
        case 0: AppendCommand(out, "^PQ%d,1,%d,", formats, copies); break;
        case 1: AppendCommand(out, "^PQ%d,%d,%d,", formats, RowsOf(labelCopies, columns), copies); break;
        case 2: AppendCommand(out, "^PQ%d,0,%d,", formats, copies); break;
        default: AppendCommand(out, "^PQ%d,%d,%d,", formats, RowsOf(s[ZPLS_CUT_COUNT], columns), copies); break;
        }
        out += s[ZPLS_NO_PAUSE_OVERRIDE] != 0 ? "N\n^XZ" : "Y\n^XZ";
    } else {
        // A pause mode the printer does not know would leave the format open: no pause.
        const int pause = s[ZPLS_PAUSE_MODE] >= 0 && s[ZPLS_PAUSE_MODE] <= 4 ? s[ZPLS_PAUSE_MODE] : 0;
        switch (pause) {
        case 1: AppendCommand(out, "^PQ%d,1,%d,N\n^XZ", formats, copies); break;
        case 3: AppendCommand(out, "^PQ%d,%d,%d,N\n^XZ", formats, RowsOf(s[ZPLS_PAUSE_COUNT], columns), copies); break;
        case 4: AppendCommand(out, "^PQ%d,%d,%d,N\n^XZ", formats, RowsOf(labelCopies, columns), copies); break;
        default: AppendCommand(out, "^PQ%d,0,%d,Y\n^XZ", formats, copies); break;
        }
    }
    Write(printer, out);
    return true;
}

bool CZPLPrinter::EndJob(CPrinter& printer)
{
    if (S()[ZPLS_PRINT_MODE] == 4 && S()[ZPLS_CUT_MODE] == 2)
        Write(printer, "^XA^MMC^PH^XZ"); // the one cut after the last label
    return true;
}

bool CZPLPrinter::DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap)
{
    Write(printer, "~DG" + name + "," + GetGraphicText(bitmap, S()[ZPLS_COMPRESS_GRAPHICS] != 0 ? 1 : 0, 0));
    return true;
}

std::string CZPLPrinter::GetGraphicText(const CMonoBitmap& bitmap, int compress, int /*unused*/) const
{
    return ZplGraphicText(bitmap, compress != 0);
}

void CZPLPrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CLabelFormat& f = *m_pLabelFormat;
    const long long x = static_cast<long long>(f.m_ptOffset.x) + f.m_rectMargins.left +
                        static_cast<long long>(column) * (static_cast<long long>(f.m_sizeLabel.cx) + f.m_nColumnGap);
    // The top margin is not added: the printer's label top is the label's edge.
    const CPoint origin = m_pDoc->MmToDevicePoint(
        CPoint{static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)), f.m_ptOffset.y}, nullptr);
    point.Offset(origin.x, origin.y);
    AdjustPoint(point);
}

void CZPLPrinter::AdjustPoint(CPoint& /*point*/) {}

void CZPLPrinter::ToDeviceUnits(CPoint& point) { point = m_pDoc->MmToDevicePoint(point, nullptr); }

CPoint CZPLPrinter::GetReferencePoint(const CRect& rect, int /*rotation*/) const
{
    return rect.TopLeft(); // ZPL anchors every field at its top-left corner
}

std::string CZPLPrinter::ConvertCode128Data(std::string_view data, int code128Mode) const
{
    return ConvertCode128(data, code128Mode, kZplCode128);
}

void CZPLPrinter::AppendData(std::string& out, const CDrawObj& object, std::string_view data, int batchKind) const
{
    if (object.m_nVariability == VARIABILITY_PRINTER_SERIAL && batchKind == BATCH_COUNTED &&
        !object.GetVariables().empty()) {
        const int step = object.GetVariables().front()->GetPrinterStep(m_nPrinterRepeat);
        AppendZplFieldData(out, data, &step);
    } else {
        AppendZplFieldData(out, data);
    }
}

bool CZPLPrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                              int batchKind)
{
    const auto* symbol = std::find_if(std::begin(kZplSymbols), std::end(kZplSymbols),
                                      [&](const ZplSymbol& z) { return z.symbology == barcode.m_nSymbology; });
    if (symbol == std::end(kZplSymbols))
        return true;
    const CLabelFormat& f = *m_pLabelFormat;
    const int module = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const int height = MmToDots(barcode.m_nHeight, f.m_nDpiY);
    const char orientation = RotationCode(kZplRotation, barcode.m_nRotation);
    const char line = barcode.m_nTextPosition == kTextPositionDefault ? 'Y' : 'N';
    std::string data = NativeSymbolData(barcode, PrintTextOf(barcode, label));
    std::string out;
    if (symbol->eanUpc) {
        const int band = line == 'Y' ? InterpretationBand(module) : 0;
        // The origin moves past the nine modules of the number system digit, and past
        // the interpretation band for the turns that put it first.
        const int along = 9 * module;
        switch (static_cast<unsigned>(barcode.m_nRotation) & 3U) {
        case 0: x += along; break;
        case 1: y += along; break;
        case 2: x += along; y += band; break;
        default: x += band; y += along; break;
        }
        AppendCommand(out, kFieldOrigin, x, y);
        AppendCommand(out, symbol->command, module, orientation, height - band, line);
        data.resize(std::min<std::size_t>(data.size(), static_cast<std::size_t>(symbol->sentDigits)));
    } else {
        AppendCommand(out, kFieldOrigin, x, y);
        AppendCommand(out, symbol->command, module, RatioText(barcode.m_nRatio).c_str(), orientation, height, line);
        if (barcode.m_nSymbology == SYM_CODE128)
            data = ConvertCode128Data(data, barcode.GetCode128Mode());
        else if (barcode.m_nSymbology == SYM_CODE39)
            // The library draws lower-case Code 39 data upper-cased; so must the printer.
            std::transform(data.begin(), data.end(), data.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    }
    AppendData(out, barcode, data, batchKind);
    Write(printer, out);
    return true;
}

bool CZPLPrinter::EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind)
{
    const FieldFont field = ResidentFontOf(*m_pDoc, object);
    const CGMFont* font = field.font;
    if (font == nullptr)
        return true; // only resident fonts print as text fields
    const CSize cell = font->GetCellSize(field.widthScale, field.size, *m_pLabelFormat);
    const std::string& code = font->GetPrinterFont().code;
    const int rotation = static_cast<int>(static_cast<unsigned>(object.m_nRotation) & 3U);
    if (code == "0") {
        // The scalable font's cell starts above its characters: move to where the
        // editor shows them.
        switch (rotation) {
        case 0: y += cell.cy / 6; break;
        case 1: x += cell.cy / 6; break;
        case 2: y -= cell.cy / 15; break;
        default: x -= cell.cy / 15; break;
        }
    }
    std::string out;
    AppendCommand(out, kFieldOrigin, x, y);
    AppendCommand(out, "^A%s%c,%d,%d", code.c_str(), RotationCode(kZplRotation, rotation), cell.cy, cell.cx);
    AppendData(out, object, PrinterTextBytes(text), batchKind);
    Write(printer, out);
    return true;
}

bool CZPLPrinter::EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction)
{
    // A line is a box as thick as the line is across its direction.
    std::string out;
    AppendCommand(out, kFieldOrigin, x, y);
    if (direction != 0)
        AppendCommand(out, "^GB%d,0,%d", width, height);
    else
        AppendCommand(out, "^GB0,%d,%d", height, width);
    Write(printer, out);
    return true;
}

bool CZPLPrinter::EmitBox(CPrinter& printer, int x, int y, int width, int height, int border)
{
    std::string out;
    AppendCommand(out, kFieldOrigin, x, y);
    AppendCommand(out, "^GB%d,%d,%d", width, height, border);
    Write(printer, out);
    return true;
}

bool CZPLPrinter::EmitGraphic(CPrinter& printer, CDrawObj& /*object*/, int x, int y, const std::string& name)
{
    std::string out;
    AppendCommand(out, kFieldOrigin, x, y);
    out += "^XG" + name;
    Write(printer, out);
    return true;
}

void RegisterZplPrinter()
{
    RegisterPrinterDriver(PL_ZPL, [](CGMDoc& doc) { return std::make_unique<CZPLPrinter>(doc); });
    RegisterSettingsForm(PL_ZPL, ZplSettingsForm());
}

} // namespace glyph
