// The SATO drivers (printer languages 9 and 17): the header frames, batches framed by
// STX ... ETX, the printer's numbering command, the field commands and the graphic encodings. The
// settings readers are in SatoSettings.cpp.
#include "printing/languages/SATOPrinter.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/GMFont.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/ObjectUnits.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/PrinterModels.h"
#include "printing/languages/BatchSplit.h"
#include "printing/languages/Code128Walker.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/FieldPlacement.h"
#include "printing/languages/PrinterBitmap.h"
#include "printing/languages/RotationCodes.h"
#include "printing/languages/SatoCommandRanges.h"
#include "printing/languages/SettingsForm.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace glyph {

namespace {

#define SATO_ESC "\x1b"
#define SATO_STX "\x02"
#define SATO_ETX "\x03"

// Every settings number the headers send within the range the printer takes
// (SatoCommandRanges.h).
int In(SatoCommand command, long long value) { return SatoCommandRange(command, 0).Clamp(value); }

// ESC starts a command, STX and ETX frame the job: data never carries them raw.
constexpr FieldGuard kSatoGuard{SATO_ESC SATO_STX SATO_ETX, 0, 0};

// Code 128 data: ">" and a letter for the start, code-set and function characters.
const Code128Syntax kSatoCode128 = {
    .start = {">G", ">H", ">I"},
    .fnc1 = ">F",
    .fnc2 = ">A",
    .fnc3 = ">@",
    .codeA = ">E",
    .codeB = ">D",
    .codeC = ">C",
    .shift = ">B",
    .caret = "^",
};
// The byte that begins every Code 128 control code; the language has no form of it as data.
constexpr char kCode128Escape = '>';

// Barcode commands by symbology. Narrow and wide are two digits, the height three.
enum class SatoSymbol {
    ratio,   // ESC "BT" kind narrow wide narrow wide, ESC "BW01" height data
    code128, // ESC "BG" narrow height data
    code93,  // ESC "BC" narrow height length data
    eanUpc,  // ESC "BD" kind narrow height, the digits without the check digit
};
struct SatoBarcode {
    int symbology;
    SatoSymbol form;
    const char* command;
    std::size_t digits; // EAN/UPC: the digits sent
};
constexpr SatoBarcode kSatoBarcodes[] = {
    {SYM_CODE39, SatoSymbol::ratio, "BT1", 0},   {SYM_CODE128, SatoSymbol::code128, "BG", 0},
    {SYM_EAN13, SatoSymbol::eanUpc, "BD3", 12},  {SYM_ITF25, SatoSymbol::ratio, "BT2", 0},
    {SYM_CODE93, SatoSymbol::code93, "BC", 0},   {SYM_UPCA, SatoSymbol::eanUpc, "BD3", 11},
    {SYM_EAN8, SatoSymbol::eanUpc, "BD4", 7},    {SYM_UPCE, SatoSymbol::eanUpc, "BDE", 6},
    {SYM_CODABAR, SatoSymbol::ratio, "BT0", 0},
};

// An EAN/UPC symbol with its digits printed separately: the symbol is shorter by the
// digit band and starts this many narrow modules further along its writing direction,
// {x, y} per rotation code 0-3 of the object.
constexpr int kEanUpcBand = 11;
constexpr int kEanUpcMoves[4][2] = {{-9, 0}, {0, 9}, {9, 0}, {0, -9}};

// The graphic encodings of the settings block.
constexpr int kEncodingPcx = 0;
constexpr int kEncodingBinary = 1;
constexpr int kEncodingHex = 2;

// The largest figures of the fixed-width fields.
constexpr int kMaxTwoDigits = 99;
constexpr int kMaxHeight = 999;
constexpr int kMaxFourDigits = 9999;

// The header.
constexpr int kSpeedUnit = 25400; // 1/25400 inch per second

// Print-head widths in dots by SATO model number; every other printer 832.
struct HeadRow {
    int firstModel;
    int lastModel;
    int dots;
};
constexpr HeadRow kSatoHeads[] = {{3, 4, 1248}, {5, 6, 1216}, {7, 8, 1984}};
constexpr int kDefaultHead = 832;
// Models whose speed command takes inches per second as they are; the others count
// from 0.
constexpr int kDirectSpeedModels[2] = {5, 8};

// Fixed values of a built-in FASA printer.
constexpr int kFasaCdFirst = 200;
constexpr int kFasaCdSecond = 3300;

bool Fits(long long value, long long largest) { return value >= 0 && value <= largest; }

bool IsCounted(const CDrawObj& object, int batchKind)
{
    return object.m_nVariability == VARIABILITY_PRINTER_SERIAL && batchKind == BATCH_COUNTED &&
           !object.GetVariables().empty();
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

std::string Frame(const std::string& commands) { return SATO_STX SATO_ESC "A" + commands + SATO_ESC "Z" SATO_ETX; }

} // namespace

int CSATOPrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE: return IsEanUpcSymbology(argument) ? 4 : 8;
    case PRNCAP_SEPARATE_READABLE: return 1;
    case PRNCAP_NATIVE_SYMBOLOGY:
        for (const SatoBarcode& b : kSatoBarcodes)
            if (b.symbology == argument)
                return 1;
        return 0;
    default: return CPrnProcessor::GetCapability(what, argument);
    }
}

