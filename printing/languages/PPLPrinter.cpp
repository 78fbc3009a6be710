// The PPL driver (printer language 15): label formats with their deferred texts and
// RFID commands, the print command, barcode type codes and two-dimensional symbols,
// texts in resident and scalable fonts, and RFID writing with its lock commands.
#include "printing/languages/PPLPrinter.h"

#include "barcode/Symbology.h"
#include "barcode/SymbolRender.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "objects/ObjectUnits.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/FieldData.h"
#include "printing/languages/FieldPlacement.h"
#include "printing/languages/PplCommandRanges.h"
#include "printing/languages/RotationCodes.h"
#include "printing/languages/SettingsForm.h"
#include "document/GMFont.h"

#include <algorithm>
#include <array>
#include <climits>
#include <span>

namespace glyph {

namespace {

// The stored form of a printer-counted label format.
constexpr const char* kFormName = "GMFORM";

// Type codes of the "B" command; Code 128 by its CODE128_MODE.
constexpr std::pair<int, const char*> kPplBarcodeTypes[] = {
    {SYM_CODE39, "3"},  {SYM_EAN13, "E30"},   {SYM_ITF25, "2"},      {SYM_CODE93, "9"},     {SYM_UPCA, "UA0"},
    {SYM_EAN8, "E80"},  {SYM_UPCE, "UE0"},    {SYM_CODABAR, "K"},    {C128_AUTO, "1"},      {C128_SET_A, "1A"},
    {C128_SET_B, "1B"}, {C128_SET_C, "1C"},   {GS1_128_AUTO, "0"},   {GS1_128_SET_A, "0"},  {GS1_128_SET_B, "0"},
    {GS1_128_SET_C, "0"},
};

// Symbologies the printer draws itself besides the linear ones, and those it has no command for.
constexpr int kNative2D[] = {SYM_PDF417, SYM_QRCODE, SYM_DATAMATRIX};
constexpr int kNotNative[] = {SYM_CODE25, SYM_MATRIX25, SYM_CHINAPOST, SYM_MAXICODE, SYM_HANXIN};

// The resident font whose size list is the printer's scalable font.
constexpr int kScalableSizeKind = 7;

// RFID lock actions: what each does before the write ("RZ" operation with the old
// access password) and after it (with the new one); -1 nothing.
struct LockAction {
    int before;
    int after;
};
constexpr std::array<LockAction, 7> kLockActions{{
    {-1, -1}, // 0 open
    {-1, 1},  // 1
    {-1, 3},  // 2
    {0, -1},  // 3
    {2, -1},  // 4
    {0, 1},   // 5
    {0, 3},   // 6
}};

bool Contains(std::span<const int> list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

int PplRotation(int rotation) { return RotationCode(kEplRotation, rotation) - '0'; }

// Tag data of the hexadecimal type: pairs of hexadecimal digits, one byte each. An odd
// digit or any other character has no byte the printer would write for it.
bool IsWholeHexBytes(std::string_view data)
{
    return data.size() % 2 == 0 && std::all_of(data.begin(), data.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

std::string CPPLPrinter::GetDefaultFormName() const { return "PLFORM"; }

bool CPPLPrinter::LoadSettings(bool builtInPrinter) { return CPrnProcessor::LoadSettings(builtInPrinter); }

int CPPLPrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE:
        if (IsEanUpcSymbology(argument))
            return 4;
        return Contains(kNative2D, argument) ? 200 : 8;
    case PRNCAP_NATIVE_SYMBOLOGY:
        if (Contains(kNative2D, argument))
            return 1;
        if (Contains(kNotNative, argument) || IsGraphicOnlySymbology(argument))
            return 0;
        break;
    case PRNCAP_RFID:
    case PRNCAP_PRINTER_CLOCK:
        return 1;
    case PRNCAP_GRAPHIC_NAME_LENGTH:
        return 16;
    default:
        break;
    }
    return CPrnProcessor::GetCapability(what, argument);
}

int CPPLPrinter::ClassifyObject(CDrawObj* object)
{
    const int variability = CPrnProcessor::ClassifyObject(object);
    auto* barcode = dynamic_cast<CDrawBarcode*>(object);
    if (barcode == nullptr || barcode->m_nSymbology != SYM_CODE128 || barcode->m_nCode128Set != BC128_ANNOTATED)
        return variability;
    if (barcode->m_nPrintForm == PRINTFORM_NATIVE || barcode->m_nPrintForm == PRINTFORM_TEXT_GRAPHIC) {
        barcode->m_nPrintForm = PRINTFORM_WHOLE;
        if (barcode->m_nVariability == VARIABILITY_PRINTER_SERIAL)
            barcode->m_nVariability = VARIABILITY_PER_LABEL; // a graphic is made for every label
    }
    return barcode->m_nVariability;
}

bool CPPLPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                              int batchKind)
{
    m_bStoringForm = false;
    m_strFormData.clear();
    m_deferred.clear();
    const bool counted = batchKind == BATCH_COUNTED;
    std::string out;
    if (counted) {
        // The form is stored anew for this label format: its counters number from 0.
        m_bStoringForm = true;
        m_runCounters[0] = 0;
        AppendCommand(out, "FK\"%s\"\r\nFS\"%s\"\r\n", kFormName, kFormName);
    } else {
        out = "N\r\n";
    }
    printer.WriteString(out);
    EmitColumns(printer, first, 0, columns, batchKind, copies);
    out.clear();
    for (const std::string& line : m_deferred)
        out += line;
    m_deferred.clear();
    if (counted) {
        AppendCommand(out, "FE\r\nN\r\nFR\"%s\"\r\n?\r\n", kFormName);
        out += m_strFormData;
        m_bStoringForm = false;
    }
    printer.WriteString(out);
    WritePrintCommand(printer, sets, copies);
    return true;
}

void CPPLPrinter::WritePrintCommand(CPrinter& printer, int sets, int copies)
{
    std::string out;
    AppendCommand(out, "W%d,%d\r\n", sets, copies);
    printer.WriteString(out);
}

void CPPLPrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CPoint origin = ColumnOrigin(*m_pDoc, *m_pLabelFormat, column, m_pLabelFormat->m_rectMargins.left);
    point.Offset(origin.x, origin.y);
    AdjustPoint(point);
}

bool CPPLPrinter::WriteJobHeader(CPrinter& printer)
{
    const HeaderDots dots = GetHeaderDots();
    std::string out = "I8,1,001\r\n";
    switch (GetDriverSetting(2)) {
    case 0: AppendCommand(out, "Q%d,0\r\n", dots.height); break;
    case 1: AppendCommand(out, "Q%d,24\r\n", dots.height); break;
    default: AppendCommand(out, "Q%d,20\r\n", dots.height); break; // no record (-1) included
    }
    AppendCommand(out, "q%d\r\n", dots.width);
    if (const int speed = GetDriverSetting(0); speed != -1)
        AppendCommand(out, "S%d\r\n", PplCommandRange(PplCommand::Speed, 0).Clamp(speed));
    if (const int darkness = GetDriverSetting(1); darkness != -1)
        AppendCommand(out, "H%d\r\n", darkness <= 0 ? 10 : PplCommandRange(PplCommand::Darkness, 0).Clamp(darkness));
    out += "ZB\r\n";
    AppendCommand(out, "R%d,%d\r\n", std::abs(dots.offset.x), std::abs(dots.offset.y));
    printer.WriteString(out);
    return true;
}

std::string CPPLPrinter::FormatLinearBarcode(int rotation, int x, int y, int code, int narrow, int wide, int height,
                                             char readable) const
{
    const char* type = "";
    for (const auto& [value, name] : kPplBarcodeTypes)
        if (value == code)
            type = name;
    const int symbology = code >= C128_AUTO ? SYM_CODE128 : code;
    return FormatBarcodeCommand(rotation, x, y, symbology, type, narrow, wide, height, readable);
}

std::string CPPLPrinter::Format2DBarcode(const CDrawBarcode& barcode, const std::string& data, int x, int y,
                                         int narrow, int wide) const
{
    const int rotation = PplRotation(barcode.m_nRotation);
    std::string out;
    if (barcode.m_nSymbology == SYM_DATAMATRIX) {
        AppendCommand(out, "b%d,%d,DX,0,0,o%d,m%d,", x, y, rotation, narrow);
        return out;
    }
    // PDF417 and QR Code: the layout the library would use for the data.
    int rows = barcode.m_nPdfRows;
    int columns = barcode.m_nPdfColumns;
    int level = barcode.m_nPdfEcc - 1;
    const int rowHeight = wide;
    if (SymQueryPdf417Layout(data.data(), static_cast<int>(data.size()), &rows, &columns, &level, barcode.m_nRotation,
                             narrow, rowHeight, 0) == 0)
        return {};
    if (barcode.m_nSymbology == SYM_PDF417) {
        const long long width = static_cast<long long>(narrow) * (17LL * columns + 69);
        const long long height = static_cast<long long>(rowHeight) * (rows + 1LL);
        AppendCommand(out, "b%d,%d,P,%d,%d,s%d,c0,x%d,y%d,r%d,l%d,t%d,o%d,", x, y,
                      static_cast<int>(std::clamp<long long>(width, 0, INT_MAX)),
                      static_cast<int>(std::clamp<long long>(height, 0, INT_MAX)), level, narrow, rowHeight, rows,
                      columns, barcode.m_bPdfCompact != 0 ? 1 : 0, rotation);
    } else {
        AppendCommand(out, "b%d,%d,QR,0,0,o%d,r%d,m4,g%d,s8,", x, y, rotation, narrow, barcode.m_nQrEcc);
    }
    return out;
}

bool CPPLPrinter::EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                              int batchKind)
{
    if (!Contains(kNative2D, barcode.m_nSymbology))
        return CEPLPrinter::EmitBarcode(printer, barcode, x, y, label, batchKind);
    const CLabelFormat& f = *m_pLabelFormat;
    const int narrow = ModuleToDots(barcode.m_nModuleWidth, f.m_nDpiX);
    const int wide = MulDiv(barcode.m_nRatio, narrow, 100);
    const std::string data = NativeSymbolData(barcode, &label);
    const std::string command = Format2DBarcode(barcode, data, x, y, narrow, wide);
    const std::optional<std::string> quoted = QuotedSymbolData(data);
    std::string out;
    int counter = -1;
    // A symbol the data cannot make, or data that would break the line, is left off.
    if (command.empty() || !quoted || !CountedField(out, barcode, data, batchKind, counter)) {
        LeaveFieldOut();
        return false;
    }
    out += command;
    if (counter >= 0)
        AppendCommand(out, "C%d\r\n", counter);
    else
        out += '"' + *quoted + "\"\r\n";
    printer.WriteString(out);
    return true;
}

