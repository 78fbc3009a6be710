// The TEC settings and the frames written from them: the system driver's settings
// block of a DEVMODE (three layouts), a built-in printer's settings (property 300),
// or, without either, the label format's own sensor, print method and speed; the job
// header ("D", "AX", "AY", the feed frame, "C") and the issue frame "XS".
#include "printing/languages/TECPrinter.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/TecCommandRanges.h"
#include "printing/languages/VendorRecord.h"
#include "services/DevMode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace glyph {

namespace {

// The settings block: layout 1 and 2 by their driver versions, layout 0 for any other
// DEVMODE of the two spec versions; each is read only as far as its last field.
constexpr VendorLayout kBlockLayouts[] = {
    {0x0401, 0x0701, 1476, 1, 1380, 88},
    {0x0401, 0x0702, 1332, 2, 1380, 92},
    {0x0400, {}, {}, 0, 1272, 56},
    {0x0401, {}, {}, 0, 1380, 56},
};

// Fields every layout keeps at the same offset from the block's start.
enum : std::size_t {
    B_RIBBON = 0,        // byte: "XS" ribbon character
    B_SENSOR = 1,        // byte: "XS" sensor character
    B_ISSUE_MODE = 2,    // byte: "XS" issue-mode character
    B_SPEED = 3,         // byte: "XS" speed digit's value
    B_AX_FEED = 4,
    B_AX_CUT = 8,
    B_AX_BACKFEED = 20,
    B_AY_NO_RIBBON = 28,
    B_AY_OTHER = 32,
    B_FLAGS = 44,        // byte: bit 2 write "AX", bit 0 no "AY"
};

// Fields whose place differs by layout.
struct LayoutFields {
    std::size_t feedFlag;   // write the feed frames
    bool feedFlagIsInt;     // else a byte
    std::size_t feed;       // feed distance
    std::size_t cutFlag;    // cutting on when it holds `cutOn`
    int cutOn;
    std::size_t cutInterval;
};
constexpr LayoutFields kLayoutFields[] = {
    {46, false, 52, 12, 6000, 16}, // layout 0
    {46, false, 52, 76, 1, 84},    // layout 1
    {48, true, 56, 80, 1, 88},     // layout 2
};

// Compressed graphics, the encoding every DEVMODE block asks for.
constexpr int kCompressedGraphics = 48;

// Issue characters when the label format has none to give: the transmissive (gap)
// sensor, batch issue, the lowest speed, a ribbon (thermal transfer).
constexpr char kDefaultSensor = '2';
constexpr char kDefaultIssueMode = 'C';
constexpr char kDefaultSpeed = '1';
constexpr char kDefaultRibbon = '1';

// The label format's sensor (1 continuous, 2 gap, 3 black mark) as the "XS" sensor
// character: '0' none, '1' reflective, '2' transmissive.
constexpr std::pair<int, char> kSensorCharacters[] = {{1, '0'}, {2, '2'}, {3, '1'}};
// Print speed in inches per second as the "XS" speed character: '1' the lowest
// (2 ips), '2'-'9' that many, 'A' 10 and above.
constexpr char kSpeedCharacters[] = "1123456789A";
// Print method (bits 2-3 of the print flags): 1 direct thermal prints without a
// ribbon; 0 (the printer's) and 2 thermal transfer with one.
constexpr int kDirectThermal = 1;

// The ranges of the "AX", "AY", "U1"/"U2" and "XS" numbers (TecCommandRanges.h).
constexpr CommandRange Range(TecCommand command) { return TecCommandRange(command, 0); }
constexpr int kMaxCutInterval = Range(TecCommand::CutInterval).maximum;

// An issue character as stored, or the fallback when it could not stand in the
// frame: a command takes letters and digits there, never a control or frame byte.
char IssueCharacter(int stored, char fallback)
{
    const bool letterOrDigit = (stored >= '0' && stored <= '9') || (stored >= 'A' && stored <= 'Z');
    return letterOrDigit ? static_cast<char>(stored) : fallback;
}

// The speed digit's value as the "XS" character: 1-9 as digits, 17 and above as the
// letters ('0' + 17 is 'A'); anything else is no speed the printer knows.
char SpeedCharacter(int value)
{
    return value > 0 && value <= 'Z' - '0' ? IssueCharacter(value + '0', kDefaultSpeed) : kDefaultSpeed;
}

char SignOf(long long v) { return v < 0 ? '-' : '+'; }

// The size of a signed value the command writes as a sign and digits, within its range.
int Magnitude(long long v, TecCommand command)
{
    const CommandRange range = Range(command);
    return static_cast<int>(std::llabs(range.Clamp(v)));
}

int Tenths(long long hundredths) { return static_cast<int>(std::clamp<long long>(hundredths / 10, INT_MIN, INT_MAX)); }

} // namespace