std::string CSATOPrinter::BatchStart() const { return SATO_STX SATO_ESC "A"; }

std::string CSATOPrinter::BatchEnd(int rows) const
{
    std::string out;
    if (m_block && m_block->cutEveryBatch != 0)
        out += SATO_ESC "~A1";
    AppendCommand(out, SATO_ESC "Q%d" SATO_ESC "Z" SATO_ETX, rows);
    return out;
}

bool CSATOPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                               int batchKind)
{
    // The numbering command repeats each value up to 9999 times: a larger set goes
    // in label formats of one value each.
    for (const BatchPiece& piece : SplitBatch(sets, copies, kMaxFourDigits, INT_MAX)) {
        m_nRotation = '0';
        m_nFieldRepeat = Fits(m_nPrinterRepeat, kMaxFourDigits) ? std::max(1, m_nPrinterRepeat) : piece.copies;
        printer.WriteString(BatchStart());
        EmitColumns(printer, first, piece.firstRow * columns, columns, batchKind, piece.copies);
        printer.WriteString(BatchEnd(piece.sets * piece.copies));
        if (printer.HasFailed())
            return false;
    }
    return true;
}

bool CSATOPrinter::DownloadGraphic(CPrinter& /*printer*/, const std::string& name, const CMonoBitmap& bitmap)
{
    // The printer takes graphics with the field that places them: keep the bitmap.
    StoreGraphic(name, bitmap);
    return true;
}

void CSATOPrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CLabelFormat& f = *m_pLabelFormat;
    long long origin = f.m_rectMargins.left;
    if (column > 0)
        origin += static_cast<long long>(column) * (static_cast<long long>(f.m_sizeLabel.cx) + f.m_nColumnGap);
    const CPoint at = m_pDoc->MmToDevicePoint(
        CPoint{static_cast<int>(std::clamp<long long>(origin, INT_MIN, INT_MAX)), f.m_sizeLabel.cy}, nullptr);
    point.x = m_nTotalWidth - (point.x + at.x);
    point.y = at.y - point.y;
    AdjustPoint(point);
}

void CSATOPrinter::AdjustPoint(CPoint& /*point*/) {}

void CSATOPrinter::ToDeviceUnits(CPoint& point) { point = m_pDoc->MmToDevicePoint(point, nullptr); }

CPoint CSATOPrinter::GetReferencePoint(const CRect& rect, int rotation) const
{
    return RotatedFieldCorner(rect, rotation);
}

std::string CSATOPrinter::ConvertCode128Data(std::string_view data, int code128Mode) const
{
    return ConvertCode128(data, code128Mode, kSatoCode128);
}