bool CPPLPrinter::EmitText(CPrinter& /*printer*/, int x, int y, CDrawObj& object, const std::string& text,
                           int batchKind)
{
    const FieldFont field = ResidentFontOf(*m_pDoc, object);
    if (field.font == nullptr)
        return true; // only resident fonts print as text commands
    const CPrinterFontInfo& info = field.font->GetPrinterFont();
    const CSize cell = field.font->GetCellSize(field.widthScale, field.size, *m_pLabelFormat);
    const bool turned = (static_cast<unsigned>(object.m_nRotation) & 1U) != 0;
    int horizontal = 0;
    int vertical = 0;
    if (info.sizeKind == kScalableSizeKind) {
        // The scalable font takes its cell in dots, the width doubled.
        horizontal = 2 * (turned ? cell.cy : cell.cx);
        vertical = turned ? cell.cx : cell.cy;
    } else {
        const int across = info.cellWidth > 0 ? std::max(cell.cx / info.cellWidth, 1) : 1;
        const int along = info.cellHeight > 0 ? std::max(cell.cy / info.cellHeight, 1) : 1;
        horizontal = turned ? along : across;
        vertical = turned ? across : along;
    }
    const int rotation = PplRotation(object.m_nRotation);
    const std::string bytes = PrinterTextBytes(text);

    std::string line;
    int counter = -1;
    if (!CountedField(line, object, bytes, batchKind, counter)) {
        LeaveFieldOut();
        return false;
    }
    if (counter >= 0) {
        AppendCommand(line, "A%d,%d,%d,%s,%d,%d,N,C%d\r\n", x, y, rotation, info.code.c_str(), horizontal, vertical,
                      counter);
    } else {
        AppendCommand(line, "A%d,%d,%d,%s,%d,%d,N,\"", x, y, rotation, info.code.c_str(), horizontal, vertical);
        line += QuotedText(bytes) + "\"\r\n";
    }
    m_deferred.push_back(std::move(line));
    return true;
}

