// The EZPL driver (printer language 6): the job header from the system driver's
// settings, batches between "^L" and "E", printer counters and the field commands.
#include "printing/languages/EZPLPrinter.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/GMFont.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "objects/ObjectUnits.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/BatchSplit.h"
#include "printing/languages/Code128Walker.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/EzplCommandRanges.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/FieldPlacement.h"
#include "printing/languages/RotationCodes.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/ScalableSize.h"
#include "services/DevMode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace glyph {

namespace {

// A command ends at CR or LF, and "^" in a field would start a counter reference:
// text shows them as spaces, symbol data holding one is left off.
constexpr FieldGuard kEzplGuard{"\r\n^", 0, 0};

// Code 128 data: the start letter, "&" escapes for function and code-set
// characters, "&&" a data "&".
constexpr std::pair<char, std::string_view> kEzplCode128Data[] = {{'&', "&&"}};
const Code128Syntax kEzplCode128 = {
    .start = {"A", "B", "C"},
    .fnc1 = "&G",
    .fnc2 = "&B",
    .fnc3 = "&A",
    .codeA = "&F",
    .codeB = "&E",
    .codeC = "&D",
    .shift = "&C",
    .caret = "^",
    .data = kEzplCode128Data,
};

constexpr std::pair<int, const char*> kEzplBarcodeTypes[] = {
    {SYM_CODE39, "A"}, {SYM_CODE128, "Q2"}, {SYM_EAN13, "E"}, {SYM_ITF25, "N"}, {SYM_CODE93, "P"},
    {SYM_UPCA, "H"},   {SYM_EAN8, "B"},     {SYM_UPCE, "K"},  {SYM_CODABAR, "O"},
};

// The scalable font's letters by point size, "A" 6 to "H" 30.
constexpr int kScalableSizes[] = {6, 8, 10, 12, 14, 18, 24, 30};
constexpr char kScalableCode = '9';

// Settings of the system driver's private part: offsets by dmSpecVersion 0x0400 and 0x0401.
struct SettingOffsets {
    std::uint16_t spec;
    std::size_t continuous, blackMark, darkness, speed, flags, stopPosition, mValue, bValue, cutCount;
    std::size_t end; // the block must reach this far
};
constexpr SettingOffsets kSettingOffsets[] = {
    {0x0400, 636, 640, 578, 580, 566, 652, 1504, 1506, 584, 1508},
    {0x0401, 512, 516, 458, 460, 442, 626, 1460, 1462, 464, 1464},
};

constexpr int kMaxCounters = 10;
// The largest count of "^P" (labels, here sets of copies): 1 to 32,767 in the maker's
// EZPL programming manual.
constexpr int kMaxPrintSets = 32767;
constexpr std::size_t kMaxCounterDigits = 13;

int EzplRotation(int rotation) { return RotationCode(kEplRotation, rotation) - '0'; }

int Millimetres(long long hundredths)
{
    return MulDiv(static_cast<int>(std::clamp<long long>(hundredths, INT_MIN, INT_MAX)), 1, 100);
}

bool IsCounted(const CDrawObj& object, int batchKind)
{
    return object.m_nVariability == VARIABILITY_PRINTER_SERIAL && batchKind == BATCH_COUNTED &&
           !object.GetVariables().empty();
}

} // namespace

bool CEZPLPrinter::LoadSettings(bool builtInPrinter)
{
    CPrnProcessor::LoadSettings(builtInPrinter);
    return true; // the header reads the DEVMODE itself
}

int CEZPLPrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE: return IsEanUpcSymbology(argument) ? 4 : 10;
    case PRNCAP_KEEPS_GRAPHICS: return 0;
    case PRNCAP_NATIVE_SYMBOLOGY:
        if (IsGraphicOnlySymbology(argument))
            return 0;
        break;
    default: break;
    }
    return CPrnProcessor::GetCapability(what, argument);
}