bool CTECPrinter::ReadSettingsBlock(DRIVERSETTINGS& s, const CDevMode* devMode)
{
    const std::optional<VendorRecord> record = FindVendorRecord(devMode, kBlockLayouts);
    if (!record)
        return false;
    const LayoutFields& l = kLayoutFields[record->Record()];
    const VendorRecord& r = *record;
    const auto byte = [&](std::size_t field) { return static_cast<int>(static_cast<std::int8_t>(r.Byte(field).value_or(0))); };
    const auto int32 = [&](std::size_t field) { return r.Int32(field).value_or(0); };
    s.Reset();
    s[TECS_RIBBON] = byte(B_RIBBON);
    s[TECS_SENSOR] = byte(B_SENSOR);
    s[TECS_ISSUE_MODE] = byte(B_ISSUE_MODE);
    s[TECS_SPEED] = byte(B_SPEED);
    s[TECS_AX_FEED] = int32(B_AX_FEED);
    s[TECS_AX_CUT] = int32(B_AX_CUT);
    s[TECS_AX_BACKFEED] = int32(B_AX_BACKFEED);
    s[TECS_AY_NO_RIBBON] = int32(B_AY_NO_RIBBON);
    s[TECS_AY_OTHER] = int32(B_AY_OTHER);
    const int flags = byte(B_FLAGS);
    s[TECS_WRITE_AX] = (flags >> 2) & 1;
    s[TECS_NO_FEED_ADJUST] = flags & 1;
    s[TECS_WRITE_FEED] = l.feedFlagIsInt ? int32(l.feedFlag) : byte(l.feedFlag);
    s[TECS_FEED] = int32(l.feed);
    s[TECS_CUTTING] = int32(l.cutFlag) == l.cutOn ? 1 : 0;
    s[TECS_CUT_INTERVAL] = int32(l.cutInterval);
    s[TECS_GRAPHIC_MODE] = kCompressedGraphics;
    return true;
}

DRIVERSETTINGS CTECPrinter::LabelFormatSettings(const CLabelFormat& f)
{
    DRIVERSETTINGS s;
    s[TECS_NO_FEED_ADJUST] = 1; // nothing adjusts the printer's feed
    s[TECS_GRAPHIC_MODE] = kCompressedGraphics;
    s[TECS_SENSOR] = kDefaultSensor;
    for (const auto& [sensor, character] : kSensorCharacters)
        if (f.m_nDplSensor == sensor)
            s[TECS_SENSOR] = character;
    s[TECS_ISSUE_MODE] = kDefaultIssueMode;
    const int ips = std::clamp(f.m_nDplSpeed / 10, 0, static_cast<int>(sizeof kSpeedCharacters) - 2);
    s[TECS_SPEED] = kSpeedCharacters[ips] - '0';
    s[TECS_RIBBON] = ((f.m_dwPrintFlags >> 2) & 3) == kDirectThermal ? '0' : kDefaultRibbon;
    return s;
}

bool CTECPrinter::LoadSettings(bool builtInPrinter)
{
    if (CPrnProcessor::LoadSettings(builtInPrinter))
        return true; // a built-in printer's own settings (property 300)
    if (!ReadSettingsBlock(m_settings, m_pJobDevMode))
        m_settings = LabelFormatSettings(*m_pLabelFormat);
    return true;
}