bool CPPLPrinter::EmitRfid(CPrinter& /*printer*/, CDrawObj& object, const std::string& data, int batchKind)
{
    const auto* rfid = dynamic_cast<const CDrawRfid*>(&object);
    // No data, nothing to write: a write of no bytes is no command to send (the
    // object shows its warning marker in the editor).
    if (rfid == nullptr || data.empty())
        return true;
    // Characters of the data; hexadecimal digits make one byte per two.
    int length = static_cast<int>(data.size());
    if (rfid->m_nDataType == 0) {
        if (!IsWholeHexBytes(data)) {
            LeaveFieldOut(); // the tag would get fewer or other bytes than the data says
            return false;
        }
        length /= 2;
    }
    const std::optional<std::string> quoted = QuotedSymbolData(data);
    std::string out;
    int counter = -1;
    std::string before;
    std::string after;
    const bool passwordsFit = WriteRfidLocks(before, *rfid, true) && WriteRfidLocks(after, *rfid, false);
    if (!quoted || !passwordsFit || !CountedField(out, object, data, batchKind, counter)) {
        LeaveFieldOut(); // a line end in the data or a password would run the rest as commands
        return false;
    }
    out += before;
    AppendCommand(out, "RF1,%d,%d,%d,%d,", rfid->m_nDataType, rfid->m_nStartBlock, length, rfid->m_nMemoryBank + 1);
    if (counter >= 0)
        AppendCommand(out, "C%d\r\n", counter);
    else
        out += '"' + *quoted + "\"\r\n";
    out += after;
    m_deferred.push_back(std::move(out));
    return true;
}