int CEZPLPrinter::ChooseLayoutMode()
{
    const int mode = CPrnProcessor::ChooseLayoutMode();
    if (mode != LAYOUT_COUNTED)
        return mode;
    long long counters = 0;
    for (const CDrawObj* object : m_objects) {
        if (object->m_nVariability != VARIABILITY_PRINTER_SERIAL)
            continue;
        if (const auto* barcode = dynamic_cast<const CDrawBarcode*>(object)) {
            if (barcode->m_nPrintForm == PRINTFORM_TEXT_GRAPHIC || barcode->m_nPrintForm == PRINTFORM_SYMBOL_GRAPHIC)
                counters += 1;
            else if (barcode->m_nPrintForm == PRINTFORM_NATIVE)
                counters += barcode->m_nTextPosition >= BCTEXT_ABOVE ? 2 : 1; // the readable line counts too
        } else if (object->m_nKind == OBJKIND_TEXT && object->m_nPrintForm == PRINTFORM_NATIVE) {
            counters += 1;
        }
    }
    // A label format holds every column's fields.
    counters *= std::max(m_pLabelFormat->m_nColumns, 1);
    return counters > kMaxCounters ? LAYOUT_VARIABLE : mode;
}

std::optional<CEZPLPrinter::HeaderSettings> CEZPLPrinter::ReadHeaderSettings(const CDevMode* devMode)
{
    if (devMode == nullptr)
        return std::nullopt;
    for (const SettingOffsets& o : kSettingOffsets) {
        if (devMode->SpecVersion() != o.spec)
            continue;
        if (!devMode->Covers(0, o.end))
            return std::nullopt;
        const auto word = [&](std::size_t offset) { return static_cast<int>(*devMode->Read<std::int16_t>(offset)); };
        HeaderSettings s;
        s.continuous = word(o.continuous);
        s.blackMark = word(o.blackMark);
        s.darkness = word(o.darkness);
        s.speed = word(o.speed);
        s.flags = *devMode->Read<std::uint8_t>(o.flags);
        s.stopPosition = word(o.stopPosition);
        s.mValue = word(o.mValue);
        s.bValue = word(o.bValue);
        s.cutCount = word(o.cutCount);
        return s;
    }
    return std::nullopt;
}

std::string CEZPLPrinter::Header(const std::optional<HeaderSettings>& settings) const
{
    const CLabelFormat& f = *m_pLabelFormat;
    const int height = Millimetres(f.m_sizeLabel.cy);
    const int gap = Millimetres(f.m_nRowGap);
    // Media kinds: 1 continuous, 2 gap, 3 black mark.
    int media = 2;
    if (settings)
        media = settings->continuous == 1 ? 1 : settings->blackMark != 0 ? 3 : 2;
    else if (f.m_nDplSensor == 1 || f.m_nDplSensor == 3)
        media = f.m_nDplSensor;
    std::string out;
    switch (media) {
    case 1: AppendCommand(out, "^Q%d,0,%d\r\n", height, Millimetres(static_cast<long long>(f.m_sizeLabel.cy) + f.m_nRowGap)); break;
    case 3: AppendCommand(out, "^Q%d,%d,%d-\r\n", height, gap, MulDiv(f.m_nRowGap, 1, 200)); break;
    default: AppendCommand(out, "^Q%d,%d\r\n", height, gap); break;
    }
    const long long columns = std::max(f.m_nColumns, 1);
    AppendCommand(out, "^W%d\r\n", Millimetres(columns * f.m_sizeLabel.cx + (columns - 1) * f.m_nColumnGap));
    if (!settings)
        return out; // without the system driver's settings the printer keeps its own
    const HeaderSettings& s = *settings;
    // Every number within the range the printer takes (EzplCommandRanges.h); the
    // record keeps the darkness one above the command's.
    const auto in = [](EzplCommand command, long long value) { return EzplCommandRange(command, 0).Clamp(value); };
    AppendCommand(out, "^H%02d\r\n^S%d\r\n", in(EzplCommand::Darkness, s.darkness - 1LL), in(EzplCommand::Speed, s.speed));
    if ((s.flags & 0x04) != 0)
        AppendCommand(out, "^O1\r\n^E%d\r\n", in(EzplCommand::StopPosition, s.stopPosition));
    else if (s.stopPosition >= 1)
        AppendCommand(out, "^O0\r\n^E%d\r\n", in(EzplCommand::StopPosition, s.stopPosition));
    else
        out += "^O0\r\n";
    if (s.mValue > 0)
        AppendCommand(out, "^M%d\r\n", in(EzplCommand::ForwardLength, s.mValue));
    if (s.bValue > 0)
        AppendCommand(out, "^B%d\r\n", in(EzplCommand::BackwardLength, s.bValue));
    AppendCommand(out, "^D%d\r\n", (s.flags & 0x01) != 0 ? in(EzplCommand::CutCount, s.cutCount) : 0);
    out += "~AI\r\n";
    return out;
}