void CSATOPrinter::Send(CPrinter& printer, char rotation, const std::string& field)
{
    std::string out;
    if (m_nRotation != rotation) {
        out += SATO_ESC "%";
        out += rotation;
        m_nRotation = rotation;
    }
    out += field;
    printer.WriteString(out);
}

bool CSATOPrinter::Position(std::string& out, int x, int y) const
{
    // Positions count back from the label's far edges, whose distance is the label's
    // size rounded to dots on its own: a field flush with that edge can land one dot
    // past it, and prints at the edge rather than being left off.
    if (x == -1)
        x = 0;
    if (y == -1)
        y = 0;
    if (!Fits(x, kMaxFourDigits) || !Fits(y, kMaxFourDigits))
        return false;
    AppendCommand(out, SATO_ESC "H%04d" SATO_ESC "V%04d", x, y);
    return true;
}

bool CSATOPrinter::Numbering(std::string& out, const CDrawObj& object, int batchKind) const
{
    if (!IsCounted(object, batchKind))
        return true;
    const int step = object.GetVariables().front()->GetPrinterStep(m_nPrinterRepeat);
    if (!Fits(std::abs(static_cast<long long>(step)), kMaxFourDigits))
        return false;
    // The repeat count is four characters padded with spaces, the step four digits.
    const std::string repeat = std::to_string(m_nFieldRepeat);
    AppendCommand(out, SATO_ESC "F%s%s%c%04d", std::string(4 - std::min<std::size_t>(repeat.size(), 4), ' ').c_str(),
                  repeat.c_str(), step < 0 ? '-' : '+', std::abs(step));
    return true;
}

bool CSATOPrinter::LeaveOff()
{
    LeaveFieldOut();
    return false;
}

bool CSATOPrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                               int batchKind)
{
    const SatoBarcode* type = nullptr;
    for (const SatoBarcode& b : kSatoBarcodes)
        if (b.symbology == barcode.m_nSymbology)
            type = &b;
    if (type == nullptr)
        return true; // not native: such barcodes reach the driver as graphics

    const CLabelFormat& f = *m_pLabelFormat;
    const int narrow = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const int wide = MulDiv(narrow, barcode.m_nRatio, 100);
    int height = MmToDots(barcode.m_nHeight, f.m_nDpiY);
    const int turn = static_cast<int>(static_cast<unsigned>(barcode.m_nRotation) & 3U);

    std::string data = NativeSymbolData(barcode, &label);
    switch (type->form) {
    case SatoSymbol::ratio:
        if (barcode.m_nSymbology == SYM_CODE39)
            data = "*" + Upper(data) + "*";
        break;
    case SatoSymbol::code128:
        if (data.find(kCode128Escape) != std::string::npos)
            return LeaveOff(); // the printer would read a data ">" as a start, code change or function
        data = ConvertCode128Data(data, barcode.GetCode128Mode());
        break;
    case SatoSymbol::code93: break;
    case SatoSymbol::eanUpc:
        if (barcode.m_nSymbology == SYM_UPCE && !data.empty())
            data.erase(0, 1); // the number-system digit is the printer's
        data.resize(std::min(data.size(), type->digits)); // the printer adds the check digit
        if (barcode.m_nTextPosition != BCTEXT_NONE) {
            height -= kEanUpcBand * narrow; // the digits print as their own text field
            x += kEanUpcMoves[turn][0] * narrow;
            y += kEanUpcMoves[turn][1] * narrow;
        }
        break;
    }
    // A height beyond three digits is held at the largest the command takes.
    height = std::clamp(height, 0, kMaxHeight);

    const std::optional<std::string> guarded = GuardedSymbolData(data, kSatoGuard);
    if (!guarded || !Fits(narrow, kMaxTwoDigits) || !Fits(wide, kMaxTwoDigits) ||
        (type->form == SatoSymbol::code93 && !Fits(static_cast<long long>(guarded->size()), kMaxTwoDigits)))
        return LeaveOff();

    std::string out;
    if (!Position(out, x, y) || !Numbering(out, barcode, batchKind))
        return LeaveOff();
    switch (type->form) {
    case SatoSymbol::ratio:
        AppendCommand(out, SATO_ESC "%s%02d%02d%02d%02d" SATO_ESC "BW01%03d", type->command, narrow, wide, narrow,
                      wide, height);
        break;
    case SatoSymbol::code128: AppendCommand(out, SATO_ESC "%s%02d%03d", type->command, narrow, height); break;
    case SatoSymbol::code93:
        AppendCommand(out, SATO_ESC "%s%02d%03d%02d", type->command, narrow, height,
                      static_cast<int>(guarded->size()));
        break;
    case SatoSymbol::eanUpc: AppendCommand(out, SATO_ESC "%s%02d%03d", type->command, narrow, height); break;
    }
    out += *guarded;
    Send(printer, RotationCode(kSatoRotation, turn), out);
    return true;
}

