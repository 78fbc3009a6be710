// The TSPL job header and the settings it is written from: the maker's settings
// blocks A, B (first form) and C (second form) of a DEVMODE, a built-in printer's
// settings, or none, when the printer keeps its own.
#include "printing/languages/TSPLPrinter.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/TsplCommandRanges.h"
#include "printing/languages/VendorRecord.h"
#include "services/DevMode.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <span>
#include <tuple>

namespace glyph {

namespace {

// The dmSpecVersion values the block layouts below match.
constexpr std::uint16_t kSpec0400 = 0x0400;
constexpr std::uint16_t kSpec0401 = 0x0401;

// Block A: the first form's own record, at fixed offsets of the DEVMODE.
constexpr std::size_t kBlockAEnd = 1440;
// Block A starts at byte 0 and ends at 1440, so the A_ offsets are absolute DEVMODE offsets; the
// record is found only for spec 0x0401, driver 0x0701 and 1292 extra bytes.
constexpr VendorLayout kBlockA[] = {{kSpec0401, 0x0701, 1292, 0, 0, kBlockAEnd}};
enum : std::size_t {
    A_RIBBON = 1380,
    A_DARKNESS = 1384,
    A_SENSOR = 1392,
    A_CUT_EVERY = 1396,
    A_PRINT_OFFSET = 1404,
    A_GAP_OFFSET = 1412,
    A_MARK_HEIGHT = 1416,
    A_MARK_OFFSET = 1420,
    // The action and cutter mode are adjacent 16-bit fields, read with Int16 rather than Int32.
    A_ACTION = 1428,     // 16 bits
    A_CUTTER_MODE = 1430, // 16 bits
    A_SPEED = 1436,
};

// Block B (first form without A) and block C (second form): ints by index.
constexpr std::size_t kBlockBSize = 44;
// Block C holds 30 ints (120 bytes) and block B holds 11 (44 bytes); the static_asserts in
// ReadBlockB and ReadBlockC keep these sizes tied to the array types.
constexpr std::size_t kBlockCSize = 120;
constexpr VendorLayout kBlockB[] = {{kSpec0400, {}, {}, 0, 1272, kBlockBSize}, {kSpec0401, {}, {}, 0, 1380, kBlockBSize}};
// Three placements of block C: at 588 for spec 0x0400, and at 844 or 516 for spec 0x0401, the 844
// one tied to a third layout value of 1049.
constexpr VendorLayout kBlockC[] = {{kSpec0400, {}, {}, 0, 588, kBlockCSize},
                                    {kSpec0401, {}, 1049, 0, 844, kBlockCSize},
                                    {kSpec0401, {}, {}, 0, 516, kBlockCSize}};

// The ints of a block; nothing unless the DEVMODE holds all of them.
template <std::size_t N> std::optional<std::array<int, N>> ReadInts(const CDevMode* devMode,
                                                                    std::span<const VendorLayout> layouts)
{
    // No record means the DEVMODE is not this block's or is too short to hold it whole, so the
    // caller falls back to another header.
    const std::optional<VendorRecord> record = FindVendorRecord(devMode, layouts);
    if (!record)
        return std::nullopt;
    // Ints are laid out back to back, int i at byte 4*i of the record; a field that cannot be read
    // stays 0.
    std::array<int, N> ints{};
    for (std::size_t i = 0; i < N; ++i)
        ints[i] = record->Int32(4 * i).value_or(0);
    return ints;
}

// The format attribute lets the compiler check each Line call's arguments against its printf-style
// format.
void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Forwards the variable arguments to AppendCommandV; va_end must follow on every path once
// va_start has run.
void Line(std::string& out, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    AppendCommandV(out, format, args);
    va_end(args);
}

// Every number the header sends within the range the printer takes (TsplCommandRanges.h).
int In(TsplCommand command, long long value) { return TsplCommandRange(command, 0).Clamp(value); }

// Millimetres with two decimals, within the command's range, from micrometres, and
// from tenths and hundredths of a millimetre.
std::string FromMicrometres(TsplCommand command, int v) { return DecimalText(In(command, MulDiv(v, 1, 10)), 2); }
// Widened to long long before the multiplication so a large stored value cannot overflow before
// clamping.
std::string FromTenthsMm(TsplCommand command, int v) { return DecimalText(In(command, static_cast<long long>(v) * 10), 2); }
std::string FromHundredthsMm(TsplCommand command, int v) { return DecimalText(In(command, v), 2); }

// SPEED in inches per second with one decimal, from tenths.
std::string SpeedText(long long tenths) { return DecimalText(In(TsplCommand::Speed, tenths), 1); }

// SET CUTTER with the labels between cuts.
void CutterLine(std::string& out, int labels)
{
    // The count is clamped to 0..65535.
    AppendCommand(out, "SET CUTTER %d\r\n", In(TsplCommand::CutterCount, labels));
}

// The post-print lines of block A and of a built-in printer: 0 none, 1 tear, 2 peel,
// 4 cutter (mode 3: every n labels).
void ActionLines(std::string& out, const DRIVERSETTINGS& s)
{
    // Any value other than 0, 1, 2 or 4 writes no action lines, so the printer keeps its own;
    // ReadBlockA stores both of its cutter codes 3 and 4 as 4.
    switch (s[TSPLS_ACTION]) {
    case 0: out += "SET CUTTER OFF\r\nSET PEEL OFF\r\nSET TEAR OFF\r\n"; break;
    case 1: out += "SET PEEL OFF\r\nSET CUTTER OFF\r\nSET TEAR ON\r\n"; break;
    case 2: out += "SET PEEL ON\r\nSET CUTTER OFF\r\nSET TEAR OFF\r\n"; break;
    case 4:
        out += "SET PEEL OFF\r\nSET TEAR OFF\r\n";
        if (s[TSPLS_CUTTER_MODE] == 3)
            CutterLine(out, s[TSPLS_CUT_EVERY]);
        else
            out += "SET CUTTER BATCH\r\n";
        break;
    default: break;
    }
}

// Writes nothing when the ribbon default flag is set, leaving the printer's ribbon setting as it
// is.
void RibbonLine(std::string& out, const DRIVERSETTINGS& s)
{
    if (s[TSPLS_RIBBON_DEFAULT] == 0)
        out += s[TSPLS_RIBBON] == 1 ? "SET RIBBON ON\r\n" : "SET RIBBON OFF\r\n";
}

// The media line of block A and of a built-in printer: 0 continuous, 1 gap, 2 mark.
void SensorLine(std::string& out, const DRIVERSETTINGS& s, int rowGap)
{
    // The gap length is the label format's row gap in hundredths of a millimetre, while the
    // offsets and mark height are micrometres: a 3000 µm offset becomes 300 hundredths, is clamped
    // to 2540, and is sent as "25.40".
    switch (s[TSPLS_SENSOR]) {
    case 0: out += "GAP 0,0\r\n"; break;
    case 1:
        Line(out, "GAP %s mm,%s mm\r\n", FromHundredthsMm(TsplCommand::GapLength, rowGap).c_str(),
             FromMicrometres(TsplCommand::GapOffset, s[TSPLS_GAP_OFFSET]).c_str());
        break;
    case 2:
        Line(out, "BLINE %s mm,%s mm\r\n", FromMicrometres(TsplCommand::GapLength, s[TSPLS_MARK_HEIGHT]).c_str(),
             FromMicrometres(TsplCommand::GapOffset, s[TSPLS_MARK_OFFSET]).c_str());
        break;
    default: break;
    }
}

} // namespace

// Only recognised values are written into s; an unknown ribbon, sensor or action code leaves that
// setting as it was before the call.
bool CTPSLPrinter::ReadBlockA(DRIVERSETTINGS& s, const CDevMode* devMode)
{
    const std::optional<VendorRecord> record = FindVendorRecord(devMode, kBlockA);
    if (!record)
        return false;
    const auto i32 = [&](std::size_t offset) { return record->Int32(offset).value_or(0); };
    switch (i32(A_RIBBON)) {
    // Block codes 0 and 1 set the ribbon explicitly; 2 only sets the default flag, so RibbonLine
    // writes nothing.
    case 0: s[TSPLS_RIBBON_DEFAULT] = 0; s[TSPLS_RIBBON] = 0; break;
    case 1: s[TSPLS_RIBBON_DEFAULT] = 0; s[TSPLS_RIBBON] = 1; break;
    case 2: s[TSPLS_RIBBON_DEFAULT] = 1; break;
    default: break;
    }
    s[TSPLS_DENSITY] = i32(A_DARKNESS);
    // The block numbers its sensors differently from TSPLS_SENSOR: block 0 (gap) becomes 1, block
    // 1 (mark) becomes 2, block 2 (continuous) becomes 0.
    switch (i32(A_SENSOR)) {
    case 0: s[TSPLS_SENSOR] = 1; break;
    case 1: s[TSPLS_SENSOR] = 2; break;
    case 2: s[TSPLS_SENSOR] = 0; break;
    default: break;
    }
    s[TSPLS_CUT_EVERY] = i32(A_CUT_EVERY);
    s[TSPLS_PRINT_OFFSET] = i32(A_PRINT_OFFSET);
    s[TSPLS_GAP_OFFSET] = i32(A_GAP_OFFSET);
    s[TSPLS_MARK_HEIGHT] = i32(A_MARK_HEIGHT);
    s[TSPLS_MARK_OFFSET] = i32(A_MARK_OFFSET);
    // A field that cannot be read yields -1, which no case matches, so the action stays unchanged.
    switch (const int action = record->Int16(A_ACTION).value_or(-1)) {
    case 0:
    case 1:
    case 2: s[TSPLS_ACTION] = action; break;
    case 3:
    case 4:
        s[TSPLS_ACTION] = 4;
        s[TSPLS_CUTTER_MODE] = record->Int16(A_CUTTER_MODE).value_or(0);
        break;
    default: break;
    }
    s[TSPLS_SPEED] = i32(A_SPEED);
    return true;
}

std::optional<CTPSLPrinter::BlockB> CTPSLPrinter::ReadBlockB(const CDevMode* devMode)
{
    // 11 ints of 4 bytes must fill the 44-byte block exactly.
    static_assert(4 * std::tuple_size_v<BlockB> == kBlockBSize);
    return ReadInts<std::tuple_size_v<BlockB>>(devMode, kBlockB);
}

std::optional<CTPSLPrinter::BlockC> CTPSLPrinter::ReadBlockC(const CDevMode* devMode)
{
    static_assert(4 * std::tuple_size_v<BlockC> == kBlockCSize);
    return ReadInts<std::tuple_size_v<BlockC>>(devMode, kBlockC);
}

// Must run before WriteJobHeader, which chooses the header from m_source alone; it always returns
// true, and a job with neither source gets its header from block B or from the label format.
bool CTPSLPrinter::LoadSettings(bool builtInPrinter)
{
    // Decided afresh for every job: a port printer's header never depends on what an
    // earlier job of this driver read.
    m_bVendorSettings = false;
    m_source = SettingsSource::none;
    if (CPrnProcessor::LoadSettings(builtInPrinter)) {
        m_source = SettingsSource::port;
        // Only spaces and tabs, or nothing at all, counts as an empty property.
        m_bPortSettingsEmpty = m_pLabelFormat->GetProperty(LFPROP_DRIVERSETTINGS).find_first_not_of(" \t") ==
                               std::string::npos;
        return true;
    }
    // Block A is read into the shared settings that HeaderFromBlockA later formats.
    if (ReadBlockA(*m_pSettings, m_pJobDevMode)) {
        m_bVendorSettings = true;
        m_source = SettingsSource::blockA;
    }
    return true;
}

// Used by every header, always before the media line.
std::string CTPSLPrinter::DirectionAndSize() const
{
    const CLabelFormat& f = *m_pLabelFormat;
    const long long columns = std::max(f.m_nColumns, 1);
    // The total width spans every column and the gaps between them: two 5000-wide columns with a
    // 300 gap give 10300 hundredths, sent as "103.00 mm"; at least one column is assumed.
    const long long width = (columns - 1) * f.m_nColumnGap + columns * f.m_sizeLabel.cx;
    std::string out = "DIRECTION 1\r\n";
    Line(out, "SIZE %s mm,%s mm\r\n", DecimalText(width, 2).c_str(), DecimalText(f.m_sizeLabel.cy, 2).c_str());
    return out;
}

std::string CTPSLPrinter::ReferenceLine(CPoint dots) const
{
    std::string out;
    // Each coordinate is clamped to 0..9999 dots.
    Line(out, "REFERENCE %d,%d\r\n", In(TsplCommand::Reference, dots.x), In(TsplCommand::Reference, dots.y));
    return out;
}

std::string CTPSLPrinter::HeaderFromBlockA(const DRIVERSETTINGS& s) const
{
    std::string out;
    // Whole inches per second.
    Line(out, "SPEED %d\r\n", In(TsplCommand::Speed, MulDiv(s[TSPLS_SPEED], 1, 25400) * 10LL) / 10);
    Line(out, "DENSITY %d\r\n", In(TsplCommand::Density, s[TSPLS_DENSITY]));
    ActionLines(out, s);
    RibbonLine(out, s);
    out += DirectionAndSize();
    SensorLine(out, s, m_pLabelFormat->m_nRowGap);
    Line(out, "OFFSET %s mm\r\n", FromMicrometres(TsplCommand::Offset, s[TSPLS_PRINT_OFFSET]).c_str());
    out += ReferenceLine({0, 0});
    return out;
}

std::string CTPSLPrinter::HeaderFromBlockB(const BlockB& b) const
{
    std::string out;
    // b[5] holds whole inches per second and is scaled to tenths before clamping.
    Line(out, "SPEED %s\r\n", SpeedText(static_cast<long long>(b[5]) * 10).c_str());
    Line(out, "DENSITY %d\r\n", In(TsplCommand::Density, b[1]));
    // b[2] picks the post-print action; for 4 the cutter count b[4] is used when positive, and
    // otherwise the cutter cuts once per batch.
    switch (b[2]) {
    case 0: out += "SET CUTTER OFF\r\nSET PEEL OFF\r\n"; break;
    case 1: out += "SET STRIPER OFF\r\nSET PEEL ON\r\nSET CUTTER OFF\r\n"; break;
    case 2: out += "SET STRIPER ON\r\nSET PEEL OFF\r\nSET CUTTER OFF\r\n"; break;
    case 3: out += "SET PEEL OFF\r\nSET CUTTER BATCH\r\n"; break;
    case 4:
        out += "SET PEEL OFF\r\n";
        if (b[4] > 0)
            CutterLine(out, b[4]);
        else
            out += "SET CUTTER BATCH\r\n";
        break;
    default: break;
    }
    // Unlike block A, block B always writes a ribbon line, OFF for any value but 1.
    out += b[0] == 1 ? "SET RIBBON ON\r\n" : "SET RIBBON OFF\r\n";
    out += DirectionAndSize();
    // b[3]: 0 gap (offset b[8] in tenths of a millimetre), 1 black mark (height b[9] and offset
    // b[10] in micrometres), 2 continuous.
    switch (b[3]) {
    case 0:
        Line(out, "GAP %s mm,%s mm\r\n", FromHundredthsMm(TsplCommand::GapLength, m_pLabelFormat->m_nRowGap).c_str(),
             FromTenthsMm(TsplCommand::GapOffset, b[8]).c_str());
        break;
    case 1:
        Line(out, "BLINE %s mm,%s mm\r\n", FromMicrometres(TsplCommand::GapLength, b[9]).c_str(),
             FromMicrometres(TsplCommand::GapOffset, b[10]).c_str());
        break;
    case 2: out += "GAP 0,0\r\n"; break;
    default: break;
    }
    Line(out, "OFFSET %s mm\r\n", FromMicrometres(TsplCommand::Offset, b[6]).c_str());
    out += ReferenceLine({0, 0});
    return out;
}

std::string CTPSLPrinter::HeaderFromBlockC(const BlockC& c) const
{
    std::string out;
    // Half-inch-per-second steps: millimetres per second to tenths of an inch, halved.
    Line(out, "SPEED %s\r\n", SpeedText(static_cast<long long>(MulDiv(c[3], 20, 254)) * 5).c_str());
    Line(out, "DENSITY %d\r\n", In(TsplCommand::Density, c[2]));
    // c[29] picks the action: 0 none, 1 peel, 2 cutter every c[0] labels or per batch; no ribbon
    // line is written from block C.
    switch (c[29]) {
    case 0: out += "SET CUTTER OFF\r\nSET PEEL OFF\r\n"; break;
    case 1: out += "SET PEEL ON\r\nSET CUTTER OFF\r\n"; break;
    case 2:
        out += "SET PEEL OFF\r\n";
        if (c[0] > 0)
            CutterLine(out, c[0]);
        else
            out += "SET CUTTER BATCH\r\n";
        break;
    default: break;
    }
    out += DirectionAndSize();
    const std::string gap = FromHundredthsMm(TsplCommand::GapLength, m_pLabelFormat->m_nRowGap);
    const std::string offset = FromTenthsMm(TsplCommand::GapOffset, c[6]);
    // c[4] 0 writes a gap line and 1 a black-mark line, both using the label format's row gap as
    // the length; any other value writes no media line.
    switch (c[4]) {
    case 0: Line(out, "GAP %s mm,%s mm\r\n", gap.c_str(), offset.c_str()); break;
    case 1: Line(out, "BLINE %s mm,%s mm\r\n", gap.c_str(), offset.c_str()); break;
    default: break;
    }
    Line(out, "OFFSET %s mm\r\n", FromTenthsMm(TsplCommand::Offset, c[10]).c_str());
    // The reference point in tenths of a millimetre, converted to dots.
    const auto hundredths = [](int v) {
        // Multiplied in long long and clamped so a large stored value cannot overflow int.
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) * 10, INT_MIN, INT_MAX));
    };
    const CPoint reference{hundredths(c[16]), hundredths(c[17])};
    out += ReferenceLine(m_pDoc->MmToDevicePoint(reference, nullptr));
    return out;
}

