// The EPL2 family's settings: from label-format property 300 for a built-in
// printer, from a maker's record in the job's DEVMODE when it holds one, else the
// printer's own set-up with the media command from the label format's sensor.
// A layout is read only when the block holds it whole.
#include "printing/languages/EPLPrinter.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "printing/languages/EplCommandRanges.h"
#include "services/DevMode.h"

#include <algorithm>
#include <cctype>

namespace glyph {

namespace {

// The maker's record layouts of EPL2 system drivers, by dmDriverExtra of a 0x0401
// block; each is read only when the block reaches its extent.
enum EplLayout : int { EPL_A, EPL_B, EPL_C, EPL_D, EPL_E };
// Each row ties a dmDriverExtra value to a layout and to the extent in bytes that the block must
// cover before any of the layout's fields are read.
struct EplLayoutRow {
    std::uint16_t driverExtra;
    EplLayout layout;
    std::size_t extent;
};
// Searched only for dmSpecVersion 0x0401, and the first matching dmDriverExtra wins: for example
// 808 picks layout C, and the block must then reach byte 961.
constexpr EplLayoutRow kEplLayouts[] = {
    {1320, EPL_A, 1456}, {788, EPL_B, 218}, {808, EPL_C, 961}, {832, EPL_D, 985}, {840, EPL_E, 993},
};
constexpr std::size_t kLayoutBExtent = 218;
// With no dmDriverExtra match, a device name starting with this prefix (case ignored) still
// selects layout B, with the same extent as its table row.
constexpr std::string_view kLayoutBDevicePrefix = "zmin ";
// Layout R: a 40-byte record at a place given by dmSpecVersion.
constexpr std::size_t kRecordROffset0400 = 1272;
constexpr std::size_t kRecordROffset0401 = 1380;
// Record R spans 40 bytes from its offset, so a 0x0401 block must reach 1420 bytes.
constexpr std::size_t kRecordRSize = 40;
// Speed and darkness bytes of layouts C, D and E.
struct SpeedDarkness {
    std::size_t speed;
    std::size_t darkness;
};
// Indexed by layout minus EPL_C, so C, D and E take rows 0, 1 and 2; each darkness byte lies just
// below its layout's extent (961, 985, 993).
constexpr SpeedDarkness kLayoutCDE[] = {{956, 960}, {980, 984}, {988, 992}};
// Speeds by (speed byte - 26); index 5 and any other index is 40.
constexpr int kSpeedTable[] = {10, 20, 25, 30, 35, 40, 50, 60, 70, 80, 80, 80};
constexpr int kDefaultSpeed = 40;
// dmDefaultSource values of layouts C-E: black mark, and continuous (no media command).
constexpr int kSourceBlackMark = 2;
constexpr int kSourceNoMedia = 281;

// The PPLB layouts.
enum PplbLayout : int { PPLB_P0, PPLB_P1, PPLB_P2, PPLB_P3 };
// Unlike the EPL2 rows, a PPLB row must match both the driver version and dmDriverExtra.
struct PplbLayoutRow {
    std::uint16_t driverVersion;
    std::uint16_t driverExtra;
    PplbLayout layout;
    std::size_t extent;
};
constexpr PplbLayoutRow kPplbLayouts[] = {
    {0x0500, 588, PPLB_P1, 220}, {0x0701, 1320, PPLB_P2, 1450}, {0x0500, 1148, PPLB_P3, 1301},
};
// Layout P0 is the fallback for every block that matches no row, including blocks of any spec
// version other than 0x0401.
constexpr std::size_t kLayoutP0Extent = 1417;

// Clamps to the Density range of EplCommandRanges (0-15): 20 becomes 15 and -2 becomes 0.
int Density(int value) { return EplCommandRange(EplCommand::Density, 0).Clamp(value); }

bool Covers(const CDevMode& dm, std::size_t extent) { return dm.Covers(0, extent); }

template <typename T>
T At(const CDevMode& dm, std::size_t offset)
{
    // A read the block cannot satisfy yields zero, but each reader relies on its caller having
    // checked the layout's whole extent first.
    return dm.Read<T>(offset).value_or(T{});
}

bool Bit(std::uint32_t flags, int bit) { return ((flags >> bit) & 1U) != 0; }

void ReadLayoutA(DRIVERSETTINGS& s, const CDevMode& dm)
{
    // Bit 4 set means the speed command is sent and bit 5 the density command, bit 0 sets option
    // S, and a clear bit 2 sets top of form.
    const auto flags = At<std::uint8_t>(dm, 1380);
    s[EPLS_SKIP_SPEED] = Bit(flags, 4) ? 0 : 1;
    s[EPLS_SKIP_DENSITY] = Bit(flags, 5) ? 0 : 1;
    if (Bit(flags, 0))
        s[EPLS_S_OPTION] = 1;
    if (!Bit(flags, 2))
        s[EPLS_TOP_OF_FORM] = 1;
    s[EPLS_SPEED] = At<std::int32_t>(dm, 1440);
    s[EPLS_DENSITY] = Density(At<std::int32_t>(dm, 1444));
    s[EPLS_KEEP_D_OPTION] = 0;
    // Values other than 0 and 1 leave the setting as the caller left it.
    if (const int v = At<std::int16_t>(dm, 1388); v == 0 || v == 1)
        s[EPLS_NO_D_OPTION] = v;
    s[EPLS_SKIP_MEDIA] = 0;
    // Record codes 1 and 3 both mean gap sensing; an unknown code leaves the sensing unchanged.
    switch (At<std::int16_t>(dm, 1390)) {
    case 0: s[EPLS_SENSING] = 0; break;
    case 1:
    case 3: s[EPLS_SENSING] = 1; break;
    case 2: s[EPLS_SENSING] = 2; break;
    default: break;
    }
    s[EPLS_SKIP_MODE] = 0;
    // The record's mode numbers are remapped (3 to mode 5, 5 to mode 4); code 4 and unknown codes
    // keep the current mode.
    switch (At<std::int16_t>(dm, 1448)) {
    case 0: s[EPLS_MODE] = 0; break;
    case 1: s[EPLS_MODE] = 1; break;
    case 2: s[EPLS_MODE] = 2; break;
    case 3: s[EPLS_MODE] = 5; break;
    case 5: s[EPLS_MODE] = 4; break;
    default: break;
    }
    if (const int v = At<std::int32_t>(dm, 1452); v >= 0 && v <= 3)
        s[EPLS_CUT_KIND] = v;
    s[EPLS_FORM_LENGTH] = At<std::int16_t>(dm, 1424);
    s[EPLS_MODE1_J] = At<std::int32_t>(dm, 1432);
    s[EPLS_MODE2_J] = At<std::int32_t>(dm, 1436);
    s[EPLS_MODE4_F] = At<std::int16_t>(dm, 1400);
    s[EPLS_GAP_OFFSET_A] = At<std::int32_t>(dm, 1408);
    s[EPLS_GAP_OFFSET] = At<std::int32_t>(dm, 1412);
    s[EPLS_MARK_OFFSET_A] = At<std::int32_t>(dm, 1416);
    s[EPLS_MARK_OFFSET] = At<std::int32_t>(dm, 1420);
}

void ReadLayoutB(DRIVERSETTINGS& s, const CDevMode& dm)
{
    // Layout B holds 16-bit speed and darkness values; sensing code 1 means gap, 2 black mark, and
    // any other code drops the media command.
    s[EPLS_SPEED] = At<std::int16_t>(dm, 216);
    s[EPLS_DENSITY] = Density(At<std::int16_t>(dm, 214));
    s[EPLS_KEEP_D_OPTION] = 1;
    s[EPLS_SKIP_MEDIA] = 0;
    switch (At<std::int32_t>(dm, 204)) {
    case 1: s[EPLS_SENSING] = 1; break;
    case 2: s[EPLS_SENSING] = 2; break;
    default:
        s[EPLS_SKIP_MEDIA] = 1;
        s[EPLS_SENSING] = 0;
        break;
    }
}

void ReadLayoutCDE(DRIVERSETTINGS& s, const CDevMode& dm, const SpeedDarkness& at)
{
    // The speed byte is offset by 26 into kSpeedTable; the darkness byte is offset by 3 before
    // clamping, so 10 gives density 7 and 1 gives 0.
    const int index = At<std::uint8_t>(dm, at.speed) - 26;
    s[EPLS_SPEED] = index >= 0 && index < static_cast<int>(std::size(kSpeedTable)) ? kSpeedTable[index] : kDefaultSpeed;
    s[EPLS_DENSITY] = Density(At<std::uint8_t>(dm, at.darkness) - 3);
    s[EPLS_KEEP_D_OPTION] = 1;
    s[EPLS_SKIP_MEDIA] = 0;
    // The paper source picks the media: 2 is black mark, 281 sends no media command, and any other
    // value means gap sensing.
    switch (dm.GetShort(CDevMode::offDefaultSource)) {
    case kSourceBlackMark: s[EPLS_SENSING] = 2; break;
    case kSourceNoMedia:
        s[EPLS_SKIP_MEDIA] = 1;
        s[EPLS_SENSING] = 0;
        break;
    default: s[EPLS_SENSING] = 1; break;
    }
}

// Layouts B-E carry no mode, option or offset settings.
void ClearModeSettings(DRIVERSETTINGS& s)
{
    // Runs after layouts B to E are read, so mode commands are skipped and the positions these
    // layouts lack hold zero instead of earlier values.
    s[EPLS_SKIP_MODE] = 1;
    for (const int n : {EPLS_FORM_LENGTH, EPLS_MODE1_J, EPLS_MODE2_J, EPLS_MODE4_F, EPLS_S_OPTION, EPLS_GAP_OFFSET_A,
                        EPLS_GAP_OFFSET, EPLS_MARK_OFFSET_A, EPLS_MARK_OFFSET, EPLS_TOP_OF_FORM})
        s[n] = 0;
}

void ReadLayoutR(DRIVERSETTINGS& s, const CDevMode& dm, std::size_t r)
{
    // Every field of record R is a 32-bit value at a fixed distance from r.
    s[EPLS_SPEED] = At<std::int32_t>(dm, r + 0);
    s[EPLS_MODE4_F] = At<std::int32_t>(dm, r + 4);
    s[EPLS_DENSITY] = Density(At<std::int32_t>(dm, r + 8));
    s[EPLS_SENSING] = At<std::int32_t>(dm, r + 12);
    s[EPLS_GAP_OFFSET] = At<std::int32_t>(dm, r + 20);
    s[EPLS_MARK_OFFSET] = At<std::int32_t>(dm, r + 28);
    const auto flags = At<std::uint32_t>(dm, r + 36);
    s[EPLS_TOP_OF_FORM] = Bit(flags, 5) ? 1 : 0;
    // Records 4 rather than 1; the header only tests this setting for non-zero.
    s[EPLS_S_OPTION] = Bit(flags, 2) ? 4 : 0;
    s[EPLS_NO_D_OPTION] = Bit(flags, 1) ? 0 : 1;
    // The bits are tested in order 0, 3, 4, so flags 0x09 give mode 4, not 2.
    s[EPLS_MODE] = Bit(flags, 0) ? 4 : Bit(flags, 3) ? 2 : Bit(flags, 4) ? 1 : 0;
    // Record R always sends the speed, density and media commands.
    s[EPLS_SKIP_SPEED] = 0;
    s[EPLS_SKIP_DENSITY] = 0;
    s[EPLS_SKIP_MEDIA] = 0;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // Converting to unsigned char before tolower keeps bytes above 127 valid arguments.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

void ReadLayoutP1(DRIVERSETTINGS& s, const CDevMode& dm)
{
    s[EPLS_SPEED] = At<std::int32_t>(dm, 216);
    s[EPLS_DENSITY] = At<std::int16_t>(dm, 214);
    // Media by one code: 0 none; 1-3 without the "D" option, 4-6 with it; gap, mark, continuous.
    const int media = At<std::int32_t>(dm, 204);
    // (media - 1) % 3 picks the sensing: for example media 5 gives index 1, black-mark sensing,
    // with option letter "D". Codes above 6 or below 0 change no media setting.
    static constexpr int kSensing[] = {1, 2, 0};
    if (media == 0) {
        s[EPLS_KEEP_D_OPTION] = 1;
        s[EPLS_SKIP_MEDIA] = 1;
    } else if (media >= 1 && media <= 6) {
        s[EPLS_NO_D_OPTION] = media <= 3 ? 1 : 0;
        s[EPLS_SENSING] = kSensing[(media - 1) % 3];
    }
    // Only codes 1-3 also set a dialect option (1 cutter, 2 peel, 3 feed forward); codes 4-6 set
    // none.
    if (media == 1)
        s[EPLS_CUTTER_OPTION] = 1;
    else if (media == 2)
        s[EPLS_PEEL_OPTION] = 1;
    else if (media == 3)
        s[EPLS_FEED_FORWARD] = 1;
}

void ClearPplbOptions(DRIVERSETTINGS& s)
{
    // Called before each mode switch of P2 and P3, so at most one of the three options ends up
    // set.
    s[EPLS_FEED_FORWARD] = s[EPLS_PEEL_OPTION] = s[EPLS_CUTTER_OPTION] = 0;
}

void ReadSensing(DRIVERSETTINGS& s, int value)
{
    // Out-of-range codes keep the current sensing.
    if (value >= 0 && value <= 2)
        s[EPLS_SENSING] = value;
}

void ReadLayoutP2(DRIVERSETTINGS& s, const CDevMode& dm)
{
    s[EPLS_SPEED] = At<std::int32_t>(dm, 1440);
    s[EPLS_DENSITY] = At<std::int32_t>(dm, 1444);
    const auto flags = At<std::uint8_t>(dm, 1380);
    // Unlike layout A, a set bit here skips the command rather than enabling it.
    if (Bit(flags, 4))
        s[EPLS_SKIP_SPEED] = 1;
    if (Bit(flags, 5))
        s[EPLS_SKIP_DENSITY] = 1;
    // Any non-zero value suppresses option letter "D".
    s[EPLS_NO_D_OPTION] = At<std::int16_t>(dm, 1388) == 0 ? 0 : 1;
    ReadSensing(s, At<std::int16_t>(dm, 1390));
    ClearPplbOptions(s);
    switch (At<std::int16_t>(dm, 1448)) {
    case 1: s[EPLS_FEED_FORWARD] = 1; break;
    case 2: s[EPLS_PEEL_OPTION] = 1; break;
    case 5: s[EPLS_CUTTER_OPTION] = 1; break;
    default: break;
    }
}

void ReadLayoutP3(DRIVERSETTINGS& s, const CDevMode& dm)
{
    // The speed byte is stored two below the speed: byte 3 gives speed 5.
    s[EPLS_SPEED] = At<std::int8_t>(dm, 1299) + 2;
    s[EPLS_DENSITY] = At<std::int8_t>(dm, 1296);
    s[EPLS_NO_D_OPTION] = At<std::uint8_t>(dm, 1297) == 0 ? 0 : 1;
    ReadSensing(s, At<std::int16_t>(dm, 158));
    ClearPplbOptions(s);
    switch (At<std::int8_t>(dm, 1300)) {
    case 1: s[EPLS_FEED_FORWARD] = 1; break;
    case 2: s[EPLS_PEEL_OPTION] = 1; break;
    case 3: s[EPLS_CUTTER_OPTION] = 1; break;
    default: break;
    }
}

void ReadLayoutP0(DRIVERSETTINGS& s, const CDevMode& dm)
{
    s[EPLS_SPEED] = At<std::int32_t>(dm, 1380);
    s[EPLS_DENSITY] = At<std::int32_t>(dm, 1388);
    const auto flags = At<std::uint8_t>(dm, 1416);
    // A set bit 1 keeps option letter "D"; bits 4, 3 and 0 give feed forward, peel and cutter, and
    // each can be set together with the others.
    s[EPLS_NO_D_OPTION] = Bit(flags, 1) ? 0 : 1;
    ReadSensing(s, At<std::int32_t>(dm, 1392));
    s[EPLS_FEED_FORWARD] = Bit(flags, 4) ? 1 : 0;
    s[EPLS_PEEL_OPTION] = Bit(flags, 3) ? 1 : 0;
    s[EPLS_CUTTER_OPTION] = Bit(flags, 0) ? 1 : 0;
}

} // namespace

// The order is: a dmDriverExtra row (0x0401 only), then the device-name prefix for layout B, then
// record R. A matched layout that the block does not cover returns false without trying record R.
bool CEPLPrinter::ReadVendorSettings(DRIVERSETTINGS& s, const CDevMode* devMode)
{
    if (devMode == nullptr)
        return false;
    const CDevMode& dm = *devMode;
    std::optional<EplLayoutRow> row;
    if (dm.SpecVersion() == 0x0401) {
        for (const EplLayoutRow& r : kEplLayouts)
            if (dm.DriverExtra() == r.driverExtra) {
                row = r;
                break;
            }
    }
    if (!row && StartsWithIgnoringCase(dm.DeviceName(), kLayoutBDevicePrefix))
        row = EplLayoutRow{0, EPL_B, kLayoutBExtent};
    if (row) {
        if (!Covers(dm, row->extent))
            return false;
        // Layout A carries its own mode and offset settings, so it returns before
        // ClearModeSettings.
        if (row->layout == EPL_A) {
            ReadLayoutA(s, dm);
            return true;
        }
        if (row->layout == EPL_B)
            ReadLayoutB(s, dm);
        else
            ReadLayoutCDE(s, dm, kLayoutCDE[row->layout - EPL_C]);
        ClearModeSettings(s);
        return true;
    }
    // Record R sits at 1272 for 0x0400 and at 1380 for 0x0401; any other spec version gives 0 and
    // the result false.
    const std::size_t r = dm.SpecVersion() == 0x0400 ? kRecordROffset0400
                        : dm.SpecVersion() == 0x0401 ? kRecordROffset0401
                                                     : 0;
    if (r == 0 || !Covers(dm, r + kRecordRSize))
        return false;
    ReadLayoutR(s, dm, r);
    return true;
}

bool CPPLBPrinter::ReadPplbSettings(DRIVERSETTINGS& s, const CDevMode* devMode)
{
    if (devMode == nullptr)
        return false;
    const CDevMode& dm = *devMode;
    // Starts as P0 with its extent, so an unmatched block is still read as P0 when it is long
    // enough.
    PplbLayoutRow row{0, 0, PPLB_P0, kLayoutP0Extent};
    if (dm.SpecVersion() == 0x0401) {
        for (const PplbLayoutRow& r : kPplbLayouts)
            if (dm.DriverVersion() == r.driverVersion && dm.DriverExtra() == r.driverExtra) {
                row = r;
                break;
            }
    }
    // A block shorter than the chosen layout's extent gives false, and no other layout is tried.
    if (!Covers(dm, row.extent))
        return false;
    switch (row.layout) {
    case PPLB_P1: ReadLayoutP1(s, dm); break;
    case PPLB_P2: ReadLayoutP2(s, dm); break;
    case PPLB_P3: ReadLayoutP3(s, dm); break;
    default: ReadLayoutP0(s, dm); break;
    }
    return true;
}

void CEPLPrinter::SetPrinterOwnSettings(DRIVERSETTINGS& s, const CLabelFormat& format, int labelDots, int gapDots)
{
    // Reset first, so every position not set here is zero. Example: labelDots 400 and gapDots 24
    // give a form length of 424.
    s.Reset();
    s[EPLS_SKIP_SPEED] = 1;
    s[EPLS_SKIP_DENSITY] = 1;
    s[EPLS_SKIP_MODE] = 1;
    s[EPLS_NO_D_OPTION] = 1; // no option letters
    switch (format.m_nDplSensor) {
    case 1: // continuous: the whole label pitch
        s[EPLS_SENSING] = 0;
        s[EPLS_FORM_LENGTH] = labelDots + gapDots;
        break;
    case 2: s[EPLS_SENSING] = 1; break;
    case 3: s[EPLS_SENSING] = 2; break;
    default: s[EPLS_SKIP_MEDIA] = 1; break; // the printer keeps its media set-up
    }
}

bool CEPLPrinter::ReadDialectSettings(DRIVERSETTINGS& s, const CDevMode* devMode) const
{
    return ReadVendorSettings(s, devMode);
}

bool CPPLBPrinter::ReadDialectSettings(DRIVERSETTINGS& s, const CDevMode* devMode) const
{
    return ReadPplbSettings(s, devMode);
}

bool CEPLPrinter::LoadSettings(bool builtInPrinter)
{
    if (CPrnProcessor::LoadSettings(builtInPrinter))
        return true; // a built-in printer keeps its settings of property 300
    // The virtual ReadDialectSettings picks the EPL2 or PPLB reader; m_bVendorSettings records
    // whether a maker's record was found.
    m_pSettings->Reset();
    m_bVendorSettings = ReadDialectSettings(*m_pSettings, m_pJobDevMode);
    if (!m_bVendorSettings) {
        // Without one, the label height and row gap in dots size the continuous form length.
        const HeaderDots dots = GetHeaderDots();
        SetPrinterOwnSettings(*m_pSettings, *m_pLabelFormat, dots.height, dots.gap);
    }
    return true;
}

bool CPPLBPrinter::AdjustSettings(bool builtInPrinter)
{
    // Runs the EPL2 adjustments first, then converts to PPLB terms.
    if (!CEPLPrinter::AdjustSettings(builtInPrinter))
        return false;
    DRIVERSETTINGS& s = *m_pSettings;
    // Integer division: a layout speed of 40 becomes 4.
    s[EPLS_SPEED] /= 10;
    // When the mode is sent, it maps onto PPLB option letters (1 feed forward, 2 peel, 4 cutter);
    // this only adds options and never clears ones the layout reader set.
    if (s[EPLS_SKIP_MODE] != 1) {
        switch (s[EPLS_MODE]) {
        case 1: s[EPLS_FEED_FORWARD] = 1; break;
        case 2: s[EPLS_PEEL_OPTION] = 1; break;
        case 4: s[EPLS_CUTTER_OPTION] = 1; break;
        default: break;
        }
    }
    return true;
}

} // namespace glyph