bool CEZPLPrinter::WriteJobHeader(CPrinter& printer)
{
    printer.WriteString(Header(ReadHeaderSettings(m_pJobDevMode)));
    return true;
}

bool CEZPLPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                               int batchKind)
{
    // "^P" takes at most kMaxPrintSets sets: a larger batch goes in several label
    // formats, each from the data of its first row.
    for (const BatchPiece& piece :
         SplitBatch(sets, copies, INT_MAX, std::int64_t{kMaxPrintSets} * copies)) {
        // Every label format numbers its counters from 0.
        m_runCounters[0] = 0;
        std::string out;
        AppendCommand(out, "^P%d\r\n^C%d\r\n^L\r\n", piece.sets, piece.copies);
        printer.WriteString(out);
        EmitColumns(printer, first, piece.firstRow * columns, columns, batchKind, piece.copies);
        printer.WriteString("E\r\n~AI\r\n");
        if (printer.HasFailed())
            return false;
    }
    return true;
}

bool CEZPLPrinter::DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap)
{
    const std::vector<std::uint8_t> image = GetBitmapData(bitmap, BITMAPDATA_PCX);
    if (image.empty())
        return true;
    std::string out;
    AppendCommand(out, "~Ip,%s,%d\r\n", name.c_str(), static_cast<int>(image.size()));
    out.append(image.begin(), image.end());
    printer.WriteString(out);
    return true;
}

void CEZPLPrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CPoint origin = ColumnOrigin(*m_pDoc, *m_pLabelFormat, column, m_pLabelFormat->m_rectMargins.left);
    point.Offset(origin.x, origin.y);
    AdjustPoint(point);
}

void CEZPLPrinter::AdjustPoint(CPoint& /*point*/) {}

void CEZPLPrinter::ToDeviceUnits(CPoint& point) { point = m_pDoc->MmToDevicePoint(point, nullptr); }

CPoint CEZPLPrinter::GetReferencePoint(const CRect& rect, int rotation) const
{
    return RotatedFieldCorner(rect, rotation);
}

std::string CEZPLPrinter::ConvertCode128Data(std::string_view data, int code128Mode) const
{
    return ConvertCode128(data, code128Mode, kEzplCode128);
}

void CEZPLPrinter::CountedField(std::string& out, const CDrawObj& object, std::string& data, int batchKind)
{
    if (!IsCounted(object, batchKind))
        return;
    // The run of digits at the end of the data, at most 13, is the counter's start value.
    std::size_t digits = 0;
    while (digits < kMaxCounterDigits && digits < data.size() && data[data.size() - 1 - digits] >= '0' &&
           data[data.size() - 1 - digits] <= '9')
        ++digits;
    const std::string start = data.substr(data.size() - digits);
    data.resize(data.size() - digits);
    const int step = object.GetVariables().front()->GetPrinterStep(m_nPrinterRepeat);
    const int counter = m_runCounters[0]++;
    AppendCommand(out, "C%d,%s,%c%d,AA\r\n", counter, start.c_str(), step >= 0 ? '+' : '-', std::abs(step));
    AppendCommand(data, "^C%d", counter);
}