bool CSATOPrinter::EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind)
{
    const FieldFont field = ResidentFontOf(*m_pDoc, object);
    if (field.font == nullptr)
        return true; // only resident fonts print as text commands
    const CPrinterFontInfo& info = field.font->GetPrinterFont();
    const CSize cell = field.font->GetCellSize(field.widthScale, field.size, *m_pLabelFormat);
    // Whole multipliers of the base cell, at least 1 and at most the two digits.
    const int across = info.cellWidth > 0 ? std::clamp(cell.cx / info.cellWidth, 1, kMaxTwoDigits) : 1;
    const int along = info.cellHeight > 0 ? std::clamp(cell.cy / info.cellHeight, 1, kMaxTwoDigits) : 1;
    // Multipliers are along the printer's axes: a quarter turn exchanges them.
    const bool turned = (static_cast<unsigned>(object.m_nRotation) & 1U) != 0;

    std::string out;
    if (!Position(out, x, y) || !Numbering(out, object, batchKind))
        return LeaveOff();
    AppendCommand(out, SATO_ESC "PS" SATO_ESC "L%02d%02d" SATO_ESC "%s", turned ? along : across,
                  turned ? across : along, info.code.c_str());
    out += GuardedText(PrinterTextBytes(text), kSatoGuard);
    Send(printer, RotationCode(kSatoRotation, object.m_nRotation), out);
    return true;
}

bool CSATOPrinter::EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction)
{
    // The point is the line's corner nearest the label's origin; the printer draws
    // towards growing H and V, so the line starts its length and thickness back, as
    // a box does.
    std::string out;
    const bool horizontal = direction != 0;
    const int length = horizontal ? width : height;
    const int thickness = std::min(horizontal ? height : width, kMaxTwoDigits);
    if (!Fits(length, kMaxFourDigits) || !Fits(thickness, kMaxTwoDigits) || !Position(out, x - width, y - height))
        return LeaveOff();
    AppendCommand(out, SATO_ESC "FW%02d%c%04d", thickness, horizontal ? 'H' : 'V', length);
    Send(printer, '0', out);
    return true;
}

bool CSATOPrinter::EmitBox(CPrinter& printer, int x, int y, int width, int height, int border)
{
    // The engine hands the border in dots, like the rest of the geometry.
    border = std::min(border, kMaxTwoDigits);
    std::string out;
    if (!Fits(border, kMaxTwoDigits) || !Fits(width, kMaxFourDigits) || !Fits(height, kMaxFourDigits) ||
        !Position(out, x - width, y - height))
        return LeaveOff();
    AppendCommand(out, SATO_ESC "FW%02d%02dH%04dV%04d", border, border, width, height);
    Send(printer, '0', out);
    return true;
}

int CSATOPrinter::GraphicEncoding() const { return m_block ? m_block->graphicEncoding : kEncodingPcx; }