bool CPPLPrinter::WriteRfidLocks(std::string& out, const CDrawRfid& rfid, bool before) const
{
    bool fits = true;
    const auto password = [&fits](const std::string& text) {
        const std::optional<std::string> quoted = QuotedSymbolData(text);
        fits = fits && quoted.has_value();
        return quoted.value_or(std::string());
    };
    if (!before && rfid.m_bModifyKillPwd == 1)
        AppendCommand(out, "RZ4,0,\"%s\"\r\n", password(rfid.m_strKillPwd).c_str());
    const int bankLock = rfid.m_nMemoryBank == 0 ? rfid.m_nEpcLock
                       : rfid.m_nMemoryBank == 1 ? rfid.m_nTidLock
                       : rfid.m_nMemoryBank == 2 ? rfid.m_nUserLock
                                                 : -1;
    if (bankLock == 0)
        return fits;
    const int areas[] = {rfid.m_nKillPwdLock, rfid.m_nAccessPwdLock, rfid.m_nEpcLock, rfid.m_nTidLock,
                         rfid.m_nUserLock};
    for (int i = 0; i < 5; ++i) {
        if (areas[i] < 0 || areas[i] >= static_cast<int>(kLockActions.size()))
            continue;
        const LockAction& action = kLockActions[static_cast<std::size_t>(areas[i])];
        const int operation = before ? action.before : action.after;
        if (operation >= 0)
            AppendCommand(out, "RZ%d,%d,\"%s\"\r\n", operation, i,
                          password(before ? rfid.m_strOldAccessPwd : rfid.m_strNewAccessPwd).c_str());
    }
    return fits;
}

void RegisterPplPrinter()
{
    RegisterPrinterDriver(PL_PPL, [](CGMDoc& doc) { return std::make_unique<CPPLPrinter>(doc); });
    RegisterSettingsForm(PL_PPL, PplSettingsForm());
}

} // namespace glyph