bool CEZPLPrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                               int batchKind)
{
    const char* type = nullptr;
    for (const auto& [sym, name] : kEzplBarcodeTypes)
        if (sym == barcode.m_nSymbology)
            type = name;
    if (type == nullptr)
        return true; // not native: such barcodes reach the driver as graphics
    const CLabelFormat& f = *m_pLabelFormat;
    const int height = MmToDots(barcode.m_nHeight, f.m_nDpiY);
    const int narrow = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const int wide = MulDiv(barcode.m_nRatio, narrow, 100);
    const char readable = barcode.m_nTextPosition == 0 ? '1' : '0';

    std::string data = NativeSymbolData(barcode, &label);
    if (barcode.m_nSymbology == SYM_CODE39)
        std::transform(data.begin(), data.end(), data.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    else if (barcode.m_nSymbology == SYM_CODE128)
        data = ConvertCode128Data(data, barcode.GetCode128Mode());
    else if (barcode.m_nSymbology == SYM_UPCE && !data.empty())
        data.erase(0, 1); // the number-system digit is the printer's
    std::optional<std::string> guarded = GuardedSymbolData(data, kEzplGuard);
    if (!guarded) {
        LeaveFieldOut(); // a line end or caret would end the field or read as a counter
        return false;
    }
    std::string out;
    CountedField(out, barcode, *guarded, batchKind);
    AppendCommand(out, "B%s,%d,%d,%d,%d,%d,%d,%c,", type, x, y, narrow, wide, height, EzplRotation(barcode.m_nRotation),
                  readable);
    out += *guarded + "\r\n";
    printer.WriteString(out);
    return true;
}

bool CEZPLPrinter::EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind)
{
    const FieldFont field = ResidentFontOf(*m_pDoc, object);
    if (field.font == nullptr)
        return true; // only resident fonts print as text commands
    const CPrinterFontInfo& info = field.font->GetPrinterFont();
    char letter = info.code.empty() ? 'I' : info.code[0];
    int across = 1;
    int along = 1;
    if (letter == kScalableCode) {
        const ScalableSize size = MatchScalableSize(field.size, field.widthScale, kScalableSizes);
        letter = static_cast<char>('A' + size.index);
        across = size.widthMul;
        along = size.heightMul;
    } else {
        const CSize cell = field.font->GetCellSize(field.widthScale, field.size, *m_pLabelFormat);
        across = info.cellWidth > 0 ? std::max(cell.cx / info.cellWidth, 1) : 1;
        along = info.cellHeight > 0 ? std::max(cell.cy / info.cellHeight, 1) : 1;
    }
    std::string data = GuardedText(PrinterTextBytes(text), kEzplGuard);
    std::string out;
    CountedField(out, object, data, batchKind);
    AppendCommand(out, "A%c,%d,%d,%d,%d,0,%d,", letter, x, y, across, along, EzplRotation(object.m_nRotation));
    out += data + "\r\n";
    printer.WriteString(out);
    return true;
}

bool CEZPLPrinter::EmitLine(CPrinter& printer, int x, int y, int width, int height, int /*direction*/)
{
    std::string out;
    AppendCommand(out, "Lo,%d,%d,%d,%d\r\n", x, y, x + width, y + height);
    printer.WriteString(out);
    return true;
}

bool CEZPLPrinter::EmitBox(CPrinter& printer, int x, int y, int width, int height, int border)
{
    // The engine hands the border in dots of the horizontal resolution; the vertical
    // thickness is the same length at the vertical resolution.
    const CLabelFormat& f = *m_pLabelFormat;
    const int vertical = f.m_nDpiX > 0 ? MulDiv(border, f.m_nDpiY, f.m_nDpiX) : border;
    std::string out;
    AppendCommand(out, "R%d,%d,%d,%d,%d,%d\r\n", x, y, x + width, y + height, border, vertical);
    printer.WriteString(out);
    return true;
}

bool CEZPLPrinter::EmitGraphic(CPrinter& printer, CDrawObj& /*object*/, int x, int y, const std::string& name)
{
    std::string out;
    AppendCommand(out, "Y%d,%d,%s\r\n", x, y, name.c_str());
    printer.WriteString(out);
    return true;
}

void RegisterEzplPrinter()
{
    RegisterPrinterDriver(PL_EZPL, [](CGMDoc& doc) { return std::make_unique<CEZPLPrinter>(doc); });
    RegisterSettingsForm(PL_EZPL, EzplSettingsForm());
}

} // namespace glyph