std::string CTECPrinter::Header(const DRIVERSETTINGS& s) const
{
    const CLabelFormat& f = *m_pLabelFormat;
    const long long columns = std::max(f.m_nColumns, 1);
    const long long width = columns * f.m_sizeLabel.cx + (columns - 1) * f.m_nColumnGap;
    std::string out;
    // Label pitch, width of every column and label length, 0.1 mm.
    AppendCommand(out, "{D%04d,%04d,%04d|}\r\n", Tenths(static_cast<long long>(f.m_nRowGap) + f.m_sizeLabel.cy),
                  Tenths(width), Tenths(f.m_sizeLabel.cy));
    if (s[TECS_WRITE_AX] == 1) {
        // Feed, cut and back-feed adjustments.
        AppendCommand(out, "{AX;%c%03d,%c%03d,%c%02d|}\r\n", SignOf(s[TECS_AX_FEED]),
                      Magnitude(s[TECS_AX_FEED] / 100, TecCommand::FeedAdjust), SignOf(s[TECS_AX_CUT]),
                      Magnitude(s[TECS_AX_CUT] / 100, TecCommand::CutAdjust), SignOf(s[TECS_AX_BACKFEED]),
                      Magnitude(s[TECS_AX_BACKFEED] / 100, TecCommand::BackfeedAdjust));
    }
    if (s[TECS_NO_FEED_ADJUST] == 0) {
        // Print density, by whether a ribbon is used.
        const bool noRibbon = s[TECS_RIBBON] == '0';
        const int v = noRibbon ? s[TECS_AY_NO_RIBBON] : s[TECS_AY_OTHER];
        AppendCommand(out, "{AY;%c%02d,%c|}\r\n", SignOf(v), Magnitude(v, TecCommand::Density), noRibbon ? '1' : '0');
    }
    if (s[TECS_WRITE_FEED] == 1) {
        // Forward or reverse feed before the first label.
        AppendCommand(out, "{%s;%04d|}\r\n", s[TECS_FEED] < 0 ? "U1" : "U2",
                      Range(TecCommand::FeedLength).Clamp(std::llabs(static_cast<long long>(s[TECS_FEED]))));
    }
    out += "{C|}\r\n"; // clear the image buffer
    return out;
}

bool CTECPrinter::WriteJobHeader(CPrinter& printer)
{
    const CLabelFormat& f = *m_pLabelFormat;
    const long long columns = std::max(f.m_nColumns, 1);
    const long long width = columns * f.m_sizeLabel.cx + (columns - 1) * f.m_nColumnGap;
    CPoint total{static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)), 0};
    ToDeviceUnits(total);
    m_nTotalWidth = total.x;
    m_nTextField = 0;
    m_nBarcodeField = 0;
    printer.WriteString(Header(m_settings));
    return true;
}

std::string CTECPrinter::IssueFrame(const DRIVERSETTINGS& s, int count) const
{
    // Cut every n labels; -1 cuts once per issue, which the three digits can only say
    // up to the printer's largest interval.
    int cut = 0;
    if (s[TECS_CUTTING] != 0) {
        const int interval = s[TECS_CUT_INTERVAL];
        if (interval == 0)
            cut = 1;
        else if (interval >= 1 && interval <= kMaxCutInterval)
            cut = interval;
        else if (interval == -1)
            cut = std::min(count, kMaxCutInterval);
    }
    std::string out;
    // Labels, cut interval, sensor, issue mode, speed, ribbon, bottom first, status.
    AppendCommand(out, "{XS;I,%04d,%03d%c%c%c%c%01d%01d|}\r\n", count, cut,
                  IssueCharacter(s[TECS_SENSOR], kDefaultSensor), IssueCharacter(s[TECS_ISSUE_MODE], kDefaultIssueMode),
                  SpeedCharacter(s[TECS_SPEED]),
                  IssueCharacter(s[TECS_RIBBON], kDefaultRibbon), 0, 1);
    if (s[TECS_WRITE_FEED] == 1) {
        // The feed after the labels goes the other way.
        AppendCommand(out, "{%s;%04d|}\r\n", s[TECS_FEED] < 0 ? "U2" : "U1",
                      Range(TecCommand::FeedLength).Clamp(std::llabs(static_cast<long long>(s[TECS_FEED]))));
    }
    out += "{C|}\r\n";
    return out;
}

} // namespace glyph
