// The BPLA (printer language 8) and PPLA (5) dialects of DPL. Both take their
// settings from the label format's DPL values: speed, heat, sensor, top and feed
// offsets, after-print action and print method.
#include "printing/languages/DPLPrinter.h"

#include "document/LabelFormat.h"
#include "printing/Printer.h"
#include "printing/languages/DplCommandRanges.h"
#include "printing/languages/DriverUnits.h"

#include <algorithm>
#include <climits>

namespace glyph {

namespace {

// The scalable font's listed sizes in points; PPLA writes a size by its place here.
constexpr int kDialectScalableSizes[] = {6, 8, 10, 12, 14, 18};

// The copies record and the quantity with the end record of each dialect.
constexpr CDPLBasePrinter::FormatEnd kBplaFormatEnd = {"^%02d\r", "Q%04d\rE\r"};
constexpr CDPLBasePrinter::FormatEnd kPplaFormatEnd = {"^%02d\r\n", "Q%04d\nE\n"};

// Every number the dialects send within the range the printer takes (DplCommandRanges.h).
int In(DplCommand command, long long value) { return DplCommandRange(command, 0).Clamp(value); }

// Speed letter of a DPL print speed in tenths of an inch per second: 10 "A", 15 "B",
// 20 "C" ...; 0 when the speed has no letter.
char SpeedLetter(int speed)
{
    // In long long: a stored speed may be any int, INT_MIN among them.
    const long long step = (static_cast<long long>(speed) - 10) / 5;
    const long long letter = 'A' + step;
    return step >= 0 && DplCommandRange(DplCommand::SpeedLetter, 0).Holds(letter) ? static_cast<char>(letter) : 0;
}

int Hundredths(int mm) { return MmToInchHundredths(mm); }

int HeatField(int heat) { return In(DplCommand::Heat, heat); }

// The label format's DPL sensor: continuous by the label pitch, gap or reflective.
void AppendSensor(std::string& out, const CLabelFormat& f)
{
    switch (f.m_nDplSensor) {
    case 1:
        AppendCommand(out, "\x02" "c%04d",
                      In(DplCommand::ContinuousLength, Hundredths(f.m_sizeLabel.cy + f.m_nRowGap)));
        break;
    case 2: out += "\x02" "c0000\x02" "e"; break;
    case 3: out += "\x02" "c0000\x02r"; break;
    default: break;
    }
}

void Write(CPrinter& printer, const std::string& text) { printer.WriteString(text); }

} // namespace

// ---- BPLA

bool CBPLAPrinter::WriteJobHeader(CPrinter& printer)
{
    const CLabelFormat& f = *m_pLabelFormat;
    std::string out = "\x02ySW1\x02n\x02M0500"; // symbol set, inches, label length limit 5 inches
    const int feed = In(DplCommand::DialectPresent, Hundredths(f.m_nDplFeedOffset));
    if (f.m_nDplAfterPrint == 1)
        AppendCommand(out, "\x02Kf%02d", feed); // present distance
    else if (f.m_nDplAfterPrint == 2)
        AppendCommand(out, "\x02J\x02Kf%02d", feed);
    AppendSensor(out, f);
    out += "\x02SG\x01" "D\x02qA"; // feed speed, no command wait, graphics in module A
    Write(printer, out);
    return true;
}

void CBPLAPrinter::BeginLabelFormat(CPrinter& printer, int /*columns*/)
{
    const CLabelFormat& f = *m_pLabelFormat;
    const long long row = static_cast<long long>(f.m_ptOffset.y) + f.m_nDplTopOffset;
    CPoint offset{f.m_ptOffset.x, static_cast<int>(std::clamp<long long>(row, INT_MIN, INT_MAX))};
    ToDeviceUnits(offset);
    std::string out = "\x02L\rD11\r";
    AppendCommand(out, "C%04d\rR%04d\r", In(DplCommand::ColumnOffset, offset.x),
                  In(DplCommand::RowOffset, offset.y)); // column and row offsets
    if (const char speed = SpeedLetter(f.m_nDplSpeed); speed != 0)
        AppendCommand(out, "P%c\r", speed);
    AppendCommand(out, "pG\rSG\rA2\rH%02d\r", HeatField(f.m_nDplHeat));
    Write(printer, out);
}

const CDPLBasePrinter::FormatEnd& CBPLAPrinter::GetFormatEnd() const { return kBplaFormatEnd; }

bool CBPLAPrinter::DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap)
{
    // Delete the old image in module A, store the BMP image; its size ends it.
    if (const std::vector<std::uint8_t> image = GetBitmapData(bitmap, BITMAPDATA_BMP); !image.empty())
        WriteImage(printer, "\x02xAG%s\r\x02IAB%s\r", name, image, "");
    return true;
}

std::string CBPLAPrinter::FormatScalableTextRecord(char rotation, std::string_view code, int size, int widthScale,
                                                   int y, int x, std::string_view text) const
{
    const ScalableSize s = MatchScalableSize(size, widthScale, kDialectScalableSizes);
    return ScalableRecord("%c%s%c%cP%02d%04d%04d", rotation, code, s, s.points, y, x, text, "\r");
}

// ---- PPLA

bool CPPLAPrinter::WriteJobHeader(CPrinter& printer)
{
    const CLabelFormat& f = *m_pLabelFormat;
    std::string out = "\x02n\x02M0500";
    if (f.m_nDplTopOffset != 0)
        AppendCommand(out, "\x02O%04d", // start of print
                      In(DplCommand::StartOfPrint, Hundredths(f.m_nDplTopOffset) + 110LL));
    switch ((f.m_dwPrintFlags >> 2) & 3) {
    case 1: out += "\x02KI0"; break; // print method
    case 2: out += "\x02KI1"; break;
    default: break;
    }
    out += "\x02V0";
    const int feed = In(DplCommand::FormStop, Hundredths(f.m_nDplFeedOffset));
    if (f.m_nDplAfterPrint == 1)
        AppendCommand(out, "\x02" "f%03d", feed);
    else if (f.m_nDplAfterPrint == 2)
        AppendCommand(out, "\x02J\x02" "f%03d", feed);
    AppendSensor(out, f);
    out += "\x02SG\x01" "D\x02qA";
    Write(printer, out);
    return true;
}

void CPPLAPrinter::BeginLabelFormat(CPrinter& printer, int /*columns*/)
{
    const CLabelFormat& f = *m_pLabelFormat;
    CPoint offset{f.m_ptOffset.x, f.m_ptOffset.y};
    ToDeviceUnits(offset);
    std::string out = "\x02L\r\n";
    AppendCommand(out, "C%04d\nR%04d\nD11\n", In(DplCommand::ColumnOffset, offset.x),
                  In(DplCommand::RowOffset, offset.y));
    if (const char speed = SpeedLetter(f.m_nDplSpeed); speed != 0)
        AppendCommand(out, "P%c\n", speed);
    AppendCommand(out, "pI\nSG\nA2\r\nH%02d\n", HeatField(f.m_nDplHeat));
    Write(printer, out);
}

const CDPLBasePrinter::FormatEnd& CPPLAPrinter::GetFormatEnd() const { return kPplaFormatEnd; }

std::string CPPLAPrinter::FormatScalableTextRecord(char rotation, std::string_view code, int size, int widthScale,
                                                   int y, int x, std::string_view text) const
{
    // The size field is the place of the size in the list, from 1.
    const ScalableSize s = MatchScalableSize(size, widthScale, kDialectScalableSizes);
    return ScalableRecord("%c%s%c%c%03d%04d%04d", rotation, code, s, s.index + 1, y, x, text, "\r\n");
}

} // namespace glyph