// Writes no speed, density, action or ribbon lines, so the printer keeps its own for those.
std::string CTPSLPrinter::HeaderWithoutSettings() const
{
    const CLabelFormat& f = *m_pLabelFormat;
    std::string out = DirectionAndSize();
    const std::string gap = FromHundredthsMm(TsplCommand::GapLength, f.m_nRowGap);
    // Label-format sensor: 1 continuous, 2 gap, 3 black mark, both with zero extra feed; anything
    // else writes no media line.
    switch (f.m_nDplSensor) {
    case 1: out += "GAP 0,0\r\n"; break;
    case 2: Line(out, "GAP %s mm,0.00 mm\r\n", gap.c_str()); break;
    case 3: Line(out, "BLINE %s mm,0.00 mm\r\n", gap.c_str()); break;
    default: break; // the printer keeps its own media setting
    }
    out += ReferenceLine({0, 0});
    return out;
}

std::string CTPSLPrinter::HeaderFromPortSettings(const DRIVERSETTINGS& s, bool empty) const
{
    // All four default flags set means the property chooses nothing, and the header is then the
    // same as with no settings at all.
    const bool allDefault = s[TSPLS_SPEED_DEFAULT] == 1 && s[TSPLS_RIBBON_DEFAULT] == 1 &&
                            s[TSPLS_SENSOR_DEFAULT] == 1 && s[TSPLS_ACTION_DEFAULT] == 1;
    if (empty || allDefault)
        return HeaderWithoutSettings();
    std::string out;
    if (s[TSPLS_SPEED_DEFAULT] != 1)
        Line(out, "SPEED %s\r\n", SpeedText(s[TSPLS_SPEED]).c_str()); // tenths of an inch per second
    // Density has no default flag here and is written whenever the property has settings.
    Line(out, "DENSITY %d\r\n", In(TsplCommand::Density, s[TSPLS_DENSITY]));
    if (s[TSPLS_ACTION_DEFAULT] != 1)
        ActionLines(out, s);
    RibbonLine(out, s);
    // Both branches end with the size, a media line and the reference, in that order.
    if (s[TSPLS_SENSOR_DEFAULT] != 1) {
        out += DirectionAndSize();
        SensorLine(out, s, m_pLabelFormat->m_nRowGap);
        out += ReferenceLine({0, 0});
        return out;
    }
    // The sensor is the printer's default: the media line from the label format.
    return out + HeaderWithoutSettings();
}