std::string CSATOPrinter::GraphicCommand(const CMonoBitmap& bitmap, int encoding) const
{
    std::string out;
    if (encoding == kEncodingPcx) {
        const std::vector<std::uint8_t> image = GetBitmapData(bitmap, BITMAPDATA_PCX);
        if (image.empty() || !Fits(static_cast<long long>(image.size()), 99999))
            return out;
        AppendCommand(out, SATO_ESC "GP%05d,", static_cast<int>(image.size()));
        out.append(image.begin(), image.end());
        return out;
    }
    if (encoding != kEncodingBinary && encoding != kEncodingHex)
        return out;
    // Rows of whole bytes, 1 = black, padded with white rows to a multiple of eight.
    PackedBitmap packed = PackBlackRows(bitmap);
    if (packed.IsEmpty())
        return out;
    const int rows = (packed.height + 7) / 8 * 8;
    if (!Fits(packed.rowBytes, 999) || !Fits(rows / 8, 999))
        return out;
    packed.bits.resize(static_cast<std::size_t>(packed.rowBytes) * static_cast<std::size_t>(rows), 0);
    if (encoding == kEncodingBinary) {
        AppendCommand(out, SATO_ESC "GB%03d%03d", packed.rowBytes, rows / 8);
        out.append(packed.bits.begin(), packed.bits.end());
    } else {
        AppendCommand(out, SATO_ESC "GH%03d%03d", packed.rowBytes, rows / 8);
        out += HexText(packed.bits);
    }
    return out;
}

bool CSATOPrinter::EmitGraphic(CPrinter& printer, CDrawObj& /*object*/, int x, int y, const std::string& name)
{
    const NameToBitmap* entry = FindGraphic(name);
    if (entry == nullptr || entry->bits.IsEmpty())
        return true; // nothing kept under the name: nothing to place
    const std::string graphic = GraphicCommand(entry->bits, GraphicEncoding());
    if (graphic.empty())
        return LeaveOff(); // too large for the command's figures
    std::string out;
    if (!Position(out, x, y))
        return LeaveOff();
    out += graphic;
    Send(printer, '2', out);
    return true;
}

// ---- the header

int CSATOPrinter::HeadWidth(int makerGroup, int model)
{
    if (makerGroup == MODELGROUP_SATO)
        for (const HeadRow& row : kSatoHeads)
            if (model >= row.firstModel && model <= row.lastModel)
                return row.dots;
    return kDefaultHead;
}

int CSATOPrinter::SpeedValue(int speed, int makerGroup, int model)
{
    const bool direct = makerGroup == MODELGROUP_SATO && model >= kDirectSpeedModels[0] && model <= kDirectSpeedModels[1];
    return MulDiv(speed, 1, kSpeedUnit) - (direct ? 0 : 1);
}

std::string CSATOPrinter::BaseReference(int headWidth)
{
    const CLabelFormat& f = *m_pLabelFormat;
    const long long columns = std::max(f.m_nColumns, 1);
    const long long width = columns * f.m_sizeLabel.cx + (columns - 1) * f.m_nColumnGap;
    m_nTotalWidth =
        m_pDoc->MmToDevicePoint(CPoint{static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)), 0}, nullptr).x;
    const CPoint offset = m_pDoc->MmToDevicePoint(f.m_ptOffset, nullptr);
    std::string out;
    AppendCommand(out, SATO_ESC "A3H%04dV%04d", std::abs(headWidth - offset.x - m_nTotalWidth), std::abs(offset.y));
    return out;
}

std::string CSATOPrinter::Header(const std::optional<BlockSettings>& block)
{
    // Without the system driver's settings the printer keeps its own speed and
    // darkness; the frames stay.
    std::string speed;
    std::string darkness;
    if (block && block->speed != 0)
        AppendCommand(speed, SATO_ESC "CS%d", In(SatoCommand::Speed, SpeedValue(block->speed, m_nMakerGroup, m_nPrinterModel)));
    if (block)
        AppendCommand(darkness, SATO_ESC "#E%d", In(SatoCommand::Darkness, block->darkness));
    return Frame(SATO_ESC "AR") + Frame(speed) + Frame(darkness) +
           Frame(BaseReference(HeadWidth(m_nMakerGroup, m_nPrinterModel)));
}

bool CSATOPrinter::WriteJobHeader(CPrinter& printer)
{
    m_block = ReadBlockSettings(m_pJobDevMode);
    printer.WriteString(Header(m_block));
    return true;
}

// ---- FASA: one frame for the whole job

std::string CFASAPrinter::BatchStart() const { return {}; }

std::string CFASAPrinter::BatchEnd(int rows) const
{
    std::string out;
    AppendCommand(out, SATO_ESC "Q%d" SATO_ESC "Z", rows);
    return out;
}

int CFASAPrinter::GraphicEncoding() const { return kEncodingPcx; }

bool CFASAPrinter::EndJob(CPrinter& printer)
{
    printer.WriteString(SATO_ETX);
    return true;
}

bool CFASAPrinter::LoadSettings(bool builtInPrinter)
{
    if (CPrnProcessor::LoadSettings(builtInPrinter)) {
        m_bHasSettings = true; // a built-in printer keeps its settings of property 300
        return true;
    }
    m_bHasSettings = ReadFasaSettings(*m_pSettings, m_pJobDevMode);
    return true;
}

bool CFASAPrinter::AdjustSettings(bool builtInPrinter)
{
    CSATOPrinter::AdjustSettings(builtInPrinter);
    DRIVERSETTINGS& s = *m_pSettings;
    s[FASA_CD_FIRST] = kFasaCdFirst;
    s[FASA_CD_SECOND] = kFasaCdSecond;
    s[FASA_CUTTER] = s[FASA_AFTER_PRINT] == 1 ? FASA_CUTTER_ON : FASA_CUTTER_OFF;
    return true;
}

std::string CFASAPrinter::Header(const DRIVERSETTINGS* settings)
{
    std::string out = SATO_STX SATO_ESC "A" SATO_ESC "AR";
    if (settings != nullptr) {
        const DRIVERSETTINGS& s = *settings;
        AppendCommand(out, SATO_ESC "CP%d", s[FASA_PRINT_METHOD] != 0 ? 1 : 0);
        if (s[FASA_SENSOR] >= 0 && s[FASA_SENSOR] <= 2)
            AppendCommand(out, SATO_ESC "CI%d", s[FASA_SENSOR]);
        AppendCommand(out, SATO_ESC "CS%d" SATO_ESC "#E%d" SATO_ESC "CD%d,%d", In(SatoCommand::FasaSpeed, s[FASA_SPEED]),
                      In(SatoCommand::FasaDarkness, s[FASA_DARKNESS]), In(SatoCommand::FasaDarknessPair, s[FASA_CD_FIRST]),
                      In(SatoCommand::FasaDarknessPair, s[FASA_CD_SECOND]));
        AppendCommand(out, SATO_ESC "E%c", s[FASA_CUTTER] == FASA_CUTTER_ON ? '1' : '0');
        if (s[FASA_CUTTER] == FASA_CUTTER_ON)
            AppendCommand(out, SATO_ESC "CB%c%d", s[FASA_OFFSET] < 0 ? '-' : '+',
                          std::abs(In(SatoCommand::FasaCutOffset, s[FASA_OFFSET] / 10)));
    }
    out += BaseReference(kDefaultHead);
    const CPoint size = m_pDoc->MmToDevicePoint(CPoint{m_pLabelFormat->m_sizeLabel.cx, m_pLabelFormat->m_sizeLabel.cy},
                                                nullptr);
    AppendCommand(out, SATO_ESC "A1%04d%04d", size.x, size.y);
    return out;
}

bool CFASAPrinter::WriteJobHeader(CPrinter& printer)
{
    printer.WriteString(Header(m_bHasSettings ? m_pSettings : nullptr));
    return true;
}

void RegisterSatoPrinters()
{
    RegisterPrinterDriver(PL_SATO, [](CGMDoc& doc) { return std::make_unique<CSATOPrinter>(doc); });
    RegisterPrinterDriver(PL_FASA, [](CGMDoc& doc) { return std::make_unique<CFASAPrinter>(doc); });
    RegisterSettingsForm(PL_SATO, SatoSettingsForm());
    RegisterSettingsForm(PL_FASA, FasaSettingsForm());
}

} // namespace glyph