bool CTPSLPrinter::WriteJobHeader(CPrinter& printer)
{
    std::string header;
    switch (m_source) {
    case SettingsSource::port: header = HeaderFromPortSettings(*m_pSettings, m_bPortSettingsEmpty); break;
    case SettingsSource::blockA: header = HeaderFromBlockA(*m_pSettings); break;
    case SettingsSource::none:
        // Block B is read only here, when LoadSettings found neither a built-in printer's settings
        // nor block A.
        if (const std::optional<BlockB> b = ReadBlockB(m_pJobDevMode))
            header = HeaderFromBlockB(*b);
        else
            header = HeaderWithoutSettings();
        break;
    }
    printer.WriteString(header);
    return true;
}

// The second form never uses block A: unless the settings came from the port, it reads block C, or
// falls back to the label format when the DEVMODE holds none.
bool CTSCPrinter::WriteJobHeader(CPrinter& printer)
{
    std::string header;
    if (m_source == SettingsSource::port)
        header = HeaderFromPortSettings(*m_pSettings, m_bPortSettingsEmpty);
    else if (const std::optional<BlockC> c = ReadBlockC(m_pJobDevMode))
        header = HeaderFromBlockC(*c);
    else
        header = HeaderWithoutSettings();
    printer.WriteString(header);
    return true;
}

} // namespace glyph
